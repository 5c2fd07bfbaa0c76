#pragma once

#include <cstddef>
#include <iosfwd>

namespace cli {

// A line longer than this is rejected unread, which keeps the memory of a
// batch run bounded whatever the input. Real lines are a few dozen bytes.
inline constexpr std::size_t kMaxBatchLineLength = 65535;

// Reads batch lines from `in` until its end. Every line of four fields is
// calculated from a fresh start and written to `out` as the four fields and
// the result (or error report) text, separated by tabs. A line with another number of fields, or
// too long, gets a complaint on `err` naming its line number; the lines after it are still
// calculated. Returns true when every calculated line gave a content and no line was rejected.
bool RunBatch(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace cli
