#include "history/locked_file.h"

namespace history {

// The same on every platform, on top of each one's Size and ReadAt.
std::optional<std::string> LockedFile::ReadAll() const {
  const std::optional<std::uint64_t> size = Size();
  if (!size) {
    return std::nullopt;
  }
  return ReadAt(0, static_cast<std::size_t>(*size));
}

}  // namespace history
