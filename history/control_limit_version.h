#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "history/content_text.h"
#include "history/fixed_decimal.h"

// The limits a control sample's results are judged by. A control sample (a
// reference material or an in-house control, measured again and again) has
// one or more versions of its limits; each starts at a moment and is in
// force until the next one starts (limit_timeline.h), and each result is
// judged by the version in force when it was pressed (westgard_rules.h).
//
// A version holds its mean and s as numbers, never the results they came
// from: a baseline's limits are frozen when the version is made, so
// results added later cannot move them. Changing the limits is a new
// version, starting when the change takes effect.
namespace history {

// A baseline needs this many results at least: fewer give an s too
// uncertain for limits a laboratory would keep.
inline constexpr std::size_t kMinBaselineResults = 20;

// Assigned values and their s lie below 100 %, in thousandths.
inline constexpr std::int64_t kLimitBoundThousandths = 100'000;  // exclusive

enum class LimitBasis {
  kAssigned,  // a certificate's value and s, typed
  kBaseline,  // mean and s of the control sample's own results
};

struct LimitVersion {
  std::string starts;  // a record timestamp (timestamp.h): in force from then on
  // In thousandths of a percent: 0 <= mean < kLimitBoundThousandths and
  // 0 < standard_deviation < kLimitBoundThousandths.
  std::int64_t mean = 0;
  std::int64_t standard_deviation = 0;
  LimitBasis basis = LimitBasis::kAssigned;
  std::size_t baseline_count = 0;  // the baseline's results; 0 when assigned
  friend bool operator==(const LimitVersion&, const LimitVersion&) = default;
};

// A version, or why none could be made, in words for the user.
struct LimitVersionOutcome {
  std::optional<LimitVersion> version;
  std::string problem;  // empty when version is set
};

// A certificate's assigned value and standard deviation as typed: digits,
// optionally `mark` and one to three digits ("15.2", "15.203", "0.045"),
// read exactly into thousandths. The value may be 0 to 99.999, the s
// 0.001 to 99.999; a fourth decimal is refused rather than rounded, since
// the certificate's figure would no longer be the one judged by.
LimitVersionOutcome AssignedLimits(std::string_view starts, std::string_view value,
                                   std::string_view standard_deviation, char mark);

// Limits frozen from a baseline of at least kMinBaselineResults results
// (contents of 0 to 99.99 %): their mean and s exactly as the statistics
// line shows them (SummariseReplicates: 3 decimals, rounded once from the
// exact value, ties to even), so the version's figures are the ones the
// analyst saw for the same rows. Refused when that s is 0.000 (it would
// make every other result a rejection).
LimitVersionOutcome BaselineLimits(std::string_view starts, std::span<const Hundredths> baseline);

// A text of the form AssignedLimits reads, as a count of thousandths;
// nothing for any other text or a count of 10^15 or more.
std::optional<std::int64_t> ParseThousandths(std::string_view text, char mark);

// The chart's line at mean + k s (k = -3..3), in thousandths.
std::int64_t LimitLine(const LimitVersion& version, int k);

// Thousandths as FormatFixed writes them: 15203 → "15.203", -914 → "-0.914".
FixedDecimal ThousandthsDecimal(std::int64_t thousandths);

}  // namespace history
