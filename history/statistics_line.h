#pragma once

#include <string>

#include "history/replicate_statistics.h"

namespace history {

// The line under the table for a selection, numbers with `mark`:
// "n = 3   mean = 15.233 %   s = 0.058 %   RSD = 0.38 %   95 % CI ±0.143 %",
// a sentence for mixed elements, and nothing for fewer than two rows.
std::string StatisticsLine(const ReplicateSummary& summary, char mark);

}  // namespace history
