-- The one document type a new database starts with; the user is added by the program.
INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (1, 'Dokumentacja rastrowa');
