#pragma once

#include <string>
#include <string_view>

// Case ignored as the History filter ignores it: each character folded to
// its lower case by the C library's Unicode tables (C.UTF-8), final sigma
// as sigma, so "EU", "Eu" and "eu" are one text and "ΣΟΦΊΑ" holds "σοφία".
// Only the native record uses it; the web edition has no filter.
namespace history {

// `utf8` folded; bytes that are no UTF-8 are kept as they are.
std::string FoldedCase(std::string_view utf8);

// Whether `text` folded holds `folded_needle` (already folded).
bool HoldsFolded(std::string_view text, std::string_view folded_needle, std::string& scratch);

}  // namespace history
