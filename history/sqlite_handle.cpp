/*
 * Wraps SQLite's prepare, bind, step and column calls so that a failure is kept in the statement
 * and surfaces at the step. A caller prepares, binds, calls Step() and reads columns while it
 * answers SQLITE_ROW; Reset() readies the same statement for another run. QueryInteger takes that
 * path for one value, while Execute hands its text to sqlite3_exec and returns just the code.
 */
#include "history/sqlite_handle.h"

namespace history::sqlite {

Statement::Statement(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int prepared =
      sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (prepared == SQLITE_OK && stmt) {
    stmt_.reset(stmt);
    return;
  }
  sqlite3_finalize(stmt);
  // An empty text prepares to no statement at all, with SQLITE_OK.
  failure_ = prepared == SQLITE_OK ? SQLITE_MISUSE : prepared;
  error_ = prepared == SQLITE_OK ? "no statement to prepare" : sqlite3_errmsg(db);
}

void Statement::Reset() {
  // A failed prepare left no handle, so its code survives Reset() and Step() keeps answering it.
  if (!stmt_) return;
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
  failure_ = SQLITE_OK;
}

void Statement::Bound(int code) {
  // The first failure wins: a later bind, good or bad, must not hide it.
  if (code == SQLITE_OK || failure_ != SQLITE_OK) return;
  failure_ = code;
  error_ = sqlite3_errmsg(sqlite3_db_handle(stmt_.get()));
}

void Statement::Bind(int index, std::int64_t value) {
  if (stmt_) Bound(sqlite3_bind_int64(stmt_.get(), index, value));
}

void Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies the text, so the caller's may go. An
  // empty view may point nowhere, which SQLite would bind as NULL.
  if (stmt_) {
    Bound(sqlite3_bind_text64(stmt_.get(), index, text.data() ? text.data() : "", text.size(),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
  }
}

void Statement::BindNull(int index) {
  if (stmt_) Bound(sqlite3_bind_null(stmt_.get(), index));
}

int Statement::Step() {
  if (failure_ != SQLITE_OK) return failure_;
  if (!stmt_) return SQLITE_MISUSE;
  const int step = sqlite3_step(stmt_.get());
  if (step != SQLITE_ROW && step != SQLITE_DONE) {
    error_ = sqlite3_errmsg(sqlite3_db_handle(stmt_.get()));
  }
  return step;
}

std::int64_t Statement::Integer(int column) const {
  return stmt_ ? sqlite3_column_int64(stmt_.get(), column) : 0;
}

std::string Statement::Text(int column) const {
  if (!stmt_) return {};
  // The text is fetched before its size: the fetch may convert the value to UTF-8, and the byte
  // count is then of that form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  const int size = sqlite3_column_bytes(stmt_.get(), column);
  return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::string> Statement::OptionalText(int column) const {
  if (!stmt_ || sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL) return std::nullopt;
  return Text(column);
}

int Execute(sqlite3* db, std::string_view sql) {
  // sqlite3_exec reads up to a NUL, which a view need not end with.
  const std::string text(sql);
  return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
}

std::optional<std::int64_t> QueryInteger(sqlite3* db, std::string_view sql, int* code) {
  Statement statement(db, sql);
  const int step = statement.Step();
  // A query without rows reports SQLITE_DONE here, so a caller can tell it from an error.
  if (code) *code = step == SQLITE_ROW ? SQLITE_OK : step;
  if (step != SQLITE_ROW) return std::nullopt;
  return statement.Integer(0);
}

}  // namespace history::sqlite
