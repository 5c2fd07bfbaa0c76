/*
 * Applies the given migrations in order, each in a transaction that runs its script and records
 * its version and hash together, so a failure leaves neither. ApplyMigrations stops at the first
 * error, keeping the steps before it; Apply decides whether one migration is new, already there or
 * recorded with other content.
 */
#include "lab/migrations.h"

namespace lab {
namespace {

using history::pg::Connection;
using history::pg::Error;
using history::pg::Result;

// Any run of init takes this advisory lock first, so two never interleave.
constexpr std::string_view kLockName = "titration.schema_migrations";

// SQLSTATE of an applied migration whose file has changed since.
constexpr std::string_view kChangedMigration = "TR002";

// One migration in its transaction: nullopt when done or already there,
// *applied_now telling which.
std::optional<Error> Apply(Connection& connection, const history::lab_schema::Migration& migration,
                           bool* applied_now) {
  const std::string version(migration.version);
  const std::string sql(migration.sql);
  if (auto error = connection.Execute("BEGIN").error()) return error;
  // The lock lasts until the transaction ends. It is taken before the table is read, so that a run
  // that waited here sees what the other one recorded.
  if (auto error =
          connection.Execute("SELECT pg_advisory_xact_lock(hashtext($1))", {kLockName}).error()) {
    return error;
  }
  // to_regclass gives NULL for a table that does not exist; selecting from it directly would be an
  // error and abort the transaction.
  const Result recorded =
      connection.Execute("SELECT to_regclass('titration.schema_migrations') IS NOT NULL");
  if (!recorded.ok()) return recorded.error();
  if (recorded.Text(0, 0) == "t") {
    const Result same = connection.Execute(
        "SELECT sha256 = encode(sha256(convert_to($2, 'UTF8')), 'hex')"
        " FROM titration.schema_migrations WHERE version = $1",
        {version, sql});
    if (!same.ok()) return same.error();
    if (same.rows() == 1) {
      // Nothing is left to do in either case below, so the transaction ends here and frees the
      // lock; the comparison is already held in same.
      connection.Execute("ROLLBACK");
      if (same.Text(0, 0) != "t") {
        return Error{std::string(kChangedMigration),
                     "migration " + version +
                         " was applied with other content than this program's: the "
                         "database was set up by another version, or the file was edited"};
      }
      *applied_now = false;
      return std::nullopt;
    }
  }
  // The script goes before the INSERT because on an empty database the first migration has to
  // create the table that records it.
  if (auto error = connection.ExecuteScript(sql).error()) return error;
  if (auto error = connection
                       .Execute("INSERT INTO titration.schema_migrations (version, sha256)"
                                " VALUES ($1, encode(sha256(convert_to($2, 'UTF8')), 'hex'))",
                                {version, sql})
                       .error()) {
    return error;
  }
  if (auto error = connection.Execute("COMMIT").error()) return error;
  *applied_now = true;
  return std::nullopt;
}

}  // namespace

MigrationRun ApplyMigrations(Connection& connection,
                             std::span<const history::lab_schema::Migration> migrations) {
  MigrationRun run;
  for (const auto& migration : migrations) {
    bool applied_now = false;
    if (auto error = Apply(connection, migration, &applied_now)) {
      // The error is read before the rollback could replace it.
      connection.Execute("ROLLBACK");
      run.error = std::move(error);
      run.failed_version = std::string(migration.version);
      return run;
    }
    run.steps.push_back({std::string(migration.version), applied_now});
  }
  return run;
}

}  // namespace lab
