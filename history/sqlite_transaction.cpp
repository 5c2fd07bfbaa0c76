#include "history/sqlite_transaction.h"

#include "history/sqlite_handle.h"

namespace history::sqlite {

Transaction::Transaction(sqlite3* db, std::string_view begin) : db_(db) {
  active_ = Execute(db_, begin) == SQLITE_OK;
  if (!active_) error_ = sqlite3_errmsg(db_);
}

Transaction::~Transaction() {
  // SQLite may have rolled back by itself (a full disk, an I/O error); then
  // there is nothing left to end. Called straight, with no text to copy: an
  // allocation failing here, while an exception unwinds, would end the program.
  if (active_ && sqlite3_get_autocommit(db_) == 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

bool Transaction::Commit() {
  if (!active_) return false;
  if (Execute(db_, "COMMIT") != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    return false;
  }
  active_ = false;
  return true;
}

}  // namespace history::sqlite
