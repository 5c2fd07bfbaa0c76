/*
 * Decides whether repeated measurements of one sample agree, and puts that decision into words.
 * SampleParallelsOf turns a selection of rows into contents in hundredths; ParallelsText passes
 * such contents to DecideParallels and phrases what comes back. The arithmetic stays in exact
 * fractions until text is made, so a spread equal to the limit counts as within it. The verdict
 * settles which other parts of a decision are filled in, so look at it first.
 */
#include "history/parallels.h"

#include <algorithm>

#include "history/replicate_statistics.h"

namespace history {

namespace {

// Also the divisor in DecideParallels, so two results get 28/28 and are held against r itself.
constexpr unsigned kTwoResultsFactorTenths = 28;

std::string CountWord(std::size_t n) {
  switch (n) {
    case 2:
      return "two";
    case 3:
      return "three";
    case 4:
      return "four";
    case 6:
      return "six";
    case 8:
      return "eight";
    default:
      return std::to_string(n);
  }
}

// Gives the mean without dividing: 1520 and 1526 sum to 3046, over 100 * 2 = 200, which is 15.23.
ExactFraction SumOver(std::span<const std::uint64_t> hundredths, std::size_t count) {
  Unsigned128 sum;
  for (std::uint64_t x : hundredths) sum = sum + x;
  return {sum, Unsigned128(100u) * static_cast<std::uint64_t>(count)};
}

// Sorts its own copy, so the caller keeps the order pressed. An even count averages the middle
// pair: 1520, 1526, 1530, 1540 give 3056 / 200 = 15.28. It needs at least one value, since an
// empty vector would take the even path and index before its start.
ExactFraction MedianOf(std::vector<std::uint64_t> sorted) {
  std::sort(sorted.begin(), sorted.end());
  const std::size_t half = sorted.size() / 2;
  if (sorted.size() % 2 == 1) return HundredthsFraction(sorted[half]);
  return {Unsigned128(sorted[half - 1]) + sorted[half], 200u};
}

std::string HundredthsText(std::uint64_t x, char mark) { return FormatFixed({false, x, 2}, mark); }

// "= 0.08" for an exact value, "≈ 0.1029" for a rounded one.
std::string EqualsText(const ExactFraction& value, char mark) {
  static const std::string kAbout = "\u2248";
  const std::string shown = ShownFraction(value, mark);
  if (shown.starts_with(kAbout)) return kAbout + " " + shown.substr(kAbout.size());
  return "= " + shown;
}

// "r = 0.08 %", and for a relative r what it is of: "r ≈ 0.0762 %" with
// "0.5 % of the mean" in `before` and `after`, "(" and ")" or ", " and "".
std::string RText(const ParallelsDecision& decision, char mark, const std::string& before,
                  const std::string& after) {
  std::string text = "r " + EqualsText(decision.r_absolute, mark) + " %";
  if (decision.r->relative) {
    text += before + FormatFixed(decision.r->value, mark) + " % of the mean" + after;
  }
  return text;
}

// Needs a decision whose r was found, since RText dereferences it. For two results r alone is
// shown as the limit, because their critical range equals r; for more, CR0.95(n) is shown with r
// in brackets.
std::string ComparisonText(const ParallelsDecision& decision,
                           std::span<const std::uint64_t> hundredths, char mark) {
  const bool within = Compare(decision.spread, decision.critical_range) <= 0;
  const std::string sign = within ? " \u2264 " : " > ";
  const std::string spread = ShownFraction(decision.spread, mark) + " %";
  if (hundredths.size() == 2) {
    return "|" + HundredthsText(hundredths[0], mark) + " \u2212 " +
           HundredthsText(hundredths[1], mark) + "| = " + spread + sign +
           RText(decision, mark, " (", ")");
  }
  const auto [lowest, highest] = std::minmax_element(hundredths.begin(), hundredths.end());
  return "range " + HundredthsText(*highest, mark) + " \u2212 " + HundredthsText(*lowest, mark) +
         " = " + spread + sign + "CR0.95(" + std::to_string(hundredths.size()) + ") " +
         EqualsText(decision.critical_range, mark) + " % (" + RText(decision, mark, ", ", "") + ")";
}

std::string VerdictText(const ParallelsDecision& decision, std::size_t parallels, char mark) {
  const std::string result =
      decision.final_result ? ShownFraction(*decision.final_result, mark) + " %" : "";
  switch (decision.verdict) {
    case ParallelsVerdict::kAccepted:
      return "accepted: " + result;
    case ParallelsVerdict::kMoreNeeded:
      return CountWord(parallels) + " more parallels needed";
    case ParallelsVerdict::kAcceptedAfterMore:
      return CountWord(2 * parallels) + " accepted: mean " + result;
    case ParallelsVerdict::kMedianAfterMore:
      return CountWord(2 * parallels) + " not accepted: median " + result;
    case ParallelsVerdict::kNoLimit:
    case ParallelsVerdict::kOtherCount:
    case ParallelsVerdict::kMethodUnusable:
      break;
  }
  return {};
}

// The order of the tests matters: a missing U is told apart from a U that was found but gave no
// stated result, which is what the last line is left with.
std::string UncertaintyText(const ElementMethod& method, const ParallelsDecision& decision,
                            char mark) {
  if (!decision.final_result || method.uncertainty.empty()) return {};
  if (decision.stated) return "   Result: " + StatedText(*decision.stated, mark);
  const std::string at = ShownFraction(*decision.final_result, mark) + " %";
  if (!decision.u) return "   no U for " + at;
  return "   no uncertainty at " + at + " (U relative)";
}

}  // namespace

std::optional<unsigned> CriticalRangeFactorTenths(std::size_t n) {
  switch (n) {
    case 2:
      return kTwoResultsFactorTenths;
    case 3:
      return 33;
    case 4:
      return 36;
    case 6:
      return 40;
    case 8:
      return 43;
    default:
      return std::nullopt;
  }
}

ParallelsDecision DecideParallels(const ElementMethod& method,
                                  std::span<const std::uint64_t> hundredths) {
  ParallelsDecision decision;
  // The verdict is kMethodUnusable by default, so this return sets none. The problem's text is
  // dropped here; ParallelsText asks for it again with the caller's decimal mark.
  if (MethodProblem(method, '.')) return decision;
  const std::size_t n = hundredths.size();
  const bool repeated = n == 2 * method.parallels;
  if (n != method.parallels && !repeated) {
    decision.verdict = ParallelsVerdict::kOtherCount;
    return decision;
  }
  // Set before r is looked up, since the lookup goes by the mean and the kNoLimit text prints it.
  decision.mean = SumOver(hundredths, n);
  const auto [lowest, highest] = std::minmax_element(hundredths.begin(), hundredths.end());
  decision.spread = HundredthsFraction(*highest - *lowest);
  decision.r = LimitAt(method.repeatability, decision.mean);
  if (!decision.r) {
    decision.verdict = ParallelsVerdict::kNoLimit;
    return decision;
  }
  decision.r_absolute = AbsoluteLimit(*decision.r, decision.mean);
  // For r = 0.08 and four results this is 0.08 * 36 / 28, about 0.1029. The factor is dereferenced
  // unchecked, so both N and 2N of a method that gets this far must be in
  // CriticalRangeFactorTenths.
  decision.critical_range =
      decision.r_absolute * ExactFraction{*CriticalRangeFactorTenths(n), kTwoResultsFactorTenths};
  const bool within = Compare(decision.spread, decision.critical_range) <= 0;
  if (!repeated) {
    decision.verdict = within ? ParallelsVerdict::kAccepted : ParallelsVerdict::kMoreNeeded;
  } else {
    decision.verdict =
        within ? ParallelsVerdict::kAcceptedAfterMore : ParallelsVerdict::kMedianAfterMore;
  }
  // More results are still to come, so final_result, u and stated stay empty.
  if (decision.verdict == ParallelsVerdict::kMoreNeeded) return decision;
  decision.final_result =
      decision.verdict == ParallelsVerdict::kMedianAfterMore
          ? MedianOf(std::vector<std::uint64_t>(hundredths.begin(), hundredths.end()))
          : decision.mean;
  if (method.uncertainty.empty()) return decision;
  // U is looked up at the result being reported, which after a failed repeat is the median and not
  // the mean.
  decision.u = LimitAt(method.uncertainty, *decision.final_result);
  if (decision.u) {
    decision.stated = StateWithUncertainty(*decision.final_result,
                                           AbsoluteLimit(*decision.u, *decision.final_result));
  }
  return decision;
}

std::string ParallelsText(const ElementMethod& method, std::span<const std::uint64_t> hundredths,
                          char mark) {
  const ParallelsDecision decision = DecideParallels(method, hundredths);
  switch (decision.verdict) {
    case ParallelsVerdict::kMethodUnusable:
      // MethodProblem has a value here, because only its finding a problem leaves this verdict in
      // place.
      return "Parallels: the method cannot decide: " + *MethodProblem(method, mark);
    case ParallelsVerdict::kOtherCount:
      return "Parallels: " + std::to_string(hundredths.size()) + " results; the method takes " +
             std::to_string(method.parallels) + ", or " + std::to_string(2 * method.parallels) +
             " after a repeat";
    case ParallelsVerdict::kNoLimit:
      return "Parallels: no r for a mean of " + ShownFraction(decision.mean, mark) + " %";
    default:
      break;
  }
  return "Parallels: " + ComparisonText(decision, hundredths, mark) + ", " +
         VerdictText(decision, method.parallels, mark) + UncertaintyText(method, decision, mark);
}

std::optional<SampleParallels> SampleParallelsOf(const std::vector<HistoryRow>& rows,
                                                 std::span<const std::size_t> selected) {
  if (selected.empty()) return std::nullopt;
  const HistoryRow& first = rows[selected.front()];
  if (first.label.empty()) return std::nullopt;
  SampleParallels sample{first.element, {}};
  // Starts with the first row again, so its own content is checked too. A negative content has to
  // be turned away because only the magnitude is kept. The indexes must lie within rows; they are
  // not checked here.
  for (std::size_t index : selected) {
    const HistoryRow& row = rows[index];
    if (row.element != first.element || row.label != first.label || row.content.negative ||
        row.content.magnitude >= kContentLimitHundredths) {
      return std::nullopt;
    }
    sample.hundredths.push_back(row.content.magnitude);
  }
  return sample;
}

}  // namespace history
