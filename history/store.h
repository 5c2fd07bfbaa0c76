#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/control_sample.h"
#include "history/element_method.h"
#include "history/qc_comment.h"
#include "history/result_row.h"
#include "history/row_query.h"
#include "history/signature.h"
#include "history/titrant_lot.h"

// The results record as the History model uses it, whatever database keeps
// it: this PC's SQLite file, or a laboratory's server. One object (the
// History model) talks to a store; the window, the chart and the report ask
// that model. Every command names the results it acts on by id, so a change
// another program made meanwhile can never shift it onto other rows.
//
// Every write is one transaction: all of it is kept, or none. A failure is a
// value carrying the database's own words, read before anything that would
// replace them (a rollback). Nothing here throws but std::bad_alloc.
namespace history {

// The longest reason a change keeps, in characters.
inline constexpr std::size_t kMaxReasonLength = 1000;

// What a write did: done, or why it was not.
struct Outcome {
  bool done = false;
  std::string error;  // the database's reason, when not done

  static Outcome Done() { return {true, {}}; }
  static Outcome Failed(std::string why) { return {false, std::move(why)}; }
  explicit operator bool() const { return done; }
};

// An element's method as the record keeps it, or why it could not be read.
struct MethodRead {
  std::optional<ElementMethod> method;  // none when the lab set none for the element
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

// A press kept, or why it was not.
struct Insertion {
  std::int64_t id = 0;  // set when kept
  std::string error;

  explicit operator bool() const { return id != 0; }
};

// What an import did: all of it kept, or none (the error says why).
struct ImportOutcome {
  std::size_t added = 0;
  std::size_t present = 0;  // their uuid already in the record: left as they are
  std::string error;

  explicit operator bool() const { return error.empty(); }
};

class Store {
 public:
  virtual ~Store() = default;

  // Commits one press before its result is shown. A press whose uuid is
  // already in the record (sent again after a lost answer) inserts nothing
  // and gives that row's id back.
  virtual Insertion Insert(const NewResult& result) = 0;
  // Results pressed elsewhere (the web edition's export), in one
  // transaction; each is added once however often it is imported.
  virtual ImportOutcome ImportResults(std::span<const ImportedResult> results) = 0;

  // The label of one result; unchanged labels write nothing. Changing a
  // label already set needs a `reason`; the first label of a result needs
  // none. Who made a change the store knows itself (the system's login
  // name, or the server's session), never from the caller.
  virtual Outcome SetLabel(std::int64_t id, std::string_view label, std::string_view reason) = 0;
  // Marks these results deleted, or live again, for `reason` (required);
  // results already so are left alone. Nothing is ever destroyed.
  virtual Outcome MarkDeleted(std::span<const std::int64_t> ids, std::string_view reason) = 0;
  virtual Outcome Restore(std::span<const std::int64_t> ids, std::string_view reason) = 0;
  // Every result up to and including `last_id` that was live when the audit
  // trail ended at `audit_head` (AuditHead() when the user was asked): "Clear"
  // of the rows the user saw, so that results pressed meanwhile, and those
  // restored meanwhile, here or elsewhere, stay as they are.
  virtual Outcome MarkDeletedUpTo(std::int64_t last_id, std::int64_t audit_head,
                                  std::string_view reason) = 0;

  // How many results there are, in all or up to `last_id`.
  virtual std::int64_t Count(Visibility visibility) = 0;
  virtual std::int64_t CountUpTo(std::int64_t last_id, Visibility visibility) = 0;

  // Pages in the order pressed, by key: up to `limit` results right after
  // the result `after_id` (0 for the very first), or right before
  // `before_id`. A page far from any read one is found by its distance from
  // either end, which walks the index and reads no other row.
  virtual std::vector<RecordedResult> RowsAfter(std::int64_t after_id, std::size_t limit,
                                                Visibility visibility) = 0;
  virtual std::vector<RecordedResult> RowsBefore(std::int64_t before_id, std::size_t limit,
                                                 Visibility visibility) = 0;
  virtual std::vector<RecordedResult> RowsFromStart(std::int64_t offset, std::size_t limit,
                                                    Visibility visibility) = 0;
  virtual std::vector<RecordedResult> RowsFromEnd(std::int64_t offset, std::size_t limit,
                                                  Visibility visibility) = 0;
  // The rows a query matches (history/row_query.h), in its order, for the
  // History window's sort and filter: how many; pages right after or before
  // the row `id` in that order (0 for the very first or last), found by its
  // key (the sort value, then the id) on an index; pages by their distance
  // from either end; a row's position among them, none when it does not
  // match; the exact sums of their contents; and every one of them in turn,
  // for a copy or an export of any size (false when the reading failed).
  virtual std::int64_t QueryCount(const RowQuery& query) = 0;
  virtual std::vector<RecordedResult> QueryRowsAfter(const RowQuery& query, std::int64_t id,
                                                     std::size_t limit) = 0;
  virtual std::vector<RecordedResult> QueryRowsBefore(const RowQuery& query, std::int64_t id,
                                                      std::size_t limit) = 0;
  virtual std::vector<RecordedResult> QueryRowsFromStart(const RowQuery& query, std::int64_t offset,
                                                         std::size_t limit) = 0;
  virtual std::vector<RecordedResult> QueryRowsFromEnd(const RowQuery& query, std::int64_t offset,
                                                       std::size_t limit) = 0;
  virtual std::optional<std::int64_t> PositionOf(const RowQuery& query, std::int64_t id) = 0;
  // The count and the row's position in one reading of the matching rows.
  virtual QueryPlace CountAndPositionOf(const RowQuery& query, std::int64_t id) = 0;
  virtual QuerySums SumsOf(const RowQuery& query) = 0;
  virtual bool ForEachMatching(const RowQuery& query,
                               const std::function<bool(const RecordedResult&)>& take) = 0;
  // These results as they are now, in the order pressed; ids that name no
  // result are left out.
  virtual std::vector<RecordedResult> RowsOf(std::span<const std::int64_t> ids) = 0;
  // The latest `limit` live results of one element, in the order pressed.
  virtual std::vector<RecordedResult> LatestLiveRowsOf(std::string_view element,
                                                       std::size_t limit) = 0;
  // Every result in the order pressed, one at a time, for an export of any
  // size; `take` returns false to stop. False when the reading failed.
  virtual bool ForEachRow(Visibility visibility,
                          const std::function<bool(const RecordedResult&)>& take) = 0;
  virtual std::vector<AuditEntry> AuditOf(std::int64_t id) = 0;
  // The trail of these results, or of the whole record, in the order
  // written; ids that name no result give nothing.
  virtual std::vector<AuditEntry> AuditOfResults(std::span<const std::int64_t> ids) = 0;
  virtual std::vector<AuditEntry> AuditOfRecord() = 0;

  // The lots of the EDTA solution, in the order kept, and the current one.
  virtual TitrantLots ReadTitrantLots() = 0;
  // Keeps a new lot (LotProblem must find nothing), `by` the login name of
  // who keeps it, written in the audit trail; the id of the lot.
  virtual Insertion AddTitrantLot(const TitrantLot& lot, std::string_view by) = 0;
  // Makes this lot current, or none; unchanged, it writes nothing.
  virtual Outcome SetCurrentTitrantLot(std::optional<std::int64_t> id, std::string_view by) = 0;

  // Whether its rows name who recorded each (RecordedResult::analyst).
  virtual bool NamesAnalysts() const { return false; }
  // The full names a RowQuery's analyst can be, in alphabetical order: the
  // lab's people; none where the rows name nobody.
  virtual std::vector<std::string> AnalystNames() { return {}; }

  // Review and release (history/signature.h). Why this record cannot sign,
  // empty when it can; these results signed with one meaning, all or none,
  // the password proven to the server as the person's own (never kept);
  // the state and signatures of these results (ids of no result left out).
  virtual std::string WhySigningUnavailable() const { return std::string(kNoSigningOnThisPc); }
  virtual SigningOutcome Sign(std::span<const std::int64_t>, SignatureMeaning, std::string_view) {
    return {0, WhySigningUnavailable()};
  }
  virtual std::vector<ResultSignatures> SignaturesOf(std::span<const std::int64_t>) { return {}; }

  // The method the lab set for `element`.
  virtual MethodRead ReadMethod(std::string_view element) = 0;
  // Sets the element's method in place of the one before (MethodProblem
  // must find nothing), `by` the login name written in the audit trail;
  // unchanged, it writes nothing.
  virtual Outcome SetMethod(std::string_view element, const ElementMethod& method,
                            std::string_view by) = 0;

  // The control samples, each with its versions of limits.
  virtual ControlSamples ReadControlSamples() = 0;
  // Keeps a control sample with its first limits (see AddControlLimits),
  // `by` the login name written in the audit trail; the id of the sample.
  // A label and element already kept as a control sample are refused.
  virtual Insertion AddControlSample(std::string_view label, std::string_view element,
                                     const ControlLimits& first, std::string_view by) = 0;
  // Keeps a new version of the sample's limits; the id of the version.
  // Limits as AssignedLimits or BaselineLimits make them; a baseline names
  // live results of that sample, and its mean and s are what BaselineLimits
  // gives for them, so that a version can never claim results it was not
  // frozen from.
  virtual Insertion AddControlLimits(std::int64_t sample_id, const ControlLimits& version,
                                     std::string_view by) = 0;

  // The latest `limit` live results of one control sample (its label and
  // element exactly as kept), in the order pressed.
  virtual std::vector<RecordedResult> LatestLiveRowsOfSample(std::string_view label,
                                                             std::string_view element,
                                                             std::size_t limit) = 0;
  // The corrective actions written for these results, in the order written.
  virtual QcComments ReadQcComments(std::span<const std::int64_t> result_ids) = 0;
  // Every corrective action of the record, in the order written.
  virtual QcComments ReadAllQcComments() = 0;
  // Keeps a corrective action for a result that is in the record, `by` the
  // login name kept with it; a blank comment, or one longer than
  // kMaxQcCommentLength, is refused.
  virtual Outcome AddQcComment(std::int64_t result_id, std::string_view rules,
                               std::string_view comment, std::string_view by) = 0;

  // Changes whenever another program commits a change: the model polls it
  // (or is woken) to follow other writers.
  virtual std::int64_t ChangeVersion() = 0;
  // The latest entry of the audit trail, and whether any result was marked
  // deleted or restored after it: the model's rows shift then, even where
  // the count of live rows stays the same (one deleted, another restored).
  virtual std::int64_t AuditHead() = 0;
  virtual bool DeletionsSince(std::int64_t audit_head) = 0;

  // For a record that tells of other programs' changes (a lab's server): a
  // socket that becomes readable when one may have come, listened to from
  // the first call and made again by a later call after it was lost; -1
  // when the record does not tell (then ChangeVersion() is polled), or
  // cannot now.
  virtual int ChangeSocket() { return -1; }
  // Reads what came on ChangeSocket(): whether a change may have been made.
  virtual bool TakeChanges() { return false; }
};

}  // namespace history
