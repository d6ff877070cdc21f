-- Register database: precincts, register units, parcels and buildings (the columns read here).
CREATE TABLE IF NOT EXISTS g5obr (
  g5nro VARCHAR(4000) NOT NULL,
  g5naz VARCHAR(4000),
  PRIMARY KEY (g5nro)
);

CREATE TABLE IF NOT EXISTS g5jdr (
  id_r INTEGER NOT NULL,
  g5ijr VARCHAR(4000),
  PRIMARY KEY (id_r)
);

CREATE TABLE IF NOT EXISTS g5dze (
  g5idd VARCHAR(4000) NOT NULL,
  g5rjdr INTEGER,
  PRIMARY KEY (g5idd)
);

CREATE TABLE IF NOT EXISTS g5bud (
  g5idb VARCHAR(4000) NOT NULL,
  g5rjdr INTEGER,
  PRIMARY KEY (g5idb)
);
