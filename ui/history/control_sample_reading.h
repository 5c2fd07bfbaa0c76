#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "history/control_sample.h"
#include "ui/history/history_extension.h"

namespace ui {

class HistoryModel;

// A control sample's latest results as the record holds them, judged by
// Westgard's rules against the version of its limits in force when each
// was pressed, with the corrective actions written after its rejections.
struct ControlSampleReading {
  ControlSampleChart chart;  // the notes name the rules broken and the comments
  QString state;             // after the latest result: "out of control: 2-2s"
  // The latest result, when it broke a rejection rule: the element's rows
  // from it on were pressed while the sample was out of control.
  std::optional<std::int64_t> break_id;
  // The latest rejection without a corrective action, in words.
  struct Rejection {
    std::int64_t id = 0;
    QString rules;  // "1-3s, R-4s"
    QString what;   // "CRM-1 (Cu), result 12 of 2024-05-01 10:00:00, 15.53 %: 1-3s"
  };
  std::optional<Rejection> uncommented;
  QString error;  // the comments could not be read
  // For the QC report: each version's limits, and every rule broken with
  // the comments written for it.
  QStringList limits;
  QStringList findings;
};

// The sample's latest `limit` live results; `mark` for the numbers.
ControlSampleReading ReadControlSample(HistoryModel& model, const history::ControlSample& sample,
                                       std::size_t limit, char mark);

// "CRM-1 (Cu)": a control sample as the chart, the report and the
// questions name it.
QString ControlSampleName(const history::ControlSample& sample);

}  // namespace ui
