#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Values as the lab server's statements send and give them as text.
namespace history::pg_text {

// A bigint column's text; 0 for none.
std::int64_t Number(std::string_view text);
// Whole seconds since 1970 as this bench's local time (FormatTimestamp's form).
std::string LocalText(std::string_view seconds);
// PostgreSQL's text form of a bigint[] value.
std::string ArrayText(std::span<const std::int64_t> ids);

}  // namespace history::pg_text
