#include "core/element_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct CompletionCase {
  const char* name;
  std::u16string text;
  std::size_t selection_start;
  std::size_t selection_length;
  std::u16string typed;
  std::size_t entry;  // kNone: no completion
  std::u16string result;
  std::size_t rest_length;
};

class CompleteElement : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompleteElement, CompletesToEarliestEntryKeepingTypedCase) {
  const CompletionCase& c = GetParam();
  const auto completion =
      core::CompleteElement(c.text, c.selection_start, c.selection_length, c.typed);
  ASSERT_EQ(completion.has_value(), c.entry != kNone);
  if (!completion) return;
  EXPECT_EQ(completion->entry, c.entry);
  EXPECT_TRUE(completion->text == c.result);
  EXPECT_EQ(completion->selection_start, c.result.size() - c.rest_length);
  EXPECT_EQ(completion->selection_length, c.rest_length);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, CompleteElement,
    ::testing::Values(
        CompletionCase{"E_completes_to_Eu", u"", 0, 0, u"E", 9, u"Eu", 1},
        CompletionCase{"typed_case_is_kept", u"", 0, 0, u"e", 9, u"eu", 1},
        CompletionCase{"earliest_entry_wins_C_is_Ca", u"", 0, 0, u"C", 3, u"Ca", 1},
        CompletionCase{"N_reaches_none", u"", 0, 0, u"N", 0, u"None", 3},
        CompletionCase{"selection_replaced_Ca_then_d", u"Ca", 1, 1, u"d", kNone, u"", 0},
        CompletionCase{"None_selection_one_then_d_is_Nd", u"None", 1, 3, u"d", 12, u"Nd", 0},
        CompletionCase{"whole_text_when_nothing_selected", u"E", 0, 0, u"u", 9, u"Eu", 0},
        CompletionCase{"caret_position_does_not_matter", u"C", 0, 0, u"u", 19, u"Cu", 0},
        CompletionCase{"no_entry_begins_with_X", u"", 0, 0, u"X", kNone, u"", 0},
        CompletionCase{"text_after_selection_dropped", u"Zxy", 1, 1, u"n", 20, u"Zn", 0},
        CompletionCase{"whole_text_selected", u"eu", 0, 2, u"E", 9, u"Eu", 1},
        CompletionCase{"longer_than_every_entry", u"Eu", 0, 0, u"x", kNone, u"", 0},
        CompletionCase{"upper_case_after_lower", u"n", 0, 0, u"O", 0, u"nOne", 2},
        // Long s folds to s: it completes to Sr and is kept as typed.
        CompletionCase{"long_s_folds_to_s", u"", 0, 0, u"\u017F", 4, u"\u017Fr", 1},
        // The Kelvin sign folds to k, which no entry has.
        CompletionCase{"kelvin_sign_finds_nothing", u"", 0, 0, u"\u212A", kNone, u"", 0},
        // A letter that only looks like an entry's: Cyrillic Е is not E.
        CompletionCase{"cyrillic_e_is_not_latin_e", u"", 0, 0, u"\u0415", kNone, u"", 0},
        // A character outside the BMP is two code units.
        CompletionCase{"surrogate_pair_finds_nothing", u"", 0, 0, u"\U0001D400", kNone, u"", 0},
        // A selection past the text's end, as a stale caret may give, keeps
        // the whole text.
        CompletionCase{"selection_past_end", u"S", 5, 2, u"m", 11, u"Sm", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompleteTyped, UsesTheGivenEntriesInTheirOrder) {
  const std::vector<std::u16string> entries = {u"Beta", u"bar"};
  const auto ba = core::CompleteTyped(entries, u"", 0, 0, u"BA");
  ASSERT_TRUE(ba.has_value());
  EXPECT_EQ(ba->entry, 1u);
  EXPECT_TRUE(ba->text == u"BAr");
  const auto b = core::CompleteTyped(entries, u"", 0, 0, u"b");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->entry, 0u);
  EXPECT_TRUE(b->text == u"beta");
  EXPECT_EQ(b->selection_start, 1u);
  EXPECT_EQ(b->selection_length, 3u);
  EXPECT_FALSE(core::CompleteTyped({}, u"", 0, 0, u"B").has_value());
}

}  // namespace
