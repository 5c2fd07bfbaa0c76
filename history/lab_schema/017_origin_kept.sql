-- Where a result was pressed is one of its fields: it never changes, and
-- its insert row in the trail records it, so that titration-lab verify
-- finds it changed round the triggers too.
CREATE OR REPLACE FUNCTION titration.result_origin_kept() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NEW.origin IS DISTINCT FROM OLD.origin THEN
    RAISE EXCEPTION 'result % keeps where it was pressed', OLD.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_origin_kept BEFORE UPDATE ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_origin_kept();

-- As 005's, with the origin in the insert row.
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
      'content_hundredths', NEW.content_hundredths, 'label', NEW.label,
      'origin', NEW.origin)::text);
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
