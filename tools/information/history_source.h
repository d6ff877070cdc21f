#pragma once
// The object-info object an outside module exports as data: the history query of an object and
// the information page of one history record. The plug-in never frees it.
#include <cstdint>
#include <string>

class ObjectInfoSource {
public:
    // SQL of the object's history without an ordering clause; its columns: "Powstanie",
    // "Wykreslenie" (a date, may be null), "Podstawa", "obiekt_id" and "znacznik_stanu" (numbers).
    virtual std::string GetHistorySql(std::uint8_t objectKind, double objectId) = 0;
    // A whole HTML page about one record; link is empty at first, then the address of a link the
    // user followed on a page of the module.
    virtual std::string GetInfoPage(double recordId, const std::string& recordState, const std::string& text,
                                    const std::string& link) = 0;

    // Written by the plug-in after each lookup: the module file name and the export name used.
    std::string moduleName;
    std::string exportName;

protected:
    ObjectInfoSource() = default;
    ~ObjectInfoSource() = default;
};
