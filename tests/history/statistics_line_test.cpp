/*
 * Checks the one-line text that sums up selected results, comparing it character by character,
 * including spacing, decimal mark and signs. Contents go in as whole hundredths of a percent, pass
 * through SummariseReplicates, and the summary is then formatted by StatisticsLine. The same
 * summary also feeds GrubbsRowMarks, so the words in the line and the notes on single rows are
 * checked against each other's data. The last test adds an element's method and the sample's
 * parallels, which extend the line with a decision and a final result.
 */
#include "history/statistics_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace history {
namespace {

TEST(StatisticsLineTest, ShowsEachFigureWithTheMark) {
  // The mean is 1097.67 hundredths, shown as 10,977. The squared deviations sum to 18.67, so s is
  // the root of 9.33, or 3.055 hundredths, shown as 0,031. The interval is 4.303 s / sqrt(3), or
  // 0,076.
  const std::vector<Replicate> three = {
      {"Sr", {false, 1095}}, {"Sr", {false, 1097}}, {"Sr", {false, 1101}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(three), ','),
            "n = 3   mean = 10,977 %   s = 0,031 %   RSD = 0,28 %   95 % CI \u00B10,076 %   "
            "Grubbs: no straggler");
  // Mean 0: no RSD.
  const std::vector<Replicate> zeros = {{"Sr", {false, 0}}, {"Sr", {false, 0}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(zeros), '.'),
            "n = 2   mean = 0.000 %   s = 0.000 %   95 % CI \u00B10.000 %");
}

// Makes every content an "Eu" replicate in the given order, so a position in the list is the row
// index that GrubbsRowMarks reports.
ReplicateSummary SummaryOf(const std::vector<std::uint64_t>& contents) {
  std::vector<Replicate> replicates;
  for (std::uint64_t hundredths : contents) replicates.push_back({"Eu", {false, hundredths}});
  return SummariseReplicates(replicates);
}

// Puts count equal contents between two lists. With one value before and 38 equal ones, the value
// after them lands on row 39, which is how the marks below get their indices.
std::vector<std::uint64_t> Repeated(std::vector<std::uint64_t> before, std::size_t count,
                                    std::uint64_t hundredths, std::vector<std::uint64_t> after) {
  before.insert(before.end(), count, hundredths);
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

// Grubbs' part of the line, and the rows it names with their notes.
TEST(StatisticsLineTest, NamesEachResultGrubbsTestFinds) {
  // The wording of the row notes, which differs from the wording used inside the line.
  const std::string outlier = "Grubbs' test: an outlier (1 %)";
  const std::string straggler = "Grubbs' test: a straggler (5 %)";
  struct Case {
    std::string what;
    std::vector<std::uint64_t> contents;
    std::string grubbs;
    std::vector<GrubbsRowMark> marks;
  };
  // The line names contents from the smallest up, while the marks follow row order: in "both ends,
  // two verdicts" 10,95 comes first in the text but belongs to row 19. In "both ends" the mean is
  // 1000 and s is 45.29, so each end has G = 200 / 45.29 = 4.416. Forty rows are still judged and
  // forty-one are not, even when all are equal.
  const Case cases[] = {
      // G = 1.5 against 1.481 (5 %) and 1.496 (1 %).
      {"four rows",
       {1000, 1000, 1000, 1542},
       "Grubbs: 15,42 % is an outlier (1 %)",
       {{3, outlier}}},
      // G = 2.398 against 2.290 (5 %) and 2.482 (1 %).
      {"ten rows",
       {1500, 1502, 1498, 1501, 1499, 1500, 1502, 1498, 1500, 1507},
       "Grubbs: 15,07 % is a straggler (5 %)",
       {{9, straggler}}},
      {"the smallest",
       {1500, 1502, 1498, 1501, 1499, 1500, 1502, 1498, 1500, 1493},
       "Grubbs: 14,93 % is a straggler (5 %)",
       {{9, straggler}}},
      {"within", {1500, 1502, 1498, 1501}, "Grubbs: no straggler", {}},
      // G = 2 / sqrt(3) = 1.1547 at most, the table's 1.155 at both levels.
      {"a triplet", {1524, 1525, 1525}, "Grubbs: no straggler", {}},
      // G = 9 / sqrt(10) = 2.846, above the table's 2.482 too.
      {"nine equal and one",
       Repeated({}, 9, 1520, {1521}),
       "Grubbs: 15,21 % is an outlier (1 %)",
       {{9, outlier}}},
      // Equally far from the mean, each end judged and named.
      {"both ends",
       Repeated({800}, 38, 1000, {1200}),
       "Grubbs: 8,00 % is an outlier (1 %); 12,00 % is an outlier (1 %)",
       {{0, outlier}, {39, outlier}}},
      {"both ends, two verdicts",
       Repeated({1104}, 18, 1100, {1095}),
       "Grubbs: 10,95 % is an outlier (1 %); 11,04 % is a straggler (5 %)",
       {{0, straggler}, {19, outlier}}},
      {"one content on two rows",
       Repeated({1100}, 38, 1000, {1100}),
       "Grubbs: 11,00 % (2 results) are outliers (1 %)",
       {{0, outlier}, {39, outlier}}},
      {"all equal", Repeated({}, 40, 1520, {}), "Grubbs: all results equal", {}},
      {"forty-one",
       Repeated({}, 40, 1520, {9000}),
       "Grubbs: not applied (more than 40 results)",
       {}},
      {"forty-one equal",
       Repeated({}, 41, 1520, {}),
       "Grubbs: not applied (more than 40 results)",
       {}},
  };
  for (const Case& c : cases) {
    const ReplicateSummary summary = SummaryOf(c.contents);
    const std::string line = StatisticsLine(summary, ',');
    // Searching with the three separating spaces finds where Grubbs' part begins, and adding 3
    // below drops them again.
    const std::size_t at = line.find("   Grubbs");
    // Has to stop the test here: npos + 3 wraps round to 2, and substr would then quietly compare
    // the wrong part of the line.
    ASSERT_NE(at, std::string::npos) << c.what << ": " << line;
    EXPECT_EQ(line.substr(at + 3), c.grubbs) << c.what;
    EXPECT_EQ(GrubbsRowMarks(summary), c.marks) << c.what;
  }
  // The same four rows as the first case, now with the whole line: mean 1135.5 and s 271
  // hundredths, an RSD of 23,87 % and an interval of 3.182 * 2.710 / 2 = 4,312.
  EXPECT_EQ(StatisticsLine(SummaryOf({1000, 1000, 1000, 1542}), ','),
            "n = 4   mean = 11,355 %   s = 2,710 %   RSD = 23,87 %   95 % CI \u00B14,312 %   "
            "Grubbs: 15,42 % is an outlier (1 %)");
  // Two rows: the statistics without Grubbs' part.
  EXPECT_EQ(StatisticsLine(SummaryOf({1520, 1520}), '.'),
            "n = 2   mean = 15.200 %   s = 0.000 %   RSD = 0.00 %   95 % CI \u00B10.000 %");
  // Two rows that differ still get no marks, as Grubbs' part starts at three.
  EXPECT_TRUE(GrubbsRowMarks(SummaryOf({1520, 1530})).empty());
}

// Selections without figures: different elements and contents out of range each give a sentence,
// and an empty selection gives an empty line.
TEST(StatisticsLineTest, MixedAndTooFew) {
  const std::vector<Replicate> mixed = {{"Sr", {false, 1095}}, {"Eu", {false, 1520}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(mixed), '.'),
            "The selected rows are for different elements; select rows of one element.");
  EXPECT_EQ(StatisticsLine(SummariseReplicates({}), '.'), "");
  // The amount 5 alone would be in range; the true flag beside it is what puts the second content
  // outside.
  const std::vector<Replicate> outside = {{"Sr", {false, 1095}}, {"Sr", {true, 5}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(outside), ','),
            "No statistics: they take contents from 0 to 99,99 % and at most 10 000 000 rows.");
}

// One sample's parallels with its element's method: the line ends with the
// decision and the final result; with no method, or another selection, the
// line is as without one.
TEST(StatisticsLineTest, AddsTheParallelsDecisionUnderAMethod) {
  // Fills only the element, content and label, the fields this test varies, and leaves the others
  // empty.
  const auto row = [](std::string element, std::int64_t hundredths, std::string label) {
    return HistoryRow{
        "", std::move(element), "", "", "", HundredthsOf(hundredths), std::move(label)};
  };
  // Rows 0 and 1 are parallels of S-1; row 2 has the same element but another label.
  const std::vector<HistoryRow> rows = {row("Eu", 1520, "S-1"), row("Eu", 1526, "S-1"),
                                        row("Eu", 1530, "S-2")};
  ElementMethod method;
  // The limits are parsed with a decimal comma, whatever mark the line is later written with.
  method.repeatability = {{false, *ParseMethodDecimal("0,08", ','), std::nullopt}};
  method.uncertainty = {{false, *ParseMethodDecimal("0,21", ','), std::nullopt}};
  const std::string statistics =
      "n = 2   mean = 15,230 %   s = 0,042 %   RSD = 0,28 %   95 % CI \u00B10,381 %";
  const std::vector<std::size_t> sample = {0, 1};
  const ReplicateSummary summary = SummariseReplicates(ReplicatesOf(rows, sample));
  // The parallels differ by 0,06, within r = 0,08, so their mean of 15,23 is accepted and becomes
  // the result with its uncertainty of 0,21.
  EXPECT_EQ(StatisticsLine(summary, ',', &method, SampleParallelsOf(rows, sample)),
            statistics +
                "   Parallels: |15,20 \u2212 15,26| = 0,06 % \u2264 r = 0,08 %, accepted: 15,23 %"
                "   Result: 15,23 \u00B1 0,21 % (k = 2)");
  // A null method and left-out arguments must give the same text, with nothing added to the
  // statistics.
  EXPECT_EQ(StatisticsLine(summary, ',', nullptr, SampleParallelsOf(rows, sample)), statistics);
  EXPECT_EQ(StatisticsLine(summary, ','), statistics);
  // Two samples: the statistics alone.
  const std::vector<std::size_t> two_samples = {1, 2};
  // Contents 15.26 and 15.30 differ by only 0.04, which r would allow, so it is the differing
  // labels that keep the decision out of the line.
  EXPECT_EQ(StatisticsLine(SummariseReplicates(ReplicatesOf(rows, two_samples)), '.', &method,
                           SampleParallelsOf(rows, two_samples)),
            "n = 2   mean = 15.280 %   s = 0.028 %   RSD = 0.19 %   95 % CI \u00B10.254 %");
}

}  // namespace
}  // namespace history
