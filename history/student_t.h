#pragma once

#include <cstddef>
#include <cstdint>

#include "history/unsigned_128.h"

namespace history {

// Student's t in binary fixed point: the value times 2^96 (t below 2^32),
// computed with integers only so every build gives the same bits. The sum
// behind the distribution has about nu / 2 terms, each rounded once, so
// the time and the error grow with the degrees of freedom: t is within
// 10^-24 up to 10^4 (as tested), about 0.25 s for 10^6.
inline constexpr int kFixedFractionBits = 96;

// The t with P(|T| < t) = central_numerator / central_denominator for
// `degrees` >= 1 degrees of freedom, 0 < central < 1.
Unsigned128 StudentTCentral(std::uint64_t degrees, std::uint64_t central_numerator,
                            std::uint64_t central_denominator);

// Student's t for a two-sided 95 % interval (the 0.975 quantile) with
// n - 1 degrees of freedom, for every n >= 2; the last value is kept, as
// selections tend to repeat.
Unsigned128 StudentT95(std::size_t n);

// The fixed-point value rounded half to even to `decimals` decimals, in
// units of 10^-decimals (2.04227... with 3 gives 2042).
Unsigned128 RoundFixed(const Unsigned128& fixed, int decimals);

}  // namespace history
