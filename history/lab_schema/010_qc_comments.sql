-- The corrective action taken after a control sample's result broke a
-- rejection rule, kept with that result: who wrote it and when (the
-- server's clock and session), the rules as the bench judged them, and the
-- comment. Kept for good, like the audit trail: never changed or removed.
CREATE TABLE IF NOT EXISTS titration.qc_comments (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  result_id bigint NOT NULL REFERENCES titration.results (id),
  rules text NOT NULL CHECK (rules <> '' AND length(rules) <= 200),
  comment text NOT NULL CHECK (btrim(comment) <> '' AND length(comment) <= 2000),
  written_by name NOT NULL DEFAULT session_user,
  written_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS qc_comments_result ON titration.qc_comments (result_id, id);

CREATE OR REPLACE FUNCTION titration.qc_comments_kept() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'a corrective action is kept as written' USING ERRCODE = 'TR026';
END;
$$;
DROP TRIGGER IF EXISTS qc_comments_kept ON titration.qc_comments;
CREATE TRIGGER qc_comments_kept BEFORE UPDATE OR DELETE ON titration.qc_comments
  FOR EACH ROW EXECUTE FUNCTION titration.qc_comments_kept();

-- Every bench reads them; whoever takes the action writes it, in their own
-- name.
GRANT SELECT ON titration.qc_comments TO titration_analyst, titration_reviewer, titration_admin;
GRANT INSERT (result_id, rules, comment) ON titration.qc_comments
  TO titration_analyst, titration_reviewer, titration_admin;
ALTER TABLE titration.qc_comments ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.qc_comments;
CREATE POLICY lab_reads ON titration.qc_comments FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS written_in_own_name ON titration.qc_comments;
CREATE POLICY written_in_own_name ON titration.qc_comments FOR INSERT
  TO titration_analyst, titration_reviewer, titration_admin WITH CHECK (written_by = session_user);
