#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace history {

// An unsigned integer of any size, for the exact replicate statistics: sums
// of squares of contents near 10^19 hundredths, times the count of rows and
// scaled for rounding, pass 128 bits. Only what the statistics need, written
// for clarity over speed (a few hundred bits at most in practice).
class BigUnsigned {
 public:
  BigUnsigned() = default;
  BigUnsigned(std::uint64_t value);  // NOLINT: implicit, so literals mix in

  bool IsZero() const { return limbs_.empty(); }
  bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1u) != 0; }
  int BitLength() const;

  friend BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b);
  // Requires a >= b.
  friend BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b);
  friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b);
  friend BigUnsigned operator<<(const BigUnsigned& a, int bits);
  friend BigUnsigned operator>>(const BigUnsigned& a, int bits);
  friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b);
  friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) = default;

  struct Division;
  // Requires a nonzero divisor.
  static Division Divide(const BigUnsigned& dividend, const BigUnsigned& divisor);

  // floor(sqrt(value)).
  static BigUnsigned SquareRoot(const BigUnsigned& value);

  std::string ToDecimal() const;

 private:
  void Trim();
  bool Bit(int index) const;

  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

struct BigUnsigned::Division {
  BigUnsigned quotient;
  BigUnsigned remainder;
};

}  // namespace history
