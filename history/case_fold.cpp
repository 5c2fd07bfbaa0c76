/*
 * Folds UTF-8 text to lower case so that a plain byte search can ignore case. FoldInto walks the
 * bytes, decodes each whole sequence, passes it through Lower and encodes it again. FoldedCase
 * prepares a needle this way, and HoldsFolded folds the text by the same route before searching.
 */
#include "history/case_fold.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace history {

namespace {

// One locale for the program's life: the C library's Unicode case tables
// without the user's locale changing them. Where C.UTF-8 is missing, ASCII
// letters alone are folded.
locale_t UnicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

char32_t Lower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  // The final sigma is already lower case, so towlower_l would leave it, and a word ending in it
  // would not match its capitals.
  if (c == U'\u03C2') return U'\u03C3';  // final sigma folds as sigma
  const locale_t locale = UnicodeLocale();
  if (locale == locale_t{}) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the UTF-8 sequence led by `lead`, 0 for no lead byte.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

void FoldInto(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>((lead >= 'A' && lead <= 'Z') ? lead + ('a' - 'A') : lead);
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(lead);
    bool whole = length > 1 && i + length <= utf8.size();
    // The mask keeps the lead byte's payload bits. For CE A3, 0xCE & 0x1F is 0x0E, and the loop
    // adds six bits to give U+03A3.
    char32_t c = whole ? static_cast<char32_t>(lead & (0x7F >> length)) : 0;
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!whole) {
      // Just one byte is copied, so the scan resumes at the next and a valid character after a
      // broken sequence is still folded.
      out += utf8[i];
      ++i;
      continue;
    }
    AppendUtf8(Lower(c), out);
    i += length;
  }
}

}  // namespace

std::string FoldedCase(std::string_view utf8) {
  std::string folded;
  FoldInto(utf8, folded);
  return folded;
}

bool HoldsFolded(std::string_view text, std::string_view folded_needle, std::string& scratch) {
  if (folded_needle.empty()) return true;
  // FoldInto clears scratch first, so text must not view it. Passing the same string for many
  // texts reuses its capacity.
  FoldInto(text, scratch);
  return std::string_view(scratch).find(folded_needle) != std::string_view::npos;
}

}  // namespace history
