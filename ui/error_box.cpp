#include "ui/error_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include "ui/message_view.h"

namespace ui {

namespace {

// A message within these bounds fits the label of a plain message box on
// any screen; a longer one, or one with a long unbroken run that the label
// cannot wrap at a blank, could make the box slow to lay out and larger
// than the screen.
constexpr qsizetype kLabelCharacters = 400;
constexpr qsizetype kLabelLineBreaks = 8;
constexpr qsizetype kLabelRun = 40;

bool FitsLabel(const QString& text) {
  if (text.size() > kLabelCharacters) return false;
  qsizetype breaks = 0;
  qsizetype run = 0;
  for (QChar c : text) {
    if (c == u'\n' || c == QChar::LineSeparator) ++breaks;
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLabelRun) return false;
  }
  return breaks <= kLabelLineBreaks;
}

// A third of the screen's width keeps the box narrower than the width from
// which the message box would lay out the text of its hidden label; half
// the height leaves room for the box's frame and button.
QSize RoomOnScreen(const QWidget* owner) {
  const QScreen* screen = owner != nullptr && owner->screen() != nullptr
                              ? owner->screen()
                              : QGuiApplication::primaryScreen();
  const QSize available = screen->availableGeometry().size();
  return {available.width() / 3, available.height() / 2};
}

// The message box keeps the message as its text; only the view in place of
// its label shows it.
void ShowInScrollingView(QMessageBox& box, QWidget* owner) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* view = new MessageView(box.text(), RoomOnScreen(owner), &box);
  delete box.layout()->replaceWidget(label, view);
  label->hide();
}

}  // namespace

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

std::unique_ptr<QMessageBox> MakeErrorBox(const ErrorBox& box, QWidget* owner) {
  auto message_box = std::make_unique<QMessageBox>(owner);
  message_box->setIcon(QMessageBox::Critical);
  message_box->setWindowTitle(box.caption);
  // Plain before the text arrives: the label never takes it for markup.
  message_box->setTextFormat(Qt::PlainText);
  message_box->setText(box.text);
  message_box->setStandardButtons(QMessageBox::Ok);
  message_box->setDefaultButton(QMessageBox::Ok);
  if (!FitsLabel(box.text)) ShowInScrollingView(*message_box, owner);
  return message_box;
}

void ShowErrorBox(const ErrorBox& box, QWidget* owner) { MakeErrorBox(box, owner)->exec(); }

}  // namespace ui
