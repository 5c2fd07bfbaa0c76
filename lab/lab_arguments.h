#pragma once

#include <span>
#include <string>
#include <variant>

// The command line of titration-lab.
namespace lab {

struct InitCommand {
  std::string conninfo;
};
struct AddPersonCommand {
  std::string conninfo;
  std::string role;
  std::string full_name;
  std::string group;  // the lab's group role
};
struct VerifyCommand {
  std::string conninfo;
};
struct CheckLoginsCommand {
  std::string conninfo;
};
struct HelpCommand {};
struct VersionCommand {};
struct UsageError {
  std::string message;
};

using LabArguments = std::variant<InitCommand, AddPersonCommand, VerifyCommand, CheckLoginsCommand,
                                  HelpCommand, VersionCommand, UsageError>;

// `args` without the program's name.
LabArguments ParseLabArguments(std::span<const char* const> args);

}  // namespace lab
