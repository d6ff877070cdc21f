-- The server's side of who may do what in the office database. Run it as the owner of the schema
-- (or a superuser) once after the schema is made, and again after every change of the schema:
--   psql -d <database> -f roles.sql
-- It makes two group roles (once per cluster) and gives them their rights in this database:
--   pixora_uzytkownik     reads everything; writes the journal of rasters, their files, areas and
--                         locks and the operats; never the users, the dictionary, the sequences'
--                         values (only their next numbers) nor the suite's transaction row (the
--                         server writes it for the holder of the transaction)
--   pixora_administrator  writes everything, the users and the dictionary too
-- Each person logs in with a login role of their own, a member of one of them:
--   CREATE ROLE ewa LOGIN IN ROLE pixora_uzytkownik;
-- A user's row in ulma4.yq_user is made by the server for the login role at first start, so no
-- one can take another's name. Locks are checked by the server: a raster has one active lock at a
-- time, only the holder's login role changes a locked raster, saves it back or takes its lock off
-- (an administrator may take it off too), and a lock row once cancelled stays as it is.

-- Roles there already are left alone (the owner of a database may lack the right to make roles).
DO $$
DECLARE
  r text;
BEGIN
  FOREACH r IN ARRAY ARRAY['pixora_uzytkownik', 'pixora_administrator']
  LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN
      BEGIN
        EXECUTE format('CREATE ROLE %I NOLOGIN', r);
      EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
      END;
    END IF;
  END LOOP;
END
$$;

REVOKE ALL ON SCHEMA ulma4, blob FROM PUBLIC;
GRANT USAGE ON SCHEMA ulma4, blob TO pixora_uzytkownik, pixora_administrator;
GRANT CREATE ON SCHEMA ulma4, blob TO pixora_administrator;
REVOKE ALL ON ALL TABLES IN SCHEMA ulma4, blob FROM PUBLIC, pixora_uzytkownik;
GRANT SELECT ON ALL TABLES IN SCHEMA ulma4, blob TO pixora_uzytkownik;
GRANT ALL ON ALL TABLES IN SCHEMA ulma4, blob TO pixora_administrator;
-- A user takes the next number of a sequence (USAGE) but never sets it (setval needs UPDATE).
REVOKE ALL ON ALL SEQUENCES IN SCHEMA ulma4, blob FROM PUBLIC, pixora_uzytkownik;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA ulma4, blob TO pixora_uzytkownik, pixora_administrator;
GRANT UPDATE ON ALL SEQUENCES IN SCHEMA ulma4, blob TO pixora_administrator;

-- The rows users write: the journal of stored rasters and what hangs on it.
DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['ulma4.arkv_dziennik', 'ulma4.arkv_dz_obszary', 'ulma4.arkv_wsk', 'ulma4.arkv_blokady',
                           'ulma4.operat', 'blob.arkv_pliki', 'ulma4.hist_obiekt']
  LOOP
    IF to_regclass(t) IS NOT NULL THEN
      EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %s TO pixora_uzytkownik', t);
    END IF;
  END LOOP;
END
$$;

-- Who is asking: the login role, whatever role it has set since.
CREATE OR REPLACE FUNCTION ulma4.pixora_jest_administratorem() RETURNS boolean
  LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT COALESCE((SELECT rolsuper FROM pg_roles WHERE rolname = session_user), false)
      OR pg_has_role(session_user, 'pixora_administrator', 'MEMBER')
$$;

CREATE OR REPLACE FUNCTION ulma4.yq_biezacy_id() RETURNS integer
  LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT id FROM ulma4.yq_user WHERE user_name = session_user
$$;

-- The caller's own user row, made on first use: the only way a user's row comes to be.
CREATE OR REPLACE FUNCTION ulma4.yq_uzytkownik_id() RETURNS integer
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  found_id integer;
BEGIN
  SELECT id INTO found_id FROM ulma4.yq_user WHERE user_name = session_user;
  IF found_id IS NULL THEN
    LOCK TABLE ulma4.yq_user IN SHARE ROW EXCLUSIVE MODE;
    SELECT id INTO found_id FROM ulma4.yq_user WHERE user_name = session_user;
    IF found_id IS NULL THEN
      INSERT INTO ulma4.yq_user (id, user_name)
        SELECT COALESCE(MAX(id), 0) + 1, session_user FROM ulma4.yq_user RETURNING id INTO found_id;
    END IF;
  END IF;
  RETURN found_id;
END
$$;
REVOKE ALL ON FUNCTION ulma4.yq_uzytkownik_id() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION ulma4.yq_uzytkownik_id() TO pixora_uzytkownik, pixora_administrator;

-- The schema's functions that write for the caller (rules.sql): the save-back mark and the
-- transaction's row.
REVOKE ALL ON FUNCTION ulma4.pixora_zapis_blokady(integer), ulma4.zqsm_transakcja_zacznij(text, text, text),
  ulma4.zqsm_transakcja_zakoncz() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION ulma4.pixora_zapis_blokady(integer), ulma4.zqsm_transakcja_zacznij(text, text, text),
  ulma4.zqsm_transakcja_zakoncz() TO pixora_uzytkownik, pixora_administrator;

-- Refuses a change of a raster another user holds locked.
CREATE OR REPLACE FUNCTION ulma4.pixora_sprawdz_blokade(raster integer) RETURNS void
  LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  held ulma4.arkv_blokady%ROWTYPE;
BEGIN
  IF raster IS NULL OR ulma4.pixora_jest_administratorem() THEN
    RETURN;
  END IF;
  -- Any lock still open counts, not only the newest row.
  SELECT * INTO held FROM ulma4.arkv_blokady
    WHERE raster_id = raster AND data_kas IS NULL AND useru_id IS DISTINCT FROM ulma4.yq_biezacy_id()
    ORDER BY blokada_id DESC LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'Raster % jest zablokowany przez innego użytkownika (blokada %)', raster, held.blokada_id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
END
$$;

CREATE OR REPLACE FUNCTION ulma4.pixora_blokada_trg() RETURNS trigger
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  me integer := ulma4.yq_biezacy_id();
  taken bigint;
BEGIN
  IF ulma4.pixora_jest_administratorem() THEN
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
  END IF;
  IF TG_OP = 'INSERT' THEN
    IF NEW.useru_id IS DISTINCT FROM me THEN
      RAISE EXCEPTION 'Blokadę zakłada się tylko na własne konto' USING ERRCODE = 'insufficient_privilege';
    END IF;
    -- The id is the one this session just took from the sequence: a lock row never jumps ahead of
    -- the ones to come.
    BEGIN
      taken := currval('ulma4.arkv_blokadysq');
    EXCEPTION WHEN object_not_in_prerequisite_state THEN
      taken := NULL;
    END;
    IF NEW.blokada_id IS DISTINCT FROM taken THEN
      RAISE EXCEPTION 'Numer blokady nadaje sekwencja ulma4.arkv_blokadysq' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
  END IF;
  IF TG_OP = 'DELETE' THEN
    RAISE EXCEPTION 'Historii blokad nie usuwa się' USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF OLD.data_kas IS NOT NULL THEN
    RAISE EXCEPTION 'Blokada % rastra % jest już zdjęta, jej historii się nie zmienia', OLD.blokada_id, OLD.raster_id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF OLD.useru_id IS DISTINCT FROM me OR NEW.useru_id IS DISTINCT FROM OLD.useru_id
     OR NEW.raster_id IS DISTINCT FROM OLD.raster_id OR NEW.blokada_id IS DISTINCT FROM OLD.blokada_id
     OR (NEW.userk_id IS NOT NULL AND NEW.userk_id IS DISTINCT FROM me) THEN
    RAISE EXCEPTION 'Blokadę rastra % może zdjąć tylko użytkownik, który ją założył', OLD.raster_id
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS pixora_blokada ON ulma4.arkv_blokady;
CREATE TRIGGER pixora_blokada BEFORE INSERT OR UPDATE OR DELETE ON ulma4.arkv_blokady
  FOR EACH ROW EXECUTE FUNCTION ulma4.pixora_blokada_trg();

-- The raster's journal row, its areas, links and file content: the holder's only while locked.
-- The raster a row belongs to: the column named, or for file content the link of its file.
CREATE OR REPLACE FUNCTION ulma4.pixora_sprawdz_wiersz(tabela text, kolumna text, r jsonb) RETURNS void
  LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF tabela = 'arkv_pliki' THEN
    PERFORM ulma4.pixora_sprawdz_blokade(w.id_gr) FROM ulma4.arkv_wsk w WHERE w.id_file = (r ->> 'id_file')::integer;
  ELSE
    PERFORM ulma4.pixora_sprawdz_blokade((r ->> kolumna)::integer);
  END IF;
END
$$;

CREATE OR REPLACE FUNCTION ulma4.pixora_raster_trg() RETURNS trigger
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    PERFORM ulma4.pixora_sprawdz_wiersz(TG_TABLE_NAME, TG_ARGV[0], to_jsonb(OLD));
  END IF;
  IF TG_OP <> 'DELETE' THEN
    PERFORM ulma4.pixora_sprawdz_wiersz(TG_TABLE_NAME, TG_ARGV[0], to_jsonb(NEW));
    RETURN NEW;
  END IF;
  RETURN OLD;
END
$$;
DROP TRIGGER IF EXISTS pixora_raster ON ulma4.arkv_dziennik;
CREATE TRIGGER pixora_raster BEFORE UPDATE OR DELETE ON ulma4.arkv_dziennik
  FOR EACH ROW EXECUTE FUNCTION ulma4.pixora_raster_trg('rdok_id');
DROP TRIGGER IF EXISTS pixora_raster ON ulma4.arkv_dz_obszary;
CREATE TRIGGER pixora_raster BEFORE INSERT OR UPDATE OR DELETE ON ulma4.arkv_dz_obszary
  FOR EACH ROW EXECUTE FUNCTION ulma4.pixora_raster_trg('rdok_id');
DROP TRIGGER IF EXISTS pixora_raster ON ulma4.arkv_wsk;
CREATE TRIGGER pixora_raster BEFORE INSERT OR UPDATE OR DELETE ON ulma4.arkv_wsk
  FOR EACH ROW EXECUTE FUNCTION ulma4.pixora_raster_trg('id_gr');
DROP TRIGGER IF EXISTS pixora_raster ON blob.arkv_pliki;
CREATE TRIGGER pixora_raster BEFORE INSERT OR UPDATE OR DELETE ON blob.arkv_pliki
  FOR EACH ROW EXECUTE FUNCTION ulma4.pixora_raster_trg('id_file');
