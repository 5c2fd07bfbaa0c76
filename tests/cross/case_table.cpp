// Writes the case table that scripts/cross.sh runs through every build's
// `titration-calc --batch`: one press per line, ELEMENT;MASS;EDTA;VX, drawn
// from a fixed seed so that every run and every machine gets the same bytes.
//
// Usage: case_table SEED LINES MARK   (MARK is "." or ",")
//
// The lines mix ordinary readings with the corners where builds could part:
// exact ties of every rounding step, contents next to 0.005 % and 100 %, the
// 2^63 limit of the hundredths, values that overflow when stored as doubles,
// subnormal doubles, long mantissas (exact decimal expansions of doubles and
// of halfway points), exponents up to 4999, every syntax error, the other
// decimal mark, unknown elements and wrong field counts. The table is made
// on the build machine only; the exact ties are found with the core's own
// operations there.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/element_table.h"
#include "core/errors.h"
#include "core/extended.h"
#include "core/parse_decimal.h"

namespace {

using core::Extended;
using core::FpEnv;

// Only the engine's raw output is used: its sequence is fixed by the
// standard, unlike that of the distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t Bits() { return engine_(); }
  // Uniform in [lo, hi], by rejection.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<std::int64_t>(Bits());
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / span * span;
    std::uint64_t r;
    do {
      r = Bits();
    } while (r >= limit);
    return lo + static_cast<std::int64_t>(r % span);
  }
  bool Chance(int percent) { return Between(0, 99) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Between(0, static_cast<std::int64_t>(N) - 1))];
  }
  // A double with a uniformly random significand in [lo, hi), built from
  // bits so that the host's math library plays no part.
  double Real(double lo, double hi) {
    const double unit = static_cast<double>(Bits() >> 11) * 0x1p-53;
    return lo + (hi - lo) * unit;
  }

 private:
  std::mt19937_64 engine_;
};

// Exact decimal expansion of a finite double: every digit, however many.
std::string ExactDecimal(double d, char mark) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & 0xFFFFFFFFFFFFF;
  int exponent;  // value = mantissa * 2^exponent
  if (biased == 0) {
    exponent = -1074;
  } else {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  // Base 10^9 limbs, least significant first.
  std::vector<std::uint32_t> limbs;
  for (std::uint64_t m = mantissa; m != 0; m /= 1000000000) {
    limbs.push_back(static_cast<std::uint32_t>(m % 1000000000));
  }
  if (limbs.empty()) limbs.push_back(0);
  auto multiply = [&limbs](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t v = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(v % 1000000000);
      carry = v / 1000000000;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  };
  // m * 2^-k = m * 5^k / 10^k.
  int fraction_digits = 0;
  if (exponent < 0) {
    for (int k = 0; k < -exponent; ++k) multiply(5);
    fraction_digits = -exponent;
  } else {
    for (int k = 0; k < exponent; ++k) multiply(2);
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%09u", limbs[i]);
    digits += buf;
  }
  if (static_cast<int>(digits.size()) <= fraction_digits) {
    digits.insert(0, static_cast<std::size_t>(fraction_digits) + 1 - digits.size(), '0');
  }
  std::string text = negative ? "-" : "";
  const std::size_t point = digits.size() - static_cast<std::size_t>(fraction_digits);
  text += digits.substr(0, point);
  if (fraction_digits > 0) {
    std::string fraction = digits.substr(point);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += mark + fraction;
  }
  return text;
}

// "%.*g" with the chosen mark in place of the C locale's point.
std::string Shortish(double d, int digits, char mark) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, d);
  std::string text = buf;
  for (char& c : text) {
    if (c == '.') c = mark;
  }
  return text;
}

// The value that titration-calc stores for a field text, or NaN when the
// text does not convert.
double Stored(const std::string& text, char mark) {
  try {
    FpEnv env;
    const double d = core::ToDouble(core::ParseDecimal(text, mark), env);
    if (env.Raised(core::kFpOverflow)) return std::numeric_limits<double>::quiet_NaN();
    return d;
  } catch (const core::Exception&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

// The hundredths before rounding, as the core works them out (see
// core/content_calculation.cpp): EDTA / Vx / mass * 7.6 / 152 * M * 100.
Extended Hundredths(double mass, double edta, double vx, double molar_mass) {
  FpEnv env;
  constexpr Extended kSevenPointSix{0x4001, 0xF333333333333333};
  Extended t = core::Div(core::FromDouble(edta, env), core::FromDouble(vx, env), env);
  t = core::Div(t, core::FromDouble(mass, env), env);
  t = core::Mul(t, kSevenPointSix, env);
  t = core::Div(t, core::FromInt64(152), env);
  t = core::Mul(t, core::FromDouble(molar_mass, env), env);
  return core::Mul(t, core::FromInt64(100), env);
}

// True when x is an integer plus exactly one half.
bool IsHalfway(Extended x) {
  if (x.IsNaN() || x.IsInf() || x.IsZero()) return false;
  const int e = core::BinaryExponent(x);  // x = sig * 2^(e-63)
  if (e < -1 || e > 62) return false;
  const int fraction_bits = 63 - e;
  const std::uint64_t below_half = (std::uint64_t{1} << (fraction_bits - 1)) - 1;
  return ((x.significand >> (fraction_bits - 1)) & 1) != 0 && (x.significand & below_half) == 0;
}

class Table {
 public:
  Table(std::uint64_t seed, char mark) : rng_(seed), mark_(mark), other_(mark == '.' ? ',' : '.') {}

  std::string Line(std::uint64_t index) {
    const int kind = static_cast<int>(rng_.Between(0, 99));
    std::string element, mass, edta, vx;
    if (kind < 37) {
      Ordinary(element, mass, edta, vx);
    } else if (kind < 40) {
      ExactTie(element, mass, edta, vx);
    } else if (kind < 46) {
      NearContent(0.005, element, mass, edta, vx);
    } else if (kind < 52) {
      NearContent(100 - 0.005, element, mass, edta, vx);
    } else if (kind < 55) {
      NearContent(100, element, mass, edta, vx);
    } else if (kind < 60) {
      NearContent(0x1p63 / 100, element, mass, edta, vx);
    } else if (kind < 65) {
      Ordinary(element, mass, edta, vx);
      Field(rng_.Between(0, 2)) = StoreOverflow();
    } else if (kind < 70) {
      Ordinary(element, mass, edta, vx);
      Field(rng_.Between(0, 2)) = Subnormal();
    } else if (kind < 76) {
      Ordinary(element, mass, edta, vx);
      Field(rng_.Between(0, 2)) = LongMantissa();
    } else if (kind < 82) {
      Ordinary(element, mass, edta, vx);
      Field(rng_.Between(0, 2)) = BigExponent();
    } else if (kind < 92) {
      Ordinary(element, mass, edta, vx);
      Field(rng_.Between(0, 2)) = SyntaxError();
    } else if (kind < 95) {
      Ordinary(element, mass, edta, vx);
      Field(rng_.Between(0, 2)) = ConversionTie();
    } else if (kind < 97) {
      Ordinary(element, mass, edta, vx);
      element = rng_.Pick(kOddElements);
    } else if (kind < 98) {
      Ordinary(element, mass, edta, vx);
      Field(rng_.Between(0, 2)) = Shortish(-rng_.Real(0, 20), 6, mark_);
    } else {
      return Misshapen(index);
    }
    const char sep = rng_.Chance(50) ? ';' : '\t';
    return element + sep + mass + sep + edta + sep + vx;
  }

 private:
  static constexpr std::array<std::string_view, 9> kOddElements = {
      "Cd", "Sm", "none", "eu", " Eu", "Eu ", "", "Xx", "Eu\xD0\x99"};

  std::string& Field(std::int64_t i) { return i == 0 ? *mass_ : i == 1 ? *edta_ : *vx_; }

  std::string Decimal(double lo, double hi, int max_fraction_digits) {
    const double v = rng_.Real(lo, hi);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(rng_.Between(0, max_fraction_digits)),
                  v);
    std::string text = buf;
    for (char& c : text) {
      if (c == '.') c = mark_;
    }
    if (rng_.Chance(5)) text = " " + text;
    if (rng_.Chance(5)) text += " ";
    if (rng_.Chance(3)) text = "+" + text;
    if (rng_.Chance(3)) text += (rng_.Chance(50) ? "e0" : "E+00");
    return text;
  }

  void Ordinary(std::string& element, std::string& mass, std::string& edta, std::string& vx) {
    mass_ = &mass;
    edta_ = &edta;
    vx_ = &vx;
    element = rng_.Chance(95) ? std::string(rng_.Pick(core::ElementChoices))
                              : std::string(rng_.Pick(kOddElements));
    if (rng_.Chance(70)) {  // the readings of a laboratory: contents of a few percent
      mass = Decimal(0.1, 2, 4);
      edta = Decimal(1, 25, 2);
      vx = Decimal(10, 50, 2);
    } else {
      mass = Decimal(0.001, rng_.Chance(20) ? 100 : 2, 6);
      edta = Decimal(0.05, 50, 3);
      vx = Decimal(0.5, 50, 3);
    }
  }

  double MolarMassOf(const std::string& element) {
    for (const auto& row : core::ElementTable) {
      if (row.symbol == element) return row.molar_mass;
    }
    return 0;
  }

  // Searches for readings whose hundredths come out exactly halfway between
  // two integers, which ToInt64 rounds to even; when none turns up in the
  // tries, an ordinary reading stands in.
  void ExactTie(std::string& element, std::string& mass, std::string& edta, std::string& vx) {
    ++ties_wanted;
    for (int attempt = 0; attempt < 4000; ++attempt) {
      Ordinary(element, mass, edta, vx);
      const double m = MolarMassOf(element);
      if (m == 0) continue;
      const double e = Stored(edta, mark_), x = Stored(vx, mark_);
      if (std::isnan(e) || std::isnan(x)) continue;
      // Aim at a half-hundredth, then walk the mass over the doubles on
      // either side: each step moves the hundredths by a few of its units.
      const double target = static_cast<double>(rng_.Between(1, 19999)) + 0.5;
      const double aim = e / x * 7.6 / 152 * m * 100 / target;
      double up = aim, down = aim;
      for (int step = 0; step < 64; ++step) {
        double& s = step % 2 == 0 ? up : down;
        if (IsHalfway(Hundredths(s, e, x, m))) {
          mass = rng_.Chance(50) ? ExactDecimal(s, mark_) : Shortish(s, 17, mark_);
          if (Stored(mass, mark_) == s) {
            ++ties_found;
            return;
          }
        }
        s = std::nextafter(s, step % 2 == 0 ? 1e300 : 0.0);
      }
    }
  }

  // A mass that puts the content right at `percent`, a little below or above
  // it, or exactly on the double nearest to it.
  void NearContent(double percent, std::string& element, std::string& mass, std::string& edta,
                   std::string& vx) {
    Ordinary(element, mass, edta, vx);
    double m = MolarMassOf(element);
    if (m == 0) {
      element = "Eu";
      m = 152;
    }
    const double e = Stored(edta, mark_), x = Stored(vx, mark_);
    if (std::isnan(e) || std::isnan(x)) return;
    const double scale = std::ldexp(1.0, -static_cast<int>(rng_.Between(10, 52)));
    const double nudge = rng_.Chance(20) ? 0 : (rng_.Chance(50) ? 1 : -1) * scale;
    const double s = e / x * 7.6 / 152 * m / (percent * (1 + nudge));
    const int digits = static_cast<int>(rng_.Between(6, 21));
    mass = rng_.Chance(30) ? ExactDecimal(s, mark_) : Shortish(s, digits, mark_);
  }

  // Converts, but not to a double: past DBL_MAX, or just at it.
  std::string StoreOverflow() {
    static constexpr std::array<std::string_view, 10> kTexts = {
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.79769313486231580793e308",
        "1.797693134862315807938e308",
        "1.7976931348623159e308",
        "2e308",
        "1e309",
        "-1e309",
        "1e4931",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
        "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
        "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
        "365510704342711559699508093042880177904174497791"};
    std::string text(rng_.Pick(kTexts));
    for (char& c : text) {
      if (c == '.') c = mark_;
    }
    return text;
  }

  std::string Subnormal() {
    if (rng_.Chance(40)) {
      static constexpr std::array<std::string_view, 8> kTexts = {
          "4.9406564584124654e-324",
          "5e-324",
          "2.4703282292062327e-324",
          "2.4703282292062328e-324",
          "1e-320",
          "2.2250738585072011e-308",
          "2.2250738585072014e-308",
          "2.225073858507201136057409796709131975934819546351645648"
          "0237e-308"};
      std::string text(rng_.Pick(kTexts));
      for (char& c : text) {
        if (c == '.') c = mark_;
      }
      return text;
    }
    // A random subnormal double, written exactly or shortened.
    const std::uint64_t bits = rng_.Bits() >> static_cast<int>(rng_.Between(12, 63));
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return rng_.Chance(50) ? ExactDecimal(d, mark_) : Shortish(d, 17, mark_);
  }

  std::string LongMantissa() {
    const int length = static_cast<int>(rng_.Between(20, rng_.Chance(10) ? 5000 : 400));
    std::string digits;
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + rng_.Between(0, 9));
    switch (rng_.Between(0, 4)) {
      case 0:
        return "0" + std::string(1, mark_) + digits;
      case 1:
        return digits.substr(0, 3) + mark_ + digits.substr(3);
      case 2:
        return std::string(static_cast<std::size_t>(rng_.Between(1, 300)), '0') + digits + "e-" +
               std::to_string(length + rng_.Between(-5, 5));
      case 3:
        return "0" + std::string(1, mark_) + std::string(static_cast<std::size_t>(length), '0') +
               digits.substr(0, 30);
      default:
        return ExactDecimal(rng_.Real(1e-9, 1e3), mark_) +
               std::string(static_cast<std::size_t>(rng_.Between(0, 40)), '0');
    }
  }

  std::string BigExponent() {
    const std::int64_t exponent =
        rng_.Chance(30) ? rng_.Between(4900, 4999) : rng_.Between(0, 4999);
    std::string mantissa = rng_.Chance(50) ? "1" : Shortish(rng_.Real(0, 10), 8, mark_);
    if (rng_.Chance(20)) {
      mantissa = "0" + std::string(1, mark_) +
                 std::string(static_cast<std::size_t>(rng_.Between(1, 5000)), '0') + "1";
    }
    const char* sign = rng_.Chance(50) ? "-" : (rng_.Chance(50) ? "+" : "");
    const char* e = rng_.Chance(50) ? "e" : "E";
    std::string zeros(static_cast<std::size_t>(rng_.Between(0, 2) == 0 ? rng_.Between(1, 3) : 0),
                      '0');
    return mantissa + e + sign + zeros + std::to_string(exponent);
  }

  // Halfway points of the conversions: between two neighbouring doubles
  // (written exactly, so with up to hundreds of digits), and between two
  // 64-bit significands (integers of 20 digits and a 5).
  std::string ConversionTie() {
    if (rng_.Chance(40)) {
      const std::uint64_t top = rng_.Bits() | (std::uint64_t{1} << 63);
      return std::to_string(top) + (rng_.Chance(50) ? "5e-1" : std::string(1, mark_) + "5");
    }
    const std::uint64_t exponent = static_cast<std::uint64_t>(
        rng_.Chance(80) ? rng_.Between(1023 - 40, 1023 + 40) : rng_.Between(2, 2045));
    const std::uint64_t bits = (exponent << 52) | (rng_.Bits() >> 12);
    double lo;
    std::memcpy(&lo, &bits, sizeof lo);
    const double half_gap = (std::nextafter(lo, 1e308 * 10) - lo) / 2;  // a power of two
    return Sum(ExactDecimal(lo, '.'), ExactDecimal(half_gap, '.'));
  }

  // a + b for non-negative decimal texts with '.', written with the
  // table's mark.
  std::string Sum(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s, std::string& i, std::string& f) {
      const std::size_t p = s.find('.');
      i = s.substr(0, p);
      f = p == std::string::npos ? "" : s.substr(p + 1);
    };
    std::string ai, af, bi, bf;
    split(a, ai, af);
    split(b, bi, bf);
    const std::size_t fl = std::max(af.size(), bf.size());
    af.resize(fl, '0');
    bf.resize(fl, '0');
    std::string x = ai + af, y = bi + bf;
    const std::size_t width = std::max(x.size(), y.size()) + 1;
    x.insert(0, width - x.size(), '0');
    y.insert(0, width - y.size(), '0');
    int carry = 0;
    for (std::size_t i = width; i-- > 0;) {
      const int d = (x[i] - '0') + (y[i] - '0') + carry;
      carry = d / 10;
      x[i] = static_cast<char>('0' + d % 10);
    }
    std::string integer = x.substr(0, width - fl), fraction = x.substr(width - fl);
    const std::size_t nz = integer.find_first_not_of('0');
    integer = nz == std::string::npos ? "0" : integer.substr(nz);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? integer : integer + mark_ + fraction;
  }

  // Every way a field can fail to be a number, and the other mark.
  std::string SyntaxError() {
    const std::string m(1, mark_), o(1, other_);
    const std::array<std::string, 40> texts = {"",
                                               " ",
                                               "+",
                                               "-",
                                               m,
                                               "+" + m,
                                               "-" + m,
                                               "e5",
                                               m + "e5",
                                               "1e",
                                               "1e+",
                                               "1e-",
                                               "1E",
                                               "1" + m + "e",
                                               "+-1",
                                               "--1",
                                               "++1",
                                               "1-",
                                               "1+1",
                                               "1 2",
                                               "1" + m + m + "2",
                                               "1" + m + "2" + m + "3",
                                               "abc",
                                               "1a",
                                               "0x10",
                                               "inf",
                                               "nan",
                                               "1e5000",
                                               "1e4999x",
                                               "1e49990",
                                               "0,5" + o,
                                               "0" + o + "5",
                                               "1" + o + "5e3",
                                               "\xEF\xBC\x91",
                                               "\xC2\xBD",
                                               "1\xC2\xA0",
                                               "\t1",
                                               "1e+-5",
                                               "1 e5",
                                               " - 1"};
    std::string text = texts[static_cast<std::size_t>(rng_.Between(0, texts.size() - 1))];
    // A separator inside a field would split it; the table keeps the count.
    for (char& c : text) {
      if (c == '\t') c = ' ';
    }
    return text;
  }

  // Comments, blank lines and wrong field counts: complaints on stderr.
  std::string Misshapen(std::uint64_t index) {
    switch (rng_.Between(0, 5)) {
      case 0:
        return "# comment " + std::to_string(index);
      case 1:
        return rng_.Chance(50) ? "" : "  \t ";
      case 2:
        return "Eu;0" + std::string(1, mark_) + "5;10";
      case 3:
        return "Eu;0" + std::string(1, mark_) + "5;10;10;";
      case 4:
        return "Eu,0,5,10,10";
      default:
        return "Eu\t1\t2\t3\t4\t5\r";
    }
  }

  Random rng_;
  char mark_;

 public:
  long ties_wanted = 0;
  long ties_found = 0;

 private:
  char other_;
  std::string* mass_ = nullptr;
  std::string* edta_ = nullptr;
  std::string* vx_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[3], ".") != 0 && std::strcmp(argv[3], ",") != 0)) {
    std::fprintf(stderr, "usage: case_table SEED LINES MARK   (MARK . or ,)\n");
    return 64;
  }
  const std::uint64_t seed = std::strtoull(argv[1], nullptr, 0);
  const std::uint64_t lines = std::strtoull(argv[2], nullptr, 0);
  Table table(seed, argv[3][0]);
  std::string out;
  for (std::uint64_t i = 0; i < lines; ++i) {
    out += table.Line(i);
    out += '\n';
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fprintf(stderr, "case_table: %llu lines, exact ties of the hundredths in %ld of %ld tries\n",
               static_cast<unsigned long long>(lines), table.ties_found, table.ties_wanted);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
