/*
 * Checks how control limits are made, either from a typed assigned value and s or from a baseline
 * of results, and which problem text comes back when they are refused. Figures are held as whole
 * thousandths: ParseThousandths reads typed decimals into them, LimitLine steps from the mean by
 * multiples of s, and ThousandthsDecimal with FormatFixed turns them back into text.
 * AssignedLimits and BaselineLimits share one outcome type, in which an empty problem goes with a
 * version being present.
 */
#include "history/control_limit_version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "history/replicate_statistics.h"

namespace history {
namespace {

// The start needs its time and offset as well: a bare date is one of the refused cases below.
constexpr std::string_view kStart = "2024-05-01T08:00:00+02:00";

// Contents are counted in hundredths of a percent, so 1000 stands for 10.00 %.
std::vector<Hundredths> Repeated(std::uint64_t hundredths, std::size_t count) {
  return std::vector<Hundredths>(count, Hundredths{false, hundredths});
}

// Missing decimals are filled up, so "15.2" gives 15200, and leading zeros do not count. A digit
// is required on both sides of the mark, and signs, spaces and exponents are refused. Twelve
// integer digits are the most that pass: 999999999999.999 is read, 1000000000000 is not.
TEST(ControlLimitVersionTest, TypedDecimalsReadExactlyIntoThousandths) {
  const struct {
    std::string_view text;
    char mark;
    std::optional<std::int64_t> thousandths;
  } cases[] = {
      {"15.203", '.', 15203},
      {"15.2", '.', 15200},
      {"0.045", '.', 45},
      {"7", '.', 7000},
      {"007.10", '.', 7100},
      {"15,2", ',', 15200},
      {"15,2", '.', std::nullopt},  // not the mark given
      {"15.2", ',', std::nullopt},
      {"15.2035", '.', std::nullopt},  // a fourth decimal is not rounded away
      {".5", '.', std::nullopt},
      {"5.", '.', std::nullopt},
      {"-1", '.', std::nullopt},
      {" 5", '.', std::nullopt},
      {"5 ", '.', std::nullopt},
      {"1E2", '.', std::nullopt},
      {"1.2.3", '.', std::nullopt},
      {"", '.', std::nullopt},
      {"999999999999.999", '.', 999999999999999},
      {"1000000000000", '.', std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseThousandths(c.text, c.mark), c.thousandths) << c.text << " with " << c.mark;
  }
}

TEST(ControlLimitVersionTest, AssignedValueAndSAsTheCertificateGivesThem) {
  const LimitVersionOutcome outcome = AssignedLimits(kStart, "15,203", "0,045", ',');
  ASSERT_TRUE(outcome.version) << outcome.problem;
  EXPECT_EQ(*outcome.version,
            (LimitVersion{std::string(kStart), 15203, 45, LimitBasis::kAssigned, 0}));
  // 15203 + 3 * 45 = 15338; the negative multiples below go under the mean, 15203 - 2 * 45 =
  // 15113.
  EXPECT_EQ(LimitLine(*outcome.version, 3), 15338);
  EXPECT_EQ(LimitLine(*outcome.version, -2), 15113);
  EXPECT_EQ(FormatFixed(ThousandthsDecimal(LimitLine(*outcome.version, -1)), ','), "15,158");
}

// The value may be 0 but s may not, since its range starts at 0.001. An s of 0.0004 is refused for
// its fourth decimal instead of being rounded to 0. Each refusal names the input at fault, so a
// changed wording must be changed here too.
TEST(ControlLimitVersionTest, AssignedLimitsKeepToTheirRanges) {
  const struct {
    std::string_view starts;
    std::string_view value;
    std::string_view s;
    std::string_view problem;  // empty when accepted
  } cases[] = {
      {kStart, "0", "0.001", ""},
      {kStart, "99.999", "99.999", ""},
      {kStart, "100", "0.1",
       "The assigned value must be a number from 0 to 99.999, with at most 3 decimals."},
      {kStart, "abc", "0.1",
       "The assigned value must be a number from 0 to 99.999, with at most 3 decimals."},
      {kStart, "15.2", "0",
       "The standard deviation must be a number from 0.001 to 99.999, with at most 3 decimals."},
      {kStart, "15.2", "0.0004",
       "The standard deviation must be a number from 0.001 to 99.999, with at most 3 decimals."},
      {kStart, "15.2", "100",
       "The standard deviation must be a number from 0.001 to 99.999, with at most 3 decimals."},
      {"2024-05-01", "15.2", "0.1",
       "The limits must start at a date and time such as 2024-05-01T14:03:07+02:00."},
  };
  for (const auto& c : cases) {
    const LimitVersionOutcome outcome = AssignedLimits(c.starts, c.value, c.s, '.');
    EXPECT_EQ(outcome.problem, c.problem) << c.value << " " << c.s;
    EXPECT_EQ(outcome.version.has_value(), c.problem.empty()) << c.value << " " << c.s;
  }
}

// 19 results of 10.00 and one of 10.01: the exact mean 10.0005 is a tie
// and goes to the even 10.000; s = 0.002236... gives 0.002.
TEST(ControlLimitVersionTest, BaselineMeanAndSAreTheStatisticsLinesFigures) {
  // The sum is 19 * 1000 + 1001 = 20001 hundredths, over 20 results 1000.05. The squared
  // deviations add up to 0.000095, and dividing by 19, one less than the count, gives s =
  // 0.002236.
  std::vector<Hundredths> baseline = Repeated(1000, 19);
  baseline.push_back({false, 1001});
  const LimitVersionOutcome outcome = BaselineLimits(kStart, baseline);
  ASSERT_TRUE(outcome.version) << outcome.problem;
  EXPECT_EQ(*outcome.version,
            (LimitVersion{std::string(kStart), 10000, 2, LimitBasis::kBaseline, 20}));

  // And for an irregular baseline, the very figures SummariseReplicates shows.
  std::vector<Hundredths> irregular;
  std::vector<Replicate> replicates;
  // 7919 is no multiple of the prime 53, so the 37 remainders all differ: the contents run 15.00,
  // 15.22, 15.44, 15.13 and so on, never above 15.52.
  for (std::uint64_t i = 0; i < 37; ++i) irregular.push_back({false, 1500 + (i * 7919) % 53});
  for (const Hundredths& content : irregular) replicates.push_back({"Eu", content});
  const ReplicateStatistics statistics = *SummariseReplicates(replicates).statistics;
  const LimitVersion version = *BaselineLimits(kStart, irregular).version;
  // Compared as text because the two sides hold their figures in different types; equal texts mean
  // that the chart and the statistics line cannot show different roundings.
  EXPECT_EQ(FormatFixed(ThousandthsDecimal(version.mean), '.'), FormatFixed(statistics.mean, '.'));
  EXPECT_EQ(FormatFixed(ThousandthsDecimal(version.standard_deviation), '.'),
            FormatFixed(statistics.standard_deviation, '.'));
  EXPECT_EQ(version.baseline_count, 37u);
}

TEST(ControlLimitVersionTest, BaselinesThatGiveNoLimits) {
  // One result of 100.00 % among 25 is enough to refuse the whole baseline, although the count is
  // sufficient.
  std::vector<Hundredths> beyond = Repeated(1000, 25);
  beyond[3] = {false, 10000};
  // Nineteen results of 10.00 and one of 10.10 give s = 0.022, so all twenty are accepted. The
  // first 19 keep the differing result, which leaves their number as the only ground for refusal.
  std::vector<Hundredths> spread = Repeated(1000, 20);
  spread[0] = {false, 1010};
  const struct {
    std::vector<Hundredths> baseline;
    std::string_view problem;
  } cases[] = {
      {std::vector<Hundredths>(spread.begin(), spread.begin() + 19),
       "A baseline needs at least 20 results; 19 are chosen."},
      {Repeated(1520, 20),
       "The baseline's s is 0.000 (its results are equal or nearly), which gives no limits."},
      {beyond, "A baseline takes contents from 0 to 99.99 % and at most 10000000 results."},
      {spread, ""},
  };
  for (const auto& c : cases) {
    const LimitVersionOutcome outcome = BaselineLimits(kStart, c.baseline);
    EXPECT_EQ(outcome.problem, c.problem);
    EXPECT_EQ(outcome.version.has_value(), c.problem.empty()) << c.problem;
  }
}

// The sign is kept apart from the digits: -914 gives "-0.914" with its leading zero, and 0 is not
// negative but still has three decimals.
TEST(ControlLimitVersionTest, ThousandthsAsTheStatisticsWriteThem) {
  EXPECT_EQ(FormatFixed(ThousandthsDecimal(15203), '.'), "15.203");
  EXPECT_EQ(FormatFixed(ThousandthsDecimal(-914), '.'), "-0.914");
  EXPECT_EQ(FormatFixed(ThousandthsDecimal(0), '.'), "0.000");
  EXPECT_EQ(ThousandthsDecimal(0), (FixedDecimal{false, Unsigned128(0), 3}));
}

}  // namespace
}  // namespace history
