#include "history/replicate_statistics.h"

#include "history/student_t.h"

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

}  // namespace

// With S and Q as above, D = n Q - S^2 = n (n - 1) s^2 in hundredths squared.
// Each figure is then a quotient or the root of one, in its display units:
//   mean in 0.001 %:  10 S / n
//   s in 0.001 %:     sqrt(100 D / (n (n - 1)))
//   RSD in 0.01 %:    sqrt(10^8 D n / ((n - 1) S^2))
//   CI in 0.001 %:    sqrt(T^2 D / (10^4 n (n - 1) n)), T = t in thousandths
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
  if (const std::optional<std::uint32_t> t = StudentT95Thousandths(count)) {
    const Unsigned128 t_squared = Unsigned128(*t) * Unsigned128(*t);
    statistics.confidence_95 =
        FixedDecimal{false, RoundSquareRootOfQuotient(t_squared * spread, pairs * n * 10000u), 3};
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
