#include "ui/history/history_recorder.h"

#include "history/content_text.h"
#include "history/history_file.h"
#include "history/timestamp.h"
#include "ui/history/history_window.h"
#include "ui/shell/application.h"

namespace ui {

namespace {

QString NotSavedMessage(HistoryRecorder::Refusal refusal, const QString& file) {
  using Refusal = HistoryRecorder::Refusal;
  switch (refusal) {
    case Refusal::kForeign:
      return QStringLiteral(
                 "The file %1 is not a history of this program. It is left alone, "
                 "and the results are not being saved.")
          .arg(file);
    case Refusal::kNewerVersion:
      return QStringLiteral(
                 "The history %1 was written by a newer version of this program. It "
                 "is left alone, and the results are not being saved.")
          .arg(file);
    case Refusal::kNotWritable:
      break;
  }
  return QStringLiteral("The history cannot be written to %1, so the results are not being saved.")
      .arg(file);
}

}  // namespace

HistoryRecorder::HistoryRecorder(std::filesystem::path file, QObject* parent)
    : QObject(parent), file_(std::move(file)) {}

HistoryRecorder::~HistoryRecorder() = default;

void HistoryRecorder::Record(const QString& element, const QString& sample_mass,
                             const QString& volume_edta, const QString& volume_x,
                             qint64 hundredths) {
  history::HistoryRow row;
  row.time = history::CurrentTimestamp();
  row.element = element.toStdString();
  row.sample_mass = sample_mass.toStdString();
  row.volume_edta = volume_edta.toStdString();
  row.volume_x = volume_x.toStdString();
  row.content = history::HundredthsOf(hundredths);
  switch (history::AppendToHistory(file_, row)) {
    case history::AppendResult::kAppended:
      if (window_) window_->AppendRow(row);
      break;
    case history::AppendResult::kForeign:
      TellNotSaved(Refusal::kForeign);
      break;
    case history::AppendResult::kNewerVersion:
      TellNotSaved(Refusal::kNewerVersion);
      break;
    case history::AppendResult::kNotWritable:
      TellNotSaved(Refusal::kNotWritable);
      break;
    case history::AppendResult::kInvalidRow:
      // Texts from the window are valid UTF-8; nothing a press shows lands
      // here.
      break;
  }
}

void HistoryRecorder::Open() {
  if (window_ && window_->isVisible()) {
    window_->raise();
    window_->activateWindow();
    return;
  }
  history::LoadedHistory loaded = history::LoadHistory(file_);
  if (!window_) window_ = std::make_unique<HistoryWindow>(file_);
  window_->SetRows(std::move(loaded.rows));
  window_->show();
  window_->raise();
  window_->activateWindow();
  switch (loaded.state) {
    case history::HistoryState::kReady:
      break;
    case history::HistoryState::kForeign:
      TellNotSaved(Refusal::kForeign);
      break;
    case history::HistoryState::kNewerVersion:
      TellNotSaved(Refusal::kNewerVersion);
      break;
    case history::HistoryState::kUnreadable:
      TellOnce(Notice::kUnreadable,
               QStringLiteral("The history %1 cannot be read.").arg(FileName()));
      break;
  }
  if (loaded.skipped > 0) {
    TellOnce(Notice::kSkipped,
             loaded.skipped == 1
                 ? QStringLiteral("1 damaged line of the history %1 was skipped.").arg(FileName())
                 : QStringLiteral("%1 damaged lines of the history %2 were skipped.")
                       .arg(loaded.skipped)
                       .arg(FileName()));
  }
}

void HistoryRecorder::TellNotSaved(Refusal refusal) {
  TellOnce(Notice::kNotSaved, NotSavedMessage(refusal, FileName()));
}

void HistoryRecorder::TellOnce(Notice notice, const QString& message) {
  bool& told = told_[static_cast<int>(notice)];
  if (told) return;
  told = true;
  // Queued: the press or the opening finishes first, and no modal box runs
  // its loop in the middle of the calculation.
  QMetaObject::invokeMethod(
      this, [message] { Application::Instance()->ShowMessage(message); }, Qt::QueuedConnection);
}

QString HistoryRecorder::FileName() const { return QString::fromStdU16String(file_.u16string()); }

}  // namespace ui
