#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history/lab_schema.h"
#include "history/pg_handle.h"

// Brings a database to the lab schema: each migration that it lacks, in
// order, each in a transaction of its own that also notes it (with its
// SHA-256) in titration.schema_migrations. Two runs at once take turns.
namespace lab {

struct MigrationStep {
  std::string version;
  bool applied_now = false;  // false: it was there already
};

struct MigrationRun {
  std::vector<MigrationStep> steps;  // those done or found, up to a failure
  std::optional<history::pg::Error> error;
  std::string failed_version;  // the migration the error belongs to
};

MigrationRun ApplyMigrations(history::pg::Connection& connection,
                             std::span<const history::lab_schema::Migration> migrations);

}  // namespace lab
