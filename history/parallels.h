#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history/element_method.h"
#include "history/exact_fraction.h"
#include "history/history_row.h"
#include "history/uncertainty.h"

namespace history {

// The critical range CR0.95(n) = f(n) σr of n results, as tenths of f(n)
// (ISO 5725-6, Table 1: 2.8 for two, 3.6 for four), for the counts the
// methods' 2 to 4 parallels and their repeats take; none for another n.
std::optional<unsigned> CriticalRangeFactorTenths(std::size_t n);

// ISO 5725-6 §5.2.2 for the method's N parallels: N results agree when
// their range is within CR0.95(N) (for two, |x1 - x2| <= r, as
// CR0.95(2) = 2.8 σr = r); when they do not, N more are made, and the 2N
// agree within CR0.95(2N). σr = r / 2.8, so CR0.95(n) = f(n) / 2.8 r,
// compared exactly as integers.
enum class ParallelsVerdict {
  kAccepted,           // N results within CR0.95(N): their mean
  kMoreNeeded,         // N results beyond it
  kAcceptedAfterMore,  // 2N within CR0.95(2N): their mean
  kMedianAfterMore,    // 2N beyond it: their median
  kNoLimit,            // no range of r holds the results' mean
  kOtherCount,         // neither N nor 2N results
  kMethodUnusable,     // MethodProblem names why
};

struct ParallelsDecision {
  ParallelsVerdict verdict = ParallelsVerdict::kMethodUnusable;
  ExactFraction mean;              // of every result given
  ExactFraction spread;            // the largest minus the smallest
  const MethodLimit* r = nullptr;  // the method's r at the mean
  ExactFraction r_absolute;        // r in percent of content at the mean
  ExactFraction critical_range;    // what the spread was held against
  std::optional<ExactFraction> final_result;
  const MethodLimit* u = nullptr;  // the method's U at the final result
  std::optional<StatedResult> stated;
};

// The decision on one sample's results, in hundredths of a percent (0 to
// 99.99 %), in the order pressed.
ParallelsDecision DecideParallels(const ElementMethod& method,
                                  std::span<const std::uint64_t> hundredths);

// The decision in words with `mark`, e.g. "Parallels: |15.20 − 15.26| =
// 0.06 % ≤ r = 0.08 %, accepted: 15.23 %   Result: 15.23 ± 0.21 % (k = 2)".
std::string ParallelsText(const ElementMethod& method, std::span<const std::uint64_t> hundredths,
                          char mark);

// The selected rows as the parallels of one sample: one element, one label
// that is not empty, contents of 0 to 99.99 %; their contents in the order
// given. None for any other selection.
struct SampleParallels {
  std::string element;
  std::vector<std::uint64_t> hundredths;
};
std::optional<SampleParallels> SampleParallelsOf(const std::vector<HistoryRow>& rows,
                                                 std::span<const std::size_t> selected);

}  // namespace history
