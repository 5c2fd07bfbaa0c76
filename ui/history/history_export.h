#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <span>

namespace ui {

class HistoryModel;

// Whether `path` names one of the record's own files (the database, its
// log, its shared memory, a rollback journal), compared as files (device
// and inode), not as names: a hard link or a second name of the record is
// one of them too. A path that names no file yet is compared by its name.
bool IsRecordFile(const std::filesystem::path& record, const QString& path);

// Writes these results (every live one when `ids` is empty) as CSV to
// `path`, read from the record a page at a time, so that an export of a
// million rows neither waits on the view nor holds them all. The file is
// written beside its target and renamed over it: a failed save leaves an
// earlier file whole. Rows that are one sample's parallels are followed by
// the method's decision on them, with the final result and its U
// (CsvFinalResult). An empty text when saved, else why not.
QString SaveCsv(HistoryModel& model, std::span<const std::int64_t> ids, const QString& path,
                char mark);

}  // namespace ui
