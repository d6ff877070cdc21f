#pragma once
// The polygon finder of the area tools: the host's finder with a temporary drawing into which
// found polygons, their labels and whole area sets are written for the user to open afterwards.
// The files live in the suite's "tmp" folder.
#include <string>
#include <vector>

#include "tools/core/object_codes.h"
#include "vqad/exports/vqad_znajdz_polygon.h"

class TMBFile;

class TVQadUlmaArea : public TVQadZnajdzPolygon {
public:
    TVQadUlmaArea() = default;
    ~TVQadUlmaArea() override;
    TVQadUlmaArea(const TVQadUlmaArea&) = delete;
    TVQadUlmaArea& operator=(const TVQadUlmaArea&) = delete;

    // A new temporary drawing named "$(_main_dir_)tmp/<name>" (empty name: fileName); an open
    // one is discarded.
    void OpenFile(const std::string& name = {});
    // Saves the open drawing under its path, making the "tmp" folder when missing, then closes
    // it. False, with an error box and a log line, when the file could not be written.
    bool SaveFile();
    void CloseFile();
    // Path of the open drawing ("" when none).
    std::string OpenPath() const;

    // A closed line of the object type through the result's rings.
    void AddPolygon(const TVQadZnajdzPolygonWynik& polygon, int objectType);
    void AddPolygons(const std::vector<TVQadZnajdzPolygonWynik>& polygons, int objectType);
    // A copy of the element (the caller keeps its own).
    void AddElement(const TMBElement* el, bool copy);
    // The settlement's parts (of partType), then its own polygon (of objectType), styled by their
    // index.
    void WriteSettlement(const TVQadZnajdzPolygonRoliczenie& result, int objectType = objtype::kParcel, int partType = objtype::kContour);
    // Every assembled area with its label (textObjectType 0: the dictionary's label type).
    void WriteAreas(int objectType, int textObjectType);

    TMBFile* tempFile = nullptr;
    std::string fileName = "lastpolprzezpunkt.vqd";

private:
    std::string path_;
};

// The "tmp" folder of the suite.
std::string UlmaTmpFolder();
// Styles a built element (null: the current one) from the tools window's area presentation: line
// colour and fill colour raised by index.
void StyleFromAreaPresentation(int index, TMBElement* el = nullptr);
