-- The schema's own rules on PostgreSQL, for every login (roles.sql adds who may do what).
-- schema.sql and upgrade.sql both run it; it may run any number of times.

-- At most one active lock a raster, whoever tries to add a second one.
CREATE UNIQUE INDEX IF NOT EXISTS arkv_blokady_aktywna ON ulma4.arkv_blokady (raster_id) WHERE data_kas IS NULL;

-- A lock row starts on a raster of the journal, neither cancelled nor saved back; its times are
-- the server's. The save-back number and date come only from ulma4.pixora_zapis_blokady, which
-- runs as the tables' owner: a user's own UPDATE of them is refused.
CREATE OR REPLACE FUNCTION ulma4.pixora_blokada_stan_trg() RETURNS trigger
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    IF NOT EXISTS (SELECT 1 FROM ulma4.arkv_dziennik WHERE rdok_id = NEW.raster_id) THEN
      RAISE EXCEPTION 'Raster % nie istnieje w bazie, nie można go zablokować', NEW.raster_id
        USING ERRCODE = 'foreign_key_violation';
    END IF;
    IF EXISTS (SELECT 1 FROM ulma4.arkv_blokady WHERE raster_id = NEW.raster_id AND data_kas IS NULL) THEN
      RAISE EXCEPTION 'Raster % jest już zablokowany', NEW.raster_id USING ERRCODE = 'unique_violation';
    END IF;
    IF NEW.data_kas IS NOT NULL OR NEW.userk_id IS NOT NULL OR NEW.zapis_nr IS NOT NULL OR NEW.data_zap IS NOT NULL THEN
      RAISE EXCEPTION 'Nowa blokada rastra % nie może być zdjęta ani zapisana', NEW.raster_id
        USING ERRCODE = 'check_violation';
    END IF;
    NEW.data_utw := LOCALTIMESTAMP(0);
    RETURN NEW;
  END IF;
  IF (NEW.zapis_nr IS DISTINCT FROM OLD.zapis_nr OR NEW.data_zap IS DISTINCT FROM OLD.data_zap)
     AND NOT pg_has_role(current_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'USAGE') THEN
    RAISE EXCEPTION 'Numer i datę zapisu rastra pod blokadą % nadaje serwer (ulma4.pixora_zapis_blokady)',
      OLD.blokada_id USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.data_utw := OLD.data_utw;
  IF OLD.data_kas IS NULL AND NEW.data_kas IS NOT NULL THEN
    NEW.data_kas := LOCALTIMESTAMP(0);
  END IF;
  RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS pixora_blokada_stan ON ulma4.arkv_blokady;
CREATE TRIGGER pixora_blokada_stan BEFORE INSERT OR UPDATE ON ulma4.arkv_blokady
  FOR EACH ROW EXECUTE FUNCTION ulma4.pixora_blokada_stan_trg();

-- Marks a save-back under an active lock: the next number of the lock sequence and the server's
-- time. The lock checks of roles.sql still see the caller (session_user).
CREATE OR REPLACE FUNCTION ulma4.pixora_zapis_blokady(blokada integer) RETURNS integer
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  nr integer;
BEGIN
  UPDATE ulma4.arkv_blokady SET zapis_nr = nextval('ulma4.arkv_blokadysq'), data_zap = LOCALTIMESTAMP(0)
    WHERE blokada_id = blokada AND data_kas IS NULL RETURNING zapis_nr INTO nr;
  IF nr IS NULL THEN
    RAISE EXCEPTION 'Blokada % nie jest aktywna', blokada USING ERRCODE = 'no_data_found';
  END IF;
  RETURN nr;
END
$$;

-- The suite's transaction: its advisory lock and the row that names it, taken together; the row
-- carries the holder's server process, so a row left by a holder that died names nobody.
CREATE OR REPLACE FUNCTION ulma4.zqsm_transakcja_zacznij(m text, n text, o text) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT pg_try_advisory_lock(1515279181) THEN
    RETURN false;
  END IF;
  INSERT INTO ulma4.zqsm_transakcja (id, modul, nazwa, opis, user_name, pid)
    VALUES (1, m, n, o, session_user, pg_backend_pid())
    ON CONFLICT (id) DO UPDATE SET modul = EXCLUDED.modul, nazwa = EXCLUDED.nazwa, opis = EXCLUDED.opis,
      user_name = EXCLUDED.user_name, pid = EXCLUDED.pid;
  RETURN true;
END
$$;

CREATE OR REPLACE FUNCTION ulma4.zqsm_transakcja_zakoncz() RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  DELETE FROM ulma4.zqsm_transakcja WHERE pid = pg_backend_pid();
  IF EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND granted
             AND classid = 0 AND objid = 1515279181 AND objsubid = 1) THEN
    PERFORM pg_advisory_unlock(1515279181);
  END IF;
END
$$;
