#include "history/grubbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "history/statistics_line.h"
#include "history/student_t.h"

namespace history {
namespace {

// The critical value the table's entry rounds: (n - 1) / sqrt(n)
// sqrt(t^2 / (n - 2 + t^2)), t the upper alpha / (2n) quantile of Student's
// t with n - 2 degrees of freedom, from the library's own t.
double CriticalFromT(std::size_t n, std::uint64_t per_level) {
  const std::uint64_t b = n * per_level;  // P(|T| < t) = 1 - alpha / n = (b - 1) / b
  const Unsigned128 fixed = StudentTCentral(n - 2, b - 1, b);
  const double t = std::ldexp(static_cast<double>(fixed.High()), 64 - kFixedFractionBits) +
                   std::ldexp(static_cast<double>(fixed.Low()), -kFixedFractionBits);
  const double nu = static_cast<double>(n - 2);
  return static_cast<double>(n - 1) / std::sqrt(static_cast<double>(n)) *
         std::sqrt(t * t / (nu + t * t));
}

// A typo in the table cannot pass: each printed value lies within 0.0015 of
// the one from the t distribution (the table's own rounding and its small
// departures from that formula stay below 0.001).
TEST(GrubbsTest, EveryTableEntryAgreesWithStudentT) {
  for (std::size_t n = kGrubbsMinRows; n <= kGrubbsMaxRows; ++n) {
    const GrubbsCriticalValues table = GrubbsCritical(n);
    EXPECT_NEAR(table.straggler / 1000.0, CriticalFromT(n, 20), 0.0015) << "5 %, n = " << n;
    EXPECT_NEAR(table.outlier / 1000.0, CriticalFromT(n, 100), 0.0015) << "1 %, n = " << n;
  }
  EXPECT_EQ(GrubbsCritical(3).straggler, 1155u);
  EXPECT_EQ(GrubbsCritical(3).outlier, 1155u);
  EXPECT_THROW(GrubbsCritical(2), std::out_of_range);
  EXPECT_THROW(GrubbsCritical(41), std::out_of_range);
}

// G equal to a critical value is not beyond it; the least step above is.
// With distance = c n and D = 10^6 n (n - 1), G = c / 1000 exactly; one
// less in D makes G larger.
TEST(GrubbsTest, EqualToTheCriticalValueIsNotBeyondIt) {
  for (std::size_t n = kGrubbsMinRows; n <= kGrubbsMaxRows; ++n) {
    const GrubbsCriticalValues table = GrubbsCritical(n);
    const std::uint64_t tie = std::uint64_t{1'000'000} * n * (n - 1);
    const bool same = table.straggler == table.outlier;
    EXPECT_EQ(JudgeExtreme(n, table.straggler * n, tie), GrubbsVerdict::kNone) << n;
    EXPECT_EQ(JudgeExtreme(n, table.straggler * n, tie - 1),
              same ? GrubbsVerdict::kOutlier : GrubbsVerdict::kStraggler)
        << n;
    EXPECT_EQ(JudgeExtreme(n, table.outlier * n, tie),
              same ? GrubbsVerdict::kNone : GrubbsVerdict::kStraggler)
        << n;
    EXPECT_EQ(JudgeExtreme(n, table.outlier * n, tie - 1), GrubbsVerdict::kOutlier) << n;
  }
}

ReplicateSummary SummaryOf(const std::vector<std::uint64_t>& contents) {
  std::vector<Replicate> replicates;
  for (std::uint64_t hundredths : contents) replicates.push_back({"Eu", {false, hundredths}});
  return SummariseReplicates(replicates);
}

// Three results reach at most G = 2 / sqrt(3) = 1.1547, below the table's
// 1.155: no triplet is flagged, however far the third lies.
TEST(GrubbsTest, NoTripletIsFlagged) {
  for (std::uint64_t third = 1001; third < 10'000; ++third) {
    for (const std::vector<std::uint64_t>& set :
         {std::vector<std::uint64_t>{1000, 1000, third}, {third, 1000, third}}) {
      const ReplicateSummary summary = SummaryOf(set);
      ASSERT_TRUE(summary.statistics && summary.statistics->grubbs) << third;
      EXPECT_EQ(summary.statistics->grubbs->scope, GrubbsScope::kApplied) << third;
      EXPECT_TRUE(summary.statistics->grubbs->findings.empty()) << third;
    }
  }
  EXPECT_NE(StatisticsLine(SummaryOf({1524, 1525, 1525}), '.').find("Grubbs: no straggler"),
            std::string::npos);
}

}  // namespace
}  // namespace history
