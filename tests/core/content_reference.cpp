/*
 * Works out what a press must show from the field texts, using integers of unlimited size. Natural
 * supplies the integer arithmetic, Rational pairs two of them with a sign, and Round cuts an exact
 * fraction down to a given binary format. ExpectedPress reads the texts, decides whether the press
 * closes the window, then applies the formula with a rounding after each operation and classifies
 * the scaled integer. Fractions are not reduced, but Round gives back one side as a power of two,
 * which keeps the numbers from growing along the formula.
 */
#include "tests/core/content_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace content_reference {
namespace {

// An unsigned integer of any size, in 32-bit limbs, least significant first.
class Natural {
 public:
  Natural() = default;
  // Stops once the rest is 0, so the top limb is nonzero and 0 becomes an empty vector. Size
  // comparison and BitLength depend on this form, which is why the operations end with Trim.
  explicit Natural(std::uint64_t value) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  bool IsZero() const { return limbs_.empty(); }
  bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }
  int BitLength() const {
    if (limbs_.empty()) return 0;
    // Counts 32 for each limb below the top one plus the used bits of the top: 2^32 is stored as
    // {0, 1} and gives 32 + 1 = 33.
    return 32 * static_cast<int>(limbs_.size() - 1) +
           static_cast<int>(std::bit_width(limbs_.back()));
  }

  friend Natural operator*(const Natural& a, const Natural& b) {
    Natural product;
    if (a.IsZero() || b.IsZero()) return product;
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        // Cannot overflow: (2^32 - 1)^2 plus two further values of at most 2^32 - 1 is exactly
        // 2^64 - 1.
        const std::uint64_t sum =
            std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
        product.limbs_[i + j] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
      }
      // Plain assignment is enough, since no earlier row has reached this limb.
      product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.Trim();
    return product;
  }

  friend Natural operator+(const Natural& a, const Natural& b) {
    Natural sum;
    // One limb more than the longer operand leaves room for the last carry; Trim drops it when it
    // stays 0.
    sum.limbs_.assign(std::max(a.limbs_.size(), b.limbs_.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i + 1 < sum.limbs_.size(); ++i) {
      carry += std::uint64_t{a.Limb(i)} + b.Limb(i);
      sum.limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    sum.limbs_.back() = static_cast<std::uint32_t>(carry);
    sum.Trim();
    return sum;
  }

  // *this - b, for b <= *this.
  Natural Minus(const Natural& b) const {
    Natural difference = *this;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < difference.limbs_.size(); ++i) {
      // Signed arithmetic lets a negative result signal the borrow. A borrow left after the top
      // limb would be lost, hence the condition b <= *this.
      std::int64_t d = std::int64_t{difference.limbs_[i]} - b.Limb(i) - borrow;
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += std::int64_t{1} << 32;
      difference.limbs_[i] = static_cast<std::uint32_t>(d);
    }
    difference.Trim();
    return difference;
  }

  // *this times 2^bits; bits <= 0 leaves it as it is.
  Natural Shifted(int bits) const {
    if (bits <= 0 || IsZero()) return *this;
    Natural shifted;
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    shifted.limbs_.assign(whole, 0);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : limbs_) {
      // A part of 0 is handled apart because shifting a 32-bit limb by 32 - 0 bits is undefined in
      // C++.
      shifted.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
      carry = part == 0 ? 0 : limb >> (32 - part);
    }
    shifted.limbs_.push_back(carry);
    shifted.Trim();
    return shifted;
  }

  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
    // Without leading zero limbs the longer number is the larger one; equal lengths are decided
    // from the top limb down.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
  }

  // Higher limbs are ignored, so the caller must check BitLength first.
  std::uint64_t Low64() const { return Limb(0) | std::uint64_t{Limb(1)} << 32; }

 private:
  std::uint32_t Limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

Natural PowerOf(std::uint64_t base, int exponent) {
  Natural power(1);
  for (int i = 0; i < exponent; ++i) power = power * Natural(base);
  return power;
}

struct QuotientRemainder {
  Natural quotient, remainder;
};

// Schoolbook division one bit at a time.
QuotientRemainder DivideWithRemainder(const Natural& numerator, const Natural& denominator) {
  // The denominator must not be 0. Example 7 / 2: bit 1 takes off 4 and leaves 3, bit 0 takes off
  // 2 and leaves 1, so the quotient is 2 + 1 = 3.
  QuotientRemainder result{Natural(), numerator};
  // A numerator with fewer bits than the denominator skips the loop, giving quotient 0 and the
  // numerator as remainder.
  for (int bit = numerator.BitLength() - denominator.BitLength(); bit >= 0; --bit) {
    const Natural step = denominator.Shifted(bit);
    if (result.remainder >= step) {
      result.remainder = result.remainder.Minus(step);
      result.quotient = result.quotient + Natural(1).Shifted(bit);
    }
  }
  return result;
}

struct Rational {
  bool negative = false;
  Natural numerator;
  Natural denominator{1};
  bool IsZero() const { return numerator.IsZero(); }
};

Rational operator*(const Rational& a, const Rational& b) {
  return {a.negative != b.negative, a.numerator * b.numerator, a.denominator * b.denominator};
}
// The divisor must not be zero, as its numerator becomes the denominator; ExpectedPress returns
// before dividing if a field is 0.
Rational operator/(const Rational& a, const Rational& b) {
  return {a.negative != b.negative, a.numerator * b.denominator, a.denominator * b.numerator};
}
Rational Integer(std::uint64_t n) { return {false, Natural(n), Natural(1)}; }

// Rounds to the nearest m * 2^q with m below 2^precision and q at least
// lowest_q (fewer bits for subnormals), ties to the even m. Throws where the
// rounded value reaches 2^highest.
Rational Round(const Rational& x, int precision, int lowest_q, int highest) {
  if (x.IsZero()) return x;
  // 2^e <= |x| < 2^(e+1)
  int e = x.numerator.BitLength() - x.denominator.BitLength();
  // The difference of bit lengths is either right or one too high. For 4/7 it is 3 - 3 = 0, but 4
  // < 7, so e becomes -1. Shifted ignores negative counts, so of the two shifts just the one on
  // the proper side acts.
  if (x.numerator.Shifted(-e) < x.denominator.Shifted(e)) --e;
  const int q = std::max(e - (precision - 1), lowest_q);
  const Natural bottom = x.denominator.Shifted(q);
  // Divides x by 2^q, again by scaling whichever side the sign of q calls for; the quotient is m
  // before rounding.
  QuotientRemainder split = DivideWithRemainder(x.numerator.Shifted(-q), bottom);
  // Comparing twice the remainder with the divisor tells whether the part cut off is below, at or
  // above one half, without a fraction.
  const std::strong_ordering half = split.remainder.Shifted(1) <=> bottom;
  if (half > 0 || (half == 0 && split.quotient.IsOdd()))
    split.quotient = split.quotient + Natural(1);
  // Checked after rounding, because rounding up can carry m to the next power of two and over the
  // limit.
  if (split.quotient.BitLength() + q > highest) throw std::overflow_error("beyond the range");
  return {x.negative, split.quotient.Shifted(q), Natural(1).Shifted(-q)};
}

// The parameters are those of the x87 80-bit format: 64 significant bits, smallest step 2^-16445,
// values below 2^16384.
Rational ToExtended(const Rational& x) { return Round(x, 64, -16445, 16384); }
Rational ToDouble(const Rational& x) { return Round(x, 53, -1074, 1024); }

// [-]digits[mark digits][e[+-]digits], exactly.
Rational ReadDecimal(std::string_view text, char mark) {
  Rational value{false, Natural(), Natural(1)};
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) value.negative = text[i++] == '-';
  int scale = 0;
  bool fraction = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    // A second mark is not skipped here and falls through to the digit check, which throws.
    if (text[i] == mark && !fraction) {
      fraction = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') throw std::invalid_argument("not in the plain grammar");
    value.numerator =
        value.numerator * Natural(10) + Natural(static_cast<std::uint64_t>(text[i] - '0'));
    // Digits are gathered as one integer and the scale remembers the point: "0.25" becomes 25 with
    // scale -2, so 25 / 100.
    if (fraction) --scale;
  }
  if (i < text.size()) scale += std::stoi(std::string(text.substr(i + 1)));
  if (scale >= 0) {
    value.numerator = value.numerator * PowerOf(10, scale);
  } else {
    value.denominator = PowerOf(10, -scale);
  }
  return value;
}

// A double's exact value.
Rational FromDouble(double d) {
  // Needs a finite d. For 1.0, frexp gives 0.5 and exponent 1, so m is 2^52 and the denominator
  // 2^52.
  Rational value;
  value.negative = d < 0;
  if (d < 0) d = -d;
  int exponent = 0;
  // d = m * 2^(exponent - 53) with m an integer below 2^53.
  const double fraction = std::frexp(d, &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  value.numerator = Natural(m).Shifted(exponent - 53);
  value.denominator = Natural(1).Shifted(53 - exponent);
  return value;
}

}  // namespace

Expected ExpectedPress(std::string_view mass, std::string_view edta, std::string_view vx,
                       double molar_mass, std::optional<std::string_view> factor, char mark) {
  // The two roundings are kept apart, since going through 64 bits first can give another double
  // than rounding the text once.
  const Rational volume_x = ToDouble(ToExtended(ReadDecimal(vx, mark)));
  const Rational volume_edta = ToDouble(ToExtended(ReadDecimal(edta, mark)));
  const Rational sample_mass = ToDouble(ToExtended(ReadDecimal(mass, mark)));
  const Rational molar = FromDouble(molar_mass);
  // Four doubles multiply without underflow in the extended range, so the
  // rounded product is positive exactly when the exact one is.
  const Rational product = volume_x * volume_edta * sample_mass * molar;
  if (product.IsZero() || product.negative) return {Expected::Kind::kClose};

  // The order of the steps is part of the definition: each one rounds, so a rearranged formula
  // could end on another hundredth.
  Rational t = ToExtended(volume_edta / volume_x);
  t = ToExtended(t / sample_mass);
  t = ToExtended(t * ToExtended(ReadDecimal("7.6", '.')));
  // The factor is rounded to the extended format alone, unlike the fields, which also pass through
  // double.
  if (factor) t = ToExtended(t * ToExtended(ReadDecimal(*factor, mark)));
  t = ToExtended(t / Integer(152));
  t = ToExtended(t * molar);
  t = ToExtended(t * Integer(100));

  QuotientRemainder split = DivideWithRemainder(t.numerator, t.denominator);
  const std::strong_ordering half = split.remainder.Shifted(1) <=> t.denominator;
  Expected expected;
  expected.tie = half == 0;
  if (half > 0 || (half == 0 && split.quotient.IsOdd()))
    split.quotient = split.quotient + Natural(1);
  // More than 63 bits means 2^63 or above, which the signed 64-bit result cannot hold; below that
  // Low64 is complete.
  if (split.quotient.BitLength() > 63) return {Expected::Kind::kInvalid, 0, expected.tie};
  expected.hundredths = static_cast<std::int64_t>(split.quotient.Low64());
  // 1 to 9999 hundredths, so 0.01% to 99.99%, count as a content; the test uses the rounded value,
  // so 9999.5 becomes 10000 and is none.
  expected.kind = expected.hundredths > 0 && expected.hundredths < 10000
                      ? Expected::Kind::kContent
                      : Expected::Kind::kNoContent;
  return expected;
}

// For values of 0 or more: 1095 gives "10.95%", 760 drops the last zero for "7.6%", 500 has no
// mark and gives "5%", and 5 keeps its inner zero in "0.05%".
std::string ContentText(std::int64_t hundredths, char mark) {
  std::string text = std::to_string(hundredths / 100);
  const std::int64_t cents = hundredths % 100;
  if (cents != 0) {
    text += mark;
    text += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
  }
  return text + "%";
}

}  // namespace content_reference
