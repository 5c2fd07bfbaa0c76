-- The control samples, shared by every bench: a sample label as the
-- analysts type it and an element, with versions of their limits. Kept by
-- reviewers and administrators alone, never changed or removed (new limits
-- are a new version), each addition written in the audit trail.
INSERT INTO titration.audit_kinds (what) VALUES ('control sample'), ('control limits')
ON CONFLICT DO NOTHING;

CREATE TABLE IF NOT EXISTS titration.control_samples (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  label text NOT NULL CHECK (length(label) BETWEEN 1 AND 200),
  element text NOT NULL CHECK (element <> '' AND length(element) <= 32767),
  added_by name NOT NULL DEFAULT session_user,
  added_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (label, element)
);

-- A version of limits in thousandths of a percent, in force from `starts`:
-- assigned from a certificate, or frozen from a baseline of at least 20
-- live results of that sample (their ids, in the order pressed).
CREATE TABLE IF NOT EXISTS titration.control_limits (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sample_id bigint NOT NULL REFERENCES titration.control_samples (id),
  starts timestamptz NOT NULL,
  mean_thousandths integer NOT NULL CHECK (mean_thousandths BETWEEN 0 AND 99999),
  sd_thousandths integer NOT NULL CHECK (sd_thousandths BETWEEN 1 AND 99999),
  basis text NOT NULL CHECK (basis IN ('assigned', 'baseline')),
  baseline bigint[] NOT NULL DEFAULT '{}',
  added_by name NOT NULL DEFAULT session_user,
  added_at timestamptz NOT NULL DEFAULT now(),
  CHECK ((basis = 'assigned') = (cardinality(baseline) = 0))
);
CREATE INDEX IF NOT EXISTS control_limits_sample ON titration.control_limits (sample_id, id);

-- Samples and versions are judged by for good: never changed or removed.
CREATE OR REPLACE FUNCTION titration.control_kept() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    RAISE EXCEPTION 'a control sample and its limits are never changed or removed: new limits are a new version'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.added_by := session_user;
  NEW.added_at := clock_timestamp();
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER control_sample_kept BEFORE INSERT OR UPDATE OR DELETE
  ON titration.control_samples FOR EACH ROW EXECUTE FUNCTION titration.control_kept();
CREATE OR REPLACE TRIGGER control_samples_not_truncated BEFORE TRUNCATE
  ON titration.control_samples FOR EACH STATEMENT EXECUTE FUNCTION titration.control_kept();
CREATE OR REPLACE TRIGGER control_limits_kept BEFORE INSERT OR UPDATE OR DELETE
  ON titration.control_limits FOR EACH ROW EXECUTE FUNCTION titration.control_kept();
CREATE OR REPLACE TRIGGER control_limits_not_truncated BEFORE TRUNCATE
  ON titration.control_limits FOR EACH STATEMENT EXECUTE FUNCTION titration.control_kept();

-- A baseline names live results of its own sample, each once, in the order
-- pressed, 20 at least. (Its mean and s are the bench's statistics line's,
-- which the store checks before it sends them.)
CREATE OR REPLACE FUNCTION titration.control_baseline_checked() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  sample record;
  stranger bigint;
BEGIN
  IF NEW.basis = 'assigned' THEN
    RETURN NEW;
  END IF;
  IF cardinality(NEW.baseline) < 20 THEN
    RAISE EXCEPTION 'a baseline needs 20 results at least' USING ERRCODE = 'check_violation';
  END IF;
  IF EXISTS (SELECT FROM unnest(NEW.baseline) WITH ORDINALITY AS b(id, n)
             JOIN unnest(NEW.baseline) WITH ORDINALITY AS a(id, n) ON a.n = b.n - 1
             WHERE b.id IS NULL OR b.id <= a.id) OR NEW.baseline[1] IS NULL THEN
    RAISE EXCEPTION 'the baseline names each result once, in the order pressed'
      USING ERRCODE = 'check_violation';
  END IF;
  SELECT label, element INTO sample FROM titration.control_samples WHERE id = NEW.sample_id;
  SELECT b.id INTO stranger FROM unnest(NEW.baseline) AS b(id)
  WHERE NOT EXISTS (SELECT FROM titration.results r
                    WHERE r.id = b.id AND r.label = sample.label AND r.element = sample.element
                      AND r.deleted_at IS NULL)
  LIMIT 1;
  IF stranger IS NOT NULL THEN
    RAISE EXCEPTION 'the result % is no live result of % (%)', stranger, sample.label, sample.element
      USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER control_limits_baseline BEFORE INSERT ON titration.control_limits
  FOR EACH ROW EXECUTE FUNCTION titration.control_baseline_checked();

CREATE OR REPLACE FUNCTION titration.control_audited() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_TABLE_NAME = 'control_samples' THEN
    INSERT INTO titration.audit (what, new_value)
    VALUES ('control sample', jsonb_build_object('id', NEW.id, 'label', NEW.label,
                                                 'element', NEW.element)::text);
  ELSE
    INSERT INTO titration.audit (what, new_value)
    VALUES ('control limits', jsonb_build_object(
      'id', NEW.id, 'sample_id', NEW.sample_id, 'starts', titration.utc_text(NEW.starts),
      'mean_thousandths', NEW.mean_thousandths, 'sd_thousandths', NEW.sd_thousandths,
      'basis', NEW.basis, 'baseline', to_jsonb(NEW.baseline))::text);
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER control_sample_audited AFTER INSERT ON titration.control_samples
  FOR EACH ROW EXECUTE FUNCTION titration.control_audited();
CREATE OR REPLACE TRIGGER control_limits_audited AFTER INSERT ON titration.control_limits
  FOR EACH ROW EXECUTE FUNCTION titration.control_audited();

GRANT SELECT ON titration.control_samples, titration.control_limits
  TO titration_analyst, titration_reviewer, titration_admin;
GRANT INSERT (label, element) ON titration.control_samples TO titration_reviewer, titration_admin;
GRANT INSERT (sample_id, starts, mean_thousandths, sd_thousandths, basis, baseline)
  ON titration.control_limits TO titration_reviewer, titration_admin;

ALTER TABLE titration.control_samples ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.control_samples;
CREATE POLICY lab_reads ON titration.control_samples FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS reviewers_keep ON titration.control_samples;
CREATE POLICY reviewers_keep ON titration.control_samples FOR INSERT
  TO titration_reviewer, titration_admin WITH CHECK (added_by = session_user);

ALTER TABLE titration.control_limits ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.control_limits;
CREATE POLICY lab_reads ON titration.control_limits FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS reviewers_keep ON titration.control_limits;
CREATE POLICY reviewers_keep ON titration.control_limits FOR INSERT
  TO titration_reviewer, titration_admin WITH CHECK (added_by = session_user);
