#pragma once

#include <QMainWindow>
#include <QSettings>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "history/history_row.h"

class QAction;
class QLineEdit;
class QTableView;

namespace ui {

class HistoryModel;
class HistoryProxy;

// The non-modal History window: the kept results in a table, a filter
// above it, below it the statistics of the selected rows, and the commands
// Copy (Ctrl+C and the table's context menu), Save As…, Delete and Clear.
// Delete and Clear ask first and change the history file, then show the
// file as it is now. Tab, Ctrl+Tab and F6 move between the filter, the
// table, the statistics line and the buttons; the size of the window and
// the widths of the columns are kept for the next time.
class HistoryWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HistoryWindow(std::filesystem::path file, QWidget* parent = nullptr);

  void SetRows(std::vector<history::HistoryRow> rows);
  void AppendRow(const history::HistoryRow& row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // Indices into the model's rows, in the order pressed.
  std::vector<std::size_t> SelectedRows() const;
  std::vector<history::HistoryRow> RowsAt(const std::vector<std::size_t>& numbers) const;
  void SelectionChanged();
  void CopySelection();
  void SaveAs();
  void DeleteSelection();
  void ClearAll();
  bool Confirm(const QString& question);
  void Remove(const std::vector<history::HistoryRow>& rows);
  QAction* AddCommand(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                      void (HistoryWindow::*run)());
  void AddFocusKeys();
  void SizeColumns();
  void KeepGeometry();
  void KeepColumnWidths();

  std::filesystem::path file_;
  HistoryModel* model_;
  HistoryProxy* proxy_;
  QLineEdit* filter_;
  QTableView* table_;
  QLineEdit* statistics_;
  QAction* copy_;
  QAction* save_;
  QAction* delete_;
  QAction* clear_;
  QSettings settings_;
  bool columns_sized_ = false;
};

}  // namespace ui
