#include "history/student_t.h"

#include <gtest/gtest.h>

#include "tests/history/statistics_reference.h"

#include <string>
#include <vector>

namespace history {
namespace {

// A fixed-point t in units of 10^-25, truncated.
Unsigned128 Units25(const Unsigned128& fixed) {
  const Unsigned128 e25 = Unsigned128(10'000'000'000'000u) * Unsigned128(1'000'000'000'000u);
  return ShiftDown(MultiplyWide(fixed, e25), kFixedFractionBits);
}

// A decimal text in units of 10^-25, truncated.
Unsigned128 Units25(const std::string& text) {
  Unsigned128 units;
  int decimals = -1;
  for (char c : text) {
    if (c == '.') {
      decimals = 0;
    } else if (decimals < 25) {
      units = units * 10u + static_cast<std::uint64_t>(c - '0');
      if (decimals >= 0) ++decimals;
    }
  }
  for (; decimals < 25; ++decimals) units = units * 10u;
  return units;
}

// Within `tolerance` units of 10^-25.
void ExpectWithin(const Unsigned128& fixed, const std::string& reference, const std::string& what,
                  std::uint64_t tolerance = 2) {
  const Unsigned128 computed = Units25(fixed);
  const Unsigned128 expected = Units25(reference);
  const Unsigned128 difference = computed > expected ? computed - expected : expected - computed;
  EXPECT_LE(difference, Unsigned128(tolerance))
      << what << ": " << computed.ToDecimal() << " against " << reference;
}

// Every n to 200 and a spread to 10,000, to 10^-24 against mpmath's root of
// the incomplete beta function at 60 digits.
TEST(StudentTTest, AgreesWithThirtyDigitReference) {
  for (const reference::TReference& reference : reference::kT95) {
    ExpectWithin(StudentT95(reference.n), reference.t, "n = " + std::to_string(reference.n));
  }
}

// Closed forms: tan(pi P / 2) for one degree of freedom, sqrt(2 P^2 / (1 - P^2))
// for two; the tails Grubbs' test reaches, where the density is small and
// t is held to 10^-22.
TEST(StudentTTest, ClosedFormsFarInTheTail) {
  ExpectWithin(StudentTCentral(1, 299, 300), "190.984186377832454103566067855", "nu = 1", 1000);
  ExpectWithin(StudentTCentral(2, 99, 100), "9.92484320091829311474238362402", "nu = 2");
}

TEST(StudentTTest, RoundsAsTablesPrint) {
  EXPECT_EQ(RoundFixed(StudentT95(2), 3), Unsigned128(12706));
  EXPECT_EQ(RoundFixed(StudentT95(31), 3), Unsigned128(2042));
  EXPECT_EQ(RoundFixed(StudentT95(1'000'000), 3), Unsigned128(1960));
}

}  // namespace
}  // namespace history
