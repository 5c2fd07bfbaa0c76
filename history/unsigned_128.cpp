/*
 * Does unsigned 128-bit arithmetic on two 64-bit halves, finding carries and borrows by comparing
 * wrapped sums with their operands. Multiplication forms the whole 256-bit product and throws when
 * the upper half is not zero. Division uses a 128-by-64 step when the quotient fits 64 bits and
 * otherwise subtracts shifted copies of the divisor; decimal output is built on it.
 */
#include "history/unsigned_128.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "core/wide_integer.h"

namespace history {

namespace {

[[noreturn]] void Overflow() { throw std::overflow_error("128-bit statistics overflow"); }

}  // namespace

// Zero has length 0, since countl_zero of a zero half is 64; 2^64 has hi_ 1 and length 65.
int Unsigned128::BitLength() const {
  return hi_ != 0 ? 128 - std::countl_zero(hi_) : 64 - std::countl_zero(lo_);
}

Unsigned128 operator+(const Unsigned128& a, const Unsigned128& b) {
  const std::uint64_t lo = a.lo_ + b.lo_;
  const std::uint64_t carry = lo < a.lo_ ? 1 : 0;
  const std::uint64_t hi = a.hi_ + b.hi_;
  // Either step can wrap: the sum of the high halves, or adding the carry to a high half that is
  // already all ones.
  if (hi < a.hi_ || hi + carry < hi) Overflow();
  return {hi + carry, lo};
}

Unsigned128 operator-(const Unsigned128& a, const Unsigned128& b) {
  if (a < b) Overflow();
  const std::uint64_t borrow = a.lo_ < b.lo_ ? 1 : 0;
  return {a.hi_ - b.hi_ - borrow, a.lo_ - b.lo_};
}

Unsigned128 operator*(const Unsigned128& a, const Unsigned128& b) {
  const Product256 product = MultiplyWide(a, b);
  if (!product.high.IsZero()) Overflow();
  return product.low;
}

Unsigned128 operator<<(const Unsigned128& a, int bits) {
  // A shift by 0 must return here, because the last line would shift lo_ by 64, which C++ leaves
  // undefined.
  if (bits == 0 || a.IsZero()) return a;
  if (a.BitLength() + bits > 128) Overflow();
  if (bits >= 64) return {a.lo_ << (bits - 64), 0};
  return {(a.hi_ << bits) | (a.lo_ >> (64 - bits)), a.lo_ << bits};
}

Unsigned128 operator>>(const Unsigned128& a, int bits) {
  if (bits == 0) return a;
  if (bits >= 128) return {};
  if (bits >= 64) return {0, a.hi_ >> (bits - 64)};
  return {a.hi_ >> bits, (a.lo_ >> bits) | (a.hi_ << (64 - bits))};
}

Product256 MultiplyWide(const Unsigned128& a, const Unsigned128& b) {
  using core::wide::Mul64x64;
  const core::wide::U128 ll = Mul64x64(a.Low(), b.Low());
  const core::wide::U128 lh = Mul64x64(a.Low(), b.High());
  const core::wide::U128 hl = Mul64x64(a.High(), b.Low());
  const core::wide::U128 hh = Mul64x64(a.High(), b.High());
  // Limbs from the least significant: ll.lo, then the middle sums with carries.
  std::uint64_t limb1 = ll.hi;
  // Three values meet in limb1, so carry2 can reach 2 and is counted after each addition.
  std::uint64_t carry2 = 0;
  limb1 += lh.lo;
  carry2 += limb1 < lh.lo ? 1 : 0;
  limb1 += hl.lo;
  carry2 += limb1 < hl.lo ? 1 : 0;
  std::uint64_t limb2 = hh.lo;
  std::uint64_t carry3 = 0;
  limb2 += lh.hi;
  carry3 += limb2 < lh.hi ? 1 : 0;
  limb2 += hl.hi;
  carry3 += limb2 < hl.hi ? 1 : 0;
  limb2 += carry2;
  carry3 += limb2 < carry2 ? 1 : 0;
  // This cannot wrap, as a product of two 128-bit numbers stays below 2^256.
  const std::uint64_t limb3 = hh.hi + carry3;
  return {{limb3, limb2}, {limb1, ll.lo}};
}

Unsigned128 ShiftDown(const Product256& value, int bits) {
  // Once this passes, high is below 2^bits, so the left shift further down loses nothing and its
  // bits do not overlap those of `low`.
  if ((value.high >> bits).BitLength() != 0) Overflow();
  const Unsigned128 low = value.low >> bits;
  if (value.high.IsZero()) return low;
  return (value.high << (128 - bits)) + low;
}

Unsigned128 DivideSmall(const Unsigned128& a, std::uint64_t divisor) {
  if (divisor == 0) throw std::domain_error("division by zero");
  const std::uint64_t high = a.High() / divisor;
  // Long division in base 2^64: the remainder of the high half is below the divisor, so the second
  // quotient fits 64 bits.
  const core::wide::QuotientRemainder low =
      core::wide::Div128By64(a.High() % divisor, a.Low(), divisor);
  return {high, low.quotient};
}

// Shift and subtract, a bit at a time from the divisor's top bit: the
// statistics divide a handful of times per selection.
Unsigned128::Division Unsigned128::Divide(const Unsigned128& dividend, const Unsigned128& divisor) {
  if (divisor.IsZero()) throw std::domain_error("division by zero");
  if (divisor.hi_ == 0 && dividend.hi_ < divisor.lo_) {
    const core::wide::QuotientRemainder qr =
        core::wide::Div128By64(dividend.hi_, dividend.lo_, divisor.lo_);
    return {qr.quotient, qr.remainder};
  }
  if (dividend < divisor) return {{}, dividend};
  // Lines up the top bits, so the loop runs shift + 1 times: lengths 100 and 70 give shift 30 and
  // 31 rounds.
  const int shift = dividend.BitLength() - divisor.BitLength();
  Unsigned128 remainder = dividend;
  Unsigned128 quotient;
  Unsigned128 step = divisor << shift;
  for (int bit = shift; bit >= 0; --bit) {
    if (remainder >= step) {
      remainder = remainder - step;
      quotient = quotient + (Unsigned128(1) << bit);
    }
    step = step >> 1;
  }
  return {quotient, remainder};
}

// Digit by digit, two bits at a time.
Unsigned128 Unsigned128::SquareRoot(const Unsigned128& value) {
  if (value.IsZero()) return {};
  Unsigned128 remainder = value;
  Unsigned128 root;
  // The largest power of four not above the value. For 10 the length is 4 and bit starts at 4; the
  // rounds leave remainder 6 with root 4, then remainder 1 with root 3.
  Unsigned128 bit = Unsigned128(1) << ((value.BitLength() - 1) & ~1);
  while (!bit.IsZero()) {
    const Unsigned128 trial = root + bit;
    root = root >> 1;
    if (remainder >= trial) {
      remainder = remainder - trial;
      root = root + bit;
    }
    bit = bit >> 2;
  }
  return root;
}

std::string Unsigned128::ToDecimal() const {
  if (IsZero()) return "0";
  std::string digits;
  Unsigned128 rest = *this;
  constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000u;  // 10^19
  while (!rest.IsZero()) {
    const Division division = Divide(rest, kChunk);
    std::uint64_t chunk = division.remainder.Low();
    rest = division.quotient;
    // Lower chunks keep their leading zeros, while the topmost stops at its last nonzero digit.
    // 10^19 gives nineteen zeros from the first chunk, then a 1.
    for (int i = 0; i < 19 && (chunk != 0 || !rest.IsZero()); ++i) {
      digits.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
    }
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace history
