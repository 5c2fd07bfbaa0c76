/*
 * Builds the expected side of a batch check from the input text alone. ExpectedBatchLines cuts the
 * input at each '\n' and hands the pieces to Classify, which settles the kind of a line and asks
 * FactorVerdict about a fifth field. ExpectedComplaint then turns a classified line into message
 * text. The fields are views into the input, so the input must outlive the returned lines.
 */
#include "tests/fuzz/batch_reference.h"

#include <cmath>

#include "tests/fuzz/decimal_text_reference.h"
#include "tests/fuzz/decimal_value_reference.h"

namespace fuzz {

namespace {

bool IsSeparator(char c) { return c == '\t' || c == ';'; }

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // Running one step past the last character closes the final field, and testing the end first
  // keeps line[i] in range. Empty fields count: "a;;b" gives three, the middle one empty.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || IsSeparator(line[i])) {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

// Where a factor's text falls against the range 0.8 to 1.2, whose ends are
// the x87 long double's 0.8L and 1.2L, the same 64-bit roundings.
ExpectedLine::Kind FactorVerdict(std::string_view text, char mark) {
  const std::optional<DecimalParts> parts = RecogniseDecimal(text, mark);
  if (!parts) return ExpectedLine::Kind::kBadFactor;
  const ExpectedValue value = ExpectedDecimalValue(*parts);
  // A zero tolerance means the value is exact, so "0.8" goes straight to the inclusive comparison
  // below. With 19 zeros appended it has 20 significant digits, gets a tolerance and counts as at
  // an end.
  for (const long double end : {0.8L, 1.2L}) {
    if (value.tolerance != 0 && std::fabs(value.value - end) <= value.tolerance) {
      return ExpectedLine::Kind::kFactorAtAnEnd;
    }
  }
  return value.value >= 0.8L && value.value <= 1.2L ? ExpectedLine::Kind::kCalculated
                                                    : ExpectedLine::Kind::kBadFactor;
}

ExpectedLine Classify(std::string_view line, std::size_t number, std::size_t max_length,
                      char mark) {
  ExpectedLine expected;
  expected.number = number;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    line.remove_prefix(kByteOrderMark.size());
  }
  // Noted before the length test so that a line of max_length bytes plus '\r' still fits.
  const bool carriage_return = !line.empty() && line.back() == '\r';
  if (line.size() - (carriage_return ? 1 : 0) > max_length) {
    expected.kind = ExpectedLine::Kind::kTooLong;
    return expected;
  }
  if (carriage_return) {
    line.remove_suffix(1);
  }
  // Tested after the '\r' is gone, so a lone "\r" is blank, and before front(), which needs a
  // non-empty line. ";;;" is not blank: it has four empty fields.
  const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
  if (blank || line.front() == '#') {
    return expected;
  }
  expected.fields = Fields(line);
  switch (expected.fields.size()) {
    case 4:
      expected.kind = ExpectedLine::Kind::kCalculated;
      break;
    case 5:
      expected.kind = FactorVerdict(expected.fields[4], mark);
      break;
    default:
      expected.kind = ExpectedLine::Kind::kWrongCount;
  }
  return expected;
}

}  // namespace

std::vector<ExpectedLine> ExpectedBatchLines(std::string_view input, std::size_t max_length,
                                             char mark) {
  std::vector<ExpectedLine> lines;
  std::size_t start = 0;
  // A final '\n' adds no empty line: "a\n" gives one line, "a\n\nb" three.
  while (start < input.size()) {
    const std::size_t end = input.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? input.size() : end;
    lines.push_back(
        Classify(input.substr(start, stop - start), lines.size() + 1, max_length, mark));
    start = stop + 1;
  }
  return lines;
}

std::string ExpectedComplaint(const ExpectedLine& line, std::size_t max_length, char mark) {
  const std::string prefix = "line " + std::to_string(line.number) + ": ";
  switch (line.kind) {
    case ExpectedLine::Kind::kTooLong:
      return prefix + "longer than " + std::to_string(max_length) + " bytes\n";
    case ExpectedLine::Kind::kWrongCount:
      return prefix +
             "expected 4 fields, or 5 with the factor K, separated by tab or semicolon, found " +
             std::to_string(line.fields.size()) + "\n";
    case ExpectedLine::Kind::kBadFactor:
    case ExpectedLine::Kind::kFactorAtAnEnd:
      // Only five-field lines get these two kinds, so fields[4] exists.
      return prefix + "the factor K must be a number from 0" + mark + "8 to 1" + mark + "2, not '" +
             std::string(line.fields[4]) + "'\n";
    case ExpectedLine::Kind::kSkipped:
    case ExpectedLine::Kind::kCalculated:
      break;
  }
  return {};
}

}  // namespace fuzz
