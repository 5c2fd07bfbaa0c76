#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

// The element box after a typed character has completed to an entry.
// Positions and lengths count UTF-16 code units, as both a Qt line edit and
// a browser's text input do.
struct Completion {
  std::size_t entry;  // the entry the list now marks
  std::u16string text;
  std::size_t selection_start;  // the completed rest is selected
  std::size_t selection_length;
};

// Completion of one typed character: the candidate is the text before the
// selection (or the whole text when nothing is selected) followed by the
// character; the earliest entry that begins with it, letters compared
// without regard to case, completes it. The candidate keeps the case it was
// typed in. No entry: nullopt, and the character is inserted as usual.
// Entries are ASCII, as the element choices are.
std::optional<Completion> CompleteTyped(std::span<const std::u16string> entries,
                                        std::u16string_view text, std::size_t selection_start,
                                        std::size_t selection_length, std::u16string_view typed);

// The same over the element choices, the entries the box offers.
std::optional<Completion> CompleteElement(std::u16string_view text, std::size_t selection_start,
                                          std::size_t selection_length, std::u16string_view typed);

}  // namespace core
