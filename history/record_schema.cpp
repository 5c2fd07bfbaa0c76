#include "history/record_schema.h"

#include <array>
#include <string>

#include "history/sqlite_handle.h"
#include "history/sqlite_transaction.h"

namespace history::schema {

namespace {

// Version 1: the results as pressed, their labels and soft deletion, the
// audit trail of label changes, deletions and restores, and the one-time
// import of the former CSV history. Texts are bounded as the window bounds
// them; a content is an exact count of hundredths of a percent.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE results (
  id INTEGER PRIMARY KEY,
  time TEXT NOT NULL CHECK (length(time) <= 32767),
  element TEXT NOT NULL CHECK (length(element) <= 32767),
  sample_mass TEXT NOT NULL CHECK (length(sample_mass) <= 32767),
  volume_edta TEXT NOT NULL CHECK (length(volume_edta) <= 32767),
  volume_x TEXT NOT NULL CHECK (length(volume_x) <= 32767),
  content_hundredths INTEGER NOT NULL,
  label TEXT NOT NULL DEFAULT '' CHECK (length(label) <= 200),
  deleted_at TEXT
) STRICT;
CREATE INDEX results_live ON results (id) WHERE deleted_at IS NULL;
CREATE TABLE audit (
  id INTEGER PRIMARY KEY,
  result_id INTEGER NOT NULL REFERENCES results (id),
  time TEXT NOT NULL,
  action TEXT NOT NULL CHECK (action IN ('label', 'delete', 'restore')),
  old_label TEXT,
  new_label TEXT
) STRICT;
CREATE INDEX audit_result ON audit (result_id);
CREATE TABLE imports (
  source TEXT NOT NULL,
  time TEXT NOT NULL,
  rows INTEGER NOT NULL,
  skipped INTEGER NOT NULL
) STRICT;
)sql";

// Version 2: the live rows of one element in the order pressed, which its
// control chart reads, without a walk over every row.
constexpr std::string_view kVersion2 = R"sql(
CREATE INDEX results_live_element ON results (element, id) WHERE deleted_at IS NULL;
)sql";

// Version 3: the uuid made at each press, so that a press sent or imported
// again is recorded once, and where it was pressed. A column added to a
// table cannot be NOT NULL without a constant default, so triggers refuse a
// result without its uuid and a uuid changed. The rows of earlier versions
// get a random (version 4) uuid here.
constexpr std::string_view kVersion3 = R"sql(
ALTER TABLE results ADD COLUMN uuid TEXT CHECK (uuid GLOB
  '[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]-'
  || '[0-9a-f][0-9a-f][0-9a-f][0-9a-f]-[0-9a-f][0-9a-f][0-9a-f][0-9a-f]-[0-9a-f][0-9a-f][0-9a-f][0-9a-f]-'
  || '[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]');
ALTER TABLE results ADD COLUMN origin TEXT NOT NULL DEFAULT 'desktop'
  CHECK (origin IN ('desktop', 'web'));
UPDATE results SET uuid = lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4'
  || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1)
  || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)));
CREATE UNIQUE INDEX results_uuid ON results (uuid);
CREATE TRIGGER results_uuid_given BEFORE INSERT ON results WHEN NEW.uuid IS NULL
BEGIN
  SELECT RAISE(ABORT, 'a result is recorded with its uuid');
END;
CREATE TRIGGER results_uuid_kept BEFORE UPDATE OF uuid ON results
  WHEN NEW.uuid IS NOT OLD.uuid
BEGIN
  SELECT RAISE(ABORT, 'a result keeps its uuid');
END;
)sql";

// Version 4: the lots of the EDTA solution, the one current (a table of at
// most one row; none by default), who added a lot or made one current and
// when, and on every result the lot and the K it was computed with (NULL
// for none) and whether the lot had expired. A lot and a result's lot are
// never changed: a new standardisation is a new lot.
constexpr std::string_view kVersion4 = R"sql(
CREATE TABLE titrant_lots (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE CHECK (length(name) BETWEEN 1 AND 200),
  nominal_concentration TEXT NOT NULL CHECK (nominal_concentration = '0.05'),
  factor TEXT NOT NULL CHECK (length(factor) BETWEEN 1 AND 64),
  standardised_on TEXT NOT NULL CHECK (standardised_on GLOB
    '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  standardised_by TEXT NOT NULL CHECK (length(standardised_by) BETWEEN 1 AND 200),
  expires_on TEXT NOT NULL CHECK (expires_on GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'
    AND expires_on >= standardised_on),
  rsd_percent TEXT NOT NULL DEFAULT '' CHECK (length(rsd_percent) <= 16)
) STRICT;
CREATE TABLE titrant_titrations (
  lot_id INTEGER NOT NULL REFERENCES titrant_lots (id),
  position INTEGER NOT NULL,
  factor TEXT NOT NULL CHECK (length(factor) BETWEEN 1 AND 16),
  PRIMARY KEY (lot_id, position)
) STRICT;
CREATE TABLE titrant_current (
  one INTEGER PRIMARY KEY CHECK (one = 1),
  lot_id INTEGER NOT NULL REFERENCES titrant_lots (id)
) STRICT;
CREATE TABLE titrant_audit (
  id INTEGER PRIMARY KEY,
  lot_id INTEGER REFERENCES titrant_lots (id),
  time TEXT NOT NULL,
  action TEXT NOT NULL CHECK (action IN ('add', 'current', 'none current')),
  by TEXT NOT NULL
) STRICT;
CREATE TRIGGER titrant_lots_kept BEFORE UPDATE ON titrant_lots
BEGIN
  SELECT RAISE(ABORT, 'a titrant lot is never changed');
END;
CREATE TRIGGER titrant_lots_not_removed BEFORE DELETE ON titrant_lots
BEGIN
  SELECT RAISE(ABORT, 'a titrant lot is never removed');
END;
ALTER TABLE results ADD COLUMN titrant_lot TEXT REFERENCES titrant_lots (name);
ALTER TABLE results ADD COLUMN titrant_factor TEXT;
ALTER TABLE results ADD COLUMN titrant_expired INTEGER CHECK (titrant_expired IN (0, 1));
CREATE TRIGGER results_titrant_whole BEFORE INSERT ON results
  WHEN (NEW.titrant_lot IS NULL) <> (NEW.titrant_factor IS NULL)
    OR (NEW.titrant_lot IS NULL) <> (NEW.titrant_expired IS NULL)
BEGIN
  SELECT RAISE(ABORT, 'a result has its lot, its K and the expiry, or none of them');
END;
CREATE TRIGGER results_titrant_kept
  BEFORE UPDATE OF titrant_lot, titrant_factor, titrant_expired ON results
  WHEN NEW.titrant_lot IS NOT OLD.titrant_lot OR NEW.titrant_factor IS NOT OLD.titrant_factor
    OR NEW.titrant_expired IS NOT OLD.titrant_expired
BEGIN
  SELECT RAISE(ABORT, 'a result keeps the lot it was computed with');
END;
)sql";

// Version 5: each element's method as the lab set it: the number of
// parallels, and r and U as typed ('.' as the mark), each absolute or
// relative, for every content or by range; and who changed a method when,
// the method before and after in words. An element has at most one method.
constexpr std::string_view kVersion5 = R"sql(
CREATE TABLE methods (
  element TEXT PRIMARY KEY CHECK (length(element) BETWEEN 1 AND 32767),
  parallels INTEGER NOT NULL CHECK (parallels BETWEEN 2 AND 4)
) STRICT;
CREATE TABLE method_limits (
  element TEXT NOT NULL REFERENCES methods (element),
  figure TEXT NOT NULL CHECK (figure IN ('r', 'U')),
  position INTEGER NOT NULL,
  relative INTEGER NOT NULL CHECK (relative IN (0, 1)),
  value TEXT NOT NULL CHECK (length(value) BETWEEN 1 AND 16),
  range_from TEXT CHECK (length(range_from) BETWEEN 1 AND 16),
  range_to TEXT CHECK (length(range_to) BETWEEN 1 AND 16),
  CHECK ((range_from IS NULL) = (range_to IS NULL)),
  PRIMARY KEY (element, figure, position)
) STRICT;
CREATE TABLE method_audit (
  id INTEGER PRIMARY KEY,
  element TEXT NOT NULL,
  time TEXT NOT NULL,
  old_method TEXT,
  new_method TEXT NOT NULL,
  by TEXT NOT NULL
) STRICT;
)sql";

// Version 6: the control samples (a sample label as typed and an element,
// one sample for both), their versions of limits in thousandths of a
// percent, assigned from a certificate or frozen from a baseline of their
// results (those results named), and who added a sample or a version when.
// Limits are judged by for good, so nothing here is ever changed or removed.
constexpr std::string_view kVersion6 = R"sql(
CREATE TABLE control_samples (
  id INTEGER PRIMARY KEY,
  label TEXT NOT NULL CHECK (length(label) BETWEEN 1 AND 200),
  element TEXT NOT NULL CHECK (length(element) BETWEEN 1 AND 32767),
  UNIQUE (label, element)
) STRICT;
CREATE TABLE control_limits (
  id INTEGER PRIMARY KEY,
  sample_id INTEGER NOT NULL REFERENCES control_samples (id),
  starts TEXT NOT NULL CHECK (length(starts) BETWEEN 1 AND 64),
  mean_thousandths INTEGER NOT NULL CHECK (mean_thousandths BETWEEN 0 AND 99999),
  sd_thousandths INTEGER NOT NULL CHECK (sd_thousandths BETWEEN 1 AND 99999),
  basis TEXT NOT NULL CHECK (basis IN ('assigned', 'baseline'))
) STRICT;
CREATE INDEX control_limits_sample ON control_limits (sample_id, id);
CREATE TABLE control_baselines (
  limits_id INTEGER NOT NULL REFERENCES control_limits (id),
  result_id INTEGER NOT NULL REFERENCES results (id),
  PRIMARY KEY (limits_id, result_id)
) STRICT;
CREATE TABLE control_audit (
  id INTEGER PRIMARY KEY,
  sample_id INTEGER NOT NULL REFERENCES control_samples (id),
  limits_id INTEGER NOT NULL REFERENCES control_limits (id),
  time TEXT NOT NULL,
  action TEXT NOT NULL CHECK (action IN ('add sample', 'add limits')),
  by TEXT NOT NULL
) STRICT;
CREATE TRIGGER control_samples_kept BEFORE UPDATE ON control_samples
BEGIN
  SELECT RAISE(ABORT, 'a control sample is never changed');
END;
CREATE TRIGGER control_samples_not_removed BEFORE DELETE ON control_samples
BEGIN
  SELECT RAISE(ABORT, 'a control sample is never removed');
END;
CREATE TRIGGER control_limits_kept BEFORE UPDATE ON control_limits
BEGIN
  SELECT RAISE(ABORT, 'a version of limits is never changed');
END;
CREATE TRIGGER control_limits_not_removed BEFORE DELETE ON control_limits
BEGIN
  SELECT RAISE(ABORT, 'a version of limits is never removed');
END;
CREATE TRIGGER control_baselines_kept BEFORE UPDATE ON control_baselines
BEGIN
  SELECT RAISE(ABORT, 'a baseline is never changed');
END;
CREATE TRIGGER control_baselines_not_removed BEFORE DELETE ON control_baselines
BEGIN
  SELECT RAISE(ABORT, 'a baseline is never changed');
END;
CREATE TRIGGER control_audit_kept BEFORE UPDATE ON control_audit
BEGIN
  SELECT RAISE(ABORT, 'the audit trail is never changed');
END;
CREATE TRIGGER control_audit_not_removed BEFORE DELETE ON control_audit
BEGIN
  SELECT RAISE(ABORT, 'the audit trail is never changed');
END;
)sql";

// Version 7: who made each change of a result and why (the record asks a
// reason of a deletion, a restore and a change of a label already set; the
// first label of a result needs none). Entries written before keep an empty
// person and reason: nobody was asked then. The trail is never changed.
constexpr std::string_view kVersion7 = R"sql(
ALTER TABLE audit ADD COLUMN person TEXT NOT NULL DEFAULT '' CHECK (length(person) <= 200);
ALTER TABLE audit ADD COLUMN reason TEXT NOT NULL DEFAULT '' CHECK (length(reason) <= 1000);
CREATE TRIGGER audit_kept BEFORE UPDATE ON audit
BEGIN
  SELECT RAISE(ABORT, 'the audit trail is never changed');
END;
CREATE TRIGGER audit_not_removed BEFORE DELETE ON audit
BEGIN
  SELECT RAISE(ABORT, 'the audit trail is never changed');
END;
)sql";

// Version 8: the corrective action written after a control sample's result
// broke a rejection rule, kept with that result: the rules as judged, the
// comment, who wrote it and when. Kept for good, as the audit trail is.
constexpr std::string_view kVersion8 = R"sql(
CREATE TABLE qc_comments (
  id INTEGER PRIMARY KEY,
  result_id INTEGER NOT NULL REFERENCES results (id),
  rules TEXT NOT NULL CHECK (length(rules) BETWEEN 1 AND 200),
  comment TEXT NOT NULL CHECK (length(trim(comment)) >= 1 AND length(comment) <= 2000),
  time TEXT NOT NULL,
  by TEXT NOT NULL
) STRICT;
CREATE INDEX qc_comments_result ON qc_comments (result_id, id);
CREATE TRIGGER qc_comments_kept BEFORE UPDATE ON qc_comments
BEGIN
  SELECT RAISE(ABORT, 'a corrective action is kept as written');
END;
CREATE TRIGGER qc_comments_not_removed BEFORE DELETE ON qc_comments
BEGIN
  SELECT RAISE(ABORT, 'a corrective action is kept as written');
END;
)sql";

// Version 9: the History window's sorts, one index of the live rows per
// column (ties go by id, which each index holds): a sort reads its pages by
// key from one of them. A date sorts as the instant it names, whatever its
// offset; no lot sorts first.
constexpr std::string_view kVersion9 = R"sql(
CREATE INDEX results_live_instant ON results (unixepoch(time)) WHERE deleted_at IS NULL;
CREATE INDEX results_live_sample_mass ON results (sample_mass) WHERE deleted_at IS NULL;
CREATE INDEX results_live_volume_edta ON results (volume_edta) WHERE deleted_at IS NULL;
CREATE INDEX results_live_volume_x ON results (volume_x) WHERE deleted_at IS NULL;
CREATE INDEX results_live_content ON results (content_hundredths) WHERE deleted_at IS NULL;
CREATE INDEX results_live_label ON results (label) WHERE deleted_at IS NULL;
CREATE INDEX results_live_lot ON results (coalesce(titrant_lot, '')) WHERE deleted_at IS NULL;
CREATE INDEX results_live_factor ON results (coalesce(titrant_factor, '')) WHERE deleted_at IS NULL;
)sql";

constexpr std::array kMigrations = {
    Migration{kVersion1}, Migration{kVersion2}, Migration{kVersion3},
    Migration{kVersion4}, Migration{kVersion5}, Migration{kVersion6},
    Migration{kVersion7}, Migration{kVersion8}, Migration{kVersion9}};

}  // namespace

std::span<const Migration> Migrations() { return kMigrations; }

std::int64_t CurrentVersion() { return static_cast<std::int64_t>(kMigrations.size()); }

MigrationResult Migrate(sqlite3* db, std::int64_t from) {
  // A version below zero is no step of ours; refused before it indexes any.
  if (from < 0) return MigrationResult::kFailed;
  for (std::int64_t version = from; version < CurrentVersion(); ++version) {
    sqlite::Transaction step(db, "BEGIN IMMEDIATE");
    if (!step.active()) return MigrationResult::kFailed;
    // Another instance may have migrated while this one waited for the lock.
    const auto now = sqlite::QueryInteger(db, "PRAGMA user_version");
    if (!now || *now < 0 || *now > CurrentVersion()) return MigrationResult::kFailed;
    if (*now != version) {
      version = *now - 1;
      continue;
    }
    const std::string set_version = "PRAGMA user_version = " + std::to_string(version + 1);
    const std::string set_id = "PRAGMA application_id = " + std::to_string(kApplicationId);
    if (sqlite::Execute(db, kMigrations[static_cast<std::size_t>(version)].sql) != SQLITE_OK ||
        sqlite::Execute(db, set_id) != SQLITE_OK || sqlite::Execute(db, set_version) != SQLITE_OK ||
        !step.Commit()) {
      return MigrationResult::kFailed;
    }
  }
  return MigrationResult::kDone;
}

}  // namespace history::schema
