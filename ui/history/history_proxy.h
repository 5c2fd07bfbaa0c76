#pragma once

#include <QSortFilterProxyModel>
#include <vector>

namespace ui {

// The History table as the window shows it, over the recorded rows: rows
// sorted by a clicked column (dates as instants, contents as numbers, texts
// as typed, in the locale's order) and filtered by a text in the element or
// the sample label (case ignored).
// Without a sort column the rows stay in the order pressed.
class HistoryProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit HistoryProxy(QObject* parent = nullptr);

  void setSourceModel(QAbstractItemModel* source) override;

  // Between rowsAboutToBeRemoved and rowsRemoved: a selection model tells of
  // the rows leaving its selection then, and a change to the source model
  // then would reach the proxy in the middle of its own.
  bool RemovingRows() const { return removing_rows_; }

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  qint64 TimeKey(const QModelIndex& source) const;

  // The instants of the source rows, read once each while sorting: an ISO
  // text is read in microseconds, and a sort compares each row many times.
  mutable std::vector<qint64> time_keys_;
  bool removing_rows_ = false;
};

}  // namespace ui
