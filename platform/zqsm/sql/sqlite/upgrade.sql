-- What an older SQLite database needs before the rules (rules.sql) hold; the program runs it at
-- start after adding the columns it lacks. It changes nothing a second time.

-- Earlier versions took a raster's newest lock row for its lock: older rows left open are history.
UPDATE ULMA4.ARKV_BLOKADY SET DATA_KAS = datetime('now', 'localtime'), POWOD_KAS = 'ZASTĄPIONA NOWSZĄ BLOKADĄ'
  WHERE DATA_KAS IS NULL
    AND EXISTS (SELECT 1 FROM ULMA4.ARKV_BLOKADY N WHERE N.RASTER_ID = ARKV_BLOKADY.RASTER_ID
                AND N.BLOKADA_ID > ARKV_BLOKADY.BLOKADA_ID);
