/*
 * Runs the UTF-8 check over a table of byte strings, from plain and multi-byte text to sequences
 * that are truncated, overlong or outside the permitted code points.
 */
#include "history/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace history {
namespace {

TEST(Utf8Test, WellFormedOnly) {
  using namespace std::string_view_literals;
  const struct {
    // The sv suffix keeps the length, so the lone zero byte is tested as one byte and not as empty
    // text.
    std::string_view text;
    bool valid;
  } cases[] = {
      {"Eu"sv, true},
      {"Vэдта"sv, true},
      {"\xF0\x9F\x98\x80"sv, true},  // U+1F600
      {"\x00"sv, true},
      {"\xC3"sv, false},              // cut short
      {"\x80"sv, false},              // stray continuation
      {"\xC0\xAF"sv, false},          // overlong "/"
      {"\xE0\x80\xAF"sv, false},      // overlong
      {"\xED\xA0\x80"sv, false},      // surrogate U+D800
      {"\xF4\x90\x80\x80"sv, false},  // above U+10FFFF
      {"\xFF"sv, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace history
