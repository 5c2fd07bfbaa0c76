-- Signatures: a reviewer signs results "reviewed", and later "released".
-- The server enforces every rule, for every role, the table's owner
-- included:
--   only a reviewer signs, in their own session (session_user), with the
--   full name the lab's list gives them;
--   nobody signs a result they recorded themselves (four eyes);
--   a result is released only when its latest review still holds;
--   a released result never changes and is never marked deleted: a
--   correction is a new result;
--   a label changed after a review makes the result "changed" (changed
--   after signing), which needs a new review before release.
-- A signature keeps what was signed (the element, the three fields as
-- typed, the content, the label, the analyst, the time of the press) as
-- text with its SHA-256, and joins the audit trail's chain. Signatures are
-- given through titration.sign alone: no role of the lab may insert one,
-- and the table's trigger refuses a row that did not come through it.
--
-- The bench signs on a connection of its own, opened with the password the
-- person typed; the lab's pg_hba.conf asks reviewers for their password
-- (scram-sha-256), so a signature's session is proof of it.

ALTER TABLE titration.results ADD COLUMN IF NOT EXISTS signature_state text NOT NULL
  DEFAULT 'recorded' CHECK (signature_state IN ('recorded', 'reviewed', 'released', 'changed'));
-- The results still to review: never reviewed, or changed after signing.
CREATE INDEX IF NOT EXISTS results_unreviewed ON titration.results (id)
  WHERE signature_state IN ('recorded', 'changed');

INSERT INTO titration.audit_kinds (what) VALUES ('review'), ('release') ON CONFLICT DO NOTHING;

CREATE TABLE IF NOT EXISTS titration.signatures (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  result_id bigint NOT NULL REFERENCES titration.results (id),
  meaning text NOT NULL CHECK (meaning IN ('reviewed', 'released')),
  signed_by name NOT NULL,
  full_name text NOT NULL,
  signed_at timestamptz NOT NULL,
  signed_content text NOT NULL,
  content_sha256 text NOT NULL
);
CREATE INDEX IF NOT EXISTS signatures_result ON titration.signatures (result_id, id);

-- What a signature signs, as canonical text (jsonb orders its keys).
CREATE OR REPLACE FUNCTION titration.signed_content(result titration.results)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
RETURN jsonb_build_object(
  'element', result.element, 'sample_mass', result.sample_mass,
  'volume_edta', result.volume_edta, 'volume_x', result.volume_x,
  'content_hundredths', result.content_hundredths, 'label', result.label,
  'recorded_by', result.recorded_by,
  'analyst', coalesce((SELECT p.full_name FROM titration.people p
                       WHERE p.role_name = result.recorded_by), result.recorded_by),
  'pressed_at', titration.utc_text(result.pressed_at), 'uuid', result.uuid)::text;

-- A new result is recorded, whatever its row says.
CREATE OR REPLACE FUNCTION titration.result_signature_recorded() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  NEW.signature_state := 'recorded';
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_signature_recorded BEFORE INSERT ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_signature_recorded();

-- A released result stays as it was signed; a signed label that changes
-- makes the result changed after signing; the state itself moves only
-- with a signature (the signatures' trigger, one level down).
CREATE OR REPLACE FUNCTION titration.result_signature_kept() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF OLD.signature_state = 'released' AND NEW.signature_state = 'released' THEN
    RAISE EXCEPTION 'result % is released: it never changes (a correction is a new result)',
      OLD.id USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.signature_state IS DISTINCT FROM OLD.signature_state AND pg_trigger_depth() < 2 THEN
    RAISE EXCEPTION 'the state of result % changes with a signature alone', OLD.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.label IS DISTINCT FROM OLD.label AND OLD.signature_state = 'reviewed' THEN
    NEW.signature_state := 'changed';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_signature_kept BEFORE UPDATE ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_signature_kept();

-- Every rule of a signature, judged on the result as it is now (locked, so
-- that its label cannot change between the judging and the signing).
CREATE OR REPLACE FUNCTION titration.signature_given() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  signed titration.results;
BEGIN
  IF TG_OP <> 'INSERT' THEN
    RAISE EXCEPTION 'a signature is never changed or removed'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF coalesce(current_setting('titration.signing', true), '') <> 'on' THEN
    RAISE EXCEPTION 'a signature is given through titration.sign alone'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NOT pg_has_role(session_user, 'titration_reviewer', 'MEMBER') THEN
    RAISE EXCEPTION '% is not a reviewer of the lab: only reviewers sign', session_user
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  SELECT p.full_name INTO NEW.full_name FROM titration.people p WHERE p.role_name = session_user;
  IF NEW.full_name IS NULL THEN
    RAISE EXCEPTION '% has no full name in the lab''s list of people to sign with', session_user
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  SELECT * INTO signed FROM titration.results r WHERE r.id = NEW.result_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'there is no result %', NEW.result_id USING ERRCODE = 'no_data_found';
  END IF;
  IF signed.recorded_by = session_user THEN
    RAISE EXCEPTION 'result % was recorded by %: nobody signs a result of their own',
      signed.id, session_user USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF signed.deleted_at IS NOT NULL THEN
    RAISE EXCEPTION 'result % is marked deleted: it is not signed', signed.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF signed.signature_state = 'released' THEN
    RAISE EXCEPTION 'result % is released already', signed.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.meaning = 'released' AND signed.signature_state <> 'reviewed' THEN
    RAISE EXCEPTION 'result % is released only after its review (it is %)', signed.id,
      CASE signed.signature_state WHEN 'changed' THEN 'changed after signing' ELSE 'not reviewed' END
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.meaning = 'reviewed' AND signed.signature_state = 'reviewed' THEN
    RAISE EXCEPTION 'result % is reviewed already', signed.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.signed_by := session_user;
  NEW.signed_at := clock_timestamp();
  NEW.signed_content := titration.signed_content(signed);
  NEW.content_sha256 := encode(sha256(convert_to(NEW.signed_content, 'UTF8')), 'hex');
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER signature_given BEFORE INSERT OR UPDATE OR DELETE
  ON titration.signatures FOR EACH ROW EXECUTE FUNCTION titration.signature_given();

CREATE OR REPLACE FUNCTION titration.refuse_signature_removal() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  RAISE EXCEPTION 'a signature is never changed or removed'
    USING ERRCODE = 'insufficient_privilege';
END
$$;
CREATE OR REPLACE TRIGGER signatures_not_truncated BEFORE TRUNCATE ON titration.signatures
  FOR EACH STATEMENT EXECUTE FUNCTION titration.refuse_signature_removal();

-- The signature moves the result's state, joins the trail's chain (with
-- the hash of what was signed), and the benches hear of it.
CREATE OR REPLACE FUNCTION titration.signature_audited() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  what text := CASE NEW.meaning WHEN 'reviewed' THEN 'review' ELSE 'release' END;
BEGIN
  UPDATE titration.results SET signature_state = NEW.meaning WHERE id = NEW.result_id;
  INSERT INTO titration.audit (what, result_id, new_value)
  VALUES (what, NEW.result_id, jsonb_build_object(
    'signature', NEW.id, 'meaning', NEW.meaning, 'signed_by', NEW.signed_by,
    'full_name', NEW.full_name, 'signed_at', titration.utc_text(NEW.signed_at),
    'content_sha256', NEW.content_sha256)::text);
  PERFORM pg_notify('titration_results',
                    jsonb_build_object('id', NEW.result_id, 'what', what)::text);
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER signature_audited AFTER INSERT ON titration.signatures
  FOR EACH ROW EXECUTE FUNCTION titration.signature_audited();

-- Signs these results with one meaning, all of them or none; the number
-- signed. Runs as the schema's owner; the triggers judge who asked.
CREATE OR REPLACE FUNCTION titration.sign(result_ids bigint[], meaning text)
RETURNS integer
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  signed integer;
BEGIN
  IF meaning IS NULL OR meaning NOT IN ('reviewed', 'released') THEN
    RAISE EXCEPTION 'a signature means reviewed or released, not %', coalesce(meaning, 'nothing')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF coalesce(cardinality(result_ids), 0) = 0 THEN
    RAISE EXCEPTION 'no result to sign' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  PERFORM set_config('titration.signing', 'on', true);
  INSERT INTO titration.signatures (result_id, meaning)
  SELECT DISTINCT id, sign.meaning FROM unnest(result_ids) AS id ORDER BY id;
  GET DIAGNOSTICS signed = ROW_COUNT;
  PERFORM set_config('titration.signing', '', true);
  RETURN signed;
END
$$;

REVOKE ALL ON FUNCTION titration.sign(bigint[], text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION titration.sign(bigint[], text) TO titration_reviewer;
REVOKE ALL ON FUNCTION titration.signed_content(titration.results) FROM PUBLIC;
GRANT SELECT ON titration.signatures TO titration_analyst, titration_reviewer, titration_admin;

ALTER TABLE titration.signatures ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS lab_reads ON titration.signatures;
CREATE POLICY lab_reads ON titration.signatures FOR SELECT
  TO titration_analyst, titration_reviewer, titration_admin USING (true);
