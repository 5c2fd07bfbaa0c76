#include "history/statistics_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace history {
namespace {

TEST(StatisticsLineTest, ShowsEachFigureWithTheMark) {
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

TEST(StatisticsLineTest, MixedAndTooFew) {
  const std::vector<Replicate> mixed = {{"Sr", {false, 1095}}, {"Eu", {false, 1520}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(mixed), '.'),
            "The selected rows are for different elements; select rows of one element.");
  EXPECT_EQ(StatisticsLine(SummariseReplicates({}), '.'), "");
  const std::vector<Replicate> outside = {{"Sr", {false, 1095}}, {"Sr", {true, 5}}};
  EXPECT_EQ(StatisticsLine(SummariseReplicates(outside), ','),
            "No statistics: they take contents from 0 to 99,99 % and at most 10 000 000 rows.");
}

}  // namespace
}  // namespace history
