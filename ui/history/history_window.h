#pragma once

#include <QMainWindow>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "history/history_row.h"

class QAction;
class QLabel;
class QTableView;

namespace ui {

class HistoryModel;

// The non-modal History window: the kept results in a table, below it the
// statistics of the selected rows, and the commands Copy (Ctrl+C and the
// table's context menu), Save As…, Delete and Clear. Delete and Clear ask
// first and change the history file, then show the file as it is now.
class HistoryWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HistoryWindow(std::filesystem::path file, QWidget* parent = nullptr);

  void SetRows(std::vector<history::HistoryRow> rows);
  void AppendRow(const history::HistoryRow& row);

 private:
  std::vector<std::size_t> SelectedRows() const;
  std::vector<history::HistoryRow> RowsAt(const std::vector<std::size_t>& numbers) const;
  void SelectionChanged();
  void CopySelection();
  void SaveAs();
  void DeleteSelection();
  void ClearAll();
  bool Confirm(const QString& question);
  void Remove(const std::vector<history::HistoryRow>& rows);
  QAction* AddCommand(const QString& name, const QString& text, const QKeySequence& keys,
                      void (HistoryWindow::*run)());

  std::filesystem::path file_;
  HistoryModel* model_;
  QTableView* table_;
  QLabel* statistics_;
  QAction* copy_;
  QAction* save_;
  QAction* delete_;
  QAction* clear_;
};

}  // namespace ui
