#include "ui/window/mainwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "core/content_calculation.h"
#include "core/correction_factor.h"
#include "core/element_table.h"
#include "ui/platform/font_fallback.h"
#include "ui/platform/frame_extents.h"
#include "ui/shell/application.h"
#include "ui/shell/dispatch.h"
#include "ui/window/bounded_line_edit.h"
#include "ui/window/heading.h"
#include "ui/window/press_swallower.h"
#include "ui_mainwindow.h"

namespace ui {

TForm1::TForm1(core::WorkingValues& values, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      values_(values),
      press_swallower_(new PressSwallower(this)) {
  ui_->setupUi(this);
  // A resizable window with a close button only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  outer_size_ = size();
  move(property("Left").toInt(), property("Top").toInt());

  ApplyLayoutPixelHeights();
  for (Heading* heading : ui_->Surface->findChildren<Heading*>()) heading->FitToCaption();
  for (BoundedLineEdit* edit : ui_->Surface->findChildren<BoundedLineEdit*>()) {
    connect(edit, &BoundedLineEdit::Refused, this, &TForm1::TellTextTooLong);
  }
  ApplyReadingDirection(QLocale::system());

  for (QWidget* control : ui_->Surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    control->installEventFilter(this);
  }
  result_tooltip_ = ui_->Edit4->toolTip();
  result_description_ = ui_->Edit4->accessibleDescription();
  UpdateExtent();
}

TForm1::~TForm1() = default;

std::string TForm1::ElementText() const { return ui_->ComboBox1->Text().toStdString(); }

std::string TForm1::VolumeXText() const { return ui_->Edit3->text().toStdString(); }

std::string TForm1::VolumeEdtaText() const { return ui_->Edit2->text().toStdString(); }

std::string TForm1::SampleMassText() const { return ui_->Edit1->text().toStdString(); }

void TForm1::SetHeading(const std::string& caption) {
  ui_->Label5->SetCaption(QString::fromStdString(caption));
}

void TForm1::SetResultText(const std::string& text) {
  ui_->Edit4->setText(QString::fromStdString(text));
}

void TForm1::CloseMainWindow() { Application::Instance()->CloseMainWindow(); }

void TForm1::TellTextTooLong() {
  Application::Instance()->ShowMessage(
      QStringLiteral("The text is too long: a field holds at most %1 characters.")
          .arg(BoundedLineEdit::kMaxCharacters));
}

void TForm1::ApplyReadingDirection(const QLocale& locale) {
  const Qt::LayoutDirection direction = locale.textDirection();
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control->property("rightToLeftReading").toBool()) control->setLayoutDirection(direction);
  }
}

void TForm1::ComboBox1Change() {
  Dispatch([this] { core::LookupMolarMass(ElementText(), values_); });
}

void TForm1::Edit1Exit() {
  // A mouse button still down means a press moved the focus here and has
  // yet to reach its control.
  const bool by_press = QGuiApplication::mouseButtons() != Qt::NoButton;
  const bool stored = Dispatch([this] { core::StoreSampleMass(SampleMassText(), values_); });
  if (!stored && by_press) press_swallower_->SwallowPendingPress();
}

void TForm1::Button1Click() {
  // The record says which lot is current at each press: another copy of
  // the program may have made another one current meanwhile.
  const std::optional<WindowTitrant> titrant =
      titrant_source_ ? titrant_source_() : std::optional<WindowTitrant>();
  ShowTitrant(titrant);
  core::CorrectionFactor factor;
  if (titrant) {
    const std::optional<core::CorrectionFactor> read =
        core::CorrectionFactor::FromText(titrant->factor, '.');
    if (!read) {
      Application::Instance()->ShowMessage(
          QStringLiteral("The K of the titrant lot %1 cannot be read; nothing was computed.")
              .arg(titrant->lot));
      return;
    }
    factor = *read;
  }
  core::ContentOutcome outcome;
  if (!Dispatch([&] { outcome = core::ComputeContent(*this, values_, factor); })) return;
  // Only a content is kept. Nothing has run since the calculation read the
  // texts, so they are still the ones it read.
  if (outcome.kind != core::ContentOutcome::Kind::kContent) return;
  // An expired lot still computes, as the lab may have to; it is told at
  // every press and its rows are marked.
  const bool expired = titrant && QDate::currentDate() > titrant->expires_on;
  emit ContentShown(ui_->ComboBox1->Text(), ui_->Edit1->text(), ui_->Edit2->text(),
                    ui_->Edit3->text(), outcome.hundredths, titrant ? titrant->lot : QString(),
                    titrant ? QString::fromStdString(titrant->factor) : QString(), expired);
  if (expired) {
    Application::Instance()->ShowMessage(
        QStringLiteral("The titrant lot %1 expired on %2. The result was computed with its "
                       "K = %3 all the same, and its row in the history is marked expired.")
            .arg(titrant->lot, titrant->expires_on.toString(Qt::ISODate), titrant->shown_factor));
  }
}

void TForm1::SetTitrantSource(TitrantSource source) {
  titrant_source_ = std::move(source);
  ShowTitrant(titrant_source_ ? titrant_source_() : std::nullopt);
}

// Said where it changes no layout: the result field's tooltip and
// accessible description, and a disabled title in the menu bar, which
// moves into the bar's extension menu rather than wrap when it is narrow.
void TForm1::ShowTitrant(const std::optional<WindowTitrant>& titrant) {
  ui_->TitrantMark1->setVisible(titrant.has_value());
  if (!titrant) {
    ui_->TitrantMark1->setText(QString());
    ui_->Edit4->setToolTip(result_tooltip_);
    ui_->Edit4->setAccessibleDescription(result_description_);
    return;
  }
  const bool expired = QDate::currentDate() > titrant->expires_on;
  const QString expiry = expired ? QStringLiteral(", expired") : QString();
  ui_->TitrantMark1->setText(QStringLiteral("Titrant: %1 (K = %2%3)")
                                 .arg(titrant->lot, titrant->shown_factor, expiry)
                                 .replace(u'&', QStringLiteral("&&")));
  const QString note = QStringLiteral("Computed with the titrant lot %1, K = %2%3.")
                           .arg(titrant->lot, titrant->shown_factor, expiry);
  ui_->Edit4->setToolTip(note);
  ui_->Edit4->setAccessibleDescription(note);
}

void TForm1::Exit1Click() {
  Dispatch([this] { CloseMainWindow(); });
}

void TForm1::History1Click() { emit HistoryRequested(); }

void TForm1::Titrant1Click() { emit TitrantRequested(); }

// The window's own close commands end the program the way "Exit" does; the
// window closes for good only when the loop takes the quit request.
void TForm1::closeEvent(QCloseEvent* event) {
  if (Application::Instance()->QuitPending()) {
    event->accept();
    return;
  }
  event->ignore();
  CloseMainWindow();
}

// The stored size is the outer one, frame included. The window takes its
// final size before it first appears, from the frame the window manager
// announces; where none is announced, no frame is drawn by anyone that
// could tell, and the stored size stands for the window itself.
void TForm1::setVisible(bool visible) {
  if (visible && !outer_size_fitted_) {
    outer_size_fitted_ = true;
    if (const std::optional<QMargins> frame = FrameExtentsBeforeShow(*this)) {
      resize(outer_size_.shrunkBy(*frame));
    }
  }
  QMainWindow::setVisible(visible);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      UpdateExtent();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The layout gives fonts in points at its own density; a point size p stands
// for the pixel height p * PixelsPerInch / 72, rounded, which Qt's high-DPI
// scaling then adapts to the screen.
void TForm1::ApplyLayoutPixelHeights() {
  const double pixels_per_inch = property("PixelsPerInch").toDouble();
  QList<QWidget*> widgets = findChildren<QWidget*>();
  widgets.prepend(this);
  for (QWidget* widget : widgets) {
    if (!widget->testAttribute(Qt::WA_SetFont)) continue;
    QFont font = widget->font();
    if (font.pointSizeF() <= 0) continue;
    font.setPixelSize(qRound(font.pointSizeF() * pixels_per_inch / 72.0));
    UseInstalledFamily(font);
    widget->setFont(font);
  }
}

// The scrolled surface is as large as the extent of its visible controls,
// so that scroll bars come and go with it.
void TForm1::UpdateExtent() {
  int right = 0;
  int bottom = 0;
  for (QWidget* control : ui_->Surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isHidden()) continue;
    right = std::max(right, control->x() + control->width());
    bottom = std::max(bottom, control->y() + control->height());
  }
  ui_->Surface->resize(right, bottom);
}

}  // namespace ui
