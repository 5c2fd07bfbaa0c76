/*
 * Checks 128-bit unsigned arithmetic in three ways: fixed wide operands against known results,
 * operations that must throw at the edges of the range, and random 64-bit operands against
 * identities that hold for any correct result.
 */
#include "history/unsigned_128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>

namespace history {
namespace {

// Reference values from Python's integers.
TEST(Unsigned128Test, AgreesWithPythonPastSixtyFourBits) {
  const Unsigned128 a(0xFEDCBA9876543210u, 0x0123456789ABCDEFu);
  const Unsigned128 b(0x0000000123456789u, 0xFFFFFFFFFFFFFFFFu);
  EXPECT_EQ(a.ToDecimal(), "338770000845734292516042252062085074415");
  EXPECT_EQ(b.ToDecimal(), "90144042688963242157341147135");
  // The full product is high * 2^128 + low, so nothing is lost to overflow here.
  const Product256 product = MultiplyWide(a, b);
  EXPECT_EQ(product.high.ToDecimal(), "89743402499234516637011071867");
  EXPECT_EQ(product.low.ToDecimal(), "71081205438041748864110535733870342673");
  const Unsigned128::Division division = Unsigned128::Divide(a, b);
  EXPECT_EQ(division.quotient.ToDecimal(), "3758096383");
  EXPECT_EQ(division.remainder.ToDecimal(), "67343938144585370116970761710");
  EXPECT_EQ(Unsigned128::SquareRoot(a).ToDecimal(), "18405705660086338904");
  EXPECT_EQ(Unsigned128(~std::uint64_t{0}, ~std::uint64_t{0}).ToDecimal(),
            "340282366920938463463374607431768211455");
  EXPECT_EQ((a - b + b), a);
  EXPECT_EQ((a >> 64), Unsigned128(0xFEDCBA9876543210u));
  // b fills 97 bits, so shifting by 20 needs 117 and drops none.
  EXPECT_EQ((b << 20) >> 20, b);
}

TEST(Unsigned128Test, PassingOneHundredTwentyEightBitsThrows) {
  // This is 2^127, so doubling it by sum or shift gives 2^128, one past the largest value.
  const Unsigned128 top(std::uint64_t{1} << 63, 0);
  EXPECT_THROW(top + top, std::overflow_error);
  EXPECT_THROW(top << 1, std::overflow_error);
  EXPECT_THROW(Unsigned128(1, 0) * Unsigned128(1, 0), std::overflow_error);
  EXPECT_THROW(Unsigned128(1) - Unsigned128(2), std::overflow_error);
  // The carry out of the full low word must reach the high one.
  EXPECT_EQ((Unsigned128(~std::uint64_t{0}) + 1u), Unsigned128(1, 0));
}

TEST(Unsigned128Test, AgreesWithMachineIntegers) {
  // The fixed seed repeats the same operands on every run.
  std::mt19937_64 random(128);
  for (int i = 0; i < 20000; ++i) {
    // The random shift spreads the operands over all magnitudes; unshifted ones would nearly all
    // be close to 64 bits long.
    const std::uint64_t a = random() >> (random() % 64);
    // Setting the lowest bit keeps the divisor from being zero.
    const std::uint64_t b = (random() >> (random() % 64)) | 1u;
    const Unsigned128 wide_a(a), wide_b(b);
    EXPECT_EQ((wide_a + wide_b) - wide_b, wide_a);
    const Unsigned128::Division division = Unsigned128::Divide(wide_a * wide_b + 7u, wide_b);
    // Adding 7 makes small divisors leave remainders: a = 5, b = 3 gives 22 / 3 = 7, which is 5 +
    // 7 / 3, remainder 1.
    EXPECT_EQ(division.quotient, Unsigned128(a + 7 / b));
    EXPECT_EQ(division.remainder, Unsigned128(7 % b));
    const std::uint64_t root = Unsigned128::SquareRoot(wide_a * wide_a + wide_b).Low();
    // With the next check this pins the rounded-down root: 14 gives 3, as 9 <= 14 < 16.
    EXPECT_TRUE(Unsigned128(root) * root <= wide_a * wide_a + wide_b) << a << " " << b;
    EXPECT_TRUE((Unsigned128(root) + 1u) * (Unsigned128(root) + 1u) > wide_a * wide_a + wide_b)
        << a << " " << b;
    EXPECT_EQ(Unsigned128(a).ToDecimal(), std::to_string(a));
  }
}

}  // namespace
}  // namespace history
