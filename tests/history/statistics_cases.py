#!/usr/bin/env python3
"""Reference values for the replicate statistics tests.

Computed apart from the C++ code: exact fractions for the sums, mpmath at
60 digits for Student's t (the root of the regularized incomplete beta
function, 0.975 quantile) and the square roots, then rounded half to even;
Grubbs' verdicts as exact fractions against ISO 5725-2 Table 5 as printed,
each of whose entries is first checked against the value from Student's t.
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


# ISO 5725-2 Table 5, one largest or one smallest observation: n: (5 %, 1 %),
# as printed. Typed apart from the C++ table; each entry is checked against
# the value from Student's t below.
ISO_TABLE_5 = {
    3: (1.155, 1.155), 4: (1.481, 1.496), 5: (1.715, 1.764), 6: (1.887, 1.973),
    7: (2.020, 2.139), 8: (2.126, 2.274), 9: (2.215, 2.387), 10: (2.290, 2.482),
    11: (2.355, 2.564), 12: (2.412, 2.636), 13: (2.462, 2.699), 14: (2.507, 2.755),
    15: (2.549, 2.806), 16: (2.585, 2.852), 17: (2.620, 2.894), 18: (2.651, 2.932),
    19: (2.681, 2.968), 20: (2.709, 3.001), 21: (2.733, 3.031), 22: (2.758, 3.060),
    23: (2.781, 3.087), 24: (2.802, 3.112), 25: (2.822, 3.135), 26: (2.841, 3.157),
    27: (2.859, 3.178), 28: (2.876, 3.199), 29: (2.893, 3.218), 30: (2.908, 3.236),
    31: (2.924, 3.253), 32: (2.938, 3.270), 33: (2.952, 3.286), 34: (2.965, 3.301),
    35: (2.979, 3.316), 36: (2.991, 3.330), 37: (3.003, 3.343), 38: (3.014, 3.356),
    39: (3.025, 3.369), 40: (3.036, 3.381),
}


def grubbs_critical(n, alpha):
    """G_crit = (n - 1) / sqrt(n) sqrt(t^2 / (n - 2 + t^2)), t the upper
    alpha / (2n) quantile with n - 2 degrees of freedom, the formula behind
    the table."""
    t = student_t(n - 2, alpha / n)
    return (mp.mpf(n - 1) / mp.sqrt(n)) * mp.sqrt(t * t / (n - 2 + t * t))


def table_value(n, alpha):
    """The table's value as an exact fraction."""
    printed = ISO_TABLE_5[n][0 if alpha == Fraction(1, 20) else 1]
    return Fraction(round(printed * 1000), 1000)


def check_table():
    for n, (straggler, outlier) in ISO_TABLE_5.items():
        for alpha, printed in ((Fraction(1, 20), straggler), (Fraction(1, 100), outlier)):
            assert abs(grubbs_critical(n, alpha) - printed) <= 0.0015, (n, alpha, printed)


def grubbs_squared(values, value):
    """G^2 of `value` among `values`, exactly."""
    values = [Fraction(v) for v in values]
    n = len(values)
    mean = Fraction(sum(values), n)
    _, variance = variance_of(values)
    return Fraction((value - mean) ** 2) / variance


def side_verdict(values, value):
    """Above the table's value (not equal to it) at 1 % an outlier, at 5 % a
    straggler, compared as exact fractions."""
    g2 = grubbs_squared(values, value)
    n = len(values)
    if g2 > table_value(n, Fraction(1, 100)) ** 2:
        return "kOutlier"
    if g2 > table_value(n, Fraction(1, 20)) ** 2:
        return "kStraggler"
    return "kNone"


def findings(values):
    """The smallest and the largest content where beyond the 5 % value, the
    smallest first: (content, verdict, the rows holding it)."""
    out = []
    for value in (min(values), max(values)):
        kind = side_verdict(values, value)
        if kind != "kNone":
            out.append((value, kind, [i for i, v in enumerate(values) if v == value]))
    return out


def grubbs_pairs(rng, n, alpha, upward):
    """Two sets of n around a level whose largest (or smallest) row, one
    hundredth apart, sits just within and just beyond the table's value at
    `alpha`."""
    critical = table_value(n, alpha) ** 2
    level = rng.randint(1000, 8000)
    base = [level + rng.randint(-20, 20) for _ in range(n - 1)]
    step = 1 if upward else -1
    start = max(base) + 1 if upward else min(base) - 1
    for suspect in range(start, 10000 if upward else -1, step):
        if grubbs_squared(base + [suspect], suspect) > critical:
            return [base + [suspect - step], base + [suspect]]
    return []


# Hand-picked sets: triplets with two equal results (never flagged by the
# table), n - 1 equal results, both ends beyond (with one verdict and with
# two), a content held by two rows.
GRUBBS_SETS = [
    [1520, 1520, 1530], [1524, 1525, 1525], [1000, 1001, 1002, 9999], [1520] * 9 + [1521],
    [5000] * 39 + [5001], [800] + [1000] * 38 + [1200], [1000] * 38 + [1100, 1100],
    [1095] + [1100] * 18 + [1104],
]


def main():
    check_table()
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
             "  std::vector<GrubbsFinding> findings;", "};", ""]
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
    lines.append("// Grubbs' test against ISO 5725-2 Table 5: for each n, level and end two")
    lines.append("// sets whose largest (or smallest) row differs by one hundredth, on either")
    lines.append("// side of the table's value, then hand-picked sets; what each end is")
    lines.append("// found to be. Contents in hundredths.")
    lines.append("inline const GrubbsCase kGrubbs[] = {")

    def case(values):
        found = ", ".join(f"{{{v}, GrubbsVerdict::{kind}, {{{', '.join(map(str, rows))}}}}}"
                          for v, kind, rows in findings(values))
        return f"    {{{{{', '.join(map(str, values))}}}, {{{found}}}}},"
    for n in range(3, 41):
        for alpha in (Fraction(1, 20), Fraction(1, 100)):
            for upward in (True, False):
                for values in grubbs_pairs(rng, n, alpha, upward):
                    lines.append(case(values))
    for values in GRUBBS_SETS:
        lines.append(case(values))
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace history::reference")
    with open(HEADER, "w") as out:
        out.write("\n".join(lines) + "\n")
    # The header is C++ like any other, in the project's layout.
    subprocess.run(["clang-format", "-i", HEADER], check=True)


if __name__ == "__main__":
    main()
