#pragma once

#include <QAbstractTableModel>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "history/result_row.h"
#include "history/row_query.h"
#include "history/store.h"

namespace ui {

// A label typed over one already set, with the reason for the change: what
// the label's editor gives setData then. A plain text is a first label.
struct LabelChange {
  QString label;
  QString reason;
};

// The record as a table, one row per press in the order pressed: date and
// time, element, the three field texts as typed, the content with the
// decimal mark in use now, and the sample label, which is edited in place.
// Rows are read in pages as the view asks for them, so a record of a
// million rows opens as fast as a short one; deleted rows are shown, greyed,
// only when asked for.
//
// The only object that reads or changes the record: the window, the chart
// and the report ask it, and every command names the results it acts on by
// id, never by a row of a view.
class HistoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The titrant lot ("expired" when it was) and its K close the row, then
  // the analyst, a column only when the store names them (a lab's server);
  // the copies, the CSV and the report keep the columns before them.
  enum Column {
    kTime,
    kElement,
    kMass,
    kEdta,
    kVx,
    kContent,
    kSample,
    kTitrantLot,
    kFactor,
    kAnalyst,
    kState,
    kColumns
  };
  // The value behind a cell, for sorting and filtering: the ISO text of a
  // date and time, the signed hundredths of a content (below 10^17 in
  // magnitude, so a qlonglong holds them), the texts as typed.
  static constexpr int kValueRole = Qt::UserRole;
  // The result's id.
  static constexpr int kIdRole = Qt::UserRole + 1;

  explicit HistoryModel(history::Store& store, QObject* parent = nullptr);

  // The text a cell shows: the one place where a recorded value becomes
  // text, for the table, the chart's notes, the copies and the report.
  static QString ShownCell(const history::RecordedResult& result, int column);

  // Commits a press and shows its row.
  history::Insertion Insert(const history::NewResult& result);
  // Each acts on exactly these results, in one transaction, and shows the
  // outcome; results another program changed meanwhile are left as they are.
  // A deletion, a restore and a change of a label already set are kept
  // with their reason; the first label needs none.
  history::Outcome SetLabel(std::int64_t id, const QString& label, const QString& reason = {});
  history::Outcome MarkDeleted(std::span<const std::int64_t> ids, const QString& reason);
  history::Outcome Restore(std::span<const std::int64_t> ids, const QString& reason);
  // Every live result up to `last_id`, the last one the user saw.
  // `audit_head` is AuditHead() when the user was asked: results restored
  // since then stay as they are.
  history::Outcome Clear(std::int64_t last_id, std::int64_t audit_head, const QString& reason);
  std::int64_t AuditHead() { return store_.AuditHead(); }
  // The audit trail of these results, or of the whole record, in the order
  // written.
  std::vector<history::AuditEntry> AuditOf(std::span<const std::int64_t> ids) {
    return store_.AuditOfResults(ids);
  }
  std::vector<history::AuditEntry> AuditOfRecord() { return store_.AuditOfRecord(); }
  std::int64_t LiveCountUpTo(std::int64_t last_id);
  // Results pressed elsewhere (the web edition), each added once however
  // often they come, in one transaction; the table then shows the record
  // anew. Their time cells say where they were pressed.
  history::ImportOutcome ImportResults(std::span<const history::ImportedResult> results);
  // Whether the record is a lab server's, which this PC's record can be
  // uploaded to (history_model_upload.cpp).
  bool CanUploadRecordFile() const;
  // "Upload this PC's results": every result of the record file, with its
  // label, deletion and trail, into the lab's server, each once however
  // often asked; the table then shows the record anew.
  history::ImportOutcome UploadRecordFile(const std::filesystem::path& file);

  // Reads the record anew.
  void Reload();
  // Follows another program's changes: rows added, or anything else. True
  // when the record had changed.
  bool Follow();

  void SetShowDeleted(bool show);
  // Sorted by a column (-1: the order pressed), as a click on its header
  // asks; and the rows whose element or sample label holds `text` (case
  // ignored), of one analyst (empty: everyone), pressed within [from,
  // until) in seconds since 1970. The store sorts and filters on its
  // indexes; the model reads the pages in view, as without them.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  void SetFilter(const QString& text);
  void SetAnalyst(const QString& analyst);
  void SetDateRange(std::optional<std::int64_t> from, std::optional<std::int64_t> until);
  // The full names SetAnalyst can be given, in alphabetical order; none
  // where the record names no analyst (this PC's).
  QStringList AnalystNames();
  // The rows shown, as the store's query.
  history::RowQuery ShownQuery() const;
  // The exact sums of every row shown, read from the store once per change
  // of the rows: the statistics of a selection of them all.
  const history::QuerySums& ShownSums() const;
  // Every row shown, in the order shown, one at a time.
  bool ForEachShownResult(const std::function<bool(const history::RecordedResult&)>& take);
  // Between rowsAboutToBeRemoved and rowsRemoved: a selection model tells
  // of the rows leaving its selection then, and a change of the model then
  // would reach the view in the middle of its own.
  bool RemovingRows() const { return removing_rows_; }
  // The result whose row is asked for first once the rows are read anew
  // (the window's current row): found in the same reading as their count.
  void KeepRowOf(std::int64_t id) { anchor_id_ = id; }
  bool ShowsDeleted() const { return visibility_ == history::Visibility::kWithDeleted; }

  // The result a row shows; nullptr past the end.
  const history::RecordedResult* ResultAt(int row) const;
  std::int64_t IdAt(int row) const;
  // The row showing the result `id`, if it is shown: the rows are in the
  // order of their ids, so a few pages are read at most.
  std::optional<int> RowOfId(std::int64_t id) const;
  bool IsDeleted(int row) const;
  // The id of the last row shown, 0 when there is none.
  std::int64_t LastId() const { return last_id_; }

  // These results as the record holds them now, in the order pressed.
  std::vector<history::RecordedResult> ResultsOf(std::span<const std::int64_t> ids);
  // Every live result, one at a time: an export of any size.
  bool ForEachLiveResult(const std::function<bool(const history::RecordedResult&)>& take);
  // The latest `limit` live results of one element: its control chart.
  std::vector<history::RecordedResult> LatestLiveResultsOf(const QString& element,
                                                           std::size_t limit);

  // The method the lab set for an element, and a new one in its place
  // (refused in MethodProblem's words), `by` the login name the audit trail
  // keeps.
  history::MethodRead MethodOf(const QString& element);
  history::Outcome SetMethod(const QString& element, const history::ElementMethod& method,
                             const QString& by);

  // The control samples and their versions of limits; a new sample or
  // version, `by` the login name the audit trail keeps.
  history::ControlSamples ControlSamples();
  history::Insertion AddControlSample(const QString& label, const QString& element,
                                      const history::ControlLimits& first, const QString& by);
  history::Insertion AddControlLimits(std::int64_t sample_id, const history::ControlLimits& version,
                                      const QString& by);
  // The latest `limit` live results of a control sample: its chart.
  std::vector<history::RecordedResult> LatestLiveResultsOfSample(const QString& label,
                                                                 const QString& element,
                                                                 std::size_t limit);
  // The corrective actions written after rejections of these results, and
  // a new one.
  history::QcComments QcCommentsOf(std::span<const std::int64_t> ids);
  history::QcComments AllQcComments() { return store_.ReadAllQcComments(); }
  history::Outcome AddQcComment(std::int64_t id, const QString& rules, const QString& comment,
                                const QString& by);
  // Rows of an element pressed since one of its control samples went out
  // of control: from that result's id on (element -> id). Their content
  // cells say "not under control".
  void MarkUncontrolled(std::map<QString, std::int64_t> since);

  // Results Grubbs' test names in the selection: their content cells are
  // bold and carry the note as tooltip and accessible description.
  void MarkResults(std::map<std::int64_t, QString> notes);

  // Review and release, on a record that keeps signatures (a lab's server,
  // history/signature.h; ui/history/history_model_signatures.cpp): the
  // State column, why signing is not offered (empty when it is), these
  // results signed with the typed password (the rows then shown anew), and
  // the state and signatures of results.
  bool KeepsSignatures() const { return columnCount() > kState; }
  QString WhySigningUnavailable() const;
  history::SigningOutcome Sign(std::span<const std::int64_t> ids, history::SignatureMeaning meaning,
                               const QString& password);
  std::vector<history::ResultSignatures> SignaturesOf(std::span<const std::int64_t> ids) const;
  std::optional<history::SignatureState> StateAt(int row) const;
  // Shows only the results not yet reviewed, or every one again.
  void SetUnreviewedOnly(bool only);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Whether the store tells of other programs' changes (a lab's server):
  // then ChangedElsewhere() says when to Follow(), and nothing polls.
  bool ListensForChanges() const { return listening_; }

 signals:
  // A label could not be kept.
  void LabelRefused(const QString& reason);
  // Another program may have changed the record (or the store lost its
  // notifications a while, and changes may have been missed).
  void ChangedElsewhere();

 private:
  static constexpr int kPageSize = 256;
  // The order pressed, every row of the visibility: the rows are then in
  // the order of their ids, and new ones come last.
  bool Plain() const;
  // The row of `id` among those sorted or filtered: from the pages read,
  // else by the store's count of the rows before it.
  std::optional<int> QueriedRowOfId(std::int64_t id) const;
  // Shows the rows of a new query, or anew.
  void Requery(const history::RowQuery& query);
  // count_ and record_count_, with the row of anchor_id_ when sorted or
  // filtered, in one reading.
  void CountShownRows();
  // The page holding `row`, the row of `id`, read by key around it.
  void ReadPageAround(int row, std::int64_t id) const;
  // Forgets the sums whenever the rows change.
  void WatchRows();
  history::RecordedResult* At(int row) const;
  std::vector<history::RecordedResult>& Page(int page) const;
  // Rows added since the last one shown, here or by another program.
  void AppendNewRows();
  // Shows the rows at `rows`, just deleted or restored.
  void RowsDeletedOrRestored(std::vector<int> rows);
  // The rows now showing these ids.
  std::vector<int> RowsOfIds(std::span<const std::int64_t> ids) const;
  history::Outcome ChangeDeletion(std::span<const std::int64_t> ids, bool deleted,
                                  const QString& reason);
  QVariant MarkData(const history::RecordedResult& result, int role) const;
  // The State column and the state in each cell's accessible description.
  QVariant SignatureData(int row, int column, int role) const;
  void EmitMarkChanged(std::int64_t id);

  // Listens on the store's socket for changes; a socket lost is asked for
  // again until the store gives one.
  void ListenForChanges();

  history::Store& store_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* relisten_;
  bool listening_ = false;
  history::Visibility visibility_ = history::Visibility::kLive;
  int count_ = 0;
  std::int64_t last_id_ = 0;
  std::int64_t change_version_ = 0;
  // The audit trail's last entry when the rows were last read in full.
  std::int64_t audit_head_ = 0;
  // Pages read so far; cleared when the record changes under them.
  mutable std::map<int, std::vector<history::RecordedResult>> pages_;
  std::map<std::int64_t, QString> marks_;
  // The sort and the filters; the visibility is visibility_.
  history::RowQuery query_;
  // Rows of the record in that visibility, whatever the filter, up to
  // last_id_: another program's change shows in their count.
  std::int64_t record_count_ = 0;
  mutable std::optional<history::QuerySums> sums_;
  // The row the window keeps its place by across a reading anew, and where
  // it came to be.
  std::int64_t anchor_id_ = 0;
  std::optional<int> anchor_row_;
  // The query Reload() shows next, once the view was told of the reset.
  std::optional<history::RowQuery> next_query_;
  bool removing_rows_ = false;
  std::map<QString, std::int64_t> uncontrolled_;
  // Whether the result was pressed while its element was out of control.
  bool Uncontrolled(const history::RecordedResult& result) const;
  QVariant UncontrolledData(const history::RecordedResult& result, int role) const;
  // The states of rows read, a page at a time, as of change_version_.
  // None for a result asked for and not read (a server out of reach is
  // asked once per change, not at every paint).
  mutable std::map<std::int64_t, std::optional<history::SignatureState>> states_;
  mutable std::int64_t states_version_ = -1;
  mutable std::map<std::int64_t, std::int64_t> corrected_by_;  // result → its correction
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::LabelChange)
