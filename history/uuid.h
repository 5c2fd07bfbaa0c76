#pragma once

#include <string>
#include <string_view>

namespace history {

// A random (version 4) UUID in its usual text form, made at a press so that
// the press is recorded once however often it is sent.
std::string NewUuid();

// Whether `text` is a UUID in the record's form: 8-4-4-4-12 lower-case hex
// digits.
bool IsUuid(std::string_view text);

}  // namespace history
