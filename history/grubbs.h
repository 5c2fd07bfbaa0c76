#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace history {

enum class GrubbsVerdict {
  kNone,       // not above the 5 % critical value
  kStraggler,  // above the 5 % critical value, not above the 1 %
  kOutlier,    // above the 1 % critical value
};

inline constexpr std::size_t kGrubbsMinRows = 3;
inline constexpr std::size_t kGrubbsMaxRows = 40;

// Grubbs' critical values for one outlying result as ISO 5725-2 Table 5
// prints them, in thousandths: 5 % for a straggler, 1 % for an outlier.
struct GrubbsCriticalValues {
  std::uint32_t straggler = 0;
  std::uint32_t outlier = 0;
};

// For 3 <= n <= 40.
GrubbsCriticalValues GrubbsCritical(std::size_t n);

// Grubbs' verdict on the largest or the smallest of n results, the contents
// in hundredths with S = sum x and D = n sum x^2 - S^2, and
// distance = |n x - S| for that result:
//   G = |x - mean| / s,  G^2 = distance^2 (n - 1) / (n D).
// ISO 5725-2 calls a result whose G is greater than the 5 % value a
// straggler, greater than the 1 % value an outlier; with c the critical
// value in thousandths, G > c / 1000 is compared exactly in integers as
//   10^6 distance^2 (n - 1) > c^2 n D.
// Requires 3 <= n <= 40, contents below 10^4 and D > 0.
GrubbsVerdict JudgeExtreme(std::size_t n, std::uint64_t distance, std::uint64_t spread);

// A result beyond the 5 % critical value: the largest or the smallest
// content, and every row holding it (indices into the replicates, in their
// order), as all of them are equally far from the mean.
struct GrubbsFinding {
  std::uint64_t hundredths = 0;
  GrubbsVerdict verdict = GrubbsVerdict::kNone;
  std::vector<std::size_t> rows;
  friend bool operator==(const GrubbsFinding&, const GrubbsFinding&) = default;
};

enum class GrubbsScope {
  kApplied,
  kTooMany,   // more than 40 results, beyond the table
  kAllEqual,  // s = 0: no result lies apart from the others
};

struct GrubbsOutcome {
  GrubbsScope scope = GrubbsScope::kApplied;
  // For kApplied, the smallest and the largest result where beyond the 5 %
  // value, the smallest first; empty when neither is.
  std::vector<GrubbsFinding> findings;
  friend bool operator==(const GrubbsOutcome&, const GrubbsOutcome&) = default;
};

}  // namespace history
