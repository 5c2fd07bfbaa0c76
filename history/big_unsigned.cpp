/*
 * Does exact arithmetic on numbers held as 32-bit limbs, least significant first, working in 64
 * bits so that carries and borrows are not lost. Zero is an empty limb vector, and results carry
 * no high zero limbs; the bit length, the ordering and the defaulted equality depend on that.
 * Division is built from shifting, comparing and subtracting, and both the square root and the
 * decimal text are built on division.
 */
#include "history/big_unsigned.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace history {

namespace {
constexpr int kLimbBits = 32;
}  // namespace

BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= kLimbBits;
  }
}

// Restores the canonical form after an operation that sized its result for the worst case. 2^32 -
// 1, for example, leaves limbs {0xFFFFFFFF, 0}, which would otherwise compare greater than the
// same value in one limb.
void BigUnsigned::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) {
    limbs_.pop_back();
  }
}

int BigUnsigned::BitLength() const {
  if (limbs_.empty()) {
    return 0;
  }
  // Limbs below the top one count in full: 2^32 is {0, 1}, giving 32 + 1 = 33.
  return static_cast<int>(limbs_.size() - 1) * kLimbBits +
         static_cast<int>(std::bit_width(limbs_.back()));
}

bool BigUnsigned::Bit(int index) const {
  const auto limb = static_cast<std::size_t>(index / kLimbBits);
  return limb < limbs_.size() && ((limbs_[limb] >> (index % kLimbBits)) & 1u) != 0;
}

BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned sum;
  const std::size_t size = std::max(a.limbs_.size(), b.limbs_.size());
  sum.limbs_.resize(size + 1);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    carry += i < a.limbs_.size() ? a.limbs_[i] : 0u;
    carry += i < b.limbs_.size() ? b.limbs_[i] : 0u;
    sum.limbs_[i] = static_cast<std::uint32_t>(carry);
    carry >>= kLimbBits;
  }
  sum.limbs_[size] = static_cast<std::uint32_t>(carry);
  sum.Trim();
  return sum;
}

BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned difference = a;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < difference.limbs_.size(); ++i) {
    // Needs 64 bits: a limb of 0xFFFFFFFF plus a borrow is 2^32.
    const std::uint64_t subtrahend = (i < b.limbs_.size() ? b.limbs_[i] : 0u) + borrow;
    const std::uint64_t minuend = difference.limbs_[i];
    borrow = minuend < subtrahend ? 1 : 0;
    difference.limbs_[i] = static_cast<std::uint32_t>(minuend + (borrow << kLimbBits) - subtrahend);
  }
  difference.Trim();
  return difference;
}

BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned product;
  if (a.IsZero() || b.IsZero()) {
    return product;
  }
  product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // At most (2^32-1)^2 + 2 (2^32-1) = 2^64 - 1: no overflow.
      carry += std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j];
      product.limbs_[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= kLimbBits;
    }
    // Earlier rows reached only the limb below this one, so plain assignment overwrites nothing
    // but the initial zero.
    product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  product.Trim();
  return product;
}

BigUnsigned operator<<(const BigUnsigned& a, int bits) {
  if (a.IsZero()) {
    return a;
  }
  const auto whole = static_cast<std::size_t>(bits / kLimbBits);
  const int part = bits % kLimbBits;
  BigUnsigned shifted;
  shifted.limbs_.assign(a.limbs_.size() + whole + 1, 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    // The shift is at most 31, so the widened limb loses no bits; its upper half spills into the
    // next limb.
    const std::uint64_t wide = std::uint64_t{a.limbs_[i]} << part;
    shifted.limbs_[i + whole] |= static_cast<std::uint32_t>(wide);
    shifted.limbs_[i + whole + 1] |= static_cast<std::uint32_t>(wide >> kLimbBits);
  }
  shifted.Trim();
  return shifted;
}

BigUnsigned operator>>(const BigUnsigned& a, int bits) {
  const auto whole = static_cast<std::size_t>(bits / kLimbBits);
  const int part = bits % kLimbBits;
  BigUnsigned shifted;
  if (whole >= a.limbs_.size()) {
    return shifted;
  }
  shifted.limbs_.assign(a.limbs_.size() - whole, 0);
  for (std::size_t i = 0; i < shifted.limbs_.size(); ++i) {
    std::uint64_t wide = a.limbs_[i + whole];
    if (i + whole + 1 < a.limbs_.size()) {
      wide |= std::uint64_t{a.limbs_[i + whole + 1]} << kLimbBits;
    }
    shifted.limbs_[i] = static_cast<std::uint32_t>(wide >> part);
  }
  shifted.Trim();
  return shifted;
}

std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.limbs_.size() != b.limbs_.size()) {
    // More limbs means a larger value only because the top limb is never zero.
    return a.limbs_.size() <=> b.limbs_.size();
  }
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) {
      return a.limbs_[i] <=> b.limbs_[i];
    }
  }
  return std::strong_ordering::equal;
}

// Shift and subtract, one quotient bit at a time.
BigUnsigned::Division BigUnsigned::Divide(const BigUnsigned& dividend, const BigUnsigned& divisor) {
  // The remainder stays below the divisor between steps, so after doubling and taking in a bit,
  // one subtraction is enough. For 7 / 2 the remainder goes 1, 1, 1 and the quotient 0, 1, 3.
  Division result;
  for (int bit = dividend.BitLength() - 1; bit >= 0; --bit) {
    result.remainder = result.remainder << 1;
    if (dividend.Bit(bit)) {
      result.remainder = result.remainder + 1u;
    }
    result.quotient = result.quotient << 1;
    if (result.remainder >= divisor) {
      result.remainder = result.remainder - divisor;
      result.quotient = result.quotient + 1u;
    }
  }
  return result;
}

// Newton's iteration from a start at or above the root; it falls
// monotonically and stops at the floor.
BigUnsigned BigUnsigned::SquareRoot(const BigUnsigned& value) {
  if (value.IsZero()) {
    return value;
  }
  // A value of L bits is below 2^L, so 2^ceil(L/2) is above its root. For 10, L is 4: the start is
  // 4, the next estimate 3, then 3 again, which is returned.
  BigUnsigned root = BigUnsigned(1) << ((value.BitLength() + 1) / 2);
  while (true) {
    const BigUnsigned next = (root + Divide(value, root).quotient) >> 1;
    if (next >= root) {
      return root;
    }
    root = next;
  }
}

std::string BigUnsigned::ToDecimal() const {
  if (IsZero()) {
    return "0";
  }
  std::string reversed;
  BigUnsigned rest = *this;
  const BigUnsigned ten(10);
  while (!rest.IsZero()) {
    Division step = Divide(rest, ten);
    // A zero remainder has no limbs, so limbs_[0] may be read only when it is nonzero. Digits come
    // out lowest first.
    reversed.push_back(
        static_cast<char>('0' + (step.remainder.IsZero() ? 0 : step.remainder.limbs_[0])));
    rest = std::move(step.quotient);
  }
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace history
