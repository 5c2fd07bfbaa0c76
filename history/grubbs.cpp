#include "history/grubbs.h"

#include <array>
#include <stdexcept>

#include "history/unsigned_128.h"

namespace history {

namespace {

// ISO 5725-2 Table 5, one largest or one smallest observation, for n = 3
// to 40: {5 %, 1 %} in thousandths. The printed values, not ones computed
// afresh: for three results the table gives 1.155 at both levels, above
// the largest G three results can reach, 2 / sqrt(3) = 1.1547, so no
// triplet is ever flagged, as a chemist checking by hand finds.
constexpr std::array<GrubbsCriticalValues, kGrubbsMaxRows - kGrubbsMinRows + 1> kTable = {{
    {1155, 1155}, {1481, 1496}, {1715, 1764}, {1887, 1973}, {2020, 2139}, {2126, 2274},
    {2215, 2387}, {2290, 2482}, {2355, 2564}, {2412, 2636}, {2462, 2699}, {2507, 2755},
    {2549, 2806}, {2585, 2852}, {2620, 2894}, {2651, 2932}, {2681, 2968}, {2709, 3001},
    {2733, 3031}, {2758, 3060}, {2781, 3087}, {2802, 3112}, {2822, 3135}, {2841, 3157},
    {2859, 3178}, {2876, 3199}, {2893, 3218}, {2908, 3236}, {2924, 3253}, {2938, 3270},
    {2952, 3286}, {2965, 3301}, {2979, 3316}, {2991, 3330}, {3003, 3343}, {3014, 3356},
    {3025, 3369}, {3036, 3381},
}};

// G > critical / 1000, all of it integers (below 2^66 within the bounds).
bool Above(std::size_t n, const Unsigned128& squared_distance, std::uint64_t spread,
           std::uint32_t critical) {
  const Unsigned128 left = squared_distance * Unsigned128(1'000'000u) * Unsigned128(n - 1);
  const Unsigned128 right =
      Unsigned128(std::uint64_t{critical} * critical) * Unsigned128(n) * Unsigned128(spread);
  return left > right;
}

}  // namespace

GrubbsCriticalValues GrubbsCritical(std::size_t n) {
  if (n < kGrubbsMinRows || n > kGrubbsMaxRows) {
    throw std::out_of_range("Grubbs' critical values are tabled for 3 to 40 results");
  }
  return kTable[n - kGrubbsMinRows];
}

GrubbsVerdict JudgeExtreme(std::size_t n, std::uint64_t distance, std::uint64_t spread) {
  const GrubbsCriticalValues critical = GrubbsCritical(n);
  const Unsigned128 squared = Unsigned128(distance) * Unsigned128(distance);
  if (Above(n, squared, spread, critical.outlier)) return GrubbsVerdict::kOutlier;
  if (Above(n, squared, spread, critical.straggler)) return GrubbsVerdict::kStraggler;
  return GrubbsVerdict::kNone;
}

}  // namespace history
