-- What may happen to a result, enforced by the server for every role, the
-- table's owner included: a result is recorded in its recorder's own name
-- at the server's time; its fields and content never change; nobody removes
-- it. Its label is changed by its recorder alone, and a label already set
-- needs a reason to change (the first label of a new result needs none).
-- Marking it deleted, or live again, takes its recorder or a reviewer, and
-- a reason. Each change writes its audit row and tells the benches
-- (NOTIFY titration_results, payload {"id": ..., "what": ...}).
--
-- Reasons: the functions set_label, mark_deleted and restore below take the
-- reason as an argument and hand it to the triggers through the transaction-
-- local setting titration.reason, which they clear again before returning.
-- The lab's roles may change results through these functions alone: no role
-- of the lab has UPDATE on the table.

-- Times in the trail and in NOTIFY payloads, the same in every time zone.
CREATE OR REPLACE FUNCTION titration.utc_text(moment timestamptz) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
RETURN to_char(moment AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"');

-- The reason of the change under way, or null when none was given.
CREATE OR REPLACE FUNCTION titration.current_reason() RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
RETURN nullif(btrim(current_setting('titration.reason', true)), '');

CREATE OR REPLACE FUNCTION titration.result_recorded() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NEW.recorded_by IS DISTINCT FROM session_user THEN
    RAISE EXCEPTION 'a result is recorded in the name of the one who records it (%), not of %',
      session_user, NEW.recorded_by USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.deleted_at IS NOT NULL THEN
    RAISE EXCEPTION 'a new result is not marked deleted' USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.received_at := clock_timestamp();
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_recorded BEFORE INSERT ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_recorded();

CREATE OR REPLACE FUNCTION titration.result_changed() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  reason text := titration.current_reason();
BEGIN
  IF (NEW.id, NEW.uuid, NEW.recorded_by, NEW.received_at, NEW.pressed_at, NEW.element,
      NEW.sample_mass, NEW.volume_edta, NEW.volume_x, NEW.content_hundredths)
     IS DISTINCT FROM
     (OLD.id, OLD.uuid, OLD.recorded_by, OLD.received_at, OLD.pressed_at, OLD.element,
      OLD.sample_mass, OLD.volume_edta, OLD.volume_x, OLD.content_hundredths) THEN
    RAISE EXCEPTION 'the fields and the content of result % never change', OLD.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.label IS DISTINCT FROM OLD.label THEN
    IF OLD.recorded_by <> session_user THEN
      RAISE EXCEPTION 'result % is labelled by %, who recorded it, alone', OLD.id, OLD.recorded_by
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF OLD.label <> '' AND reason IS NULL THEN
      RAISE EXCEPTION 'changing the label of result % needs a reason', OLD.id
        USING ERRCODE = 'TR001';
    END IF;
  END IF;
  IF (NEW.deleted_at IS NULL) <> (OLD.deleted_at IS NULL) THEN
    IF OLD.recorded_by <> session_user
       AND NOT pg_has_role(session_user, 'titration_reviewer', 'MEMBER') THEN
      RAISE EXCEPTION 'result % is marked deleted or live again by %, who recorded it, or a reviewer',
        OLD.id, OLD.recorded_by USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF reason IS NULL THEN
      RAISE EXCEPTION 'marking result % deleted or live again needs a reason', OLD.id
        USING ERRCODE = 'TR001';
    END IF;
    IF NEW.deleted_at IS NOT NULL THEN
      NEW.deleted_at := clock_timestamp();
    END IF;
  ELSIF NEW.deleted_at IS DISTINCT FROM OLD.deleted_at THEN
    RAISE EXCEPTION 'the time result % was marked deleted never changes', OLD.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_changed BEFORE UPDATE ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_changed();

CREATE OR REPLACE FUNCTION titration.refuse_result_removal() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  RAISE EXCEPTION 'results are never removed: they are marked deleted'
    USING ERRCODE = 'insufficient_privilege';
END
$$;
CREATE OR REPLACE TRIGGER result_not_removed BEFORE DELETE ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.refuse_result_removal();
CREATE OR REPLACE TRIGGER results_not_truncated BEFORE TRUNCATE ON titration.results
  FOR EACH STATEMENT EXECUTE FUNCTION titration.refuse_result_removal();

-- The trail and the benches hear of every change.
CREATE OR REPLACE FUNCTION titration.result_audited() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  reason text := titration.current_reason();
  what text;
BEGIN
  IF TG_OP = 'INSERT' THEN
    what := 'insert';
    INSERT INTO titration.audit (what, result_id, new_value)
    VALUES (what, NEW.id, jsonb_build_object(
      'uuid', NEW.uuid, 'recorded_by', NEW.recorded_by,
      'received_at', titration.utc_text(NEW.received_at),
      'pressed_at', titration.utc_text(NEW.pressed_at), 'element', NEW.element,
      'sample_mass', NEW.sample_mass, 'volume_edta', NEW.volume_edta, 'volume_x', NEW.volume_x,
      'content_hundredths', NEW.content_hundredths, 'label', NEW.label)::text);
  ELSE
    IF NEW.label IS DISTINCT FROM OLD.label THEN
      what := 'label';
      INSERT INTO titration.audit (what, result_id, old_value, new_value, reason)
      VALUES (what, NEW.id, OLD.label, NEW.label, reason);
    END IF;
    IF OLD.deleted_at IS NULL AND NEW.deleted_at IS NOT NULL THEN
      what := 'delete';
      INSERT INTO titration.audit (what, result_id, new_value, reason)
      VALUES (what, NEW.id, titration.utc_text(NEW.deleted_at), reason);
    ELSIF OLD.deleted_at IS NOT NULL AND NEW.deleted_at IS NULL THEN
      what := 'restore';
      INSERT INTO titration.audit (what, result_id, old_value, reason)
      VALUES (what, NEW.id, titration.utc_text(OLD.deleted_at), reason);
    END IF;
  END IF;
  IF what IS NOT NULL THEN
    PERFORM pg_notify('titration_results', jsonb_build_object('id', NEW.id, 'what', what)::text);
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER result_audited AFTER INSERT OR UPDATE ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_audited();

-- The ways the lab's roles change results, each with its reason. They run
-- as the schema's owner, and the triggers above judge who asked
-- (session_user). Results already so, and ids of no result, are left alone;
-- each returns how many results it changed.
CREATE OR REPLACE FUNCTION titration.set_label(result_id bigint, new_label text,
                                               reason text DEFAULT NULL)
RETURNS integer
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  changed integer;
BEGIN
  PERFORM set_config('titration.reason', coalesce(reason, ''), true);
  UPDATE titration.results r SET label = new_label
  WHERE r.id = result_id AND r.label IS DISTINCT FROM new_label;
  GET DIAGNOSTICS changed = ROW_COUNT;
  PERFORM set_config('titration.reason', '', true);
  RETURN changed;
END
$$;

CREATE OR REPLACE FUNCTION titration.mark_deleted(result_ids bigint[], reason text)
RETURNS integer
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  changed integer;
BEGIN
  PERFORM set_config('titration.reason', coalesce(reason, ''), true);
  UPDATE titration.results r SET deleted_at = clock_timestamp()
  WHERE r.id = ANY (result_ids) AND r.deleted_at IS NULL;
  GET DIAGNOSTICS changed = ROW_COUNT;
  PERFORM set_config('titration.reason', '', true);
  RETURN changed;
END
$$;

CREATE OR REPLACE FUNCTION titration.restore(result_ids bigint[], reason text)
RETURNS integer
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  changed integer;
BEGIN
  PERFORM set_config('titration.reason', coalesce(reason, ''), true);
  UPDATE titration.results r SET deleted_at = NULL
  WHERE r.id = ANY (result_ids) AND r.deleted_at IS NOT NULL;
  GET DIAGNOSTICS changed = ROW_COUNT;
  PERFORM set_config('titration.reason', '', true);
  RETURN changed;
END
$$;
