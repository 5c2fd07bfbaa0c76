// The soft Extended operations against the host's x87 unit: fuzzer-chosen
// bit patterns, the same operation on both, and the result bits and the
// exception flags must agree.
//
// Input, little-endian, missing bytes read as zero: the operation (byte 0,
// modulo their number), raw mode (bit 0 of byte 1), then two operands of ten
// bytes each, the 64-bit significand followed by the 16-bit sign and
// exponent, as the x87 stores them. FromDouble and FromInt64 take the first
// operand's significand bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/extended.h"
#include "tests/core/conversion_test_support.h"
#include "tests/fuzz/x87_reference.h"

// Each input picks one operation, runs it once in software and once on the processor, and aborts
// with both outcomes printed if they differ. LLVMFuzzerTestOneInput decodes the bytes through
// InputBytes, builds the operands with Operand and hands them to one check function. A typical
// check gives the soft call a fresh FpEnv, repeats the operation inside fuzz::OnHardware, compares
// value and flags, and calls Fail on a mismatch. No state here outlives an input, so a failing
// input reproduces on its own.
static_assert(conversion_test::kHostHasX87LongDouble, "the reference is the x87 long double");

namespace {

using conversion_test::BitsText;
using conversion_test::FromHostLongDouble;
using conversion_test::ToHostLongDouble;
using core::Extended;

// The extended format stores the leading 1 of the significand explicitly: 1.0 has exponent field
// 0x3FFF and significand 0x8000000000000000.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// An encoding as the fuzzer chose it.
struct Pattern {
  std::uint16_t sign_exp;
  std::uint64_t significand;
};

// In raw mode the integer bit stays as chosen, so unnormals, pseudo-infinities
// and pseudo-NaNs come through: the unit rejects them as invalid operands, and
// the soft type must too. Otherwise the integer bit follows the exponent, as
// in every encoding arithmetic produces; pseudo-denormals (exponent field 0,
// integer bit set) come through in both modes.
Extended Operand(Pattern p, bool raw) {
  Extended x{p.sign_exp, p.significand};
  // Exponent field 0x3FFF with significand 1 becomes 0x8000000000000001, just above 1.0. Field
  // 0x7FFF with significand 0 becomes an infinity.
  if (!raw && x.BiasedExponent() != 0) {
    x.significand |= kIntegerBit;
  }
  return x;
}

// True when the integer bit is clear for exponent field 0 and set for every other field. A
// pseudo-denormal therefore fails, and so does an unnormal.
bool IsCanonical(Extended x) {
  return (x.BiasedExponent() == 0) == ((x.significand & kIntegerBit) == 0);
}

// The abort is what makes the fuzzing engine treat the input as a crash and keep it.
[[noreturn]] void Fail(const std::string& call, const std::string& got, int got_flags,
                       const std::string& want, int want_flags) {
  std::fprintf(stderr, "%s = %s flags %#x, hardware %s flags %#x\n", call.c_str(), got.c_str(),
               got_flags, want.c_str(), want_flags);
  std::abort();
}

// Bits tell -0 from +0 and let a NaN match itself, neither of which == on doubles would do.
std::string DoubleBits(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  char text[24];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
  return text;
}

using SoftBinary = Extended (*)(Extended, Extended, core::FpEnv&);
using HardBinary = long double (*)(long double, long double);

void CheckBinary(const char* name, SoftBinary soft, HardBinary hard, Extended a, Extended b) {
  core::FpEnv env;
  const Extended got = soft(a, b, env);
  // Both conversions finish before OnHardware clears the flags, so nothing they raise can be
  // charged to the operation.
  volatile long double ha = ToHostLongDouble(a), hb = ToHostLongDouble(b);
  int flags = 0;
  const Extended want =
      FromHostLongDouble(fuzz::OnHardware<long double>([&] { return hard(ha, hb); }, flags));
  if (got != want || env.flags != flags) {
    Fail(std::string(name) + "(" + BitsText(a) + ", " + BitsText(b) + ")", BitsText(got), env.flags,
         BitsText(want), flags);
  }
}

// Without a default label a compiler can warn here when an enumerator is added.
const char* OrderingName(core::Ordering o) {
  switch (o) {
    case core::Ordering::kLess:
      return "less";
    case core::Ordering::kEqual:
      return "equal";
    case core::Ordering::kGreater:
      return "greater";
    case core::Ordering::kUnordered:
      break;
  }
  return "unordered";
}

// The quiet comparison macros are needed because a plain < raises invalid even for a quiet NaN.
// The unordered test must come first: the other two are false for a NaN, which would then fall
// through to kEqual. Zeros of opposite sign do end there.
core::Ordering HardCompare(long double a, long double b) {
  if (std::isunordered(a, b)) return core::Ordering::kUnordered;
  if (std::isless(a, b)) return core::Ordering::kLess;
  if (std::isgreater(a, b)) return core::Ordering::kGreater;
  return core::Ordering::kEqual;
}

void CheckCompare(Extended a, Extended b) {
  core::FpEnv env;
  const core::Ordering got = core::Compare(a, b, env);
  volatile long double ha = ToHostLongDouble(a), hb = ToHostLongDouble(b);
  int flags = 0;
  const auto want = fuzz::OnHardware<core::Ordering>([&] { return HardCompare(ha, hb); }, flags);
  if (got != want || env.flags != flags) {
    Fail("Compare(" + BitsText(a) + ", " + BitsText(b) + ")", OrderingName(got), env.flags,
         OrderingName(want), flags);
  }
}

void CheckToDouble(Extended x) {
  core::FpEnv env;
  const double got = core::ToDouble(x, env);
  volatile long double hx = ToHostLongDouble(x);
  int flags = 0;
  // The cast rounds a 64-bit significand to 53 bits, so it can raise inexact, overflow or
  // underflow: 1 + 2^-60 becomes 1.0 with inexact.
  const double want = fuzz::OnHardware<double>([&] { return static_cast<double>(hx); }, flags);
  if (DoubleBits(got) != DoubleBits(want) || env.flags != flags) {
    Fail("ToDouble(" + BitsText(x) + ")", DoubleBits(got), env.flags, DoubleBits(want), flags);
  }
}

void CheckToInt64(Extended x) {
  core::FpEnv env;
  const std::int64_t got = core::ToInt64(x, env);
  volatile long double hx = ToHostLongDouble(x);
  int flags = 0;
  // llrint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
  // gives 4, both inexact. For NaN, infinities and values out of range the unit stores
  // -9223372036854775808 and raises invalid.
  const long long want = fuzz::OnHardware<long long>([&] { return std::llrint(hx); }, flags);
  if (got != want || env.flags != flags) {
    Fail("ToInt64(" + BitsText(x) + ")", std::to_string(got), env.flags, std::to_string(want),
         flags);
  }
}

void CheckRoundToIntegral(Extended x) {
  core::FpEnv env;
  const Extended got = core::RoundToIntegral(x, env);
  volatile long double hx = ToHostLongDouble(x);
  int flags = 0;
  // rint raises inexact when it changes the value; nearbyint would hide that flag from the
  // comparison.
  const Extended want =
      FromHostLongDouble(fuzz::OnHardware<long double>([&] { return std::rint(hx); }, flags));
  if (got != want || env.flags != flags) {
    Fail("RoundToIntegral(" + BitsText(x) + ")", BitsText(got), env.flags, BitsText(want), flags);
  }
}

// Defined for finite non-zero values in a canonical encoding only.
void CheckBinaryExponent(Extended x) {
  if (!IsCanonical(x) || x.IsZero() || x.IsNaN() || x.IsInf()) {
    return;
  }
  const int got = core::BinaryExponent(x);
  // ilogb counts from the leading set bit, so 8.0 gives 3 and the smallest denormal gives -16445.
  // Flags are not part of this check, hence no OnHardware and zeros in the report.
  const int want = std::ilogb(ToHostLongDouble(x));
  if (got != want) {
    Fail("BinaryExponent(" + BitsText(x) + ")", std::to_string(got), 0, std::to_string(want), 0);
  }
}

void CheckNeg(Extended x) {
  const Extended got = core::Neg(x);
  volatile long double hx = ToHostLongDouble(x);
  int flags = 0;
  const Extended want =
      FromHostLongDouble(fuzz::OnHardware<long double>([&] { return -hx; }, flags));
  // Neg has no FpEnv to report into, so the hardware must raise nothing either. A sign change
  // flips one bit and stays silent even for a signaling NaN.
  if (got != want || flags != 0) {
    Fail("Neg(" + BitsText(x) + ")", BitsText(got), 0, BitsText(want), flags);
  }
}

void CheckFromDouble(std::uint64_t bits) {
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  core::FpEnv env;
  const Extended got = core::FromDouble(d, env);
  volatile double hd = d;
  int flags = 0;
  // Widening is exact for every number, but a signaling NaN raises invalid and comes out quiet.
  // The cast sits inside the lambda so that this flag is caught.
  const Extended want = FromHostLongDouble(
      fuzz::OnHardware<long double>([&] { return static_cast<long double>(hd); }, flags));
  if (got != want || env.flags != flags) {
    Fail("FromDouble(" + DoubleBits(d) + ")", BitsText(got), env.flags, BitsText(want), flags);
  }
}

// Every int64 fits the 64-bit significand, the minimum -2^63 included, so no rounding occurs and a
// raised flag counts as a failure.
void CheckFromInt64(std::int64_t i) {
  const Extended got = core::FromInt64(i);
  volatile std::int64_t hi = i;
  int flags = 0;
  const Extended want = FromHostLongDouble(
      fuzz::OnHardware<long double>([&] { return static_cast<long double>(hi); }, flags));
  if (got != want || flags != 0) {
    Fail("FromInt64(" + std::to_string(i) + ")", BitsText(got), 0, BitsText(want), flags);
  }
}

long double HardAdd(long double a, long double b) { return a + b; }
long double HardSub(long double a, long double b) { return a - b; }
long double HardMul(long double a, long double b) { return a * b; }
long double HardDiv(long double a, long double b) { return a / b; }

// The order is part of the input format: reordering the enumerators changes what saved inputs
// test.
enum class Operation {
  kAdd,
  kSub,
  kMul,
  kDiv,
  kCompare,
  kToDouble,
  kToInt64,
  kRoundToIntegral,
  kBinaryExponent,
  kNeg,
  kFromDouble,
  kFromInt64,
};
// Must name the last enumerator; one added after it would otherwise never be selected.
constexpr std::uint8_t kOperations = static_cast<std::uint8_t>(Operation::kFromInt64) + 1;

// Reads the input front to back; past its end every byte is zero.
class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

  template <typename Unsigned>
  Unsigned Little() {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
      // The byte is widened before the shift, which reaches 56 for a 64-bit value. Bytes 0x34,
      // 0x12 give 0x1234.
      value = static_cast<Unsigned>(value | static_cast<Unsigned>(Unsigned{Byte()} << (8 * i)));
    }
    return value;
  }

  Pattern NextPattern() {
    // Read in its own statement because the braces below evaluate in member order, sign_exp first,
    // while the input holds the significand first.
    const auto significand = Little<std::uint64_t>();
    return {Little<std::uint16_t>(), significand};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputBytes input(data, size);
  // With twelve operations, byte 13 selects kSub, since 13 % 12 is 1.
  const auto operation = static_cast<Operation>(input.Byte() % kOperations);
  const bool raw = (input.Byte() & 1) != 0;
  const Pattern first = input.NextPattern();
  const Pattern second = input.NextPattern();
  const Extended a = Operand(first, raw), b = Operand(second, raw);
  switch (operation) {
    case Operation::kAdd:
      CheckBinary("Add", core::Add, HardAdd, a, b);
      break;
    case Operation::kSub:
      CheckBinary("Sub", core::Sub, HardSub, a, b);
      break;
    case Operation::kMul:
      CheckBinary("Mul", core::Mul, HardMul, a, b);
      break;
    case Operation::kDiv:
      CheckBinary("Div", core::Div, HardDiv, a, b);
      break;
    case Operation::kCompare:
      CheckCompare(a, b);
      break;
    case Operation::kToDouble:
      CheckToDouble(a);
      break;
    case Operation::kToInt64:
      CheckToInt64(a);
      break;
    case Operation::kRoundToIntegral:
      CheckRoundToIntegral(a);
      break;
    case Operation::kBinaryExponent:
      CheckBinaryExponent(a);
      break;
    case Operation::kNeg:
      CheckNeg(a);
      break;
    case Operation::kFromDouble:
      // Takes the pattern rather than the operand, whose integer bit may have been forced on, so
      // every 64-bit value stays reachable.
      CheckFromDouble(first.significand);
      break;
    case Operation::kFromInt64:
      CheckFromInt64(static_cast<std::int64_t>(first.significand));
      break;
  }
  return 0;
}
