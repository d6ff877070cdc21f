/*
 * Looks up an errno value in a table of Polish texts, and falls back on a text with the number in
 * it.
 */
#include "sys_error.h"

#include <cerrno>

namespace vcl {

namespace {

struct ErrorText {
    int error;
    const char* text;
};

// Keyed by the errno names, since their numbers differ between systems. Two codes may share a
// text, as ENFILE and EMFILE do; the search takes the first entry that matches, so a code entered
// twice would show its first text.
constexpr ErrorText kTexts[] = {
    {EPERM, "operacja niedozwolona"},
    {ENOENT, "brak pliku lub folderu"},
    {EIO, "błąd wejścia-wyjścia"},
    {ENXIO, "nie ma takiego urządzenia"},
    {EBADF, "nieprawidłowy uchwyt pliku"},
    {ENOMEM, "brak pamięci"},
    {EACCES, "brak uprawnień"},
    {EBUSY, "plik lub urządzenie jest zajęte"},
    {EEXIST, "plik już istnieje"},
    {EXDEV, "plik docelowy leży w innym systemie plików"},
    {ENODEV, "nie ma takiego urządzenia"},
    {ENOTDIR, "część ścieżki nie jest folderem"},
    {EISDIR, "to jest folder"},
    {EINVAL, "nieprawidłowy argument"},
    {ENFILE, "otwarto zbyt wiele plików"},
    {EMFILE, "otwarto zbyt wiele plików"},
    {ETXTBSY, "plik jest w użyciu"},
    {EFBIG, "plik jest za duży"},
    {ENOSPC, "brak miejsca na dysku"},
    {EROFS, "system plików jest tylko do odczytu"},
    {EMLINK, "zbyt wiele dowiązań"},
    {ENAMETOOLONG, "nazwa pliku jest za długa"},
    {ENOTEMPTY, "folder nie jest pusty"},
    {ELOOP, "zbyt wiele poziomów dowiązań symbolicznych"},
    {EDQUOT, "przekroczono przydział miejsca na dysku"},
    {ETIMEDOUT, "przekroczono czas oczekiwania"},
    {ESTALE, "plik w folderze sieciowym jest już nieaktualny"},
};

}  // namespace

std::string SysErrorMessage(int error) {
    for (const ErrorText& t : kTexts)
        if (t.error == error) return t.text;
    // 0 is not in the table either, so it gives "błąd systemu nr 0".
    return "błąd systemu nr " + std::to_string(error);
}

}  // namespace vcl
