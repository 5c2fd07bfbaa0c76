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

class Statement {
 public:
  Statement() = default;
  // Prepares `sql`; valid() tells whether it could be.
  Statement(sqlite3* db, std::string_view sql);

  bool valid() const { return stmt_ != nullptr; }
  // Resets the statement and clears its bindings for another run.
  void Reset();

  void Bind(int index, std::int64_t value);
  void Bind(int index, std::string_view text);
  void BindNull(int index);

  // SQLITE_ROW, SQLITE_DONE or the error code.
  int Step();

  std::int64_t Integer(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptionalText(int column) const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

// Runs SQL without results (pragmas, schema steps, transaction control);
// returns SQLite's result code.
int Execute(sqlite3* db, std::string_view sql);

// The single integer a query such as "PRAGMA user_version" returns.
std::optional<std::int64_t> QueryInteger(sqlite3* db, std::string_view sql, int* code = nullptr);

}  // namespace history::sqlite
