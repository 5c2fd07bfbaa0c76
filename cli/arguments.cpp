/*
 * Turns the argument list into one Request in two steps: a loop consumes the leading options, then
 * the operands left over are checked against the chosen mode. The first problem met ends the parse
 * as a UsageError. Field, factor and file texts stay views into the arguments, which must
 * therefore outlive the request.
 */
#include "cli/arguments.h"

namespace cli {

Request ParseArguments(std::span<const char* const> args) {
  bool batch = false;
  std::optional<char> decimal_mark;
  std::optional<std::string_view> factor;
  std::size_t next = 0;
  for (; next < args.size(); ++next) {
    const std::string_view arg = args[next];
    if (arg == "--") {
      ++next;
      break;
    }
    // A lone "-" or an empty argument is too short to be an option and counts as the first
    // operand.
    if (arg.size() < 2 || arg.front() != '-') break;
    if (arg == "--help") return HelpRequest{};
    if (arg == "--version") return VersionRequest{};
    if (arg == "--batch") {
      batch = true;
    } else if (arg == "--decimal-mark") {
      // Steps onto the value, which is taken as it stands even when it begins with '-'; the loop's
      // own step then passes it.
      if (++next == args.size()) return UsageError{"--decimal-mark needs a character"};
      const std::string_view mark = args[next];
      // The mark is one byte wherever numbers are read and written.
      if (mark.size() != 1) {
        return UsageError{"--decimal-mark takes one single-byte character, not '" +
                          std::string(mark) + "'"};
      }
      decimal_mark = mark.front();
    } else if (arg == "--factor") {
      if (++next == args.size()) return UsageError{"--factor needs the factor K"};
      factor = args[next];
    } else {
      return UsageError{"unknown option '" + std::string(arg) + "'"};
    }
  }
  const auto operands = args.subspan(next);
  if (batch) {
    // One factor for every line would hide which lines it corrected.
    if (factor)
      return UsageError{"--factor is for one calculation; a batch line takes K as its fifth field"};
    if (operands.size() > 1) return UsageError{"--batch takes at most one FILE"};
    if (operands.empty()) return BatchRequest{decimal_mark, std::nullopt};
    return BatchRequest{decimal_mark, operands.front()};
  }
  if (operands.size() != 4) {
    return UsageError{"expected ELEMENT MASS EDTA VX, got " + std::to_string(operands.size()) +
                      " argument(s)"};
  }
  return SingleRequest{decimal_mark, {operands[0], operands[1], operands[2], operands[3]}, factor};
}

}  // namespace cli
