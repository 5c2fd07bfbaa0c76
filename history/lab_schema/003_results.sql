-- The results. A row is made at a bench's press and its fields never change
-- afterwards; only its label, and whether it is marked deleted, do. The
-- server says who recorded it (the session's role) and when it arrived (its
-- own clock); the bench says when it was pressed. The uuid, made at the
-- press, lets a bench send a row again after a lost answer: the second one
-- is refused.
CREATE TABLE IF NOT EXISTS titration.results (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  uuid uuid NOT NULL UNIQUE,
  recorded_by name NOT NULL DEFAULT session_user,
  received_at timestamptz NOT NULL DEFAULT now(),
  pressed_at timestamptz NOT NULL,
  element text NOT NULL CHECK (element <> '' AND length(element) <= 32767),
  sample_mass text NOT NULL CHECK (length(sample_mass) <= 32767),
  volume_edta text NOT NULL CHECK (length(volume_edta) <= 32767),
  volume_x text NOT NULL CHECK (length(volume_x) <= 32767),
  content_hundredths bigint NOT NULL,
  label text NOT NULL DEFAULT '' CHECK (length(label) <= 200),
  deleted_at timestamptz
);

-- Pages by key, the live rows alone, one element's latest, one analyst's.
CREATE INDEX IF NOT EXISTS results_live ON titration.results (id) WHERE deleted_at IS NULL;
CREATE INDEX IF NOT EXISTS results_element ON titration.results (element, id);
CREATE INDEX IF NOT EXISTS results_recorded_by ON titration.results (recorded_by, id);
CREATE INDEX IF NOT EXISTS results_pressed_at ON titration.results (pressed_at);
