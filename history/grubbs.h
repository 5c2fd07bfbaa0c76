#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace history {

enum class GrubbsVerdict {
  kNone,       // within the 5 % critical value
  kStraggler,  // beyond the 5 % critical value, within the 1 %
  kOutlier,    // beyond the 1 % critical value
};

// Grubbs' test for one outlying result as ISO 5725-2 uses it, on the row
// farthest from the mean (the first such in selection order).
struct GrubbsFinding {
  std::size_t index = 0;         // into the replicates
  std::uint64_t hundredths = 0;  // its content
  GrubbsVerdict verdict = GrubbsVerdict::kNone;
  friend bool operator==(const GrubbsFinding&, const GrubbsFinding&) = default;
};

inline constexpr std::size_t kGrubbsMinRows = 3;
inline constexpr std::size_t kGrubbsMaxRows = 40;

// For n results with S = sum x and D = n sum x^2 - S^2 (hundredths), the
// verdict on the row with |n x - S| = `distance` (the farthest) against the
// two-sided critical values at 5 % and 1 %,
//   G_crit = (n - 1) / sqrt(n) sqrt(t^2 / (n - 2 + t^2)),
// t the upper alpha / (2n) quantile of Student's t with n - 2 degrees of
// freedom. Requires 3 <= n <= 40, contents below 10^4 (so D < 2^38) and
// D > 0.
GrubbsVerdict JudgeFarthest(std::size_t n, std::uint64_t distance, std::uint64_t spread);

}  // namespace history
