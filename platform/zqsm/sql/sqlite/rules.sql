-- The schema's own rules on SQLite: the first start and the upgrade of an older database run it;
-- it may run any number of times.

-- At most one active lock a raster.
CREATE UNIQUE INDEX IF NOT EXISTS ULMA4.ARKV_BLOKADY_AKTYWNA ON ARKV_BLOKADY (RASTER_ID) WHERE DATA_KAS IS NULL;

-- A lock is taken on a raster the journal holds.
CREATE TRIGGER IF NOT EXISTS ULMA4.ARKV_BLOKADY_NA_RASTRZE BEFORE INSERT ON ARKV_BLOKADY
  WHEN NOT EXISTS (SELECT 1 FROM ARKV_DZIENNIK WHERE RDOK_ID = NEW.RASTER_ID)
BEGIN
  SELECT RAISE(ABORT, 'Raster nie istnieje w bazie, nie można go zablokować');
END;
