/*
 * Cuts the input at each '\n', gives every piece a verdict, and words the complaint for a refused
 * one. Classify tests in a fixed order: byte-order mark, length, blank or '#', then field count,
 * so an overlong comment line is refused rather than skipped. The fields are views into the input,
 * which must outlive the returned lines.
 */
#include "tests/fuzz/batch_reference.h"

namespace fuzz {

namespace {

bool IsSeparator(char c) { return c == '\t' || c == ';'; }

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // Runs one step past the last character so that the end closes the last field: "a;;b" gives "a",
  // "" and "b".
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || IsSeparator(line[i])) {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

ExpectedLine Classify(std::string_view line, std::size_t number, std::size_t max_length) {
  ExpectedLine expected;
  expected.number = number;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    line.remove_prefix(kByteOrderMark.size());
  }
  const bool carriage_return = !line.empty() && line.back() == '\r';
  // With a limit of 10, ten bytes and a '\r' pass; ten bytes and two '\r' do not, as only the last
  // is discounted.
  if (line.size() - (carriage_return ? 1 : 0) > max_length) {
    expected.kind = ExpectedLine::Kind::kTooLong;
    return expected;
  }
  if (carriage_return) {
    line.remove_suffix(1);
  }
  const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
  // An empty line counts as blank, which keeps front() off an empty view.
  if (blank || line.front() == '#') {
    return expected;
  }
  expected.fields = Fields(line);
  expected.kind = expected.fields.size() == 4 ? ExpectedLine::Kind::kCalculated
                                              : ExpectedLine::Kind::kWrongCount;
  return expected;
}

}  // namespace

std::vector<ExpectedLine> ExpectedBatchLines(std::string_view input, std::size_t max_length) {
  std::vector<ExpectedLine> lines;
  std::size_t start = 0;
  // A final '\n' opens no further line: "a\n" gives one line, "a\n\nb" three.
  while (start < input.size()) {
    const std::size_t end = input.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? input.size() : end;
    lines.push_back(Classify(input.substr(start, stop - start), lines.size() + 1, max_length));
    start = stop + 1;
  }
  return lines;
}

std::string ExpectedComplaint(const ExpectedLine& line, std::size_t max_length) {
  const std::string prefix = "line " + std::to_string(line.number) + ": ";
  switch (line.kind) {
    case ExpectedLine::Kind::kTooLong:
      return prefix + "longer than " + std::to_string(max_length) + " bytes\n";
    case ExpectedLine::Kind::kWrongCount:
      return prefix + "expected 4 fields separated by tab or semicolon, found " +
             std::to_string(line.fields.size()) + "\n";
    case ExpectedLine::Kind::kSkipped:
    case ExpectedLine::Kind::kCalculated:
      break;
  }
  return {};
}

}  // namespace fuzz
