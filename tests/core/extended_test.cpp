// Extended arithmetic by bit pattern: these hold on every host, whatever its
// long double is. Operands are written sign, biased exponent, significand.
#include "core/extended.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

#include "core/bit_cast.h"

namespace {

using core::Extended;
using core::FpEnv;

constexpr Extended X(std::uint16_t sign_exp, std::uint64_t significand) {
  return {sign_exp, significand};
}

constexpr Extended kOne = X(0x3FFF, 0x8000000000000000);
constexpr Extended kTwo = X(0x4000, 0x8000000000000000);
constexpr Extended kThree = X(0x4000, 0xC000000000000000);
constexpr Extended kTen = X(0x4002, 0xA000000000000000);
constexpr Extended kMaxFinite = X(0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr Extended kMinNormal = X(0x0001, 0x8000000000000000);
constexpr Extended kMinSubnormal = X(0x0000, 0x0000000000000001);
constexpr Extended kInf = X(0x7FFF, 0x8000000000000000);
constexpr Extended kIndefinite = X(0xFFFF, 0xC000000000000000);
constexpr Extended kZero = X(0x0000, 0);
constexpr Extended kNegZero = X(0x8000, 0);

std::string Bits(Extended x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04X.%016" PRIX64, x.sign_exp, x.significand);
  return buf;
}

enum class Op { kAdd, kSub, kMul, kDiv };

struct BinaryCase {
  const char* why;
  Op op;
  Extended a, b, result;
  std::uint8_t flags;
};

class ExtendedBinary : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(ExtendedBinary, ResultAndFlags) {
  const BinaryCase& c = GetParam();
  FpEnv env;
  Extended got;
  switch (c.op) {
    case Op::kAdd:
      got = core::Add(c.a, c.b, env);
      break;
    case Op::kSub:
      got = core::Sub(c.a, c.b, env);
      break;
    case Op::kMul:
      got = core::Mul(c.a, c.b, env);
      break;
    case Op::kDiv:
      got = core::Div(c.a, c.b, env);
      break;
  }
  EXPECT_EQ(Bits(got), Bits(c.result)) << c.why;
  EXPECT_EQ(int{env.flags}, int{c.flags}) << c.why;
}

using core::kFpInexact;
using core::kFpInvalid;
using core::kFpOverflow;
using core::kFpUnderflow;
using core::kFpZeroDivide;

INSTANTIATE_TEST_SUITE_P(
    Table, ExtendedBinary,
    ::testing::Values(
        BinaryCase{"1 + 2 exact", Op::kAdd, kOne, kTwo, kThree, 0},
        BinaryCase{"x - x is +0", Op::kSub, kTen, kTen, kZero, 0},
        BinaryCase{"-0 + -0 keeps the sign", Op::kAdd, kNegZero, kNegZero, kNegZero, 0},
        // 1 + 2^-64 is half an ulp above 1: tie, stays at the even 1.
        BinaryCase{"tie to even down", Op::kAdd, kOne, X(0x3FBF, 0x8000000000000000), kOne,
                   kFpInexact},
        // (1 + 2^-63) + 2^-64: tie between odd and even, goes up.
        BinaryCase{"tie to even up", Op::kAdd, X(0x3FFF, 0x8000000000000001),
                   X(0x3FBF, 0x8000000000000000), X(0x3FFF, 0x8000000000000002), kFpInexact},
        // (2 - 2^-63) + 2^-64: tie with the odd all-ones significand, goes up and
        // carries out of it into the next binade.
        BinaryCase{"tie to even carries out of the significand", Op::kAdd,
                   X(0x3FFF, 0xFFFFFFFFFFFFFFFF), X(0x3FBF, 0x8000000000000000), kTwo, kFpInexact},
        // The same carry at the top binade overflows.
        BinaryCase{"tie to even carries into overflow", Op::kAdd, kMaxFinite,
                   X(0x7FBE, 0x8000000000000000), kInf, kFpOverflow | kFpInexact},
        BinaryCase{"1/3 rounds down", Op::kDiv, kOne, kThree, X(0x3FFD, 0xAAAAAAAAAAAAAAAB),
                   kFpInexact},
        BinaryCase{"10 * 10", Op::kMul, kTen, kTen, X(0x4005, 0xC800000000000000), 0},
        BinaryCase{"overflow to infinity", Op::kMul, kMaxFinite, kTwo, kInf,
                   kFpOverflow | kFpInexact},
        BinaryCase{"gradual underflow, exact", Op::kDiv, kMinNormal, kTwo,
                   X(0x0000, 0x4000000000000000), 0},
        BinaryCase{"underflow to zero is inexact", Op::kDiv, kMinSubnormal, kThree, kZero,
                   kFpUnderflow | kFpInexact},
        BinaryCase{"subnormal operand", Op::kMul, kMinSubnormal, kTwo, X(0x0000, 2), 0},
        // Half the smallest subnormal: a tie between 0 and it, to the even 0.
        BinaryCase{"subnormal tie to even down", Op::kMul, kMinSubnormal,
                   X(0x3FFE, 0x8000000000000000), kZero, kFpUnderflow | kFpInexact},
        // 1.5 times it: a tie between 1 and 2 units, to the even 2.
        BinaryCase{"subnormal tie to even up", Op::kMul, X(0x0000, 3),
                   X(0x3FFE, 0x8000000000000000), X(0x0000, 2), kFpUnderflow | kFpInexact},
        // 2^63 - 1/2 units: a tie that rounds up to the smallest normal. It
        // is still tiny, for at unbounded exponent the value needs no rounding.
        BinaryCase{"subnormal tie up to the smallest normal", Op::kMul,
                   X(0x0001, 0xFFFFFFFFFFFFFFFF), X(0x3FFE, 0x8000000000000000), kMinNormal,
                   kFpUnderflow | kFpInexact},
        BinaryCase{"1 / 0", Op::kDiv, kOne, kZero, kInf, kFpZeroDivide},
        BinaryCase{"0 / 0", Op::kDiv, kZero, kZero, kIndefinite, kFpInvalid},
        BinaryCase{"inf - inf", Op::kSub, kInf, kInf, kIndefinite, kFpInvalid},
        BinaryCase{"0 * inf", Op::kMul, kZero, kInf, kIndefinite, kFpInvalid},
        BinaryCase{"signalling NaN is quieted", Op::kAdd, X(0x7FFF, 0x8000000000000001), kOne,
                   X(0x7FFF, 0xC000000000000001), kFpInvalid},
        BinaryCase{"pseudo-denormal plus zero is written normalised", Op::kAdd,
                   X(0x0000, 0xF7F7000000000000), kZero, X(0x0001, 0xF7F7000000000000), 0},
        BinaryCase{"unnormal operand is invalid", Op::kAdd, X(0x3FFF, 0x4000000000000000), kOne,
                   kIndefinite, kFpInvalid}));

TEST(ExtendedConversion, ToDoubleRoundsAndFlags) {
  struct Case {
    Extended x;
    std::uint64_t double_bits;
    std::uint8_t flags;
  };
  const Case cases[] = {
      {kOne, 0x3FF0000000000000, 0},
      // 1 + 2^-53 is a tie between 1 and 1 + 2^-52: to even, so 1.
      {X(0x3FFF, 0x8000000000000400), 0x3FF0000000000000, kFpInexact},
      {X(0x3FFF, 0x8000000000000C00), 0x3FF0000000000002, kFpInexact},
      // 2^1329 does not fit a double.
      {X(0x4530, 0x8000000000000000), 0x7FF0000000000000, kFpOverflow | kFpInexact},
      // Just below the smallest normal, rounding up to it: not tiny after rounding.
      {X(0x3C00, 0xFFFFFFFFFFFFFC00), 0x0010000000000000, kFpInexact},
      {X(0x3BCD, 0x8000000000000000), 0x0000000000000001, 0},  // 2^-1074 exactly
      // 2^-1075 is a tie between 0 and the smallest subnormal: to even, 0.
      {X(0x3BCC, 0x8000000000000000), 0x0000000000000000, kFpUnderflow | kFpInexact},
      // 1.5 * 2^-1074, a tie between 1 and 2 units: to even, 2.
      {X(0x3BCD, 0xC000000000000000), 0x0000000000000002, kFpUnderflow | kFpInexact},
      // 2^1024 - 2^970: a tie between DBL_MAX (odd) and 2^1024, so it overflows.
      {X(0x43FE, 0xFFFFFFFFFFFFFC00), 0x7FF0000000000000, kFpOverflow | kFpInexact},
      {kMinNormal, 0x0000000000000000, kFpUnderflow | kFpInexact},
  };
  for (const Case& c : cases) {
    FpEnv env;
    const double d = core::ToDouble(c.x, env);
    EXPECT_EQ(core::BitCast<std::uint64_t>(d), c.double_bits) << Bits(c.x);
    EXPECT_EQ(int{env.flags}, int{c.flags}) << Bits(c.x);
  }
}

TEST(ExtendedConversion, FromDoubleIsExact) {
  FpEnv env;
  EXPECT_EQ(Bits(core::FromDouble(0.1, env)), Bits(X(0x3FFB, 0xCCCCCCCCCCCCD000)));
  EXPECT_EQ(Bits(core::FromDouble(std::numeric_limits<double>::denorm_min(), env)),
            Bits(X(0x3BCD, 0x8000000000000000)));
  EXPECT_EQ(Bits(core::FromDouble(-0.0, env)), Bits(kNegZero));
  EXPECT_EQ(env.flags, 0);
}

TEST(ExtendedConversion, ToInt64TiesToEvenAndRange) {
  struct Case {
    Extended x;
    std::int64_t value;
    std::uint8_t flags;
  };
  const Case cases[] = {
      {X(0x4007, 0xAB40000000000000), 342, kFpInexact},  // 342.5 -> 342
      {X(0x4007, 0xABC0000000000000), 344, kFpInexact},  // 343.5 -> 344
      {X(0xC000, 0xA000000000000000), -2, kFpInexact},   // -2.5 -> -2
      // 2^63 - 0.5, a tie, goes to the even 2^63: out of range. Negative, it
      // is just in range.
      {X(0x403D, 0xFFFFFFFFFFFFFFFF), std::numeric_limits<std::int64_t>::min(), kFpInvalid},
      {X(0xC03D, 0xFFFFFFFFFFFFFFFF), std::numeric_limits<std::int64_t>::min(), kFpInexact},
      {X(0x3FFE, 0x8000000000000000), 0, kFpInexact},  // 0.5 -> 0
      {X(0x403E, 0x8000000000000000), std::numeric_limits<std::int64_t>::min(), kFpInvalid},
      {X(0xC03E, 0x8000000000000000), std::numeric_limits<std::int64_t>::min(), 0},
      {kInf, std::numeric_limits<std::int64_t>::min(), kFpInvalid},
  };
  for (const Case& c : cases) {
    FpEnv env;
    EXPECT_EQ(core::ToInt64(c.x, env), c.value) << Bits(c.x);
    EXPECT_EQ(int{env.flags}, int{c.flags}) << Bits(c.x);
  }
}

TEST(ExtendedConversion, RoundToIntegralTiesToEven) {
  struct Case {
    Extended x;
    Extended result;
    std::uint8_t flags;
  };
  const Case cases[] = {
      {X(0x4000, 0xA000000000000000), kTwo, kFpInexact},                           // 2.5 -> 2
      {X(0x4000, 0xE000000000000000), X(0x4001, 0x8000000000000000), kFpInexact},  // 3.5 -> 4
      {X(0x3FFE, 0x8000000000000000), kZero, kFpInexact},                          // 0.5 -> 0
      {X(0xBFFE, 0x8000000000000000), kNegZero, kFpInexact},                       // -0.5 -> -0
      {X(0x3FFE, 0x8000000000000001), kOne, kFpInexact},  // just above 0.5 -> 1
      // 2^63 - 0.5: a tie that carries out of the integer bits into 2^63.
      {X(0x403D, 0xFFFFFFFFFFFFFFFF), X(0x403E, 0x8000000000000000), kFpInexact},
      // 2^62 + 0.5 (one fraction bit): stays at the even 2^62.
      {X(0x403D, 0x8000000000000001), X(0x403D, 0x8000000000000000), kFpInexact},
      {kTen, kTen, 0},
  };
  for (const Case& c : cases) {
    FpEnv env;
    EXPECT_EQ(Bits(core::RoundToIntegral(c.x, env)), Bits(c.result)) << Bits(c.x);
    EXPECT_EQ(int{env.flags}, int{c.flags}) << Bits(c.x);
  }
}

TEST(ExtendedConversion, BinaryExponent) {
  EXPECT_EQ(core::BinaryExponent(kTen), 3);
  EXPECT_EQ(core::BinaryExponent(kMinSubnormal), -16445);
}

TEST(ExtendedCompare, OrdersZerosAndNaNs) {
  FpEnv env;
  EXPECT_EQ(core::Compare(kZero, kNegZero, env), core::Ordering::kEqual);
  EXPECT_EQ(core::Compare(kMinSubnormal, kZero, env), core::Ordering::kGreater);
  EXPECT_EQ(core::Compare(core::Neg(kTen), kOne, env), core::Ordering::kLess);
  EXPECT_EQ(env.flags, 0);
  EXPECT_EQ(core::Compare(kIndefinite, kOne, env), core::Ordering::kUnordered);
  EXPECT_EQ(env.flags, 0);  // quiet NaN: no invalid
  EXPECT_EQ(core::Compare(X(0x7FFF, 0x8000000000000001), kOne, env), core::Ordering::kUnordered);
  EXPECT_EQ(env.flags, kFpInvalid);
}

}  // namespace
