/*
 * Sorts and filters the source rows by their recorded values. lessThan() compares times through
 * TimeKey(), contents as integers, and leaves other columns to Qt. The time keys are stored by
 * source row number, so setSourceModel() has them cleared on signals that can renumber the rows.
 */
#include "ui/history/history_proxy.h"

#include <QDateTime>
#include <limits>

#include "ui/history/history_model.h"

namespace ui {

namespace {

// Marks a row whose time has not been read yet. It must differ from the key of an unreadable time,
// which is the lowest value.
constexpr qint64 kUnread = std::numeric_limits<qint64>::max();

QDateTime InstantOf(const QModelIndex& source) {
  return QDateTime::fromString(source.data(HistoryModel::kValueRole).toString(), Qt::ISODate);
}

}  // namespace

HistoryProxy::HistoryProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  setFilterCaseSensitivity(Qt::CaseInsensitive);
  setSortLocaleAware(true);
  // Sorted and filtered by the values as recorded, not as shown.
  setSortRole(HistoryModel::kValueRole);
  setFilterRole(HistoryModel::kValueRole);
  // Connected here, before any view's selection model, so that the flag is
  // up when that model is told.
  connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { removing_rows_ = true; });
  connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { removing_rows_ = false; });
}

void HistoryProxy::setSourceModel(QAbstractItemModel* source) {
  QSortFilterProxyModel::setSourceModel(source);
  // Appended rows keep the rows before them where they are; anything else
  // renumbers them.
  const auto forget = [this] { time_keys_.clear(); };
  connect(source, &QAbstractItemModel::modelReset, this, forget);
  connect(source, &QAbstractItemModel::rowsRemoved, this, forget);
  connect(source, &QAbstractItemModel::layoutChanged, this, forget);
}

bool HistoryProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  switch (left.column()) {
    case HistoryModel::kTime:
      return TimeKey(left) < TimeKey(right);
    case HistoryModel::kContent:
      return left.data(HistoryModel::kValueRole).toLongLong() <
             right.data(HistoryModel::kValueRole).toLongLong();
    default:
      return QSortFilterProxyModel::lessThan(left, right);
  }
}

qint64 HistoryProxy::TimeKey(const QModelIndex& source) const {
  const auto row = static_cast<std::size_t>(source.row());
  // Grows the list up to the row asked for, with the new places marked unread. This comes before
  // the reference below is taken, because growing may move the keys.
  if (row >= time_keys_.size()) time_keys_.resize(row + 1, kUnread);
  qint64& key = time_keys_[row];
  if (key == kUnread) {
    const QDateTime instant = InstantOf(source);
    // A text that is no valid time sorts before all valid ones, and its key is kept, so it is not
    // parsed again.
    key = instant.isValid() ? instant.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
  }
  return key;
}

// An empty filter takes every row; otherwise a match anywhere in the element or in the sample
// label is enough.
bool HistoryProxy::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  const QRegularExpression& filter = filterRegularExpression();
  if (filter.pattern().isEmpty()) return true;
  for (const int column : {HistoryModel::kElement, HistoryModel::kSample}) {
    const QModelIndex cell = sourceModel()->index(source_row, column, source_parent);
    if (filter.match(cell.data(HistoryModel::kValueRole).toString()).hasMatch()) return true;
  }
  return false;
}

}  // namespace ui
