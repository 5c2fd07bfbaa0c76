/*
 * Sorts one batch line by its content and cuts it into field views without copying any text, so
 * the line's buffer must outlive the result.
 */
#include "cli/batch_line.h"

#include <array>

namespace cli {
namespace {

constexpr std::string_view kSeparators = "\t;";
constexpr std::size_t kFieldCount = 4;

}  // namespace

BatchLine SplitBatchLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.starts_with('#') || line.find_first_not_of(" \t") == std::string_view::npos) {
    return {};
  }
  std::array<std::string_view, kFieldCount> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find_first_of(kSeparators, start);
    // For the last field `end` is npos, and substr clamps the huge length to the rest of the line.
    // Fields past the fourth are only counted.
    if (count < kFieldCount) parts[count] = line.substr(start, end - start);
    ++count;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (count != kFieldCount) return {BatchLine::Kind::kWrongCount, {}, count};
  return {BatchLine::Kind::kFields, {parts[0], parts[1], parts[2], parts[3]}, count};
}

}  // namespace cli
