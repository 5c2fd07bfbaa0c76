/*
 * Checks multi-word unsigned arithmetic from two sides: a few values far beyond 64 bits with known
 * decimal results, then random small operands compared with the machine's own operators. Nearly
 * all results are compared as decimal text, so an error in ToDecimal would show here as an
 * arithmetic failure. Only the three-way comparison is checked directly.
 */
#include "history/big_unsigned.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace history {
namespace {

// Expected values from Python's integers: (2**64 - 1) ** 2, and 10**43
// (10**19 squared times 10**5, as the statistics reach them) with
// math.isqrt and divmod.
TEST(BigUnsignedTest, PastOneHundredTwentyEightBits) {
  const BigUnsigned max64(UINT64_MAX);
  EXPECT_EQ((max64 * max64).ToDecimal(), "340282366920938463426481119284349108225");
  const BigUnsigned e19(10000000000000000000u);
  const BigUnsigned big = e19 * e19 * BigUnsigned(100000);
  EXPECT_EQ(big.ToDecimal(), "10000000000000000000000000000000000000000000");
  EXPECT_EQ(BigUnsigned::SquareRoot(big * BigUnsigned(10)).ToDecimal(), "10000000000000000000000");
  // The root is rounded down: 10^43 is no perfect square, unlike the 10^44 above.
  EXPECT_EQ(BigUnsigned::SquareRoot(big).ToDecimal(), "3162277660168379331998");
  EXPECT_EQ((big - BigUnsigned(1)).ToDecimal(), "9999999999999999999999999999999999999999999");
  const BigUnsigned::Division division = BigUnsigned::Divide(big + BigUnsigned(7), e19);
  EXPECT_EQ(division.quotient.ToDecimal(), "1000000000000000000000000");
  EXPECT_EQ(division.remainder.ToDecimal(), "7");
}

// Against 64-bit arithmetic on random operands that fit it.
TEST(BigUnsignedTest, AgreesWithMachineIntegers) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 5000; ++i) {
    // The shifts keep a below 2^31 and b between 1 and 2^30, so a * b stays under 2^61 and the
    // divisor is never zero.
    const std::uint64_t a = random() >> 33, b = (random() >> 34) + 1;
    const BigUnsigned big_a(a), big_b(b);
    EXPECT_EQ((big_a + big_b).ToDecimal(), std::to_string(a + b));
    EXPECT_EQ((big_a * big_b).ToDecimal(), std::to_string(a * b));
    // With a < b the machine difference would wrap round, so there is nothing to compare with.
    if (a >= b) {
      EXPECT_EQ((big_a - big_b).ToDecimal(), std::to_string(a - b));
    }
    const BigUnsigned::Division division = BigUnsigned::Divide(big_a, big_b);
    EXPECT_EQ(division.quotient.ToDecimal(), std::to_string(a / b));
    EXPECT_EQ(division.remainder.ToDecimal(), std::to_string(a % b));
    const std::uint64_t root = std::stoull(BigUnsigned::SquareRoot(big_a).ToDecimal());
    EXPECT_TRUE(root * root <= a && (root + 1) * (root + 1) > a) << a;
    EXPECT_EQ(big_a <=> big_b, a <=> b);
  }
}

}  // namespace
}  // namespace history
