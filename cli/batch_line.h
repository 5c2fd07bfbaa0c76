#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/field_texts.h"

namespace cli {

// One line of batch input, sorted into what the batch does with it.
struct BatchLine {
  enum class Kind {
    kSkipped,     // blank, or a comment starting with '#'
    kFields,      // four fields, or five with the factor K last
    kWrongCount,  // any other number of fields
  };
  Kind kind = Kind::kSkipped;
  FieldTexts fields;                       // for kFields; views into the line
  std::optional<std::string_view> factor;  // the fifth field, for kFields
  std::size_t field_count = 0;             // for kFields and kWrongCount
};

// Splits a line (without its '\n') at every tab and semicolon; a comma is
// never a separator because it may be the decimal mark. One trailing '\r' is
// dropped so that files with CRLF line ends read like any other.
BatchLine SplitBatchLine(std::string_view line);

}  // namespace cli
