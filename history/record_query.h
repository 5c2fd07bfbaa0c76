#pragma once

#include <sqlite3.h>

// The SQL function the record's filter calls, made known to a connection:
// titration_holds(element, label, folded_text) is 1 when either text,
// folded by FoldedCase, holds the folded text. False when SQLite refused it.
namespace history {

bool RegisterQueryFunctions(sqlite3* db);

}  // namespace history
