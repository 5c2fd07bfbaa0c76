#pragma once

// Presses with the EDTA solution's factor K, for the core's tests and the
// command line's: ordinary ones, exact ties, and the limits 0 and 100 %
// where K decides. Each row's text and tie were worked out apart from the
// program; the tests check them against the exact reference as well.
namespace factor_cases {

struct FactorCase {
  const char *element, *mass, *edta, *vx, *factor;
  const char* shown;  // the result field's text
  bool tie;           // the scaled value is exactly halfway
};

inline constexpr FactorCase kOrdinary[] = {
    {"Eu", "0.5", "10", "10", "0.9987", "15.18%", false},
    {"Eu", "0.5", "10", "10", "1.0035", "15.25%", false},
    {"Sr", "0.25", "12.5", "20", "0.95", "10.4%", false},
    {"Cd", "0.5", "10", "10", "1.2", "13.49%", false},
    {"Eu", "0.5", "-10", "-10", "0.9987", "15.18%", false},
    // A factor written as 1 still takes its step, by 1 exactly.
    {"Eu", "0.4", "0.1", "20", "1.000", "0.1%", true},
    {"Eu", "0", "10", "10", "0.9987", "Error", false},
};

// Scaled values exactly halfway after the step by K go to the even one.
inline constexpr FactorCase kTies[] = {
    {"Eu", "2", "1", "1", "0.875", "3.32%", true},    {"Eu", "2", "1", "1", "1.125", "4.28%", true},
    {"Eu", "4", "1", "1", "0.85", "1.62%", true},     {"Tb", "1", "1", "1", "0.9", "7.16%", true},
    {"Ba", "8", "1", "1", "0.8", "0.68%", true},      {"Ce", "2", "1", "1", "0.81", "2.84%", true},
    {"Ca", "1", "1.25", "200", "1.2", "0.02%", true},
};

// Where K moves a content across 0 or 100 %.
inline constexpr FactorCase kLimits[] = {
    // 100 % exactly without K; K below 1 brings it in.
    {"Ca", "1", "50", "1", "0.9999", "99.99%", false},
    // 99.99 % without K; K above 1 takes it to 100 %.
    {"Ca", "1", "49.995", "1", "1.0001", "Error", false},
    // Ties at 9999.5 that round to 10000.
    {"Ca", "1", "55.80078125", "1", "0.896", "Error", true},
    {"Ca", "1", "44.640625", "1", "1.12", "Error", true},
    {"Ca", "1", "43.75", "1", "1.1428", "Error", true},
    // A tie at 0.5 without K rounds to 0; K above 1 makes it 0.01 %.
    {"Ca", "1", "1", "400", "1.0001", "0.01%", false},
    {"Ca", "1", "1", "400", "0.9999", "Error", false},
    // Exactly 0.5 with K, rounded to the even 0.
    {"Ca", "1", "0.9765625", "400", "1.024", "Error", true},
    // Exact arithmetic would tie at 0.5 and give 0; 0.8 held to 64 bits lies
    // above 0.8, and the step lands above the tie.
    {"Ca", "1", "1.25", "400", "0.8", "0.01%", false},
    // Beyond 2^63 without K; K = 0.8 brings it below, to a content of 100 %
    // or more.
    {"Pb", "1", "1e16", "1", "0.8", "Error", false},
};

}  // namespace factor_cases
