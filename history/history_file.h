#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "history/history_row.h"

// The history kept across runs in one file (history_format.h tells its
// text). Every operation opens, locks, works and closes, so several running
// instances share the file safely. Nothing here throws but std::bad_alloc.
namespace history {

enum class HistoryState {
  kReady,         // read (a missing file is an empty history) and writable
  kForeign,       // not a history file: nothing loaded, nothing written
  kNewerVersion,  // written by a later version: nothing loaded, nothing written
  kUnreadable,    // the system refused to read it
};

struct LoadedHistory {
  HistoryState state = HistoryState::kReady;
  std::vector<HistoryRow> rows;  // in the order pressed
  std::size_t skipped = 0;       // damaged or foreign lines left out; say so once
};

LoadedHistory LoadHistory(const std::filesystem::path& file);

enum class AppendResult {
  kAppended,      // on the disk
  kInvalidRow,    // the row holds what no record may (format::IsValidRow)
  kForeign,       // the file is not ours; left alone
  kNewerVersion,  // the file is of a later version; left alone
  kNotWritable,   // folder or file could not be created, locked or written
};

// Appends one row: creates the folder and the file as needed, starts a new
// line first when the file ends in a torn one, writes the record at once
// and syncs it before returning.
AppendResult AppendToHistory(const std::filesystem::path& file, const HistoryRow& row);

struct RemovalResult {
  bool written = false;
  // The file as it is now: rows other instances appended meanwhile are kept.
  LoadedHistory history;
};

// Removes one stored row equal to each of `rows` (rows alike in every field
// cannot be told apart) by writing the rest to a new file renamed over the
// old one; damaged lines are dropped with it. "Clear" passes every row the
// window shows, so rows another instance appended meanwhile survive.
RemovalResult RemoveFromHistory(const std::filesystem::path& file,
                                const std::vector<HistoryRow>& rows);

}  // namespace history
