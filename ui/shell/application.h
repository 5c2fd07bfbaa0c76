#pragma once

#include <QApplication>
#include <QPointer>
#include <exception>

#include "ui/shell/error_box.h"

namespace ui {

class HintController;

// The application shell: title, icon, hints, decimal mark, error reports
// and the end of the program. One per process.
class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  ~Application() override;

  // The running shell, or nullptr before it exists.
  static Application* Instance();

  // The application's name and display name, and the caption of every error
  // box; the main window keeps its own caption.
  const QString& Title() const { return title_; }

  // Shows the error's message, with the full-stop rule, in a box owned by the
  // active window, and returns when the box has been closed.
  void ReportError(const std::exception& error);
  // Reports the error being handled, of whatever type; to be called from a
  // catch (...) block.
  void ReportCaughtError();
  // Tells the user something in the same kind of box, captioned with the
  // title: why an action was refused, say.
  void ShowMessage(const QString& message);
  // The same, over the window of `about`, which is made active afterwards.
  void ShowMessage(const QString& message, QWidget* about);
  void ShowBox(const ErrorBox& box, QWidget* owner);
  void SetErrorBoxDisplay(ErrorBoxDisplay display);

  void SetMainWindow(QWidget* window);

  // Posts the quit request and returns at once; the caller runs on to its
  // end and the loop ends when it takes the request. A second call while
  // one is pending changes nothing.
  void CloseMainWindow();
  bool QuitPending() const { return quit_pending_; }

  // Backstop: no error may leave an event's delivery into Qt's loop.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  QString title_;
  ErrorBoxDisplay display_;
  QPointer<QWidget> main_window_;
  bool quit_pending_ = false;
  HintController* hints_;
};

}  // namespace ui
