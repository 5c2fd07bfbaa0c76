#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "history/element_method.h"
#include "history/parallels.h"
#include "history/replicate_statistics.h"

namespace history {

// The line under the table for a selection, numbers with `mark`:
// "n = 3   mean = 15.233 %   s = 0.058 %   RSD = 0.38 %   95 % CI ±0.143 %"
// and from three rows on Grubbs' part: "Grubbs: no straggler", "Grubbs:
// 15.42 % is a straggler (5 %)", "... is an outlier (1 %)", a content held
// by several rows as "15.42 % (2 results) are outliers (1 %)", the smallest
// and the largest together as "Grubbs: 10.00 % is an outlier (1 %); 12.00 %
// is a straggler (5 %)", or "Grubbs: all results equal" and "Grubbs: not
// applied (more than 40 results)". A sentence for mixed elements or
// contents beyond the bounds, and nothing for fewer than two rows.
// When the selection is one sample's parallels (`sample`, from
// SampleParallelsOf) and `method` is the method set for their element, the
// line ends with the method's decision and final result (ParallelsText);
// with no method it is the line above.
std::string StatisticsLine(const ReplicateSummary& summary, char mark,
                           const ElementMethod* method = nullptr,
                           const std::optional<SampleParallels>& sample = std::nullopt);

// A row Grubbs' test names (an index into the replicates) and the note for
// its tooltip and screen readers: "Grubbs' test: an outlier (1 %)" or
// "... a straggler (5 %)".
struct GrubbsRowMark {
  std::size_t row = 0;
  std::string note;
  friend bool operator==(const GrubbsRowMark&, const GrubbsRowMark&) = default;
};

// Every row the selection's Grubbs' test names, in the replicates' order;
// none when it names none.
std::vector<GrubbsRowMark> GrubbsRowMarks(const ReplicateSummary& summary);

}  // namespace history
