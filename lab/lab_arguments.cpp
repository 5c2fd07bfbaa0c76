/*
 * Turns the command line into one LabArguments value, without printing or reaching a server.
 * ParseLabArguments chooses by the first word and leaves add-person, the one command with flags,
 * to ParseAddPerson. Bad input comes back as a UsageError for the caller to print. The words are
 * views of the caller's arguments, so the commands get copies of their own.
 */
#include "lab/lab_arguments.h"

#include <string_view>
#include <vector>

namespace lab {
namespace {

struct GroupFlag {
  std::string_view flag;
  std::string_view group;
};
constexpr GroupFlag kGroupFlags[] = {
    {"--analyst", "titration_analyst"},
    {"--reviewer", "titration_reviewer"},
    {"--admin", "titration_admin"},
};

LabArguments ParseAddPerson(std::span<const std::string_view> rest) {
  std::vector<std::string_view> positional;
  std::string group;
  for (const std::string_view arg : rest) {
    const GroupFlag* flag = nullptr;
    for (const GroupFlag& candidate : kGroupFlags) {
      if (arg == candidate.flag) flag = &candidate;
    }
    if (flag) {
      // A second group flag is refused even when it repeats the first, so one run gives one group.
      if (!group.empty())
        return UsageError{"add-person takes one of --analyst, --reviewer, --admin"};
      group = flag->group;
    } else if (arg.starts_with("--")) {
      return UsageError{"unknown option " + std::string(arg)};
    } else {
      // Flags may stand anywhere among the positionals; only the order CONNINFO, ROLE, FULL NAME
      // counts.
      positional.push_back(arg);
    }
  }
  if (positional.size() != 3) {
    return UsageError{"add-person takes CONNINFO ROLE \"FULL NAME\" and a group"};
  }
  if (group.empty()) return UsageError{"add-person needs --analyst, --reviewer or --admin"};
  if (positional[1].empty()) return UsageError{"the role name is empty"};
  if (positional[2].find_first_not_of(" \t") == std::string_view::npos) {
    return UsageError{"the full name is empty"};
  }
  return AddPersonCommand{std::string(positional[0]), std::string(positional[1]),
                          std::string(positional[2]), group};
}

}  // namespace

LabArguments ParseLabArguments(std::span<const char* const> args) {
  std::vector<std::string_view> words(args.begin(), args.end());
  if (words.empty()) return UsageError{"no command given"};
  const std::string_view command = words.front();
  // Relies on the empty check above: with no words, size() - 1 would wrap round.
  const std::span<const std::string_view> rest(words.data() + 1, words.size() - 1);
  // With further words after it, --help matches no branch and ends as an unknown command.
  if (command == "--help" && rest.empty()) return HelpCommand{};
  if (command == "--version" && rest.empty()) return VersionCommand{};
  if (command == "add-person") return ParseAddPerson(rest);
  if (command == "init" || command == "verify" || command == "check-logins") {
    if (rest.size() != 1 || rest[0].starts_with("--")) {
      return UsageError{std::string(command) + " takes one CONNINFO"};
    }
    if (command == "init") return InitCommand{std::string(rest[0])};
    if (command == "check-logins") return CheckLoginsCommand{std::string(rest[0])};
    return VerifyCommand{std::string(rest[0])};
  }
  return UsageError{"unknown command " + std::string(command)};
}

}  // namespace lab
