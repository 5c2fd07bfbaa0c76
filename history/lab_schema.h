#pragma once

#include <span>
#include <string_view>

// The lab record's schema on PostgreSQL: the migration files of
// history/lab_schema/, embedded at build time, in the order they apply.
namespace history::lab_schema {

struct Migration {
  std::string_view version;  // the file's name without ".sql", e.g. "001_schema"
  std::string_view sql;
};

std::span<const Migration> Migrations();

}  // namespace history::lab_schema
