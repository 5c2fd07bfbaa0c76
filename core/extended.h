#pragma once

#include <cstdint>

namespace core {

// Exception flags of one or more operations. Operations never trap: they
// deliver the masked (default) result and record what happened here.
enum FpFlag : std::uint8_t {
  kFpInvalid = 0x01,
  kFpZeroDivide = 0x04,
  kFpOverflow = 0x08,
  kFpUnderflow = 0x10,
  kFpInexact = 0x20,
};

// The flag bits use the x87 status-word positions so that a differential
// test can compare them against the hardware directly.
struct FpEnv {
  std::uint8_t flags = 0;
  bool Raised(FpFlag f) const { return (flags & f) != 0; }
};

// 80-bit extended precision: sign, 15-bit exponent biased by 16383 and a
// 64-bit significand with an explicit integer bit. Every operation rounds
// to nearest with ties to even, as the x87 unit does at 64-bit precision.
struct Extended {
  std::uint16_t sign_exp = 0;  // bit 15 sign, bits 0..14 biased exponent
  std::uint64_t significand = 0;

  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxExp = 0x7FFF;

  bool Sign() const { return (sign_exp & 0x8000) != 0; }
  int BiasedExponent() const { return sign_exp & 0x7FFF; }
  bool IsNaN() const;
  bool IsInf() const;
  bool IsZero() const;
  bool IsSubnormal() const;  // exponent field 0, significand not zero

  friend bool operator==(const Extended&, const Extended&) = default;
};

enum class Ordering { kLess, kEqual, kGreater, kUnordered };

Extended Add(Extended a, Extended b, FpEnv& env);
Extended Sub(Extended a, Extended b, FpEnv& env);
Extended Mul(Extended a, Extended b, FpEnv& env);
Extended Div(Extended a, Extended b, FpEnv& env);
Extended Neg(Extended a);

// Quiet comparison: only a signalling NaN raises invalid.
Ordering Compare(Extended a, Extended b, FpEnv& env);

// Exact widening; a signalling NaN is quieted and raises invalid.
Extended FromDouble(double d, FpEnv& env);
Extended FromInt64(std::int64_t i);

// Rounds to the nearest double, ties to even; overflow when the rounded
// value exceeds the largest double, underflow when tiny and inexact.
double ToDouble(Extended x, FpEnv& env);

// Rounds to the nearest integer, ties to even. Out of range or NaN raises
// invalid and gives the integer indefinite INT64_MIN.
std::int64_t ToInt64(Extended x, FpEnv& env);

// Rounds to an integral value in the extended format, ties to even.
Extended RoundToIntegral(Extended x, FpEnv& env);

// Unbiased exponent b with 2^b <= |x| < 2^(b+1), for finite non-zero x.
int BinaryExponent(Extended x);

}  // namespace core
