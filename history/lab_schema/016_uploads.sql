-- Results moved from a bench's own record to the lab's record, each once by
-- its uuid, with their original times and their trail from that record;
-- the audit trail says who uploaded each and when.
INSERT INTO titration.audit_kinds (what) VALUES ('upload') ON CONFLICT DO NOTHING;
