-- The one document type a new database starts with; users are added at their first connection.
INSERT INTO ulma4.arkv_rodz (id_rodz_dok, opis) VALUES (1, 'Dokumentacja rastrowa');
