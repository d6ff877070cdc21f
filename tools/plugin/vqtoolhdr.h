#pragma once
// The plug-in's start-up and finalisation (dictionary binding, validation-error catalogue, host
// objects) and the catalogue's lookups.
#include <cstdint>
#include <string>

// One catalogue record: an error type the map checks report.
struct TErrorText {
    int code = 0;  // 0 ends the table
    std::string name;
    std::uint8_t flag = 0;
    std::string hint;
};

// Runs once per load (a counter guards repeated calls). False when the dictionary library is of a
// wrong kind: its message was shown and the plug-in must not attach.
bool VqtoolhdrInitialize();
void VqtoolhdrFinalize();

// The name of the error type, or "" (also for 0, negative and unknown codes).
void GetErrorText(int code, std::string& out);
const char* ErrorTextName(int code);
// The catalogue in its current order (table order until the first lookup); empty outside a load.
const TErrorText* ErrorCatalogue(std::size_t& count);
