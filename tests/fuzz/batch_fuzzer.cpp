// The batch reader of the command-line calculator on arbitrary input. Byte 0
// sets the mode: bit 0 makes the comma the decimal mark; bit 1 stretches the
// first line, by repeating it, to one of the three lengths around the line
// limit (the rest of byte 0 picks which), so the limit is met with arbitrary
// content. The rest is the input.
//
// Every line must be calculated, skipped or refused as the batch format
// says: the complaints exactly as expected, one result line per calculated
// line that repeats its fields whole and ends in a result of a known form,
// and a return value that says whether every line gave a content.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/decimal_mark_choice.h"
#include "tests/fuzz/batch_reference.h"

namespace {

using fuzz::ExpectedLine;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

std::string Stretched(std::string_view body, unsigned choice) {
  const std::size_t first_end = std::min(body.find('\n'), body.size());
  const std::string_view first = body.substr(0, first_end);
  if (first.empty()) {
    return std::string(body);
  }
  const std::size_t length = cli::kMaxBatchLineLength - 1 + choice % 3;
  std::string input;
  input.reserve(length + body.size());
  while (input.size() < length) {
    input += first.substr(0, length - input.size());
  }
  input += body.substr(first_end);
  return input;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "15.2%": digits, optionally the mark and digits, then "%".
bool IsContent(std::string_view result, char mark) {
  if (result.size() < 2 || result.back() != '%') {
    return false;
  }
  result.remove_suffix(1);
  const std::size_t at = result.find(mark);
  const std::string_view integer = result.substr(0, at);
  const std::string_view fraction =
      at == std::string_view::npos ? std::string_view() : result.substr(at + 1);
  auto all_digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
  };
  return all_digits(integer) && (at == std::string_view::npos || all_digits(fraction));
}

// The result forms a calculation can end in: a content, "Error", an
// untouched (empty) result field, or an error report. A conversion report
// quotes one of the three number fields whole.
bool IsKnownResult(std::string_view result, const ExpectedLine& line, char mark) {
  if (IsContent(result, mark) || result == "Error" || result.empty() ||
      result == "Floating point overflow." || result == "Invalid floating point operation.") {
    return true;
  }
  for (std::size_t field = 1; field < 4; ++field) {
    if (result ==
        "'" + std::string(line.fields[field]) + "' is not a valid floating point value.") {
      return true;
    }
  }
  return false;
}

std::string Prefix(const ExpectedLine& line) {
  std::string prefix;
  for (const std::string_view field : line.fields) {
    prefix += field;
    prefix += '\t';
  }
  return prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const char mark = (data[0] & 1) != 0 ? ',' : '.';
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string input = (data[0] & 2) != 0 ? Stretched(body, data[0] >> 2u) : std::string(body);

  cli::ChooseDecimalMark(mark);
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const bool all_content = cli::RunBatch(in, out, err);

  const std::vector<ExpectedLine> lines =
      fuzz::ExpectedBatchLines(input, cli::kMaxBatchLineLength, mark);
  // The complaints in order; a factor at an end of its range may be taken or
  // refused, and what the reader did decides how the line is checked below.
  const std::string complaints = err.str();
  std::size_t at = 0;
  std::vector<bool> calculated;
  for (const ExpectedLine& line : lines) {
    const std::string complaint = fuzz::ExpectedComplaint(line, cli::kMaxBatchLineLength, mark);
    const bool refused =
        !complaint.empty() && complaints.compare(at, complaint.size(), complaint) == 0;
    if (refused) {
      at += complaint.size();
    } else if (!complaint.empty() && line.kind != ExpectedLine::Kind::kFactorAtAnEnd) {
      Fail("complaints differ at line " + std::to_string(line.number) + "; got:\n" + complaints +
           "expected here:\n" + complaint);
    }
    calculated.push_back(line.kind == ExpectedLine::Kind::kCalculated ||
                         (line.kind == ExpectedLine::Kind::kFactorAtAnEnd && !refused));
  }
  if (at != complaints.size()) {
    Fail("complaints beyond those expected:\n" + complaints.substr(at));
  }

  const std::string results = out.str();
  std::size_t start = 0;
  bool every_content = complaints.empty();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ExpectedLine& line = lines[i];
    if (!calculated[i]) {
      continue;
    }
    const std::size_t end = results.find('\n', start);
    if (end == std::string::npos) {
      Fail("no result for line " + std::to_string(line.number));
    }
    const std::string_view written(results.data() + start, end - start);
    start = end + 1;
    const std::string prefix = Prefix(line);
    if (!written.starts_with(prefix)) {
      Fail("result line does not repeat the fields of line " + std::to_string(line.number));
    }
    const std::string_view result = written.substr(prefix.size());
    if (!IsKnownResult(result, line, mark)) {
      Fail("unknown result for line " + std::to_string(line.number) + ": " + std::string(result));
    }
    every_content = every_content && IsContent(result, mark);
  }
  if (start != results.size()) {
    Fail("more result lines than calculated lines");
  }
  if (all_content != every_content) {
    Fail(all_content ? "reports success despite a line without content"
                     : "reports failure although every line gave a content");
  }
  return 0;
}
