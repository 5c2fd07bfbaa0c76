#pragma once

#include <string_view>

namespace cli {

// The text of --help, also shown after a usage error.
extern const std::string_view kUsage;

}  // namespace cli
