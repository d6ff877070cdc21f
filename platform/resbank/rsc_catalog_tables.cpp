// The dictionary tables of sql/*/resbank.sql, for the seed reader; a test checks both agree.
#include "rsc_catalog.h"

namespace rsc {

// The list is built on the first call and kept in a function-local static, so later calls return
// the same vector, and C++ guarantees that concurrent first calls build it just once. Because it
// is const and lives until the program exits, the pointers that FindTable and TableDef::Find hand
// out stay valid and nobody has to free them. Names carry the ULMA4. prefix and FindTable compares
// the whole text, so RSC_LISTY alone finds nothing while ulma4.rsc_listy finds its table.
const std::vector<TableDef>& Catalogue() {
    // Each row gives a table name and then its columns as name, kind and key flag. Where several
    // columns carry true, they form the key together: RSC_WARSTWY is keyed by NR_W and SKALA, so
    // number 12 may have one row for scale 0 and another for scale 500, and RSC_LISTY needs NR_W,
    // LISTA and KOLEJNY to tell its rows apart. Key columns stand before the others, and each
    // table has at least one. Real is used for just four columns: DZIALKA_ID, KROK, WYS_TEKSTU and
    // SZER_TEKSTU.
    static const std::vector<TableDef> tables = {
        {"ULMA4.MZ_SLO_ATRYBUTY", {{"MZATRYBUT_ID", ColumnKind::Integer, true}, {"NAZWA", ColumnKind::Text, false}, {"SKROT", ColumnKind::Text, false}, {"TYP", ColumnKind::Text, false}, {"FORMAT_WYSW", ColumnKind::Text, false}, {"DEF_WARTOSC", ColumnKind::Text, false}, {"SLO_SQL", ColumnKind::Text, false}, {"DOKLADNOSC", ColumnKind::Integer, false}}},
        {"ULMA4.MZ_SLO_ATRYBUTY_SLO", {{"MZATRYBUT_ID", ColumnKind::Integer, true}, {"ID", ColumnKind::Integer, true}, {"SKROT", ColumnKind::Text, false}, {"NAZWA", ColumnKind::Text, false}}},
        {"ULMA4.MZ_ATRYBUTY_GRUPY", {{"GRUPA", ColumnKind::Text, true}, {"MZATRYBUT_ID", ColumnKind::Integer, true}, {"KOLEJNY", ColumnKind::Integer, false}}},
        {"ULMA4.MZ_ATRYB_GRUPY_DO_WARSTW", {{"NR_W", ColumnKind::Integer, true}, {"GRUPA", ColumnKind::Text, true}}},
        {"ULMA4.MZ_ATRYB_VEDUZOR_OPISOW", {{"OBIEKT_NR_W", ColumnKind::Integer, true}, {"MZATRYBUT_ID", ColumnKind::Integer, true}, {"OPIS_NR_W", ColumnKind::Integer, false}}},
        {"ULMA4.MZ_SLO_TYP_SIECI", {{"ID", ColumnKind::Integer, true}, {"SKROT", ColumnKind::Text, false}, {"NAZWA", ColumnKind::Text, false}, {"LITERA", ColumnKind::Text, false}}},
        {"ULMA4.MZ_RSC_V1", {{"NR_W", ColumnKind::Integer, true}, {"K1", ColumnKind::Integer, false}, {"SIEC", ColumnKind::Integer, false}, {"Z_SIECI", ColumnKind::Integer, false}, {"NAZWA", ColumnKind::Text, false}, {"GESUT_OBIEKT", ColumnKind::Integer, false}}},
        {"ULMA4.SLO_PKT_STAB", {{"ID", ColumnKind::Integer, true}, {"SKROT", ColumnKind::Text, false}, {"NAZWA", ColumnKind::Text, false}}},
        {"ULMA4.SLO_PKT_POCH", {{"ID", ColumnKind::Integer, true}, {"SKROT", ColumnKind::Text, false}, {"NAZWA", ColumnKind::Text, false}}},
        {"ULMA4.SLO_PKT_BLAD", {{"ID", ColumnKind::Integer, true}, {"SKROT", ColumnKind::Text, false}, {"BLAD", ColumnKind::Text, false}}},
        {"ULMA4.SLO_PKT_CECHA", {{"ID", ColumnKind::Integer, true}, {"SKROT", ColumnKind::Text, false}, {"NAZWA", ColumnKind::Text, false}, {"POCH_ID", ColumnKind::Integer, false}, {"STAB_ID", ColumnKind::Integer, false}, {"BLAD_ID", ColumnKind::Integer, false}}},
        {"ULMA4.SLO_ROBOT", {{"ROBOTA_ID", ColumnKind::Integer, true}, {"SKROT", ColumnKind::Text, false}, {"NAZWA", ColumnKind::Text, false}, {"TYP", ColumnKind::Integer, false}}},
        {"ULMA4.OBSZAR", {{"MSLINK", ColumnKind::Integer, true}, {"DZIALKA_ID", ColumnKind::Real, false}}},
        {"ULMA4.RSC_WARSTWY", {{"NR_W", ColumnKind::Integer, true}, {"SKALA", ColumnKind::Integer, true}, {"NAZWA", ColumnKind::Text, false}, {"K1", ColumnKind::Integer, false}, {"FLAGI", ColumnKind::Integer, false}, {"KOMENDA", ColumnKind::Text, false}, {"SIEC", ColumnKind::Integer, false}, {"SIEC_NR", ColumnKind::Integer, false}, {"DOZWOLONE", ColumnKind::Text, false}, {"ZNACZNIKI", ColumnKind::Text, false}, {"DOKLADNOSC", ColumnKind::Integer, false}, {"KROK", ColumnKind::Real, false}, {"ATR7", ColumnKind::Text, false}, {"ATR19", ColumnKind::Text, false}, {"POZIOM", ColumnKind::Integer, false}, {"KOLOR", ColumnKind::Integer, false}, {"STYL", ColumnKind::Integer, false}, {"GRUBOSC", ColumnKind::Integer, false}, {"KLASA", ColumnKind::Integer, false}, {"KOMORKA", ColumnKind::Text, false}, {"WYS_TEKSTU", ColumnKind::Real, false}, {"SZER_TEKSTU", ColumnKind::Real, false}, {"CZCIONKA", ColumnKind::Integer, false}, {"JUSTYFIKACJA", ColumnKind::Integer, false}}},
        {"ULMA4.RSC_LISTY", {{"NR_W", ColumnKind::Integer, true}, {"LISTA", ColumnKind::Integer, true}, {"KOLEJNY", ColumnKind::Integer, true}, {"WARTOSC", ColumnKind::Text, false}}},
        {"ULMA4.RSC_DRZEWO", {{"ID", ColumnKind::Integer, true}, {"RODZIC", ColumnKind::Integer, false}, {"NAZWA", ColumnKind::Text, false}, {"NR_W", ColumnKind::Integer, false}, {"KOLEJNY", ColumnKind::Integer, false}}},
        {"ULMA4.RSC_STYLE_LINII", {{"ID", ColumnKind::Integer, true}, {"NAZWA", ColumnKind::Text, false}, {"KOMORKA", ColumnKind::Text, false}, {"BIBLIOTEKA", ColumnKind::Text, false}}},
        {"ULMA4.RSC_OPIS_PRZEWODU", {{"NR_W", ColumnKind::Integer, true}, {"KOLEJNY", ColumnKind::Integer, true}, {"MZATRYBUT_ID", ColumnKind::Integer, false}}},
        {"ULMA4.RSC_UZYTKI", {{"SYMBOL", ColumnKind::Text, true}, {"NAZWA", ColumnKind::Text, false}}},
        {"ULMA4.RSC_KLASY", {{"SYMBOL", ColumnKind::Text, true}, {"NAZWA", ColumnKind::Text, false}}},
        {"ULMA4.RSC_UZYTKI_KLASY", {{"UZYTEK", ColumnKind::Text, true}, {"KLASA", ColumnKind::Text, true}}},
        {"ULMA4.RSC_OBREBY", {{"NUMER", ColumnKind::Text, true}, {"NAZWA", ColumnKind::Text, false}}},
        {"ULMA4.RSC_USTAWIENIA", {{"KLUCZ", ColumnKind::Text, true}, {"WARTOSC", ColumnKind::Text, false}}},
    };
    // Callers should bind the result to a reference; a plain auto variable would copy the whole
    // list, and pointers taken from the copy would die with it. The queries in rsc_dictionary.cpp
    // spell out table and column names themselves, so a rename has to be made in both places.
    return tables;
}

}  // namespace rsc
