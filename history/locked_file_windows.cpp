/*
 * Holds a file open under a LockFileEx lock for one operation and reads, appends to or replaces it
 * through Win32 calls. Opening waits for the lock, then compares the locked handle with what the
 * path names now and starts again if they differ. Later access goes by that handle, apart from the
 * replacement, which is written to a second file and moved over the path. The lock ends when the
 * handle is closed.
 */
#include <windows.h>

#include <string>

#include "history/locked_file.h"

namespace history {

// LockFileEx on the whole range; every handle shares delete access so that
// another instance can rename a new file over this one while it is open.
struct LockedFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);  // also releases the lock
    }
  }
};

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kMaxOpenRounds = 1000;

// Asking for no access rights is enough to read a file's identity. Both handles stay open during
// the comparison, so neither index can pass to another file meanwhile. A path that cannot be
// opened counts as a different file.
bool SameFile(HANDLE held, const std::filesystem::path& path) {
  BY_HANDLE_FILE_INFORMATION ours{};
  BY_HANDLE_FILE_INFORMATION now{};
  const HANDLE current = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (current == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool same =
      GetFileInformationByHandle(held, &ours) && GetFileInformationByHandle(current, &now) &&
      ours.dwVolumeSerialNumber == now.dwVolumeSerialNumber &&
      ours.nFileIndexHigh == now.nFileIndexHigh && ours.nFileIndexLow == now.nFileIndexLow;
  CloseHandle(current);
  return same;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so 5368709120 bytes go out as 4294967295 and then 1073741825.
    const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

LockedFile::LockedFile(std::filesystem::path path, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), handle_(std::move(handle)) {}

LockedFile::~LockedFile() = default;

LockedFile::Opening LockedFile::Open(const std::filesystem::path& path, Access access) {
  const bool read = access == Access::kRead;
  for (int round = 0; round < kMaxOpenRounds; ++round) {
    auto handle = std::make_unique<Handle>();
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end.
    handle->file =
        CreateFileW(path.c_str(), read ? GENERIC_READ : GENERIC_READ | FILE_APPEND_DATA, kShareAll,
                    nullptr, read ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle->file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
      // OPEN_ALWAYS creates a missing file, so under kChange a not-found error concerns the folder
      // and is a failure.
      return {missing && read ? OpenStatus::kMissing : OpenStatus::kFailed, nullptr};
    }
    OVERLAPPED whole{};
    // Without LOCKFILE_FAIL_IMMEDIATELY the call waits for its turn. The range may reach past the
    // end of the file, so an empty one can be locked as well.
    if (!LockFileEx(handle->file, read ? 0 : LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD,
                    &whole)) {
      return {OpenStatus::kFailed, nullptr};
    }
    if (SameFile(handle->file, path)) {
      return {OpenStatus::kOpened,
              std::unique_ptr<LockedFile>(new LockedFile(path, std::move(handle)))};
    }
  }
  return {OpenStatus::kFailed, nullptr};
}

std::optional<std::uint64_t> LockedFile::Size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_->file, &size)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<std::string> LockedFile::ReadAt(std::uint64_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    OVERLAPPED at{};
    // The 64-bit position travels in two halves: 4294967301 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset + got);
    at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
    const std::size_t left = length - got;
    const DWORD chunk = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
    DWORD read = 0;
    if (!ReadFile(handle_->file, bytes.data() + got, chunk, &read, &at)) {
      // A read that starts at the end reports this error; it ends the loop with the bytes got so
      // far.
      if (GetLastError() == ERROR_HANDLE_EOF) {
        break;
      }
      return std::nullopt;
    }
    if (read == 0) {
      break;
    }
    got += read;
  }
  bytes.resize(got);
  return bytes;
}

bool LockedFile::AppendAndSync(std::string_view bytes) {
  return WriteAll(handle_->file, bytes) && FlushFileBuffers(handle_->file);
}

bool LockedFile::ReplaceWith(std::string_view content) {
  std::filesystem::path temporary = path_;
  temporary += L".tmp" + std::to_wstring(GetCurrentProcessId());
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool written = WriteAll(file, content) && FlushFileBuffers(file);
  // The file was opened without sharing, so the move would fail while this handle is open.
  CloseHandle(file);
  if (!written || !MoveFileExW(temporary.c_str(), path_.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace history
