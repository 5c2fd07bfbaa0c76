-- The audit trail: one row for every change of the record, written by the
-- server's own triggers in the same transaction as the change. Who is the
-- session's role, when the server's clock; what, the old and the new value,
-- and why (the reason, where one is needed).
--
-- It is a hash chain. Row n carries previous_hash, the hash of row n - 1
-- (64 zeros for row 1), and hash, the SHA-256 in hex of the UTF-8 text of
--   jsonb_build_array(seq, at as microseconds since 1970 UTC, who, what,
--                     result_id, person, old_value, new_value, reason,
--                     previous_hash)
-- so a row changed, removed or put in between breaks the chain from there
-- on; titration-lab verify recomputes it. audit_head holds the last row's
-- number and hash: rows cut off the end show too.
CREATE TABLE IF NOT EXISTS titration.audit (
  seq bigint PRIMARY KEY,
  at timestamptz NOT NULL,
  who name NOT NULL,
  what text NOT NULL CHECK (what IN ('insert', 'label', 'delete', 'restore', 'person')),
  result_id bigint,
  person name,
  old_value text,
  new_value text,
  reason text,
  previous_hash text NOT NULL,
  hash text NOT NULL
);
CREATE INDEX IF NOT EXISTS audit_result ON titration.audit (result_id, seq)
  WHERE result_id IS NOT NULL;

CREATE TABLE IF NOT EXISTS titration.audit_head (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  seq bigint NOT NULL,
  hash text NOT NULL
);
INSERT INTO titration.audit_head (seq, hash) VALUES (0, repeat('0', 64)) ON CONFLICT DO NOTHING;

CREATE OR REPLACE FUNCTION titration.audit_hash(
  seq bigint, at timestamptz, who name, what text, result_id bigint, person name,
  old_value text, new_value text, reason text, previous_hash text)
RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
RETURN encode(sha256(convert_to(jsonb_build_array(
  seq, (extract(epoch FROM at) * 1000000)::bigint, who, what, result_id, person,
  old_value, new_value, reason, previous_hash)::text, 'UTF8')), 'hex');

-- Every row of the trail comes through here: it takes the next number and
-- the previous hash under the head's row lock, which the transaction keeps
-- until it ends, so concurrent writers take turns and never chain two rows
-- onto the same one. Only the server's triggers write the trail.
CREATE OR REPLACE FUNCTION titration.audit_chain() RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  head record;
BEGIN
  IF pg_trigger_depth() < 2 THEN
    RAISE EXCEPTION 'the audit trail is written by the record''s own triggers alone'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  SELECT h.seq, h.hash INTO head FROM titration.audit_head h FOR UPDATE;
  NEW.seq := head.seq + 1;
  NEW.at := clock_timestamp();
  NEW.who := session_user;
  NEW.previous_hash := head.hash;
  NEW.hash := titration.audit_hash(NEW.seq, NEW.at, NEW.who, NEW.what, NEW.result_id, NEW.person,
                                   NEW.old_value, NEW.new_value, NEW.reason, NEW.previous_hash);
  UPDATE titration.audit_head SET seq = NEW.seq, hash = NEW.hash;
  RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER audit_chain BEFORE INSERT ON titration.audit
  FOR EACH ROW EXECUTE FUNCTION titration.audit_chain();

-- Nobody changes or removes a row of the trail, nor moves its head.
CREATE OR REPLACE FUNCTION titration.refuse_audit_change() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF TG_TABLE_NAME = 'audit_head' AND TG_OP = 'UPDATE' AND pg_trigger_depth() > 1 THEN
    RETURN NEW;
  END IF;
  RAISE EXCEPTION 'the audit trail is never changed or removed'
    USING ERRCODE = 'insufficient_privilege';
END
$$;
CREATE OR REPLACE TRIGGER audit_unchanged BEFORE UPDATE OR DELETE ON titration.audit
  FOR EACH ROW EXECUTE FUNCTION titration.refuse_audit_change();
CREATE OR REPLACE TRIGGER audit_not_truncated BEFORE TRUNCATE ON titration.audit
  FOR EACH STATEMENT EXECUTE FUNCTION titration.refuse_audit_change();
CREATE OR REPLACE TRIGGER audit_head_moved_by_chain BEFORE UPDATE OR DELETE ON titration.audit_head
  FOR EACH ROW EXECUTE FUNCTION titration.refuse_audit_change();
CREATE OR REPLACE TRIGGER audit_head_not_truncated BEFORE TRUNCATE ON titration.audit_head
  FOR EACH STATEMENT EXECUTE FUNCTION titration.refuse_audit_change();
