#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/field_texts.h"

namespace cli {

struct HelpRequest {};

struct VersionRequest {};

struct SingleRequest {
  std::optional<char> decimal_mark;  // empty: the locale's mark
  FieldTexts texts;
  // The EDTA solution's factor K as typed, read once the mark is known;
  // empty: none.
  std::optional<std::string_view> factor;
};

struct BatchRequest {
  std::optional<char> decimal_mark;
  std::optional<std::string_view> file;  // empty: standard input
};

struct UsageError {
  std::string problem;
};

using Request = std::variant<HelpRequest, VersionRequest, SingleRequest, BatchRequest, UsageError>;

// Reads the arguments after the program name. Options come first; the first
// argument that is not an option, or "--", ends them, so that a negative
// number such as -1 is read as a field text.
Request ParseArguments(std::span<const char* const> args);

}  // namespace cli
