-- A person's name is never lost: the row stays, its role name never
-- changes, and every new or changed full name writes its audit row.
CREATE OR REPLACE FUNCTION titration.person_changed() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP IN ('DELETE', 'TRUNCATE') THEN
    RAISE EXCEPTION 'people are never removed from the lab''s list: their results keep their names'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF TG_OP = 'UPDATE' AND NEW.role_name IS DISTINCT FROM OLD.role_name THEN
    RAISE EXCEPTION 'a person''s role name never changes' USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF TG_OP = 'INSERT' THEN
    NEW.added_at := clock_timestamp();
    NEW.added_by := session_user;
  ELSE
    NEW.added_at := OLD.added_at;
    NEW.added_by := OLD.added_by;
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER person_changed BEFORE INSERT OR UPDATE OR DELETE ON titration.people
  FOR EACH ROW EXECUTE FUNCTION titration.person_changed();

CREATE OR REPLACE FUNCTION titration.person_audited() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP = 'INSERT' OR NEW.full_name IS DISTINCT FROM OLD.full_name THEN
    INSERT INTO titration.audit (what, person, old_value, new_value)
    VALUES ('person', NEW.role_name,
            CASE WHEN TG_OP = 'UPDATE' THEN OLD.full_name END, NEW.full_name);
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER person_audited AFTER INSERT OR UPDATE ON titration.people
  FOR EACH ROW EXECUTE FUNCTION titration.person_audited();
CREATE OR REPLACE TRIGGER people_not_truncated BEFORE TRUNCATE ON titration.people
  FOR EACH STATEMENT EXECUTE FUNCTION titration.person_changed();
