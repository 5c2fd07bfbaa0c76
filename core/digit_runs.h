#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace core {

// Long texts are mostly runs of digits, so these step over eight bytes at a
// time where they can; the tests are per byte and need no particular byte
// order.

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::uint64_t LoadEightBytes(const char* p) {
  std::uint64_t chunk;
  std::memcpy(&chunk, p, sizeof chunk);
  return chunk;
}

constexpr std::uint64_t kEveryByte(std::uint8_t b) { return 0x0101010101010101u * b; }

// Position of the first byte at or after pos that is no ASCII digit.
inline std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  // A byte is a digit when its high nibble is 3 both as it is and plus 6; a
  // carry out of a byte only comes from a byte that already fails.
  while (text.size() - pos >= 8) {
    const std::uint64_t chunk = LoadEightBytes(text.data() + pos);
    if ((chunk & kEveryByte(0xF0)) != kEveryByte(0x30) ||
        ((chunk + kEveryByte(0x06)) & kEveryByte(0xF0)) != kEveryByte(0x30)) {
      break;
    }
    pos += 8;
  }
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  return pos;
}

// Position of the first byte at or after pos that is not '0'.
inline std::size_t SkipZeros(std::string_view text, std::size_t pos) {
  while (text.size() - pos >= 8 && LoadEightBytes(text.data() + pos) == kEveryByte('0')) {
    pos += 8;
  }
  while (pos < text.size() && text[pos] == '0') {
    ++pos;
  }
  return pos;
}

}  // namespace core
