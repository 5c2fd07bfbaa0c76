#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string_view>

// The record's tables, built by an ordered list of migrations: step i takes
// a database from user_version i to i + 1 in one transaction, so a fresh
// file and an old one reach the current schema the same way.
namespace history::schema {

// Marks the file as this program's record (PRAGMA application_id), so a
// database of another program is never migrated.
inline constexpr std::int64_t kApplicationId = 0x54695472;  // "TiTr"

struct Migration {
  std::string_view sql;
};

std::span<const Migration> Migrations();

// The user_version the current program writes.
std::int64_t CurrentVersion();

enum class MigrationResult { kDone, kFailed };

// Runs every step from `from` to CurrentVersion(), each in a transaction of
// its own that also sets user_version.
MigrationResult Migrate(sqlite3* db, std::int64_t from);

}  // namespace history::schema
