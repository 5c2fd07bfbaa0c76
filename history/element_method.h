#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/exact_fraction.h"
#include "history/fixed_decimal.h"

namespace history {

// A content range of a method table, in percent, holding both its bounds.
// A content on the boundary two ranges share belongs to the lower one
// ("10 to 20 %, over 20 to 40 %", as method tables write them).
struct ContentRange {
  FixedDecimal from;
  FixedDecimal to;
};

// A figure of the method: the repeatability limit r or the expanded
// uncertainty U (k = 2), absolute in percent of content or relative, in
// percent of the content it applies to, for every content or for a range.
struct MethodLimit {
  bool relative = false;
  FixedDecimal value;
  std::optional<ContentRange> range;
};

// What a laboratory's method for one element says about its parallels.
struct ElementMethod {
  std::vector<MethodLimit> repeatability;  // r
  std::size_t parallels = 2;               // results that make one determination
  std::vector<MethodLimit> uncertainty;    // U, k = 2; empty when the lab sets none
};

inline constexpr std::size_t kMinParallels = 2;
inline constexpr std::size_t kMaxParallels = 4;
inline constexpr int kMaxMethodDecimals = 6;

// A figure typed for a method, kept exactly: digits, optionally `mark` and
// 1 to 6 decimals, at most 100 ("0,08", "12", "0.0015"); no sign, blanks
// or exponent. Anything else gives nothing.
std::optional<FixedDecimal> ParseMethodDecimal(std::string_view text, char mark);

// Why a method cannot decide, in words ("r is not set", "the ranges of U
// overlap: 10.00 to 20.00 % and 15.00 to 40.00 %"), or nothing when it can:
// r set; 2 to 4 parallels; every figure above 0; in each list either one
// figure for every content or ranges from low to high, each from below to,
// none overlapping another (a shared boundary is allowed).
std::optional<std::string> MethodProblem(const ElementMethod& method, char mark);

// The list's figure for `content`, or none when no range holds it.
const MethodLimit* LimitAt(const std::vector<MethodLimit>& limits, const ExactFraction& content);

// The figure in percent of content: `content` times value / 100 when
// relative, the value itself otherwise.
ExactFraction AbsoluteLimit(const MethodLimit& limit, const ExactFraction& content);

}  // namespace history
