-- The one document type a new database starts with; users are added at their first connection.
INSERT INTO ulma4.arkv_rodz (id_rodz_dok, opis) VALUES (1, 'Dokumentacja rastrowa');
-- The national systems, whose sheet schemes are built in.
INSERT INTO ulma4.uklady_wsp (uklad_id, nazwa, skrot) VALUES (1, '65', '65');
INSERT INTO ulma4.uklady_wsp (uklad_id, nazwa, skrot) VALUES (6, '2000', '2000');
INSERT INTO ulma4.uklady_wsp (uklad_id, nazwa, skrot) VALUES (99, 'Kraków', 'KR');
