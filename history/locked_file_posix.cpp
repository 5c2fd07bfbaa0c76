/*
 * Gives one operation a file that is open and locked with flock, then reads, appends to or
 * replaces it. Opening loops until the locked descriptor and the path name the same file, so the
 * methods after it work on the current contents. They go through that descriptor, except that
 * replacing writes a second file and renames it over the path. Failures come back as a status,
 * false or an empty optional.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "history/locked_file.h"

namespace history {

// flock rather than fcntl locks: they belong to the open file, so two threads
// of one process exclude each other too, and closing another descriptor of
// the same file elsewhere in the process does not drop them.
struct LockedFile::Handle {
  int fd = -1;
  ~Handle() {
    if (fd >= 0) {
      ::close(fd);  // also releases the lock
    }
  }
};

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A write may take only part: of 100 bytes it may accept 60, and the loop goes on with the other
// 40.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SyncData(int fd) {
#if defined(__linux__)
  return ::fdatasync(fd) == 0;
#else
  return ::fsync(fd) == 0;
#endif
}

// A new or renamed directory entry is durable only once its folder is synced.
bool SyncFolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  // A bare file name has no parent part; its folder is the current one.
  if (folder.empty()) {
    folder = ".";
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Another instance may replace the file between our open and our lock; a
// handful of rounds covers any realistic contention.
constexpr int kMaxOpenRounds = 1000;

}  // namespace

LockedFile::LockedFile(std::filesystem::path path, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), handle_(std::move(handle)) {}

LockedFile::~LockedFile() = default;

LockedFile::Opening LockedFile::Open(const std::filesystem::path& path, Access access) {
  const int flags = access == Access::kRead ? O_RDONLY : O_RDWR | O_APPEND | O_CREAT;
  for (int round = 0; round < kMaxOpenRounds; ++round) {
    auto handle = std::make_unique<Handle>();
    // Without O_CLOEXEC a program started from this process would inherit the descriptor and keep
    // the lock alive.
    handle->fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (handle->fd < 0) {
      // ENOENT under kChange means that the folder is missing, since O_CREAT would have made the
      // file.
      return {
          errno == ENOENT && access == Access::kRead ? OpenStatus::kMissing : OpenStatus::kFailed,
          nullptr};
    }
    const int operation = access == Access::kRead ? LOCK_SH : LOCK_EX;
    int locked;
    while ((locked = ::flock(handle->fd, operation)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      return {OpenStatus::kFailed, nullptr};
    }
    struct stat held {};
    struct stat current {};
    if (::fstat(handle->fd, &held) != 0) {
      return {OpenStatus::kFailed, nullptr};
    }
    // On a mismatch the handle dies with the round, which drops the lock on the outdated file
    // before the next try.
    if (::stat(path.c_str(), &current) == 0 && SameFile(held, current)) {
      return {OpenStatus::kOpened,
              std::unique_ptr<LockedFile>(new LockedFile(path, std::move(handle)))};
    }
  }
  return {OpenStatus::kFailed, nullptr};
}

std::optional<std::uint64_t> LockedFile::Size() const {
  struct stat status {};
  if (::fstat(handle_->fd, &status) != 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(status.st_size);
}

std::optional<std::string> LockedFile::ReadAt(std::uint64_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  std::size_t got = 0;
  // pread may return less than asked, so it repeats until 0 marks the end: 5 bytes from offset 8
  // of a 10-byte file give 2.
  while (got < length) {
    const ssize_t read =
        ::pread(handle_->fd, bytes.data() + got, length - got, static_cast<off_t>(offset + got));
    if (read < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (read == 0) {
      break;
    }
    got += static_cast<std::size_t>(read);
  }
  bytes.resize(got);
  return bytes;
}

bool LockedFile::AppendAndSync(std::string_view bytes) {
  const std::optional<std::uint64_t> size_before = Size();
  if (!size_before || !WriteAll(handle_->fd, bytes) || !SyncData(handle_->fd)) {
    return false;
  }
  // Size 0 before the write may mean that Open has just created the file, so its folder entry is
  // synced too.
  return *size_before != 0 || SyncFolderOf(path_);
}

bool LockedFile::ReplaceWith(std::string_view content) {
  std::string temporary = path_.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    return false;
  }
  struct stat held {};
  // mkstemp creates the file for its owner alone, so the old file's permission bits are copied
  // over first.
  const bool written = ::fstat(handle_->fd, &held) == 0 &&
                       ::fchmod(fd, held.st_mode & 07777) == 0 && WriteAll(fd, content) &&
                       ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path_.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return SyncFolderOf(path_);
}

}  // namespace history
