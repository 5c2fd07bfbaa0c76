-- Who may do what, by grants and row-level security; the triggers judge
-- each change on top of these (005, 006). Nothing here is granted to
-- PUBLIC: a role outside the lab's groups sees nothing of the record.
GRANT USAGE ON SCHEMA titration TO titration_analyst, titration_reviewer, titration_admin;

-- Everyone of the lab reads all of it.
GRANT SELECT ON titration.results, titration.people, titration.audit, titration.audit_head,
  titration.schema_migrations
  TO titration_analyst, titration_reviewer, titration_admin;

-- An analyst records results with the columns a bench knows; the server
-- fills in the id, who, when it arrived, and deleted_at.
GRANT INSERT (uuid, pressed_at, element, sample_mass, volume_edta, volume_x, content_hundredths,
              label)
  ON titration.results TO titration_analyst;

-- Results change through these functions alone, which pass the reason on.
REVOKE ALL ON FUNCTION titration.set_label(bigint, text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION titration.mark_deleted(bigint[], text) FROM PUBLIC;
REVOKE ALL ON FUNCTION titration.restore(bigint[], text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION titration.set_label(bigint, text, text) TO titration_analyst;
GRANT EXECUTE ON FUNCTION titration.mark_deleted(bigint[], text),
                          titration.restore(bigint[], text)
  TO titration_analyst, titration_reviewer;

-- The administrators keep the list of people (add_person also needs
-- CREATEROLE, for the roles themselves).
GRANT INSERT (role_name, full_name), UPDATE (full_name) ON titration.people TO titration_admin;
GRANT EXECUTE ON FUNCTION titration.add_person(text, text, text) TO titration_admin;

-- The trail's writers run as the owner; nobody calls them.
REVOKE ALL ON FUNCTION titration.audit_hash(bigint, timestamptz, name, text, bigint, name, text,
                                            text, text, text) FROM PUBLIC;

ALTER TABLE titration.results ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.results;
CREATE POLICY lab_reads ON titration.results FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS recorded_in_own_name ON titration.results;
CREATE POLICY recorded_in_own_name ON titration.results FOR INSERT
  TO titration_analyst WITH CHECK (recorded_by = session_user);

ALTER TABLE titration.audit ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.audit;
CREATE POLICY lab_reads ON titration.audit FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);

ALTER TABLE titration.people ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.people;
CREATE POLICY lab_reads ON titration.people FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
DROP POLICY IF EXISTS admins_keep ON titration.people;
CREATE POLICY admins_keep ON titration.people FOR ALL
  TO titration_admin USING (true) WITH CHECK (true);
