-- The lab's record lives in a schema of its own, with the list of the
-- migrations applied to it. titration-lab init runs each file of this folder
-- once, in the order of their names, each in a transaction of its own, and
-- notes it in schema_migrations with its SHA-256. Every file can also run
-- again without harm (psql -1 -f FILE, in order), so a DBA may apply them by
-- hand.
CREATE SCHEMA IF NOT EXISTS titration;
REVOKE ALL ON SCHEMA titration FROM PUBLIC;

CREATE TABLE IF NOT EXISTS titration.schema_migrations (
  version text PRIMARY KEY,
  sha256 text NOT NULL,
  applied_at timestamptz NOT NULL DEFAULT now(),
  applied_by name NOT NULL DEFAULT session_user
);
