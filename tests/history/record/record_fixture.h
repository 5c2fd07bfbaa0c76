#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "history/record.h"
#include "history/uuid.h"

// A fresh folder per test for the record, removed afterwards; the database
// itself sits in a subfolder that does not exist yet.
namespace record_test {

namespace fs = std::filesystem;

// A press of its own each call: a fresh uuid.
inline history::NewResult Result(int number) {
  return {"2024-05-01T14:03:07+02:00",
          "Eu",
          std::to_string(number),
          "10",
          "10",
          1520 + number,
          history::NewUuid(),
          history::Origin::kDesktop};
}

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("record_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    file_ = folder_ / "sub" / "history.sqlite";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::unique_ptr<history::Record> OpenRecord() {
    history::Record::Opening opening = history::Record::Open(file_);
    // EXPECT lets the function go on and return, so a null pointer can come back and callers need
    // an ASSERT.
    EXPECT_EQ(opening.status, history::OpenStatus::kOpened);
    return std::move(opening.record);
  }

  fs::path folder_;
  fs::path file_;
};

}  // namespace record_test
