/*
 * Signs results in the store and gives the views each row's signature state. SignatureData() asks
 * StateAt(), which reads the states of a whole page of rows in one call and answers later
 * questions from states_ and corrected_by_. Both maps hold only for the change_version_ they were
 * read at, and a successful Sign() empties them as well.
 */
#include <algorithm>

#include "ui/history/history_model.h"

// The model's part in review and release: states are read a page of rows
// at a time, as the rows themselves are, and read again once the record
// has changed.
namespace ui {

QString HistoryModel::WhySigningUnavailable() const {
  return QString::fromStdString(store_.WhySigningUnavailable());
}

history::SigningOutcome HistoryModel::Sign(std::span<const std::int64_t> ids,
                                           history::SignatureMeaning meaning,
                                           const QString& password) {
  history::SigningOutcome outcome = store_.Sign(ids, meaning, password.toStdString());
  if (outcome) {
    states_.clear();
    corrected_by_.clear();
    // Without news from Follow(), every cell is announced as changed, since the state also stands
    // in other columns' descriptions. An empty table has no last index to name.
    if (!Follow() && count_ > 0) {
      emit dataChanged(index(0, 0), index(count_ - 1, columnCount() - 1));
    }
  }
  return outcome;
}

std::vector<history::ResultSignatures> HistoryModel::SignaturesOf(
    std::span<const std::int64_t> ids) const {
  return KeepsSignatures() ? store_.SignaturesOf(ids) : std::vector<history::ResultSignatures>{};
}

std::optional<history::SignatureState> HistoryModel::StateAt(int row) const {
  const history::RecordedResult* recorded = At(row);
  if (recorded == nullptr || !KeepsSignatures()) return std::nullopt;
  if (states_version_ != change_version_) {
    states_.clear();
    corrected_by_.clear();
    states_version_ = change_version_;
  }
  if (const auto known = states_.find(recorded->id); known != states_.end()) return known->second;
  // Rounds down to the start of the page: with pages of 100, row 250 asks for rows 200 to 299, or
  // fewer at the table's end.
  const int first = row - row % kPageSize;
  const int end = std::min(first + kPageSize, count_);
  std::vector<std::int64_t> ids;
  for (int other = first; other < end; ++other) {
    if (const history::RecordedResult* result = At(other)) ids.push_back(result->id);
  }
  // Each id is entered without a state first, so a result the store says nothing about is
  // remembered too and not asked for again at every repaint.
  for (const std::int64_t id : ids) states_[id] = std::nullopt;
  for (const history::ResultSignatures& result : store_.SignaturesOf(ids)) {
    states_[result.result_id] = result.state;
    if (result.corrected_by != 0) corrected_by_[result.result_id] = result.corrected_by;
  }
  return states_[recorded->id];
}

void HistoryModel::SetUnreviewedOnly(bool only) {
  history::RowQuery query = query_;
  query.unreviewed = only;
  Requery(query);
}

QVariant HistoryModel::SignatureData(int row, int column, int role) const {
  // The state column shows the bare text; descriptions put "State: " before it, as they are read
  // out without the column.
  const bool shown = column == kState && (role == Qt::DisplayRole || role == kValueRole);
  // The content cell's description is its mark's.
  const bool described = column != kContent && role == Qt::AccessibleDescriptionRole;
  if (!shown && !described) return {};
  const std::optional<history::SignatureState> state = StateAt(row);
  if (!state) return {};
  QString text = QString::fromUtf8(history::SignatureStateText(*state));
  // A released result stays as it is: the row says which result corrects it.
  if (const auto correction = corrected_by_.find(At(row)->id); correction != corrected_by_.end()) {
    text += QStringLiteral(", corrected by #%1").arg(correction->second);
  }
  return shown ? text : QStringLiteral("State: %1").arg(text);
}

}  // namespace ui
