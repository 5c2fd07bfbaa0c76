#pragma once

#include <filesystem>

namespace ui {

// history.csv in the folder Qt names for the program's data
// (QStandardPaths::AppDataLocation), as the README tells the user.
std::filesystem::path HistoryFilePath();

}  // namespace ui
