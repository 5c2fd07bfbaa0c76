#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "history/content_text.h"
#include "history/fixed_decimal.h"
#include "history/grubbs.h"
#include "history/history_row.h"

namespace history {

// One selected result: its element text and its content.
struct Replicate {
  std::string_view element;
  Hundredths content;
};

// Computed exactly from the whole hundredths, each figure rounded once, to
// nearest with ties to even, from the exact value (RSD and the interval use
// the exact mean and s, not the rounded ones). Values are in percent.
struct ReplicateStatistics {
  std::size_t n = 0;
  FixedDecimal mean;                // 3 decimals
  FixedDecimal standard_deviation;  // sample s, n - 1 in the denominator; 3 decimals
  // 100 s / |mean|, 2 decimals; none when the mean is 0.
  std::optional<FixedDecimal> rsd_percent;
  // Half-width of the 95 % confidence interval of the mean, t s / sqrt(n)
  // with Student's t for n - 1 degrees of freedom; 3 decimals.
  FixedDecimal confidence_95;
  // Grubbs' test on the largest and the smallest result, or why it was
  // not applied; none for fewer than three results.
  std::optional<GrubbsOutcome> grubbs;
};

enum class SummaryKind {
  kTooFew,         // fewer than two results: nothing to say
  kMixedElements,  // results for more than one element text are not mixed
  kOutOfRange,     // a content or the count beyond the bounds below
  kStatistics,
};

// The statistics take contents of 0 to 99.99 % (the calculation shows 0.01
// to 99.99; older files may hold others) and at most ten million rows.
// Within these bounds every intermediate fits in 128 bits.
inline constexpr std::uint64_t kContentLimitHundredths = 10'000;  // exclusive
inline constexpr std::size_t kMaxReplicates = 10'000'000;

struct ReplicateSummary {
  SummaryKind kind = SummaryKind::kTooFew;
  std::optional<ReplicateStatistics> statistics;  // set for kStatistics
};

// Elements are compared as texts, exactly, as the element lookup does.
ReplicateSummary SummariseReplicates(std::span<const Replicate> replicates);

// The same summary from the exact sums of the contents in hundredths, as a
// store adds them up over rows it does not hand out: Grubbs' test judges
// the smallest and the largest content and names no rows.
struct ContentSums {
  std::size_t count = 0;
  std::int64_t sum = 0;
  std::int64_t squares = 0;
  std::int64_t smallest = 0;
  std::int64_t largest = 0;
  bool one_element = false;  // every result of the same element text
};
ReplicateSummary SummariseSums(const ContentSums& sums);

// The selected rows (indices into `rows`) as replicates; they view the
// rows' texts.
std::vector<Replicate> ReplicatesOf(const std::vector<HistoryRow>& rows,
                                    std::span<const std::size_t> selected);

}  // namespace history
