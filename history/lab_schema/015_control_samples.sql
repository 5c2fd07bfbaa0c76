-- The control samples, shared by every bench: a sample label as the
-- analysts type it and an element, with versions of their limits. Kept by
-- reviewers and administrators alone, never changed or removed (new limits
-- are a new version), each addition written in the audit trail.
INSERT INTO titration.audit_kinds (what) VALUES ('control sample'), ('control limits')
ON CONFLICT DO NOTHING;
