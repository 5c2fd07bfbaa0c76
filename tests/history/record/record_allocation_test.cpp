#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "history/record.h"
#include "tests/history/record/record_fixture.h"

// The record when memory runs out in the middle of a write, as SQLite tests
// itself: the n-th allocation of the C++ side fails with std::bad_alloc, for
// every n until the import gets through. Whatever n, no transaction is left
// open: another connection can write at once, nothing of the failed import
// is kept, and the same record goes on writing.
namespace {

// Allocations still allowed before one fails; negative for no failure.
std::atomic<long> allowed{-1};

void* Allocate(std::size_t size) {
  if (allowed.load() >= 0 && allowed.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace history {
namespace {

using record_test::RecordTest;
using record_test::Result;
using record_test::WriteBytes;

TEST_F(RecordTest, ImportOutOfMemoryAtAnyAllocationLeavesNoTransactionOpen) {
  const std::filesystem::path csv = folder_ / "history.csv";
  std::string text = "titration-history 1\r\n";
  for (int i = 0; i < 20; ++i) text += "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,15.2\r\n";
  std::filesystem::create_directories(folder_);
  WriteBytes(csv, text);
  long failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    std::filesystem::remove_all(file_.parent_path());
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    bool out_of_memory = false;
    Import import;
    allowed = n;
    try {
      import = record->ImportCsvOnce(csv);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
    allowed = -1;
    Record::Opening other = Record::Open(file_, 100);
    ASSERT_TRUE(other.record);
    ASSERT_TRUE(other.record->Insert(Result(1))) << "the import's transaction is still open";
    if (!out_of_memory) {
      EXPECT_EQ(import.status, Import::Status::kImported);
      EXPECT_EQ(record->Count(Visibility::kLive), 21);
      break;
    }
    ++failures;
    EXPECT_EQ(other.record->Count(Visibility::kLive), 1);
    EXPECT_TRUE(record->Insert(Result(2)));
    EXPECT_EQ(record->ImportCsvOnce(csv).status, Import::Status::kImported);
    EXPECT_EQ(other.record->Count(Visibility::kLive), 22);
  }
  // The loop went through every allocation of an import, not none of them.
  EXPECT_GT(failures, 20);
}

}  // namespace
}  // namespace history
