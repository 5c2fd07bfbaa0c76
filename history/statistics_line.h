#pragma once

#include <string>

#include "history/replicate_statistics.h"

namespace history {

// The line under the table for a selection, numbers with `mark`:
// "n = 3   mean = 15.233 %   s = 0.058 %   RSD = 0.38 %   95 % CI ±0.143 %"
// and for 3 to 40 rows Grubbs' verdict on the farthest ("Grubbs: no
// straggler", "Grubbs: 15.42 % is a straggler (5 %)", "... is an outlier
// (1 %)"); a sentence for mixed elements or contents beyond the bounds, and
// nothing for fewer than two rows.
std::string StatisticsLine(const ReplicateSummary& summary, char mark);

// The note on the row Grubbs' test finds, for its tooltip and screen
// readers: "Grubbs' test: an outlier (1 %)" or "... a straggler (5 %)";
// nothing when the selection has none.
std::string GrubbsRowNote(const ReplicateSummary& summary);

}  // namespace history
