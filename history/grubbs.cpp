#include "history/grubbs.h"

#include "history/student_t.h"
#include "history/unsigned_128.h"

namespace history {

namespace {

// G > G_crit with G^2 = M (n - 1) / (n D), M = distance^2, is
//   M (n - 2) > t^2 ((n - 1) D - M),
// t at P(|T| < t) = 1 - alpha / n = a / b. With two degrees of freedom
// t^2 = 2 a^2 / (b^2 - a^2) exactly, and a tie is possible, so it is
// compared as a fraction; otherwise t^2 is irrational and the one held to
// 2^-96 decides.
bool Beyond(std::size_t n, std::uint64_t per_level, std::uint64_t squared_distance,
            std::uint64_t spread) {
  const std::uint64_t b = n * per_level;
  const std::uint64_t a = b - 1;
  const Unsigned128 left = Unsigned128(squared_distance) * Unsigned128(n - 2);
  const Unsigned128 rest = Unsigned128(spread) * Unsigned128(n - 1) - squared_distance;
  if (n == 4) {
    return left * Unsigned128(b * b - a * a) > rest * Unsigned128(2 * a * a);
  }
  const Unsigned128 t = StudentTCentral(n - 2, a, b);
  const Unsigned128 t_squared = ShiftDown(MultiplyWide(t, t), kFixedFractionBits);
  return MultiplyWide(left, Unsigned128(1) << kFixedFractionBits) > MultiplyWide(t_squared, rest);
}

}  // namespace

GrubbsVerdict JudgeFarthest(std::size_t n, std::uint64_t distance, std::uint64_t spread) {
  const std::uint64_t squared = distance * distance;
  if (Beyond(n, 100, squared, spread)) return GrubbsVerdict::kOutlier;
  if (Beyond(n, 20, squared, spread)) return GrubbsVerdict::kStraggler;
  return GrubbsVerdict::kNone;
}

}  // namespace history
