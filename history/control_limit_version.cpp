/*
 * Builds control limit versions, either from an assigned value and standard deviation or from a
 * baseline of results, and computes the lines drawn from them. Both routes check the start time
 * first, then their numbers, and return either a version or the text of the first problem found.
 * Mean and standard deviation are held as whole thousandths, so a limit line is exact integer
 * arithmetic.
 */
#include "history/control_limit_version.h"

#include <utility>
#include <vector>

#include "history/replicate_statistics.h"
#include "history/timestamp.h"

namespace history {

namespace {

constexpr std::size_t kMaxDecimals = 3;
constexpr std::size_t kMaxWholeDigits = 12;  // with 3 decimals, below 10^15

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// A refusal has no version and a problem text; success has a version and an empty text.
LimitVersionOutcome Refused(std::string problem) { return {std::nullopt, std::move(problem)}; }

constexpr std::string_view kStartsProblem =
    "The limits must start at a date and time such as 2024-05-01T14:03:07+02:00.";

}  // namespace

std::optional<std::int64_t> ParseThousandths(std::string_view text, char mark) {
  const std::size_t point = text.find(mark);
  const std::string_view whole = text.substr(0, point);
  // A second mark ends up in the fraction, where AllDigits rejects it. A sign or a blank fails the
  // same test.
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMaxWholeDigits || !AllDigits(whole) ||
      (point != std::string_view::npos && (fraction.empty() || fraction.size() > kMaxDecimals)) ||
      !AllDigits(fraction)) {
    return std::nullopt;
  }
  std::int64_t units = 0;
  for (char c : whole) units = units * 10 + (c - '0');
  // Missing decimals count as zeros, so the result is in thousandths however many were typed:
  // "1.5" goes 1, 15, 150, 1500.
  for (std::size_t i = 0; i < kMaxDecimals; ++i) {
    units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  return units;
}

LimitVersionOutcome AssignedLimits(std::string_view starts, std::string_view value,
                                   std::string_view standard_deviation, char mark) {
  if (!IsTimestamp(starts)) return Refused(std::string(kStartsProblem));
  const std::optional<std::int64_t> mean = ParseThousandths(value, mark);
  if (!mean || *mean >= kLimitBoundThousandths) {
    return Refused(std::string("The assigned value must be a number from 0 to 99") + mark +
                   "999, with at most 3 decimals.");
  }
  const std::optional<std::int64_t> s = ParseThousandths(standard_deviation, mark);
  // Zero is refused here though the mean may be zero, because with no spread all the limit lines
  // would fall on the mean.
  if (!s || *s == 0 || *s >= kLimitBoundThousandths) {
    return Refused(std::string("The standard deviation must be a number from 0") + mark +
                   "001 to 99" + mark + "999, with at most 3 decimals.");
  }
  return {LimitVersion{std::string(starts), *mean, *s, LimitBasis::kAssigned, 0}, {}};
}

LimitVersionOutcome BaselineLimits(std::string_view starts, std::span<const Hundredths> baseline) {
  if (!IsTimestamp(starts)) return Refused(std::string(kStartsProblem));
  if (baseline.size() < kMinBaselineResults) {
    return Refused("A baseline needs at least " + std::to_string(kMinBaselineResults) +
                   " results; " + std::to_string(baseline.size()) + " are chosen.");
  }
  std::vector<Replicate> replicates;
  replicates.reserve(baseline.size());
  for (const Hundredths& content : baseline) replicates.push_back({{}, content});
  const ReplicateSummary summary = SummariseReplicates(replicates);
  // This test must come before the statistics are dereferenced below.
  if (summary.kind != SummaryKind::kStatistics) {
    return Refused("A baseline takes contents from 0 to 99.99 % and at most " +
                   std::to_string(kMaxReplicates) + " results.");
  }
  const ReplicateStatistics& statistics = *summary.statistics;
  // Below 10^5 thousandths within the statistics' bounds.
  const auto mean = static_cast<std::int64_t>(statistics.mean.units.Low());
  const auto s = static_cast<std::int64_t>(statistics.standard_deviation.units.Low());
  // The test is on s in whole thousandths, so results that differ very slightly can be refused
  // too.
  if (s == 0) {
    return Refused(
        "The baseline's s is 0.000 (its results are equal or nearly), which gives no "
        "limits.");
  }
  return {LimitVersion{std::string(starts), mean, s, LimitBasis::kBaseline, baseline.size()}, {}};
}

// A negative k gives a line below the mean, and it may fall below zero: mean 100 and s 50 with k =
// -3 give -50, that is -0.050.
std::int64_t LimitLine(const LimitVersion& version, int k) {
  return version.mean + k * version.standard_deviation;
}

FixedDecimal ThousandthsDecimal(std::int64_t thousandths) {
  const bool negative = thousandths < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64 value,
  // whose signed negation would overflow. For -50 the cast gives 2^64 - 50, and 0 minus that wraps
  // to 50.
  const auto magnitude = static_cast<std::uint64_t>(thousandths);
  return {negative, Unsigned128(negative ? 0 - magnitude : magnitude), 3};
}

}  // namespace history
