#pragma once

#include <string>

namespace core {

// An error report's text: the message, with a full stop appended when it is
// not empty and its last character's code is greater than that of '.'.
std::string WithFullStop(std::string message);

}  // namespace core
