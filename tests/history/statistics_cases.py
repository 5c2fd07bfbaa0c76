#!/usr/bin/env python3
"""Reference values for the replicate statistics tests.

Computed apart from the C++ code: exact fractions for the sums, mpmath at
60 digits for Student's t (the root of the regularized incomplete beta
function, 0.975 quantile) and the square roots, then rounded half to even.
Writes tests/history/statistics_reference.h, which the tests include.
Run from the repository: python3 tests/history/statistics_cases.py
"""
from decimal import Decimal, getcontext, ROUND_HALF_EVEN
from fractions import Fraction
import random
import subprocess

import mpmath as mp

mp.mp.dps = 60
getcontext().prec = 120

HEADER = "tests/history/statistics_reference.h"


def student_t(df, two_sided_alpha):
    """t with P(|T| > t) = two_sided_alpha for df degrees of freedom."""
    alpha = mp.mpf(two_sided_alpha.numerator) / two_sided_alpha.denominator

    def tail(t):
        return mp.betainc(mp.mpf(df) / 2, mp.mpf(1) / 2, 0, df / (df + t * t),
                          regularized=True) - alpha
    guess = mp.sqrt(2) * mp.erfinv(1 - alpha)
    return mp.findroot(tail, (guess, guess * 3 + 10), solver="anderson")


T95 = {}


def t95(n):
    if n not in T95:
        T95[n] = student_t(n - 1, Fraction(1, 20))
    return T95[n]


def round_half_even(x, decimals):
    """x (an mpf) to an integer count of 10^-decimals, and its distance from a tie."""
    scaled = x * mp.mpf(10) ** decimals
    floor = int(mp.floor(scaled))
    rest = scaled - floor
    distance = abs(rest - mp.mpf(1) / 2)
    if rest > 0.5 or (rest == 0.5 and floor % 2 == 1):
        floor += 1
    return floor, distance


def fixed(units, decimals):
    text = str(units).rjust(decimals + 1, "0")
    return text[:-decimals] + "." + text[-decimals:] if decimals else text


def variance_of(values):
    n = len(values)
    mean = sum(values) / n
    return mean, sum((v - mean) ** 2 for v in values) / (n - 1)


def expand(runs):
    return [Fraction(Decimal(t)) for t, count in runs for _ in range(count)]


def interval(runs):
    values = expand(runs)
    n = len(values)
    _, variance = variance_of(values)
    return round_half_even(t95(n) * mp.sqrt(mp.mpf(variance.numerator) /
                                            variance.denominator / n), 3)


def dec(fraction):
    return Decimal(fraction.numerator) / Decimal(fraction.denominator)


def statistics(runs):
    """mean, s and RSD in decimal arithmetic at 120 digits (square roots exact
    when the root is, so exact ties stay ties), the interval with mpmath."""
    values = expand(runs)
    mean, variance = variance_of(values)
    q3, q2 = Decimal("0.001"), Decimal("0.01")
    out = {"mean": dec(mean).quantize(q3, ROUND_HALF_EVEN),
           "s": dec(variance).sqrt().quantize(q3, ROUND_HALF_EVEN), "rsd": None,
           "ci": fixed(interval(runs)[0], 3)}
    if mean != 0:
        rsd = dec(variance * 10000 / (mean * mean)).sqrt()
        out["rsd"] = rsd.quantize(q2, ROUND_HALF_EVEN)
    return out


def runs_text(runs):
    return ", ".join(f'{{"{t}", {count}}}' for t, count in runs)


def hundredths(h):
    return str(Decimal(h) / 100)


# Hand-picked sets: exact ties of the mean, s and RSD, the widest spread,
# and the examples of the issue this was built for.
CASES = [
    [("15.2", 1), ("15.3", 1)],
    [("10.95", 1), ("10.97", 1), ("11.01", 1)],
    [("5", 1), ("5.01", 1), ("4.99", 1), ("5.02", 1), ("4.98", 1)],
    [("99.99", 1), ("0.01", 1)],
    [("0.45", 3)],                      # s = 0, RSD = 0
    [("1", 3), ("1.01", 1)],            # mean 1.0025 exactly: tie, down to even
    [("1", 3), ("1.03", 1)],            # mean 1.0075 exactly: tie, up to even
    [("1", 15), ("1.01", 1)],           # s 0.0025 exactly: tie, down to even
    [("2", 15), ("2.03", 1)],           # s 0.0075 exactly: tie, up to even
    [("10.16", 15), ("11.44", 1)],      # RSD 3.125 exactly: tie, down to even
    [("10", 15), ("13.84", 1)],         # RSD 9.375 exactly: tie, up to even
    [("3.42", 1), ("3.48", 1), ("4.38", 1), ("5.18", 1), ("3.98", 1), ("4.12", 1),
     ("0.22", 1)],
    [("15.17", 1), ("15.23", 1), ("15.16", 1), ("15.20", 1), ("15.24", 1), ("15.15", 1)],
    [("10", 15), ("10.01", 15)],
    [("10", 15), ("10.01", 16)],        # n = 31
    [("0", 1), ("99.99", 1)],
]

SPREAD = list(range(2, 201)) + [250, 300, 400, 500, 700, 1000, 1500, 2000, 3000, 5000,
                                7000, 10000]


def random_runs(rng, n):
    """Up to three distinct contents around a level, as replicates scatter."""
    level = rng.randint(100, 9000)
    kinds = min(n, 3)
    counts = [1] * kinds
    for _ in range(n - kinds):
        counts[rng.randrange(kinds)] += 1
    values = rng.sample(range(level - 60, level + 61), kinds)
    return [(hundredths(v), c) for v, c in zip(values, counts)]


def near_tie(rng, n, tries):
    """Of `tries` random sets of n, the one whose interval is nearest a tie."""
    best = None
    for _ in range(tries):
        runs = random_runs(rng, n)
        _, distance = interval(runs)
        if best is None or distance < best[0]:
            best = (distance, runs)
    return best


def grubbs_critical_squared(n, alpha):
    """G_crit^2 = ((n - 1)^2 / n) t^2 / (n - 2 + t^2), t the upper alpha / (2n)
    quantile with n - 2 degrees of freedom (two-sided, as ISO 5725-2 tables)."""
    t = student_t(n - 2, alpha / n)
    return (mp.mpf(n - 1) ** 2 / n) * t * t / (n - 2 + t * t)


def grubbs_squared(values):
    """G^2 of the farthest row, exactly, and the row's index."""
    values = [Fraction(v) for v in values]
    n = len(values)
    mean = Fraction(sum(values), n)
    _, variance = variance_of(values)
    index = max(range(n), key=lambda i: (abs(values[i] - mean), -i))
    return Fraction((values[index] - mean) ** 2) / variance, index


def verdict(values):
    g2, index = grubbs_squared(values)
    g2 = mp.mpf(g2.numerator) / g2.denominator
    n = len(values)
    if g2 > grubbs_critical_squared(n, Fraction(1, 100)):
        return "kOutlier", index
    if g2 > grubbs_critical_squared(n, Fraction(1, 20)):
        return "kStraggler", index
    return "kNone", index


def grubbs_pairs(rng, n, alpha):
    """Two sets of n around a level whose farthest row, one hundredth apart,
    sits just within and just beyond the critical value at `alpha`."""
    critical = grubbs_critical_squared(n, alpha)
    level = rng.randint(1000, 8000)
    base = [level + rng.randint(-20, 20) for _ in range(n - 1)]
    for suspect in range(max(base) + 1, 9999):
        g2, index = grubbs_squared(base + [suspect])
        if index == n - 1 and mp.mpf(g2.numerator) / g2.denominator > critical:
            return [base + [suspect - 1], base + [suspect]]
    return []


def main():
    rng = random.Random(18)
    lines = ["// Generated by tests/history/statistics_cases.py; do not edit.",
             "#pragma once", "", "#include <cstddef>", "#include <cstdint>",
             "#include <string>", "#include <vector>", "", '#include "history/grubbs.h"', "", "namespace history::reference {", "",
             "// `count` rows of one content.",
             "struct Run {", "  std::string content;", "  int count;", "};", "",
             "struct StatisticsCase {", "  std::vector<Run> contents;",
             '  std::string mean, s, rsd, ci;  // "" where there is none', "};", "",
             "struct TReference {", "  std::size_t n;", "  std::string t;", "};", "",
             "struct IntervalCase {", "  std::vector<Run> contents;", "  std::string ci;",
             "};", "",
             "struct GrubbsCase {", "  std::vector<std::uint64_t> hundredths;",
             "  GrubbsVerdict verdict;", "  std::size_t farthest;", "};", ""]
    lines.append("// mean, s, RSD and the interval of hand-picked sets.")
    lines.append("inline const StatisticsCase kCases[] = {")
    for runs in CASES:
        r = statistics(runs)
        rsd = f'"{r["rsd"]}"' if r["rsd"] is not None else '""'
        lines.append(f'    {{{{{runs_text(runs)}}}, "{r["mean"]}", "{r["s"]}", {rsd}, '
                     f'"{r["ci"]}"}},')
    lines.append("};")
    lines.append("")
    lines.append("// Student's t, 0.975 quantile, n - 1 degrees of freedom, 30 digits.")
    lines.append("inline const TReference kT95[] = {")
    for n in SPREAD:
        lines.append(f'    {{{n}, "{mp.nstr(t95(n), 30, min_fixed=-1, max_fixed=3)}"}},')
    lines.append("};")
    lines.append("")
    lines.append("// For each n a random set and the set nearest a rounding tie of the")
    lines.append("// interval among random ones (its distance from the tie in 0.001 %).")
    lines.append("inline const IntervalCase kIntervals[] = {")
    for n in SPREAD:
        runs = random_runs(rng, n)
        lines.append(f'    {{{{{runs_text(runs)}}}, "{fixed(interval(runs)[0], 3)}"}},')
        distance, runs = near_tie(rng, n, 200 if n <= 200 else 40)
        assert distance > mp.mpf(10) ** -30
        lines.append(f'    {{{{{runs_text(runs)}}}, "{fixed(interval(runs)[0], 3)}"}},'
                     f'  // {mp.nstr(distance, 2)}')
    lines.append("};")
    lines.append("")
    lines.append("// Grubbs' test: for each n and level two sets whose farthest row differs by")
    lines.append("// one hundredth, on either side of the critical value; the verdict and")
    lines.append("// the farthest row's index. Contents in hundredths.")
    lines.append("inline const GrubbsCase kGrubbs[] = {")
    for n in range(3, 41):
        for alpha in (Fraction(1, 20), Fraction(1, 100)):
            for values in grubbs_pairs(rng, n, alpha):
                kind, index = verdict(values)
                lines.append(f"    {{{{{', '.join(map(str, values))}}}, GrubbsVerdict::{kind}, "
                             f"{index}}},")
    for values in ([1520, 1520, 1530], [1000, 1001, 1002, 9999], [5000] * 39 + [5001]):
        kind, index = verdict(values)
        lines.append(f"    {{{{{', '.join(map(str, values))}}}, GrubbsVerdict::{kind}, {index}}},")
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace history::reference")
    with open(HEADER, "w") as out:
        out.write("\n".join(lines) + "\n")
    # The header is C++ like any other, in the project's layout.
    subprocess.run(["clang-format", "-i", HEADER], check=True)


if __name__ == "__main__":
    main()
