-- A printed name identifies one person: two roles never share a full name
-- (compared trimmed and without case), or one person with an analyst's
-- role and a reviewer's role would review their own results under a
-- name that reads as somebody else's four eyes.
DO $$
DECLARE
  shared text;
BEGIN
  SELECT string_agg(format('"%s" (%s)', names.full_name, names.roles), ', ')
    INTO shared
    FROM (SELECT min(full_name) AS full_name, string_agg(role_name::text, ', ' ORDER BY role_name) AS roles
            FROM titration.people
           GROUP BY lower(btrim(full_name))
          HAVING count(*) > 1) AS names;
  IF shared IS NOT NULL THEN
    RAISE EXCEPTION 'these full names belong to more than one role: %', shared
      USING ERRCODE = 'unique_violation',
            HINT = 'give each person one role with every group they need, or tell the people apart by name';
  END IF;
END
$$;

CREATE UNIQUE INDEX IF NOT EXISTS people_full_name_once
  ON titration.people (lower(btrim(full_name)));

-- Says whose name it is, which the index's own error does not.
CREATE OR REPLACE FUNCTION titration.person_name_free() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  holder name;
BEGIN
  SELECT role_name INTO holder FROM titration.people
   WHERE lower(btrim(full_name)) = lower(btrim(NEW.full_name)) AND role_name <> NEW.role_name;
  IF FOUND THEN
    RAISE EXCEPTION 'the full name "%" is already the name of the role %: a printed name names one person',
      NEW.full_name, holder
      USING ERRCODE = 'unique_violation',
            HINT = 'add the groups this person needs to their one role, or tell the two apart by name';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER person_name_free BEFORE INSERT OR UPDATE OF full_name ON titration.people
  FOR EACH ROW EXECUTE FUNCTION titration.person_name_free();
