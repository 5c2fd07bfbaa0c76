#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "history/control_sample.h"
#include "history/result_row.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace ui {

class HistoryModel;

// "Control samples…": the lab's control samples with the limits in force,
// and a new one, or new limits for one, from a date and time on. A sample
// is its label as the analysts type it and its element; its limits are a
// certificate's assigned value and standard deviation, or frozen from a
// baseline of at least 20 of its own results chosen in the History window
// (their mean and s as the statistics line shows them). The fields are
// named "Sample label", "Element", "Assigned value", "Standard deviation"
// and "Starts" for screen readers; a refusal is told in the dialog, in
// words, and nothing is kept.
class ControlSamplesDialog : public QDialog {
  Q_OBJECT

 public:
  // `selected`: the rows selected in the window, a baseline's candidates.
  ControlSamplesDialog(HistoryModel& model, std::vector<history::RecordedResult> selected,
                       QWidget* parent = nullptr);

 signals:
  // A sample or a version of limits was kept.
  void ControlSamplesChanged();

 private:
  void ShowSamples();
  // The sample chosen in the list fills the label and element.
  void SampleChosen();
  void AddSample();
  void AddLimits();
  // The limits the fields give, or nothing with the refusal shown.
  std::optional<history::ControlLimits> LimitsOfFields();
  // The kept sample with the typed label and element, if any.
  const history::ControlSample* TypedSample() const;
  void Refuse(const QString& why);
  void Kept(const QString& what);

  HistoryModel& model_;
  std::vector<history::RecordedResult> selected_;
  history::ControlSamples samples_;
  QTableWidget* list_;
  QLineEdit* label_;
  QLineEdit* element_;
  QLineEdit* value_;
  QLineEdit* standard_deviation_;
  QLineEdit* starts_;
  QCheckBox* baseline_;
  QLabel* message_;
};

// "15.200 % ± 0.050 % (assigned), from 2024-05-01T08:00:00+02:00" with
// the mark in use; for a baseline, "(baseline of 20 results)".
QString LimitsText(const history::LimitVersion& version, char mark);

}  // namespace ui
