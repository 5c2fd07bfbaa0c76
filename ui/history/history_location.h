#pragma once

#include <filesystem>

namespace ui {

// The results record, history.sqlite, in the folder Qt names for the
// program's data (QStandardPaths::AppDataLocation), as the README tells the
// user.
std::filesystem::path RecordFilePath();

// The former CSV history in the same folder, imported once into the record.
std::filesystem::path HistoryFilePath();

}  // namespace ui
