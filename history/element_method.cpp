/*
 * Parses the figures of a method, checks that a method can decide, and finds and scales the figure
 * that applies to a content. Values stay exact throughout: decimals are kept as units and a count
 * of decimals, and comparisons go through fractions, so no boundary shifts by rounding. LimitAt
 * counts on the order that MethodProblem checks, so a method should pass that check before its
 * lists are searched.
 */
#include "history/element_method.h"

namespace history {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to 100 with six decimals fits easily; more digits are refused before
// they could pass 64 bits.
constexpr std::size_t kMaxIntegerDigits = 3;

std::string RangeText(const ContentRange& range, char mark) {
  return FormatFixed(range.from, mark) + " to " + FormatFixed(range.to, mark) + " %";
}

// Finds the first problem of one list. The list must not be empty, since front() is read;
// MethodProblem sees to that for both lists.
std::optional<std::string> ListProblem(const std::vector<MethodLimit>& limits,
                                       std::string_view name, char mark) {
  const std::string prefix(name);
  for (const MethodLimit& limit : limits) {
    if (limit.value.units.IsZero()) return prefix + " must be above 0";
    // The ! turns each optional into a bool, so this compares only whether a range is present,
    // with the first entry as the pattern.
    if (!limit.range != !limits.front().range) {
      return prefix + " is given both for every content and by range";
    }
  }
  if (!limits.front().range) {
    if (limits.size() > 1) return prefix + " is given more than once";
    return std::nullopt;
  }
  const ContentRange* previous = nullptr;
  for (const MethodLimit& limit : limits) {
    const ContentRange& range = *limit.range;
    if (Compare(FractionOf(range.from), FractionOf(range.to)) >= 0) {
      return "the range " + RangeText(range, mark) + " of " + prefix + " is empty";
    }
    // Strictly below, so 20 to 40 after 10 to 20 passes, while 15 to 40 after 10 to 20 is
    // reported.
    if (previous && Compare(FractionOf(range.from), FractionOf(previous->to)) < 0) {
      return "the ranges of " + prefix +
             " overlap or are not in order: " + RangeText(*previous, mark) + " and " +
             RangeText(range, mark);
    }
    previous = &range;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FixedDecimal> ParseMethodDecimal(std::string_view text, char mark) {
  std::size_t pos = 0;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  const std::size_t integer_digits = pos;
  if (integer_digits == 0 || integer_digits > kMaxIntegerDigits) return std::nullopt;
  std::size_t decimals = 0;
  if (pos < text.size() && text[pos] == mark) {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      ++pos;
      ++decimals;
    }
    if (decimals == 0 || decimals > static_cast<std::size_t>(kMaxMethodDecimals)) {
      return std::nullopt;
    }
  }
  if (pos != text.size()) return std::nullopt;
  std::uint64_t units = 0;
  // The checks above leave digits and at most one mark, so skipping the mark joins both parts:
  // 0.08 becomes 8 units with 2 decimals.
  for (char c : text) {
    if (IsDigit(c)) units = units * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const FixedDecimal value{false, units, static_cast<int>(decimals)};
  if (Compare(FractionOf(value), {100u, 1u}) > 0) return std::nullopt;
  return value;
}

std::optional<std::string> MethodProblem(const ElementMethod& method, char mark) {
  if (method.repeatability.empty()) return "r is not set";
  if (method.parallels < kMinParallels || method.parallels > kMaxParallels) {
    return "the number of parallels must be from " + std::to_string(kMinParallels) + " to " +
           std::to_string(kMaxParallels);
  }
  if (auto problem = ListProblem(method.repeatability, "r", mark)) return problem;
  if (!method.uncertainty.empty()) return ListProblem(method.uncertainty, "U", mark);
  return std::nullopt;
}

// The pointer goes into `limits` and is good only while that vector is unchanged. Null comes back
// for an empty list and for a content outside the ranges or in a gap between them.
const MethodLimit* LimitAt(const std::vector<MethodLimit>& limits, const ExactFraction& content) {
  for (const MethodLimit& limit : limits) {
    if (!limit.range) return &limit;
    // In order from low to high, so the first range holding a shared
    // boundary is the lower one.
    if (Compare(FractionOf(limit.range->from), content) <= 0 &&
        Compare(content, FractionOf(limit.range->to)) <= 0) {
      return &limit;
    }
  }
  return nullptr;
}

ExactFraction AbsoluteLimit(const MethodLimit& limit, const ExactFraction& content) {
  const ExactFraction value = FractionOf(limit.value);
  if (!limit.relative) return value;
  // A relative 1.5 at a content of 20 gives 15/10 * 20/1 * 1/100 = 300/1000, that is 0.3.
  return value * content * ExactFraction{1u, 100u};
}

}  // namespace history
