-- The one document type a new database starts with; the user is added by the program.
INSERT INTO ULMA4.ARKV_RODZ (ID_RODZ_DOK, OPIS) VALUES (1, 'Dokumentacja rastrowa');
-- The national systems, whose sheet schemes are built in.
INSERT INTO ULMA4.UKLADY_WSP (UKLAD_ID, NAZWA, SKROT) VALUES (1, '65', '65');
INSERT INTO ULMA4.UKLADY_WSP (UKLAD_ID, NAZWA, SKROT) VALUES (6, '2000', '2000');
INSERT INTO ULMA4.UKLADY_WSP (UKLAD_ID, NAZWA, SKROT) VALUES (99, 'Kraków', 'KR');
