#pragma once

namespace ui {

// From the call on, every file dialog of the program tells files apart by
// their names alone, and is Qt's own.
//
// Qt's file dialog reads a file's first bytes to find its type and icon
// when the name does not tell them; a desktop's dialog opened in this
// process does the same. Reading means opening and closing, and on POSIX
// systems closing any descriptor of a file drops every lock the process
// holds on it. A dialog that lists the results record's folder would leave
// the record without SQLite's locks, and another program closing the
// record would then take its write-ahead log away, with every change made
// after. Called once the record is open; later calls change nothing.
void ShowFileDialogsWithoutReadingFiles();

}  // namespace ui
