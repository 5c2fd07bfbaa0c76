#pragma once

#include <string>
#include <string_view>

// JSON texts that the lab server reads as jsonb parameters.
namespace history {

// `text` (valid UTF-8) as a JSON string, quotes included: '"' and '\'
// escaped, control characters as \u00XX; everything else as it is.
std::string JsonString(std::string_view text);

}  // namespace history
