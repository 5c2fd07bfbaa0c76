/*
 * Extends the typed text to the first element entry that begins with it, and selects the added
 * part so that the next character replaces it. CompleteElement supplies the element choices to
 * CompleteTyped, which builds the candidate and tests the entries in order with BeginsWith and
 * Fold.
 */
#include "core/element_completion.h"

#include <algorithm>
#include <vector>

#include "core/element_table.h"

namespace core {

namespace {

// Simple case folding, as far as it can meet an ASCII entry: the ASCII
// capitals, and the two letters outside ASCII whose folding is an ASCII
// letter, long s and the Kelvin sign.
char16_t Fold(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit - u'A' + u'a');
  if (unit == u'\u017F') return u's';
  if (unit == u'\u212A') return u'k';
  return unit;
}

bool BeginsWith(std::u16string_view entry, std::u16string_view candidate) {
  return candidate.size() <= entry.size() &&
         std::equal(candidate.begin(), candidate.end(), entry.begin(),
                    [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
}

std::vector<std::u16string> ElementEntries() {
  std::vector<std::u16string> entries;
  // Each char becomes one UTF-16 unit, which is right only for ASCII entries.
  for (std::string_view choice : ElementChoices) entries.emplace_back(choice.begin(), choice.end());
  return entries;
}

}  // namespace

std::optional<Completion> CompleteTyped(std::span<const std::u16string> entries,
                                        std::u16string_view text, std::size_t selection_start,
                                        std::size_t selection_length, std::u16string_view typed) {
  // Text after the selection is dropped too. With a selection, a selection_start beyond the text
  // makes substr throw std::out_of_range.
  std::u16string candidate(selection_length > 0 ? text.substr(0, selection_start) : text);
  candidate += typed;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::u16string_view entry = entries[i];
    if (BeginsWith(entry, candidate)) {
      const std::u16string_view rest = entry.substr(candidate.size());
      // Taken before append lengthens the candidate. Typing c into an empty box gives "ca" with
      // start 1 and length 1; typing u over that selection gives "cu" with nothing selected.
      const std::size_t start = candidate.size();
      return Completion{i, candidate.append(rest), start, rest.size()};
    }
  }
  return std::nullopt;
}

std::optional<Completion> CompleteElement(std::u16string_view text, std::size_t selection_start,
                                          std::size_t selection_length, std::u16string_view typed) {
  static const std::vector<std::u16string> entries = ElementEntries();
  return CompleteTyped(entries, text, selection_start, selection_length, typed);
}

}  // namespace core
