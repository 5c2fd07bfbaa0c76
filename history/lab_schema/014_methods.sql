-- Each element's method, shared by every bench: the number of parallels
-- and the figures r and U (k = 2), each absolute in % or relative, for
-- every content or by range, as a list of
--   {"relative": true|false, "value": "0.08", "from": "10", "to": "20"}
-- ("from" and "to" both or neither; figures as typed, '.' as the mark).
-- Set by reviewers and administrators alone; a method is changed in place,
-- never removed, and every change is written in the audit trail by the
-- server with the method before and after.
INSERT INTO titration.audit_kinds (what) VALUES ('method') ON CONFLICT DO NOTHING;

CREATE OR REPLACE FUNCTION titration.method_limits_valid(limits jsonb) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
RETURN jsonb_typeof(limits) = 'array' AND jsonb_array_length(limits) <= 32
  AND NOT EXISTS (
    SELECT FROM jsonb_array_elements(limits) AS l(figure)
    WHERE jsonb_typeof(figure) <> 'object'
       OR jsonb_typeof(figure -> 'relative') IS DISTINCT FROM 'boolean'
       OR coalesce(figure ->> 'value', '') !~ '^[0-9]+(\.[0-9]{1,6})?$'
       OR (figure ? 'from') <> (figure ? 'to')
       OR coalesce(figure ->> 'from', '0') !~ '^[0-9]+(\.[0-9]{1,6})?$'
       OR coalesce(figure ->> 'to', '0') !~ '^[0-9]+(\.[0-9]{1,6})?$');

CREATE TABLE IF NOT EXISTS titration.methods (
  element text PRIMARY KEY CHECK (element <> '' AND length(element) <= 32767),
  parallels integer NOT NULL CHECK (parallels BETWEEN 2 AND 4),
  repeatability jsonb NOT NULL CHECK (titration.method_limits_valid(repeatability)
                                      AND jsonb_array_length(repeatability) >= 1),
  uncertainty jsonb NOT NULL DEFAULT '[]' CHECK (titration.method_limits_valid(uncertainty)),
  changed_by name NOT NULL DEFAULT session_user,
  changed_at timestamptz NOT NULL DEFAULT now()
);

CREATE OR REPLACE FUNCTION titration.method_changed() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP IN ('DELETE', 'TRUNCATE') THEN
    RAISE EXCEPTION 'a method is changed, never removed' USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF TG_OP = 'UPDATE' AND NEW.element IS DISTINCT FROM OLD.element THEN
    RAISE EXCEPTION 'a method keeps its element' USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.changed_by := session_user;
  NEW.changed_at := clock_timestamp();
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER method_changed BEFORE INSERT OR UPDATE OR DELETE ON titration.methods
  FOR EACH ROW EXECUTE FUNCTION titration.method_changed();
CREATE OR REPLACE TRIGGER methods_not_truncated BEFORE TRUNCATE ON titration.methods
  FOR EACH STATEMENT EXECUTE FUNCTION titration.method_changed();

-- The method in the trail: the element, the parallels and the figures.
CREATE OR REPLACE FUNCTION titration.method_text(m titration.methods) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
RETURN jsonb_build_object('element', m.element, 'parallels', m.parallels,
                          'r', m.repeatability, 'U', m.uncertainty)::text;

CREATE OR REPLACE FUNCTION titration.method_audited() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP = 'INSERT' OR (NEW.parallels, NEW.repeatability, NEW.uncertainty)
                         IS DISTINCT FROM (OLD.parallels, OLD.repeatability, OLD.uncertainty) THEN
    INSERT INTO titration.audit (what, old_value, new_value)
    VALUES ('method', CASE WHEN TG_OP = 'UPDATE' THEN titration.method_text(OLD) END,
            titration.method_text(NEW));
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER method_audited AFTER INSERT OR UPDATE ON titration.methods
  FOR EACH ROW EXECUTE FUNCTION titration.method_audited();

GRANT SELECT ON titration.methods TO titration_analyst, titration_reviewer, titration_admin;
GRANT INSERT (element, parallels, repeatability, uncertainty),
      UPDATE (parallels, repeatability, uncertainty)
  ON titration.methods TO titration_reviewer, titration_admin;
REVOKE ALL ON FUNCTION titration.method_text(titration.methods) FROM PUBLIC;

ALTER TABLE titration.methods ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.methods;
CREATE POLICY lab_reads ON titration.methods FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS reviewers_set ON titration.methods;
CREATE POLICY reviewers_set ON titration.methods FOR INSERT
  TO titration_reviewer, titration_admin WITH CHECK (true);
DROP POLICY IF EXISTS reviewers_change ON titration.methods;
CREATE POLICY reviewers_change ON titration.methods FOR UPDATE
  TO titration_reviewer, titration_admin USING (true) WITH CHECK (true);
