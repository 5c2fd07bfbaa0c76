// The History window's control samples: their list, the chart of the
// selected control sample or of one sample's replicates, the state after
// the latest result, the rows pressed while out of control, and the
// corrective action asked after a rejection.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "core/decimal_mark.h"
#include "ui/history/control_sample_reading.h"
#include "ui/history/control_samples_dialog.h"
#include "ui/history/corrective_action_dialog.h"
#include "ui/history/history_extension.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"
#include "ui/history/selection_summary.h"

namespace ui {

namespace {

const QString kChartHint = QStringLiteral(
    "Select a row of a control sample for its control chart, or two or more "
    "replicates of one sample.");
// A control sample is charted and judged over its latest results, at most
// this many: a lab reads the recent runs, and a long record opens as fast
// as a short one.
constexpr std::size_t kChartedResults = 10'000;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QWidget* HistoryWindow::ControlPart(QWidget* chart) {
  auto* part = new QWidget(this);
  // A row over the chart, so that the window is no wider for it: the
  // command that sets control samples up, the charted sample's state, and
  // its corrective action.
  auto* above = new QHBoxLayout;
  auto* samples = new QToolButton(part);
  samples->setObjectName(control_samples_->objectName() + QStringLiteral("Button"));
  samples->setDefaultAction(control_samples_);
  control_state_ = new QLabel(part);
  control_state_->setObjectName(QStringLiteral("ControlState"));
  // Read by screen readers as its text, as any label.
  control_state_->setTextFormat(Qt::PlainText);
  control_state_->setVisible(false);
  corrective_action_ = new QPushButton(QStringLiteral("Corrective &action…"), part);
  corrective_action_->setObjectName(QStringLiteral("CorrectiveActionButton"));
  corrective_action_->setVisible(false);
  connect(corrective_action_, &QPushButton::clicked, this, &HistoryWindow::AskCorrectiveAction);
  above->addWidget(samples);
  above->addWidget(control_state_, 1);
  above->addWidget(corrective_action_);
  auto* layout = new QVBoxLayout(part);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(above);
  layout->addWidget(chart, 1);
  return part;
}

void HistoryWindow::OpenControlSamples() {
  auto* dialog = new ControlSamplesDialog(*model_, SelectedResults(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &ControlSamplesDialog::ControlSamplesChanged, this, [this] {
    ChartStale();
    UpdateChart();
  });
  dialog->open();
}

void HistoryWindow::ReadControlSamples() {
  // The lab server may keep none yet: then there are none to judge by.
  control_samples_read_ = model_->ControlSamples();
  std::map<QString, std::int64_t> since;
  for (const history::ControlSample& sample : control_samples_read_.samples) {
    const ControlSampleReading reading =
        ReadControlSample(*model_, sample, kChartedResults, core::DecimalMark());
    if (!reading.break_id) continue;
    const auto [at, added] = since.emplace(Text(sample.element), *reading.break_id);
    if (!added) at->second = std::min(at->second, *reading.break_id);
  }
  model_->MarkUncontrolled(std::move(since));
}

const history::ControlSample* HistoryWindow::ChartedControlSample() const {
  // Of the selection when its live rows are of one label and element, else
  // of the current row.
  std::optional<std::pair<std::string, std::string>> chosen;
  bool one = true;
  if (SummedSelection()) {
    // Every one of many rows: the store's sums tell whether they are one
    // sample's, without the rows.
    const history::QuerySums& sums = model_->ShownSums();
    one = sums.count > 0 && sums.one_element && sums.one_label;
    if (one) chosen = std::pair{sums.label, sums.element};
  }
  for (const history::RecordedResult& result :
       SummedSelection() ? std::vector<history::RecordedResult>() : SelectedResults()) {
    if (result.deleted_at) continue;
    const std::pair<std::string, std::string> of{result.label, result.result.element};
    if (!chosen) {
      chosen = of;
    } else if (*chosen != of) {
      one = false;
      break;
    }
  }
  if (!chosen || !one) {
    chosen.reset();
    const QModelIndex current = table_->currentIndex();
    if (current.isValid()) {
      if (const history::RecordedResult* result = model_->ResultAt(current.row())) {
        chosen = std::pair{result->label, result->result.element};
      }
    }
  }
  if (!chosen) return nullptr;
  for (const history::ControlSample& sample : control_samples_read_.samples) {
    if (sample.label == chosen->first && sample.element == chosen->second) return &sample;
  }
  return nullptr;
}

void HistoryWindow::UpdateChart() {
  chart_update_->stop();
  if (chart_ == nullptr) return;
  const bool stale = chart_stale_;
  chart_stale_ = false;
  if (stale) ReadControlSamples();
  const char mark = core::DecimalMark();
  if (const history::ControlSample* sample = ChartedControlSample()) {
    const QString key = Text(sample->label) + u'\x1f' + Text(sample->element);
    if (key == charted_key_ && !stale) return;
    charted_key_ = key;
    charted_element_ = Text(sample->element);
    charted_sample_ = std::make_unique<ControlSampleReading>(
        ReadControlSample(*model_, *sample, kChartedResults, mark));
    chart_->ShowControlSample(charted_sample_->chart, mark);
    control_state_->setText(
        QStringLiteral("%1: %2").arg(ControlSampleName(*sample), charted_sample_->state));
    control_state_->setVisible(true);
    corrective_action_->setVisible(true);
    corrective_action_->setEnabled(charted_sample_->uncommented.has_value());
    // A new rejection asks for its corrective action once; the button asks
    // again.
    if (charted_sample_->uncommented && asked_.insert(charted_sample_->uncommented->id).second) {
      QTimer::singleShot(0, this, &HistoryWindow::AskCorrectiveAction);
    }
    return;
  }
  charted_key_.clear();
  charted_sample_.reset();
  control_state_->setVisible(false);
  corrective_action_->setVisible(false);
  const SelectionSummary summary = SelectedSummary(false);
  const bool one_sample = summary.summed == 0 &&
                          summary.replicates.kind == history::SummaryKind::kStatistics &&
                          summary.live.size() <= kChartedResults &&
                          std::all_of(summary.live.begin(), summary.live.end(),
                                      [&](const history::RecordedResult& result) {
                                        return result.label == summary.live.front().label;
                                      });
  if (!one_sample) {
    charted_element_.clear();
    chart_->ShowNothing(kChartHint);
    return;
  }
  const history::RecordedResult& first = summary.live.front();
  charted_element_ = Text(first.result.element);
  const QString title = first.label.empty()
                            ? charted_element_
                            : QStringLiteral("%1 (%2)").arg(Text(first.label), charted_element_);
  chart_->ShowReplicates(title, ChartPointsOf(charted_element_, summary.live),
                         *summary.replicates.statistics, mark);
}

void HistoryWindow::AskCorrectiveAction() {
  if (!charted_sample_ || !charted_sample_->uncommented) return;
  const ControlSampleReading::Rejection& rejection = *charted_sample_->uncommented;
  auto* dialog =
      new CorrectiveActionDialog(*model_, rejection.id, rejection.rules, rejection.what, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &CorrectiveActionDialog::CommentKept, this, [this] {
    ChartStale();
    UpdateChart();
  });
  dialog->open();
}

void HistoryWindow::AddControlPart(ReplicateReport& report) const {
  if (!charted_sample_) return;
  report.control_sample =
      charted_sample_->chart.title + QStringLiteral(": ") + charted_sample_->state;
  report.control_limits = charted_sample_->limits;
  report.control_findings = charted_sample_->findings;
}

}  // namespace ui
