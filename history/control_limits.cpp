/*
 * Derives control chart limits from a series of contents and places contents against them. The
 * contents pass through the replicate statistics, whose rounded mean and s are turned into signed
 * thousandths so that the limits come from plain integer arithmetic. Zones are then decided by
 * integer comparison, and the summary text counts them. The limits must be computed first, but the
 * contents judged against them may be a different series.
 */
#include "history/control_limits.h"

#include <cstdint>
#include <vector>

#include "history/replicate_statistics.h"

namespace history {

namespace {

// Thousandths as a signed count: the mean and s are below 10^5 thousandths
// within the bounds, so every limit fits in 64 bits.
std::int64_t Signed(const FixedDecimal& value) {
  const auto units = static_cast<std::int64_t>(value.units.Low());
  return value.negative ? -units : units;
}

// The sign comes from the count itself, so zero is never marked negative, as FixedDecimal
// requires.
FixedDecimal Thousandths(std::int64_t units) {
  const bool negative = units < 0;
  return {negative, Unsigned128(static_cast<std::uint64_t>(negative ? -units : units)), 3};
}

}  // namespace

std::optional<ControlLimits> ControlLimitsOf(std::span<const Hundredths> contents) {
  std::vector<Replicate> replicates;
  replicates.reserve(contents.size());
  for (const Hundredths& content : contents) replicates.push_back({{}, content});
  const ReplicateSummary summary = SummariseReplicates(replicates);
  // The statistics are dereferenced only after the kind says they are there.
  if (summary.kind != SummaryKind::kStatistics) return std::nullopt;
  const ReplicateStatistics& statistics = *summary.statistics;
  // With mean 15.200 and s 0.050 the counts are 15200 and 50, so the warning limits are 15100 and
  // 15300. A low limit may fall below zero: 50 - 3 * 30 is -40, shown as -0.040.
  const std::int64_t mean = Signed(statistics.mean);
  const std::int64_t s = Signed(statistics.standard_deviation);
  return ControlLimits{statistics.n,
                       statistics.mean,
                       statistics.standard_deviation,
                       Thousandths(mean - 2 * s),
                       Thousandths(mean + 2 * s),
                       Thousandths(mean - 3 * s),
                       Thousandths(mean + 3 * s)};
}

ControlZone ZoneOf(const ControlLimits& limits, Hundredths content) {
  // 10^17 hundredths at most in magnitude: ten times that fits in 64 bits.
  const auto magnitude = static_cast<std::int64_t>(content.magnitude) * 10;
  const std::int64_t x = content.negative ? -magnitude : magnitude;
  // The wider action limits are tested first, since a content beyond them is beyond the warning
  // limits too. With a high warning limit of 15300, a content of 1530 becomes 15300 and is still
  // within.
  if (x < Signed(limits.action_low) || x > Signed(limits.action_high)) {
    return ControlZone::kBeyondAction;
  }
  if (x < Signed(limits.warning_low) || x > Signed(limits.warning_high)) {
    return ControlZone::kBeyondWarning;
  }
  return ControlZone::kWithin;
}

std::string ControlChartSummary(std::string_view element, const ControlLimits& limits,
                                std::span<const Hundredths> contents, char mark) {
  std::size_t beyond_warning = 0;
  std::size_t beyond_action = 0;
  for (const Hundredths& content : contents) {
    const ControlZone zone = ZoneOf(limits, content);
    // A content beyond the action limits is counted in both totals, so the second number is part
    // of the first.
    if (zone != ControlZone::kWithin) ++beyond_warning;
    if (zone == ControlZone::kBeyondAction) ++beyond_action;
  }
  auto percent = [mark](const FixedDecimal& value) { return FormatFixed(value, mark) + " %"; };
  std::string summary(element);
  summary += ": n = " + std::to_string(limits.n);
  summary += ", mean = " + percent(limits.mean);
  summary +=
      ", warning limits " + percent(limits.warning_low) + " to " + percent(limits.warning_high);
  summary += ", action limits " + percent(limits.action_low) + " to " + percent(limits.action_high);
  summary += "; " + std::to_string(beyond_warning) + " beyond the warning limits, " +
             std::to_string(beyond_action) + " beyond the action limits";
  return summary;
}

}  // namespace history
