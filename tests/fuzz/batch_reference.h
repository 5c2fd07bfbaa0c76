#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// What the batch reader must do with one input line, worked out on its own
// from the batch format: lines end at '\n'; a UTF-8 byte-order mark at the
// start of the input is dropped, and so is one '\r' before a '\n' (or the
// end); a line longer than the limit, neither of them counted, is refused
// whole; a blank line or one starting
// with '#' is skipped; tabs and semicolons separate fields, and only a line
// of four fields, or of five whose last is a factor K from 0.8 to 1.2 in the
// decimal grammar, is calculated.
struct ExpectedLine {
  enum class Kind {
    kSkipped,
    kCalculated,
    kWrongCount,
    kTooLong,
    kBadFactor,
    // A fifth field whose value lies so close to an end of the range that
    // reading it with roundings at every digit may land on either side.
    kFactorAtAnEnd,
  };
  Kind kind = Kind::kSkipped;
  std::size_t number = 0;                // counting from 1, skipped lines too
  std::vector<std::string_view> fields;  // every field, unless skipped or too long
};
std::vector<ExpectedLine> ExpectedBatchLines(std::string_view input, std::size_t max_length,
                                             char mark);

// The complaint the reader writes for a refused line, with its '\n'; empty
// for lines it calculates or skips. For kFactorAtAnEnd, the complaint if the
// factor is refused.
std::string ExpectedComplaint(const ExpectedLine& line, std::size_t max_length, char mark);

}  // namespace fuzz
