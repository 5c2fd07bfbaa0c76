#include "ui/history/signing_commands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "ui/history/history_model.h"
#include "ui/history/password_dialog.h"

namespace ui {
namespace {

QString MeaningSentence(history::SignatureMeaning meaning, std::size_t count) {
  const QString results = count == 1 ? QStringLiteral("the selected result")
                                     : QStringLiteral("the %1 selected results").arg(count);
  return meaning == history::SignatureMeaning::kReviewed
             ? QStringLiteral(
                   "Sign %1 as Reviewed: your signature says that you have reviewed "
                   "them. It is kept with your name and the server's time.")
                   .arg(results)
             : QStringLiteral(
                   "Sign %1 as Released: your signature releases them as the lab's "
                   "results. It is kept with your name and the server's time.")
                   .arg(results);
}

QToolButton* Button(const QString& name, const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  return button;
}

}  // namespace

SigningCommands::SigningCommands(HistoryModel& model,
                                 std::function<std::vector<std::int64_t>()> selected,
                                 QWidget* window)
    : QObject(window),
      model_(model),
      selected_(std::move(selected)),
      window_(window),
      widget_(new QWidget(window)),
      review_(Button(QStringLiteral("ReviewButton"), QStringLiteral("Re&view…"), widget_)),
      // Every letter of "Release" keys another command: Tab reaches it.
      release_(Button(QStringLiteral("ReleaseButton"), QStringLiteral("Release…"), widget_)),
      why_not_(new QLabel(widget_)),
      outcome_(new QLabel(widget_)) {
  why_not_->setObjectName(QStringLiteral("NoSigning"));
  why_not_->setTextFormat(Qt::PlainText);
  why_not_->setWordWrap(true);
  outcome_->setObjectName(QStringLiteral("SigningOutcome"));
  outcome_->setAccessibleName(QStringLiteral("Signing"));
  outcome_->setTextFormat(Qt::PlainText);
  outcome_->setWordWrap(true);
  auto* layout = new QHBoxLayout(widget_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(review_);
  layout->addWidget(release_);
  layout->addWidget(why_not_, 1);
  layout->addWidget(outcome_, 1);
  connect(review_, &QToolButton::clicked, this, &SigningCommands::Review);
  connect(release_, &QToolButton::clicked, this, &SigningCommands::Release);
  ShowAvailability();
}

std::vector<QWidget*> SigningCommands::TabOrder() const { return {review_, release_}; }

void SigningCommands::ShowAvailability() {
  const QString why = model_.WhySigningUnavailable();
  review_->setVisible(why.isEmpty());
  release_->setVisible(why.isEmpty());
  why_not_->setText(why);
  why_not_->setVisible(!why.isEmpty());
}

void SigningCommands::SignSelected(history::SignatureMeaning meaning) {
  const std::vector<std::int64_t> ids = selected_();
  if (ids.empty()) {
    outcome_->setText(QStringLiteral("Select the results to sign."));
    return;
  }
  const std::optional<QString> password =
      PasswordDialog::Ask(MeaningSentence(meaning, ids.size()), window_);
  if (!password) return;
  const history::SigningOutcome outcome = model_.Sign(ids, meaning, *password);
  if (outcome) {
    const QString word = QString::fromUtf8(history::SignatureMeaningText(meaning));
    outcome_->setText(
        outcome.signed_count == 1
            ? QStringLiteral("%1: 1 result signed.").arg(word)
            : QStringLiteral("%1: %2 results signed.").arg(word).arg(outcome.signed_count));
  } else {
    outcome_->setText(QString::fromStdString(outcome.error));
  }
  ShowAvailability();
}

}  // namespace ui
