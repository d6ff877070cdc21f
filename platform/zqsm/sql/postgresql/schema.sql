-- Raster journal, document store and users of the suite, PostgreSQL.
-- An administrator applies it once: psql -v ON_ERROR_STOP=1 -d <database> -f schema.sql -f seed.sql
-- (a database made by an earlier version is brought up to date by upgrade.sql instead).
CREATE SCHEMA ulma4;
CREATE SCHEMA blob;

CREATE SEQUENCE ulma4.arkv_dzienniksq;
CREATE SEQUENCE ulma4.arkv_blokadysq;
CREATE SEQUENCE blob.arkv_plikisq;

CREATE TABLE ulma4.yq_user (
  id INTEGER PRIMARY KEY,
  user_name VARCHAR(128) NOT NULL UNIQUE
);

CREATE TABLE ulma4.operat (
  mslink INTEGER PRIMARY KEY,
  sekcja VARCHAR(50),
  nr_kol INTEGER,
  rok_zgl INTEGER
);

-- Coordinate systems; param holds the sheet scheme of systems other than the built-in ones.
CREATE TABLE ulma4.uklady_wsp (
  uklad_id INTEGER PRIMARY KEY,
  nazwa VARCHAR(100) NOT NULL,
  skrot VARCHAR(20),
  user_id INTEGER,
  data_d TIMESTAMP(0),
  mian_sekcji_podst INTEGER,
  dx_podst DOUBLE PRECISION,
  dy_podst DOUBLE PRECISION,
  param TEXT
);

CREATE TABLE ulma4.arkv_rodz (
  id_rodz_dok INTEGER PRIMARY KEY,
  opis VARCHAR(100) NOT NULL
);

CREATE TABLE ulma4.arkv_dziennik (
  rdok_id INTEGER PRIMARY KEY,
  sygnatura VARCHAR(100),
  rok INTEGER NOT NULL,
  nr_kol INTEGER NOT NULL,
  data_upraw TIMESTAMP(0),
  low_x DOUBLE PRECISION,
  low_y DOUBLE PRECISION,
  high_x DOUBLE PRECISION,
  high_y DOUBLE PRECISION,
  opis VARCHAR(50),
  data_d TIMESTAMP(0),
  data_m TIMESTAMP(0),
  archiwalny SMALLINT CHECK (archiwalny IN (0, 1)),
  CONSTRAINT arkv_dziennik_rok_nr UNIQUE (rok, nr_kol)
);
CREATE INDEX arkv_dziennik_rok ON ulma4.arkv_dziennik (rok);
CREATE INDEX arkv_dziennik_zakres ON ulma4.arkv_dziennik (low_x, high_x, low_y, high_y);
-- The widest raster bounds a search by range from below.
CREATE INDEX arkv_dziennik_szerokosc ON ulma4.arkv_dziennik ((high_x - low_x));

CREATE TABLE ulma4.arkv_dz_obszary (
  rdok_id INTEGER NOT NULL REFERENCES ulma4.arkv_dziennik ON DELETE CASCADE,
  poligon INTEGER NOT NULL,
  kolejny INTEGER NOT NULL,
  il_w INTEGER,
  low_x DOUBLE PRECISION, low_y DOUBLE PRECISION, high_x DOUBLE PRECISION, high_y DOUBLE PRECISION,
  wp_x DOUBLE PRECISION, wp_y DOUBLE PRECISION,
  w1_x DOUBLE PRECISION, w1_y DOUBLE PRECISION,
  w2_x DOUBLE PRECISION, w2_y DOUBLE PRECISION,
  w3_x DOUBLE PRECISION, w3_y DOUBLE PRECISION,
  wk_x DOUBLE PRECISION, wk_y DOUBLE PRECISION,
  PRIMARY KEY (rdok_id, poligon, kolejny)
);

-- A journal row with file links cannot go: the check runs at commit, so a transaction may
-- remove both in any order.
CREATE TABLE ulma4.arkv_wsk (
  id_file INTEGER PRIMARY KEY,
  id_gr INTEGER NOT NULL REFERENCES ulma4.arkv_dziennik DEFERRABLE INITIALLY DEFERRED,
  wl VARCHAR(20) NOT NULL,
  id_rodz_dok INTEGER REFERENCES ulma4.arkv_rodz,
  opis VARCHAR(100),
  data_d TIMESTAMP(0),
  nazwa VARCHAR(255) NOT NULL,
  rozmiar BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX arkv_wsk_gr ON ulma4.arkv_wsk (id_gr, wl);

-- A lock row outlives its raster: the history of who held it stays.
-- Lock ids and save-back numbers come from one sequence that every user advances: BIGINT.
CREATE TABLE ulma4.arkv_blokady (
  blokada_id BIGINT PRIMARY KEY,
  operat_id INTEGER,
  raster_id INTEGER NOT NULL,
  raster_h_id INTEGER REFERENCES ulma4.arkv_dziennik ON DELETE SET NULL,
  useru_id INTEGER,
  data_utw TIMESTAMP(0) NOT NULL DEFAULT LOCALTIMESTAMP(0),
  userk_id INTEGER,
  data_kas TIMESTAMP(0),
  powod_kas VARCHAR(255),
  sesja VARCHAR(255),
  zapis_nr BIGINT,
  data_zap TIMESTAMP(0)
);
CREATE INDEX arkv_blokady_raster ON ulma4.arkv_blokady (raster_id);
CREATE INDEX arkv_blokady_raster_h ON ulma4.arkv_blokady (raster_h_id);

-- The running suite-wide transaction, for the others to name it; pid is the holder's server process.
CREATE TABLE ulma4.zqsm_transakcja (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  modul VARCHAR(64),
  nazwa VARCHAR(128),
  opis VARCHAR(255),
  user_name VARCHAR(128),
  pid INTEGER
);

CREATE TABLE blob.arkv_pliki (
  id_file INTEGER NOT NULL,
  nr INTEGER NOT NULL,
  dane BYTEA NOT NULL,
  PRIMARY KEY (id_file, nr)
);
-- Stored rasters are mostly compressed already: keep the chunks out of line, uncompressed.
ALTER TABLE blob.arkv_pliki ALTER COLUMN dane SET STORAGE EXTERNAL;

-- The county's row: the global origin and resolution every drawing of the office uses.
CREATE TABLE ulma4.miasto (
  nazwa VARCHAR(128),
  poczatek_ukladu_x DOUBLE PRECISION,
  poczatek_ukladu_y DOUBLE PRECISION,
  rozdzielczosc DOUBLE PRECISION
);

\ir rules.sql
