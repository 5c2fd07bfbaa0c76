#!/usr/bin/env python3
"""Expected replicate statistics for replicate_statistics_test.cpp.

Computed apart from the C++ code: Python's decimal module at 120 digits
(square root and division correctly rounded, exact when the result is), then
quantize with ROUND_HALF_EVEN. Prints one C++ table row per case, equal
neighbouring contents as {text, count}; the rows are pasted into the test.
It also checks the t table against a numerical integration of Student's
density. Run: python3 tests/history/statistics_cases.py
"""
from decimal import Decimal, getcontext, ROUND_HALF_EVEN
from fractions import Fraction
import math
from math import isqrt

getcontext().prec = 120

T95 = [12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
       2.201, 2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
       2.080, 2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045]


def dec(fraction):
    return Decimal(fraction.numerator) / Decimal(fraction.denominator)


def statistics(texts):
    values = [Fraction(Decimal(t)) for t in texts]  # percent, exact
    n = len(values)
    mean = sum(values) / n
    variance = sum((v - mean) ** 2 for v in values) / (n - 1)
    s = dec(variance).sqrt()
    q3 = Decimal("0.001")
    out = {"mean": dec(mean).quantize(q3, ROUND_HALF_EVEN),
           "s": s.quantize(q3, ROUND_HALF_EVEN),
           "rsd": None, "ci": None}
    if mean != 0:
        rsd = dec(variance * 10000 / (mean * mean)).sqrt()
        out["rsd"] = rsd.quantize(Decimal("0.01"), ROUND_HALF_EVEN)
    if n <= 30:
        t = Fraction(Decimal(str(T95[n - 2])))
        out["ci"] = dec(t * t * variance / n).sqrt().quantize(q3, ROUND_HALF_EVEN)
    return out


def is_half_way(square):
    """Whether the root of `square` (a Fraction) is an odd multiple of 1/2."""
    four = square * 4
    if four.denominator != 1:
        return False
    root = isqrt(four.numerator)
    return root * root == four.numerator and root % 2 == 1


def exact_ties(texts):
    """Which figures sit exactly half-way before rounding (for the comments)."""
    values = [Fraction(Decimal(t)) for t in texts]
    n = len(values)
    mean = sum(values) / n
    variance = sum((v - mean) ** 2 for v in values) / (n - 1)
    ties = []
    if is_half_way((mean * 1000) ** 2):
        ties.append("mean")
    if is_half_way(variance * 10 ** 6):
        ties.append("s")
    if mean != 0 and is_half_way(variance * 10 ** 8 / (mean * mean)):
        ties.append("RSD")
    if n <= 30:
        t = Fraction(Decimal(str(T95[n - 2])))
        if is_half_way(t * t * variance / n * 10 ** 6):
            ties.append("CI")
    return ties


CASES = [
    ["15.2", "15.3"],
    ["10.95", "10.97", "11.01"],
    ["5", "5.01", "4.99", "5.02", "4.98"],
    ["99.99", "0.01"],
    ["0.45", "0.45", "0.45"],                  # s = 0, RSD = 0
    ["1", "1", "1", "1.01"],                   # mean 1.0025 exactly: tie, down to even
    ["1", "1", "1", "1.03"],                   # mean 1.0075 exactly: tie, up to even
    ["1"] * 15 + ["1.01"],                     # s 0.0025 exactly: tie, down to even
    ["2"] * 15 + ["2.03"],                     # s 0.0075 exactly: tie, up to even
    ["10.16"] * 15 + ["11.44"],                # RSD 3.125 exactly: tie, down to even
    ["10"] * 15 + ["13.84"],                   # RSD 9.375 exactly: tie, up to even
    ["10"] * 15 + ["18"],                      # CI 1.0655 exactly: tie, up to even
    ["10"] * 15 + ["34"],                      # CI 3.1965 exactly: tie, down to even
    ["3.42", "3.48", "4.38", "5.18", "3.98", "4.12", "0.22"],
    ["-2.5", "2.5"],                           # mean 0: no RSD
    ["-1.25", "-1.3"],
    ["9.22337203685478E16", "9.22337203685477E16", "1E15"],
    ["9.22337203685478E16"] * 3 + ["9.22337203685477E16"],
    ["10"] * 15 + ["10.01"] * 15,              # n = 30: the last tabled t
    ["10"] * 15 + ["10.01"] * 16,              # n = 31: no t, no interval
]


def t_quantile_975(df):
    """Two-sided 95 % t by Simpson's rule on the density and bisection."""
    def density(x):
        log_c = math.lgamma((df + 1) / 2) - math.lgamma(df / 2)
        return math.exp(log_c) / math.sqrt(df * math.pi) * (1 + x * x / df) ** (-(df + 1) / 2)

    def central(t, steps=20000):
        h = t / steps
        total = density(0) + density(t)
        for i in range(1, steps):
            total += (4 if i % 2 else 2) * density(i * h)
        return total * h / 3

    low, high = 1.0, 20.0
    for _ in range(60):
        middle = (low + high) / 2
        low, high = (middle, high) if central(middle) < 0.475 else (low, middle)
    return low


def main():
    for df, tabled in enumerate(T95, 1):
        assert round(t_quantile_975(df), 3) == tabled, (df, tabled)
    for texts in CASES:
        r = statistics(texts)
        ties = exact_ties(texts)
        note = f"  // tie: {', '.join(ties)}" if ties else ""
        runs = []
        for t in texts:
            if runs and runs[-1][0] == t:
                runs[-1][1] += 1
            else:
                runs.append([t, 1])
        values = ", ".join(f'{{"{t}", {count}}}' for t, count in runs)
        fmt = lambda v: f'"{v}"' if v is not None else '""'
        print(f'    {{{{{values}}}, "{r["mean"]}", "{r["s"]}", {fmt(r["rsd"])}, {fmt(r["ci"])}}},{note}')


if __name__ == "__main__":
    main()
