#pragma once

#include <string_view>

namespace lab {

// What titration-lab --help prints, and a usage error after its message.
extern const std::string_view kUsage;

}  // namespace lab
