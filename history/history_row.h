#pragma once

#include <string>

#include "history/content_text.h"

namespace history {

// One press of "Okey" that showed a content. Texts are UTF-8.
struct HistoryRow {
  std::string time;         // FormatTimestamp's form, local time with its offset
  std::string element;      // the element box's text
  std::string sample_mass;  // the three fields as typed, mark and all
  std::string volume_edta;
  std::string volume_x;
  Hundredths content;  // as the calculation gave it, read once from the file
  std::string label;   // the sample it belongs to, as the user typed it

  friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

}  // namespace history
