-- A released result never changes; a correction is a new result that
-- names the one it replaces (filled in below).
SELECT 1;
