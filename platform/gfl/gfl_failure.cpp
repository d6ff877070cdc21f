// The failure of each thread's last operation, and its one Polish wording.
#include <algorithm>
#include <cstring>
#include <string>

#include "gfl_private.h"
#include "vcl/sys_error.h"

namespace gfl {
namespace {

// Trivially destructible: a thread's copy must not keep a plug-in that links the library loaded.
thread_local Failure current;
// GetErrorString copies a recorded failure's text here, so the pointer it returns holds that text
// only until the same thread asks again.
thread_local char currentText[512];

const char* CodeText(int code) {
    switch (code) {
        case kNoError: return "brak błędu";
        case kFileOpen: return "nie można otworzyć pliku";
        case kFileRead: return "błąd odczytu pliku";
        case kFileCreate: return "nie można utworzyć pliku";
        case kFileWrite: return "błąd zapisu pliku";
        case kNoMemory: return "za mało pamięci";
        case kUnknownFormat: return "nieznany format pliku";
        case kBadBitmap: return "nieprawidłowa bitmapa";
        case kBadFormatIndex: return "nieprawidłowy numer formatu";
        case kBadParameters: return "nieprawidłowe parametry";
        default: return "nieznany błąd";
    }
}

// The Polish adjective is feminine, so what must be a feminine noun. A width of 70000 against a
// limit of 65535 gives "szerokość 70000 przekracza największą obsługiwaną (65535)".
std::string Exceeds(const char* what, const Failure& f) {
    return std::string(what) + " " + std::to_string(f.value) + " przekracza największą obsługiwaną (" +
           std::to_string(f.limit) + ")";
}

}  // namespace

namespace detail {

void ClearFailure() { current = Failure{}; }

// Hands the code back so that a caller can record and return in one statement.
int RecordFailure(int code, Cause cause, int64_t value, int64_t limit) {
    current = Failure{code, cause, 0, value, limit};
    return code;
}

// With error 0 there is no system message to add, so the cause becomes None and the text falls
// back to the code's own wording.
int RecordSystemFailure(int code, int error) {
    current = Failure{code, error ? Cause::System : Cause::None, error, 0, 0};
    return code;
}

bool FailureRecorded(int code) { return current.code == code && code != kNoError; }

// Keeps a detailed record when its code matches, and otherwise replaces it with a bare one so that
// an old cause is not shown for a new code. The match is by code alone, so a record left by an
// earlier operation must be dropped with ClearFailure first.
int Finished(int code) {
    if (code == kNoError) current = Failure{};
    else if (!FailureRecorded(code)) current = Failure{code, Cause::None, 0, 0, 0};
    return code;
}

}  // namespace detail

Failure LastFailure() { return current; }

// The cause decides the wording. Only None, and System without an error number, reach the general
// text of the code at the end.
std::string FailureText(const Failure& f) {
    switch (f.cause) {
        case Cause::None: break;
        case Cause::System:
            if (f.system) return std::string(CodeText(f.code)) + ": " + vcl::SysErrorMessage(f.system);
            break;
        case Cause::ReadOnlyTarget: return "plik docelowy jest tylko do odczytu";
        case Cause::NotAFile: return "to nie jest zwykły plik";
        case Cause::Empty: return "plik jest pusty";
        case Cause::NotTiff: return "plik nie jest plikiem TIFF";
        case Cause::Truncated: return "plik jest ucięty";
        case Cause::DamagedHeader: return "nagłówek pliku jest uszkodzony";
        case Cause::ShortData: return "dane obrazu są krótsze, niż wymaga jego rozmiar";
        case Cause::TooWide: return Exceeds("szerokość", f);
        case Cause::TooHigh: return Exceeds("wysokość", f);
        case Cause::Compression: return "kompresja nr " + std::to_string(f.value) + " nie jest obsługiwana";
        case Cause::DamagedData: return "dane obrazu są uszkodzone";
    }
    return CodeText(f.code);
}

// The detailed text is used only if code is the one this thread recorded last; any other code gets
// its fixed wording.
const char* GetErrorString(int code) {
    if (!detail::FailureRecorded(code)) return CodeText(code);
    const std::string text = FailureText(current);
    // At most 511 bytes are copied, which leaves room for the terminator.
    const size_t n = std::min(text.size(), sizeof currentText - 1);
    std::memcpy(currentText, text.data(), n);
    currentText[n] = '\0';
    return currentText;
}

}  // namespace gfl
