#pragma once

#include <cstring>
#include <type_traits>

namespace core {

// std::bit_cast, which not every standard library of the supported
// toolchains has yet (emscripten's libc++ 13 lacks it).
template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To BitCast(const From& from) {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace core
