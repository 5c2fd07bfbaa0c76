#include "core/extended.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "core/bit_cast.h"
#include "core/wide_integer.h"

namespace core {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // of the extra word
constexpr std::int32_t kBias = Extended::kBias;
constexpr std::int32_t kMaxExp = Extended::kMaxExp;

constexpr Extended kDefaultNaN{0xFFFF, 0xC000000000000000};

Extended Pack(bool sign, std::int32_t exp, std::uint64_t sig) {
  return {static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exp), sig};
}

Extended Infinity(bool sign) { return Pack(sign, kMaxExp, kIntegerBit); }
Extended Zero(bool sign) { return Pack(sign, 0, 0); }

// The x87 unit rejects encodings with a clear integer bit and a non-zero
// exponent (unnormals, pseudo-infinities, pseudo-NaNs) as invalid operands.
bool IsUnsupported(Extended x) {
  return x.BiasedExponent() != 0 && (x.significand & kIntegerBit) == 0;
}

std::int32_t IntegerBitExponent(Extended x) { return (x.significand & kIntegerBit) != 0 ? 1 : 0; }

bool IsSignalling(Extended x) { return x.IsNaN() && (x.significand & kQuietBit) == 0; }

Extended Quiet(Extended x) { return {x.sign_exp, x.significand | kQuietBit}; }

// NaN operands as the x87 unit resolves them: a quiet NaN beats a signalling
// one; between two of a kind the larger significand wins, then the positive.
Extended PropagateNaN(Extended a, Extended b, FpEnv& env) {
  const bool a_signalling = IsSignalling(a), b_signalling = IsSignalling(b);
  if (a_signalling || b_signalling) {
    env.flags |= kFpInvalid;
    if (a_signalling && !b_signalling) return Quiet(b.IsNaN() ? b : a);
    if (b_signalling && !a_signalling) return Quiet(a.IsNaN() ? a : b);
  }
  if (!a.IsNaN()) return Quiet(b);
  if (!b.IsNaN()) return Quiet(a);
  if (a.significand != b.significand) return Quiet(a.significand > b.significand ? a : b);
  return Quiet(a.sign_exp < b.sign_exp ? a : b);
}

Extended InvalidResult(FpEnv& env) {
  env.flags |= kFpInvalid;
  return kDefaultNaN;
}

// Shifts (sig:extra) right by count, keeping every lost bit as a sticky bit
// in the lowest bit of extra.
void ShiftRightJam(std::uint64_t& sig, std::uint64_t& extra, std::int32_t count) {
  if (count <= 0) return;
  if (count < 64) {
    extra = (sig << (64 - count)) | (extra >> count) | ((extra << (64 - count)) != 0);
    sig >>= count;
  } else if (count == 64) {
    extra = sig | (extra != 0);
    sig = 0;
  } else if (count < 128) {
    extra = (sig >> (count - 64)) | ((sig << (128 - count)) != 0) | (extra != 0);
    sig = 0;
  } else {
    extra = (sig != 0) || (extra != 0);
    sig = 0;
  }
}

// The rule itself, in the one place it is written: (sig:extra) rounded to
// nearest, ties to even, at the lowest bit of sig. extra holds the bits below
// it, the round bit at its top and any lower bit set when something below
// was lost (a sticky bit). Gives the rounded word and whether rounding up
// carried out of it; the word is then 0, and the caller renormalizes.
struct Rounded {
  std::uint64_t sig;
  bool carry;
};

Rounded RoundNearestEven(std::uint64_t sig, std::uint64_t extra) {
  if (extra < kHalf) return {sig, false};
  const std::uint64_t up = sig + 1;
  const bool tie = extra == kHalf;
  return {tie ? up & ~std::uint64_t{1} : up, up == 0};
}

// The one rounding point of every operation: (sig:extra) * 2^(exp-kBias-63)
// with the round bit at the top of extra and a sticky bit below it. Rounds
// at 64-bit precision; handles overflow, gradual underflow and the carry out
// of the significand.
Extended RoundPack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra,
                   FpEnv& env) {
  if (exp <= 0) {
    // The x87 unit detects tininess after rounding: a value that rounds up
    // to the smallest normal at unbounded exponent is not tiny.
    const bool rounds_to_normal = exp == 0 && RoundNearestEven(sig, extra).carry;
    const bool tiny = !rounds_to_normal;
    ShiftRightJam(sig, extra, 1 - exp);
    if (extra != 0) {
      env.flags |= kFpInexact;
      if (tiny) env.flags |= kFpUnderflow;
    }
    // At least one bit went into extra, so no carry: a subnormal that rounds
    // up to the smallest normal shows it by its integer bit.
    const std::uint64_t rounded = RoundNearestEven(sig, extra).sig;
    return Pack(sign, (rounded & kIntegerBit) != 0 ? 1 : 0, rounded);
  }
  const Rounded rounded = RoundNearestEven(sig, extra);
  if (rounded.carry) ++exp;
  if (exp >= kMaxExp) {
    env.flags |= kFpOverflow | kFpInexact;
    return Infinity(sign);
  }
  if (extra != 0) env.flags |= kFpInexact;
  return Pack(sign, exp, rounded.carry ? kIntegerBit : rounded.sig);
}

// Brings a 128-bit significand to the top before rounding.
Extended NormalizeRoundPack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra,
                            FpEnv& env) {
  if (sig == 0) {
    if (extra == 0) return Zero(sign);
    sig = extra;
    extra = 0;
    exp -= 64;
  }
  const int shift = std::countl_zero(sig);
  if (shift != 0) {
    sig = (sig << shift) | (extra >> (64 - shift));
    extra <<= shift;
    exp -= shift;
  }
  return RoundPack(sign, exp, sig, extra, env);
}

struct Unpacked {
  bool sign;
  std::int32_t exp;   // biased; below 1 for normalized subnormals
  std::uint64_t sig;  // integer bit set
};

// Finite non-zero operands with their integer bit brought to the top.
Unpacked Normalize(Extended x) {
  std::int32_t exp = x.BiasedExponent();
  std::uint64_t sig = x.significand;
  if (exp == 0) {
    const int shift = std::countl_zero(sig);
    sig <<= shift;
    exp = 1 - shift;
  }
  return {x.Sign(), exp, sig};
}

Extended AddMagnitudes(Unpacked a, Unpacked b, bool sign, FpEnv& env) {
  if (a.exp < b.exp) std::swap(a, b);
  std::uint64_t b_sig = b.sig, extra = 0;
  ShiftRightJam(b_sig, extra, a.exp - b.exp);
  std::uint64_t sum = a.sig + b_sig;
  std::int32_t exp = a.exp;
  if (sum < a.sig) {  // carry out of the significand
    extra = (extra >> 1) | (extra & 1) | (sum << 63);
    sum = (sum >> 1) | kIntegerBit;
    ++exp;
  }
  return RoundPack(sign, exp, sum, extra, env);
}

Extended SubtractMagnitudes(Unpacked a, Unpacked b, bool sign, FpEnv& env) {
  if (a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig)) {
    std::swap(a, b);
    sign = !sign;
  }
  if (a.exp == b.exp && a.sig == b.sig) return Zero(false);
  std::uint64_t b_sig = b.sig, b_extra = 0;
  ShiftRightJam(b_sig, b_extra, a.exp - b.exp);
  const std::uint64_t extra = 0 - b_extra;
  const std::uint64_t diff = a.sig - b_sig - (b_extra != 0 ? 1 : 0);
  return NormalizeRoundPack(sign, a.exp, diff, extra, env);
}

Extended AddSigned(Extended a, Extended b, bool b_negated, FpEnv& env) {
  const bool b_sign = b.Sign() != b_negated;
  if (IsUnsupported(a) || IsUnsupported(b)) return InvalidResult(env);
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, env);
  if (a.IsInf() || b.IsInf()) {
    if (a.IsInf() && b.IsInf() && a.Sign() != b_sign) return InvalidResult(env);
    return a.IsInf() ? a : Infinity(b_sign);
  }
  // Adding zero is exact; a pseudo-denormal (exponent 0, integer bit set)
  // comes back with its exponent field 1, as the x87 writes it.
  if (b.IsZero()) {
    if (a.IsZero()) return Zero(a.Sign() && b_sign);
    return Pack(a.Sign(), std::max(a.BiasedExponent(), IntegerBitExponent(a)), a.significand);
  }
  if (a.IsZero()) {
    return Pack(b_sign, std::max(b.BiasedExponent(), IntegerBitExponent(b)), b.significand);
  }
  Unpacked ua = Normalize(a), ub = Normalize(b);
  ub.sign = b_sign;
  return ua.sign == ub.sign ? AddMagnitudes(ua, ub, ua.sign, env)
                            : SubtractMagnitudes(ua, ub, ua.sign, env);
}

}  // namespace

bool Extended::IsNaN() const { return BiasedExponent() == kMaxExp && (significand << 1) != 0; }
bool Extended::IsInf() const { return BiasedExponent() == kMaxExp && (significand << 1) == 0; }
bool Extended::IsZero() const { return BiasedExponent() == 0 && significand == 0; }
bool Extended::IsSubnormal() const { return BiasedExponent() == 0 && significand != 0; }

Extended Neg(Extended a) {
  return {static_cast<std::uint16_t>(a.sign_exp ^ 0x8000), a.significand};
}

Extended Add(Extended a, Extended b, FpEnv& env) { return AddSigned(a, b, false, env); }
Extended Sub(Extended a, Extended b, FpEnv& env) { return AddSigned(a, b, true, env); }

Extended Mul(Extended a, Extended b, FpEnv& env) {
  if (IsUnsupported(a) || IsUnsupported(b)) return InvalidResult(env);
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, env);
  const bool sign = a.Sign() != b.Sign();
  if (a.IsInf() || b.IsInf()) {
    if (a.IsZero() || b.IsZero()) return InvalidResult(env);
    return Infinity(sign);
  }
  if (a.IsZero() || b.IsZero()) return Zero(sign);
  const Unpacked ua = Normalize(a), ub = Normalize(b);
  const wide::U128 product = wide::Mul64x64(ua.sig, ub.sig);
  std::int32_t exp = ua.exp + ub.exp - kBias + 1;
  std::uint64_t sig = product.hi, extra = product.lo;
  if ((sig & kIntegerBit) == 0) {
    sig = (sig << 1) | (extra >> 63);
    extra <<= 1;
    --exp;
  }
  return RoundPack(sign, exp, sig, extra, env);
}

Extended Div(Extended a, Extended b, FpEnv& env) {
  if (IsUnsupported(a) || IsUnsupported(b)) return InvalidResult(env);
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, env);
  const bool sign = a.Sign() != b.Sign();
  if (a.IsInf()) return b.IsInf() ? InvalidResult(env) : Infinity(sign);
  if (b.IsInf()) return Zero(sign);
  if (b.IsZero()) {
    if (a.IsZero()) return InvalidResult(env);
    env.flags |= kFpZeroDivide;
    return Infinity(sign);
  }
  if (a.IsZero()) return Zero(sign);
  const Unpacked ua = Normalize(a), ub = Normalize(b);
  // Quotient of the significands scaled into [2^63, 2^64), then 64 more
  // bits of it for rounding, with the final remainder as the sticky bit.
  std::int32_t exp = ua.exp - ub.exp + kBias;
  wide::QuotientRemainder q;
  if (ua.sig < ub.sig) {
    q = wide::Div128By64(ua.sig, 0, ub.sig);
    --exp;
  } else {
    q = wide::Div128By64(ua.sig >> 1, ua.sig << 63, ub.sig);
  }
  const wide::QuotientRemainder rest = wide::Div128By64(q.remainder, 0, ub.sig);
  return RoundPack(sign, exp, q.quotient, rest.quotient | (rest.remainder != 0), env);
}

Ordering Compare(Extended a, Extended b, FpEnv& env) {
  if (IsUnsupported(a) || IsUnsupported(b)) {
    env.flags |= kFpInvalid;
    return Ordering::kUnordered;
  }
  if (a.IsNaN() || b.IsNaN()) {
    if (IsSignalling(a) || IsSignalling(b)) env.flags |= kFpInvalid;
    return Ordering::kUnordered;
  }
  if (a.IsZero() && b.IsZero()) return Ordering::kEqual;
  if (a.Sign() != b.Sign()) return a.Sign() ? Ordering::kLess : Ordering::kGreater;
  // Normalize takes non-zero operands only.
  if (a.IsZero()) return b.Sign() ? Ordering::kGreater : Ordering::kLess;
  if (b.IsZero()) return a.Sign() ? Ordering::kLess : Ordering::kGreater;
  const Unpacked ua = Normalize(a), ub = Normalize(b);
  if (ua.exp == ub.exp && ua.sig == ub.sig) return Ordering::kEqual;
  const bool magnitude_less = ua.exp < ub.exp || (ua.exp == ub.exp && ua.sig < ub.sig);
  return magnitude_less != a.Sign() ? Ordering::kLess : Ordering::kGreater;
}

Extended FromDouble(double d, FpEnv& env) {
  const auto bits = BitCast<std::uint64_t>(d);
  const bool sign = (bits >> 63) != 0;
  const auto exp = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
  if (exp == 0x7FF) {
    if (fraction == 0) return Infinity(sign);
    const Extended nan = Pack(sign, kMaxExp, kIntegerBit | (fraction << 11));
    if (IsSignalling(nan)) env.flags |= kFpInvalid;
    return Quiet(nan);
  }
  if (exp == 0) {
    if (fraction == 0) return Zero(sign);
    const int shift = std::countl_zero(fraction);
    return Pack(sign, kBias - 1023 + 1 - (shift - 11), fraction << shift);
  }
  return Pack(sign, exp - 1023 + kBias, kIntegerBit | (fraction << 11));
}

Extended FromInt64(std::int64_t i) {
  if (i == 0) return Zero(false);
  const bool sign = i < 0;
  const std::uint64_t magnitude =
      sign ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
  const int shift = std::countl_zero(magnitude);
  return Pack(sign, kBias + 63 - shift, magnitude << shift);
}

double ToDouble(Extended x, FpEnv& env) {
  const bool sign = x.Sign();
  const std::uint64_t sign_bit = sign ? std::uint64_t{1} << 63 : 0;
  if (IsUnsupported(x)) {
    env.flags |= kFpInvalid;
    return BitCast<double>(std::uint64_t{0xFFF8000000000000});
  }
  if (x.IsNaN()) {
    if (IsSignalling(x)) env.flags |= kFpInvalid;
    const std::uint64_t fraction = ((x.significand | kQuietBit) << 1) >> 12;
    return BitCast<double>(sign_bit | (std::uint64_t{0x7FF} << 52) | fraction);
  }
  if (x.IsInf()) return BitCast<double>(sign_bit | (std::uint64_t{0x7FF} << 52));
  if (x.IsZero()) return BitCast<double>(sign_bit);

  // Double exponent of the value, then keep 53 bits (fewer when subnormal).
  const Unpacked u = Normalize(x);
  const std::int32_t exp = u.exp - kBias + 1023;
  std::uint64_t sig = u.sig, extra = 0;
  const bool tiny_before = exp <= 0;
  ShiftRightJam(sig, extra, tiny_before ? 11 + 1 - exp : 11);
  const bool exact = extra == 0;
  std::int32_t out_exp = tiny_before ? 0 : exp;
  // At most 53 bits are left in sig, so the word never carries; the carry
  // out of the double's 53-bit significand shows in bit 53.
  sig = RoundNearestEven(sig, extra).sig;
  if (sig >> 53) {  // carry out of the significand
    sig >>= 1;
    ++out_exp;
  } else if (tiny_before && (sig >> 52) != 0) {
    out_exp = 1;  // a subnormal that rounded up to the smallest normal
  }
  if (!exact) env.flags |= kFpInexact;
  if (out_exp >= 0x7FF) {
    env.flags |= kFpOverflow | kFpInexact;
    return BitCast<double>(sign_bit | (std::uint64_t{0x7FF} << 52));
  }
  if (!exact && tiny_before) {
    // Tiny after rounding at unbounded exponent: only a value that rounds to
    // exactly the smallest normal at full precision escapes.
    std::uint64_t full_sig = u.sig, full_extra = 0;
    ShiftRightJam(full_sig, full_extra, 11);
    const bool rounds_to_min_normal =
        exp == 0 && RoundNearestEven(full_sig, full_extra).sig == std::uint64_t{1} << 53;
    if (!rounds_to_min_normal) env.flags |= kFpUnderflow;
  }
  const std::uint64_t fraction = sig & 0xFFFFFFFFFFFFF;
  return BitCast<double>(sign_bit | (static_cast<std::uint64_t>(out_exp) << 52) | fraction);
}

std::int64_t ToInt64(Extended x, FpEnv& env) {
  constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
  if (IsUnsupported(x) || x.IsNaN() || x.IsInf()) {
    env.flags |= kFpInvalid;
    return kIndefinite;
  }
  if (x.IsZero()) return 0;
  const Unpacked u = Normalize(x);
  const std::int32_t shift = kBias + 63 - u.exp;
  if (shift < 0) {
    env.flags |= kFpInvalid;
    return kIndefinite;
  }
  std::uint64_t magnitude = u.sig, extra = 0;
  ShiftRightJam(magnitude, extra, shift);
  // With a fraction to round there was a shift, so no carry out of the word.
  magnitude = RoundNearestEven(magnitude, extra).sig;
  const std::uint64_t limit = std::uint64_t{1} << 63;
  if (magnitude > limit - (u.sign ? 0 : 1)) {
    env.flags |= kFpInvalid;
    return kIndefinite;
  }
  if (extra != 0) env.flags |= kFpInexact;
  return u.sign ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

Extended RoundToIntegral(Extended x, FpEnv& env) {
  if (IsUnsupported(x)) return InvalidResult(env);
  if (x.IsNaN()) {
    if (IsSignalling(x)) env.flags |= kFpInvalid;
    return Quiet(x);
  }
  if (x.IsInf() || x.IsZero()) return x;
  const std::int32_t exp = x.BiasedExponent();
  if (exp >= kBias + 63) return x;
  if (exp < kBias - 1) {
    env.flags |= kFpInexact;
    return Zero(x.Sign());
  }
  if (exp == kBias - 1) {  // 0.5 <= |x| < 1: no integer bits, the whole significand below
    env.flags |= kFpInexact;
    return RoundNearestEven(0, x.significand).sig == 0 ? Zero(x.Sign())
                                                       : Pack(x.Sign(), kBias, kIntegerBit);
  }
  // Integer part and fraction as (sig:extra), 1 to 63 fraction bits.
  const int fraction_bits = kBias + 63 - exp;
  const std::uint64_t fraction = x.significand << (64 - fraction_bits);
  if (fraction == 0) return x;
  env.flags |= kFpInexact;
  const std::uint64_t integer = RoundNearestEven(x.significand >> fraction_bits, fraction).sig;
  // Rounding up from all ones in the integer part fills the next power of two.
  if (integer >> (64 - fraction_bits) != 0) return Pack(x.Sign(), exp + 1, kIntegerBit);
  return Pack(x.Sign(), exp, integer << fraction_bits);
}

int BinaryExponent(Extended x) {
  if (x.BiasedExponent() == 0) return 1 - kBias - std::countl_zero(x.significand);
  return x.BiasedExponent() - kBias;
}

}  // namespace core
