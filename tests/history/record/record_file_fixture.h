#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "history/record.h"

// A record file in a fresh folder of its own, removed afterwards, and a
// look into it with a connection of the test's own, as another program
// would have.
namespace record_test {

class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    folder_ = std::filesystem::temp_directory_path() / ("record_file_" + std::to_string(seed()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path File() const { return folder_ / "history.sqlite"; }
  std::unique_ptr<history::Record> Open() {
    history::Record::Opening opening = history::Record::Open(File());
    EXPECT_EQ(opening.status, history::OpenStatus::kOpened);
    return std::move(opening.record);
  }
  // The first column of the first row, or "(none)".
  std::string Query(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(File().string().c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::string value = "(none)";
    if (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      value = text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace record_test
