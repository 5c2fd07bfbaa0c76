#include "core/full_stop.h"

namespace core {

std::string WithFullStop(std::string message) {
  // Compared as unsigned so that the last byte of a UTF-8 sequence counts as
  // above '.', as its code point does.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    message.push_back('.');
  }
  return message;
}

}  // namespace core
