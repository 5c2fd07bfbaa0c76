#include "ui/shell/application.h"

#include <QIcon>
#include <QLocale>
#include <QWidget>
#include <stdexcept>

#include "core/decimal_mark.h"
#include "ui/hints/hint_controller.h"
#include "ui/hints/hint_style.h"
#include "ui/platform/deferred_icon_style.h"
#include "ui/platform/font_fallback.h"
#include "ui/platform/main_icon.h"
#include "ui/shell/app_title.h"
#include "ui/shell/error_message.h"
#include "ui/shell/settings_location.h"

namespace ui {

namespace {

std::string SystemDecimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(TitleFromExecutablePath(applicationFilePath())),
      display_(ShowErrorBox),
      hints_(new HintController(this)) {
  // The display name falls back on the application's name. Set as the
  // display name itself, the xcb platform would append it to every window's
  // caption; the name also gives the windows' WM_CLASS class.
  setApplicationName(title_);
  UseOwnSettingsLocation();
  core::SetDecimalSeparatorSource(SystemDecimalSeparator);
  core::LoadDecimalMark();
  auto* style = new HintStyle;
  style->setBaseStyle(new DeferredIconStyle);
  setStyle(style);
  setWindowIcon(MainIcon());
  InstallFontFallbacks();
  installEventFilter(hints_);
}

// The hint window is a widget: it must go while the application object is
// still whole.
Application::~Application() { delete hints_; }

Application* Application::Instance() { return qobject_cast<Application*>(instance()); }

void Application::ReportError(const std::exception& error) { ShowMessage(ErrorMessage(error)); }

void Application::ReportCaughtError() {
  try {
    throw;
  } catch (const std::exception& error) {
    ReportError(error);
  } catch (...) {
    ReportError(std::runtime_error("Unknown error"));
  }
}

void Application::ShowMessage(const QString& message) { ShowMessage(message, activeWindow()); }

void Application::ShowMessage(const QString& message, QWidget* about) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  const QPointer<QWidget> window = about != nullptr ? about->window() : nullptr;
  ShowBox({title_, message}, window ? window.data() : main_window_.data());
  if (window) window->activateWindow();
}

void Application::ShowBox(const ErrorBox& box, QWidget* owner) { display_(box, owner); }

void Application::SetErrorBoxDisplay(ErrorBoxDisplay display) { display_ = std::move(display); }

void Application::SetMainWindow(QWidget* window) { main_window_ = window; }

void Application::CloseMainWindow() {
  if (quit_pending_) return;
  quit_pending_ = true;
  // Queued behind the events already waiting; quit() then closes the
  // windows and ends the loop with exit code 0.
  QMetaObject::invokeMethod(
      this, [] { quit(); }, Qt::QueuedConnection);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCaughtError();
  }
  return false;
}

bool Application::event(QEvent* event) {
  // The decimal mark follows the user's settings while the program runs:
  // the next conversion uses the new mark.
  if (event->type() == QEvent::LocaleChange) core::LoadDecimalMark();
  const bool quit = event->type() == QEvent::Quit;
  const bool handled = QApplication::event(event);
  // The request has been taken (or refused by a window); a later close
  // makes a new one.
  if (quit) quit_pending_ = false;
  return handled;
}

}  // namespace ui
