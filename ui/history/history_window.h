#pragma once

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "history/control_sample.h"
#include "history/result_row.h"
#include "history/store.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;

namespace ui {

class ControlChart;
class CorrectionCommand;
struct ControlSampleReading;
class HistoryExtension;
class HistoryModel;
class HistoryRowFilters;
class HistoryViewState;
class SigningCommands;
struct ReplicateReport;
struct SelectionSummary;

// The non-modal History window: the recorded results in a table, below it
// the statistics of the selected rows and the control chart of the element
// of the selection (or of the current row), and the commands Copy
// (Ctrl+C and the table's context menu), Save As…, Import…, Delete, Clear, Print…
// (Ctrl+P), Export PDF…, Method… and, with "Show deleted", Restore, with a filter
// above the table. Delete and Clear ask first and
// mark rows deleted; nothing leaves the record. The Sample column is edited
// in place (F2, a double click, or typing on the selected row) and kept at
// once. Rows another running copy adds show within a second. Clicking a
// point of the chart selects its row. Tab, Ctrl+Tab and F6 move between the
// filter, the table, the statistics line, the chart and the buttons; the window's size and the
// columns' widths are kept.
//
// The window only views and acts: the model owns the record, and every
// command hands it the ids of the results the user chose, taken when the
// command was given (before its question), so that another program's
// changes meanwhile cannot move it onto other rows.
class HistoryWindow : public QMainWindow {
  Q_OBJECT

 public:
  HistoryWindow(HistoryModel& model, std::filesystem::path record_file, QWidget* parent = nullptr);
  ~HistoryWindow() override;

  // Shows the rows pressed since and selects the last, so that its label
  // can be typed at once.
  void ShowNewRows();
  // How many presses wait on this PC, not yet in the lab record, naming
  // the first of them.
  void ShowWaiting(qint64 count, const QStringList& named);
  // The latest row in view and current, as at the window's first opening.
  void StartOnLatestRow();
  HistoryModel* Model() const { return model_; }
  // "Correct…" and the correction it arms for the next press.
  CorrectionCommand* Correction() const { return correction_; }
  // The control chart; none when the module that draws it is missing.
  ControlChart* Chart() const { return chart_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // The selected results, live and deleted, as the model holds them.
  std::vector<history::RecordedResult> SelectedResults() const;
  // Whether every row shown is selected (Ctrl+A): its statistics then come
  // from the store's sums beyond kSummedRows rows.
  bool AllRowsSelected() const;
  static constexpr int kSummedRows = 10'000;
  // All of more than kSummedRows rows: summed by the store, never read.
  bool SummedSelection() const;
  // The ids of the selected results that are deleted, or that are not.
  std::vector<std::int64_t> SelectedIds(bool deleted) const;
  // The summary of the selection, with the method of its element; without
  // `rows`, a selection of every one of many rows shown is summed by the
  // store instead of read.
  SelectionSummary SelectedSummary(bool rows = true);
  void SelectionChanged();
  void CopySelection();
  // "Method…": the method of the current row's element, in a dialog.
  void EditMethod();
  // "Audit trail…": the changes of the selected results, or of the whole
  // record, in a dialog (history_window_audit.cpp).
  void ShowAuditTrail();
  // Marks the report's results changed since they were entered (a label
  // typed over, deleted or restored) and adds their trail.
  void AddChangesToReport(ReplicateReport& report,
                          const std::vector<history::RecordedResult>& rows);
  void SaveAs();
  // Takes the results of a web edition's export file into the record.
  void ImportWebResults();
  // "Upload this PC's results" to the lab's server the window shows.
  void UploadLocalResults();
  void DeleteSelection();
  void ClearAll();
  void RestoreSelection();
  void Print();
  void ExportPdf();
  // The report of the selected live rows, with the chart brought up to date.
  ReplicateReport Report();
  // Charts the control sample of the selection, or of the current row,
  // reading its rows again only when that sample or the record changed; or
  // the replicates selected, when they are one sample's.
  void UpdateChart();
  // "Control samples…": their list, and a new one or new limits.
  void OpenControlSamples();
  // The control samples read again, and the rows pressed while one was out
  // of control marked through the model.
  void ReadControlSamples();
  // The control sample to chart, if the selection or the current row is one.
  const history::ControlSample* ChartedControlSample() const;
  // The chart under a row of "Control samples…", the charted sample's
  // state and the corrective action's button.
  QWidget* ControlPart(QWidget* chart);
  // Asks for the corrective action of the charted sample's latest
  // rejection without one.
  void AskCorrectiveAction();
  // The charted control sample's limits and findings, for the QC report.
  void AddControlPart(ReplicateReport& report) const;
  // The chart's rows changed: it reads them again once the changes are done.
  void ChartStale();
  void SelectResult(std::int64_t id);
  void FollowOtherCopies();
  // The current row, the selection and the top row in view, by result id,
  // across a reading of the record anew.
  void KeepPlace();
  void ReturnToPlace();
  // Asks the reason for a change the audit trail keeps; none when cancelled.
  std::optional<QString> AskWhy(const QString& question, const QString& action);
  // A message about this window, in a box over it; the window has the keys
  // again afterwards (a file dialog just closed leaves no window active).
  void Tell(const QString& message);
  // The file dialog's answer in the user's documents folder, an empty text
  // when cancelled.
  QString SaveFileName(const QString& title, const QString& name, const QString& filter);
  // Tells the user, and is true, when `path` is one of the record's files,
  // never an output.
  bool RefusedAsTheRecord(const QString& path);
  // Tells the user when a change could not be written; true when it was.
  bool Written(const history::Outcome& outcome);
  QAction* AddCommand(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                      void (HistoryWindow::*run)());
  void AddFocusKeys();

  HistoryModel* model_;
  std::filesystem::path record_file_;
  QLineEdit* filter_;
  // The analyst and the days pressed, under the filter.
  HistoryRowFilters* row_filters_ = nullptr;
  QTableView* table_;
  // The chart and report module, and the chart it made; none without it.
  HistoryExtension* extension_;
  ControlChart* chart_ = nullptr;
  // The element charted, and whether its rows changed since.
  QString charted_element_;
  // The control samples, the one charted (its label and element) and its
  // reading, its state beside the chart, and the rejections asked about.
  history::ControlSamples control_samples_read_;
  QString charted_key_;
  std::unique_ptr<ControlSampleReading> charted_sample_;
  QLabel* control_state_ = nullptr;
  QPushButton* corrective_action_ = nullptr;
  std::set<std::int64_t> asked_;
  QAction* control_samples_ = nullptr;
  bool chart_stale_ = true;
  QLineEdit* statistics_;
  // A reading of the selection waits for the model to finish removing rows.
  bool selection_queued_ = false;
  QCheckBox* show_deleted_;
  QTimer* follow_;
  QLabel* waiting_;
  // Review… and Release…, or why the record offers no signing.
  SigningCommands* signing_ = nullptr;
  CorrectionCommand* correction_ = nullptr;
  QTimer* chart_update_;
  QAction* copy_;
  QAction* save_;
  QAction* import_;
  QAction* upload_;
  QAction* delete_;
  QAction* clear_;
  QAction* restore_;
  QAction* print_;
  QAction* export_pdf_;
  QAction* method_;
  QAction* audit_trail_;
  // Between the rows and the chart.
  QSplitter* split_ = nullptr;
  HistoryViewState* view_state_ = nullptr;
  struct Place {
    std::int64_t current = 0;
    int current_row = 0;
    std::int64_t top = 0;
    std::vector<std::int64_t> selected;
    bool all = false;      // every row shown, however many
    bool focused = false;  // the keys in the table or its editor
  };
  static constexpr qsizetype kPlaceKeptRows = 10'000;
  Place kept_place_;
  // The rows shown when the place was last given back.
  history::RowQuery shown_query_;
};

}  // namespace ui
