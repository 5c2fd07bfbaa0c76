#pragma once

namespace ui {

// The History table's columns, in the order shown. Code that treats a
// column apart (formats, sorts, filters or aligns it) names it here, so a
// column added later needs no index changed elsewhere.
enum HistoryColumn { kTime, kElement, kMass, kEdta, kVx, kContent, kColumns };

// The columns the window's filter looks in.
inline constexpr HistoryColumn kFilteredColumns[] = {kElement};

}  // namespace ui
