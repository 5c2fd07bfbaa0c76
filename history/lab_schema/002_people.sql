-- The lab's three groups, and its people. Each person logs in as a role of
-- their own (a shared account is not supported) that is a member of one or
-- more groups:
--   titration_analyst   records results and labels their own;
--   titration_reviewer  marks anyone's results deleted or live again;
--   titration_admin     keeps the list of people.
-- Everyone of the lab reads every result and the whole audit trail.
-- Roles belong to the whole cluster: one lab, one cluster.
DO $$
DECLARE
  lab_group text;
BEGIN
  FOREACH lab_group IN ARRAY ARRAY['titration_analyst', 'titration_reviewer', 'titration_admin'] LOOP
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = lab_group) THEN
      EXECUTE format('CREATE ROLE %I NOLOGIN', lab_group);
    END IF;
  END LOOP;
END
$$;
COMMENT ON ROLE titration_analyst IS 'Titration lab: records results and labels their own';
COMMENT ON ROLE titration_reviewer IS 'Titration lab: marks results deleted or live again';
COMMENT ON ROLE titration_admin IS 'Titration lab: keeps the list of people';

-- The full name that reports show for each role; a row is never removed,
-- so old results keep their analyst's name.
CREATE TABLE IF NOT EXISTS titration.people (
  role_name name PRIMARY KEY,
  full_name text NOT NULL CHECK (btrim(full_name) <> '' AND length(full_name) <= 200),
  added_at timestamptz NOT NULL DEFAULT now(),
  added_by name NOT NULL DEFAULT session_user
);

-- Makes a person: the role with its login (unless it exists), its group,
-- its full name. Runs with the caller's rights, who needs CREATEROLE; the
-- role's name is quoted by format('%I'), never spliced in as it came.
-- True when the role was created, false when it existed already.
CREATE OR REPLACE FUNCTION titration.add_person(person text, name_in_full text, lab_group text)
RETURNS boolean
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  created boolean := false;
BEGIN
  IF lab_group IS NULL
     OR lab_group NOT IN ('titration_analyst', 'titration_reviewer', 'titration_admin') THEN
    RAISE EXCEPTION 'no such group of the lab: %', lab_group USING ERRCODE = 'invalid_parameter_value';
  END IF;
  -- Longer names would be cut short without an error.
  IF person IS NULL OR octet_length(person) NOT BETWEEN 1 AND 63 THEN
    RAISE EXCEPTION 'a role name has 1 to 63 bytes' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF person IN ('titration_analyst', 'titration_reviewer', 'titration_admin') THEN
    RAISE EXCEPTION '% is a group of the lab, not a person', person
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = person) THEN
    EXECUTE format('CREATE ROLE %I LOGIN', person);
    created := true;
  END IF;
  EXECUTE format('GRANT %I TO %I', lab_group, person);
  INSERT INTO titration.people AS p (role_name, full_name) VALUES (person, name_in_full)
    ON CONFLICT (role_name) DO UPDATE SET full_name = excluded.full_name
    WHERE p.full_name IS DISTINCT FROM excluded.full_name;
  RETURN created;
END
$$;
REVOKE ALL ON FUNCTION titration.add_person(text, text, text) FROM PUBLIC;
