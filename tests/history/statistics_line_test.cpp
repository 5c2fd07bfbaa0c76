/*
 * Summarises small sets of replicates and compares the line of text made from the summary, along
 * with the note for a row that Grubbs' test picks out. Contents go in as a sign flag and
 * hundredths of a percent, so 1095 without the flag is 10.95 %. The second argument is the decimal
 * mark.
 */
#include "history/statistics_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace history {
namespace {

TEST(StatisticsLineTest, ShowsEachFigureWithTheMark) {
  const std::vector<Replicate> three = {
      {"Sr", {false, 1095}}, {"Sr", {false, 1097}}, {"Sr", {false, 1101}}};
  // The mean is 3293 / 3 = 1097.67 hundredths, printed as 10,977; s is the root of 18.67 / 2, or
  // 3.06 hundredths, printed as 0,031.
  EXPECT_EQ(StatisticsLine(SummariseReplicates(three), ','),
            "n = 3   mean = 10,977 %   s = 0,031 %   RSD = 0,28 %   95 % CI \u00B10,076 %   "
            "Grubbs: no straggler");
  // Mean 0: no RSD.
  const std::vector<Replicate> zeros = {{"Sr", {false, 0}}, {"Sr", {false, 0}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(zeros), '.'),
            "n = 2   mean = 0.000 %   s = 0.000 %   95 % CI \u00B10.000 %");
}

// The farthest row named with its level, and the note for its table cell.
TEST(StatisticsLineTest, NamesTheRowGrubbsTestFinds) {
  const auto summary = [](std::vector<std::uint64_t> contents) {
    std::vector<Replicate> replicates;
    for (std::uint64_t hundredths : contents) replicates.push_back({"Eu", {false, hundredths}});
    return SummariseReplicates(replicates);
  };
  // G = 1.5 against 1.481 (5 %) and 1.496 (1 %) for four rows.
  const ReplicateSummary outlier = summary({1000, 1000, 1000, 1542});
  EXPECT_EQ(StatisticsLine(outlier, ','),
            "n = 4   mean = 11,355 %   s = 2,710 %   RSD = 23,87 %   95 % CI \u00B14,312 %   "
            "Grubbs: 15,42 % is an outlier (1 %)");
  EXPECT_EQ(GrubbsRowNote(outlier), "Grubbs' test: an outlier (1 %)");
  // G = 2.398 against 2.290 (5 %) and 2.482 (1 %) for ten rows.
  const ReplicateSummary straggler =
      summary({1500, 1502, 1498, 1501, 1499, 1500, 1502, 1498, 1500, 1507});
  // The mean is 1500.7 and s 2.627, so 1507 gives 6.3 / 2.627 = 2.398, between the two bounds.
  EXPECT_NE(StatisticsLine(straggler, '.').find("Grubbs: 15.07 % is a straggler (5 %)"),
            std::string::npos);
  EXPECT_EQ(GrubbsRowNote(straggler), "Grubbs' test: a straggler (5 %)");
  const ReplicateSummary none = summary({1500, 1502, 1498, 1501});
  EXPECT_NE(StatisticsLine(none, '.').find("Grubbs: no straggler"), std::string::npos);
  EXPECT_EQ(GrubbsRowNote(none), "");
}

TEST(StatisticsLineTest, MixedAndTooFew) {
  const std::vector<Replicate> mixed = {{"Sr", {false, 1095}}, {"Eu", {false, 1520}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(mixed), '.'),
            "The selected rows are for different elements; select rows of one element.");
  EXPECT_EQ(StatisticsLine(SummariseReplicates({}), '.'), "");
  // The second content is -0.05 %, and one row out of range withholds the figures for the whole
  // selection.
  const std::vector<Replicate> outside = {{"Sr", {false, 1095}}, {"Sr", {true, 5}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(outside), ','),
            "No statistics: they take contents from 0 to 99,99 % and at most 10 000 000 rows.");
}

}  // namespace
}  // namespace history
