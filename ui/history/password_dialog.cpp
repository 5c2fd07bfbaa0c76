/*
 * Builds a modal password prompt and returns what was typed. Ask runs the dialog and hands back
 * the text on Sign, or nothing on Cancel or Escape. The password is not checked here, so that is
 * left to the caller.
 */
#include "ui/history/password_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

PasswordDialog::PasswordDialog(const QString& meaning_sentence, QWidget* parent)
    : QDialog(parent), password_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("PasswordDialog"));
  setWindowTitle(QStringLiteral("Sign"));
  auto* meaning = new QLabel(meaning_sentence, this);
  meaning->setObjectName(QStringLiteral("SigningMeaning"));
  // Any markup in the sentence shows as typed, where a label would by default guess at rich text.
  meaning->setTextFormat(Qt::PlainText);
  meaning->setWordWrap(true);
  auto* label = new QLabel(QStringLiteral("Your &password:"), this);
  label->setBuddy(password_);
  password_->setObjectName(QStringLiteral("SigningPassword"));
  password_->setAccessibleName(QStringLiteral("Password"));
  password_->setAccessibleDescription(meaning_sentence);
  password_->setEchoMode(QLineEdit::Password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Sign"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("SignButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(meaning);
  layout->addWidget(label);
  layout->addWidget(password_);
  layout->addWidget(buttons);
  password_->setFocus();
}

std::optional<QString> PasswordDialog::Ask(const QString& meaning_sentence, QWidget* parent) {
  PasswordDialog dialog(meaning_sentence, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Copied before the box is cleared, and the copy keeps its text. Signing with an empty box
  // returns an empty string, not nullopt.
  QString password = dialog.password_->text();
  dialog.password_->clear();
  return password;
}

}  // namespace ui
