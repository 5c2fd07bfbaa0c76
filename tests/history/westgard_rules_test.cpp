#include "history/westgard_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace history {
namespace {

// Mean 10.000 %, s 0.100 %: a content of 1000 + d hundredths lies d/10 s
// from the mean, so d = 20 is exactly on + 2s and 21 beyond it.
const LimitVersion kVersion{"2024-05-01T08:00:00+02:00", 10000, 100, LimitBasis::kAssigned, 0};
constexpr std::string_view kPressed = "2024-05-02T09:00:00+02:00";

constexpr std::string_view kIn = "in control";
constexpr std::string_view kWarn = "warning: 1-2s";

Hundredths Content(std::int64_t hundredths) { return HundredthsOf(hundredths); }

std::vector<std::string> StatesOf(const std::vector<ControlJudgement>& judgements) {
  std::vector<std::string> states;
  for (const ControlJudgement& judgement : judgements) {
    states.push_back(ControlStateText(judgement));
  }
  return states;
}

std::vector<std::string> Judged(const std::vector<std::int64_t>& deviations) {
  std::vector<ControlResult> results;
  for (std::int64_t d : deviations) results.push_back({Content(1000 + d), kPressed});
  return StatesOf(JudgeControlResults({&kVersion, 1}, results));
}

std::vector<std::int64_t> Repeat(std::int64_t d, std::size_t count) {
  return std::vector<std::int64_t>(count, d);
}

std::vector<std::int64_t> Joined(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> States(std::initializer_list<std::string_view> states) {
  return {states.begin(), states.end()};
}

// In control n times, then the given states.
std::vector<std::string> InControlThen(std::size_t n,
                                       std::initializer_list<std::string_view> then) {
  std::vector<std::string> states(n, std::string(kIn));
  states.insert(states.end(), then.begin(), then.end());
  return states;
}

TEST(WestgardRulesTest, EachRuleAtExactlyTheResultThatCompletesIt) {
  const struct {
    std::string_view name;
    std::vector<std::int64_t> deviations;
    std::vector<std::string> states;
  } cases[] = {
      // Within the limits, on them, alternating sides: nothing breaks.
      {"inside", {3, -7, 12, -19, 20, -20, 0, 9, -9, 19, 10, -10, 15, -15}, InControlThen(14, {})},
      {"1-2s above", {0, 25, 0}, States({kIn, kWarn, kIn})},
      {"1-2s below", {-21}, States({kWarn})},
      {"1-3s above", {0, 31}, States({kIn, "out of control: 1-3s"})},
      {"1-3s below", {-45}, States({"out of control: 1-3s"})},
      {"2-2s above", {0, 25, 29}, States({kIn, kWarn, "out of control: 2-2s"})},
      {"2-2s below", {-21, -29}, States({kWarn, "out of control: 2-2s"})},
      {"2-2s needs them consecutive", {25, 0, 25}, States({kWarn, kIn, kWarn})},
      {"R-4s up then down", {25, -25}, States({kWarn, "out of control: R-4s"})},
      {"R-4s down then up", {-22, 21}, States({kWarn, "out of control: R-4s"})},
      {"R-4s needs them consecutive", {25, 0, -25}, States({kWarn, kIn, kWarn})},
      {"4-1s above", {11, 15, 19, 12}, States({kIn, kIn, kIn, "out of control: 4-1s"})},
      {"4-1s below", {-11, -19, -11, -11, 0}, States({kIn, kIn, kIn, "out of control: 4-1s", kIn})},
      {"4-1s needs one side", {11, 15, -12, 13, 14, 15}, InControlThen(6, {})},
      {"10x above", Repeat(5, 10), InControlThen(9, {"out of control: 10x"})},
      {"10x below", Joined({4}, Repeat(-3, 10)), InControlThen(10, {"out of control: 10x"})},
      // A warning is part of the runs it belongs to.
      {"4-1s through a warning",
       {15, 25, 15, 15},
       States({kIn, kWarn, kIn, "out of control: 4-1s"})},
      // Combinations: every rule the result completes is named.
      {"1-3s and 2-2s", {25, 31}, States({kWarn, "out of control: 1-3s, 2-2s"})},
      {"1-3s and R-4s", {25, -31}, States({kWarn, "out of control: 1-3s, R-4s"})},
      {"2-2s and 4-1s", {11, 15, 25, 25}, States({kIn, kIn, kWarn, "out of control: 2-2s, 4-1s"})},
      {"4-1s and 10x", Joined(Repeat(5, 6), Repeat(15, 4)),
       InControlThen(9, {"out of control: 4-1s, 10x"})},
      {"1-3s and 10x", Joined(Repeat(5, 9), {35}), InControlThen(9, {"out of control: 1-3s, 10x"})},
      {"2-2s, 4-1s and 10x", Joined(Repeat(5, 6), {15, 15, 25, 25}),
       InControlThen(8, {kWarn, "out of control: 2-2s, 4-1s, 10x"})},
      // After a rejection the rules look back no further than it.
      {"after 2-2s",
       {25, 25, 25, 25},
       States({kWarn, "out of control: 2-2s", kWarn, "out of control: 2-2s"})},
      {"after R-4s", {25, -25, -25}, States({kWarn, "out of control: R-4s", kWarn})},
      {"after 1-3s",
       {31, 15, 15, 15, 15},
       States({"out of control: 1-3s", kIn, kIn, kIn, "out of control: 4-1s"})},
      {"after 10x", Repeat(5, 20),
       InControlThen(9, {"out of control: 10x", kIn, kIn, kIn, kIn, kIn, kIn, kIn, kIn, kIn,
                         "out of control: 10x"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Judged(c.deviations), c.states) << c.name;
  }
}

// d = ±10, ±20, ±30 lie exactly on the 1s, 2s and 3s lines, and the mean
// itself is on neither side.
TEST(WestgardRulesTest, AResultOnALimitIsNotBeyondIt) {
  const struct {
    std::string_view name;
    std::vector<std::int64_t> deviations;
    std::vector<std::string> states;
  } cases[] = {
      {"on + 2s", {20, 21}, States({kIn, kWarn})},
      {"on - 2s", {-20, -21}, States({kIn, kWarn})},
      {"on + 3s", {30}, States({kWarn})},
      {"on - 3s", {-30, 5, -31}, States({kWarn, kIn, "out of control: 1-3s"})},
      {"on + 2s breaks 2-2s", {25, 20, 25}, States({kWarn, kIn, kWarn})},
      {"on - 2s breaks R-4s", {25, -20}, States({kWarn, kIn})},
      {"on + 1s breaks 4-1s",
       {11, 15, 10, 12, 13, 14, 11},
       InControlThen(6, {"out of control: 4-1s"})},
      {"ten on the mean are on no side", Repeat(0, 12), InControlThen(12, {})},
      {"on the mean breaks 10x", Joined(Joined(Repeat(5, 9), {0}), Repeat(5, 9)),
       InControlThen(19, {})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Judged(c.deviations), c.states) << c.name;
  }
}

// Limits that are no whole hundredths: mean 10.001, s 0.003, so 10.01 is
// 0.009 = exactly 3s above, and 9.99 is 0.011 below, beyond 3s.
TEST(WestgardRulesTest, ComparisonsAreExactInThousandths) {
  const LimitVersion version{"2024-05-01T08:00:00+02:00", 10001, 3, LimitBasis::kAssigned, 0};
  const std::vector<ControlResult> results = {
      {Content(1001), kPressed}, {Content(1000), kPressed}, {Content(999), kPressed}};
  EXPECT_EQ(StatesOf(JudgeControlResults({&version, 1}, results)),
            States({kWarn, kIn, "out of control: 1-3s"}));
}

// However far a content lies, it is beyond 3s on its own side; 2^63 + 1000
// hundredths is the one whose tenfold wraps round to the mean's 10000 in
// 64 bits, and must not be taken for it.
TEST(WestgardRulesTest, ContentsFarFromTheLimitsOnEitherSide) {
  constexpr std::uint64_t kWrapsToTheMean = (std::uint64_t{1} << 63) + 1000;
  const Hundredths far[] = {HundredthsOf(INT64_MIN), HundredthsOf(INT64_MAX),
                            Hundredths{false, UINT64_MAX}, Hundredths{false, kWrapsToTheMean},
                            Hundredths{true, kWrapsToTheMean}};
  for (const Hundredths& content : far) {
    const ControlResult result{content, kPressed};
    EXPECT_EQ(StatesOf(JudgeControlResults({&kVersion, 1}, {&result, 1})),
              States({"out of control: 1-3s"}))
        << content.negative << content.magnitude;
  }
}

// Version 1 moves the mean to 10.500 from 10:00 on: 10.25 is + 2.5s before
// and - 2.5s after. The runs do not carry over the boundary.
TEST(WestgardRulesTest, EachResultIsJudgedByTheVersionInForceWhenPressed) {
  const std::vector<LimitVersion> versions = {
      {"2024-05-02T08:00:00+02:00", 10000, 100, LimitBasis::kAssigned, 0},
      {"2024-05-02T10:00:00+02:00", 10500, 100, LimitBasis::kAssigned, 0},
  };
  const struct {
    std::string_view name;
    std::vector<ControlResult> results;
    std::vector<std::string> states;
    std::vector<std::optional<std::size_t>> judged_by;
  } cases[] = {
      {"before any version",
       {{Content(1025), "2024-05-02T07:59:59+02:00"}, {Content(1025), "2024-05-02T08:00:00+02:00"}},
       States({"no limits in force", kWarn}),
       {std::nullopt, 0}},
      {"same content, either side of the boundary",
       {{Content(1025), "2024-05-02T09:59:59+02:00"}, {Content(1025), "2024-05-02T10:00:00+02:00"}},
       States({kWarn, kWarn}),
       {0, 1}},
      {"2-2s does not span the boundary",
       {{Content(1025), "2024-05-02T09:00:00+02:00"},
        {Content(1075), "2024-05-02T10:00:00+02:00"},
        {Content(1075), "2024-05-02T10:05:00+02:00"}},
       States({kWarn, kWarn, "out of control: 2-2s"}),
       {0, 1, 1}},
      {"4-1s starts again at the boundary",
       {{Content(1015), "2024-05-02T09:00:00+02:00"},
        {Content(1015), "2024-05-02T09:10:00+02:00"},
        {Content(1015), "2024-05-02T09:20:00+02:00"},
        {Content(1065), "2024-05-02T10:00:00+02:00"},
        {Content(1065), "2024-05-02T10:10:00+02:00"},
        {Content(1065), "2024-05-02T10:20:00+02:00"},
        {Content(1065), "2024-05-02T10:30:00+02:00"}},
       InControlThen(6, {"out of control: 4-1s"}),
       {0, 0, 0, 1, 1, 1, 1}},
      // Pressed on a clock with another offset: 09:30 UTC is 11:30 at +02:00.
      {"the moment decides, not the text",
       {{Content(1025), "2024-05-02T07:30:00+00:00"}, {Content(1025), "2024-05-02T09:30:00+02:00"}},
       States({kWarn, "out of control: 2-2s"}),
       {0, 0}},
      {"a result with no readable time interrupts the runs",
       {{Content(1025), "2024-05-02T09:00:00+02:00"},
        {Content(1025), "yesterday"},
        {Content(1025), "2024-05-02T09:05:00+02:00"}},
       States({kWarn, "no limits in force", kWarn}),
       {0, std::nullopt, 0}},
  };
  for (const auto& c : cases) {
    const std::vector<ControlJudgement> judgements = JudgeControlResults(versions, c.results);
    EXPECT_EQ(StatesOf(judgements), c.states) << c.name;
    std::vector<std::optional<std::size_t>> judged_by;
    for (const ControlJudgement& judgement : judgements) judged_by.push_back(judgement.version);
    EXPECT_EQ(judged_by, c.judged_by) << c.name;
  }
}

// A baseline of 20 results frozen into a version, then 30 more results all
// at + 1.5 of its s: judged against the frozen figures they break 4-1s at
// the fourth (and again after each rejection), which limits recomputed with
// them could never show. Judging more results changes no earlier judgement.
TEST(WestgardRulesTest, FrozenLimitsDoNotMoveAsResultsAreAdded) {
  std::vector<Hundredths> baseline;
  for (std::uint64_t i = 0; i < 20; ++i) baseline.push_back({false, i % 2 == 0 ? 990u : 1010u});
  const LimitVersion frozen = *BaselineLimits("2024-05-01T08:00:00+02:00", baseline).version;
  ASSERT_EQ(frozen.mean, 10000);
  ASSERT_EQ(frozen.standard_deviation, 103);  // sqrt(20/19) 0.1

  std::vector<ControlResult> results;
  for (const Hundredths& content : baseline) results.push_back({content, kPressed});
  const std::vector<ControlJudgement> before = JudgeControlResults({&frozen, 1}, results);
  for (int i = 0; i < 30; ++i) results.push_back({Content(1016), kPressed});
  const std::vector<ControlJudgement> after = JudgeControlResults({&frozen, 1}, results);

  EXPECT_EQ(StatesOf(before), InControlThen(20, {}));
  ASSERT_EQ(after.size(), 50u);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  for (std::size_t i = 20; i < 50; ++i) {
    const bool fourth = (i - 20) % 4 == 3;
    EXPECT_EQ(ControlStateText(after[i]), fourth ? "out of control: 4-1s" : kIn) << i;
  }
}

// One at a time as the window judges them, or all at once: the same.
TEST(WestgardRulesTest, JudgingOneAtATimeAgreesWithTheWholeSequence) {
  std::vector<ControlResult> results;
  for (std::int64_t d : {5, 25, 25, -31, 15, 15, 15, 15, 5, 5, 5, 5, 5, 5, 0, -25, 25}) {
    results.push_back({Content(1000 + d), kPressed});
  }
  const std::vector<ControlJudgement> whole = JudgeControlResults({&kVersion, 1}, results);
  MultiruleJudge judge({&kVersion, 1});
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(judge.Next(results[i]), whole[i]) << i;
  }
  EXPECT_EQ(ControlStateText(whole.back()), "out of control: R-4s");
}

}  // namespace
}  // namespace history
