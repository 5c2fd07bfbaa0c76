-- The kinds of change the audit trail names, as a table rather than a
-- fixed list: a later migration that audits something new adds its kinds
-- here (INSERT ... ON CONFLICT DO NOTHING) and leaves the others' alone.
-- The trail's rows and their hashes are untouched.
CREATE TABLE IF NOT EXISTS titration.audit_kinds (
  what text PRIMARY KEY CHECK (what <> '' AND length(what) <= 64)
);
INSERT INTO titration.audit_kinds (what)
VALUES ('insert'), ('label'), ('delete'), ('restore'), ('person')
ON CONFLICT DO NOTHING;
ALTER TABLE titration.audit DROP CONSTRAINT IF EXISTS audit_what_check;
ALTER TABLE titration.audit DROP CONSTRAINT IF EXISTS audit_what_known;
ALTER TABLE titration.audit ADD CONSTRAINT audit_what_known
  FOREIGN KEY (what) REFERENCES titration.audit_kinds (what);

GRANT SELECT ON titration.audit_kinds TO titration_analyst, titration_reviewer, titration_admin;
