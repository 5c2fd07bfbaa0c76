/*
 * Writes results as CSV in pages of rows, either from the model's walk over the live results or by
 * looking up the given ids. The flags read and written carry a failure to the end, where it is
 * reported before the commit. Until the commit, the text is only in a temporary file that
 * QSaveFile drops. SaveCsv does not call IsRecordFile, so that check is the caller's to make
 * first.
 */
#include "ui/history/history_export.h"

#include <QSaveFile>
#include <string>
#include <system_error>
#include <vector>

#include "history/export_text.h"
#include "history/history_row.h"
#include "history/parallels.h"
#include "ui/history/history_model.h"
#include "ui/history/selection_summary.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

// Rows written to the file at a time.
constexpr std::size_t kRowsPerWrite = 4096;

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) {
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
  }
  // With one of them missing there is no file to compare, so the paths are, after links and ".."
  // are resolved as far as they exist.
  return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// The method's decision when the rows are one sample's parallels, as the
// statistics line gives it; nothing for any other rows.
std::string FinalResultText(HistoryModel& model, std::span<const std::int64_t> ids, char mark) {
  std::vector<history::HistoryRow> rows;
  for (const history::RecordedResult& result : model.ResultsOf(ids)) {
    if (!result.deleted_at) rows.push_back(HistoryRowOf(result));
  }
  std::vector<std::size_t> all(rows.size());
  // Every row counts as selected: three rows give the indexes 0, 1 and 2.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  const std::optional<history::SampleParallels> sample = history::SampleParallelsOf(rows, all);
  if (!sample) return {};
  const history::MethodRead method = model.MethodOf(QString::fromStdString(sample->element));
  if (!method.method) return {};
  return history::CsvFinalResult(rows.front().label, *sample, *method.method, mark);
}

}  // namespace

bool IsRecordFile(const fs::path& record, const QString& path) {
  // Goes through UTF-16, so the name does not depend on the narrow text encoding.
  const fs::path chosen = fs::path(path.toStdU16String());
  const fs::path::string_type base = record.native();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    // The suffix follows the whole name, extension included: "history.db" gives "history.db-wal".
    if (SameFile(chosen, fs::path(base + suffix))) return true;
  }
  return false;
}

QString SaveCsv(HistoryModel& model, std::span<const std::int64_t> ids, const QString& path,
                char mark) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  bool written = true;
  const auto write = [&](const std::string& text) {
    // After one failed or short write nothing more is written, so later calls need no check of
    // their own.
    written = written && file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size());
    return written;
  };
  write(history::CsvHeader(mark));
  std::vector<history::HistoryRow> rows;
  rows.reserve(kRowsPerWrite);
  const auto flush = [&] {
    const bool ok = write(history::CsvRows(rows, mark));
    rows.clear();
    return ok;
  };
  bool read = true;
  if (ids.empty()) {
    read = model.ForEachLiveResult([&](const history::RecordedResult& result) {
      rows.push_back(HistoryRowOf(result));
      // The 4096th row triggers the write; the callback returns false once a write has failed.
      return rows.size() < kRowsPerWrite || flush();
    });
  } else {
    for (std::size_t start = 0; start < ids.size() && written; start += kRowsPerWrite) {
      // The last page is shorter: 10000 ids give pages of 4096, 4096 and 1808.
      const std::size_t size = std::min(kRowsPerWrite, ids.size() - start);
      // A result another copy deleted meanwhile is left out, as it would
      // be from a copy.
      for (const history::RecordedResult& result : model.ResultsOf(ids.subspan(start, size))) {
        if (!result.deleted_at) rows.push_back(HistoryRowOf(result));
      }
      flush();
    }
  }
  // The walk leaves its last partial page in rows: of 5000 results, 904 are written here.
  if (written) flush();
  // FinalResultText reads all its ids at once, so a long selection is not tried. An empty text
  // from it writes nothing.
  if (written && !ids.empty() && ids.size() <= 2 * history::kMaxParallels) {
    write(FinalResultText(model, ids, mark));
  }
  if (!read) return QStringLiteral("the record could not be read");
  if (!written) return file.errorString();
  // Only here does the new file take the target's place; each return above leaves the target as it
  // was.
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace ui
