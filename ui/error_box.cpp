#include "ui/error_box.h"

#include <QMessageBox>

namespace ui {

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

std::unique_ptr<QMessageBox> MakeErrorBox(const ErrorBox& box, QWidget* owner) {
  auto message_box = std::make_unique<QMessageBox>(QMessageBox::Critical, box.caption, box.text,
                                                   QMessageBox::Ok, owner);
  message_box->setTextFormat(Qt::PlainText);
  return message_box;
}

void ShowErrorBox(const ErrorBox& box, QWidget* owner) { MakeErrorBox(box, owner)->exec(); }

}  // namespace ui
