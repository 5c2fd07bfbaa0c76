#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

namespace ui {

// Asks for the person's password to sign: what the signature means and
// how many results it signs, then the password, hidden as typed. The text
// is handed on once and cleared from the box; nothing keeps it.
class PasswordDialog : public QDialog {
  Q_OBJECT

 public:
  PasswordDialog(const QString& meaning_sentence, QWidget* parent);

  // The password typed, or none when the person did not sign.
  static std::optional<QString> Ask(const QString& meaning_sentence, QWidget* parent);

 private:
  QLineEdit* password_;
};

}  // namespace ui
