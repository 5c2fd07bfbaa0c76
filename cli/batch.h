#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace cli {

// A line longer than this is rejected unread, which keeps the memory of a
// batch run bounded whatever the input. Real lines are a few dozen bytes.
// A line's CR before its '\n' and a byte-order mark do not count.
inline constexpr std::size_t kMaxBatchLineLength = 65535;

// UTF-8's byte-order mark, which Windows editors put before the first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads batch lines from `in` until its end. Files from Windows read like any
// other: a UTF-8 byte-order mark at the very start is skipped, and a line may
// end in CRLF as well as in LF. Every line of four fields, or of five with
// the EDTA solution's factor K last, is calculated from a fresh start and
// written to `out` as its fields and the result (or error report) text,
// separated by tabs. A line with another number of fields, a factor that is
// refused, or too long, gets a complaint on `err` naming its line number;
// the lines after it are still calculated. Returns true when every
// calculated line gave a content and no line was rejected.
bool RunBatch(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace cli
