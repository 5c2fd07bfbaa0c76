/*
 * Turns PostgreSQL's text values into C++ numbers and local times and id lists into array text;
 * Number does the parsing for LocalText.
 */
#include "history/pg_text.h"

#include <charconv>
#include <ctime>

#include "history/local_time.h"
#include "history/timestamp.h"

namespace history::pg_text {

std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string LocalText(std::string_view seconds) {
  return FormatTimestamp(LocalTimeAt(static_cast<std::time_t>(Number(seconds))));
}

// Ids 3 and 7 give "{3,7}", an empty span "{}".
std::string ArrayText(std::span<const std::int64_t> ids) {
  std::string text = "{";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(ids[i]);
  }
  return text + "}";
}

}  // namespace history::pg_text
