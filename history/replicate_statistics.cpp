#include "history/replicate_statistics.h"

#include "history/student_t.h"

namespace history {

namespace {

// The exact sums over the contents x, in hundredths: S = sum x (as a sign
// and a magnitude) and Q = sum x^2.
struct Sums {
  BigUnsigned positive;
  BigUnsigned negative;
  BigUnsigned squares;
};

Sums SumsOf(std::span<const Replicate> replicates) {
  Sums sums;
  for (const Replicate& replicate : replicates) {
    const BigUnsigned magnitude(replicate.content.magnitude);
    BigUnsigned& side = replicate.content.negative ? sums.negative : sums.positive;
    side = side + magnitude;
    sums.squares = sums.squares + magnitude * magnitude;
  }
  return sums;
}

FixedDecimal Signed(bool negative, BigUnsigned units, int decimals) {
  const bool keep_sign = negative && !units.IsZero();
  return {keep_sign, std::move(units), decimals};
}

}  // namespace

// With S and Q as above, D = n Q - S^2 = n (n - 1) s^2 in hundredths squared.
// Each figure is then a quotient or the root of one, in its display units:
//   mean in 0.001 %:  10 S / n
//   s in 0.001 %:     sqrt(100 D / (n (n - 1)))
//   RSD in 0.01 %:    sqrt(10^8 D n^2 / (n (n - 1) S^2))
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
  const std::size_t count = replicates.size();
  const Sums sums = SumsOf(replicates);
  const bool sum_negative = sums.negative > sums.positive;
  const BigUnsigned sum =
      sum_negative ? sums.negative - sums.positive : sums.positive - sums.negative;
  const BigUnsigned n(count);
  const BigUnsigned pairs = n * BigUnsigned(count - 1);
  const BigUnsigned spread = n * sums.squares - sum * sum;

  ReplicateStatistics statistics;
  statistics.n = count;
  statistics.mean = Signed(sum_negative, RoundQuotient(sum * 10u, n), 3);
  statistics.standard_deviation = {false, RoundSquareRootOfQuotient(spread * 100u, pairs), 3};
  if (!sum.IsZero()) {
    statistics.rsd_percent = FixedDecimal{
        false, RoundSquareRootOfQuotient(spread * 100000000u * n * n, pairs * sum * sum), 2};
  }
  if (const std::optional<std::uint32_t> t = StudentT95Thousandths(count)) {
    const BigUnsigned t_squared = BigUnsigned(*t) * BigUnsigned(*t);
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
