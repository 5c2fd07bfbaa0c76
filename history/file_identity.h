#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// Which file a path names now: its device and inode, so that a file removed
// or replaced under the same name (a data folder deleted while the program
// runs) is told from the one opened, where comparing names cannot.
namespace history {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file `path` names, through symbolic links; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace history
