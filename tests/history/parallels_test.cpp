/*
 * Feeds sets of parallel results, as whole hundredths of a percent, to the decision whether they
 * agree, and checks the verdict, the final value, the limit r that was applied and the sentence
 * shown to the user. Small helpers build a method from decimal texts; tables of cases then run
 * through DecideParallels for the figures and through ParallelsText for the wording. Most cases
 * sit exactly on a limit or one hundredth beyond it, where rounding would change the verdict. Two
 * further tests check the critical range factors against a numerical integral, and the step that
 * turns selected history rows into such a set of results.
 */
#include "history/parallels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace history {
namespace {

// The text must parse with the mark ".", since the result is dereferenced unchecked.
FixedDecimal Percent(const std::string& text) { return *ParseMethodDecimal(text, '.'); }

// A limit in percent of content, for a mean of any size: "0.08" allows 15.20 and 15.28.
MethodLimit Absolute(const std::string& value) { return {false, Percent(value), std::nullopt}; }
// A limit in percent of the mean: "0.1" at a mean of 80.00 % allows 0.08 %.
MethodLimit Relative(const std::string& value) { return {true, Percent(value), std::nullopt}; }
// An absolute limit that holds just for means between the two bounds, also in percent.
MethodLimit AbsoluteFor(const std::string& value, const std::string& from, const std::string& to) {
  return {false, Percent(value), ContentRange{Percent(from), Percent(to)}};
}

// A method with one r for all contents and no U. The count of parallels sets which numbers of
// results can be judged: that count itself, or twice it after a repeat.
ElementMethod MethodWithR(MethodLimit r, std::size_t parallels = 2) {
  ElementMethod method;
  method.repeatability = {r};
  method.parallels = parallels;
  return method;
}

// The table's r, as method tables give it by content range.
ElementMethod RangedMethod() {
  // The two ranges share the bound 20, so the tests can check which r a mean of exactly 20.00 %
  // takes.
  ElementMethod method;
  method.repeatability = {AbsoluteFor("0.08", "10", "20"), AbsoluteFor("0.12", "20", "40")};
  return method;
}

// The decision on each side of r and of CR0.95(4), and exactly on them.
TEST(ParallelsTest, DecidesByTheRepeatabilityLimitAndTheCriticalRange) {
  struct Case {
    std::string what;
    ElementMethod method;
    std::vector<std::uint64_t> results;
    ParallelsVerdict verdict;
    std::string final_result;  // ShownFraction with "."; empty when none
  };
  // Results are in hundredths, so r = 0.08 % allows a difference of 8: 1520 and 1528 pass, 1520
  // and 1529 do not.
  const ElementMethod r8 = MethodWithR(Absolute("0.08"));
  // CR0.95(4) = 3.6 / 2.8 r = 9/7 r: 0.09 % exactly for r = 0.07 %.
  const ElementMethod r7 = MethodWithR(Absolute("0.07"));
  // 0.1 % of a mean of 80.00 % is 0.08 % exactly (not in binary).
  const ElementMethod relative = MethodWithR(Relative("0.1"));
  // CR0.95(3) = 3.3 / 2.8 r; CR0.95(6) = 4.0 / 2.8 r = 0.10 % for r = 0.07 %.
  const ElementMethod three = MethodWithR(Absolute("0.07"), 3);
  // A first set within its limit gives the mean, and beyond it asks for more without a final
  // value. A doubled set always ends with a value: the mean within CR, otherwise the median. For
  // 1520, 1530, 1522, 1525 with r = 0.07 % the range 10 exceeds 9, so the two middle results 1522
  // and 1525 give 15.235. A mean that does not end within the shown decimals gets the sign for
  // "about": 4570 / 3 is shown as 15.2333.
  const Case cases[] = {
      {"within r", r8, {1520, 1526}, ParallelsVerdict::kAccepted, "15.23"},
      {"on r", r8, {1520, 1528}, ParallelsVerdict::kAccepted, "15.24"},
      {"on r, the other order", r8, {1528, 1520}, ParallelsVerdict::kAccepted, "15.24"},
      {"beyond r", r8, {1520, 1529}, ParallelsVerdict::kMoreNeeded, ""},
      {"a half-hundredth mean", r8, {1520, 1525}, ParallelsVerdict::kAccepted, "15.225"},
      {"equal", r8, {1520, 1520}, ParallelsVerdict::kAccepted, "15.20"},
      {"relative, on r", relative, {7996, 8004}, ParallelsVerdict::kAccepted, "80.00"},
      {"relative, beyond r", relative, {7996, 8005}, ParallelsVerdict::kMoreNeeded, ""},
      // 0.08 % against 0.1 % of 79.99 %: 0.07999 %.
      {"relative, beyond by a hair", relative, {7995, 8003}, ParallelsVerdict::kMoreNeeded, ""},
      {"relative, within", relative, {7997, 8004}, ParallelsVerdict::kAccepted, "80.005"},
      {"four within CR",
       r7,
       {1520, 1528, 1521, 1526},
       ParallelsVerdict::kAcceptedAfterMore,
       "15.2375"},
      {"four on CR", r7, {1520, 1529, 1522, 1525}, ParallelsVerdict::kAcceptedAfterMore, "15.24"},
      {"four beyond CR",
       r7,
       {1520, 1530, 1522, 1525},
       ParallelsVerdict::kMedianAfterMore,
       "15.235"},
      // 0.10 % against 9/7 × 0.08 % = 0.10286 %, and 0.11 % beyond it.
      {"four, CR not in hundredths",
       r8,
       {1520, 1530, 1522, 1525},
       ParallelsVerdict::kAcceptedAfterMore,
       "15.2425"},
      {"four, beyond CR not in hundredths",
       r8,
       {1520, 1531, 1522, 1525},
       ParallelsVerdict::kMedianAfterMore,
       "15.235"},
      // Two results beyond r, which four would still accept.
      {"two on 9/7 r", r7, {1520, 1529}, ParallelsVerdict::kMoreNeeded, ""},
      {"median of equal middles",
       r7,
       {1500, 1520, 1520, 1530},
       ParallelsVerdict::kMedianAfterMore,
       "15.20"},
      {"three within CR(3)",
       three,
       {1520, 1522, 1528},
       ParallelsVerdict::kAccepted,
       "\u224815.2333"},
      // 0.09 % against 3.3 / 2.8 × 0.07 % = 0.0825 %.
      {"three beyond CR(3)", three, {1520, 1522, 1529}, ParallelsVerdict::kMoreNeeded, ""},
      {"six on CR(6)",
       three,
       {1520, 1530, 1522, 1525, 1524, 1521},
       ParallelsVerdict::kAcceptedAfterMore,
       "\u224815.2367"},
      {"six beyond CR(6)",
       three,
       {1520, 1531, 1522, 1525, 1524, 1521},
       ParallelsVerdict::kMedianAfterMore,
       "15.23"},
      {"three results for two parallels",
       r8,
       {1520, 1522, 1524},
       ParallelsVerdict::kOtherCount,
       ""},
      {"eight results for two parallels", r8, std::vector<std::uint64_t>(8, 1520),
       ParallelsVerdict::kOtherCount, ""},
      {"no r", ElementMethod{}, {1520, 1522}, ParallelsVerdict::kMethodUnusable, ""},
  };
  for (const Case& c : cases) {
    const ParallelsDecision decision = DecideParallels(c.method, c.results);
    EXPECT_EQ(decision.verdict, c.verdict) << c.what;
    // Comparing an absent result as empty text also catches a final value given with a verdict
    // that should have none.
    EXPECT_EQ(decision.final_result ? ShownFraction(*decision.final_result, '.') : "",
              c.final_result)
        << c.what;
  }
}

// The mean picks the range; a mean on the boundary two ranges share takes
// the lower range's r.
TEST(ParallelsTest, ContentRangesPickRByTheMean) {
  struct Case {
    std::vector<std::uint64_t> results;
    std::string r;  // ShownFraction of the r used; empty when no range holds the mean
    ParallelsVerdict verdict;
  };
  // The mean is compared with the bounds unrounded: 1996 and 2005 give 20.005 %, already in the
  // upper range, and 994 and 1005 give 9.995 %, below the lowest one, so there is no r at all.
  const Case cases[] = {
      {{1520, 1529}, "0.08", ParallelsVerdict::kMoreNeeded},
      {{3000, 3011}, "0.12", ParallelsVerdict::kAccepted},
      // Mean 20.00 %: 0.10 % beyond the lower range's 0.08 %, though within 0.12 %.
      {{1995, 2005}, "0.08", ParallelsVerdict::kMoreNeeded},
      // Mean 20.005 %: the upper range.
      {{1996, 2005}, "0.12", ParallelsVerdict::kAccepted},
      {{1996, 2004}, "0.08", ParallelsVerdict::kAccepted},
      // The lowest range holds its lower bound, the highest its upper one.
      {{995, 1005}, "0.08", ParallelsVerdict::kMoreNeeded},
      {{3995, 4005}, "0.12", ParallelsVerdict::kAccepted},
      {{994, 1005}, "", ParallelsVerdict::kNoLimit},
      {{3996, 4005}, "", ParallelsVerdict::kNoLimit},
      // Four results: the range of their mean, 19.9975 % and 20.0025 %
      // (CR 0.1029 % and 0.1543 %).
      {{1995, 2004, 1998, 2002}, "0.08", ParallelsVerdict::kAcceptedAfterMore},
      {{1995, 2006, 1998, 2002}, "0.12", ParallelsVerdict::kAcceptedAfterMore},
  };
  for (const Case& c : cases) {
    const ParallelsDecision decision = DecideParallels(RangedMethod(), c.results);
    EXPECT_EQ(decision.verdict, c.verdict) << c.results[0] << " " << c.results[1];
    // The r in use is tested first, because r_absolute has a meaning only when some range held the
    // mean.
    EXPECT_EQ(decision.r ? ShownFraction(decision.r_absolute, '.') : "", c.r)
        << c.results[0] << " " << c.results[1];
  }
}

// Pins the whole sentence for each verdict, with either decimal mark. Two results are shown in the
// order given, more than two as largest minus smallest.
TEST(ParallelsTest, NamesTheComparisonAndTheDecision) {
  ElementMethod with_u = MethodWithR(Absolute("0.08"));
  with_u.uncertainty = {Absolute("0.21")};
  ElementMethod relative_u = MethodWithR(Relative("0.5"));
  relative_u.uncertainty = {Relative("1.4")};
  ElementMethod u_by_range = RangedMethod();
  // U covers 20 to 40 % alone while r starts at 10 %, so a mean of 15.23 % is accepted and yet has
  // no U to state.
  u_by_range.uncertainty = {AbsoluteFor("0.3", "20", "40")};
  struct Case {
    ElementMethod method;
    std::vector<std::uint64_t> results;
    char mark;
    std::string text;
  };
  // An exact figure follows "=", a rounded one the sign for "about": 0.5 % of 15.24 is exactly
  // 0.0762, but 0.5 % of 15.2375 is 0.0761875. U appears only once a result is accepted. There U =
  // 0.213325 is cut to 0.21, and the mean 15.2375 is rounded to the same decimals, 15.24.
  const Case cases[] = {
      {MethodWithR(Absolute("0.08")),
       {1520, 1526},
       '.',
       "Parallels: |15.20 \u2212 15.26| = 0.06 % \u2264 r = 0.08 %, accepted: 15.23 %"},
      {with_u,
       {1520, 1526},
       ',',
       "Parallels: |15,20 \u2212 15,26| = 0,06 % \u2264 r = 0,08 %, accepted: 15,23 %   Result: "
       "15,23 \u00B1 0,21 % (k = 2)"},
      {with_u,
       {1529, 1520},
       '.',
       "Parallels: |15.29 \u2212 15.20| = 0.09 % > r = 0.08 %, two more parallels needed"},
      {relative_u,
       {1520, 1528},
       ',',
       "Parallels: |15,20 \u2212 15,28| = 0,08 % > r = 0,0762 % (0,5 % of the mean), two more "
       "parallels needed"},
      // U = 1.4 % of 15.2375 % = 0.213325 %.
      {relative_u,
       {1520, 1528, 1521, 1526},
       '.',
       "Parallels: range 15.28 \u2212 15.20 = 0.08 % \u2264 CR0.95(4) \u2248 0.0980 % (r "
       "\u2248 0.0762 %, 0.5 % of the mean), four accepted: mean 15.2375 %   Result: 15.24 \u00B1 "
       "0.21 "
       "% (k = 2)"},
      {MethodWithR(Absolute("0.07")),
       {1520, 1530, 1522, 1525},
       '.',
       "Parallels: range 15.30 \u2212 15.20 = 0.10 % > CR0.95(4) = 0.09 % (r = 0.07 %), four not "
       "accepted: median 15.235 %"},
      {MethodWithR(Absolute("0.08")),
       {1520, 1530, 1522, 1525},
       '.',
       "Parallels: range 15.30 \u2212 15.20 = 0.10 % \u2264 CR0.95(4) \u2248 0.1029 % (r = 0.08 "
       "%), "
       "four accepted: mean 15.2425 %"},
      {MethodWithR(Absolute("0.07"), 3),
       {1520, 1522, 1529},
       '.',
       "Parallels: range 15.29 \u2212 15.20 = 0.09 % > CR0.95(3) = 0.0825 % (r = 0.07 %), three "
       "more parallels needed"},
      {u_by_range,
       {1520, 1526},
       '.',
       "Parallels: |15.20 \u2212 15.26| = 0.06 % \u2264 r = 0.08 %, accepted: 15.23 %   no U for "
       "15.23 %"},
      {RangedMethod(), {4500, 4501}, '.', "Parallels: no r for a mean of 45.005 %"},
      {MethodWithR(Absolute("0.08")),
       {1520, 1522, 1524},
       '.',
       "Parallels: 3 results; the method takes 2, or 4 after a repeat"},
      {ElementMethod{}, {1520, 1522}, '.', "Parallels: the method cannot decide: r is not set"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParallelsText(c.method, c.results, c.mark), c.text);
  }
}

// A relative U at a content of 0 is 0: no two significant digits to state.
TEST(ParallelsTest, RelativeUncertaintyAtZero) {
  ElementMethod method = MethodWithR(Absolute("0.08"));
  method.uncertainty = {Relative("2")};
  EXPECT_EQ(ParallelsText(method, std::vector<std::uint64_t>{0, 0}, '.'),
            "Parallels: |0.00 \u2212 0.00| = 0.00 % \u2264 r = 0.08 %, accepted: 0.00 %   no "
            "uncertainty at 0.00 % (U relative)");
}

// Each factor as printed is the 0.95 quantile of the range of n standard
// normal results to one decimal: P(W <= w) = n ∫ φ(x) (Φ(x + w) - Φ(x))^(n-1) dx.
TEST(ParallelsTest, CriticalRangeFactorsAreTheRangeQuantiles) {
  // Density and distribution function of the standard normal. Using erfc keeps the lower tail
  // accurate, where 1 + erf would cancel.
  const auto phi = [](double x) { return std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi); };
  const auto cdf = [](double x) { return std::erfc(-x / std::numbers::sqrt2) / 2; };
  // Simpson's rule with weights 1, 4, 2, ..., 4, 1 and h = 0.005; the number of steps must stay
  // even for these weights. Cutting the integral at -10 and 10 loses nothing that matters, as the
  // density there is below 1e-21.
  const auto range_cdf = [&](std::size_t n, double w) {
    const int steps = 4000;
    const double from = -10, to = 10, h = (to - from) / steps;
    double sum = 0;
    for (int i = 0; i <= steps; ++i) {
      const double x = from + i * h;
      const double weight = (i == 0 || i == steps) ? 1 : (i % 2 == 1 ? 4 : 2);
      sum += weight * phi(x) * std::pow(cdf(x + w) - cdf(x), static_cast<double>(n - 1));
    }
    return static_cast<double>(n) * sum * h / 3;
  };
  // These are the counts that 2, 3 and 4 parallels need, before and after doubling.
  for (std::size_t n : {2u, 3u, 4u, 6u, 8u}) {
    double low = 0, high = 10;
    // Bisection for the 0.95 quantile. The probability grows with w, is 0 at w = 0 and practically
    // 1 at w = 10, so the quantile stays between low and high; about 34 halvings reach 1e-9.
    while (high - low > 1e-9) {
      const double mid = (low + high) / 2;
      (range_cdf(n, mid) < 0.95 ? low : high) = mid;
    }
    // Stops before the dereference below when a count has no factor.
    ASSERT_TRUE(CriticalRangeFactorTenths(n)) << n;
    // The factor is stored in tenths, and 0.05 is half a tenth: a factor one step off the
    // correctly rounded one would fail.
    EXPECT_NEAR(*CriticalRangeFactorTenths(n) / 10.0, low, 0.05) << n;
  }
  EXPECT_FALSE(CriticalRangeFactorTenths(5));
  EXPECT_FALSE(CriticalRangeFactorTenths(10));
}

// Rows make one sample when they share the element and a label that is not empty, and each content
// is usable as a parallel.
TEST(ParallelsTest, OneSampleIsOneElementAndOneLabel) {
  // The content is signed here so that a negative one can be built; time, mass and volumes stay
  // empty because this selection does not depend on them.
  const auto row = [](std::string element, std::int64_t hundredths, std::string label) {
    return HistoryRow{
        "", std::move(element), "", "", "", HundredthsOf(hundredths), std::move(label)};
  };
  const std::vector<HistoryRow> rows = {row("Eu", 1520, "S-1"), row("Eu", 1526, "S-1"),
                                        row("Eu", 1530, "S-2"), row("Sr", 1520, "S-1"),
                                        row("Eu", 1524, ""),    row("Eu", 1522, ""),
                                        row("Eu", -5, "S-1"),   row("Eu", 10000, "S-1")};
  // Picked in reverse, to show that the results follow the order of the selection and not that of
  // the rows.
  const std::vector<std::size_t> sample = {1, 0};
  const std::optional<SampleParallels> found = SampleParallelsOf(rows, sample);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->element, "Eu");
  EXPECT_EQ(found->hundredths, (std::vector<std::uint64_t>{1526, 1520}));
  // In turn: another label, another element, two rows without a label, a negative content, a
  // content of 100.00 %, and nothing selected.
  const std::vector<std::vector<std::size_t>> not_one_sample = {{0, 2}, {0, 3}, {4, 5},
                                                                {0, 6}, {0, 7}, {}};
  for (const std::vector<std::size_t>& selected : not_one_sample) {
    EXPECT_FALSE(SampleParallelsOf(rows, selected)) << selected.size();
  }
}

}  // namespace
}  // namespace history
