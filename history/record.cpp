/*
 * Keeps titration results, their audit trail and the titrant lots in one SQLite file. Open repeats
 * OpenOnce while the file is locked, and OpenOnce judges the file before it changes the journal
 * mode or the schema. Every later change runs inside InTransaction, which first settles the page
 * check and the file's identity, and writes its audit entry in the same transaction as the change
 * itself. Reads go straight to the connection. Nearly all statements come from the cache behind
 * Prepared, so code that stops on a row has to reset the statement, or its snapshot stays open.
 */
#include "history/record.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>

#include "history/content_text.h"
#include "history/file_identity.h"
#include "history/history_format.h"
#include "history/login_name.h"
#include "history/record_columns.h"
#include "history/record_query.h"
#include "history/record_schema.h"
#include "history/sqlite_transaction.h"
#include "history/timestamp.h"
#include "history/utf8.h"
#include "history/uuid.h"

namespace history {

namespace {

namespace fs = std::filesystem;

// RowAt picks these columns by position, so a change of their order must be made there too.
constexpr std::string_view kColumns = kRecordColumns;

// The queries that read pages; the live ones use the partial index, so a
// record with many deleted rows pages as fast as one without.
std::string PageQuery(std::string_view where, std::string_view order, Visibility visibility) {
  // The caller's `where` owns ?1, while ?2 and ?3 are the limit and the offset that Rows binds.
  // Both text arguments become SQL as they stand, so they must be fixed strings such as "id < ?1"
  // and "DESC", not values.
  std::string sql = "SELECT ";
  sql += kColumns;
  sql += " FROM results WHERE ";
  sql += where;
  if (visibility == Visibility::kLive) sql += " AND deleted_at IS NULL";
  sql += " ORDER BY id ";
  sql += order;
  sql += " LIMIT ?2 OFFSET ?3";
  return sql;
}

// Characters as code points; the text must be valid UTF-8.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // A UTF-8 continuation byte has the bits 10xxxxxx, so counting the other bytes counts
    // characters. "é" is C3 A9: C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, which makes
    // 1.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The row a query of kColumns stands on.
RecordedResult RowAt(const sqlite::Statement& query) {
  RecordedResult row;
  row.id = query.Integer(0);
  // Columns 7 and 8, the label and the deletion time, belong to the row and not to the result,
  // hence the step from 6 to 9. An origin other than "web" reads as desktop.
  row.result = {query.Text(1), query.Text(2),
                query.Text(3), query.Text(4),
                query.Text(5), query.Integer(6),
                query.Text(9), query.Text(10) == "web" ? Origin::kWeb : Origin::kDesktop};
  row.label = query.Text(7);
  row.deleted_at = query.OptionalText(8);
  // The lot column alone decides whether a titrant was recorded. InsertRow binds the three titrant
  // columns together or sets all three to NULL, so the other two need no test of their own.
  if (const std::optional<std::string> lot = query.OptionalText(11)) {
    row.result.titrant = TitrantUse{*lot, query.Text(12), query.Integer(13) != 0};
  }
  return row;
}

// Ends before FROM so that each reader can add its own filter; ReadAudit relies on this order of
// columns.
constexpr std::string_view kAuditColumns =
    "SELECT result_id, time, action, old_label, new_label, person, reason";

// Validity is tested first because CharacterCount means something only for valid UTF-8. The bound
// is inclusive and counts characters, not bytes.
bool IsBoundedText(std::string_view text, std::size_t bound) {
  return IsValidUtf8(text) && CharacterCount(text) <= bound;
}

// Why `reason` cannot be kept with a change that needs one; empty when it can.
std::string ReasonProblem(std::string_view reason) {
  // Blanks and line breaks alone count as no reason, just as empty text does.
  if (reason.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return "a deletion, a restore and a change of a label are kept with their reason";
  }
  if (!IsBoundedText(reason, kMaxReasonLength)) {
    return "a reason is at most " + std::to_string(kMaxReasonLength) + " characters of valid UTF-8";
  }
  return {};
}

// The low byte of an extended SQLite code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, or
// 0x205, and masks to 5, SQLITE_BUSY. Open tries again on kLocked alone, so a code moved to or
// from that case changes what is retried.
OpenStatus StatusOf(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return OpenStatus::kLocked;
    case SQLITE_READONLY:
      return OpenStatus::kReadOnly;
    case SQLITE_CORRUPT:
      return OpenStatus::kCorrupt;
    case SQLITE_NOTADB:
      return OpenStatus::kNotADatabase;
    default:
      return OpenStatus::kFailed;
  }
}

// The former history's bytes; nothing when the system refuses them.
std::optional<std::string> ReadFile(const fs::path& file) {
  // Binary mode keeps the system from translating line ends, so the decoder sees the bytes as
  // stored.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// A former history's content as the record's signed count, when it fits.
std::optional<std::int64_t> CountOf(Hundredths content) {
  // The magnitude is held to the largest signed value before the cast, so neither the cast nor the
  // negation can overflow. A magnitude of 250 marked negative becomes -250; one of 2^63 gives
  // nothing.
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (content.magnitude > kMax) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(content.magnitude);
  return content.negative ? -magnitude : magnitude;
}

// The files SQLite keeps beside the record get the record's own permission
// bits: SQLite gives them to a log it creates, but one left by a copy that
// was killed, or made before the record's mode was narrowed, keeps its own,
// and the log holds the rows themselves.
void MatchSideFileModes(sqlite3* db) {
  // An in-memory or temporary database has no file name, and so no side files to adjust.
  const char* name = sqlite3_db_filename(db, "main");
  if (!name || *name == '\0') return;
  std::error_code error;
  const fs::perms mode = fs::status(name, error).permissions();
  if (error) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = std::string(name) + suffix;
    // The status call runs first and sets `error` when the side file does not exist, so the second
    // test then skips it. Trouble here is not reported, and the opening goes on.
    if (fs::status(side, error).permissions() != mode && !error) {
      // A file of another owner cannot be changed here; it stays as it is.
      fs::permissions(side, mode, fs::perm_options::replace, error);
    }
  }
}

// The pages' check on a read-only connection of its own: "" when the
// record is whole, else what SQLite found (or why it could not look).
std::string CheckPages(const std::string& file, int busy_timeout_ms) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Wrapped before the result is looked at, because SQLite usually hands back a handle even when
  // opening fails, and that handle carries the error message. Without one, the text of the bare
  // code has to do.
  sqlite::Database db(raw);
  if (opened != SQLITE_OK) return raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
  sqlite3_busy_timeout(db.get(), busy_timeout_ms);
  sqlite::Statement check(db.get(), "PRAGMA quick_check");
  if (check.Step() != SQLITE_ROW) return check.error();
  // quick_check answers a single row "ok" for a whole file and otherwise a row for each problem,
  // of which the first is kept.
  const std::string finding = check.Text(0);
  return finding == "ok" ? std::string() : finding;
}

Outcome Failure(const sqlite::Statement& statement) { return Outcome::Failed(statement.error()); }

// Runs a statement that returns no rows.
Outcome Run(sqlite::Statement& statement) {
  // A row counts as a failure here, so this is not for queries. The statement is not reset
  // afterwards: Prepared does that at the next fetch, and loops that run it again call Reset
  // themselves.
  return statement.Step() == SQLITE_DONE ? Outcome::Done() : Failure(statement);
}

}  // namespace

// An empty uuid passes because InsertRow then makes one. The label is no part of a NewResult, and
// InsertRow tests it separately.
bool IsRecordable(const NewResult& result) {
  return IsTimestamp(result.time) && (result.uuid.empty() || IsUuid(result.uuid)) &&
         std::ranges::all_of(
             std::initializer_list<std::string_view>{result.element, result.sample_mass,
                                                     result.volume_edta, result.volume_x},
             [](std::string_view text) { return IsBoundedText(text, kMaxTextLength); });
}

// The login name is read once, here, and signs the label, deletion and restore entries; the
// titrant entries are signed with the name their caller passes.
Record::Record(sqlite::Database db, fs::path file, FileIdentity identity)
    : db_(std::move(db)), file_(std::move(file)), identity_(identity), person_(SystemLoginName()) {}

// If the background page check is still running, destruction waits for it, as a future from
// std::async does not let go of its task before it has ended.
Record::~Record() = default;

// Settles what may be opened at all, then repeats OpenOnce. A record comes back only with kOpened;
// with any other status the pointer is null.
Record::Opening Record::Open(const fs::path& file, int busy_timeout_ms, PageCheck page_check) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::exists(status)) {
    // A FIFO or a device would hang or be written over: never opened.
    if (!fs::is_regular_file(status)) return {OpenStatus::kNotADatabase, nullptr};
  } else {
    // SQLite creates a missing file but not its directories. Directories that exist already are no
    // error.
    fs::create_directories(file.parent_path(), error);
    if (error) return {OpenStatus::kFailed, nullptr};
  }
  // Some steps answer "locked" at once instead of calling the busy handler
  // (the WAL switch of a fresh file that another copy is switching too), so
  // the whole opening is tried again until the busy timeout has passed.
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the deadline right when the system time is set meanwhile.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(busy_timeout_ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Each try gets only the time still left: 4990 ms into a timeout of 5000, a lock is waited for
    // 10 ms at most. The floor of 1 matters because SQLite takes 0 or less as no busy handler at
    // all.
    Opening opening = OpenOnce(file, static_cast<int>(std::max<std::int64_t>(left, 1)), page_check);
    if (opening.status != OpenStatus::kLocked || Clock::now() >= deadline) {
      // The connection still has the remainder OpenOnce was given, perhaps 1 ms, so the full
      // timeout is put back for the record's later work.
      if (opening.record) sqlite3_busy_timeout(opening.record->db_.get(), busy_timeout_ms);
      return opening;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// One try, whose order matters: the marks are read, foreign and newer files refused and the pages
// checked where needed before the journal mode or the schema is touched. A step moved up could
// write to a file that would then be refused.
Record::Opening Record::OpenOnce(const fs::path& file, int busy_timeout_ms, PageCheck page_check) {
  sqlite3* raw = nullptr;
  const std::string name = file.string();
  const int opened =
      sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite::Database db(raw);
  if (opened != SQLITE_OK) return {StatusOf(opened), nullptr};
  sqlite3_busy_timeout(db.get(), busy_timeout_ms);
  // From here on results can carry extended codes, which StatusOf masks back to primary ones.
  sqlite3_extended_result_codes(db.get(), 1);
  // The filter's function before any query may call it.
  if (!RegisterQueryFunctions(db.get())) return {OpenStatus::kFailed, nullptr};

  // Only reads until the file is known to be ours, whole and writable. The
  // three marks are read in one transaction: another instance creating the
  // record at the same moment must not be seen half-way (tables made, the
  // file not yet marked as ours).
  // The first failure's code is the one told.
  int code = SQLITE_OK;
  std::optional<std::int64_t> version;
  std::optional<std::int64_t> application;
  std::optional<std::int64_t> objects;
  {
    // A plain BEGIN takes no lock; the first read fixes the snapshot that all three marks then
    // share.
    sqlite::Transaction reading(db.get(), "BEGIN");  // rolled back: nothing is written
    if (!reading.active()) return {StatusOf(sqlite3_errcode(db.get())), nullptr};
    version = sqlite::QueryInteger(db.get(), "PRAGMA user_version", &code);
    // Each mark is read only if the one before it was, so a later read cannot overwrite the code
    // of the failure.
    if (version) application = sqlite::QueryInteger(db.get(), "PRAGMA application_id", &code);
    if (application) {
      objects = sqlite::QueryInteger(db.get(), "SELECT count(*) FROM sqlite_schema", &code);
    }
  }
  if (!version) {
    // SQLite falls back to a read-only connection when a file is write-protected, so that is asked
    // first and told in place of the failed read's code.
    return {sqlite3_db_readonly(db.get(), "main") == 1 ? OpenStatus::kReadOnly : StatusOf(code),
            nullptr};
  }
  if (sqlite3_db_readonly(db.get(), "main") == 1) return {OpenStatus::kReadOnly, nullptr};
  if (!application || !objects) return {StatusOf(code), nullptr};
  // No version of this program writes a negative one: another program's.
  if (*version < 0) return {OpenStatus::kNotADatabase, nullptr};
  // A file is taken as ours by its application id, or because it is blank, with version 0 and no
  // schema objects, as SQLite shows a new file. Version 0 with three tables and another id is
  // refused, since a migration would add our tables to another program's data.
  if (*application != schema::kApplicationId && (*version != 0 || *objects != 0)) {
    return {OpenStatus::kNotADatabase, nullptr};
  }
  // Refused before Migrate, which therefore gets a version no higher than its own.
  if (*version > schema::CurrentVersion()) return {OpenStatus::kNewerVersion, nullptr};
  // Left to the background only when this opening writes nothing, so a
  // damaged file is never written to before its check has ended.
  sqlite::Statement journal_now(db.get(), "PRAGMA journal_mode");
  const bool writes_nothing = *version == schema::CurrentVersion() &&
                              journal_now.Step() == SQLITE_ROW && journal_now.Text(0) == "wal";
  // Drops the statement, which may still stand on its row: SQLite does not switch to WAL while
  // another statement of the connection is active. The scope around `check` below ends that
  // statement for the same reason.
  journal_now = {};
  const bool check_later = page_check == PageCheck::kInBackground && writes_nothing;
  if (!check_later) {
    sqlite::Statement check(db.get(), "PRAGMA quick_check");
    const int step = check.Step();
    // Damage can show in two ways: the step itself fails and StatusOf maps its code, or it gives a
    // row with a text other than "ok".
    if (step != SQLITE_ROW) return {StatusOf(step), nullptr};
    if (check.Text(0) != "ok") return {OpenStatus::kCorrupt, nullptr};
  }
  // WAL lets the window read while another instance writes; FULL syncs the
  // log at every commit, so a committed press survives a power cut.
  sqlite::Statement journal(db.get(), "PRAGMA journal_mode = WAL");
  const int journal_step = journal.Step();
  if (journal_step != SQLITE_ROW) return {StatusOf(journal_step), nullptr};
  if (journal.Text(0) != "wal") return {OpenStatus::kFailed, nullptr};
  journal = {};
  // Both settings belong to the connection and not to the file, so every opening sets them.
  // foreign_keys does nothing inside a transaction and has to be set outside one.
  if (sqlite::Execute(db.get(), "PRAGMA synchronous = FULL") != SQLITE_OK ||
      sqlite::Execute(db.get(), "PRAGMA foreign_keys = ON") != SQLITE_OK) {
    return {OpenStatus::kFailed, nullptr};
  }
  if (schema::Migrate(db.get(), *version) != schema::MigrationResult::kDone) {
    return {StatusOf(sqlite3_errcode(db.get())), nullptr};
  }
  // Taken only now because SQLite may just have created the file. InTransaction and IsAtItsPath
  // compare the path's file with it later.
  const std::optional<FileIdentity> identity = IdentityOf(file);
  if (!identity) return {OpenStatus::kFailed, nullptr};
  // Follows the WAL switch and the migration, which can create the side files.
  MatchSideFileModes(db.get());
  auto record = std::unique_ptr<Record>(new Record(std::move(db), file, *identity));
  if (check_later) {
    // SQLite's own full path, so the check opens the same file even if the working directory
    // changes. The local `db` has been moved from, hence the way through the record.
    const std::string name = sqlite3_db_filename(record->db_.get(), "main");
    try {
      // The thread gets copies of the name and the timeout and uses its own connection, so it
      // shares nothing with the record but the future. Checked collects the finding before the
      // first change.
      record->page_check_ = std::async(std::launch::async, CheckPages, name, busy_timeout_ms);
    } catch (const std::system_error&) {
      // No thread to be had: checked here, as at opening.
      record->damage_ = CheckPages(name, busy_timeout_ms);
    }
  }
  return {OpenStatus::kOpened, std::move(record)};
}

// Keeps one statement for each SQL text. Equal texts give the same statement, so a caller must be
// done with it before anything it calls asks for that text again. Callers such as Change hold two
// at once and rely on a reference staying good while another statement is added.
sqlite::Statement& Record::Prepared(std::string_view sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    found = statements_.emplace(std::string(sql), sqlite::Statement(db_.get(), sql)).first;
  } else if (!found->second.valid()) {
    // Refused before (a table dropped by hand): tried again, it may be back.
    found->second = sqlite::Statement(db_.get(), sql);
  }
  // Also ends a run that an earlier caller left on a row or on an error.
  found->second.Reset();
  return found->second;
}

// The first call after a background check waits for it and keeps its finding in `damage_`; get()
// leaves the future invalid, so later calls go by `damage_` alone. The first change after opening
// can thus block until the file has been read through.
Outcome Record::Checked() {
  if (page_check_.valid()) damage_ = page_check_.get();
  if (damage_.empty()) return Outcome::Done();
  return Outcome::Failed("the record's file " + file_.string() +
                         " is damaged and is left as it is: " + damage_);
}

// The frame for every change. `work` must not call a method that comes back here, such as Insert,
// since SQLite does not nest BEGIN; InsertRow is the form for use inside.
Outcome Record::InTransaction(const std::function<Outcome()>& work) {
  if (Outcome checked = Checked(); !checked) return checked;
  // A connection can keep its file open after the path was removed or given to another file, and a
  // commit would then go where no later opening finds it.
  if (IdentityOf(file_) != identity_) {
    return Outcome::Failed("the record's file " + file_.string() + " was removed or replaced");
  }
  // IMMEDIATE takes the write lock at the start, so what `work` reads cannot be changed by another
  // instance before it writes, and any wait for the lock comes before the work.
  sqlite::Transaction transaction(db_.get(), "BEGIN IMMEDIATE");
  if (!transaction.active()) return Outcome::Failed(transaction.error());
  // A failure returns with its own words before the rollback.
  Outcome done = work();
  // Without a commit the transaction rolls back at the end of the scope, and none of the rows
  // stay. Variables that `work` has set are not undone, which is why callers replace their ids and
  // counts on failure.
  if (done && !transaction.Commit()) return Outcome::Failed(transaction.error());
  return done;
}

// Takes over the former CSV history once for each record. The row in `imports` is the mark,
// committed together with the results, so neither exists without the other. A missing or foreign
// file is marked as well, and one that appears later is not taken.
Import Record::ImportCsvOnce(const fs::path& csv) {
  Import import;
  const Outcome written = InTransaction([&] {
    sqlite::Statement& done = Prepared("SELECT count(*) FROM imports");
    if (done.Step() != SQLITE_ROW) return Failure(done);
    const bool imported_before = done.Integer(0) > 0;
    done.Reset();
    if (imported_before) {
      import.status = Import::Status::kAlreadyDone;
      return Outcome::Done();
    }
    std::error_code error;
    const fs::file_status status = fs::status(csv, error);
    std::vector<NewResult> rows;
    if (!fs::exists(status)) {
      import.status = Import::Status::kNoFile;
    } else if (!fs::is_regular_file(status)) {
      import.status = Import::Status::kForeign;
    } else {
      std::optional<std::string> bytes = ReadFile(csv);
      if (!bytes) {
        import.status = Import::Status::kUnreadable;
        // Ending as a failure leaves no mark, so the next call tries the file again.
        return Outcome::Failed("the former history could not be read");
      }
      format::Decoded decoded = format::DecodeFile(*bytes);
      import.status = decoded.header == format::Header::kOurs ? Import::Status::kImported
                                                              : Import::Status::kForeign;
      import.skipped = decoded.skipped;
      for (HistoryRow& row : decoded.rows) {
        // The 0 holds the content's place until CountOf has accepted it. A new uuid for each row
        // keeps two equal lines as two results, where a shared one would make InsertRow drop the
        // second.
        NewResult result{std::move(row.time),
                         std::move(row.element),
                         std::move(row.sample_mass),
                         std::move(row.volume_edta),
                         std::move(row.volume_x),
                         0,
                         NewUuid(),
                         Origin::kDesktop};
        const std::optional<std::int64_t> hundredths = CountOf(row.content);
        // InsertRow would refuse such a row and roll back the whole import, so it is counted and
        // left out here. With 10 decoded rows, 2 of them unfit, and 1 line skipped by the decoder,
        // 8 are written and 3 counted as skipped.
        if (!hundredths || !IsRecordable(result)) {
          ++import.skipped;
          continue;
        }
        result.content_hundredths = *hundredths;
        rows.push_back(std::move(result));
      }
    }
    for (const NewResult& row : rows) {
      if (const Insertion inserted = InsertRow(row); !inserted) {
        return Outcome::Failed(inserted.error);
      }
    }
    import.rows = rows.size();
    sqlite::Statement& mark =
        Prepared("INSERT INTO imports (source, time, rows, skipped) VALUES (?1, ?2, ?3, ?4)");
    // The mark keeps the source, the time and both counts, so the record itself tells what was
    // left out.
    mark.Bind(1, csv.string());
    mark.Bind(2, CurrentTimestamp());
    mark.Bind(3, static_cast<std::int64_t>(import.rows));
    mark.Bind(4, static_cast<std::int64_t>(import.skipped));
    return Run(mark);
  });
  // The rollback took the rows away, so their counts go too. kUnreadable stays, as it tells the
  // caller more than a plain failure.
  if (!written && import.status != Import::Status::kUnreadable) {
    import = {Import::Status::kFailed, 0, 0};
  }
  return import;
}

Insertion Record::Insert(const NewResult& result) {
  Insertion inserted;
  const Outcome written = InTransaction([&] {
    inserted = InsertRow(result);
    return inserted ? Outcome::Done() : Outcome::Failed(inserted.error);
  });
  // When the commit fails, `inserted` still holds the id of a row that was rolled back, so the
  // failure is returned in its place.
  if (!written) return {0, written.error};
  return inserted;
}

// Opens no transaction and must be called within one. A uuid the record already holds is no error:
// the earlier row stays as it was and its id is returned, so sending a result twice gives one row.
// `added` may be null, and is set only once the insert has run.
Insertion Record::InsertRow(const NewResult& result, std::string_view label, bool* added) {
  if (!IsRecordable(result) || !IsBoundedText(label, kMaxLabelLength)) {
    return {0, "a text is over its bound or not valid UTF-8, or the uuid is not of its form"};
  }
  const std::string uuid = result.uuid.empty() ? NewUuid() : result.uuid;
  sqlite::Statement& insert = Prepared(
      "INSERT INTO results (time, element, sample_mass, volume_edta, volume_x, "
      "content_hundredths, uuid, origin, label, titrant_lot, titrant_factor, titrant_expired) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) ON CONFLICT (uuid) DO NOTHING");
  insert.Bind(1, result.time);
  insert.Bind(2, result.element);
  insert.Bind(3, result.sample_mass);
  insert.Bind(4, result.volume_edta);
  insert.Bind(5, result.volume_x);
  insert.Bind(6, result.content_hundredths);
  insert.Bind(7, uuid);
  insert.Bind(
      8, result.origin == Origin::kWeb ? std::string_view("web") : std::string_view("desktop"));
  insert.Bind(9, label);
  if (result.titrant) {
    insert.Bind(10, result.titrant->lot);
    insert.Bind(11, result.titrant->factor);
    insert.Bind(12, std::int64_t{result.titrant->expired ? 1 : 0});
  } else {
    // A cached statement can still hold the values bound for an earlier result, so the columns are
    // set to NULL explicitly.
    for (const int index : {10, 11, 12}) insert.BindNull(index);
  }
  if (insert.Step() != SQLITE_DONE) return {0, insert.error()};
  // The count is 1 for a new row and 0 when the uuid was there. It has to be read before another
  // statement runs, and the last rowid is used only for 1, because otherwise it still names an
  // earlier insert.
  const bool inserted = sqlite3_changes(db_.get()) == 1;
  if (added) *added = inserted;
  if (inserted) return {sqlite3_last_insert_rowid(db_.get()), {}};
  // Recorded before: the row that holds the uuid.
  sqlite::Statement& earlier = Prepared("SELECT id FROM results WHERE uuid = ?1");
  earlier.Bind(1, uuid);
  if (earlier.Step() != SQLITE_ROW) return {0, earlier.error()};
  const std::int64_t id = earlier.Integer(0);
  earlier.Reset();
  return {id, {}};
}

// All or none: the first refused result rolls back those before it. Results recorded earlier pass
// as done.
Outcome Record::InsertAll(std::span<const NewResult> results) {
  return InTransaction([&] {
    for (const NewResult& result : results) {
      if (const Insertion inserted = InsertRow(result); !inserted) {
        return Outcome::Failed(inserted.error);
      }
    }
    return Outcome::Done();
  });
}

// Like InsertAll, but with labels and with new rows told from known ones. Five results, two of
// them already recorded, give 3 added and 2 present; a uuid that comes twice in the span is added
// once and then counted as present.
ImportOutcome Record::ImportResults(std::span<const ImportedResult> results) {
  ImportOutcome import;
  const Outcome written = InTransaction([&] {
    for (const auto& [result, label] : results) {
      bool added = false;
      if (const Insertion inserted = InsertRow(result, label, &added); !inserted) {
        return Outcome::Failed("the result " + result.uuid + ": " + inserted.error);
      }
      ++(added ? import.added : import.present);
    }
    return Outcome::Done();
  });
  if (!written) return {0, 0, written.error};
  return import;
}

// Writes the label and an audit entry with the old and the new one. A first label may come without
// a reason; changing "A1" to "A2", or clearing it, needs one.
Outcome Record::SetLabel(std::int64_t id, std::string_view label, std::string_view reason) {
  if (!IsBoundedText(label, kMaxLabelLength)) {
    return Outcome::Failed("a label is at most 200 characters of valid UTF-8");
  }
  // An empty reason is let through for now, since only the stored label, read inside the
  // transaction, tells whether one is needed.
  if (!reason.empty()) {
    if (std::string problem = ReasonProblem(reason); !problem.empty()) {
      return Outcome::Failed(std::move(problem));
    }
  }
  return InTransaction([&] {
    // Read under the write lock, so the old label in the audit entry is the one the update
    // replaces. Deleted results are found too and can be labelled.
    sqlite::Statement& old = Prepared("SELECT label FROM results WHERE id = ?1");
    old.Bind(1, id);
    const int found = old.Step();
    if (found == SQLITE_DONE) return Outcome::Failed("no result has the id " + std::to_string(id));
    if (found != SQLITE_ROW) return Failure(old);
    const std::string old_label = old.Text(0);
    old.Reset();
    // Setting the same label again changes nothing and leaves no entry.
    if (old_label == label) return Outcome::Done();
    // Only the first label of a result goes without a reason.
    if (!old_label.empty() && reason.empty()) return Outcome::Failed(ReasonProblem(reason));
    sqlite::Statement& update = Prepared("UPDATE results SET label = ?2 WHERE id = ?1");
    update.Bind(1, id);
    update.Bind(2, label);
    if (Outcome updated = Run(update); !updated) return updated;
    sqlite::Statement& audit = Prepared(
        "INSERT INTO audit (result_id, time, action, old_label, new_label, person, reason) "
        "VALUES (?1, ?2, 'label', ?3, ?4, ?5, ?6)");
    audit.Bind(1, id);
    audit.Bind(2, CurrentTimestamp());
    audit.Bind(3, old_label);
    audit.Bind(4, label);
    audit.Bind(5, person_);
    audit.Bind(6, reason);
    return Run(audit);
  });
}

// The one path for deletions and restores by id: rows stay in the table, and only `deleted_at` is
// set or cleared. An empty list is done before the reason is looked at.
Outcome Record::Change(std::span<const std::int64_t> ids, bool deleted, std::string_view reason) {
  if (ids.empty()) return Outcome::Done();
  if (std::string problem = ReasonProblem(reason); !problem.empty()) {
    return Outcome::Failed(std::move(problem));
  }
  // One time for the whole call, so a row's `deleted_at` equals the time of its audit entry.
  const std::string now = CurrentTimestamp();
  return InTransaction([&] {
    // Each condition matches only rows not yet in the wanted state. The restore has no use for the
    // time; `?2 IS NOT NULL` is true for it and gives both statements the same two parameters, so
    // the loop can bind them alike.
    sqlite::Statement& update =
        deleted
            ? Prepared("UPDATE results SET deleted_at = ?2 WHERE id = ?1 AND deleted_at IS NULL")
            : Prepared(
                  "UPDATE results SET deleted_at = NULL WHERE id = ?1 AND ?2 IS NOT NULL AND "
                  "deleted_at IS NOT NULL");
    sqlite::Statement& audit = Prepared(
        "INSERT INTO audit (result_id, time, action, person, reason) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    for (std::int64_t id : ids) {
      // SQLite refuses to bind to a statement that has been stepped and not reset.
      update.Reset();
      update.Bind(1, id);
      update.Bind(2, now);
      if (Outcome updated = Run(update); !updated) return updated;
      // Unknown ids, repeats and rows already in the wanted state change nothing and get no entry.
      // Deleting 4, 4 and 9 with 9 deleted before leaves one entry, for the first 4.
      if (sqlite3_changes(db_.get()) == 0) continue;
      audit.Reset();
      audit.Bind(1, id);
      audit.Bind(2, now);
      audit.Bind(3, deleted ? std::string_view("delete") : std::string_view("restore"));
      audit.Bind(4, person_);
      audit.Bind(5, reason);
      if (Outcome audited = Run(audit); !audited) return audited;
    }
    return Outcome::Done();
  });
}

Outcome Record::MarkDeleted(std::span<const std::int64_t> ids, std::string_view reason) {
  return Change(ids, true, reason);
}

Outcome Record::Restore(std::span<const std::int64_t> ids, std::string_view reason) {
  return Change(ids, false, reason);
}

// Deletes in bulk what was live when the user was asked: `last_id` keeps out results added since,
// and `audit_head` those restored since. With 10 and 7, row 11 stays, and so does row 4 if audit
// entry 8 restored it.
Outcome Record::MarkDeletedUpTo(std::int64_t last_id, std::int64_t audit_head,
                                std::string_view reason) {
  if (std::string problem = ReasonProblem(reason); !problem.empty()) {
    return Outcome::Failed(std::move(problem));
  }
  const std::string now = CurrentTimestamp();
  // Live when the user was asked: not restored since.
  constexpr std::string_view kAsked =
      "id <= ?1 AND deleted_at IS NULL AND id NOT IN (SELECT result_id FROM audit WHERE id > ?3 "
      "AND action = 'restore')";
  return InTransaction([&] {
    // Must run before the update, after which the rows no longer match `deleted_at IS NULL` and
    // would get no entry. The entries written here do not disturb the update, since the condition
    // looks only for restores.
    sqlite::Statement& audit = Prepared(
        "INSERT INTO audit (result_id, time, action, person, reason) SELECT id, ?2, 'delete', ?4, "
        "?5 FROM results WHERE " +
        std::string(kAsked));
    audit.Bind(1, last_id);
    audit.Bind(2, now);
    audit.Bind(3, audit_head);
    audit.Bind(4, person_);
    audit.Bind(5, reason);
    if (Outcome audited = Run(audit); !audited) return audited;
    sqlite::Statement& update =
        Prepared("UPDATE results SET deleted_at = ?2 WHERE " + std::string(kAsked));
    update.Bind(1, last_id);
    update.Bind(2, now);
    update.Bind(3, audit_head);
    return Run(update);
  });
}

// A failed read gives 0 too, so 0 alone does not prove the record empty.
std::int64_t Record::Count(Visibility visibility) {
  sqlite::Statement& count = visibility == Visibility::kLive
                                 ? Prepared("SELECT count(*) FROM results WHERE deleted_at IS NULL")
                                 : Prepared("SELECT count(*) FROM results");
  const std::int64_t rows = count.Step() == SQLITE_ROW ? count.Integer(0) : 0;
  // A statement left on a row would hold its read snapshot open.
  count.Reset();
  return rows;
}

// The bound is inclusive: of the ids 8, 9, 10 and 11, a `last_id` of 10 counts three.
std::int64_t Record::CountUpTo(std::int64_t last_id, Visibility visibility) {
  sqlite::Statement& count =
      visibility == Visibility::kLive
          ? Prepared("SELECT count(*) FROM results WHERE id <= ?1 AND deleted_at IS NULL")
          : Prepared("SELECT count(*) FROM results WHERE id <= ?1");
  count.Bind(1, last_id);
  const std::int64_t rows = count.Step() == SQLITE_ROW ? count.Integer(0) : 0;
  count.Reset();
  return rows;
}

// For the queries of PageQuery, whose ?1 to ?3 are bound here in that order.
std::vector<RecordedResult> Record::Rows(std::string_view sql, std::int64_t key, std::size_t limit,
                                         std::int64_t offset) {
  sqlite::Statement& query = Prepared(sql);
  query.Bind(1, key);
  query.Bind(2, static_cast<std::int64_t>(limit));
  query.Bind(3, offset);
  return Read(query);
}

// Stops at the first step that gives no row, so an error ends the list just as its end does. The
// caller must have bound the statement; it is reset on the way out.
std::vector<RecordedResult> Record::Read(sqlite::Statement& query) {
  std::vector<RecordedResult> rows;
  while (query.Step() == SQLITE_ROW) rows.push_back(RowAt(query));
  query.Reset();
  return rows;
}

std::vector<RecordedResult> Record::LatestLiveRowsOf(std::string_view element, std::size_t limit) {
  std::string sql = "SELECT ";
  sql += kColumns;
  sql += " FROM results WHERE element = ?1 AND deleted_at IS NULL ORDER BY id DESC LIMIT ?2";
  sqlite::Statement& query = Prepared(sql);
  query.Bind(1, element);
  query.Bind(2, static_cast<std::int64_t>(limit));
  std::vector<RecordedResult> rows = Read(query);
  // The query takes the newest rows first so that the limit keeps them. Of the ids 3, 5 and 8, a
  // limit of 2 reads 8, 5 and returns 5, 8.
  std::ranges::reverse(rows);
  return rows;
}

// `after_id` itself is left out, so the last id of one page asks for the next, and the database
// does not have to step over the rows before it.
std::vector<RecordedResult> Record::RowsAfter(std::int64_t after_id, std::size_t limit,
                                              Visibility visibility) {
  return Rows(PageQuery("id > ?1", "ASC", visibility), after_id, limit, 0);
}

std::vector<RecordedResult> Record::RowsBefore(std::int64_t before_id, std::size_t limit,
                                               Visibility visibility) {
  // Descending order makes the limit keep the rows nearest to `before_id`; ascending, it would
  // keep the record's first ones. With ids 1 to 9, `before_id` 8 and a limit of 3, it reads 7, 6,
  // 5 and returns 5, 6, 7.
  std::vector<RecordedResult> rows =
      Rows(PageQuery("id < ?1", "DESC", visibility), before_id, limit, 0);
  std::ranges::reverse(rows);
  return rows;
}

// SQLite numbers rows from 1, so the key 0 lets them all through and the offset alone places the
// page. The offset counts only rows of the visibility asked for.
std::vector<RecordedResult> Record::RowsFromStart(std::int64_t offset, std::size_t limit,
                                                  Visibility visibility) {
  return Rows(PageQuery("id > ?1", "ASC", visibility), 0, limit, offset);
}

// The offset counts back from the newest row: with ids 1 to 9, an offset of 2 and a limit of 3, it
// skips 9 and 8 and returns 5, 6, 7.
std::vector<RecordedResult> Record::RowsFromEnd(std::int64_t offset, std::size_t limit,
                                                Visibility visibility) {
  std::vector<RecordedResult> rows =
      Rows(PageQuery("id > ?1", "DESC", visibility), 0, limit, offset);
  std::ranges::reverse(rows);
  return rows;
}

// Reads the first row after id - 1, deleted or not. If the id does not exist that is the next
// higher one, which the comparison rejects: with ids 4 and 6, asking for 5 reads 6 and returns
// nothing.
std::optional<RecordedResult> Record::Row(std::int64_t id) {
  std::vector<RecordedResult> rows = RowsAfter(id - 1, 1, Visibility::kWithDeleted);
  if (rows.empty() || rows.front().id != id) return std::nullopt;
  return std::move(rows.front());
}

// Appends to `entries`. The two labels are optional because deletions and restores are written
// without them.
void Record::ReadAudit(sqlite::Statement& query, std::vector<AuditEntry>& entries) {
  while (query.Step() == SQLITE_ROW) {
    entries.push_back({query.Integer(0), query.Text(1), query.Text(2), query.OptionalText(3),
                       query.OptionalText(4), query.Text(5), query.Text(6)});
  }
  query.Reset();
}

std::vector<AuditEntry> Record::AuditOf(std::int64_t id) {
  return AuditOfResults(std::span(&id, 1));
}

std::vector<AuditEntry> Record::AuditOfResults(std::span<const std::int64_t> ids) {
  // The ids bound as one JSON array: one statement reads the trail of any
  // number of results in the order written.
  std::string array = "[";
  // The ids 3 and 7 become [3,7], and no ids [], which matches nothing. The SQL text is the same
  // for any number of ids, so a single cached statement serves them all.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) array += ',';
    array += std::to_string(ids[i]);
  }
  array += ']';
  std::vector<AuditEntry> entries;
  sqlite::Statement& query =
      Prepared(std::string(kAuditColumns) +
               " FROM audit WHERE result_id IN (SELECT value FROM json_each(?1)) ORDER BY id");
  query.Bind(1, array);
  ReadAudit(query, entries);
  return entries;
}

std::vector<AuditEntry> Record::AuditOfRecord() {
  std::vector<AuditEntry> entries;
  ReadAudit(Prepared(std::string(kAuditColumns) + " FROM audit ORDER BY id"), entries);
  return entries;
}

// Rows come in the order of their ids and not of the request, once each, deleted ones included;
// unknown ids are left out. Asking for 7, 3, 7 reads 3 and then 7.
std::vector<RecordedResult> Record::RowsOf(std::span<const std::int64_t> ids) {
  std::vector<std::int64_t> sorted(ids.begin(), ids.end());
  std::ranges::sort(sorted);
  const auto [first, last] = std::ranges::unique(sorted);
  sorted.erase(first, last);
  std::string sql = "SELECT ";
  sql += kColumns;
  sql += " FROM results WHERE id = ?1";
  sqlite::Statement& query = Prepared(sql);
  std::vector<RecordedResult> rows;
  rows.reserve(sorted.size());
  for (const std::int64_t id : sorted) {
    query.Reset();
    query.Bind(1, id);
    std::vector<RecordedResult> found = Read(query);
    if (!found.empty()) rows.push_back(std::move(found.front()));
  }
  return rows;
}

// Hands rows over one at a time, so the record need not fit in memory. Returning false from `take`
// ends the walk early and still counts as success; false comes back only when reading failed,
// perhaps after some rows were taken.
bool Record::ForEachRow(Visibility visibility,
                        const std::function<bool(const RecordedResult&)>& take) {
  std::string sql = "SELECT ";
  sql += kColumns;
  sql += " FROM results";
  if (visibility == Visibility::kLive) sql += " WHERE deleted_at IS NULL";
  sql += " ORDER BY id";
  // A statement of its own, read in one snapshot: the cached ones may be
  // used by `take`.
  sqlite::Statement query(db_.get(), sql);
  if (!query.valid()) return false;
  int step = SQLITE_ROW;
  while ((step = query.Step()) == SQLITE_ROW) {
    if (!take(RowAt(query))) return true;
  }
  return step == SQLITE_DONE;
}

// Reads the lots, then the titrations of each, then the current choice. An error in any of these
// drops what was read before it, so the caller gets the error and not a partial list.
TitrantLots Record::ReadTitrantLots() {
  TitrantLots read;
  sqlite::Statement& lots = Prepared(
      "SELECT id, name, factor, standardised_on, standardised_by, expires_on, rsd_percent "
      "FROM titrant_lots ORDER BY id");
  int step = SQLITE_ROW;
  while ((step = lots.Step()) == SQLITE_ROW) {
    // The empty braces hold the place of the titration factors, which the loop below fills in for
    // each lot.
    read.lots.push_back({lots.Integer(0),
                         lots.Text(1),
                         lots.Text(2),
                         lots.Text(3),
                         lots.Text(4),
                         lots.Text(5),
                         {},
                         lots.Text(6)});
  }
  if (step != SQLITE_DONE) return {{}, std::nullopt, lots.error()};
  lots.Reset();
  sqlite::Statement& titrations =
      Prepared("SELECT factor FROM titrant_titrations WHERE lot_id = ?1 ORDER BY position");
  for (TitrantLot& lot : read.lots) {
    titrations.Reset();
    titrations.Bind(1, lot.id);
    while ((step = titrations.Step()) == SQLITE_ROW)
      lot.titration_factors.push_back(titrations.Text(0));
    if (step != SQLITE_DONE) return {{}, std::nullopt, titrations.error()};
  }
  titrations.Reset();
  sqlite::Statement& current = Prepared("SELECT lot_id FROM titrant_current");
  step = current.Step();
  // No row here means that no lot is current, and `current` stays unset.
  if (step == SQLITE_ROW) read.current = current.Integer(0);
  if (step != SQLITE_ROW && step != SQLITE_DONE) return {{}, std::nullopt, current.error()};
  current.Reset();
  return read;
}

// Writes the lot, its titrations and the audit entry together. A lot that LotProblem objects to is
// refused before any transaction begins, and a failure returns the id 0.
Insertion Record::AddTitrantLot(const TitrantLot& lot, std::string_view by) {
  if (const std::string problem = LotProblem(lot); !problem.empty()) return {0, problem};
  std::int64_t id = 0;
  const std::string now = CurrentTimestamp();
  const Outcome written = InTransaction([&] {
    sqlite::Statement& insert = Prepared(
        "INSERT INTO titrant_lots (name, nominal_concentration, factor, standardised_on, "
        "standardised_by, expires_on, rsd_percent) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.Bind(1, lot.name);
    // Comes from the constant, not from `lot`.
    insert.Bind(2, kNominalConcentration);
    insert.Bind(3, lot.factor);
    insert.Bind(4, lot.standardised_on);
    insert.Bind(5, lot.standardised_by);
    insert.Bind(6, lot.expires_on);
    insert.Bind(7, lot.rsd_percent);
    if (Outcome inserted = Run(insert); !inserted) return inserted;
    // Kept before the titrations go in, because each of their inserts can change the last rowid.
    id = sqlite3_last_insert_rowid(db_.get());
    sqlite::Statement& titration =
        Prepared("INSERT INTO titrant_titrations (lot_id, position, factor) VALUES (?1, ?2, ?3)");
    for (std::size_t i = 0; i < lot.titration_factors.size(); ++i) {
      titration.Reset();
      titration.Bind(1, id);
      // Positions start at 1 and keep the order given: the first factor gets 1, the second 2, and
      // ReadTitrantLots sorts by them.
      titration.Bind(2, static_cast<std::int64_t>(i + 1));
      titration.Bind(3, lot.titration_factors[i]);
      if (Outcome inserted = Run(titration); !inserted) return inserted;
    }
    sqlite::Statement& audit =
        Prepared("INSERT INTO titrant_audit (lot_id, time, action, by) VALUES (?1, ?2, 'add', ?3)");
    audit.Bind(1, id);
    audit.Bind(2, now);
    audit.Bind(3, by);
    return Run(audit);
  });
  if (!written) return {0, written.error};
  return {id, {}};
}

// No id means that no lot is to be current. Choosing what is already current writes nothing, not
// even an audit entry.
Outcome Record::SetCurrentTitrantLot(std::optional<std::int64_t> id, std::string_view by) {
  const std::string now = CurrentTimestamp();
  return InTransaction([&] {
    sqlite::Statement& before = Prepared("SELECT lot_id FROM titrant_current");
    const int step = before.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return Failure(before);
    const std::optional<std::int64_t> was =
        step == SQLITE_ROW ? std::optional(before.Integer(0)) : std::nullopt;
    before.Reset();
    if (was == id) return Outcome::Done();
    // A lot goes in under the fixed value 1 of `one`, for OR REPLACE to act on. Without an id the
    // table is emptied, and there is no parameter to bind.
    sqlite::Statement& change =
        id ? Prepared("INSERT OR REPLACE INTO titrant_current (one, lot_id) VALUES (1, ?1)")
           : Prepared("DELETE FROM titrant_current");
    if (id) change.Bind(1, *id);
    if (Outcome changed = Run(change); !changed) return changed;
    sqlite::Statement& audit =
        Prepared("INSERT INTO titrant_audit (lot_id, time, action, by) VALUES (?1, ?2, ?3, ?4)");
    if (id) {
      audit.Bind(1, *id);
    } else {
      // The entry for "none current" names no lot; the NULL also clears an id bound to this cached
      // statement earlier.
      audit.BindNull(1);
    }
    audit.Bind(2, now);
    audit.Bind(3, id ? std::string_view("current") : std::string_view("none current"));
    audit.Bind(4, by);
    return Run(audit);
  });
}

// SQLite moves this number when another connection commits, not for this one's own writes, so only
// values from the same record can be compared. A failed read gives 0.
std::int64_t Record::ChangeVersion() {
  return sqlite::QueryInteger(db_.get(), "PRAGMA data_version").value_or(0);
}

// Marks a point in the trail: MarkDeletedUpTo and DeletionsSince treat entries with higher ids as
// made since. An empty trail gives 0, below the first entry.
std::int64_t Record::AuditHead() {
  sqlite::Statement& head = Prepared("SELECT coalesce(max(id), 0) FROM audit");
  const std::int64_t id = head.Step() == SQLITE_ROW ? head.Integer(0) : 0;
  head.Reset();
  return id;
}

// Label changes do not count, as they move no row in or out of the live ones. After a head of 7,
// an entry 8 for a label gives false, and an entry 9 for a deletion true.
bool Record::DeletionsSince(std::int64_t audit_head) {
  // A walk over the entries after the head alone, by their ids.
  sqlite::Statement& since =
      Prepared("SELECT count(*) FROM audit WHERE id > ?1 AND action IN ('delete', 'restore')");
  since.Bind(1, audit_head);
  // Unread, the rows are taken to have moved: read again rather than trusted.
  const bool moved = since.Step() != SQLITE_ROW || since.Integer(0) > 0;
  since.Reset();
  return moved;
}

// A path without a file has no identity and so never equals the stored one: a removed file answers
// false just as a replaced one does.
bool Record::IsAtItsPath() const { return IdentityOf(file_) == identity_; }

}  // namespace history
