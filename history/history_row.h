#pragma once

#include <string>

namespace history {

// One press of "Okey" that showed a content. Texts are UTF-8.
struct HistoryRow {
  std::string time;         // FormatTimestamp's form, local time with its offset
  std::string element;      // the element box's text
  std::string sample_mass;  // the three fields as typed, mark and all
  std::string volume_edta;
  std::string volume_x;
  // As shown, without "%", but with "." for the mark whatever mark was in
  // use (see KeptContent); ContentWithMark shows it again with today's.
  std::string content;

  friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

}  // namespace history
