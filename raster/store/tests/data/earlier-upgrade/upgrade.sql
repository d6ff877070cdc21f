-- Brings a database made by an earlier version of the suite up to date. Its owner (or a
-- superuser) runs it, then roles.sql again:
--   psql -v ON_ERROR_STOP=1 -d <database> -f upgrade.sql -f roles.sql
-- It adds what is missing and changes nothing a second time; nothing is renamed or dropped.

-- The lock's holding program and the last save-back under it; the transaction's holder.
ALTER TABLE ulma4.arkv_blokady ADD COLUMN IF NOT EXISTS sesja VARCHAR(255),
  ADD COLUMN IF NOT EXISTS zapis_nr INTEGER, ADD COLUMN IF NOT EXISTS data_zap TIMESTAMP(0);
ALTER TABLE ulma4.zqsm_transakcja ADD COLUMN IF NOT EXISTS pid INTEGER;

-- Earlier versions took a raster's newest lock row for its lock: older rows left open are history.
UPDATE ulma4.arkv_blokady b SET data_kas = LOCALTIMESTAMP(0), powod_kas = 'ZASTĄPIONA NOWSZĄ BLOKADĄ'
  WHERE b.data_kas IS NULL
    AND EXISTS (SELECT 1 FROM ulma4.arkv_blokady n WHERE n.raster_id = b.raster_id AND n.blokada_id > b.blokada_id);

\ir rules.sql
