#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/content_text.h"
#include "history/control_limit_version.h"
#include "history/limit_timeline.h"

// Westgard's multirule over the results of one control sample, in the order
// they were pressed, each against the limits of the version in force when
// it was pressed (mean and s of that version; "ks" below is mean ± k s).
//
//   1-2s  warning    the result is beyond mean + 2s or mean - 2s
//   1-3s  rejection  the result is beyond mean + 3s or mean - 3s
//   2-2s  rejection  it and the result before are beyond the same 2s limit
//                    (both above + 2s, or both below - 2s)
//   R-4s  rejection  it and the result before are beyond opposite 2s
//                    limits (one above + 2s, the other below - 2s)
//   4-1s  rejection  it and the three before are beyond the same 1s limit
//   10x   rejection  it and the nine before are on the same side of the mean
//
// How the rules are read here, as a QC laboratory applies them:
// - A result exactly on a limit is not beyond it; a result exactly on the
//   mean is on neither side of it, so it ends a 10x run.
// - A run, for R-4s, is two consecutive results: a control sample is one
//   level measured once per run, so its range is taken between a result
//   and the one before.
// - Every rule is checked at every result, and a rule is named at the
//   result that completes it. (Westgard's chart by hand checks the others
//   only after a 1-2s; a 4-1s or 10x completed by a result within 2s would
//   then go unseen.)
// - 1-2s is named only when the result breaks no rejection rule: a result
//   beyond 3s is a 1-3s, not also a warning.
// - The rules over several results look back only to the latest of: the
//   start of the version in force, and a rejection. A new version (new
//   limits, a new certificate or baseline) is judged by its own mean and s,
//   and "the same limit" of the results before it was another one. After a
//   rejection the analyst takes corrective action and the results before
//   it describe the fault that was corrected, so they complete no rule with
//   the results after it. Warnings do not interrupt the rules.
// - A result pressed before the first version starts is not judged, and
//   the rules over several results begin after it.
// All comparisons are exact: contents in hundredths (ten times that is in
// thousandths), mean and s in thousandths, |10 x - mean| against k s.
namespace history {

enum class WestgardRule : std::uint8_t { k1_2s, k1_3s, k2_2s, kR4s, k4_1s, k10x };

inline constexpr WestgardRule kWestgardRules[] = {WestgardRule::k1_2s, WestgardRule::k1_3s,
                                                  WestgardRule::k2_2s, WestgardRule::kR4s,
                                                  WestgardRule::k4_1s, WestgardRule::k10x};

// As screen readers read them, and the report and accessible descriptions
// write them: "1-2s", "1-3s", "2-2s", "R-4s", "4-1s", "10x".
std::string_view RuleName(WestgardRule rule);

// As the chart marks them, with subscripts (UTF-8): "1₂ₛ", "R₄ₛ", "10ₓ".
std::string_view RuleSymbol(WestgardRule rule);

// The rules one result breaks.
class BrokenRules {
 public:
  bool Has(WestgardRule rule) const { return (bits_ & Bit(rule)) != 0; }
  void Add(WestgardRule rule) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(rule)); }
  bool IsEmpty() const { return bits_ == 0; }
  friend bool operator==(BrokenRules, BrokenRules) = default;

 private:
  static std::uint8_t Bit(WestgardRule rule) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(rule));
  }
  std::uint8_t bits_ = 0;
};

// The names of the rules in kWestgardRules order, ", " between them:
// "1-3s, R-4s"; empty for none.
std::string RuleNames(BrokenRules rules);

enum class ControlVerdict {
  kNotJudged,  // no version of the limits in force when it was pressed
  kInControl,
  kWarning,    // 1-2s only
  kRejection,  // one rejection rule or more
};

struct ControlResult {
  Hundredths content;
  std::string_view pressed;  // its record timestamp
};

struct ControlJudgement {
  std::optional<std::size_t> version;  // index of the version it was judged by
  BrokenRules broken;
  ControlVerdict verdict = ControlVerdict::kNotJudged;
  friend bool operator==(const ControlJudgement&, const ControlJudgement&) = default;
};

// Judges the results of one control sample one at a time, in the order
// pressed; a judgement depends on that result and those before it only, so
// a window can judge results as they come.
class MultiruleJudge {
 public:
  // The versions as made (LimitTimeline); copied, so they need not outlive it.
  explicit MultiruleJudge(std::span<const LimitVersion> versions);

  ControlJudgement Next(const ControlResult& result);

 private:
  struct Limits {
    std::int64_t mean = 0;
    std::int64_t standard_deviation = 0;
  };
  LimitTimeline timeline_;
  std::vector<Limits> limits_;
  // What the rules over several results remember, since the last restart.
  std::optional<std::size_t> version_;  // of the results remembered; none after a restart
  int beyond_2s_side_ = 0;              // of the result before: +1, -1, or 0 within 2s
  int beyond_1s_side_ = 0;              // of the run below
  std::size_t beyond_1s_run_ = 0;       // consecutive results beyond that 1s limit
  int mean_side_ = 0;                   // of the run below
  std::size_t mean_side_run_ = 0;       // consecutive results on that side of the mean
};

// Every result judged, in the order given (the order pressed).
std::vector<ControlJudgement> JudgeControlResults(std::span<const LimitVersion> versions,
                                                  std::span<const ControlResult> results);

// The control sample's state after a result, as its accessible description
// says it: "in control", "warning: 1-2s", "out of control: 2-2s" (or
// "out of control: 1-3s, R-4s"), "no limits in force".
std::string ControlStateText(const ControlJudgement& latest);

}  // namespace history
