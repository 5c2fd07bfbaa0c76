#pragma once

#include <QAbstractTableModel>
#include <cstddef>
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

  // The value behind a cell, for sorting and showing it: the ISO text of a
  // date and time, and the signed hundredths of a content (below 10^17 in
  // magnitude, so a qlonglong holds them).
  static constexpr int kValueRole = Qt::UserRole;

  void SetRows(std::vector<history::HistoryRow> rows);
  void AppendRow(history::HistoryRow row);
  const std::vector<history::HistoryRow>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<history::HistoryRow> rows_;
};

}  // namespace ui
