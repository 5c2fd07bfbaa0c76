/*
 * Checks the writing of CSV fields and records, and the reading of one record at a given position.
 * The reader returns a status and the position where reading goes on, so a caller can step through
 * a text and get past damage. The round trip follows that chain of positions from record to
 * record.
 */
#include "history/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace history::csv {
namespace {

// A field is quoted when it holds the separator in use, a quote, a CR or an LF, and inner quotes
// are doubled. So 0,5 needs quotes between commas but not between semicolons.
TEST(CsvTest, QuotesOnlyWhatMustBeQuoted) {
  const struct {
    std::string_view field;
    char separator;
    std::string_view written;
  } cases[] = {
      {"Eu", ',', "Eu"},
      {"", ',', ""},
      {"0,5", ',', "\"0,5\""},
      {"0,5", ';', "0,5"},
      {"a;b", ';', "\"a;b\""},
      {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\nlines", ',', "\"two\nlines\""},
      {"cr\r", ',', "\"cr\r\""},
      {"tab\there", '\t', "\"tab\there\""},
      {"Навеска", ',', "Навеска"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendField(out, c.field, c.separator);
    EXPECT_EQ(out, c.written) << c.field;
  }
}

// Whatever AppendRecord writes, ReadRecordAt gives back field for field.
TEST(CsvTest, RecordsReadBackAsWritten) {
  const std::vector<std::vector<std::string_view>> records = {
      {"a", "b", "c"},
      {"", "", ""},
      {"0,5", "\"", "\r\n", "x\ny", ",,,"},
      {"single"},
  };
  std::string text;
  for (const auto& fields : records) {
    AppendRecord(text, fields, ',');
  }
  std::size_t pos = 0;
  for (const auto& fields : records) {
    const ReadRecord record = ReadRecordAt(text, pos, ',');
    // Stops at the first bad record, since a wrong next position would make the later comparisons
    // meaningless.
    ASSERT_EQ(record.status, ReadRecord::Status::kRecord);
    EXPECT_EQ(record.fields, std::vector<std::string>(fields.begin(), fields.end()));
    pos = record.next;
  }
  EXPECT_EQ(pos, text.size());
}

// After bad quoting, reading goes on behind the next LF, even one inside an unclosed quote: the
// last case resumes at 3, after the first line. A torn record has no LF to resume at, so next is
// the end of the text.
TEST(CsvTest, DamagedRecordsAndWhereReadingGoesOn) {
  const struct {
    std::string_view text;
    ReadRecord::Status status;
    std::size_t next;
  } cases[] = {
      {"a,b\nc\n", ReadRecord::Status::kRecord, 4},  // a bare LF ends a record too
      {"a,b\r\nc\n", ReadRecord::Status::kRecord, 5},
      {"a,b", ReadRecord::Status::kTorn, 3},                     // no record end
      {"a,\"b", ReadRecord::Status::kTorn, 4},                   // quote never closed
      {"a,b\"c\nnext\n", ReadRecord::Status::kBadQuoting, 6},    // quote inside a field
      {"\"a\"b,c\nnext\n", ReadRecord::Status::kBadQuoting, 7},  // text after the quote
      {"a\rb\nnext\n", ReadRecord::Status::kBadQuoting, 4},      // lone CR
      {"\"a\nb\nnext", ReadRecord::Status::kBadQuoting, 3},      // unclosed, resync at line
  };
  for (const auto& c : cases) {
    const ReadRecord record = ReadRecordAt(c.text, 0, ',');
    EXPECT_EQ(record.status, c.status) << c.text;
    EXPECT_EQ(record.next, c.next) << c.text;
  }
}

}  // namespace
}  // namespace history::csv
