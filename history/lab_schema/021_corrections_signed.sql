-- A signature on a correction signs what it replaces and why as well: a
-- reviewer who reviews it reviews the correction, not only a new result.
-- Other results' signed content stays as it was, key for key.
CREATE OR REPLACE FUNCTION titration.signed_content(result titration.results)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
RETURN (jsonb_build_object(
  'element', result.element, 'sample_mass', result.sample_mass,
  'volume_edta', result.volume_edta, 'volume_x', result.volume_x,
  'content_hundredths', result.content_hundredths, 'label', result.label,
  'recorded_by', result.recorded_by,
  'analyst', coalesce((SELECT p.full_name FROM titration.people p
                       WHERE p.role_name = result.recorded_by), result.recorded_by),
  'pressed_at', titration.utc_text(result.pressed_at), 'uuid', result.uuid)
  || CASE WHEN result.replaces IS NULL THEN '{}'::jsonb
          ELSE jsonb_build_object('replaces', result.replaces,
                                  'replaced_because', result.replaced_because) END)::text;
