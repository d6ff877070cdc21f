#pragma once
// The object-info object of the test module libzqgen.so: the history of a test table
// HIST_OBIEKT and a small information page; it records what it was asked.
#include <string>
#include <vector>

#include "tools/information/history_source.h"

class TTestObjectInfo : public ObjectInfoSource {
public:
    std::string GetHistorySql(std::uint8_t objectKind, double objectId) override;
    std::string GetInfoPage(double recordId, const std::string& recordState, const std::string& text,
                            const std::string& link) override;

    int historyCalls = 0;
    // "recordId|state|text|link" of each page asked for.
    std::vector<std::string> pageCalls;
};

// What the loaded module's object was asked, for the tests (looked up by name).
extern "C" {
using ZqgenHistoryCallsFn = int (*)();
using ZqgenPageCallsFn = const std::vector<std::string>* (*)();
using ZqgenResetCallsFn = void (*)();
}
