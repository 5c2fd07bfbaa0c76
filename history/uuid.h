#pragma once

#include <string>

namespace history {

// A random (version 4) UUID in its usual text form, made at a press so that
// the press is recorded once however often it is sent.
std::string NewUuid();

}  // namespace history
