/*
 * Asks for one comment on a result that broke rules, and closes as accepted only once the model
 * has kept it. Keep checks the text, then hands it over with the result's id, the rules and the
 * login name. If any step fails, the reason appears in message_ and the dialog stays open with the
 * text untouched.
 */
#include "ui/history/corrective_action_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "history/qc_comment.h"
#include "ui/history/history_model.h"
#include "ui/titrant/login_name.h"

namespace ui {

CorrectiveActionDialog::CorrectiveActionDialog(HistoryModel& model, std::int64_t result_id,
                                               const QString& rules, const QString& what,
                                               QWidget* parent)
    : QDialog(parent),
      model_(model),
      result_id_(result_id),
      rules_(rules),
      comment_(new QPlainTextEdit),
      message_(new QLabel) {
  setWindowTitle(QStringLiteral("Corrective action"));
  setObjectName(QStringLiteral("CorrectiveActionDialog"));
  auto* question = new QLabel(
      QStringLiteral("%1\nWhat was done about it? The comment is kept with the result.").arg(what));
  // The text can quote a typed sample label, so it is not read as markup.
  question->setTextFormat(Qt::PlainText);
  question->setWordWrap(true);
  comment_->setObjectName(QStringLiteral("CorrectiveAction"));
  comment_->setAccessibleName(QStringLiteral("Corrective action"));
  comment_->setAccessibleDescription(what);
  // Tab moves on to the buttons instead of typing a tab into the comment.
  comment_->setTabChangesFocus(true);
  message_->setObjectName(QStringLiteral("Message"));
  message_->setAccessibleName(QStringLiteral("Message"));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  QPushButton* keep = buttons->addButton(QStringLiteral("&Keep"), QDialogButtonBox::AcceptRole);
  keep->setObjectName(QStringLiteral("Keep"));
  // Enter inside the comment still starts a new line; the default button answers it only from
  // elsewhere.
  keep->setDefault(true);
  // The box's accepted signal is left unconnected, since the dialog must not close before Keep's
  // checks pass; Keep calls accept itself.
  connect(keep, &QPushButton::clicked, this, &CorrectiveActionDialog::Keep);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(question);
  layout->addWidget(comment_, 1);
  layout->addWidget(message_);
  layout->addWidget(buttons);
  question->setBuddy(comment_);
}

void CorrectiveActionDialog::Keep() {
  const QString comment = comment_->toPlainText();
  // Trimmed for this check only; the comment is kept as typed.
  if (comment.trimmed().isEmpty()) {
    message_->setText(QStringLiteral("Write what was done: the comment is kept with the result."));
    return;
  }
  // The size counts UTF-16 units, so a character such as an emoji counts as two. A comment of
  // exactly the maximum length is taken.
  if (static_cast<std::size_t>(comment.size()) > history::kMaxQcCommentLength) {
    message_->setText(QStringLiteral("The comment takes at most %1 characters; it has %2.")
                          .arg(history::kMaxQcCommentLength)
                          .arg(comment.size()));
    return;
  }
  const history::Outcome kept = model_.AddQcComment(result_id_, rules_, comment, LoginName());
  if (!kept) {
    message_->setText(
        QStringLiteral("The comment was not kept: %1").arg(QString::fromStdString(kept.error)));
    return;
  }
  // Sent before accept, so directly connected listeners run while the dialog is still open.
  emit CommentKept(result_id_);
  accept();
}

}  // namespace ui
