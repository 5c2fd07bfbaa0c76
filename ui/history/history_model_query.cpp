// The History model's sort and filters: each a new query of the store,
// whose rows the model then reads in pages as it reads the plain record.
#include "ui/history/history_model.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace ui {

namespace {

// The store counts in 64 bits while Qt numbers rows with int. A count above the int maximum is cut
// to that maximum, so the cast cannot wrap round to a negative row count.
int ClampedCount(std::int64_t count) {
  return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

history::SortColumn SortColumnOf(int column) {
  switch (column) {
    case HistoryModel::kTime:
      return history::SortColumn::kTime;
    case HistoryModel::kElement:
      return history::SortColumn::kElement;
    case HistoryModel::kMass:
      return history::SortColumn::kMass;
    case HistoryModel::kEdta:
      return history::SortColumn::kEdta;
    case HistoryModel::kVx:
      return history::SortColumn::kVx;
    case HistoryModel::kContent:
      return history::SortColumn::kContent;
    case HistoryModel::kSample:
      return history::SortColumn::kLabel;
    case HistoryModel::kTitrantLot:
      return history::SortColumn::kTitrantLot;
    case HistoryModel::kFactor:
      return history::SortColumn::kFactor;
    case HistoryModel::kAnalyst:
      return history::SortColumn::kAnalyst;
    // Columns with no sort column of their own fall back to the order pressed.
    default:
      return history::SortColumn::kPressed;
  }
}

}  // namespace

// ShownSums() keeps its result until one of these signals drops it, so a change to the shown rows
// has to be announced through them or the old sums stay on show.
void HistoryModel::WatchRows() {
  const auto forget = [this] { sums_.reset(); };
  connect(this, &QAbstractItemModel::modelReset, this, forget);
  connect(this, &QAbstractItemModel::rowsInserted, this, forget);
  connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
  // A mark's font or note changes no sum.
  connect(
      this, &QAbstractItemModel::dataChanged, this,
      [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
        // In Qt an empty role list means that any role may have changed, so it counts as a change
        // of values.
        if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole)) {
          sums_.reset();
        }
      });
  // Connected here, before any view's selection model, so that the flag is
  // up when that model is told.
  connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { removing_rows_ = true; });
  connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { removing_rows_ = false; });
}

// True for the default query: order pressed, ascending, nothing filtered. Visibility is not
// tested, because the plain count in CountShownRows() takes visibility_ itself. A new field in the
// query that narrows or reorders the rows must be tested here too.
bool HistoryModel::Plain() const {
  return query_.sort == history::SortColumn::kPressed && !query_.descending &&
         query_.filter.empty() && query_.analyst.empty() && !query_.from && !query_.until &&
         !query_.unreviewed;
}

// Visibility is kept apart from query_ and joined to it here. A store query built from query_
// alone would miss what visibility_ says.
history::RowQuery HistoryModel::ShownQuery() const {
  history::RowQuery shown = query_;
  shown.visibility = visibility_;
  return shown;
}

// The new query is handed to Reload() through next_query_, and query_ is not assigned here, so it
// still describes the rows on show up to that call. An equal query returns early and spares the
// reload.
void HistoryModel::Requery(const history::RowQuery& query) {
  if (query == query_) return;
  next_query_ = query;
  Reload();
}

void HistoryModel::sort(int column, Qt::SortOrder order) {
  history::RowQuery query = query_;
  // Qt passes column -1 for "no sorting". That gives the order pressed, and descending is forced
  // to false as well, so that Plain() can hold again whatever order came along.
  query.sort = column < 0 ? history::SortColumn::kPressed : SortColumnOf(column);
  query.descending = column >= 0 && order == Qt::DescendingOrder;
  Requery(query);
}

void HistoryModel::SetFilter(const QString& text) {
  history::RowQuery query = query_;
  query.filter = text.toStdString();
  Requery(query);
}

void HistoryModel::SetAnalyst(const QString& analyst) {
  history::RowQuery query = query_;
  query.analyst = analyst.toStdString();
  Requery(query);
}

// Both bounds are set in one query, so a new range costs one reload. An empty bound leaves its
// side open.
void HistoryModel::SetDateRange(std::optional<std::int64_t> from,
                                std::optional<std::int64_t> until) {
  history::RowQuery query = query_;
  query.from = from;
  query.until = until;
  Requery(query);
}

QStringList HistoryModel::AnalystNames() {
  QStringList names;
  for (const std::string& name : store_.AnalystNames())
    names.push_back(QString::fromStdString(name));
  return names;
}

const history::QuerySums& HistoryModel::ShownSums() const {
  if (!sums_) {
    // Deleted rows shown greyed count in no statistics.
    history::RowQuery live = ShownQuery();
    live.visibility = history::Visibility::kLive;
    sums_ = store_.SumsOf(live);
  }
  return *sums_;
}

// Unlike ShownSums(), this keeps the visibility on show, so deleted rows that are shown are passed
// to take as well.
bool HistoryModel::ForEachShownResult(
    const std::function<bool(const history::RecordedResult&)>& take) {
  return store_.ForEachMatching(ShownQuery(), take);
}

// record_count_ is the count before any filter, count_ the number of rows in the table. For the
// plain query they are the same, so no second count is asked of the store. An anchor_id_ of 0
// means that no row's place is wanted.
void HistoryModel::CountShownRows() {
  record_count_ = store_.Count(visibility_);
  anchor_row_.reset();
  if (Plain()) {
    count_ = ClampedCount(record_count_);
    return;
  }
  if (anchor_id_ == 0) {
    count_ = ClampedCount(store_.QueryCount(ShownQuery()));
    return;
  }
  const history::QueryPlace place = store_.CountAndPositionOf(ShownQuery(), anchor_id_);
  count_ = ClampedCount(place.count);
  // Positions count from 0, so with 10 rows the last valid one is 9. A place outside the table
  // leaves anchor_row_ empty.
  if (place.position && *place.position < count_) anchor_row_ = static_cast<int>(*place.position);
}

// Fills the page holding the row by reading outwards from its id, not by an offset. With pages of
// 100, row 250 of 260 gives start 200: 50 rows before it, the row itself, and min(100, 60) - 50 -
// 1 = 9 after it.
void HistoryModel::ReadPageAround(int row, std::int64_t id) const {
  const int page = row / kPageSize;
  if (pages_.contains(page)) return;
  const int start = page * kPageSize;
  const history::RowQuery query = ShownQuery();
  std::vector<history::RecordedResult> rows =
      store_.QueryRowsBefore(query, id, static_cast<std::size_t>(row - start));
  const std::int64_t ids[] = {id};
  std::vector<history::RecordedResult> itself = store_.RowsOf(ids);
  const auto after =
      static_cast<std::size_t>(std::min(kPageSize, count_ - start) - (row - start) - 1);
  std::vector<history::RecordedResult> later = store_.QueryRowsAfter(query, id, after);
  // A page's index is its rows' place in the table. If the rows before are fewer than expected, or
  // the row itself is not found, the rows after them would land at wrong places, so nothing is
  // kept.
  if (static_cast<int>(rows.size()) != row - start || itself.size() != 1) return;
  rows.push_back(std::move(itself.front()));
  rows.insert(rows.end(), std::make_move_iterator(later.begin()),
              std::make_move_iterator(later.end()));
  const std::vector<history::RecordedResult>& read =
      pages_.emplace(page, std::move(rows)).first->second;
  // A screenful around the row may reach into the next page either way:
  // read by key too, never by its distance from an end.
  constexpr int kScreenful = 64;
  // The page just read holds at least the row itself, so front() here and back() below are valid
  // keys.
  if (row - start < kScreenful && page > 0 && !pages_.contains(page - 1)) {
    pages_.emplace(page - 1, store_.QueryRowsBefore(query, read.front().id, kPageSize));
  }
  const int end = start + static_cast<int>(read.size());
  if (end - row <= kScreenful && end < count_ && !pages_.contains(page + 1)) {
    pages_.emplace(page + 1, store_.QueryRowsAfter(
                                 query, read.back().id,
                                 static_cast<std::size_t>(std::min(kPageSize, count_ - end))));
  }
}

// Tries the cheapest source first: the anchor's place already counted, then the pages in memory,
// then a query of the store.
std::optional<int> HistoryModel::QueriedRowOfId(std::int64_t id) const {
  if (id == anchor_id_ && anchor_row_) {
    // The anchor's id and row are both known here, so its page can be read by key before a view
    // asks for it.
    ReadPageAround(*anchor_row_, id);
    return anchor_row_;
  }
  for (const auto& [page, rows] : pages_) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id == id) return page * kPageSize + static_cast<int>(i);
    }
  }
  const std::optional<std::int64_t> position = store_.PositionOf(ShownQuery(), id);
  // A position at or past count_ has no row in the table as it was last counted.
  if (!position || *position >= count_) return std::nullopt;
  return static_cast<int>(*position);
}

}  // namespace ui
