#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;

namespace ui {

// Asks why before a change the audit trail keeps with its reason: a
// deletion, a restore, a label changed. The question above a field named
// "Reason"; the action's button takes the reason only when it is not blank,
// and Cancel (Escape) changes nothing.
class ReasonDialog : public QDialog {
  Q_OBJECT

 public:
  ReasonDialog(const QString& title, const QString& question, const QString& action,
               QWidget* parent = nullptr);

  QString Reason() const;
  QLineEdit* ReasonField() const { return reason_; }
  QPushButton* ActionButton() const { return action_; }

 private:
  QLineEdit* reason_;
  QPushButton* action_;
};

// The reason typed, or none when the user cancelled.
std::optional<QString> AskReason(QWidget* parent, const QString& title, const QString& question,
                                 const QString& action);

}  // namespace ui
