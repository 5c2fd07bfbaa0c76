-- Where a result was pressed: at a bench's window, or on the web edition's
-- page and imported from its export file (each once, by the uuid the page
-- made). The bench says which when it records the row.
ALTER TABLE titration.results ADD COLUMN IF NOT EXISTS origin text NOT NULL DEFAULT 'desktop'
  CHECK (origin IN ('desktop', 'web'));
GRANT INSERT (origin) ON titration.results TO titration_analyst;
