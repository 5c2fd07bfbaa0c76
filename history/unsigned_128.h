#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace history {

// An unsigned 128-bit integer on two 64-bit halves, so every build (i686
// and WebAssembly included) computes the same bits without a compiler
// extension. Sums, products and shifts that would pass 128 bits throw
// std::overflow_error: the statistics bound their inputs so that none does.
class Unsigned128 {
 public:
  constexpr Unsigned128() = default;
  constexpr Unsigned128(std::uint64_t value) : lo_(value) {}  // NOLINT: literals mix in
  constexpr Unsigned128(std::uint64_t hi, std::uint64_t lo) : hi_(hi), lo_(lo) {}

  constexpr std::uint64_t High() const { return hi_; }
  constexpr std::uint64_t Low() const { return lo_; }
  constexpr bool IsZero() const { return hi_ == 0 && lo_ == 0; }
  constexpr bool IsOdd() const { return (lo_ & 1u) != 0; }
  int BitLength() const;

  friend Unsigned128 operator+(const Unsigned128& a, const Unsigned128& b);
  // Requires a >= b.
  friend Unsigned128 operator-(const Unsigned128& a, const Unsigned128& b);
  friend Unsigned128 operator*(const Unsigned128& a, const Unsigned128& b);
  friend Unsigned128 operator<<(const Unsigned128& a, int bits);
  friend Unsigned128 operator>>(const Unsigned128& a, int bits);
  friend constexpr std::strong_ordering operator<=>(const Unsigned128& a, const Unsigned128& b) {
    if (a.hi_ != b.hi_) return a.hi_ <=> b.hi_;
    return a.lo_ <=> b.lo_;
  }
  friend constexpr bool operator==(const Unsigned128& a, const Unsigned128& b) = default;

  struct Division;
  // Requires a nonzero divisor.
  static Division Divide(const Unsigned128& dividend, const Unsigned128& divisor);

  // floor(sqrt(value)).
  static Unsigned128 SquareRoot(const Unsigned128& value);

  std::string ToDecimal() const;

 private:
  std::uint64_t hi_ = 0;
  std::uint64_t lo_ = 0;
};

struct Unsigned128::Division {
  Unsigned128 quotient;
  Unsigned128 remainder;
};

// The full 256-bit product of two 128-bit numbers, for comparing products
// that pass 128 bits.
struct Product256 {
  Unsigned128 high;
  Unsigned128 low;
  friend constexpr std::strong_ordering operator<=>(const Product256& a, const Product256& b) {
    if (a.high != b.high) return a.high <=> b.high;
    return a.low <=> b.low;
  }
  friend constexpr bool operator==(const Product256&, const Product256&) = default;
};
Product256 MultiplyWide(const Unsigned128& a, const Unsigned128& b);

// value >> bits for 0 < bits < 128; throws when the result passes 128 bits.
Unsigned128 ShiftDown(const Product256& value, int bits);

// floor(a / divisor) for a nonzero 64-bit divisor, in two 128-by-64 steps.
Unsigned128 DivideSmall(const Unsigned128& a, std::uint64_t divisor);

}  // namespace history
