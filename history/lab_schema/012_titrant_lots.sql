-- The lots of the EDTA solution, shared by every bench: kept by reviewers
-- and administrators alone, never changed or removed (a new
-- standardisation is a new lot), each addition and each change of the
-- current lot written in the audit trail by the server. A result keeps the
-- lot's name and the K it was computed with, as the bench pressed it.
INSERT INTO titration.audit_kinds (what) VALUES ('lot'), ('current lot') ON CONFLICT DO NOTHING;

CREATE TABLE IF NOT EXISTS titration.titrant_lots (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name text NOT NULL UNIQUE CHECK (length(name) BETWEEN 1 AND 200),
  nominal_concentration text NOT NULL CHECK (nominal_concentration = '0.05'),
  factor text NOT NULL CHECK (factor ~ '^[0-9]+(\.[0-9]+)?$' AND length(factor) <= 64),
  standardised_on date NOT NULL,
  standardised_by text NOT NULL CHECK (length(standardised_by) BETWEEN 1 AND 200),
  expires_on date NOT NULL CHECK (expires_on >= standardised_on),
  titration_factors text[] NOT NULL DEFAULT '{}'
    CHECK (cardinality(titration_factors) <= 20 AND array_position(titration_factors, NULL) IS NULL
           AND array_to_string(titration_factors, ',') ~ '^([0-9]+(\.[0-9]+)?(,|$))*$'),
  rsd_percent text NOT NULL DEFAULT '' CHECK (length(rsd_percent) <= 16),
  added_by name NOT NULL DEFAULT session_user,
  added_at timestamptz NOT NULL DEFAULT now()
);

-- The lot in use on every bench: at most one row; none by default.
CREATE TABLE IF NOT EXISTS titration.titrant_current (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  lot_id bigint NOT NULL REFERENCES titration.titrant_lots (id)
);

CREATE OR REPLACE FUNCTION titration.lot_added() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    RAISE EXCEPTION 'a titrant lot is never changed or removed: a new standardisation is a new lot'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.added_by := session_user;
  NEW.added_at := clock_timestamp();
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER lot_added BEFORE INSERT OR UPDATE OR DELETE ON titration.titrant_lots
  FOR EACH ROW EXECUTE FUNCTION titration.lot_added();
CREATE OR REPLACE TRIGGER lots_not_truncated BEFORE TRUNCATE ON titration.titrant_lots
  FOR EACH STATEMENT EXECUTE FUNCTION titration.lot_added();

CREATE OR REPLACE FUNCTION titration.lot_audited() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  INSERT INTO titration.audit (what, new_value)
  VALUES ('lot', jsonb_build_object(
    'id', NEW.id, 'name', NEW.name, 'nominal_concentration', NEW.nominal_concentration,
    'factor', NEW.factor, 'standardised_on', NEW.standardised_on::text,
    'standardised_by', NEW.standardised_by, 'expires_on', NEW.expires_on::text,
    'titration_factors', to_jsonb(NEW.titration_factors), 'rsd_percent', NEW.rsd_percent)::text);
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER lot_audited AFTER INSERT ON titration.titrant_lots
  FOR EACH ROW EXECUTE FUNCTION titration.lot_audited();

-- The current lot's changes, old and new by name ("" for none).
CREATE OR REPLACE FUNCTION titration.current_lot_audited() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  old_name text;
  new_name text;
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    SELECT name INTO old_name FROM titration.titrant_lots WHERE id = OLD.lot_id;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    SELECT name INTO new_name FROM titration.titrant_lots WHERE id = NEW.lot_id;
  END IF;
  IF old_name IS DISTINCT FROM new_name THEN
    INSERT INTO titration.audit (what, old_value, new_value)
    VALUES ('current lot', coalesce(old_name, ''), coalesce(new_name, ''));
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER current_lot_audited AFTER INSERT OR UPDATE OR DELETE
  ON titration.titrant_current
  FOR EACH ROW EXECUTE FUNCTION titration.current_lot_audited();

-- A result computed with a lot keeps its name, its K and whether it had
-- expired at the press, all three or none; they never change afterwards
-- (005's rule judges the other fields).
ALTER TABLE titration.results ADD COLUMN IF NOT EXISTS titrant_lot text
  CHECK (length(titrant_lot) BETWEEN 1 AND 200);
ALTER TABLE titration.results ADD COLUMN IF NOT EXISTS titrant_factor text
  CHECK (titrant_factor ~ '^[0-9]+(\.[0-9]+)?$' AND length(titrant_factor) <= 64);
ALTER TABLE titration.results ADD COLUMN IF NOT EXISTS titrant_expired boolean;
ALTER TABLE titration.results DROP CONSTRAINT IF EXISTS results_titrant_whole;
ALTER TABLE titration.results ADD CONSTRAINT results_titrant_whole
  CHECK ((titrant_lot IS NULL) = (titrant_factor IS NULL)
         AND (titrant_lot IS NULL) = (titrant_expired IS NULL));

CREATE OR REPLACE FUNCTION titration.result_titrant_kept() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF (NEW.titrant_lot, NEW.titrant_factor, NEW.titrant_expired)
     IS DISTINCT FROM (OLD.titrant_lot, OLD.titrant_factor, OLD.titrant_expired) THEN
    RAISE EXCEPTION 'result % keeps the lot it was computed with', OLD.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_titrant_kept BEFORE UPDATE ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_titrant_kept();

GRANT INSERT (titrant_lot, titrant_factor, titrant_expired) ON titration.results
  TO titration_analyst;

-- Everyone of the lab reads the lots; reviewers and administrators keep
-- them and choose the current one.
GRANT SELECT ON titration.titrant_lots, titration.titrant_current
  TO titration_analyst, titration_reviewer, titration_admin;
GRANT INSERT (name, nominal_concentration, factor, standardised_on, standardised_by, expires_on,
              titration_factors, rsd_percent)
  ON titration.titrant_lots TO titration_reviewer, titration_admin;
GRANT INSERT, UPDATE, DELETE ON titration.titrant_current TO titration_reviewer, titration_admin;

ALTER TABLE titration.titrant_lots ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.titrant_lots;
CREATE POLICY lab_reads ON titration.titrant_lots FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS reviewers_keep ON titration.titrant_lots;
CREATE POLICY reviewers_keep ON titration.titrant_lots FOR INSERT
  TO titration_reviewer, titration_admin WITH CHECK (added_by = session_user);

ALTER TABLE titration.titrant_current ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.titrant_current;
CREATE POLICY lab_reads ON titration.titrant_current FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS reviewers_choose ON titration.titrant_current;
CREATE POLICY reviewers_choose ON titration.titrant_current FOR ALL
  TO titration_reviewer, titration_admin USING (true) WITH CHECK (true);
