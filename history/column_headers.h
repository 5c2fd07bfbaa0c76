#pragma once

#include <array>
#include <string_view>

namespace history {

// The column headers of the table, the clipboard text and the saved CSV, in
// the columns' order. The former CSV history had no header row.
inline constexpr std::array<std::string_view, 7> kColumnHeaders = {
    "Date", "Element", "Mass (g)", "V EDTA", "Vx", "Content (%)", "Sample"};

}  // namespace history
