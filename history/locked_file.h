#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace history {

// The history file opened for one operation and held under an advisory lock
// of the operating system, shared for reading and exclusive for changing, so
// that several running instances never interleave or lose each other's
// writes. The lock lasts until the object is destroyed. Platform-specific
// (locked_file_posix.cpp, locked_file_windows.cpp); nothing here throws.
class LockedFile {
 public:
  enum class Access { kRead, kChange };
  enum class OpenStatus { kOpened, kMissing, kFailed };

  struct Opening {
    OpenStatus status = OpenStatus::kFailed;
    std::unique_ptr<LockedFile> file;  // set when kOpened
  };

  // kRead leaves a missing file missing; kChange creates it (not its folder).
  // The lock is taken on the file that is at `path` once locked: a file
  // replaced meanwhile by another instance's ReplaceWith is opened anew.
  static Opening Open(const std::filesystem::path& path, Access access);

  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile();

  std::optional<std::uint64_t> Size() const;
  // Up to `length` bytes from `offset`; nothing on a read error.
  std::optional<std::string> ReadAt(std::uint64_t offset, std::size_t length) const;
  std::optional<std::string> ReadAll() const;

  // Writes `bytes` at the end in as few writes as the system allows (one for
  // a record), then forces them to the disk. kChange only.
  bool AppendAndSync(std::string_view bytes);

  // Writes `content` to a new file in the same folder, forces it to the disk
  // and renames it over the path, so a crash leaves the old file or the new
  // one, never a mix. kChange only; the lock stays on the replaced file, which
  // waiting instances notice and reopen.
  bool ReplaceWith(std::string_view content);

 private:
  struct Handle;
  LockedFile(std::filesystem::path path, std::unique_ptr<Handle> handle);

  std::filesystem::path path_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace history
