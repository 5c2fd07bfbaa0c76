#pragma once

#include <QString>
#include <QtGlobal>

namespace ui {

// A recorded date and time (ISO text with its offset) in the order of the
// user's short date and time format, with a four-digit year and seconds
// (ten replicates a few seconds apart must not read as one moment), at the
// offset it was pressed with: the clock the user saw. A text that is no
// date is shown as it is.
QString ShownTime(const QString& iso);

// A typed text kept apart from what is around it: bidirectional controls
// in it (a right-to-left override, say) cannot reorder the texts beside it
// in a cell, a tooltip, a note or a report.
QString Isolated(const QString& text);

// Hundredths with two decimals and the decimal mark in use: "15.30".
QString ShownContent(qlonglong hundredths);

// `text` folded for a tooltip, which Qt never wraps within a word: lines of
// at most 80 characters, broken after the last blank that allows it, else
// within the word.
QString TooltipLines(const QString& text);

}  // namespace ui
