#include "cli/batch.h"

#include <cstdint>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_line.h"
#include "cli/calculation.h"

namespace cli {
namespace {

void WriteResult(std::ostream& out, const BatchLine& line, const std::string& text) {
  const FieldTexts& fields = line.fields;
  out << fields.element << '\t' << fields.mass << '\t' << fields.edta << '\t' << fields.vx << '\t';
  if (line.factor) out << *line.factor << '\t';
  out << text << '\n';
}

}  // namespace

bool RunBatch(std::istream& in, std::ostream& out, std::ostream& err) {
  // Every line is read into this one buffer. Beyond the limit it has room
  // for what a file from Windows may add and the limit does not count (a
  // byte-order mark before the first line, a CR before a line's '\n'), and
  // for the NUL that istream::getline stores after the text.
  constexpr std::size_t kBufferSize = kMaxBatchLineLength + kByteOrderMark.size() + 1 + 1;
  std::vector<char> buffer(kBufferSize);
  bool all_content = true;
  for (std::uint64_t number = 1;; ++number) {
    in.getline(buffer.data(), static_cast<std::streamsize>(kBufferSize));
    const std::streamsize read = in.gcount();
    if (in.bad() || (read == 0 && in.eof())) break;
    const bool cut = in.fail();  // the buffer filled up before the line ended
    if (cut) {
      in.clear();
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    // Unless the input ended or the line was cut, the '\n' was read too and
    // gcount counts it.
    const std::size_t length = static_cast<std::size_t>(read) - (in.eof() || cut ? 0 : 1);
    std::string_view text(buffer.data(), length);
    if (number == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::size_t counted = text.size() - (text.ends_with('\r') ? 1 : 0);
    if (cut || counted > kMaxBatchLineLength) {
      err << "line " << number << ": longer than " << kMaxBatchLineLength << " bytes\n";
      all_content = false;
      continue;
    }
    const BatchLine line = SplitBatchLine(text);
    switch (line.kind) {
      case BatchLine::Kind::kSkipped:
        break;
      case BatchLine::Kind::kWrongCount:
        err << "line " << number
            << ": expected 4 fields, or 5 with the factor K, separated by tab or semicolon, "
               "found "
            << line.field_count << '\n';
        all_content = false;
        break;
      case BatchLine::Kind::kFields: {
        core::CorrectionFactor factor;
        if (line.factor) {
          const std::optional<core::CorrectionFactor> read =
              core::CorrectionFactor::FromText(*line.factor);
          if (!read) {
            err << "line " << number << ": " << FactorProblem(*line.factor) << '\n';
            all_content = false;
            break;
          }
          factor = *read;
        }
        const Outcome outcome = Calculate(line.fields, factor);
        WriteResult(out, line, outcome.text);
        all_content = all_content && outcome.kind == Outcome::Kind::kContent;
        break;
      }
    }
  }
  return all_content;
}

}  // namespace cli
