/*
 * Turns numeric error codes into their texts from a table built into the program. Loading copies
 * the table into a heap vector and closes it with an entry of code 0. The first lookup after a
 * load sorts that vector in place, and each lookup is then a binary search. Callers can also take
 * the whole array, terminator included. A load must come before the first useful lookup: without
 * one, or after an unload, codes simply have no text. Pointers handed out lead into the vector and
 * end with the next load or unload.
 */
#include "error_catalogue.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// A plain pointer set to null needs no constructor at run time. That matters because the catalogue
// is loaded from the constructor of a static object in another source file, and the order between
// source files is not fixed: a global vector might be constructed only after it had been filled.
std::vector<TErrorText>* g_catalogue = nullptr;
// True only while the vector stands in code order. It must fall with each load, since a binary
// search over table order, which begins 2018, 3, 2, would miss codes that are there.
bool g_sorted = false;

// Holds bare literals, so the table is a compile-time constant and ready before any static
// constructor runs. The strings of TErrorText are made only when the catalogue is loaded.
struct ErrorTextRow {
    int code;
    const char* name;
    std::uint8_t flag;
    const char* hint;
};

// The error types in table order; the terminator is added when the catalogue is built.
constexpr ErrorTextRow kErrorTexts[] = {
    {2018, "Dokładność milimetrowa nie jest dopuszczalna", 0, ""},
    {3, "Bagnet na końcu odcinka", 0, ""},
    {2, "Przecięcie dwóch odcinków", 0, ""},
    {5, "Wiele oznaczeń obszaru", 0, ""},
    {17, "Brak oznaczenia obszaru", 0, ""},
    {18, "Błąd ile razy", 0, ""},
    {19, "Odcinek zerowej długości", 0, ""},
    {4011, "Obiekt jest poza zakresem geometrii w bazie", 1, "Patrz opcje ładowania 'nie sprawdzaj zakresu z bazą'"},
    {5001, "Dodatek nie przylega do budynku", 1, ""},
    {4509, "Brak opisu przewodu", 0, "Przewód nie został opisany"},
    {4510, "Przewód ma różne opisy", 0, ""},
    {4015, "Brak etykiety obiektu armatury", 0, ""},
    {4016, "Brak atrybutów i opisu obiektu", 0, ""},
    {4000, "Samotna etykieta opisu przewodu", 0, "Samotna etykieta opisu przewodu"},
    {2012, "Samotny tekst, który powinien być opisem atrybutu", 0, ""},
    {4511, "Opis leży zbyt daleko od najbl. segmentu przewodu", 1, ""},
    {2010, "Obiekty częściowo się pokrywają", 1, ""},
    {4014, "Obiekt liniowy - MINIMA (1-no punktowy)", 0, "Obiekt liniowy 1-no punktowy lub dwupunktowy gdzie ppocz == pkońc (MINIMA)"},
    {2011, "Niedopuszczalny typ graficzny obiektu dla wybranej veduzor", 0, ""},
    {2003, "Obiekt liniowy na złej warstwie", 0, ""},
    {2002, "Obiekt tekstowy na złej warstwie", 0, ""},
    {2004, "Obiekt punktowy na złej warstwie", 0, "Przy generacji może być widoczny jako nieokreślony obiekt punktowy (pytajnik w kółku)"},
    {2005, "Pokrycie obiektów na rysunku", 0, "Identyczne obiekty na rysunku - jeden zostanie pominięty przy ładowaniu"},
    {4006, "Pokrycie ETYKIET - RYS", 0, "Idealne pokrycie etykiety (identyczne obiekty /współrzędne + tekst/ ?) - jeden zostanie pominięty przy ładowaniu"},
    {4007, "Pokrycie ETYKIET - BAZA", 1, "Idealne pokrycie etykiety z rysunku z etykietą w bazie - etykieta z rysunku nie zostanie załadowana"},
    {4008, "Niepoprawna modyfikacja", 2, "Obiekt zmodyfikowany poza narzędziami mapy zasadniczej"},
    {4017, "Pokrycie obiektów - BAZA", 1, "Idealne pokrycie obiektu z rysunku z obiektem w bazie - obiekt z rysunku nie zostanie załadowany"},
    {4002, "Pokrycie ob. PUNKT. - RYS", 0, "Identyczne obiekty punktowe - jeden zostanie pominięty przy ładowaniu"},
    {4003, "Pokrycie ob. PUNKT. - BAZA", 1, "Idealne pokrycie obiektu punktowego z rysunku z obiektem w bazie - obiekt z rysunku nie zostanie załadowany"},
    {4004, "Pokrycie ob. LIN. - RYS", 0, "Identyczne obiekty liniowe w rysunku - obiekt z rysunku nie zostanie załadowany"},
    {4018, "Punkt rzędnej przewodu - brak przewodu", 0, "Punkt rzędnej przewodu nie leży na przewodzie"},
    {4019, "Punkt rzędnej przewodu - wiele przewodów", 0, "Nie można jednoznacznie określić do którego przewodu należy punkt rzędnej przewodu"},
    {4005, "Pokrycie ob. LIN. - BAZA", 1, "Idealne pokrycie obiektu liniowego z rysunku z obiektem w bazie - obiekt z rysunku nie zostanie załadowany"},
    {2500, "Niezgodność elementu z katalogiem obiektów", 0, "Prak odpowiednika elementu TAMPO w obiektach CORVID"},
    {2016, "Brak veduzor elementu", 1, "Brak veduzor elementu - zostanie pominięty przy ładowaniu"},
    {2008, "Element pominięty podczas ładowania", 0, ""},
    {2007, "Element pominięty podczas kontroli", 1, "Element pominięty podczas kontroli - zostanie pominięty przy ładowaniu"},
    {2001, "Nieobsługiwany typ obiektu", 1, "Element łuku lub elipsy - zostanie zamieniony na łamaną, pozostałe typy obiektów (inne niż linia, krzywa, symbol, tekst) zostaną pominiętes"},
    {2017, "Element budynku nie przeznaczony do MZ", 0, "Element budynku nie przeznaczony do MZ - nie zostanie załadowany do bazy"},
    {5004, "Element budynku przeznaczony do MZ", 0, "Element budynku przeznaczony do MZ (a nie do ME) - nie zostanie załadowany do bazy"},
    {3517, "Nieprawidłowy atrybut opisowy przewodu (liczba)", 0, "Na warstwie opisu przewodu znajduje się liczba (Opis rzędnej przewodu ?)"},
    {3518, "Nieprawidłowy opis przewodu", 0, ""},
    {3512, "Niejednoznaczny odnośnik SUT", 0, "Niejednoznacznie wstawiony odnośnik SUT - dotyczy > niż 1 włazu SUT"},
    {3515, "Warstwa opisu != warstwie obiektu", 0, "Warstwa opisu nie odpowiada warstwie znalezionego dla niego obiektu"},
    {3511, "Zły punkt wstawienia odnośnika SUT", 0, "Zły punkt wstawienia odnośnika rzędnych włazu SUT lub brak włazu"},
    {3519, "Przesunięcie odnośnika SUT", 0, "Odnosnik jest przesunięty względem środka celki o 1 mm"},
    {4510, "Przewód ma różne opisy", 0, "Na przewodzie występują różne opisy"},
    {3516, "Zdublowany odnosnik rz. włazu SUT", 0, "Włazowi SUT zostały przyporzadkowane > 1 odnośniki z rzędnymi"},
    {3521, "Atrybuty nie obsługiwane", 0, "Baza w obecnej konfiguracji nie obsługuje atrybutów opisowych - zamień je na proste elementy"},
    {3520, "ID atrybutu nie występuje w słowniku", 0, "Przy obiekcie jest atrybut o idnetyfikatorze nie występującym w słowniku"},
    {3510, "Nieprawidłowy odnosnik (celka ODN)", 0, "Celka ODN ma błąd konstrukcyjny - oczekiwano innych komponentów lub w innej kolejności"},
    {3522, "Niepoprawna wartość numeryczna", 0, "Atrybut wymaga wartości numerycznej"},
    {3523, "Brak punktu wstawienia opisu atrybutu", 0, "Brak punktu wstawienia opisu atrybutu"},
    {2014, "Błędny lub brak kergu", 0, "Sygnatura kergu jest nieprawidłowa lub jej nie ma"},
    {2019, "Brak kergu w bazie", 0, "Brak kergu przy obiekcie w bazie"},
    {6012, "Brak pikiet w rysunku", 1, "Brak pikiet w rysunku - nie zostaną podpięte kergi pod punkty obiektów"},
    {6003, "Pikieta o takich wsp. i kergu już istnieje w bazie", 0, ""},
    {6004, "Pikieta o takim numerze i kergu już istnieje w bazie", 0, ""},
    {6001, "Powtórzona pikieta o takich samych wsp. i kergu", 0, ""},
    {6002, "Powtórzona pikieta o takim samym numerze i kergu", 0, ""},
    {6011, "Powtórzona pikieta o takim samym numerze systemowym", 0, ""},
    {6005, "Brak numeru pikiety", 0, ""},
    {6006, "Nieprawidłowa stabilizacja (spoza słownika)", 0, ""},
    {6007, "Nieprawidłowe pochodzenie (spoza słownika)", 0, ""},
    {6008, "Nieprawidłowy błąd położenia (spoza słownika)", 0, ""},
    {6009, "Nieprawidłowy typ graficzny obiektu pikieta", 0, ""},
    {6010, "Brak numeru pikiety", 0, ""},
    {6013, "Brak cechy w słowniku", 0, ""},
    {6014, "Skrót cechy nie jest liczbą", 1, ""},
    {5002, "Brak funkcji budynku", 0, ""},
    {5003, "Nieprawidłowy numer adresowy", 0, ""},
    {5005, "Wiele funkcji budynku (niejednoznaczność)", 0, ""},
    {5006, "Wiele ilości kondygnacji budynku (niejednoznaczność)", 0, ""},
    {5007, "Błędna funkcja budynku", 0, ""},
    {5008, "Błędna ilość kondygnacji budynku", 0, ""},
    {5009, "Osamotniona funkcja i ilość kondygnacji budynku", 0, ""},
    {5010, "Błędny rok budowy", 0, ""},
    {5011, "Brak bloku budynku mimo, że jest dodatkowa ilość kondygnacji", 0, ""},
    {2006, "Inny dokument przy obiekcie niż podstawa doładowania", 1, ""},
    {2015, "Inny dokument przy obiekcie niż podstawa modyfikacji", 1, ""},
    {7001, "Obszar ma wiele opisów", 0, ""},
    {7002, "Samotny opis", 0, ""},
    {7003, "Obszar bez opisu", 0, ""},
    {8001, "Brak atrybutów w numerze działki", 0, ""},
    {8002, "Brak powierzchni opisowej w numerze działki", 0, ""},
    {8003, "Brak rozliczenia klasouzytków w numerze działki", 0, ""},
    {8004, "Brak numer gus obrębu w numerze działki", 0, ""},
    {8005, "Brak identyfikatora SWDE w numerze działki", 0, ""},
    {9995, "KRYT Element ze zdublowanym id", 3, ""},
};

// Needs a loaded catalogue; Lookup checks for that first. The vector then holds at least the
// terminator, so end() - 1 is valid.
std::vector<TErrorText>& Sorted() {
    if (!g_sorted) {
        // The terminator is kept out of the sort, as its code 0 would otherwise move it to the
        // front. The sort is stable because a code may occur twice: 4510 does, first with an empty
        // hint and later with a filled one, and the table order between the two has to last.
        std::stable_sort(g_catalogue->begin(), g_catalogue->end() - 1,
                         [](const TErrorText& a, const TErrorText& b) { return a.code < b.code; });
        g_sorted = true;
    }
    return *g_catalogue;
}

// Returns null for an unknown code and for an unloaded catalogue alike. Of entries with the same
// code it finds the first in table order, so 4510 gives the one with the empty hint. The pointer
// leads into the vector and must not be kept across a load or unload.
const TErrorText* Lookup(int code) {
    if (!g_catalogue) return nullptr;
    std::vector<TErrorText>& c = Sorted();
    // Code 0 therefore counts as unknown and does not find the empty closing entry.
    const auto end = c.end() - 1;  // the terminator is not searched
    const auto it = std::lower_bound(c.begin(), end, code, [](const TErrorText& e, int k) { return e.code < k; });
    // lower_bound stops at the first code that is not smaller, which need not be the one asked
    // for: 4 stops at 5 and 20 at 2001, and both give null. For 10000 it reaches end, which must
    // be tested before the entry is read.
    return it != end && it->code == code ? &*it : nullptr;
}

}  // namespace

// May be called again without an unload: the old vector is deleted first, and deleting null does
// nothing. A reload also brings back the table order until the next lookup.
void LoadErrorCatalogue() {
    delete g_catalogue;
    g_catalogue = new std::vector<TErrorText>;
    // Room for the rows and the terminator, so that filling the vector does not move it.
    g_catalogue->reserve(std::size(kErrorTexts) + 1);
    for (const ErrorTextRow& r : kErrorTexts) g_catalogue->push_back(TErrorText{r.code, r.name, r.flag, r.hint});
    // Marks the end for a caller that walks the array without a count; no row of the table has
    // code 0.
    g_catalogue->push_back(TErrorText{0, "", 0, ""});
    g_sorted = false;
}

void UnloadErrorCatalogue() {
    delete g_catalogue;
    // Back to null, so that later lookups find nothing and a second unload is harmless.
    g_catalogue = nullptr;
    g_sorted = false;
}

// Gives the caller a copy, which stays valid after an unload. An unknown code empties out, so no
// earlier text is left in it.
void GetErrorText(int code, std::string& out) {
    const TErrorText* e = Lookup(code);
    out = e ? e->name : std::string();
}

// Saves the copy but lends the catalogue's own string, valid until the next load or unload. The
// empty string for an unknown code is a literal, so the result is never null.
const char* ErrorTextName(int code) {
    const TErrorText* e = Lookup(code);
    return e ? e->name.c_str() : "";
}

// The count includes the terminator, so the last real entry is at count - 2. The order depends on
// what ran before: table order until the first lookup after a load, code order from then on. As
// that sort works in place, an index or entry pointer taken earlier may then show another error.
// Without a catalogue the result is null and the count 0.
const TErrorText* ErrorCatalogue(std::size_t& count) {
    count = g_catalogue ? g_catalogue->size() : 0;
    return g_catalogue ? g_catalogue->data() : nullptr;
}
