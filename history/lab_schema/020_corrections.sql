-- A released result never changes; a correction is a new result that
-- names the one it replaces and says why. Both are set at the insert and
-- never change, the replaced result is a live one of the same element,
-- each result is replaced at most once, and the correction's insert row in
-- the trail records what it replaces with the reason.
ALTER TABLE titration.results
  ADD COLUMN IF NOT EXISTS replaces bigint REFERENCES titration.results (id),
  ADD COLUMN IF NOT EXISTS replaced_because text
    CHECK (btrim(replaced_because) <> '' AND length(replaced_because) <= 1000);
ALTER TABLE titration.results DROP CONSTRAINT IF EXISTS results_replaces_with_reason;
ALTER TABLE titration.results ADD CONSTRAINT results_replaces_with_reason
  CHECK ((replaces IS NULL) = (replaced_because IS NULL));
-- Also finds a result's correction.
CREATE UNIQUE INDEX IF NOT EXISTS results_replaced_once ON titration.results (replaces)
  WHERE replaces IS NOT NULL;

-- Reads the replaced result whoever records the correction.
CREATE OR REPLACE FUNCTION titration.result_correction_checked() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  replaced record;
  correction bigint;
BEGIN
  IF NEW.replaces IS NULL THEN
    RETURN NEW;
  END IF;
  SELECT r.element, r.deleted_at INTO replaced FROM titration.results r WHERE r.id = NEW.replaces;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'there is no result % to correct', NEW.replaces
      USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF replaced.element IS DISTINCT FROM NEW.element THEN
    RAISE EXCEPTION 'a correction of result % is a result of %, as it is, not of %', NEW.replaces,
      replaced.element, NEW.element USING ERRCODE = 'check_violation';
  END IF;
  IF replaced.deleted_at IS NOT NULL THEN
    RAISE EXCEPTION 'result % is marked deleted: there is nothing to correct', NEW.replaces
      USING ERRCODE = 'check_violation';
  END IF;
  -- The same correction sent again after a lost answer is let through to
  -- its uuid's conflict, which an ON CONFLICT DO NOTHING takes.
  SELECT r.id INTO correction FROM titration.results r
   WHERE r.replaces = NEW.replaces AND r.uuid <> NEW.uuid;
  IF FOUND THEN
    RAISE EXCEPTION 'result % is corrected already, by result %', NEW.replaces, correction
      USING ERRCODE = 'unique_violation';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_correction_checked BEFORE INSERT ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_correction_checked();

CREATE OR REPLACE FUNCTION titration.result_correction_kept() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NEW.replaces IS DISTINCT FROM OLD.replaces
     OR NEW.replaced_because IS DISTINCT FROM OLD.replaced_because THEN
    RAISE EXCEPTION 'result % keeps what it replaces and why', OLD.id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER result_correction_kept BEFORE UPDATE ON titration.results
  FOR EACH ROW EXECUTE FUNCTION titration.result_correction_kept();

GRANT INSERT (replaces, replaced_because) ON titration.results TO titration_analyst;

-- As 017's, with what a correction replaces in its insert row, and why as
-- that row's reason.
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
    INSERT INTO titration.audit (what, result_id, new_value, reason)
    VALUES (what, NEW.id, (jsonb_build_object(
      'uuid', NEW.uuid, 'recorded_by', NEW.recorded_by,
      'received_at', titration.utc_text(NEW.received_at),
      'pressed_at', titration.utc_text(NEW.pressed_at), 'element', NEW.element,
      'sample_mass', NEW.sample_mass, 'volume_edta', NEW.volume_edta, 'volume_x', NEW.volume_x,
      'content_hundredths', NEW.content_hundredths, 'label', NEW.label,
      'origin', NEW.origin)
      || CASE WHEN NEW.replaces IS NULL THEN '{}'::jsonb
              ELSE jsonb_build_object('replaces', NEW.replaces) END)::text,
      NEW.replaced_because);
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
