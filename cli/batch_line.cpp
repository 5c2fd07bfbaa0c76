/*
 * Sorts one batch line into skipped, split or miscounted. The fields are views into the caller's
 * text, so a result must be used before that buffer is refilled.
 */
#include "cli/batch_line.h"

#include <array>

namespace cli {
namespace {

constexpr std::string_view kSeparators = "\t;";
constexpr std::size_t kFieldCount = 4;
constexpr std::size_t kFieldCountWithFactor = 5;

}  // namespace

BatchLine SplitBatchLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.starts_with('#') || line.find_first_not_of(" \t") == std::string_view::npos) {
    return {};
  }
  std::array<std::string_view, kFieldCountWithFactor> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find_first_of(kSeparators, start);
    // For the last field end is npos, and substr clamps the huge length to the rest of the line.
    // Counting goes on past five, so that a complaint can give the true number.
    if (count < parts.size()) parts[count] = line.substr(start, end - start);
    ++count;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (count != kFieldCount && count != kFieldCountWithFactor) {
    return {BatchLine::Kind::kWrongCount, {}, std::nullopt, count};
  }
  BatchLine fields{
      BatchLine::Kind::kFields, {parts[0], parts[1], parts[2], parts[3]}, std::nullopt, count};
  if (count == kFieldCountWithFactor) fields.factor = parts[4];
  return fields;
}

}  // namespace cli
