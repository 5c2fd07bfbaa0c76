#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <optional>
#include <vector>

#include "history/history_row.h"

namespace ui {

// The kept rows as a table, one row per press in the order pressed: date
// and time, element, the three field texts as typed, and the content with
// the decimal mark in use now. Texts are made when a cell is drawn, so a
// history of any length opens as fast as its rows are read.
class HistoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<history::HistoryRow> rows);
  void AppendRow(history::HistoryRow row);
  const std::vector<history::HistoryRow>& Rows() const { return rows_; }
  // The row Grubbs' test finds in the selection: its content cell is bold
  // and carries `note` as tooltip and accessible description. None clears.
  void MarkRow(std::optional<std::size_t> row, const QString& note);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QVariant MarkData(const QModelIndex& index, int role) const;

  std::vector<history::HistoryRow> rows_;
  std::optional<std::size_t> marked_;
  QString mark_note_;
};

}  // namespace ui
