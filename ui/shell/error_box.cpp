#include "ui/shell/error_box.h"

#include <QMessageBox>

#include "ui/shell/long_message_dialog.h"

namespace ui {

namespace {

// A message within these bounds fits the label of a message box on any
// screen; a longer one, or one with a long unbroken run that the label
// cannot wrap at a blank or after a slash, would make the box
// larger than the screen.
constexpr qsizetype kLabelCharacters = 400;
constexpr qsizetype kLabelLineBreaks = 8;
constexpr qsizetype kLabelRun = 40;

bool FitsLabel(const QString& text) {
  if (text.size() > kLabelCharacters) return false;
  qsizetype breaks = 0;
  qsizetype run = 0;
  for (QChar c : text) {
    if (c == u'\n' || c == QChar::LineSeparator) ++breaks;
    // A path wraps after its slashes, where the label breaks lines.
    run = c.isSpace() || c == u'/' ? 0 : run + 1;
    if (run > kLabelRun) return false;
  }
  return breaks <= kLabelLineBreaks;
}

}  // namespace

std::unique_ptr<QDialog> MakeErrorBox(const ErrorBox& box, QWidget* owner) {
  if (!FitsLabel(box.text))
    return std::make_unique<LongMessageDialog>(box.caption, box.text, owner);
  auto message_box = std::make_unique<QMessageBox>(owner);
  message_box->setIcon(QMessageBox::Critical);
  message_box->setWindowTitle(box.caption);
  // Plain before the text arrives: the label never takes it for markup.
  message_box->setTextFormat(Qt::PlainText);
  message_box->setText(box.text);
  message_box->setStandardButtons(QMessageBox::Ok);
  message_box->setDefaultButton(QMessageBox::Ok);
  return message_box;
}

void ShowErrorBox(const ErrorBox& box, QWidget* owner) { MakeErrorBox(box, owner)->exec(); }

}  // namespace ui
