#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <functional>
#include <vector>

#include "history/content_text.h"
#include "history/control_limit_version.h"
#include "history/replicate_statistics.h"
#include "history/westgard_rules.h"

class QWidget;

// The History window's control chart and printed report live in a module
// of their own, loaded when the first History window opens: Qt Charts and
// Qt Print Support then cost the program's start-up nothing.
namespace ui {

// One result on the chart: its row in the record, its content, and what
// hovering it shows (its date, content and sample label, in lines short
// enough for a tooltip).
struct ChartPoint {
  qint64 id = 0;
  history::Hundredths content;
  QString note;
};

// A control sample's results as charted: each judged by the version of
// its limits in force when it was pressed.
struct ControlSampleChart {
  QString title;                                      // the sample and its element
  std::vector<ChartPoint> points;                     // in the order pressed
  std::vector<history::LimitVersion> versions;        // as made
  std::vector<history::ControlJudgement> judgements;  // one per point
};

// A chart in the History window, a widget named "Control chart" for screen
// readers: a control sample's Levey-Jennings chart against its limits, its
// state after the latest result as its accessible description, or one
// sample's replicates with their mean and confidence interval.
class ControlChart {
 public:
  virtual ~ControlChart() = default;
  // The chart's widget, owned by the parent it was made with.
  virtual QWidget* Widget() = 0;
  // Charts a control sample's results: the mean and mean ± 1, 2 and 3 s of
  // each version, the boundaries between versions, and each result that
  // breaks a rule marked with the rule's symbol.
  virtual void ShowControlSample(ControlSampleChart sample, char mark) = 0;
  // Charts one sample's replicates with their mean and its 95 % confidence
  // interval, and no control limits.
  virtual void ShowReplicates(const QString& title, std::vector<ChartPoint> points,
                              const history::ReplicateStatistics& statistics, char mark) = 0;
  // An empty chart that says why.
  virtual void ShowNothing(const QString& why) = 0;
  // What the accessible description says: the figures, or why there are none.
  virtual QString Summary() const = 0;
  virtual qsizetype PointCount() const = 0;
  // Where a point is drawn, in the widget's coordinates.
  virtual QPoint PointPosition(qsizetype index) const = 0;
  // The chart drawn at `size`, white behind it, for a printed report.
  virtual QImage Picture(const QSize& size) = 0;
  // Called with the record id of a point the user clicks.
  virtual void OnPointClicked(std::function<void(qint64)> clicked) = 0;
  // Rings the points of these record ids, the rows selected in the table,
  // now and in the results charted later; the other points lose theirs.
  virtual void MarkSelected(std::vector<qint64> ids) = 0;
};

// What a printed report of selected results holds, as the History window
// shows it: texts ready to print (dates and contents as in the table).
struct ReplicateReport {
  QString title;       // the program's title
  QString printed_at;  // the date and time of printing
  QStringList columns;
  std::vector<QStringList> rows;  // one text per column, the sample label last
  std::vector<int> marked_rows;   // Grubbs' findings, printed bold
  QString statistics;             // the statistics line, outlier check included
  QString chart_summary;          // the chart's figures, beside its picture
  QImage chart;                   // none when the rows are of several elements
  // The lab's name from the settings, atop every page when set. On a
  // record that keeps signatures: each result's signatures as printed (its
  // printed name, date and time with the time zone, and meaning), and how
  // many of the results are not released, marked on every page.
  QString lab_name;
  bool signed_record = false;
  QStringList signatures;
  int not_released = 0;
  // For a control sample, its QC part: the sample, the limits in force
  // (a line per version) and every rule broken, each with its comment.
  QString control_sample;
  QStringList control_limits;
  QStringList control_findings;
  // Results changed since they were entered (a label typed over, deleted
  // or restored): their rows are marked "†", and each change is printed
  // under the table with its result, when, who, old → new and why.
  std::vector<int> changed_rows;
  QStringList changes;
};

class HistoryExtension {
 public:
  virtual ~HistoryExtension() = default;
  virtual ControlChart* CreateChart(QWidget* parent) = 0;
  // Writes the report as a PDF file; false with `error` set when it cannot.
  virtual bool ExportPdf(const ReplicateReport& report, const QString& path, QString& error) = 0;
  // Asks for a printer with the system's print dialog and prints on it;
  // false when the printer failed (a cancelled dialog is no failure). An
  // output file that `refused` turns down (it tells the user why) keeps
  // the dialog open, and the file is never opened.
  virtual bool Print(const ReplicateReport& report, QWidget* parent,
                     const std::function<bool(const QString&)>& refused) = 0;
};

// The module, loaded once; nothing, with `error` set, when it cannot be.
HistoryExtension* LoadHistoryExtension(QString& error);

}  // namespace ui

#define TITRATION_HISTORY_EXTENSION_IID "org.titration.HistoryExtension/1"
Q_DECLARE_INTERFACE(ui::HistoryExtension, TITRATION_HISTORY_EXTENSION_IID)
