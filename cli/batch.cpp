#include "cli/batch.h"

#include <cstdint>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "cli/batch_line.h"
#include "cli/calculation.h"

namespace cli {
namespace {

void WriteResult(std::ostream& out, const FieldTexts& fields, const std::string& text) {
  out << fields.element << '\t' << fields.mass << '\t' << fields.edta << '\t' << fields.vx << '\t'
      << text << '\n';
}

}  // namespace

bool RunBatch(std::istream& in, std::ostream& out, std::ostream& err) {
  // Every line is read into this one buffer; istream::getline stores a NUL
  // after the text, hence the extra byte.
  constexpr std::size_t kBufferSize = kMaxBatchLineLength + 1;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  bool all_content = true;
  for (std::uint64_t number = 1;; ++number) {
    in.getline(buffer.get(), static_cast<std::streamsize>(kBufferSize));
    const std::streamsize read = in.gcount();
    if (in.bad() || (read == 0 && in.eof())) break;
    if (in.fail()) {  // the buffer filled up before the line ended
      in.clear();
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      err << "line " << number << ": longer than " << kMaxBatchLineLength << " bytes\n";
      all_content = false;
      continue;
    }
    // Unless the input ended, the '\n' was read too and gcount counts it.
    const std::size_t length = static_cast<std::size_t>(read) - (in.eof() ? 0 : 1);
    const BatchLine line = SplitBatchLine({buffer.get(), length});
    switch (line.kind) {
      case BatchLine::Kind::kSkipped:
        break;
      case BatchLine::Kind::kWrongCount:
        err << "line " << number << ": expected 4 fields separated by tab or semicolon, found "
            << line.field_count << '\n';
        all_content = false;
        break;
      case BatchLine::Kind::kFields: {
        const Outcome outcome = Calculate(line.fields);
        WriteResult(out, line.fields, outcome.text);
        all_content = all_content && outcome.kind == Outcome::Kind::kContent;
        break;
      }
    }
  }
  return all_content;
}

}  // namespace cli
