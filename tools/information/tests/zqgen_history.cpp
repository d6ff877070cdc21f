// The test module libzqgen.so ("zqgen.dll"): exports its object-info object as data.
#include "zqgen_history.h"

#include <cstdio>

// Counts the call, then fills in the kind as a whole number and the id with no decimals, since ids
// arrive as doubles: 1234567.0 is written as 1234567.
std::string TTestObjectInfo::GetHistorySql(std::uint8_t objectKind, double objectId) {
    ++historyCalls;
    char sql[256];
    std::snprintf(sql, sizeof sql,
                  "SELECT Powstanie, Wykreslenie, Podstawa, obiekt_id, znacznik_stanu FROM HIST_OBIEKT "
                  "WHERE obiekt_typ = %d AND obiekt_nr = %.0f",
                  objectKind, objectId);
    return sql;
}

namespace {

std::string TestInfoPage(const char* id, const std::string& recordState, const std::string& link) {
    return "<html><body><h3>Wersja obiektu " + std::string(id) + "</h3><p>Znacznik stanu: " + recordState +
           "</p><p>Łącze: " + link + "</p><a href=\"dalej\">Dalej</a></body></html>";
}

}  // namespace

// The call is logged before the page is built, with its four values joined by bars. The text
// appears in the log only, not in the page, so a test that checks what text was passed has to read
// pageCalls.
std::string TTestObjectInfo::GetInfoPage(double recordId, const std::string& recordState, const std::string& text,
                                         const std::string& link) {
    char id[64];
    std::snprintf(id, sizeof id, "%.0f", recordId);
    pageCalls.push_back(std::string(id) + "|" + recordState + "|" + text + "|" + link);
    return TestInfoPage(id, recordState, link);
}

extern "C" {
// The loader finds this object by its plain name: C linkage keeps the name unmangled and default
// visibility exports it. It is the object itself, not a function that makes one, so all callers
// share its counters.
__attribute__((visibility("default"))) TTestObjectInfo NewObiektInfoAbstract;
__attribute__((visibility("default"))) int ZqgenHistoryCalls() { return NewObiektInfoAbstract.historyCalls; }
// The pointer leads to the live list, so later page calls and a reset show through it.
__attribute__((visibility("default"))) const std::vector<std::string>* ZqgenPageCalls() {
    return &NewObiektInfoAbstract.pageCalls;
}
// The module stays loaded from one test to the next: each test counts from nothing.
__attribute__((visibility("default"))) void ZqgenResetCalls() {
    NewObiektInfoAbstract.historyCalls = 0;
    NewObiektInfoAbstract.pageCalls.clear();
}
}
