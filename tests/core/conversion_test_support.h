#pragma once

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "core/extended.h"

namespace conversion_test {

// "+3FFF.8000000000000000" for 1.0: sign, biased exponent, significand.
inline std::string BitsText(core::Extended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%04X.%016" PRIX64, x.Sign() ? '-' : '+',
                static_cast<unsigned>(x.BiasedExponent()), x.significand);
  return text;
}

// The host's long double as an independent reference, where it is the x87
// 80-bit format (x86 with GCC or Clang); elsewhere tests that need it skip.
inline constexpr bool kHostHasX87LongDouble =
    std::numeric_limits<long double>::digits == 64 &&
    std::numeric_limits<long double>::max_exponent == 16384 && sizeof(long double) >= 10;

inline core::Extended FromHostLongDouble(long double v) {
  core::Extended x;
  if constexpr (kHostHasX87LongDouble) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof v);
    std::memcpy(&x.significand, bytes, 8);
    std::memcpy(&x.sign_exp, bytes + 8, 2);
  }
  return x;
}

inline long double ToHostLongDouble(core::Extended x) {
  long double v = 0;
  if constexpr (kHostHasX87LongDouble) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &x.significand, 8);
    std::memcpy(bytes + 8, &x.sign_exp, 2);
    std::memcpy(&v, bytes, sizeof v);
  }
  return v;
}

}  // namespace conversion_test
