/*
 * Judges control results in the order pressed, against the limits in force at each press.
 * PositionOf reduces a content to a side of the mean and a count of standard deviations;
 * MultiruleJudge::Next combines that with the few counters it keeps from the results before, so no
 * earlier result is read again. Those counters start afresh when the version changes or after a
 * rejection, and both cases go through version_. The text functions turn the outcome into words
 * for display.
 */
#include "history/westgard_rules.h"

#include <algorithm>

namespace history {

namespace {

// Any content this far from zero is beyond every limit (mean + 3 s stays
// below 4 10^5 thousandths), so larger ones are judged as this one and
// ten times it fits in 64 bits.
constexpr std::uint64_t kFarHundredths = 1'000'000'000'000'000;

// Where a result lies against one version's limits.
struct Position {
  int side = 0;      // +1 above the mean, -1 below, 0 on it
  int beyond_s = 0;  // the largest k of 1..3 with |10 x - mean| > k s, or 0
};

// With a mean of 15000 and s of 100, a content of 1520 becomes 15200, a distance of 200: more than
// 1 s but not more than 2 s, so beyond_s is 1. The strict comparison keeps a result that lies on a
// limit within it.
Position PositionOf(Hundredths content, std::int64_t mean, std::int64_t s) {
  const auto tenfold = static_cast<std::int64_t>(std::min(content.magnitude, kFarHundredths) * 10);
  const std::int64_t deviation = (content.negative ? -tenfold : tenfold) - mean;
  const std::int64_t distance = deviation < 0 ? -deviation : deviation;
  Position position;
  position.side = deviation > 0 ? 1 : deviation < 0 ? -1 : 0;
  for (int k = 1; k <= 3 && distance > k * s; ++k) position.beyond_s = k;
  return position;
}

}  // namespace

std::string_view RuleName(WestgardRule rule) {
  switch (rule) {
    case WestgardRule::k1_2s:
      return "1-2s";
    case WestgardRule::k1_3s:
      return "1-3s";
    case WestgardRule::k2_2s:
      return "2-2s";
    case WestgardRule::kR4s:
      return "R-4s";
    case WestgardRule::k4_1s:
      return "4-1s";
    case WestgardRule::k10x:
      return "10x";
  }
  // Reached only by a value outside the enumerators. Without a default label, compilers can warn
  // when a new rule has no name here.
  return {};
}

std::string_view RuleSymbol(WestgardRule rule) {
  switch (rule) {
    case WestgardRule::k1_2s:
      return "1\u2082\u209B";
    case WestgardRule::k1_3s:
      return "1\u2083\u209B";
    case WestgardRule::k2_2s:
      return "2\u2082\u209B";
    case WestgardRule::kR4s:
      return "R\u2084\u209B";
    case WestgardRule::k4_1s:
      return "4\u2081\u209B";
    case WestgardRule::k10x:
      return "10\u2093";
  }
  return {};
}

std::string RuleNames(BrokenRules rules) {
  std::string names;
  for (WestgardRule rule : kWestgardRules) {
    if (!rules.Has(rule)) continue;
    if (!names.empty()) names += ", ";
    names += RuleName(rule);
  }
  return names;
}

MultiruleJudge::MultiruleJudge(std::span<const LimitVersion> versions) : timeline_(versions) {
  limits_.reserve(versions.size());
  for (const LimitVersion& version : versions) {
    // Kept in the order of versions, because Next uses the index the timeline gives to look up the
    // limits.
    limits_.push_back({version.mean, version.standard_deviation});
  }
}

ControlJudgement MultiruleJudge::Next(const ControlResult& result) {
  ControlJudgement judgement;
  judgement.version = timeline_.InForceAt(result.pressed);
  // Also true for the first judged result after a rejection, since version_ was emptied then. The
  // sides of the two runs may stay stale: with a run of 0, the next count is 1 whichever side
  // matches.
  if (judgement.version != version_) {
    beyond_2s_side_ = 0;
    beyond_1s_run_ = 0;
    mean_side_run_ = 0;
  }
  version_ = judgement.version;
  // Without limits nothing is counted, and the empty version_ makes the first result that has a
  // version start afresh.
  if (!judgement.version) return judgement;

  const Limits& limits = limits_[*judgement.version];
  const Position position = PositionOf(result.content, limits.mean, limits.standard_deviation);
  const bool beyond_2s = position.beyond_s >= 2;

  // A result beyond 1 s on the same side lengthens the run, one on the other side starts a new run
  // at 1, and one within 1 s sets it to 0.
  beyond_1s_run_ =
      position.beyond_s >= 1 ? (position.side == beyond_1s_side_ ? beyond_1s_run_ + 1 : 1) : 0;
  beyond_1s_side_ = position.side;
  mean_side_run_ = position.side != 0 ? (position.side == mean_side_ ? mean_side_run_ + 1 : 1) : 0;
  mean_side_ = position.side;

  BrokenRules& broken = judgement.broken;
  if (position.beyond_s >= 3) broken.Add(WestgardRule::k1_3s);
  // beyond_2s_side_ still describes the result before, so it may be updated only after both of
  // these tests. Its 0 matches neither, because a result beyond 2 s has a side of +1 or -1.
  if (beyond_2s && beyond_2s_side_ == position.side) broken.Add(WestgardRule::k2_2s);
  if (beyond_2s && beyond_2s_side_ == -position.side) broken.Add(WestgardRule::kR4s);
  if (beyond_1s_run_ >= 4) broken.Add(WestgardRule::k4_1s);
  if (mean_side_run_ >= 10) broken.Add(WestgardRule::k10x);
  beyond_2s_side_ = beyond_2s ? position.side : 0;

  if (!broken.IsEmpty()) {
    judgement.verdict = ControlVerdict::kRejection;
    // Emptying version_ makes the next judged result clear the counters. Example with mean 15000
    // and s 100: 1525 is a warning, then 1469 breaks both 1-3s and R-4s, and a following 1469 is
    // only a 1-3s, as the one before it no longer counts.
    version_.reset();  // corrective action: the rules start again after it
  } else if (beyond_2s) {
    broken.Add(WestgardRule::k1_2s);
    judgement.verdict = ControlVerdict::kWarning;
  } else {
    judgement.verdict = ControlVerdict::kInControl;
  }
  return judgement;
}

std::vector<ControlJudgement> JudgeControlResults(std::span<const LimitVersion> versions,
                                                  std::span<const ControlResult> results) {
  MultiruleJudge judge(versions);
  std::vector<ControlJudgement> judgements;
  judgements.reserve(results.size());
  // One judge serves all the results, so they must come in the order pressed; each judgement has
  // the index of its result.
  for (const ControlResult& result : results) judgements.push_back(judge.Next(result));
  return judgements;
}

std::string ControlStateText(const ControlJudgement& latest) {
  switch (latest.verdict) {
    case ControlVerdict::kNotJudged:
      return "no limits in force";
    case ControlVerdict::kInControl:
      return "in control";
    case ControlVerdict::kWarning:
      return "warning: " + RuleNames(latest.broken);
    case ControlVerdict::kRejection:
      return "out of control: " + RuleNames(latest.broken);
  }
  return {};
}

}  // namespace history
