#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/element_method.h"

namespace history {

// The figures of r or U as a lab types them in one field, with `mark`:
// one figure for every content ("0,08"), or ranges from low to high
// ("10 to 20: 0,05; 20 to 40: 0,08"), every figure of one kind. An empty
// text gives no figures; a text of another form gives nothing.
std::optional<std::vector<MethodLimit>> ParseMethodLimits(std::string_view text, char mark,
                                                          bool relative);

// The figures as ParseMethodLimits reads them back, each with its own
// decimals.
std::string MethodLimitsText(const std::vector<MethodLimit>& limits, char mark);

// The whole method in words, as the audit trail keeps it and two methods
// compare: "r = 0.08 %; U = 1.4 % of the content; 2 parallels", ranges as
// "r = 10 to 20: 0.05 %; 20 to 40: 0.08 %".
std::string MethodSummary(const ElementMethod& method, char mark);

}  // namespace history
