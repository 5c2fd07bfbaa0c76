/*
 * Serves the record to Qt's views through a small cache of pages. A view's question goes from data
 * to At, which turns a row into a page and an offset, and Page reads that page from the record if
 * it is not held. Row positions are valid only for the current count_, last_id_ and visibility_,
 * so whatever changes these also drops the pages concerned and tells the views with the matching
 * begin and end calls. Labels are written to the record first and to the cached row afterwards.
 */
#include "ui/history/history_model.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <algorithm>
#include <limits>

#include "core/decimal_mark.h"
#include "history/column_headers.h"
#include "history/content_text.h"

namespace ui {

namespace {

// headerData uses a column number as an index into the headers, so a column added on one side only
// must stop the build.
static_assert(HistoryModel::kColumns == history::kColumnHeaders.size());

// Pages kept at most: a screenful needs one or two, a selection of every
// row reads them in order and drops them as it goes.
constexpr std::size_t kPagesKept = 64;

history::HistoryRow RowOf(const history::RecordedResult& recorded) {
  const history::NewResult& result = recorded.result;
  return {result.time,        result.element,  result.sample_mass,
          result.volume_edta, result.volume_x, history::HundredthsOf(result.content_hundredths),
          recorded.label};
}

// Qt counts rows in int: a record with more rows than an int can hold shows the first 2147483647
// instead of wrapping to a negative count.
int ClampedCount(std::int64_t count) {
  return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

}  // namespace

HistoryModel::HistoryModel(history::Record& record, QObject* parent)
    : QAbstractTableModel(parent), record_(record) {
  Reload();
}

// Starts over between the two reset calls, which make views drop their indexes and selection. The
// count and the last id are read with the same visibility, since AppendNewRows and Refresh later
// compare the record with both. The mark goes too, being a position that may now hold another
// result.
void HistoryModel::Reload() {
  beginResetModel();
  pages_.clear();
  count_ = ClampedCount(record_.Count(visibility_));
  const std::vector<history::RecordedResult> last = record_.RowsFromEnd(0, 1, visibility_);
  last_id_ = last.empty() ? 0 : last.front().id;
  marked_.reset();
  endResetModel();
}

// Asks for ids after last_id_, and for no more rows than count_ can still grow by without
// overflowing. With 300 rows shown and 2 added, the new rows are 300 and 301, and page 1 is
// dropped because it may hold just the 44 rows from 256 to 299. count_ changes between the begin
// and end calls, as Qt requires.
void HistoryModel::AppendNewRows() {
  const std::vector<history::RecordedResult> added = record_.RowsAfter(
      last_id_, static_cast<std::size_t>(std::numeric_limits<int>::max() - count_), visibility_);
  if (added.empty()) return;
  const int first = count_;
  beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
  // The last page read may have been short; it is read again in full.
  pages_.erase(first / kPageSize);
  count_ += static_cast<int>(added.size());
  last_id_ = added.back().id;
  endInsertRows();
}

// Another number of rows up to last_id_ means that the positions have shifted, which calls for a
// full reset. With the same number, the rows are announced as changed in place, so the views keep
// their selection and scroll position, and new rows are added after that.
void HistoryModel::Refresh() {
  if (record_.CountUpTo(last_id_, visibility_) != count_) {
    Reload();  // rows shown were deleted or restored elsewhere
    return;
  }
  // Labels may have changed: the rows shown are read again as drawn.
  pages_.clear();
  if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, kColumns - 1));
  AppendNewRows();
}

// Expects distinct positions within the table, in any order, and the change already made in the
// record, since dropped pages are read from it again.
void HistoryModel::RowsDeletedOrRestored(std::vector<int> rows) {
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  if (!ShowsDeleted()) {
    // Deleted: they leave. Runs of rows go from the last, so that the
    // positions before stay right; the pages from the first on are read
    // again as drawn.
    pages_.erase(pages_.lower_bound(rows.front() / kPageSize), pages_.end());
    auto end = rows.end();
    // For rows 2, 3 and 7, the first turn removes row 7 and the second removes 2 to 3 as one run.
    // count_ shrinks inside each begin and end pair, so it is right whenever a view asks in
    // between.
    while (end != rows.begin()) {
      auto first = std::prev(end);
      while (first != rows.begin() && *std::prev(first) == *first - 1) --first;
      beginRemoveRows({}, *first, *std::prev(end));
      count_ -= static_cast<int>(end - first);
      endRemoveRows();
      end = first;
    }
    return;
  }
  // Shown either way: their pages are read again, grey or not.
  for (int row : rows) {
    pages_.erase(row / kPageSize);
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
  }
}

void HistoryModel::SetShowDeleted(bool show) {
  visibility_ = show ? history::Visibility::kWithDeleted : history::Visibility::kLive;
  Reload();
}

// Returns the page from the cache, or reads it first. The reference holds until that page is
// erased, which a later call for another page may do, so callers finish with one row before they
// ask for the next.
std::vector<history::RecordedResult>& HistoryModel::Page(int page) const {
  auto found = pages_.find(page);
  if (found != pages_.end()) return found->second;
  const int start = page * kPageSize;
  // The last page may be short: with 300 rows, page 1 starts at 256 and asks for 44.
  const auto size = static_cast<std::size_t>(std::min(kPageSize, count_ - start));
  std::vector<history::RecordedResult> rows;
  // From a neighbouring page by id where one is read (scrolling, a selection
  // of many rows), else by position from the nearer end.
  if (auto before = pages_.find(page - 1); before != pages_.end() && !before->second.empty()) {
    rows = record_.RowsAfter(before->second.back().id, size, visibility_);
  } else if (auto after = pages_.find(page + 1); after != pages_.end() && !after->second.empty()) {
    rows = record_.RowsBefore(after->second.front().id, size, visibility_);
  } else if (start <= count_ / 2) {
    rows = record_.RowsFromStart(start, size, visibility_);
  } else {
    // The first argument is the number of rows to skip from the end. With 1000 rows, page 2 starts
    // at 512, past the middle, and skips 1000 - 512 - 256 = 232.
    rows = record_.RowsFromEnd(count_ - start - static_cast<int>(size), size, visibility_);
  }
  if (pages_.size() >= kPagesKept) {
    // The page farthest from this one goes.
    auto first = pages_.begin();
    auto last = std::prev(pages_.end());
    // The map is ordered by page number, so the farthest page is at one of its ends. Scrolling
    // down to page 64 with 0 to 63 held compares 64 with -1, and page 0 goes.
    pages_.erase(page - first->first > last->first - page ? first : last);
  }
  return pages_.emplace(page, std::move(rows)).first->second;
}

// Null for a row outside the table, and also when the page came back shorter than count_ promised,
// so each caller must check. The pointer leads into the cache, which lets setData update the row
// there, and it is valid only as long as its page is.
history::RecordedResult* HistoryModel::At(int row) const {
  if (row < 0 || row >= count_) return nullptr;
  std::vector<history::RecordedResult>& page = Page(row / kPageSize);
  const auto offset = static_cast<std::size_t>(row % kPageSize);
  return offset < page.size() ? &page[offset] : nullptr;
}

std::int64_t HistoryModel::IdAt(int row) const {
  const history::RecordedResult* recorded = At(row);
  return recorded ? recorded->id : 0;
}

// Finds the first row whose id is not below `id` by halving the range, then checks that it is the
// one: an id that is not shown ends on a neighbour or at count_. A million rows take about 20
// steps, which is why the ids must ascend with the rows.
std::optional<int> HistoryModel::RowOfId(std::int64_t id) const {
  int low = 0;
  int high = count_;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (IdAt(middle) < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < count_ && IdAt(low) == id) return low;
  return std::nullopt;
}

bool HistoryModel::IsDeleted(int row) const {
  const history::RecordedResult* recorded = At(row);
  return recorded && recorded->deleted_at.has_value();
}

// Keeps the order of the positions given; one without a row is left out, so the result can be
// shorter than `rows`.
std::vector<history::HistoryRow> HistoryModel::RowsAt(std::span<const int> rows) const {
  std::vector<history::HistoryRow> result;
  result.reserve(rows.size());
  for (int row : rows) {
    if (const history::RecordedResult* recorded = At(row)) result.push_back(RowOf(*recorded));
  }
  return result;
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Answered before At is called, so that asking for the alignment reads no page.
  if (role == Qt::TextAlignmentRole) {
    // Contents line up by their digits, as numbers do in a spreadsheet.
    return index.column() == kContent ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  }
  const history::RecordedResult* recorded = At(index.row());
  if (recorded == nullptr) return {};
  if (role == Qt::FontRole || role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
    return MarkData(index, role);
  }
  if (role == Qt::ForegroundRole) {
    return recorded->deleted_at
               ? QVariant(QApplication::palette().color(QPalette::Disabled, QPalette::Text))
               : QVariant();
  }
  const history::NewResult& row = recorded->result;
  // The raw values HistoryProxy sorts by and formats; the other columns have none and are compared
  // by their texts.
  if (role == kValueRole) {
    if (index.column() == kTime) return QString::fromStdString(row.time);
    return index.column() == kContent ? QVariant(qlonglong{row.content_hundredths}) : QVariant();
  }
  // The label answers EditRole as well, so that its editor opens with the present text instead of
  // an empty field.
  if (role != Qt::DisplayRole && !(role == Qt::EditRole && index.column() == kSample)) return {};
  switch (index.column()) {
    case kTime:
      return QString::fromStdString(row.time);
    case kElement:
      return QString::fromStdString(row.element);
    case kMass:
      return QString::fromStdString(row.sample_mass);
    case kEdta:
      return QString::fromStdString(row.volume_edta);
    case kVx:
      return QString::fromStdString(row.volume_x);
    case kContent:
      return QString::fromStdString(
          history::ContentText(history::HundredthsOf(row.content_hundredths), core::DecimalMark()));
    default:
      return QString::fromStdString(recorded->label);
  }
}

// The record is written first and the cached row only once that succeeded, so a refused label
// leaves the old one showing. An unchanged label counts as success without a write.
bool HistoryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() != kSample) return false;
  history::RecordedResult* recorded = At(index.row());
  if (recorded == nullptr) return false;
  const std::string label = value.toString().toStdString();
  if (label == recorded->label) return true;
  if (!record_.SetLabel(recorded->id, label)) {
    emit LabelRefused(QString::fromStdString(record_.LastError()));
    return false;
  }
  recorded->label = label;
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags HistoryModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // The column is tested first, so a row is looked up only for its label cell. A deleted row's
  // label cannot be edited.
  if (index.column() == kSample && !IsDeleted(index.row())) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant HistoryModel::MarkData(const QModelIndex& index, int role) const {
  // An empty marked_ differs from every row number, so this also covers the case of no mark.
  if (index.column() != kContent || marked_ != index.row()) return {};
  if (role != Qt::FontRole) return mark_note_;
  QFont bold;
  bold.setBold(true);
  return bold;
}

// Both the cell that loses the mark and the one that gains it are announced, after the members are
// set, so that views read the new state. A position at or past count_ is passed over, as the row
// marked before may have left the table.
void HistoryModel::MarkRow(std::optional<int> row, const QString& note) {
  const std::optional<int> before = marked_;
  marked_ = row;
  mark_note_ = note;
  for (const std::optional<int>& changed : {before, row}) {
    if (changed && *changed < count_) {
      const QModelIndex cell = index(*changed, kContent);
      emit dataChanged(cell, cell, {Qt::FontRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }
  }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumns) {
    // Row numbers at the side and the other roles are left to Qt.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  const std::string_view header = history::kColumnHeaders[static_cast<std::size_t>(section)];
  return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
}

}  // namespace ui
