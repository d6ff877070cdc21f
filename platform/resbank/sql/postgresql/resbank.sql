-- Dictionary tables of the host (schema ulma4, PostgreSQL). Made at the dictionary's first start,
-- or by an administrator after the suite schema: psql -v ON_ERROR_STOP=1 -d <database> -f resbank.sql

CREATE TABLE IF NOT EXISTS ulma4.mz_slo_atrybuty (
  mzatrybut_id INTEGER NOT NULL,
  nazwa VARCHAR(4000),
  skrot VARCHAR(4000),
  typ VARCHAR(4000),
  format_wysw VARCHAR(4000),
  def_wartosc VARCHAR(4000),
  slo_sql VARCHAR(4000),
  dokladnosc INTEGER,
  PRIMARY KEY (mzatrybut_id)
);

CREATE TABLE IF NOT EXISTS ulma4.mz_slo_atrybuty_slo (
  mzatrybut_id INTEGER NOT NULL,
  id INTEGER NOT NULL,
  skrot VARCHAR(4000),
  nazwa VARCHAR(4000),
  PRIMARY KEY (mzatrybut_id, id)
);

CREATE TABLE IF NOT EXISTS ulma4.mz_atrybuty_grupy (
  grupa VARCHAR(4000) NOT NULL,
  mzatrybut_id INTEGER NOT NULL,
  kolejny INTEGER,
  PRIMARY KEY (grupa, mzatrybut_id)
);

CREATE TABLE IF NOT EXISTS ulma4.mz_atryb_grupy_do_warstw (
  nr_w INTEGER NOT NULL,
  grupa VARCHAR(4000) NOT NULL,
  PRIMARY KEY (nr_w, grupa)
);

CREATE TABLE IF NOT EXISTS ulma4.mz_atryb_veduzor_opisow (
  obiekt_nr_w INTEGER NOT NULL,
  mzatrybut_id INTEGER NOT NULL,
  opis_nr_w INTEGER,
  PRIMARY KEY (obiekt_nr_w, mzatrybut_id)
);

CREATE TABLE IF NOT EXISTS ulma4.mz_slo_typ_sieci (
  id INTEGER NOT NULL,
  skrot VARCHAR(4000),
  nazwa VARCHAR(4000),
  litera VARCHAR(4000),
  PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS ulma4.mz_rsc_v1 (
  nr_w INTEGER NOT NULL,
  k1 INTEGER,
  siec INTEGER,
  z_sieci INTEGER,
  nazwa VARCHAR(4000),
  gesut_obiekt INTEGER,
  PRIMARY KEY (nr_w)
);

CREATE TABLE IF NOT EXISTS ulma4.slo_pkt_stab (
  id INTEGER NOT NULL,
  skrot VARCHAR(4000),
  nazwa VARCHAR(4000),
  PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS ulma4.slo_pkt_poch (
  id INTEGER NOT NULL,
  skrot VARCHAR(4000),
  nazwa VARCHAR(4000),
  PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS ulma4.slo_pkt_blad (
  id INTEGER NOT NULL,
  skrot VARCHAR(4000),
  blad VARCHAR(4000),
  PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS ulma4.slo_pkt_cecha (
  id INTEGER NOT NULL,
  skrot VARCHAR(4000),
  nazwa VARCHAR(4000),
  poch_id INTEGER,
  stab_id INTEGER,
  blad_id INTEGER,
  PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS ulma4.slo_robot (
  robota_id INTEGER NOT NULL,
  skrot VARCHAR(4000),
  nazwa VARCHAR(4000),
  typ INTEGER,
  PRIMARY KEY (robota_id)
);

CREATE TABLE IF NOT EXISTS ulma4.obszar (
  mslink INTEGER NOT NULL,
  dzialka_id DOUBLE PRECISION,
  PRIMARY KEY (mslink)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_warstwy (
  nr_w INTEGER NOT NULL,
  skala INTEGER NOT NULL,
  nazwa VARCHAR(4000),
  k1 INTEGER,
  flagi INTEGER,
  komenda VARCHAR(4000),
  siec INTEGER,
  siec_nr INTEGER,
  dozwolone VARCHAR(4000),
  znaczniki VARCHAR(4000),
  dokladnosc INTEGER,
  krok DOUBLE PRECISION,
  atr7 VARCHAR(4000),
  atr19 VARCHAR(4000),
  poziom INTEGER,
  kolor INTEGER,
  styl INTEGER,
  grubosc INTEGER,
  klasa INTEGER,
  komorka VARCHAR(4000),
  wys_tekstu DOUBLE PRECISION,
  szer_tekstu DOUBLE PRECISION,
  czcionka INTEGER,
  justyfikacja INTEGER,
  PRIMARY KEY (nr_w, skala)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_listy (
  nr_w INTEGER NOT NULL,
  lista INTEGER NOT NULL,
  kolejny INTEGER NOT NULL,
  wartosc VARCHAR(4000),
  PRIMARY KEY (nr_w, lista, kolejny)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_drzewo (
  id INTEGER NOT NULL,
  rodzic INTEGER,
  nazwa VARCHAR(4000),
  nr_w INTEGER,
  kolejny INTEGER,
  PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_style_linii (
  id INTEGER NOT NULL,
  nazwa VARCHAR(4000),
  komorka VARCHAR(4000),
  biblioteka VARCHAR(4000),
  PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_opis_przewodu (
  nr_w INTEGER NOT NULL,
  kolejny INTEGER NOT NULL,
  mzatrybut_id INTEGER,
  PRIMARY KEY (nr_w, kolejny)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_uzytki (
  symbol VARCHAR(4000) NOT NULL,
  nazwa VARCHAR(4000),
  PRIMARY KEY (symbol)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_klasy (
  symbol VARCHAR(4000) NOT NULL,
  nazwa VARCHAR(4000),
  PRIMARY KEY (symbol)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_uzytki_klasy (
  uzytek VARCHAR(4000) NOT NULL,
  klasa VARCHAR(4000) NOT NULL,
  PRIMARY KEY (uzytek, klasa)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_obreby (
  numer VARCHAR(4000) NOT NULL,
  nazwa VARCHAR(4000),
  PRIMARY KEY (numer)
);

CREATE TABLE IF NOT EXISTS ulma4.rsc_ustawienia (
  klucz VARCHAR(4000) NOT NULL,
  wartosc VARCHAR(4000),
  PRIMARY KEY (klucz)
);
