#include "history/history_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "history/former_history_text.h"

namespace history::format {
namespace {

using history_test::FormerFile;
using history_test::FormerHeader;
using history_test::FormerRow;

const HistoryRow kEu{"2024-05-01T14:03:07+02:00", "Eu", "0,5", "10", "10", {false, 1520}, ""};
const HistoryRow kOdd{
    "2024-05-01T14:04:00+02:00", "Sr \"x\"", "a\r\nb", "", "Vэдта", {false, 1500}, ""};

TEST(HistoryFormatTest, WritesTheDocumentedText) {
  EXPECT_EQ(FormerFile({kEu}),
            "titration-history 1\r\n"
            "2024-05-01T14:03:07+02:00,Eu,\"0,5\",10,10,15.2\r\n");
}

TEST(HistoryFormatTest, RowsReadBackAsWritten) {
  const std::vector<HistoryRow> rows = {kEu, kOdd, kEu};
  const Decoded decoded = DecodeFile(FormerFile(rows));
  EXPECT_EQ(decoded.header, Header::kOurs);
  EXPECT_EQ(decoded.rows, rows);
  EXPECT_EQ(decoded.skipped, 0u);
}

// Earlier versions kept a content as the calculation's text, exponent and
// all; it is read once, here, into the row's number.
TEST(HistoryFormatTest, ContentIsReadOnceIntoHundredths) {
  const Decoded decoded =
      DecodeFile(FormerHeader() + "2024-05-01T14:04:00+02:00,Sr,0.25,12.5,20,1.095E1\r\n");
  ASSERT_EQ(decoded.rows.size(), 1u);
  EXPECT_EQ(decoded.rows[0].content, (Hundredths{false, 1095}));
  EXPECT_EQ(FormerRow(decoded.rows[0]), "2024-05-01T14:04:00+02:00,Sr,0.25,12.5,20,10.95\r\n");
}

// Windows editors start a UTF-8 file with a byte-order mark.
TEST(HistoryFormatTest, ByteOrderMarkIsPassedOver) {
  const Decoded decoded = DecodeFile("\xEF\xBB\xBF" + FormerFile({kEu}));
  EXPECT_EQ(decoded.header, Header::kOurs);
  EXPECT_EQ(decoded.rows, std::vector<HistoryRow>{kEu});
  EXPECT_EQ(decoded.skipped, 0u);
}

TEST(HistoryFormatTest, EmptyTextIsAnEmptyHistory) {
  const Decoded decoded = DecodeFile("");
  EXPECT_EQ(decoded.header, Header::kOurs);
  EXPECT_TRUE(decoded.rows.empty());
}

// Each damaged line is skipped and counted; the good rows around it load.
TEST(HistoryFormatTest, DamagedLinesAreSkippedAndCounted) {
  const std::string good = FormerRow(kEu);
  const std::string_view damaged[] = {
      "2024-05-01T14:03:07+02:00,Eu,0.5,10,15.2\r\n",           // five fields
      "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,15.2,x\r\n",      // seven
      "2024-05-01T14:03:07+02:00,Eu,0\"5,10,10,15.2\r\n",       // quote in a field
      "2024-05-01 14:03:07,Eu,0.5,10,10,15.2\r\n",              // date form
      "2024-02-30T14:03:07+02:00,Eu,0.5,10,10,15.2\r\n",        // no such day
      "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,15,2\r\n",        // comma mark splits it
      "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,\"15,2\"\r\n",    // content with a comma
      "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,abc\r\n",         // content no number
      "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,1E-5\r\n",        // not whole hundredths
      "2024-05-01T14:03:07+02:00,\xC3\x28,0.5,10,10,15.2\r\n",  // not UTF-8
      "\r\n",                                                   // empty line
      "some foreign line\n",
  };
  for (std::string_view line : damaged) {
    const Decoded decoded = DecodeFile(FormerHeader() + good + std::string(line) + good);
    EXPECT_EQ(decoded.rows, (std::vector<HistoryRow>{kEu, kEu})) << line;
    EXPECT_EQ(decoded.skipped, 1u) << line;
  }
}

TEST(HistoryFormatTest, TornLastLineIsSkipped) {
  std::string text = FormerHeader() + FormerRow(kEu) + FormerRow(kEu);
  text.pop_back();  // even a record missing only its LF was cut short
  Decoded decoded = DecodeFile(text);
  EXPECT_EQ(decoded.rows, std::vector<HistoryRow>{kEu});
  EXPECT_EQ(decoded.skipped, 1u);

  // An append after the tear starts a new line; both the torn line and the
  // rows around it come out right.
  text += "\r\n" + FormerRow(kEu);
  decoded = DecodeFile(text);
  EXPECT_EQ(decoded.rows, (std::vector<HistoryRow>{kEu, kEu}));
  EXPECT_EQ(decoded.skipped, 1u);
}

// A torn record with a line break inside a quoted field reads as its two
// lines, each counted; the next append's rows still load.
TEST(HistoryFormatTest, TornMultiLineRecordCountsEachLine) {
  std::string text = FormerHeader() + FormerRow(kOdd);
  text.resize(text.find("b\"") + 1);  // cut inside "a\r\nb"
  text += "\r\n" + FormerRow(kEu);
  const Decoded decoded = DecodeFile(text);
  EXPECT_EQ(decoded.rows, std::vector<HistoryRow>{kEu});
  EXPECT_EQ(decoded.skipped, 2u);
}

TEST(HistoryFormatTest, HeaderDecidesWhetherTheFileIsOurs) {
  const struct {
    std::string_view first_line;
    Header header;
  } cases[] = {
      {"titration-history 1\r\n", Header::kOurs},
      {"titration-history 1\n", Header::kOurs},
      {"titration-history 2\r\n", Header::kNewerVersion},
      {"titration-history 10\r\n", Header::kNewerVersion},
      {"titration-history 99999999999\r\n", Header::kNewerVersion},
      {"titration-history 0\r\n", Header::kForeign},
      {"titration-history 01\r\n", Header::kForeign},
      {"titration-history\r\n", Header::kForeign},
      {"titration-history 1 x\r\n", Header::kForeign},
      {"titration-history,1\r\n", Header::kForeign},
      {"Date,Element,Mass (g)\r\n", Header::kForeign},
      {"titration-history 1", Header::kForeign},  // torn header
  };
  for (const auto& c : cases) {
    const std::string text = std::string(c.first_line) + FormerRow(kEu);
    EXPECT_EQ(DecodeHeader(text), c.header) << c.first_line;
    const Decoded decoded = DecodeFile(text);
    EXPECT_EQ(decoded.header, c.header) << c.first_line;
    // Only our own version's rows are loaded.
    EXPECT_EQ(decoded.rows.size(), c.header == Header::kOurs ? 1u : 0u) << c.first_line;
  }
}

TEST(HistoryFormatTest, ValidRows) {
  EXPECT_TRUE(IsValidRow(kEu));
  EXPECT_TRUE(IsValidRow(kOdd));
  HistoryRow bad = kEu;
  bad.time = "yesterday";
  EXPECT_FALSE(IsValidRow(bad));
  bad = kEu;
  bad.volume_x = "\xFF";
  EXPECT_FALSE(IsValidRow(bad));
}

}  // namespace
}  // namespace history::format
