-- The History window sorts by any column and reads the result in pages by
-- key (the sort value, then the id): one index per sort walks those pages
-- in order, and the live rows alone have their own for the usual view.
CREATE INDEX IF NOT EXISTS results_sort_pressed_at ON titration.results (pressed_at, id);
CREATE INDEX IF NOT EXISTS results_sort_sample_mass ON titration.results (sample_mass, id);
CREATE INDEX IF NOT EXISTS results_sort_volume_edta ON titration.results (volume_edta, id);
CREATE INDEX IF NOT EXISTS results_sort_volume_x ON titration.results (volume_x, id);
CREATE INDEX IF NOT EXISTS results_sort_content ON titration.results (content_hundredths, id);
CREATE INDEX IF NOT EXISTS results_sort_label ON titration.results (label, id);
