#pragma once

#include <bit>
#include <cstdint>

// 128-bit helpers for the extended arithmetic, written with 64-bit halves so
// the core needs no compiler extension.
namespace core::wide {

struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

inline U128 Mul64x64(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo;
  const std::uint64_t hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi;
  const std::uint64_t hi_hi = a_hi * b_hi;
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFFu) + (lo_hi & 0xFFFFFFFFu);
  return {hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32),
          (middle << 32) | (lo_lo & 0xFFFFFFFFu)};
}

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// (hi:lo) / divisor for hi < divisor, so the quotient fits in 64 bits.
// Two steps of schoolbook division on 32-bit digits, each estimate refined
// at most twice (Knuth's algorithm D).
inline QuotientRemainder Div128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  if (shift != 0) {
    hi = (hi << shift) | (lo >> (64 - shift));
    lo <<= shift;
  }
  const std::uint64_t d_hi = divisor >> 32, d_lo = divisor & 0xFFFFFFFFu;
  const std::uint64_t n1 = lo >> 32, n0 = lo & 0xFFFFFFFFu;

  auto digit = [&](std::uint64_t top, std::uint64_t next) {
    std::uint64_t q = top / d_hi;
    std::uint64_t r = top - q * d_hi;
    while (q >= kBase || q * d_lo > ((r << 32) | next)) {
      --q;
      r += d_hi;
      if (r >= kBase) break;
    }
    return q;
  };

  const std::uint64_t q1 = digit(hi, n1);
  const std::uint64_t mid = ((hi << 32) | n1) - q1 * divisor;
  const std::uint64_t q0 = digit(mid, n0);
  const std::uint64_t rem = ((mid << 32) | n0) - q0 * divisor;
  return {(q1 << 32) | q0, rem >> shift};
}

}  // namespace core::wide
