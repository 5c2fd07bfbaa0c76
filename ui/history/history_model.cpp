#include "ui/history/history_model.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <algorithm>
#include <limits>
#include <utility>

#include "core/decimal_mark.h"
#include "history/column_headers.h"
#include "history/content_text.h"
#include "ui/history/shown_values.h"

namespace ui {

namespace {

static_assert(HistoryModel::kTitrantLot == history::kColumnHeaders.size());

QString TitrantCell(const history::NewResult& row, int column) {
  if (!row.titrant) return {};
  if (column == HistoryModel::kFactor) {
    return QString::fromStdString(row.titrant->factor).replace(u'.', QChar(core::DecimalMark()));
  }
  const QString lot = Isolated(QString::fromStdString(row.titrant->lot));
  return row.titrant->expired ? QStringLiteral("%1 (expired)").arg(lot) : lot;
}

// Pages kept at most: a screenful needs one or two, a selection of every
// row reads them in order and drops them as it goes.
constexpr std::size_t kPagesKept = 64;

}  // namespace

HistoryModel::HistoryModel(history::Store& store, QObject* parent)
    : QAbstractTableModel(parent),
      store_(store),
      relisten_(new QTimer(this)),
      change_version_(store.ChangeVersion()) {
  WatchRows();
  Reload();
  relisten_->setSingleShot(true);
  connect(relisten_, &QTimer::timeout, this, &HistoryModel::ListenForChanges);
  ListenForChanges();
}

void HistoryModel::ListenForChanges() {
  constexpr int kRelistenMilliseconds = 1000;
  const int socket = store_.ChangeSocket();
  if (socket < 0) {
    if (notifier_) notifier_->setEnabled(false);
    if (listening_) relisten_->start(kRelistenMilliseconds);
    return;
  }
  if (notifier_ && notifier_->socket() == socket) {
    if (!notifier_->isEnabled()) {
      // Back after it was lost: what came meanwhile.
      notifier_->setEnabled(true);
      emit ChangedElsewhere();
    }
    return;
  }
  const bool lost_before = listening_;
  listening_ = true;
  // Perhaps in its own signal: it goes once that has returned.
  if (notifier_) notifier_->deleteLater();
  notifier_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    const bool told = store_.TakeChanges();
    ListenForChanges();
    if (told) emit ChangedElsewhere();
  });
  // What came while the notifications were lost.
  if (lost_before) emit ChangedElsewhere();
}

QString HistoryModel::ShownCell(const history::RecordedResult& recorded, int column) {
  const history::NewResult& row = recorded.result;
  switch (column) {
    case kTime:
      return ShownTime(QString::fromStdString(row.time));
    case kElement:
      return Isolated(QString::fromStdString(row.element));
    case kMass:
      return Isolated(QString::fromStdString(row.sample_mass));
    case kEdta:
      return Isolated(QString::fromStdString(row.volume_edta));
    case kVx:
      return Isolated(QString::fromStdString(row.volume_x));
    case kContent:
      return ShownContent(row.content_hundredths);
    case kTitrantLot:
    case kFactor:
      return TitrantCell(row, column);
    case kAnalyst:
      return Isolated(QString::fromStdString(recorded.analyst));
    default:
      return Isolated(QString::fromStdString(recorded.label));
  }
}

history::Insertion HistoryModel::Insert(const history::NewResult& result) {
  history::Insertion inserted = store_.Insert(result);
  if (inserted) AppendNewRows();
  return inserted;
}

history::Outcome HistoryModel::SetLabel(std::int64_t id, const QString& label,
                                        const QString& reason) {
  history::Outcome outcome = store_.SetLabel(id, label.toStdString(), reason.toStdString());
  if (!outcome) return outcome;
  // Sorted or filtered, the row may move or leave.
  if (!Plain()) {
    Reload();
    return outcome;
  }
  if (const std::optional<int> row = RowOfId(id)) {
    if (history::RecordedResult* recorded = At(*row)) recorded->label = label.toStdString();
    const QModelIndex cell = index(*row, kSample);
    emit dataChanged(cell, cell);
  }
  return outcome;
}

history::Outcome HistoryModel::MarkDeleted(std::span<const std::int64_t> ids,
                                           const QString& reason) {
  return ChangeDeletion(ids, true, reason);
}

history::Outcome HistoryModel::Restore(std::span<const std::int64_t> ids, const QString& reason) {
  return ChangeDeletion(ids, false, reason);
}

history::Outcome HistoryModel::ChangeDeletion(std::span<const std::int64_t> ids, bool deleted,
                                              const QString& reason) {
  if (ids.empty()) return history::Outcome::Done();
  // Up to date first, so that the rows found for the ids are the record's.
  Follow();
  // Past a few pages' worth, reading the record again is quicker than
  // finding each row.
  constexpr std::size_t kFoundOneByOne = 4 * kPageSize;
  // Sorted or filtered, each row would be found by a count of its own.
  const bool one_by_one = ids.size() <= kFoundOneByOne && Plain();
  std::vector<int> rows = one_by_one ? RowsOfIds(ids) : std::vector<int>();
  const std::string why = reason.toStdString();
  history::Outcome outcome = deleted ? store_.MarkDeleted(ids, why) : store_.Restore(ids, why);
  if (!outcome) return outcome;
  if (one_by_one) {
    RowsDeletedOrRestored(std::move(rows));
  } else {
    Reload();
  }
  return outcome;
}

history::Outcome HistoryModel::Clear(std::int64_t last_id, std::int64_t audit_head,
                                     const QString& reason) {
  history::Outcome outcome = store_.MarkDeletedUpTo(last_id, audit_head, reason.toStdString());
  if (outcome) Reload();
  return outcome;
}

std::int64_t HistoryModel::LiveCountUpTo(std::int64_t last_id) {
  return store_.CountUpTo(last_id, history::Visibility::kLive);
}

history::ImportOutcome HistoryModel::ImportResults(
    std::span<const history::ImportedResult> results) {
  history::ImportOutcome outcome = store_.ImportResults(results);
  if (outcome.added > 0) Reload();
  return outcome;
}

void HistoryModel::Reload() {
  beginResetModel();
  // A new query from here on: the view has taken its place by the rows of
  // the one before.
  if (next_query_) query_ = *std::exchange(next_query_, std::nullopt);
  pages_.clear();
  audit_head_ = store_.AuditHead();
  CountShownRows();
  const std::vector<history::RecordedResult> last = store_.RowsFromEnd(0, 1, visibility_);
  last_id_ = last.empty() ? 0 : last.front().id;
  endResetModel();
}

void HistoryModel::AppendNewRows() {
  const std::vector<history::RecordedResult> added = store_.RowsAfter(
      last_id_, static_cast<std::size_t>(std::numeric_limits<int>::max() - count_), visibility_);
  if (added.empty()) return;
  // Sorted or filtered, new rows may go anywhere among those shown.
  if (!Plain()) {
    Reload();
    return;
  }
  const int first = count_;
  beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
  // The last page read may have been short; it is read again in full.
  pages_.erase(first / kPageSize);
  count_ += static_cast<int>(added.size());
  record_count_ = count_;
  last_id_ = added.back().id;
  endInsertRows();
}

bool HistoryModel::Follow() {
  const std::int64_t version = store_.ChangeVersion();
  // None could be read (a server out of reach): the rows shown stay as
  // they are until the record can be read again.
  if (version == 0 && change_version_ != 0) return false;
  if (version == change_version_) return false;
  change_version_ = version;
  // Rows shown were deleted or restored elsewhere: they are read again,
  // even where as many are live as before.
  // Sorted or filtered, a changed label may move its row or hide it.
  if (!Plain() || store_.DeletionsSince(audit_head_) ||
      store_.CountUpTo(last_id_, visibility_) != record_count_) {
    Reload();
    return true;
  }
  // Labels may have changed: the rows shown are read again as drawn.
  pages_.clear();
  if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, columnCount() - 1));
  AppendNewRows();
  return true;
}

std::vector<int> HistoryModel::RowsOfIds(std::span<const std::int64_t> ids) const {
  std::vector<int> rows;
  rows.reserve(ids.size());
  for (const std::int64_t id : ids) {
    if (const std::optional<int> row = RowOfId(id)) rows.push_back(*row);
  }
  return rows;
}

void HistoryModel::RowsDeletedOrRestored(std::vector<int> rows) {
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (!ShowsDeleted()) {
    // Deleted: they leave. Runs of rows go from the last, so that the
    // positions before stay right; the pages from the first on are read
    // again as drawn.
    pages_.erase(pages_.lower_bound(rows.front() / kPageSize), pages_.end());
    auto end = rows.end();
    while (end != rows.begin()) {
      auto first = std::prev(end);
      while (first != rows.begin() && *std::prev(first) == *first - 1) --first;
      beginRemoveRows({}, *first, *std::prev(end));
      count_ -= static_cast<int>(end - first);
      record_count_ = count_;
      endRemoveRows();
      end = first;
    }
    return;
  }
  // Shown either way: their pages are read again, grey or not.
  for (int row : rows) {
    pages_.erase(row / kPageSize);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
}

void HistoryModel::SetShowDeleted(bool show) {
  visibility_ = show ? history::Visibility::kWithDeleted : history::Visibility::kLive;
  Reload();
}

std::vector<history::RecordedResult> HistoryModel::ResultsOf(std::span<const std::int64_t> ids) {
  return store_.RowsOf(ids);
}

bool HistoryModel::ForEachLiveResult(
    const std::function<bool(const history::RecordedResult&)>& take) {
  return store_.ForEachRow(history::Visibility::kLive, take);
}

std::vector<history::RecordedResult> HistoryModel::LatestLiveResultsOf(const QString& element,
                                                                       std::size_t limit) {
  return store_.LatestLiveRowsOf(element.toStdString(), limit);
}

std::vector<history::RecordedResult>& HistoryModel::Page(int page) const {
  auto found = pages_.find(page);
  if (found != pages_.end()) return found->second;
  const int start = page * kPageSize;
  const auto size = static_cast<std::size_t>(std::min(kPageSize, count_ - start));
  std::vector<history::RecordedResult> rows;
  // From a neighbouring page by id where one is read (scrolling, a selection
  // of many rows), else by position from the nearer end.
  if (auto before = pages_.find(page - 1); before != pages_.end() && !before->second.empty()) {
    rows = store_.QueryRowsAfter(ShownQuery(), before->second.back().id, size);
  } else if (auto after = pages_.find(page + 1); after != pages_.end() && !after->second.empty()) {
    rows = store_.QueryRowsBefore(ShownQuery(), after->second.front().id, size);
  } else if (start <= count_ / 2) {
    rows = store_.QueryRowsFromStart(ShownQuery(), start, size);
  } else {
    rows = store_.QueryRowsFromEnd(ShownQuery(), count_ - start - static_cast<int>(size), size);
  }
  if (pages_.size() >= kPagesKept) {
    // The page farthest from this one goes.
    auto first = pages_.begin();
    auto last = std::prev(pages_.end());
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

const history::RecordedResult* HistoryModel::ResultAt(int row) const { return At(row); }

std::int64_t HistoryModel::IdAt(int row) const {
  const history::RecordedResult* recorded = At(row);
  return recorded ? recorded->id : 0;
}

std::optional<int> HistoryModel::RowOfId(std::int64_t id) const {
  if (!Plain()) return QueriedRowOfId(id);
  int low = 0;
  int high = count_;
  // The pages read already bound the search, and hold the rows in view and
  // selected: a row far into a long record is found without reading the
  // pages between (each one read from its distance to an end).
  for (const auto& [page, rows] : pages_) {
    if (rows.empty()) continue;
    const int start = page * kPageSize;
    if (id < rows.front().id) {
      high = std::min(high, start);
    } else if (id > rows.back().id) {
      low = std::max(low, start + static_cast<int>(rows.size()));
    } else {
      const auto found = std::ranges::lower_bound(rows, id, {}, &history::RecordedResult::id);
      if (found != rows.end() && found->id == id) {
        return start + static_cast<int>(found - rows.begin());
      }
      return std::nullopt;
    }
  }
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

int HistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  // This PC's record is one person's: no Analyst column.
  if (parent.isValid()) return 0;
  return store_.NamesAnalysts() ? kColumns : kAnalyst;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole) {
    // Contents line up by their digits, as numbers do in a spreadsheet.
    return index.column() == kContent ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  }
  const history::RecordedResult* recorded = At(index.row());
  if (recorded == nullptr) return {};
  if (const QVariant state = SignatureData(index.row(), index.column(), role); state.isValid()) {
    return state;
  }
  if (index.column() == kContent &&
      (role == Qt::DisplayRole || role == Qt::ToolTipRole ||
       role == Qt::AccessibleDescriptionRole) &&
      Uncontrolled(*recorded)) {
    return UncontrolledData(*recorded, role);
  }
  if (index.column() == kContent &&
      (role == Qt::FontRole || role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)) {
    return MarkData(*recorded, role);
  }
  if (index.column() == kTime && recorded->result.origin == history::Origin::kWeb) {
    // Told where the date is read, in italics; copies and exports keep the
    // date alone.
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
      return QStringLiteral("From the web edition");
    }
    if (role == Qt::FontRole) {
      QFont italic;
      italic.setItalic(true);
      return italic;
    }
  }
  if (role == Qt::ForegroundRole) {
    return recorded->deleted_at
               ? QVariant(QApplication::palette().color(QPalette::Disabled, QPalette::Text))
               : QVariant();
  }
  if (role == kIdRole) return qlonglong{recorded->id};
  const history::NewResult& row = recorded->result;
  if (role == kValueRole) {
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
        return qlonglong{row.content_hundredths};
      case kTitrantLot:
      case kFactor:
        return TitrantCell(row, index.column());
      case kAnalyst:
        return QString::fromStdString(recorded->analyst);
      default:
        return QString::fromStdString(recorded->label);
    }
  }
  // The label is edited as typed, without the marks that keep it apart.
  if (role == Qt::EditRole && index.column() == kSample) {
    return QString::fromStdString(recorded->label);
  }
  if (role != Qt::DisplayRole) return {};
  return ShownCell(*recorded, index.column());
}

bool HistoryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() != kSample) return false;
  const history::RecordedResult* recorded = At(index.row());
  if (recorded == nullptr) return false;
  const bool with_reason = value.metaType() == QMetaType::fromType<LabelChange>();
  const LabelChange change =
      with_reason ? value.value<LabelChange>() : LabelChange{value.toString(), {}};
  const QString& label = change.label;
  if (label.toStdString() == recorded->label) return true;
  // Refused whole, as the fields refuse an absurd paste: a label cut short
  // without a word would name another sample.
  if (const auto characters = static_cast<std::size_t>(label.toUcs4().size());
      characters > history::kMaxLabelLength) {
    emit LabelRefused(QStringLiteral("a label is at most %1 characters; this one has %2.")
                          .arg(history::kMaxLabelLength)
                          .arg(characters));
    return false;
  }
  const history::Outcome outcome = SetLabel(recorded->id, label, change.reason);
  if (!outcome) {
    emit LabelRefused(QString::fromStdString(outcome.error));
    return false;
  }
  return true;
}

Qt::ItemFlags HistoryModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // The column is tested first, so a row is looked up only for its label cell. A deleted row's
  // label cannot be edited.
  if (index.column() == kSample && !IsDeleted(index.row())) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant HistoryModel::MarkData(const history::RecordedResult& result, int role) const {
  const auto mark = marks_.find(result.id);
  if (mark == marks_.end()) return {};
  if (role != Qt::FontRole) return mark->second;
  QFont bold;
  bold.setBold(true);
  return bold;
}

void HistoryModel::MarkResults(std::map<std::int64_t, QString> notes) {
  std::map<std::int64_t, QString> before = std::exchange(marks_, std::move(notes));
  for (const auto& [id, note] : before) EmitMarkChanged(id);
  for (const auto& [id, note] : marks_) {
    if (!before.contains(id)) EmitMarkChanged(id);
  }
}

void HistoryModel::EmitMarkChanged(std::int64_t id) {
  if (const std::optional<int> row = RowOfId(id)) {
    const QModelIndex cell = index(*row, kContent);
    emit dataChanged(cell, cell, {Qt::FontRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
  }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Short headings keep the row within the window; the tooltip says them whole.
  if (orientation == Qt::Horizontal && role == Qt::ToolTipRole &&
      (section == kTitrantLot || section == kFactor)) {
    return section == kTitrantLot
               ? QStringLiteral("The lot of the EDTA solution the result was computed with")
               : QStringLiteral("The lot's correction factor K");
  }
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (section == kTitrantLot) return QStringLiteral("Lot");
  if (section == kFactor) return QStringLiteral("K");
  if (section == kAnalyst) return QStringLiteral("Analyst");
  if (section == kState) return QStringLiteral("State");
  const std::string_view header = history::kColumnHeaders[static_cast<std::size_t>(section)];
  return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
}

history::MethodRead HistoryModel::MethodOf(const QString& element) {
  return store_.ReadMethod(element.toStdString());
}

history::Outcome HistoryModel::SetMethod(const QString& element,
                                         const history::ElementMethod& method, const QString& by) {
  return store_.SetMethod(element.toStdString(), method, by.toStdString());
}

}  // namespace ui
