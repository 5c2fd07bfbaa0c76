#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Thin owners of SQLite's connection and statement handles: one place that
// closes and finalizes, and values always bound, never spliced into SQL.
namespace history::sqlite {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// A prepared statement that carries its first failure: a statement SQLite
// refused to prepare, or a value it refused to bind, is never run; Step()
// then answers that failure's code and error() its words. So a caller checks
// once, at the step, and every prepare and bind before it is checked too.
class Statement {
 public:
  Statement() = default;
  // Prepares `sql`; valid() tells whether it could be.
  Statement(sqlite3* db, std::string_view sql);

  bool valid() const { return stmt_ != nullptr; }
  // Resets the statement and clears its bindings and a failed bind, for
  // another run.
  void Reset();

  void Bind(int index, std::int64_t value);
  void Bind(int index, std::string_view text);
  void BindNull(int index);

  // SQLITE_ROW, SQLITE_DONE or the error code (of the prepare or a bind
  // when one failed, and then nothing is run).
  int Step();
  // SQLite's words for the last failure of this statement: its prepare, a
  // bind or a step, read at the moment it failed.
  const std::string& error() const { return error_; }

  std::int64_t Integer(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptionalText(int column) const;

 private:
  void Bound(int code);

  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
  int failure_ = SQLITE_OK;  // of the prepare or a bind, until Reset()
  std::string error_;
};

// Runs SQL without results (pragmas, schema steps, transaction control);
// returns SQLite's result code.
int Execute(sqlite3* db, std::string_view sql);

// The single integer a query such as "PRAGMA user_version" returns.
std::optional<std::int64_t> QueryInteger(sqlite3* db, std::string_view sql, int* code = nullptr);

}  // namespace history::sqlite
