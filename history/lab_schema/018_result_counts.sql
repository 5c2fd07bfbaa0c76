-- How many results the record holds, and how many of them are live, kept
-- by the server with every change, so that a bench opening a record of
-- millions of rows learns its size without counting them. Every writer of
-- results already waits its turn at the audit trail's head (taken first, by
-- result_audited, which fires before result_counted), so keeping the count
-- adds no wait of its own and no new order of locks.
CREATE TABLE IF NOT EXISTS titration.result_counts (
  one boolean PRIMARY KEY DEFAULT true CHECK (one),
  all_results bigint NOT NULL CHECK (all_results >= 0),
  live_results bigint NOT NULL CHECK (live_results >= 0 AND live_results <= all_results)
);
-- Counted once, with no result written meanwhile.
LOCK TABLE titration.results IN SHARE MODE;
INSERT INTO titration.result_counts (all_results, live_results)
SELECT count(*), count(*) FILTER (WHERE deleted_at IS NULL) FROM titration.results
ON CONFLICT DO NOTHING;

CREATE OR REPLACE FUNCTION titration.result_counted() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    -- An uploaded result may arrive deleted.
    UPDATE titration.result_counts
    SET all_results = all_results + 1,
        live_results = live_results + CASE WHEN NEW.deleted_at IS NULL THEN 1 ELSE 0 END;
  ELSIF (OLD.deleted_at IS NULL) <> (NEW.deleted_at IS NULL) THEN
    UPDATE titration.result_counts
    SET live_results = live_results + CASE WHEN NEW.deleted_at IS NULL THEN 1 ELSE -1 END;
  END IF;
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER result_counted AFTER INSERT OR UPDATE OF deleted_at
  ON titration.results FOR EACH ROW EXECUTE FUNCTION titration.result_counted();

GRANT SELECT ON titration.result_counts TO titration_analyst, titration_reviewer, titration_admin;
