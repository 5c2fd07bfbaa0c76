/*
 * Asks for a reason in a modal dialog and returns it, or nothing on Cancel. AskReason runs the
 * dialog and reads the result. The button's state, the accept step and the returned value all go
 * through Reason, so they agree on what counts as blank.
 */
#include "ui/history/reason_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "history/store.h"

namespace ui {

ReasonDialog::ReasonDialog(const QString& title, const QString& question, const QString& action,
                           QWidget* parent)
    : QDialog(parent), reason_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("ReasonDialog"));
  setWindowTitle(title);
  auto* text = new QLabel(question, this);
  text->setObjectName(QStringLiteral("ReasonQuestion"));
  text->setWordWrap(true);
  auto* label = new QLabel(QStringLiteral("&Reason (kept in the audit trail):"), this);
  label->setBuddy(reason_);
  reason_->setObjectName(QStringLiteral("Reason"));
  reason_->setAccessibleName(QStringLiteral("Reason"));
  reason_->setAccessibleDescription(question);
  reason_->setMaxLength(static_cast<int>(history::kMaxReasonLength));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  action_ = buttons->addButton(action, QDialogButtonBox::AcceptRole);
  action_->setObjectName(QStringLiteral("ReasonAction"));
  // The field starts empty and textChanged comes only with a change, so the button has to start
  // disabled.
  action_->setEnabled(false);
  action_->setDefault(true);
  connect(reason_, &QLineEdit::textChanged, this,
          [this] { action_->setEnabled(!Reason().isEmpty()); });
  // Checked again here, so that a blank reason cannot close the dialog as accepted by way of the
  // button box.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (!Reason().isEmpty()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(label);
  layout->addWidget(reason_);
  layout->addWidget(buttons);
}

// "  typo " gives "typo", and spaces alone give an empty string.
QString ReasonDialog::Reason() const { return reason_->text().trimmed(); }

std::optional<QString> AskReason(QWidget* parent, const QString& title, const QString& question,
                                 const QString& action) {
  ReasonDialog dialog(title, question, action, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Reason();
}

}  // namespace ui
