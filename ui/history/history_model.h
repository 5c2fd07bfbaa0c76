#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "history/history_row.h"
#include "history/record.h"

namespace ui {

// The record as a table, one row per press in the order pressed: date and
// time, element, the three field texts as typed, the content with the
// decimal mark in use now, and the sample label, which is edited in place.
// Rows are read in pages as the view asks for them, so a record of a
// million rows opens as fast as a short one; deleted rows are shown, greyed,
// only when asked for.
class HistoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kTime, kElement, kMass, kEdta, kVx, kContent, kSample, kColumns };
  // The value behind a cell, for sorting and showing it: the ISO text of a
  // date and time, and the signed hundredths of a content (below 10^17 in
  // magnitude, so a qlonglong holds them).
  static constexpr int kValueRole = Qt::UserRole;

  HistoryModel(history::Record& record, QObject* parent = nullptr);

  // Reads the record anew (after a change of this window's own, or one
  // another running copy made).
  void Reload();
  // Adds the rows pressed since the last one shown, in this copy or another.
  void AppendNewRows();
  // Follows another copy's changes: only new rows, or anything else.
  void Refresh();

  // The rows at these positions were just marked deleted or restored by
  // this window: they leave the table or change their grey, without reading
  // the record anew.
  void RowsDeletedOrRestored(std::vector<int> rows);

  void SetShowDeleted(bool show);
  bool ShowsDeleted() const { return visibility_ == history::Visibility::kWithDeleted; }

  std::int64_t IdAt(int row) const;
  // The row showing the result `id`, if it is shown: the rows are in the
  // order of their ids, so a few pages are read at most.
  std::optional<int> RowOfId(std::int64_t id) const;
  bool IsDeleted(int row) const;
  // The id of the last row shown, 0 when there is none.
  std::int64_t LastId() const { return last_id_; }
  std::vector<history::HistoryRow> RowsAt(std::span<const int> rows) const;
  // The row Grubbs' test finds in the selection: its content cell is bold
  // and carries `note` as tooltip and accessible description. None clears.
  void MarkRow(std::optional<int> row, const QString& note);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // A label could not be kept.
  void LabelRefused(const QString& reason);

 private:
  static constexpr int kPageSize = 256;
  history::RecordedResult* At(int row) const;
  std::vector<history::RecordedResult>& Page(int page) const;

  history::Record& record_;
  history::Visibility visibility_ = history::Visibility::kLive;
  int count_ = 0;
  std::int64_t last_id_ = 0;
  // Pages read so far; cleared when the record changes under them.
  mutable std::map<int, std::vector<history::RecordedResult>> pages_;
  QVariant MarkData(const QModelIndex& index, int role) const;
  std::optional<int> marked_;
  QString mark_note_;
};

}  // namespace ui
