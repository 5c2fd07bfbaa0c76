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

namespace history {
namespace {

ElementMethod MethodOf(std::vector<MethodLimit> r, std::vector<MethodLimit> u) {
  ElementMethod method;
  method.repeatability = std::move(r);
  method.uncertainty = std::move(u);
  return method;
}

MethodLimit Figure(const char* value, bool relative) {
  return {relative, *ParseMethodDecimal(value, '.'), std::nullopt};
}

// The final result and U below a sample's parallels in "Save As": numbers
// with the mark in use as the statistics line states them, or empty cells
// where the method gives none.
TEST(ExportTextTest, CsvFinalResultStatesTheDecisionWithItsUncertainty) {
  const MethodLimit r = Figure("0.08", false);
  const struct {
    const char* name;
    std::string label;
    std::vector<std::uint64_t> hundredths;
    ElementMethod method;
    char mark;
    std::string row;  // the table's second line, without its decision
    const char* decision_ends;
  } cases[] = {
      // |15.20 - 15.26| = 0.06 <= 0.08; U = 1.4 % of 15.23 = 0.21322 -> 0.21.
      {"accepted, relative U",
       "S-1",
       {1520, 1526},
       MethodOf({r}, {Figure("1.4", true)}),
       ',',
       "S-1;Eu;15,23;0,21;",
       "accepted: 15,23 %   Result: 15,23 \u00B1 0,21 % (k = 2)"},
      // U 0.0996 rounds up to 0.10; the mean 10.005 to its place, half to
      // even: 10.00.
      {"U rounded up to a new digit, the result half to even",
       "S-2",
       {1000, 1001},
       MethodOf({r}, {Figure("0.0996", false)}),
       '.',
       "S-2,Eu,10.00,0.10,",
       "Result: 10.00 \u00B1 0.10 % (k = 2)"},
      {"no U set: the final result alone",
       "S-3",
       {1520, 1526},
       MethodOf({r}, {}),
       '.',
       "S-3,Eu,15.23,,",
       "accepted: 15.23 %"},
      // 0.10 > 0.08: no final result yet.
      {"two more needed",
       "S-4",
       {1520, 1530},
       MethodOf({r}, {Figure("1.4", true)}),
       '.',
       "S-4,Eu,,,",
       "two more parallels needed"},
      {"a label a spreadsheet would run",
       "=1+1",
       {1520, 1526},
       MethodOf({r}, {Figure("0.21", false)}),
       '.',
       "'=1+1,Eu,15.23,0.21,",
       "Result: 15.23 \u00B1 0.21 % (k = 2)"},
  };
  for (const auto& c : cases) {
    const std::string text =
        CsvFinalResult(c.label, SampleParallels{"Eu", c.hundredths}, c.method, c.mark);
    const std::string header = c.mark == ',' ? "Sample;Element;Final result %;U (k = 2) %;Decision"
                                             : "Sample,Element,Final result %,U (k = 2) %,Decision";
    // The decision's commas quote it where the comma separates.
    const std::string quote = c.mark == ',' ? "" : "\"";
    const std::string start = "\r\n" + header + "\r\n" + c.row + quote + "Parallels: ";
    EXPECT_EQ(text.rfind(start, 0), 0u) << c.name << ": " << text;
    const std::string end = c.decision_ends + quote + "\r\n";
    ASSERT_GE(text.size(), end.size()) << c.name;
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << c.name << ": " << text;
  }
}

}  // namespace
}  // namespace history
