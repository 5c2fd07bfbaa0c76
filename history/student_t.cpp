#include "history/student_t.h"

#include <stdexcept>

namespace history {

namespace {

constexpr int kBits = kFixedFractionBits;
const Unsigned128 kOne = Unsigned128(1) << kBits;
// pi, and the 0.975 normal quantile z with the Cornish-Fisher terms
// (z^3 + z) / 4, (5z^5 + 16z^3 + 3z) / 96 and (3z^7 + 19z^5 + 17z^3 - 15z) / 384,
// times 2^96 (computed at 60 digits).
const Unsigned128 kPi(0x3243f6a88u, 0x85a308d313198a2eu);
const Unsigned128 kZ(0x1f5c0331eu, 0xeff84d68cb470c49u);
const Unsigned128 kG1(0x25f4d2ad7u, 0x5fbf36a3b9957e44u);
const Unsigned128 kG2(0x2d28f44efu, 0x9b5e07f158a485ddu);
const Unsigned128 kG3(0x28e4c2a22u, 0xfa4e0657dd8d853fu);

Unsigned128 Mul(const Unsigned128& a, const Unsigned128& b) {
  return ShiftDown(MultiplyWide(a, b), kBits);
}

// a / b in fixed point, truncated: long division of the remainder, a bit at
// a time (b stays below 2^127).
Unsigned128 Div(const Unsigned128& a, const Unsigned128& b) {
  const Unsigned128::Division whole = Unsigned128::Divide(a, b);
  Unsigned128 fraction;
  Unsigned128 remainder = whole.remainder;
  for (int bit = kBits - 1; bit >= 0; --bit) {
    remainder = remainder << 1;
    if (remainder >= b) {
      remainder = remainder - b;
      fraction = fraction + (Unsigned128(1) << bit);
    }
  }
  return (whole.quotient << kBits) + fraction;
}

// floor(sqrt(a)) in fixed point: Newton's method from above on integers.
Unsigned128 Sqrt(const Unsigned128& a) {
  if (a.IsZero()) return {};
  Unsigned128 root = (Unsigned128::SquareRoot(a) + 1u) << (kBits / 2);
  for (;;) {
    const Unsigned128 next = (root + Div(a, root)) >> 1;
    if (next >= root) return root;
    root = next;
  }
}

// atan(x) for x in fixed point: atan x = pi/2 - atan(1/x) above 1, then
// two halvings atan x = 2 atan(x / (1 + sqrt(1 + x^2))) bring x below
// tan(pi/16) < 0.2, where the series gains more than four bits a term.
Unsigned128 Atan(Unsigned128 x) {
  bool reflected = false;
  if (x > kOne) {
    x = Div(kOne, x);
    reflected = true;
  }
  for (int i = 0; i < 2; ++i) {
    x = Div(x, kOne + Sqrt(kOne + Mul(x, x)));
  }
  const Unsigned128 square = Mul(x, x);
  Unsigned128 power = x;
  Unsigned128 positive, negative;
  for (std::uint64_t k = 0; !power.IsZero(); ++k) {
    const Unsigned128 term = DivideSmall(power, 2 * k + 1);
    (k % 2 == 0 ? positive : negative) = (k % 2 == 0 ? positive : negative) + term;
    power = Mul(power, square);
  }
  const Unsigned128 reduced = (positive - negative) << 2;
  return reflected ? (kPi >> 1) - reduced : reduced;
}

struct Probability {
  Unsigned128 central;  // P(|T| < t)
  Unsigned128 slope;    // its derivative in t
};

// P(|T| < t) with theta = atan(t / sqrt(nu)), c = cos^2 theta = nu / (nu + t^2):
//   nu even: sin theta (1 + c/2 + (1 3)/(2 4) c^2 + ... up to c^((nu-2)/2))
//   nu odd:  (2/pi) (theta + sin theta cos theta (1 + (2/3) c + (2 4)/(3 5) c^2
//            + ... up to c^((nu-3)/2)))
// The density in theta is (nu - 1) times the last term times cos theta
// (even nu) or times (2/pi) c (odd nu, 2/pi alone for nu = 1), and
// d theta / dt = c / sqrt(nu).
Probability CentralProbability(std::uint64_t nu, const Unsigned128& t) {
  const Unsigned128 nu_fixed = Unsigned128(nu) << kBits;
  const Unsigned128 w = nu_fixed + Mul(t, t);
  const Unsigned128 c = Div(nu_fixed, w);
  const Unsigned128 sqrt_nu = Sqrt(nu_fixed);
  const Unsigned128 cos_theta = Div(sqrt_nu, Sqrt(w));
  const bool even = nu % 2 == 0;
  const std::uint64_t terms = nu < 3 ? 0 : (nu - 2) / 2;
  Unsigned128 term = kOne;
  Unsigned128 total = kOne;
  for (std::uint64_t k = 1; k <= terms; ++k) {
    // Factor (2k - 1) / (2k) for even nu, 2k / (2k + 1) for odd.
    term = Mul(term, c);
    term = term - DivideSmall(term, even ? 2 * k : 2 * k + 1);
    total = total + term;
  }
  const Unsigned128 theta_per_t = Div(c, sqrt_nu);
  if (even) {
    const Unsigned128 density = Mul(term * Unsigned128(nu - 1), cos_theta);
    return {Mul(Div(t, Sqrt(w)), total), Mul(density, theta_per_t)};
  }
  const Unsigned128 theta = Atan(Div(t, sqrt_nu));
  Unsigned128 sum = theta;
  Unsigned128 density = kOne;
  if (nu > 1) {
    sum = sum + Mul(Div(Mul(t, sqrt_nu), w), total);
    density = Mul(term * Unsigned128(nu - 1), c);
  }
  return {Div(sum << 1, kPi), Mul(Div(density << 1, kPi), theta_per_t)};
}

// Newton's method from the guess, kept inside the bracket the evaluations
// build (a step leaving it bisects instead), until a step is a few units of
// the last place.
Unsigned128 Solve(std::uint64_t nu, const Unsigned128& target, Unsigned128 x) {
  Unsigned128 low;   // P(low) < target
  Unsigned128 high;  // P(high) >= target once found
  bool high_found = false;
  const Unsigned128 close(16);
  for (int round = 0; round < 400; ++round) {
    const Probability p = CentralProbability(nu, x);
    const bool below = p.central < target;
    if (below) {
      low = x;
    } else {
      high = x;
      high_found = true;
    }
    const Unsigned128 gap = below ? target - p.central : p.central - target;
    Unsigned128 step = p.slope.IsZero() ? Unsigned128(~std::uint64_t{0}, 0) : Div(gap, p.slope);
    Unsigned128 next;
    bool inside = false;
    if (below && (!high_found || step < high - x)) {
      next = x + step;
      inside = true;
    } else if (!below && step < x - low) {
      next = x - step;
      inside = true;
    }
    if (!inside) {
      next = high_found ? low + ((high - low) >> 1) : (x << 1) + kOne;
      step = next > x ? next - x : x - next;
    }
    if (step <= close || (high_found && high - low <= close)) {
      return next;
    }
    x = next;
  }
  return x;
}

}  // namespace

Unsigned128 StudentTCentral(std::uint64_t degrees, std::uint64_t central_numerator,
                            std::uint64_t central_denominator) {
  if (degrees == 0 || central_numerator == 0 || central_numerator >= central_denominator) {
    throw std::domain_error("Student's t outside its domain");
  }
  return Solve(degrees, Div(central_numerator, central_denominator), kOne);
}

Unsigned128 StudentT95(std::size_t n) {
  if (n < 2) throw std::domain_error("Student's t needs two results");
  thread_local std::size_t cached_n = 0;
  thread_local Unsigned128 cached_t;
  if (n == cached_n) return cached_t;
  const std::uint64_t nu = n - 1;
  // Cornish-Fisher start, off by about 3 / nu^4.
  const Unsigned128 guess = kZ + DivideSmall(kG1 + DivideSmall(kG2 + DivideSmall(kG3, nu), nu), nu);
  cached_t = Solve(nu, Div(19, 20), guess);
  cached_n = n;
  return cached_t;
}

Unsigned128 RoundFixed(const Unsigned128& fixed, int decimals) {
  Unsigned128 scaled = fixed;
  for (int i = 0; i < decimals; ++i) scaled = scaled * 10u;
  Unsigned128 units = scaled >> kBits;
  const Unsigned128 rest = scaled - (units << kBits);
  const Unsigned128 half = Unsigned128(1) << (kBits - 1);
  if (rest > half || (rest == half && units.IsOdd())) units = units + 1u;
  return units;
}

}  // namespace history
