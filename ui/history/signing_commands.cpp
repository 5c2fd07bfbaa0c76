/*
 * Signs the results selected in the History table and lists the signatures of results in a report.
 * The constructor builds the widgets and ties them to the model, which is held by reference and
 * must stay alive while they are used. Both buttons end in SignSelected: it takes the ids from the
 * callback, asks for the password, passes both to the model and shows the outcome, after which
 * ShowAvailability asks the model again whether signing is still possible. AddToReport is a
 * separate path that reads signatures through the model and changes only the report it is given.
 */
#include "ui/history/signing_commands.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <algorithm>

#include "ui/history/history_extension.h"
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

// "2027-01-02 10:15:03 UTC+01:00": the server's time of a signature at
// this bench's offset, the zone always printed.
QString SignedAt(const std::string& timestamp) {
  const QString text = QString::fromStdString(timestamp);
  // Cuts by position, so the text must be ISO with whole seconds and the offset right behind them.
  // In "2027-01-02T10:15:03+01:00" characters 0 to 9 are the date, 10 is the separator that is
  // dropped, 11 to 18 are the time, and everything from 19 on is the offset.
  return text.left(10) + u' ' + text.mid(11, 8) + QStringLiteral(" UTC") + text.mid(19);
}

QToolButton* Button(const QString& name, const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  return button;
}

}  // namespace

// The window is the QObject parent and so deletes this object. `widget_` is declared before the
// buttons and labels in the class, and must stay so, because they take it as their parent while
// the members are initialised. The check box is a child of the window instead, since it is placed
// outside this row.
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
      outcome_(new QLabel(widget_)),
      unreviewed_(new QCheckBox(QStringLiteral("Not &yet reviewed"), window)) {
  unreviewed_->setObjectName(QStringLiteral("UnreviewedOnly"));
  unreviewed_->setToolTip(
      QStringLiteral("Only the results never reviewed, or changed after signing"));
  unreviewed_->setVisible(model_.KeepsSignatures());
  connect(unreviewed_, &QCheckBox::toggled, this,
          [this](bool only) { model_.SetUnreviewedOnly(only); });
  why_not_->setObjectName(QStringLiteral("NoSigning"));
  // Plain text keeps QLabel from reading a reason or an error message as rich text when it happens
  // to contain markup.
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
  // The two labels share the width the buttons leave. A hidden widget takes no room in the layout,
  // so the reason can stand where the buttons were.
  layout->addWidget(why_not_, 1);
  layout->addWidget(outcome_, 1);
  connect(review_, &QToolButton::clicked, this, &SigningCommands::Review);
  connect(release_, &QToolButton::clicked, this, &SigningCommands::Release);
  ShowAvailability();
}

QWidget* SigningCommands::UnreviewedFilter() const { return unreviewed_; }

std::vector<QWidget*> SigningCommands::TabOrder() const { return {review_, release_}; }

// An empty reason means that signing is possible; buttons and reason are never set visible
// together. The outcome label is left alone, so the message of the last attempt stays readable
// even when the buttons go.
void SigningCommands::ShowAvailability() {
  const QString why = model_.WhySigningUnavailable();
  review_->setVisible(why.isEmpty());
  release_->setVisible(why.isEmpty());
  why_not_->setText(why);
  why_not_->setVisible(!why.isEmpty());
}

void SigningCommands::AddToReport(ReplicateReport& report,
                                  std::span<const history::RecordedResult> rows) const {
  // Set before the early return below, so that a report from a record without signatures carries
  // the lab's name too.
  report.lab_name = QSettings().value(QLatin1String(kLabNameKey)).toString();
  if (!model_.KeepsSignatures()) return;
  report.signed_record = true;
  std::vector<std::int64_t> ids;
  for (const history::RecordedResult& row : rows) ids.push_back(row.id);
  const std::vector<history::ResultSignatures> read = model_.SignaturesOf(ids);
  for (const history::RecordedResult& row : rows) {
    // Matched by id rather than by position, so the rows keep their order in the report whatever
    // order the model answers in, and a row it gives nothing for is noticed.
    const auto found = std::ranges::find(read, row.id, &history::ResultSignatures::result_id);
    if (found == read.end() || found->state != history::SignatureState::kReleased) {
      // Any state but released counts, and so does a row with no entry: of three rows, one
      // released, one only reviewed and one not found, two are counted. The count is added to what
      // the report already holds.
      ++report.not_released;
    }
    if (found == read.end()) continue;
    const QString result =
        HistoryModel::ShownCell(row, HistoryModel::kTime) + u' ' +
        HistoryModel::ShownCell(row, HistoryModel::kElement) + u' ' +
        HistoryModel::ShownCell(row, HistoryModel::kContent) +
        (row.label.empty()
             ? QString()
             : QStringLiteral(", sample ") + HistoryModel::ShownCell(row, HistoryModel::kSample));
    // What a correction replaces and why, before what its signatures sign.
    if (found->replaces != 0) {
      // A `replaces` of 0 marks a result that corrects no other, which gets no such line.
      report.signatures << QStringLiteral("%1: replaces #%2: %3")
                               .arg(result)
                               .arg(found->replaces)
                               .arg(QString::fromStdString(found->replaced_because));
    }
    for (const history::Signature& signature : found->signatures) {
      report.signatures
          << QStringLiteral("%1: %2 by %3 (%4), %5")
                 .arg(result, QString::fromUtf8(history::SignatureMeaningText(signature.meaning)),
                      QString::fromStdString(signature.full_name),
                      QString::fromStdString(signature.role), SignedAt(signature.signed_at));
    }
    if (found->state == history::SignatureState::kChangedAfterSigning) {
      // Follows the result's signatures, so the reader sees that they no longer cover its present
      // values. Such a result was also counted as not released above.
      report.signatures
          << QStringLiteral("%1: changed after signing, to be reviewed again").arg(result);
    }
  }
}

void SigningCommands::SignSelected(history::SignatureMeaning meaning) {
  // The ids are read once, before the dialog opens, so the number named in its sentence is that of
  // the very results passed to Sign.
  const std::vector<std::int64_t> ids = selected_();
  if (ids.empty()) {
    outcome_->setText(QStringLiteral("Select the results to sign."));
    return;
  }
  const std::optional<QString> password =
      PasswordDialog::Ask(MeaningSentence(meaning, ids.size()), window_);
  // Without a password nothing is signed, and the previous outcome stays on show.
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
  // Runs after success and failure alike, since the attempt itself may have changed whether the
  // model can sign.
  ShowAvailability();
}

}  // namespace ui
