/*
 * Keeps results in an SQLite file until they are removed, so they outlast the program. One file
 * can hold rows for several records; an Outbox works under the key given to Open, and only
 * OtherRecords and Adopt look beyond it. Keep adds a row, Waiting reads the oldest without taking
 * them out, and Remove deletes one by its uuid.
 */
#include "history/outbox.h"

#include <sqlite3.h>

namespace history {
namespace {

// Other programs of this PC's person may send from the same file at once.
constexpr int kBusyTimeoutMilliseconds = 5000;

// SQLite fills in seq above the largest one present, which gives the order of waiting. UNIQUE
// (record, uuid) is what Keep and Adopt lean on to avoid doubles. An existing table is not altered
// by this statement, so a column added here does not reach files made earlier.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS waiting ("
    " seq INTEGER PRIMARY KEY,"
    " record TEXT NOT NULL,"
    " uuid TEXT NOT NULL,"
    " pressed_at TEXT NOT NULL,"
    " element TEXT NOT NULL,"
    " sample_mass TEXT NOT NULL,"
    " volume_edta TEXT NOT NULL,"
    " volume_x TEXT NOT NULL,"
    " content_hundredths INTEGER NOT NULL,"
    " origin TEXT NOT NULL CHECK (origin IN ('desktop', 'web')),"
    " titrant_lot TEXT,"
    " titrant_factor TEXT,"
    " titrant_expired INTEGER,"
    " UNIQUE (record, uuid))";

}  // namespace

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& file, std::string record,
                                     std::string* why) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.string().c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Wrapped before the result is checked: a failed open can still hand back a connection, which
  // holds the error message and has to be closed.
  sqlite::Database db(raw);
  if (opened != SQLITE_OK) {
    *why = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(opened);
    return nullptr;
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMilliseconds);
  // A damaged file is left as it is, never written into: the presses in it
  // may still be read out of it by hand.
  {
    // quick_check gives the single row "ok" for a sound file; the argument 1 stops it at the first
    // problem.
    sqlite::Statement check(db.get(), "PRAGMA quick_check(1)");
    const int checked = check.Step();
    if (checked != SQLITE_ROW) {
      *why = sqlite3_errmsg(db.get());
      return nullptr;
    }
    if (const std::string verdict = check.Text(0); verdict != "ok") {
      *why = "damaged: " + verdict;
      return nullptr;
    }
  }
  if (sqlite::Execute(db.get(), kSchema) != SQLITE_OK) {
    *why = sqlite3_errmsg(db.get());
    return nullptr;
  }
  return std::unique_ptr<Outbox>(new Outbox(std::move(db), std::move(record)));
}

// Keeping a uuid already waiting for this record also returns true: DO NOTHING ends in SQLITE_DONE
// and the first row stays as it was.
bool Outbox::Keep(const NewResult& result, std::string* why) {
  sqlite::Statement insert(
      db_.get(),
      "INSERT INTO waiting (record, uuid, pressed_at, element, sample_mass, volume_edta, volume_x,"
      " content_hundredths, origin, titrant_lot, titrant_factor, titrant_expired)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"
      " ON CONFLICT (record, uuid) DO NOTHING");
  insert.Bind(1, record_);
  insert.Bind(2, result.uuid);
  insert.Bind(3, result.time);
  insert.Bind(4, result.element);
  insert.Bind(5, result.sample_mass);
  insert.Bind(6, result.volume_edta);
  insert.Bind(7, result.volume_x);
  insert.Bind(8, result.content_hundredths);
  insert.Bind(9, result.origin == Origin::kWeb ? "web" : "desktop");
  // The three titrant columns are filled or NULL together; Waiting tells from the lot alone
  // whether there was a titrant.
  if (result.titrant) {
    insert.Bind(10, result.titrant->lot);
    insert.Bind(11, result.titrant->factor);
    insert.Bind(12, std::int64_t{result.titrant->expired ? 1 : 0});
  } else {
    insert.BindNull(10);
    insert.BindNull(11);
    insert.BindNull(12);
  }
  if (insert.Step() != SQLITE_DONE) {
    *why = insert.error();
    return false;
  }
  return true;
}

// Reading removes nothing, so the same rows come back on the next call until Remove has deleted
// them.
std::vector<NewResult> Outbox::Waiting(std::size_t limit) {
  sqlite::Statement select(
      db_.get(),
      "SELECT uuid, pressed_at, element, sample_mass, volume_edta, volume_x, content_hundredths,"
      " origin, titrant_lot, titrant_factor, titrant_expired FROM waiting WHERE record = ?1"
      " ORDER BY seq LIMIT ?2");
  select.Bind(1, record_);
  select.Bind(2, static_cast<std::int64_t>(limit));
  std::vector<NewResult> waiting;
  while (select.Step() == SQLITE_ROW) {
    NewResult result;
    result.uuid = select.Text(0);
    result.time = select.Text(1);
    result.element = select.Text(2);
    result.sample_mass = select.Text(3);
    result.volume_edta = select.Text(4);
    result.volume_x = select.Text(5);
    result.content_hundredths = select.Integer(6);
    result.origin = select.Text(7) == "web" ? Origin::kWeb : Origin::kDesktop;
    if (std::optional<std::string> lot = select.OptionalText(8)) {
      result.titrant = TitrantUse{std::move(*lot), select.Text(9), select.Integer(10) != 0};
    }
    waiting.push_back(std::move(result));
  }
  return waiting;
}

// True also when no such row exists, as a DELETE that matches nothing still completes. False means
// the row may still be there, and SendWaiting then remembers the uuid.
bool Outbox::Remove(std::string_view uuid) {
  sqlite::Statement remove(db_.get(), "DELETE FROM waiting WHERE record = ?1 AND uuid = ?2");
  remove.Bind(1, record_);
  remove.Bind(2, uuid);
  return remove.Step() == SQLITE_DONE;
}

std::int64_t Outbox::Count() {
  sqlite::Statement count(db_.get(), "SELECT count(*) FROM waiting WHERE record = ?1");
  count.Bind(1, record_);
  // A failed count gives -1, so it cannot be taken for an empty outbox.
  return count.Step() == SQLITE_ROW ? count.Integer(0) : -1;
}

// The record whose oldest row was kept first comes first.
std::vector<std::pair<std::string, std::int64_t>> Outbox::OtherRecords() {
  sqlite::Statement select(db_.get(),
                           "SELECT record, count(*) FROM waiting WHERE record <> ?1"
                           " GROUP BY record ORDER BY min(seq)");
  select.Bind(1, record_);
  std::vector<std::pair<std::string, std::int64_t>> others;
  while (select.Step() == SQLITE_ROW) others.emplace_back(select.Text(0), select.Integer(1));
  return others;
}

// Moves the rows of `other` to this record, in one transaction so that a failure leaves both as
// they were. `other` must differ from this outbox's own key, as whatever is still under it at the
// end is deleted.
bool Outbox::Adopt(std::string_view other) {
  if (sqlite::Execute(db_.get(), "BEGIN IMMEDIATE") != SQLITE_OK) return false;
  // A row whose uuid this record already holds is passed over and stays under `other`. With a and
  // b there and b here, a moves and the second b is left for the DELETE. seq is unchanged, so
  // moved rows keep their place in the order.
  sqlite::Statement take(db_.get(), "UPDATE OR IGNORE waiting SET record = ?1 WHERE record = ?2");
  take.Bind(1, record_);
  take.Bind(2, other);
  sqlite::Statement drop(db_.get(), "DELETE FROM waiting WHERE record = ?1");
  drop.Bind(1, other);
  // The update has to run first, and the || stops at the first failure: the DELETE never runs on
  // rows that were not yet moved.
  if (take.Step() != SQLITE_DONE || drop.Step() != SQLITE_DONE ||
      sqlite::Execute(db_.get(), "COMMIT") != SQLITE_OK) {
    sqlite::Execute(db_.get(), "ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace history
