/*
 * Holds at most one armed correction and keeps the action, the Cancel button and the texts in step
 * with it. Correct arms one after asking the reason; Recorded, Refused and Cancel disarm it. Each
 * of them ends with ShowArmed and then SelectionChanged, because what is armed also decides what
 * is offered. Nothing here records a result: the armed correction is read through Armed, and its
 * fate must be reported back through Recorded or Refused.
 */
#include "ui/history/correction_command.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <vector>

#include "history/signature.h"
#include "ui/history/history_model.h"
#include "ui/history/reason_dialog.h"

namespace ui {

CorrectionCommand::CorrectionCommand(
    HistoryModel& model, std::function<std::optional<history::RecordedResult>()> selected,
    QWidget* window)
    : QObject(window),
      model_(model),
      selected_(std::move(selected)),
      window_(window),
      action_(new QAction(QStringLiteral("Co&rrect…"), window)),
      widget_(new QWidget(window)),
      armed_text_(new QLabel(widget_)),
      cancel_(new QPushButton(QStringLiteral("Cancel co&rrection"), widget_)),
      outcome_(new QLabel(widget_)) {
  action_->setObjectName(QStringLiteral("Correct"));
  action_->setEnabled(false);
  connect(action_, &QAction::triggered, this, &CorrectionCommand::Correct);
  widget_->setObjectName(QStringLiteral("ArmedCorrection"));
  armed_text_->setObjectName(QStringLiteral("ArmedCorrectionText"));
  armed_text_->setWordWrap(true);
  cancel_->setObjectName(QStringLiteral("CancelCorrection"));
  connect(cancel_, &QPushButton::clicked, this, &CorrectionCommand::Cancel);
  auto* layout = new QHBoxLayout(widget_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(armed_text_, 1);
  layout->addWidget(cancel_);
  layout->addWidget(outcome_);
  outcome_->setObjectName(QStringLiteral("CorrectionOutcome"));
  outcome_->setWordWrap(true);
  window_->installEventFilter(this);
  // Hides the row, as nothing is armed yet. The selected callback is not called during
  // construction; the action stays disabled until SelectionChanged runs.
  ShowArmed();
}

bool CorrectionCommand::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the event before the window does, so the correction is disarmed even if the
  // window then declines to close. The event itself is passed on.
  if (watched == window_ && event->type() == QEvent::Close) Cancel();
  return QObject::eventFilter(watched, event);
}

void CorrectionCommand::SelectionChanged() {
  const std::optional<history::RecordedResult> result =
      model_.KeepsSignatures() ? selected_() : std::nullopt;
  bool offered = false;
  if (result && !result->deleted_at) {
    const std::array ids{result->id};
    const std::vector<history::ResultSignatures> signatures = model_.SignaturesOf(ids);
    // The size is checked before the first entry is read. With result 12 armed, 12 is not offered
    // again, but another released result is, and arming it replaces 12.
    offered = signatures.size() == 1 && signatures[0].state == history::SignatureState::kReleased &&
              signatures[0].corrected_by == 0 && !(armed_ && armed_->replaces == result->id);
  }
  action_->setEnabled(offered);
}

void CorrectionCommand::Correct() {
  const std::optional<history::RecordedResult> result = selected_();
  if (!result) return;
  const std::optional<QString> reason = AskReason(
      window_, QStringLiteral("Correct a released result"),
      QStringLiteral("Result #%1 is released and stays as it is. The next press of %2 in the main "
                     "window is recorded as its correction. Why is it corrected?")
          .arg(result->id)
          .arg(QString::fromStdString(result->result.element)),
      QStringLiteral("&Arm correction"));
  // Without a reason nothing changes, and a correction armed earlier stays armed.
  if (!reason) return;
  armed_ = ArmedCorrection{result->id, result->result.element, *reason};
  outcome_->clear();
  ShowArmed();
  SelectionChanged();
}

void CorrectionCommand::Recorded(std::int64_t id) {
  // A report that comes after Cancel or a closed window is dropped, as there is no armed result
  // left to name.
  if (!armed_) return;
  outcome_->setText(QStringLiteral("Result #%1 is recorded as the correction of result #%2.")
                        .arg(id)
                        .arg(armed_->replaces));
  // Reset only after the text above has used its number. SelectionChanged then asks the model
  // afresh whether the selected result can still be corrected.
  armed_.reset();
  ShowArmed();
  SelectionChanged();
}

void CorrectionCommand::Refused(const QString& why) {
  if (!armed_) return;
  outcome_->setText(QStringLiteral("The correction of result #%1 was not recorded: %2")
                        .arg(armed_->replaces)
                        .arg(why));
  // A refusal disarms too, so another try has to go through Correct again.
  armed_.reset();
  ShowArmed();
  SelectionChanged();
}

void CorrectionCommand::Cancel() {
  armed_.reset();
  // Unlike Recorded and Refused, this leaves no outcome text, so the whole row disappears.
  outcome_->clear();
  ShowArmed();
  SelectionChanged();
}

void CorrectionCommand::ShowArmed() {
  if (armed_) {
    // The reason is free text and is filled in last, so a "%1" typed in it stays as it is.
    armed_text_->setText(
        QStringLiteral("The next press of %1 is recorded as the correction of result #%2 (%3).")
            .arg(QString::fromStdString(armed_->element))
            .arg(armed_->replaces)
            .arg(armed_->reason));
  }
  armed_text_->setVisible(armed_.has_value());
  cancel_->setVisible(armed_.has_value());
  outcome_->setVisible(!outcome_->text().isEmpty());
  // The row stays visible after disarming for as long as there is an outcome to read.
  widget_->setVisible(armed_.has_value() || !outcome_->text().isEmpty());
}

}  // namespace ui
