#pragma once

#include <QMainWindow>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "history/history_row.h"

class QAction;
class QCheckBox;
class QLabel;
class QTableView;
class QTimer;

namespace history {
class Record;
}

namespace ui {

class HistoryModel;

// The non-modal History window: the recorded results in a table, below it
// the statistics of the selected rows, and the commands Copy (Ctrl+C and the
// table's context menu), Save As…, Delete, Clear and, with "Show deleted",
// Restore. Delete and Clear ask first and mark rows deleted; nothing leaves
// the record. The Sample column is edited in place (F2, a double click, or
// typing on the selected row) and kept at once. Rows another running copy
// adds show within a second.
class HistoryWindow : public QMainWindow {
  Q_OBJECT

 public:
  HistoryWindow(history::Record& record, std::filesystem::path record_file,
                QWidget* parent = nullptr);

  // Shows the rows pressed since and selects the last, so that its label
  // can be typed at once.
  void ShowNewRows();
  HistoryModel* Model() const { return model_; }

 private:
  std::vector<int> SelectedRows() const;
  std::vector<std::int64_t> SelectedIds(bool deleted) const;
  void SelectionChanged();
  void CopySelection();
  void SaveAs();
  void DeleteSelection();
  void ClearAll();
  void RestoreSelection();
  void FollowOtherCopies();
  bool Confirm(const QString& question);
  bool IsRecordFile(const QString& path) const;
  void Changed(bool written);
  QAction* AddCommand(const QString& name, const QString& text, const QKeySequence& keys,
                      void (HistoryWindow::*run)());

  history::Record& record_;
  std::filesystem::path record_file_;
  std::int64_t data_version_ = 0;
  HistoryModel* model_;
  QTableView* table_;
  QLabel* statistics_;
  QCheckBox* show_deleted_;
  QTimer* follow_;
  QAction* copy_;
  QAction* save_;
  QAction* delete_;
  QAction* clear_;
  QAction* restore_;
};

}  // namespace ui
