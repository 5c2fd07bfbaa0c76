#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "history/content_text.h"
#include "history/fixed_decimal.h"

namespace history {

// The centre line and limits of an individuals control chart, in percent
// with 3 decimals: the mean and s as the statistics line gives them, the
// warning limits at mean ± 2 s and the action limits at mean ± 3 s, computed
// from those rounded figures so that a reader can check them by hand.
struct ControlLimits {
  std::size_t n = 0;
  FixedDecimal mean;
  FixedDecimal standard_deviation;
  FixedDecimal warning_low;
  FixedDecimal warning_high;
  FixedDecimal action_low;
  FixedDecimal action_high;
  friend bool operator==(const ControlLimits&, const ControlLimits&) = default;
};

// Where a result lies against the limits; on a limit counts as within it.
enum class ControlZone { kWithin, kBeyondWarning, kBeyondAction };

// The limits of two or more contents within the statistics' bounds (0 to
// 99.99 %, at most ten million), or nothing.
std::optional<ControlLimits> ControlLimitsOf(std::span<const Hundredths> contents);

// Exact: the content in hundredths against limits in thousandths.
ControlZone ZoneOf(const ControlLimits& limits, Hundredths content);

// For the chart's accessible description and the report, numbers with
// `mark`: "Eu: n = 31, mean = 15.200 %, warning limits 15.100 % to
// 15.300 %, action limits 15.050 % to 15.350 %; 2 beyond the warning limits,
// 1 beyond the action limits".
std::string ControlChartSummary(std::string_view element, const ControlLimits& limits,
                                std::span<const Hundredths> contents, char mark);

}  // namespace history
