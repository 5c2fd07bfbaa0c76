#include "history/replicate_statistics.h"

#include <algorithm>
#include <utility>

#include "history/student_t.h"
#include "history/unsigned_128.h"

namespace history {

namespace {

// The exact sums over the contents x, in hundredths: S = sum x < 10^11 and
// Q = sum x^2 < 10^15 within the bounds, so 64 bits hold them.
struct Sums {
  std::uint64_t sum = 0;
  std::uint64_t squares = 0;
};

Sums SumsOf(std::span<const Replicate> replicates) {
  Sums sums;
  for (const Replicate& replicate : replicates) {
    const std::uint64_t x = replicate.content.magnitude;
    sums.sum += x;
    sums.squares += x * x;
  }
  return sums;
}

bool WithinBounds(std::span<const Replicate> replicates) {
  if (replicates.size() > kMaxReplicates) {
    return false;
  }
  for (const Replicate& replicate : replicates) {
    if (replicate.content.negative || replicate.content.magnitude >= kContentLimitHundredths) {
      return false;
    }
  }
  return true;
}

// round(t sqrt(U / V)) with U = 100 D and V = n^2 (n - 1), the interval in
// 0.001 %. With two degrees of freedom t^2 = 2 0.95^2 / (1 - 0.95^2) =
// 722/39 exactly; otherwise t^2 is irrational, so no tie, and the one held to
// 2^-96 decides against (r + 1/2)^2 with the products in 256 bits.
Unsigned128 ConfidenceUnits(std::size_t count, const Unsigned128& spread) {
  const Unsigned128 n(count);
  const Unsigned128 u = spread * 100u;
  const Unsigned128 v = n * n * Unsigned128(count - 1);
  if (count == 3) {
    return RoundSquareRootOfQuotient(u * 722u, v * 39u);
  }
  const Unsigned128 t = StudentT95(count);
  const Unsigned128 t_squared = ShiftDown(MultiplyWide(t, t), kFixedFractionBits);
  const Product256 scaled = MultiplyWide(t_squared, u);  // t^2 U 2^96
  const Unsigned128 one = Unsigned128(1) << kFixedFractionBits;
  Unsigned128 root = Unsigned128::SquareRoot(
      Unsigned128::Divide(ShiftDown(scaled, kFixedFractionBits), v).quotient);
  auto square_times_v = [&](const Unsigned128& r) { return MultiplyWide(r * r * v, one); };
  while (square_times_v(root + 1u) <= scaled) {
    root = root + 1u;
  }
  const Unsigned128 odd = (root << 1) + 1u;
  const Product256 four_scaled = MultiplyWide(t_squared, u << 2);
  const Product256 half_way = MultiplyWide(odd * odd * v, one);
  if (four_scaled > half_way || (four_scaled == half_way && root.IsOdd())) {
    return root + 1u;
  }
  return root;
}

// Grubbs' test on the smallest and on the largest content, each against
// the table; every row holding a content beyond the 5 % value is named.
GrubbsOutcome JudgeExtremes(std::span<const Replicate> replicates, std::uint64_t sum,
                            std::uint64_t spread) {
  std::uint64_t smallest = replicates.front().content.magnitude;
  std::uint64_t largest = smallest;
  for (const Replicate& replicate : replicates) {
    smallest = std::min(smallest, replicate.content.magnitude);
    largest = std::max(largest, replicate.content.magnitude);
  }
  const std::uint64_t n = replicates.size();
  GrubbsOutcome outcome;
  for (const auto& [content, distance] :
       {std::pair{smallest, sum - n * smallest}, std::pair{largest, n * largest - sum}}) {
    const GrubbsVerdict verdict = JudgeExtreme(replicates.size(), distance, spread);
    if (verdict == GrubbsVerdict::kNone) continue;
    GrubbsFinding finding{content, verdict, {}};
    for (std::size_t i = 0; i < replicates.size(); ++i) {
      if (replicates[i].content.magnitude == content) finding.rows.push_back(i);
    }
    outcome.findings.push_back(std::move(finding));
  }
  return outcome;
}

GrubbsOutcome GrubbsOf(std::span<const Replicate> replicates, std::uint64_t sum,
                       const Unsigned128& spread) {
  if (replicates.size() > kGrubbsMaxRows) return {GrubbsScope::kTooMany, {}};
  if (spread.IsZero()) return {GrubbsScope::kAllEqual, {}};
  return JudgeExtremes(replicates, sum, spread.Low());
}

}  // namespace

// With S and Q as above, D = n Q - S^2 = n (n - 1) s^2 in hundredths squared.
// Each figure is then a quotient or the root of one, in its display units:
//   mean in 0.001 %:  10 S / n
//   s in 0.001 %:     sqrt(100 D / (n (n - 1)))
//   RSD in 0.01 %:    sqrt(10^8 D n / ((n - 1) S^2))
//   CI in 0.001 %:    t sqrt(100 D / (n^2 (n - 1)))
namespace {

// Every figure but Grubbs' test, from the count and the exact sums.
ReplicateStatistics FiguresOf(std::size_t count, const Sums& sums) {
  // With x < 10^4 and n <= 10^7: D < 10^22, 10^8 D n < 10^37 < 2^128.
  const Unsigned128 sum(sums.sum);
  const Unsigned128 n(count);
  const Unsigned128 pairs = n * Unsigned128(count - 1);
  const Unsigned128 spread = n * Unsigned128(sums.squares) - sum * sum;

  ReplicateStatistics statistics;
  statistics.n = count;
  statistics.mean = {false, RoundQuotient(sum * 10u, n), 3};
  statistics.standard_deviation = {false, RoundSquareRootOfQuotient(spread * 100u, pairs), 3};
  if (!sum.IsZero()) {
    statistics.rsd_percent = FixedDecimal{
        false,
        RoundSquareRootOfQuotient(spread * 100000000u * n, Unsigned128(count - 1) * sum * sum), 2};
  }
  statistics.confidence_95 = FixedDecimal{false, ConfidenceUnits(count, spread), 3};
  return statistics;
}

Unsigned128 SpreadOf(std::size_t count, const Sums& sums) {
  const Unsigned128 sum(sums.sum);
  return Unsigned128(count) * Unsigned128(sums.squares) - sum * sum;
}

}  // namespace

ReplicateSummary SummariseReplicates(std::span<const Replicate> replicates) {
  if (replicates.size() < 2) {
    return {};
  }
  for (const Replicate& replicate : replicates) {
    if (replicate.element != replicates.front().element) {
      return {SummaryKind::kMixedElements, std::nullopt};
    }
  }
  if (!WithinBounds(replicates)) {
    return {SummaryKind::kOutOfRange, std::nullopt};
  }
  const std::size_t count = replicates.size();
  const Sums sums = SumsOf(replicates);
  ReplicateStatistics statistics = FiguresOf(count, sums);
  if (count >= kGrubbsMinRows) {
    statistics.grubbs = GrubbsOf(replicates, sums.sum, SpreadOf(count, sums));
  }
  return {SummaryKind::kStatistics, std::move(statistics)};
}

ReplicateSummary SummariseSums(const ContentSums& sums) {
  if (sums.count < 2) {
    return {};
  }
  if (!sums.one_element) {
    return {SummaryKind::kMixedElements, std::nullopt};
  }
  if (sums.count > kMaxReplicates || sums.smallest < 0 ||
      sums.largest >= static_cast<std::int64_t>(kContentLimitHundredths) || sums.sum < 0 ||
      sums.squares < 0) {
    return {SummaryKind::kOutOfRange, std::nullopt};
  }
  const Sums exact{static_cast<std::uint64_t>(sums.sum), static_cast<std::uint64_t>(sums.squares)};
  ReplicateStatistics statistics = FiguresOf(sums.count, exact);
  if (sums.count >= kGrubbsMinRows) {
    // Judged on the extremes alone; no rows are named, for none are read.
    const Unsigned128 spread = SpreadOf(sums.count, exact);
    if (sums.count > kGrubbsMaxRows) {
      statistics.grubbs = GrubbsOutcome{GrubbsScope::kTooMany, {}};
    } else if (spread.IsZero()) {
      statistics.grubbs = GrubbsOutcome{GrubbsScope::kAllEqual, {}};
    } else {
      GrubbsOutcome outcome;
      const auto n = static_cast<std::uint64_t>(sums.count);
      const auto smallest = static_cast<std::uint64_t>(sums.smallest);
      const auto largest = static_cast<std::uint64_t>(sums.largest);
      for (const auto& [content, distance] : {std::pair{smallest, exact.sum - n * smallest},
                                              std::pair{largest, n * largest - exact.sum}}) {
        const GrubbsVerdict verdict = JudgeExtreme(sums.count, distance, spread.Low());
        if (verdict != GrubbsVerdict::kNone) outcome.findings.push_back({content, verdict, {}});
      }
      statistics.grubbs = std::move(outcome);
    }
  }
  return {SummaryKind::kStatistics, std::move(statistics)};
}

std::vector<Replicate> ReplicatesOf(const std::vector<HistoryRow>& rows,
                                    std::span<const std::size_t> selected) {
  std::vector<Replicate> replicates;
  replicates.reserve(selected.size());
  for (std::size_t index : selected) {
    const HistoryRow& row = rows[index];
    replicates.push_back({row.element, row.content});
  }
  return replicates;
}

}  // namespace history
