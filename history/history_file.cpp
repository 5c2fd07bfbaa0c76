/*
 * Loads, extends and prunes the history file, opening it afresh for each operation and holding it
 * open until the work is done. The text format is left to the format functions and the file access
 * to LockedFile; the code here decides when writing is allowed. Existing content is written to
 * only after its header has been recognised, and failures come back as states or results.
 */
#include "history/history_file.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <unordered_map>

#include "history/history_format.h"
#include "history/locked_file.h"

namespace history {

namespace {

HistoryState StateOf(format::Header header) {
  switch (header) {
    case format::Header::kOurs:
      return HistoryState::kReady;
    case format::Header::kNewerVersion:
      return HistoryState::kNewerVersion;
    case format::Header::kForeign:
      break;
  }
  return HistoryState::kForeign;
}

LoadedHistory Loaded(std::string_view text) {
  format::Decoded decoded = format::DecodeFile(text);
  return {StateOf(decoded.header), std::move(decoded.rows), decoded.skipped};
}

// Enough for the header line; a first line longer than this is not ours.
constexpr std::size_t kHeaderProbe = 64;

}  // namespace

LoadedHistory LoadHistory(const std::filesystem::path& file) {
  const LockedFile::Opening opening = LockedFile::Open(file, LockedFile::Access::kRead);
  // A missing file is the normal first run and gives the default result, an empty and ready
  // history.
  if (opening.status == LockedFile::OpenStatus::kMissing) {
    return {};
  }
  if (opening.status != LockedFile::OpenStatus::kOpened) {
    return {HistoryState::kUnreadable, {}, 0};
  }
  const std::optional<std::string> text = opening.file->ReadAll();
  if (!text) {
    return {HistoryState::kUnreadable, {}, 0};
  }
  return Loaded(*text);
}

AppendResult AppendToHistory(const std::filesystem::path& file, const HistoryRow& row) {
  // Checked before the disk is touched, so a refused row creates neither folder nor file.
  if (!format::IsValidRow(row)) {
    return AppendResult::kInvalidRow;
  }
  // A bare file name has no folder to create. The error_code overload reports failure without
  // throwing.
  if (file.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
      return AppendResult::kNotWritable;
    }
  }
  const LockedFile::Opening opening = LockedFile::Open(file, LockedFile::Access::kChange);
  if (opening.status != LockedFile::OpenStatus::kOpened) {
    return AppendResult::kNotWritable;
  }
  LockedFile& locked = *opening.file;
  const std::optional<std::uint64_t> size = locked.Size();
  if (!size) {
    return AppendResult::kNotWritable;
  }
  std::string bytes;
  // Size 0 covers a file just created. Its header goes out in the same write as the first record,
  // and the branch also keeps *size - 1 below from wrapping around.
  if (*size == 0) {
    bytes = format::HeaderLine();
  } else {
    // The start and the last byte are enough to judge the file, so appending does not read the
    // whole history.
    const std::optional<std::string> head = locked.ReadAt(0, kHeaderProbe);
    const std::optional<std::string> last = locked.ReadAt(*size - 1, 1);
    if (!head || !last) {
      return AppendResult::kNotWritable;
    }
    switch (format::DecodeHeader(*head)) {
      case format::Header::kOurs:
        break;
      case format::Header::kNewerVersion:
        return AppendResult::kNewerVersion;
      case format::Header::kForeign:
        return AppendResult::kForeign;
    }
    if (*last != "\n") {
      bytes = "\r\n";  // ends the torn line, which the reader then skips
    }
  }
  bytes += format::EncodeRow(row);
  return locked.AppendAndSync(bytes) ? AppendResult::kAppended : AppendResult::kNotWritable;
}

RemovalResult RemoveFromHistory(const std::filesystem::path& file,
                                const std::vector<HistoryRow>& rows) {
  const LockedFile::Opening opening = LockedFile::Open(file, LockedFile::Access::kChange);
  if (opening.status != LockedFile::OpenStatus::kOpened) {
    return {false, {HistoryState::kUnreadable, {}, 0}};
  }
  const std::optional<std::string> text = opening.file->ReadAll();
  if (!text) {
    return {false, {HistoryState::kUnreadable, {}, 0}};
  }
  LoadedHistory history = Loaded(*text);
  // A file that is foreign or from a newer version is returned as found and never rewritten.
  if (history.state != HistoryState::kReady) {
    return {false, std::move(history)};
  }
  // Rows are matched by their record text, which holds every field.
  std::unordered_map<std::string, std::size_t> to_remove;
  for (const HistoryRow& row : rows) {
    // A count, not a flag: if a row is passed twice, two stored copies go, and a third would stay.
    ++to_remove[format::EncodeRow(row)];
  }
  std::erase_if(history.rows, [&to_remove](const HistoryRow& row) {
    const auto found = to_remove.find(format::EncodeRow(row));
    // The test for 0 keeps surplus copies and stops the unsigned count from wrapping.
    if (found == to_remove.end() || found->second == 0) {
      return false;
    }
    --found->second;
    return true;
  });
  // The same opening serves the read and the replacement, so the rows written are those just read,
  // less the removed ones.
  const bool written = opening.file->ReplaceWith(format::EncodeFile(history.rows));
  return {written, std::move(history)};
}

}  // namespace history
