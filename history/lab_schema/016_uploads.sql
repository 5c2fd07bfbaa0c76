-- Results moved from a bench's own record to the lab's record, each once by
-- its uuid, with their original times and their trail from that record;
-- the audit trail says who uploaded each and when.
INSERT INTO titration.audit_kinds (what) VALUES ('upload') ON CONFLICT DO NOTHING;

-- One row per uploaded result, by its uuid: who uploaded it and when (the
-- server's session and clock), when it was marked deleted in that record
-- (null when live), and that record's trail of the result as a list of
--   {"time": ..., "action": ..., "old": ..., "new": ..., "person": ...,
--    "reason": ...}
-- with the times as that record kept them. Written by upload_result alone;
-- never changed or removed.
CREATE TABLE IF NOT EXISTS titration.uploads (
  uuid uuid PRIMARY KEY,
  uploaded_by name NOT NULL DEFAULT session_user,
  uploaded_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz,
  trail jsonb NOT NULL DEFAULT '[]' CHECK (jsonb_typeof(trail) = 'array')
);

CREATE OR REPLACE FUNCTION titration.upload_kept() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    RAISE EXCEPTION 'an upload is never changed or removed' USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.uploaded_by := session_user;
  NEW.uploaded_at := clock_timestamp();
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER upload_kept BEFORE INSERT OR UPDATE OR DELETE ON titration.uploads
  FOR EACH ROW EXECUTE FUNCTION titration.upload_kept();
CREATE OR REPLACE TRIGGER uploads_not_truncated BEFORE TRUNCATE ON titration.uploads
  FOR EACH STATEMENT EXECUTE FUNCTION titration.upload_kept();

-- As 005's, but an uploaded result comes with the time it was marked
-- deleted in its own record, kept as it was there.
CREATE OR REPLACE FUNCTION titration.result_recorded() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NEW.recorded_by IS DISTINCT FROM session_user THEN
    RAISE EXCEPTION 'a result is recorded in the name of the one who records it (%), not of %',
      session_user, NEW.recorded_by USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.deleted_at IS NOT NULL
     AND NOT EXISTS (SELECT FROM titration.uploads u
                     WHERE u.uuid = NEW.uuid AND u.deleted_at = NEW.deleted_at) THEN
    RAISE EXCEPTION 'a new result is not marked deleted' USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.received_at := clock_timestamp();
  RETURN NEW;
END
$$;

-- The trail says who uploaded the result and when, with its original times
-- and its own record's trail; the insert row before it holds its fields.
CREATE OR REPLACE FUNCTION titration.result_uploaded() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  upload record;
BEGIN
  SELECT u.deleted_at, u.trail INTO upload FROM titration.uploads u WHERE u.uuid = NEW.uuid;
  IF FOUND THEN
    INSERT INTO titration.audit (what, result_id, new_value)
    VALUES ('upload', NEW.id, jsonb_build_object(
      'uuid', NEW.uuid, 'pressed_at', titration.utc_text(NEW.pressed_at),
      'deleted_at', titration.utc_text(upload.deleted_at), 'trail', upload.trail)::text);
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER result_uploaded AFTER INSERT ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_uploaded();

-- Uploads one result of the caller's own record in the caller's name;
-- its id, or null when its uuid is in the lab's record already (each is
-- uploaded once, however often this is asked).
CREATE OR REPLACE FUNCTION titration.upload_result(
  result_uuid uuid, pressed_at timestamptz, element text, sample_mass text, volume_edta text,
  volume_x text, content_hundredths bigint, label text, origin text, titrant_lot text,
  titrant_factor text, titrant_expired boolean, deleted_at timestamptz, trail jsonb)
RETURNS bigint
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  id bigint;
BEGIN
  IF EXISTS (SELECT FROM titration.results r WHERE r.uuid = result_uuid) THEN
    RETURN NULL;
  END IF;
  INSERT INTO titration.uploads (uuid, deleted_at, trail)
  VALUES (result_uuid, upload_result.deleted_at, coalesce(trail, '[]'));
  INSERT INTO titration.results AS r (uuid, pressed_at, element, sample_mass, volume_edta, volume_x,
                                      content_hundredths, label, origin, titrant_lot,
                                      titrant_factor, titrant_expired, deleted_at)
  VALUES (result_uuid, upload_result.pressed_at, upload_result.element, upload_result.sample_mass,
          upload_result.volume_edta, upload_result.volume_x, upload_result.content_hundredths,
          upload_result.label, upload_result.origin, upload_result.titrant_lot,
          upload_result.titrant_factor, upload_result.titrant_expired, upload_result.deleted_at)
  RETURNING r.id INTO id;
  RETURN id;
END
$$;

GRANT SELECT ON titration.uploads TO titration_analyst, titration_reviewer, titration_admin;
ALTER TABLE titration.uploads ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.uploads;
CREATE POLICY lab_reads ON titration.uploads FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
-- An analyst uploads the results they pressed on their own PC.
REVOKE ALL ON FUNCTION titration.upload_result(uuid, timestamptz, text, text, text, text, bigint,
                                               text, text, text, text, boolean, timestamptz, jsonb)
  FROM PUBLIC;
GRANT EXECUTE ON FUNCTION titration.upload_result(uuid, timestamptz, text, text, text, text,
                                                  bigint, text, text, text, text, boolean,
                                                  timestamptz, jsonb)
  TO titration_analyst;
