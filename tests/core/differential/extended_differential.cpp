// Compares every Extended operation with the host's x87 80-bit long double,
// value bits and exception flags, on random and edge operands.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "core/wide_integer.h"
#include "tests/core/conversion_test_support.h"
// The x87 reference reads the host's exception flags, which hosts without
// the x87, WebAssembly among them, need not define.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#include "tests/fuzz/x87_reference.h"
#endif

namespace {

using core::Extended;
using core::FpEnv;

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

using conversion_test::FromHostLongDouble;
using conversion_test::ToHostLongDouble;
using fuzz::OnHardware;

std::string Bits(Extended x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%c%04X.%016llX", x.Sign() ? '-' : '+', x.BiasedExponent(),
                static_cast<unsigned long long>(x.significand));
  return buf;
}

// Doubles are compared through this text because == would call two equal NaNs different and would
// not tell -0 from +0.
std::string Bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, 8);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(b));
  return buf;
}

// Operand generator: mostly canonical encodings drawn from classes where
// rounding corners live (ties, subnormals, exponent extremes, powers of ten).
class Operands {
 public:
  // Steps of 7 from -4950 end at 4948. The lowest few powers are subnormal, and those above about
  // 1.19E4932 come back from strtold as infinity, so the table holds both extremes.
  explicit Operands(std::uint64_t seed) : rng_(seed) {
    for (int k = -4950; k <= 4950; k += 7) {
      powers_of_ten_.push_back(
          FromHostLongDouble(std::strtold(("1e" + std::to_string(k)).c_str(), nullptr)));
    }
  }

  // kind is a percentage: each threshold minus the one before it is the share of that class, for
  // example 40 - 25 = 15 in 100 for short significands near 1. The seed fixes the generator, but
  // the order in which a call's arguments draw from it is left to the compiler, so another build
  // may see other operands.
  Extended Next() {
    const auto kind = Uniform(0, 99);
    const bool sign = Uniform(0, 1) != 0;
    if (kind < 25) return Make(sign, Uniform(1, 0x7FFE), RandomSignificand());
    if (kind < 40) return Make(sign, Uniform(0x3FFF - 70, 0x3FFF + 70), ShortSignificand());
    if (kind < 50) return Make(sign, EdgeExponent(), RandomSignificand());
    // The shift of at least 1 keeps the top bit clear, as a subnormal needs. A shift of 63 leaves
    // 0 or 1, so zero can also come out here.
    if (kind < 58) return Make(sign, 0, Bits64() >> Uniform(1, 63));  // subnormal
    if (kind < 64) return Make(sign, EdgeExponent(), ShortSignificand());
    if (kind < 72) return PickPowerOfTen(sign);
    if (kind < 78) return Make(sign, Uniform(0x3FFF - 2, 0x3FFF + 66), HalfIntegerSignificand());
    // Magnitudes from 2^62 up to 2^65, around the 2^63 limit of ToInt64.
    if (kind < 84) return Make(sign, 0x3FFF + 62 + Uniform(0, 2), RandomSignificand());
    if (kind < 88) return Make(sign, 0x3FFF - 1074 + Uniform(-70, 70), RandomSignificand());
    if (kind < 90) return Make(sign, 0x3FFF + 1023 + Uniform(-2, 2), EdgeSignificand());
    if (kind < 91) return Make(sign, 0x3FFF - 1023 + Uniform(-1, 1), EdgeSignificand());
    if (kind < 93) return Make(sign, 0, 0);
    if (kind < 95) return Make(sign, 0x7FFF, 0x8000000000000000);
    // Bits 63 and 62 set with the highest exponent make a quiet NaN; the shifted bits vary only
    // the payload below them.
    if (kind < 97) return Make(sign, 0x7FFF, 0xC000000000000000 | (Bits64() >> Uniform(2, 63)));
    // A shift of at least 3 leaves bit 62 clear, which makes a signalling NaN. If the payload
    // shifts out to nothing, the result is an infinity instead.
    if (kind < 99) return Make(sign, 0x7FFF, 0x8000000000000000 | (Bits64() >> Uniform(3, 63)));
    return Make(sign, Uniform(1, 0x7FFE), EdgeSignificand());
  }

  // Two factors whose product sits just below the smallest normal with its
  // round bit set: the corner where tininess before and after rounding differ.
  std::pair<Extended, Extended> NextTinyProductPair() {
    // The top bit of a_sig is set, so it exceeds the dividend's high half, 2^63 - 1, and the
    // quotient fits in 64 bits.
    const std::uint64_t a_sig = RandomSignificand();
    // b_sig = ceil((2^127 - 2^62) / a_sig), in 64-bit halves so that 32-bit
    // hosts (no __int128) build it too.
    const core::wide::QuotientRemainder q =
        core::wide::Div128By64(0x7FFFFFFFFFFFFFFF, 0xC000000000000000, a_sig);
    const std::uint64_t b_sig = q.quotient + (q.remainder != 0 ? 1 : 0);
    const std::int32_t b_exp = Uniform(1, 40);
    const bool sign = Uniform(0, 1) != 0;
    // The biased exponents add up to 0x3FFF, so the true ones add up to 16383 - 2 * 16383 =
    // -16383, one below the smallest normal's -16382. The significands multiply to about 2^127, a
    // factor of nearly 2, which brings the product to that boundary.
    return {Make(sign, 0x3FFF - b_exp, a_sig), Make(false, b_exp, b_sig)};
  }

  // Six draws in ten keep raw random bits. The rest clear the exponent field, fill it, or keep the
  // sign alone, since raw bits would seldom hit those classes.
  double NextDouble() {
    const auto kind = Uniform(0, 9);
    std::uint64_t b = Bits64();
    if (kind < 2) b &= 0x800FFFFFFFFFFFFF;   // subnormal
    if (kind == 2) b |= 0x7FF0000000000000;  // inf or NaN
    if (kind == 3) b &= 0x8000000000000000;  // zero
    double d;
    std::memcpy(&d, &b, 8);
    return d;
  }

 private:
  // Both ends are included, so an index range must stop at size - 1.
  std::int32_t Uniform(std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng_);
  }
  std::uint64_t Bits64() { return rng_(); }

  // Every nonzero exponent gets the explicit integer bit, so no unnormal operand is produced. With
  // exponent 0 the significand passes through unchanged, which leaves zeros and subnormals to the
  // caller. exp must stay within 0 to 0x7FFF, or it would run into the sign bit.
  static Extended Make(bool sign, std::int32_t exp, std::uint64_t sig) {
    if (exp != 0) sig |= 0x8000000000000000;
    return {static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exp), sig};
  }
  std::uint64_t RandomSignificand() { return Bits64() | 0x8000000000000000; }
  // Few significant bits: products and sums of these often land on ties.
  std::uint64_t ShortSignificand() {
    // Keeps the top 1 to 40 bits. The shift is then 24 to 63, always less than the word's width.
    const int bits = Uniform(1, 40);
    return (Bits64() | 0x8000000000000000) >> (64 - bits) << (64 - bits);
  }
  // Clears up to 8 low bits. At exponent 0x3FFF + 62 the lowest bit is worth one half, so an odd
  // significand there is an exact tie for rounding to an integer.
  std::uint64_t HalfIntegerSignificand() {
    return (Bits64() | 0x8000000000000000) & ~std::uint64_t{0} << Uniform(0, 8);
  }
  std::uint64_t EdgeSignificand() {
    static constexpr std::uint64_t kEdges[] = {
        0x8000000000000000, 0x8000000000000001, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFF800,
        0xFFFFFFFFFFFFFC00, 0x8000000000000400, 0x8000000000000C00, 0xC000000000000000};
    return kEdges[Uniform(0, 7)];
  }
  std::int32_t EdgeExponent() {
    // Either end of the normal range, where results underflow or overflow.
    return Uniform(0, 1) ? Uniform(1, 70) : Uniform(0x7FFE - 70, 0x7FFE);
  }
  Extended PickPowerOfTen(bool sign) {
    Extended x = powers_of_ten_[static_cast<std::size_t>(
        Uniform(0, static_cast<std::int32_t>(powers_of_ten_.size()) - 1))];
    if (sign) x.sign_exp |= 0x8000;
    return x;
  }

  std::mt19937_64 rng_;
  std::vector<Extended> powers_of_ten_;
};

// Counts every mismatch but stores the text of the first 15 only, so a broken operation does not
// flood the log.
struct Mismatches {
  long count = 0;
  std::vector<std::string> first;
  void Add(const std::string& what) {
    if (first.size() < 15) first.push_back(what);
    ++count;
  }
};

long Iterations() {
  const char* env = std::getenv("TITRATION_DIFFERENTIAL_ITERATIONS");
  return env != nullptr ? std::atol(env) : 1000000;
}

using BinaryOp = Extended (*)(Extended, Extended, FpEnv&);

// Runs the soft operation and the host's own on the same operands and demands equal results and
// equal flags. The seed uses the name's first letter, so Add, Sub, Mul and Div each get their own
// sequence.
void CheckBinary(const char* name, BinaryOp soft, long double (*hard)(long double, long double)) {
  Operands gen(0x5EED0000 + static_cast<std::uint64_t>(name[0]));
  Mismatches bad;
  for (long i = 0; i < Iterations(); ++i) {
    auto [a, b] = std::pair(gen.Next(), gen.Next());
    // Only Mul needs this corner, so every sixteenth pair is replaced for it alone.
    if (soft == core::Mul && i % 16 == 0) std::tie(a, b) = gen.NextTinyProductPair();
    FpEnv env;
    const Extended got = soft(a, b, env);
    int hw_flags = 0;
    // volatile makes the operands run-time values; otherwise the compiler could fold the operation
    // and no hardware flag would be raised.
    volatile long double ha = ToHostLongDouble(a), hb = ToHostLongDouble(b);
    const Extended want =
        FromHostLongDouble(OnHardware<long double>([&] { return hard(ha, hb); }, hw_flags));
    if (got != want || env.flags != hw_flags) {
      bad.Add(std::string(name) + "(" + Bits(a) + ", " + Bits(b) + ") = " + Bits(got) + " flags " +
              std::to_string(env.flags) + ", hardware " + Bits(want) + " flags " +
              std::to_string(hw_flags));
    }
  }
  for (const auto& line : bad.first) ADD_FAILURE() << line;
  EXPECT_EQ(bad.count, 0) << name << " mismatches";
}

long double HardAdd(long double a, long double b) { return a + b; }
long double HardSub(long double a, long double b) { return a - b; }
long double HardMul(long double a, long double b) { return a * b; }
long double HardDiv(long double a, long double b) { return a / b; }

TEST(ExtendedDifferential, Add) { CheckBinary("Add", core::Add, HardAdd); }
TEST(ExtendedDifferential, Sub) { CheckBinary("Sub", core::Sub, HardSub); }
TEST(ExtendedDifferential, Mul) { CheckBinary("Mul", core::Mul, HardMul); }
TEST(ExtendedDifferential, Div) { CheckBinary("Div", core::Div, HardDiv); }

// The unordered test must come first, because a NaN fails both later tests and would fall through
// to equal. These macros, unlike < and >, raise no invalid flag for a quiet NaN, which is also how
// Compare behaves.
core::Ordering HardCompare(long double a, long double b) {
  if (std::isunordered(a, b)) return core::Ordering::kUnordered;
  if (std::isless(a, b)) return core::Ordering::kLess;
  if (std::isgreater(a, b)) return core::Ordering::kGreater;
  return core::Ordering::kEqual;
}

TEST(ExtendedDifferential, Compare) {
  Operands gen(0xC0);
  Mismatches bad;
  for (long i = 0; i < Iterations(); ++i) {
    // Two separate draws are rarely equal, so every fifth pair repeats the operand. A NaN paired
    // with itself must still be unordered.
    const Extended a = gen.Next(), b = i % 5 == 0 ? a : gen.Next();
    FpEnv env;
    const auto got = core::Compare(a, b, env);
    int hw_flags = 0;
    volatile long double ha = ToHostLongDouble(a), hb = ToHostLongDouble(b);
    const auto want = OnHardware<core::Ordering>([&] { return HardCompare(ha, hb); }, hw_flags);
    if (got != want || env.flags != hw_flags) {
      bad.Add("Compare(" + Bits(a) + ", " + Bits(b) +
              ") = " + std::to_string(static_cast<int>(got)) + " flags " +
              std::to_string(env.flags) + ", hardware " + std::to_string(static_cast<int>(want)) +
              " flags " + std::to_string(hw_flags));
    }
  }
  for (const auto& line : bad.first) ADD_FAILURE() << line;
  EXPECT_EQ(bad.count, 0);
}

// Each round sends one operand through the narrowing and rounding conversions, then a separate
// double and integer through the widening ones. Each conversion that reports flags has its own
// FpEnv, so a mismatch points to that step alone.
TEST(ExtendedDifferential, Conversions) {
  Operands gen(0xD0);
  std::mt19937_64 rng(0xE0);
  Mismatches bad;
  for (long i = 0; i < Iterations(); ++i) {
    const Extended x = gen.Next();
    volatile long double hx = ToHostLongDouble(x);
    int hw_flags = 0;

    FpEnv to_double;
    const double got_double = core::ToDouble(x, to_double);
    const double want_double =
        OnHardware<double>([&] { return static_cast<double>(hx); }, hw_flags);
    if (Bits(got_double) != Bits(want_double) || to_double.flags != hw_flags) {
      bad.Add("ToDouble(" + Bits(x) + ") = " + Bits(got_double) + " flags " +
              std::to_string(to_double.flags) + ", hardware " + Bits(want_double) + " flags " +
              std::to_string(hw_flags));
    }

    FpEnv to_int;
    const std::int64_t got_int = core::ToInt64(x, to_int);
    // llrint rounds by the current mode, to nearest even by default, as ToInt64 does.
    const std::int64_t want_int = OnHardware<long long>([&] { return std::llrint(hx); }, hw_flags);
    if (got_int != want_int || to_int.flags != hw_flags) {
      bad.Add("ToInt64(" + Bits(x) + ") = " + std::to_string(got_int) + " flags " +
              std::to_string(to_int.flags) + ", hardware " + std::to_string(want_int) + " flags " +
              std::to_string(hw_flags));
    }

    FpEnv to_integral;
    const Extended got_integral = core::RoundToIntegral(x, to_integral);
    // rint raises inexact when the value changes; nearbyint would not, and the flags would differ.
    const Extended want_integral =
        FromHostLongDouble(OnHardware<long double>([&] { return std::rint(hx); }, hw_flags));
    if (got_integral != want_integral || to_integral.flags != hw_flags) {
      bad.Add("RoundToIntegral(" + Bits(x) + ") = " + Bits(got_integral) + " flags " +
              std::to_string(to_integral.flags) + ", hardware " + Bits(want_integral) + " flags " +
              std::to_string(hw_flags));
    }

    // ilogb returns special codes for zero, infinity and NaN, so only finite nonzero values are
    // compared.
    if (!x.IsNaN() && !x.IsInf() && !x.IsZero()) {
      const int want_exponent = std::ilogb(static_cast<long double>(hx));
      if (core::BinaryExponent(x) != want_exponent) {
        bad.Add("BinaryExponent(" + Bits(x) + ") = " + std::to_string(core::BinaryExponent(x)) +
                ", hardware " + std::to_string(want_exponent));
      }
    }

    const double d = gen.NextDouble();
    volatile double hd = d;
    FpEnv from_double;
    const Extended got_wide = core::FromDouble(d, from_double);
    const Extended want_wide = FromHostLongDouble(
        OnHardware<long double>([&] { return static_cast<long double>(hd); }, hw_flags));
    if (got_wide != want_wide || from_double.flags != hw_flags) {
      bad.Add("FromDouble(" + Bits(d) + ") = " + Bits(got_wide) + " flags " +
              std::to_string(from_double.flags) + ", hardware " + Bits(want_wide) + " flags " +
              std::to_string(hw_flags));
    }

    // The random shift spreads the values over all bit lengths; unshifted ones would nearly all
    // lie close to the 64-bit limit.
    const auto n = static_cast<std::int64_t>(rng() >> (rng() % 64));
    const std::int64_t signed_n = (rng() & 1) ? -n : n;
    // A 64-bit significand holds every int64 exactly, so there is no rounding and no flag to
    // compare.
    if (core::FromInt64(signed_n) != FromHostLongDouble(static_cast<long double>(signed_n))) {
      bad.Add("FromInt64(" + std::to_string(signed_n) + ") = " + Bits(core::FromInt64(signed_n)));
    }
  }
  for (const auto& line : bad.first) ADD_FAILURE() << line;
  EXPECT_EQ(bad.count, 0);
}

#else

// Reports a skip on such hosts, so the missing comparison is visible in the results.
TEST(ExtendedDifferential, NeedsX87LongDouble) {
  GTEST_SKIP() << "host long double is not the x87 80-bit type; nothing to compare against";
}

#endif

}  // namespace
