#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

// One transaction on a connection, rolled back when it goes out of scope
// unless Commit() succeeded: a failure, an early return or an exception
// (std::bad_alloc in the middle of an import) never leaves it open, where it
// would hold the write lock and lose everything after it at exit.
namespace history::sqlite {

class Transaction {
 public:
  // "BEGIN IMMEDIATE" for a write (the lock taken now, waited for by the
  // busy handler), "BEGIN" for reads that must see one snapshot.
  Transaction(sqlite3* db, std::string_view begin);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // Whether BEGIN succeeded; when not, error() says why.
  bool active() const { return active_; }
  // True when committed; when not, error() holds SQLite's words, read
  // before the rollback that follows could replace them.
  bool Commit();
  const std::string& error() const { return error_; }

 private:
  sqlite3* db_;
  bool active_ = false;
  std::string error_;
};

}  // namespace history::sqlite
