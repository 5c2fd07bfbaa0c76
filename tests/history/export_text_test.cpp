/*
 * Checks the two export forms of history rows: tab-separated text for the clipboard and CSV for a
 * file. Both start with the same column titles, but clipboard lines end in LF and CSV lines in
 * CRLF. The decimal mark passed in shapes the content column and, for CSV, the separator.
 */
#include "history/export_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace history {
namespace {

// The masses use different marks on purpose: typed texts are exported as they stand, and only the
// content follows the mark passed in.
const std::vector<HistoryRow> kRows = {
    {"2024-05-01T14:03:07+02:00", "Eu", "0,5", "10", "10", {false, 1520}, "Lot 7"},
    {"2024-05-01T14:05:00+02:00", "Sr", "0.25", "12.5", "20", {false, 1095}, ""},
    {"2024-05-01T14:06:00+02:00", "a\tb", "say \"x\"", "1", "1", {false, 500}, ""},
};

TEST(ExportTextTest, ClipboardIsTabSeparatedWithTheMarkInUse) {
  EXPECT_EQ(ClipboardText(kRows, ','),
            "Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\tSample\n"
            "2024-05-01T14:03:07+02:00\tEu\t0,5\t10\t10\t15,2\tLot 7\n"
            "2024-05-01T14:05:00+02:00\tSr\t0.25\t12.5\t20\t10,95\t\n"
            "2024-05-01T14:06:00+02:00\t\"a\tb\"\t\"say \"\"x\"\"\"\t1\t1\t5\t\n");
  EXPECT_EQ(ClipboardText({}, '.'), "Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\tSample\n");
}

// With a comma as the mark the separator becomes a semicolon, so 15,2 and 0,5 need no quotes; with
// a point, the typed 0,5 has to be quoted.
TEST(ExportTextTest, CsvSeparatorFollowsTheMark) {
  const std::span<const HistoryRow> first_two(kRows.data(), 2);
  EXPECT_EQ(CsvText(first_two, '.'),
            "Date,Element,Mass (g),V EDTA,Vx,Content (%),Sample\r\n"
            "2024-05-01T14:03:07+02:00,Eu,\"0,5\",10,10,15.2,Lot 7\r\n"
            "2024-05-01T14:05:00+02:00,Sr,0.25,12.5,20,10.95,\r\n");
  EXPECT_EQ(CsvText(first_two, ','),
            "Date;Element;Mass (g);V EDTA;Vx;Content (%);Sample\r\n"
            "2024-05-01T14:03:07+02:00;Eu;0,5;10;10;15,2;Lot 7\r\n"
            "2024-05-01T14:05:00+02:00;Sr;0.25;12.5;20;10,95;\r\n");
}

// A text that a spreadsheet would run as a formula is made a text; numbers,
// signed or not, with either mark or an exponent, stay numbers.
TEST(ExportTextTest, FormulaLikeTextsGetALeadingApostrophe) {
  const struct {
    std::string typed;
    std::string exported;
  } cases[] = {
      {"=1+2", "'=1+2"},  {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},  {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},    {"\rx", "'\rx"},
      {"-0,5", "-0,5"},   {"+12.5", "+12.5"},
      {"-1E-3", "-1E-3"}, {"-", "'-"},
      {"a=b", "a=b"},     {"", ""},
  };
  for (const auto& c : cases) {
    HistoryRow row = kRows[0];
    // The same text goes into a free label and a volume column, to show that both are guarded.
    row.label = c.typed;
    row.volume_x = c.typed;
    const std::string text = ClipboardText(std::span<const HistoryRow>(&row, 1), '.');
    // Drops the column titles, which end at the first LF.
    const std::string line = text.substr(text.find('\n') + 1);
    std::string expected = c.exported;
    // The apostrophe comes first and the quotes go round it, so a tab before x becomes a quoted
    // field starting with the apostrophe. No case contains a quote, so none needs doubling here.
    if (expected.find_first_of("\t\r\"") != std::string::npos) {
      expected = "\"" + expected + "\"";  // quoted as a field with a tab or CR
    }
    EXPECT_EQ(line,
              "2024-05-01T14:03:07+02:00\tEu\t0,5\t10\t" + expected + "\t15.2\t" + expected + "\n")
        << c.typed;
  }
}

}  // namespace
}  // namespace history
