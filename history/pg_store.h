#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/pg_handle.h"
#include "history/store.h"
#include "history/uploaded_result.h"

// The lab's record on a PostgreSQL server (history/lab_schema/), for a
// bench whose person logs in as their own role: the server attributes each
// row and judges each change, and refuses one that needs a reason given
// none (SQLSTATE TR001). A connection that broke is made again once and the
// step sent again: reads and changes repeat harmlessly, and a press is
// recorded once by its uuid.
namespace history {

class PgStore final : public Store {
 public:
  struct Opening {
    std::unique_ptr<PgStore> store;
    std::optional<pg::Error> error;  // no connection, or no schema of this program's
    bool needs_password = false;     // the server asked for one and none was given
  };
  static Opening Open(std::string_view conninfo, std::string_view password = {});

  // The SQLSTATE of the last step that failed ("TR001": a reason is needed;
  // 28P01: the connection made again was refused its password, which is
  // then not tried again until Reconnect).
  const std::string& last_sqlstate() const { return last_sqlstate_; }
  // Connects again with `password` (empty: libpq's own means, ~/.pgpass);
  // the error when it could not.
  std::optional<pg::Error> Reconnect(std::string_view password);

  // A press sent again after a lost answer gives the same row's id back; a
  // uuid another person's result holds is refused (SQLSTATE 23505).
  Insertion Insert(const NewResult& result) override;
  // A press recorded as the correction of result `replaces`, for the
  // reason given (history/pg_store_corrections.cpp): the server refuses it
  // without a reason, for another element, a result marked deleted or one
  // corrected already. A released result is corrected this way alone.
  Insertion InsertCorrection(const NewResult& result, std::int64_t replaces,
                             std::string_view reason);
  ImportOutcome ImportResults(std::span<const ImportedResult> results) override;
  // The person of each change is the session's role (session_user).
  Outcome SetLabel(std::int64_t id, std::string_view label, std::string_view reason) override;
  Outcome MarkDeleted(std::span<const std::int64_t> ids, std::string_view reason) override;
  Outcome Restore(std::span<const std::int64_t> ids, std::string_view reason) override;
  Outcome MarkDeletedUpTo(std::int64_t last_id, std::int64_t audit_head,
                          std::string_view reason) override;
  std::int64_t Count(Visibility visibility) override;
  std::int64_t CountUpTo(std::int64_t last_id, Visibility visibility) override;
  std::vector<RecordedResult> RowsAfter(std::int64_t after_id, std::size_t limit,
                                        Visibility visibility) override;
  std::vector<RecordedResult> RowsBefore(std::int64_t before_id, std::size_t limit,
                                         Visibility visibility) override;
  std::vector<RecordedResult> RowsFromStart(std::int64_t offset, std::size_t limit,
                                            Visibility visibility) override;
  std::vector<RecordedResult> RowsFromEnd(std::int64_t offset, std::size_t limit,
                                          Visibility visibility) override;
  std::vector<RecordedResult> RowsOf(std::span<const std::int64_t> ids) override;
  // Sorted and filtered on the indexes of lab schema 009 (pg_store_query.cpp).
  std::int64_t QueryCount(const RowQuery& query) override;
  std::vector<RecordedResult> QueryRowsAfter(const RowQuery& query, std::int64_t id,
                                             std::size_t limit) override;
  std::vector<RecordedResult> QueryRowsBefore(const RowQuery& query, std::int64_t id,
                                              std::size_t limit) override;
  std::vector<RecordedResult> QueryRowsFromStart(const RowQuery& query, std::int64_t offset,
                                                 std::size_t limit) override;
  std::vector<RecordedResult> QueryRowsFromEnd(const RowQuery& query, std::int64_t offset,
                                               std::size_t limit) override;
  std::optional<std::int64_t> PositionOf(const RowQuery& query, std::int64_t id) override;
  QueryPlace CountAndPositionOf(const RowQuery& query, std::int64_t id) override;
  QuerySums SumsOf(const RowQuery& query) override;
  bool ForEachMatching(const RowQuery& query,
                       const std::function<bool(const RecordedResult&)>& take) override;
  std::vector<RecordedResult> LatestLiveRowsOf(std::string_view element,
                                               std::size_t limit) override;
  bool ForEachRow(Visibility visibility,
                  const std::function<bool(const RecordedResult&)>& take) override;
  // The trail of results: labels, deletions and restores, who (the role)
  // and why (history/pg_store_audit.cpp).
  std::vector<AuditEntry> AuditOfResults(std::span<const std::int64_t> ids) override;
  std::vector<AuditEntry> AuditOfRecord() override;
  std::vector<AuditEntry> AuditOf(std::int64_t id) override;
  // Lots, methods and control samples are the lab's, shared by every
  // bench: the server lets reviewers and administrators alone change them
  // and writes who did in its audit trail (`by` is not sent: it is the
  // session's role). history/pg_store_titrant_lots.cpp, _methods.cpp,
  // _control_samples.cpp.
  TitrantLots ReadTitrantLots() override;
  Insertion AddTitrantLot(const TitrantLot& lot, std::string_view by) override;
  Outcome SetCurrentTitrantLot(std::optional<std::int64_t> id, std::string_view by) override;
  MethodRead ReadMethod(std::string_view element) override;
  Outcome SetMethod(std::string_view element, const ElementMethod& method,
                    std::string_view by) override;
  ControlSamples ReadControlSamples() override;
  Insertion AddControlSample(std::string_view label, std::string_view element,
                             const ControlLimits& first, std::string_view by) override;
  Insertion AddControlLimits(std::int64_t sample_id, const ControlLimits& version,
                             std::string_view by) override;
  std::vector<RecordedResult> LatestLiveRowsOfSample(std::string_view label,
                                                     std::string_view element,
                                                     std::size_t limit) override;
  QcComments ReadQcComments(std::span<const std::int64_t> result_ids) override;
  QcComments ReadAllQcComments() override;
  Outcome AddQcComment(std::int64_t result_id, std::string_view rules, std::string_view comment,
                       std::string_view by) override;
  // This PC's results moved into the lab's record in the session's name
  // (history/pg_store_upload.cpp, history/record_upload.h): `source` hands
  // each to `send`, stopping when it returns false, and says whether it
  // read them all. All in one transaction; a result whose uuid the lab's
  // record holds is left as it is (present), so an upload adds each once.
  using UploadSource = std::function<bool(const std::function<bool(const UploadedResult&)>& send)>;
  ImportOutcome Upload(const UploadSource& source);
  // The audit trail's head: every change of the record, anyone's, moves it.
  std::int64_t ChangeVersion() override;
  // Each row names its analyst, from the lab's list of people.
  bool NamesAnalysts() const override { return true; }
  // The full names of the lab's people (pg_store_query.cpp).
  std::vector<std::string> AnalystNames() override;
  // Signing on a connection of its own, opened as this store's role with
  // the typed password; three wrong ones in a row end signing for the run
  // (history/pg_store_signatures.cpp).
  std::string WhySigningUnavailable() const override;
  SigningOutcome Sign(std::span<const std::int64_t> ids, SignatureMeaning meaning,
                      std::string_view password) override;
  std::vector<ResultSignatures> SignaturesOf(std::span<const std::int64_t> ids) override;
  std::int64_t AuditHead() override;
  bool DeletionsSince(std::int64_t audit_head) override;
  // The server's notifications of changes to results, anyone's, on a
  // connection of their own (LISTEN), whose socket this is.
  int ChangeSocket() override;
  bool TakeChanges() override;

 private:
  explicit PgStore(pg::Connection connection) : connection_(std::move(connection)) {}

  // One statement; sent once more on a new connection when the old one broke.
  pg::Result Run(std::string_view sql, std::initializer_list<pg::Param> params = {});
  Outcome Change(std::string_view sql, std::initializer_list<pg::Param> params);
  // The whole import in one transaction, on the connection as it is.
  ImportOutcome ImportOnce(std::span<const ImportedResult> results);
  std::vector<RecordedResult> Page(std::string_view where, std::string_view order,
                                   Visibility visibility, std::int64_t key, std::size_t limit,
                                   std::int64_t offset);
  // One statement of any number of values, sent again as Run does.
  pg::Result RunQuery(std::string_view sql, std::span<const pg::Param> params);
  // A page of a query's rows from the row `id` (0: from the end it starts
  // at) and `offset` rows on, in its order or, `backwards`, against it.
  std::vector<RecordedResult> QueryPage(const RowQuery& query, bool backwards, std::int64_t id,
                                        std::int64_t offset, std::size_t limit);
  // `step` in one transaction, committed when it gives no error; begun once
  // more on a new connection when the old one broke. The error, or "".
  std::string InTransaction(const std::function<std::string()>& step);

  pg::Connection connection_;
  std::string last_sqlstate_;
  int wrong_passwords_ = 0;  // in a row, for signing
  pg::Connection listener_;  // none until ChangeSocket() is asked
};

}  // namespace history
