#include "history/sqlite_handle.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "history/sqlite_transaction.h"
#include "tests/history/record/record_fixture.h"

// The statement and transaction owners on a real database file: a failed
// prepare or bind is carried to the step with SQLite's words, and a
// transaction ends at its scope whatever way it is left.
namespace history::sqlite {
namespace {

using record_test::RecordTest;

class SqliteHandleTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    std::filesystem::create_directories(file_.parent_path());
    writer_ = Connect();
    other_ = Connect();
    ASSERT_EQ(Execute(writer_.get(), "PRAGMA journal_mode = WAL; CREATE TABLE t (x INTEGER)"),
              SQLITE_OK);
  }

  Database Connect() {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(file_.c_str(), &raw), SQLITE_OK);
    return Database(raw);
  }

  std::int64_t Rows() { return QueryInteger(other_.get(), "SELECT count(*) FROM t").value_or(-1); }
  // Whether another connection may write now: no transaction holds the lock.
  bool OtherCanWrite() {
    const bool began = Execute(other_.get(), "BEGIN IMMEDIATE") == SQLITE_OK;
    if (began) Execute(other_.get(), "ROLLBACK");
    return began;
  }

  Database writer_;
  Database other_;
};

TEST_F(SqliteHandleTest, FailedBindIsToldAtTheStepAndNothingRuns) {
  Statement insert(writer_.get(), "INSERT INTO t (x) VALUES (?1)");
  ASSERT_TRUE(insert.valid());
  insert.Bind(2, std::int64_t{7});  // there is no second parameter
  insert.Bind(1, std::int64_t{7});
  EXPECT_EQ(insert.Step(), SQLITE_RANGE);
  EXPECT_EQ(insert.error(), "column index out of range");
  EXPECT_EQ(Rows(), 0);
  // A reset forgets the failed bind: the statement runs again.
  insert.Reset();
  insert.Bind(1, std::int64_t{7});
  EXPECT_EQ(insert.Step(), SQLITE_DONE);
  EXPECT_EQ(Rows(), 1);
}

TEST_F(SqliteHandleTest, RefusedPrepareIsToldAtEveryStepWithoutACrash) {
  Statement query(writer_.get(), "SELECT x FROM gone WHERE x = ?1");
  EXPECT_FALSE(query.valid());
  query.Reset();
  query.Bind(1, std::string_view("a"));
  for (int press = 0; press < 2; ++press) {
    EXPECT_EQ(query.Step(), SQLITE_ERROR);
    EXPECT_EQ(query.error(), "no such table: gone");
    EXPECT_EQ(query.Integer(0), 0);
    EXPECT_EQ(query.OptionalText(0), std::nullopt);
  }
}

TEST_F(SqliteHandleTest, TransactionEndsAtItsScopeUnlessCommitted) {
  const struct {
    const char* name;
    bool commit;
    bool raise;
    std::int64_t rows;
  } cases[] = {
      {"committed", true, false, 1},
      {"left without a commit", false, false, 0},
      {"left by an exception", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Execute(other_.get(), "DELETE FROM t"), SQLITE_OK);
    try {
      Transaction transaction(writer_.get(), "BEGIN IMMEDIATE");
      ASSERT_TRUE(transaction.active());
      ASSERT_EQ(Execute(writer_.get(), "INSERT INTO t (x) VALUES (1)"), SQLITE_OK);
      EXPECT_FALSE(OtherCanWrite());
      if (c.raise) throw std::bad_alloc();
      if (c.commit) {
        EXPECT_TRUE(transaction.Commit());
      }
    } catch (const std::bad_alloc&) {
      EXPECT_TRUE(c.raise);
    }
    EXPECT_EQ(sqlite3_get_autocommit(writer_.get()), 1);
    EXPECT_TRUE(OtherCanWrite());
    EXPECT_EQ(Rows(), c.rows);
  }
}

// A commit that fails keeps SQLite's reason, not the words of the rollback
// that follows ("not an error", "no transaction is active").
TEST_F(SqliteHandleTest, FailedCommitKeepsItsReasonAndRollsBack) {
  ASSERT_EQ(Execute(writer_.get(),
                    "PRAGMA foreign_keys = ON; CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                    "CREATE TABLE child (parent REFERENCES parent DEFERRABLE INITIALLY DEFERRED)"),
            SQLITE_OK);
  {
    Transaction transaction(writer_.get(), "BEGIN IMMEDIATE");
    ASSERT_EQ(Execute(writer_.get(), "INSERT INTO child VALUES (5)"), SQLITE_OK);
    EXPECT_FALSE(transaction.Commit());
    EXPECT_EQ(transaction.error(), "FOREIGN KEY constraint failed");
  }
  EXPECT_TRUE(OtherCanWrite());
  EXPECT_EQ(QueryInteger(other_.get(), "SELECT count(*) FROM child"), 0);
}

TEST_F(SqliteHandleTest, BeginRefusedInsideATransactionSaysWhy) {
  Transaction outer(writer_.get(), "BEGIN");
  ASSERT_TRUE(outer.active());
  Transaction inner(writer_.get(), "BEGIN");
  EXPECT_FALSE(inner.active());
  EXPECT_EQ(inner.error(), "cannot start a transaction within a transaction");
  EXPECT_FALSE(inner.Commit());
}

}  // namespace
}  // namespace history::sqlite
