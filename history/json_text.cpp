/*
 * Builds the JSON string byte by byte, passing UTF-8 sequences through unchanged.
 */
#include "history/json_text.h"

#include <cstdio>

namespace history {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  json.reserve(text.size() + 2);
  for (const char c : text) {
    // A plain char may be signed: the byte 0xC3 would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace history
