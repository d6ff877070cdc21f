/*
 * Finds a registry polygon at the clicked point and shows its area, or settles buildings against
 * parcels. The key-in sets mode, and mode steers everything after it: AddAreaPoint sends 5 to
 * SettleBuildings and the searching modes to Search, whose result ShowFound draws and measures,
 * while a failed search ends in ReportMissing. The finder is shared state, prepared afresh for
 * each point, and it also writes the result or the incomplete chain to a file.
 */
#include "tools/measure/pomiarulma.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "tools/core/tool_descriptions.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/core/format_coord.h"
#include "vqshared/host_binding.h"
#include "tools/measure/measure_bar.h"
#include "win/module.h"
#include "tools/information/object_info.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/views/flush.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/measure/vqmzdb.h"

namespace {

[[maybe_unused]] const bool kTMBPomiarULMAAreaByPkt = RegisterTool<TMBPomiarULMAAreaByPkt>("TMBPomiarULMAAreaByPkt");

constexpr const char* kName = "measure ulmaarea punkt";
constexpr const char* kSettlementCaption = "Rozliczanie działek w budynkach";

// Where the settlement marks an object's error: placement 0 of attribute 999 of its next part,
// else the first vertex of a polygon.
bool MarkerPoint(const CObiektVQad* object, DPoint3d& at) {
    if (!object) return false;
    // A next part without that placement is no failure; the search goes on with the object's own
    // first vertex.
    if (const CObiektVQad* next = object->next; next && next->atryb)
        if (const TVQAtrybXYElement* placement = next->atryb->GetPlacement(999, 0)) {
            at = DPoint3d(placement->point.x, placement->point.y);
            return true;
        }
    const auto* polygon = dynamic_cast<const CPolygonVQad*>(object);
    // Both the type code and the class must say polygon before the vertices are read. On false, at
    // is left untouched and the caller places no text.
    if (object->elementType != 6 || !polygon || polygon->count <= 0 || !polygon->vertices) return false;
    at = DPoint3d(polygon->vertices[0].x, polygon->vertices[0].y);
    return true;
}

// Makes sure "zqgen.dll" is in the process; true when it is.
bool ZqgenLoaded() {
    // The module is looked up again after the load, so the answer rests on what is really in the
    // process and not on what LoadModule reports.
    if (!win::GetModuleHandle("zqgen.dll") && vqi) vqi->LoadModule("zqgen.dll");
    return win::GetModuleHandle("zqgen.dll") != nullptr;
}

}  // namespace

// Without the name at the start, mode keeps its old value. "measure ulmaarea punkt 3" leaves " 3",
// and strtoll skips the blank and gives 3; text that is no number gives 0.
bool ParseUlmaAreaKeyIn(const std::string& keyin, std::int32_t& mode) {
    const std::string name = kName;
    if (keyin.compare(0, name.size(), name) != 0) return false;
    const std::string rest = keyin.substr(name.size(), 50);
    errno = 0;
    const long long v = std::strtoll(rest.c_str(), nullptr, 10);
    // Clamped before the cast, so 3000000000 becomes 2147483647 instead of wrapping to a negative
    // mode.
    mode = static_cast<std::int32_t>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
    return true;
}

// Mode 3 gives just a heading, without label or area, and a mode not listed gives an empty text.
std::string UlmaAreaInfoText(std::int32_t mode, const std::string& label, const std::string& area) {
    switch (mode) {
    case objtype::kParcel:
        return "Wynik pomiaru powierzchni działki ewidencyjnej.\r\nNumer działki :" + label +
               "\r\nPowierzchnia [ha] :" + area;
    case objtype::kContour:
        return "Wynik pomiaru powierzchni konturu klasoużytku\r\n\tOznaczenie :" + label + "\r\nPowierzchnia [ha] :" +
               area;
    case objtype::kBuildingOutline:
        return "Wynik pomiaru powierzchni budynku.\r\nNumer ewidencyjny :" + label + "\r\nPowierzchnia [ha] :" + area;
    case 2:
        return "Wynik pomiaru powierzchni\r\nkonturu klasyfikacyjnego w działce :" + label + "\r\nPowierzchnia [ha] :" +
               area;
    case 3:
        return "Wynik pomiaru powierzchni działki ewidencyjnej\r\nwraz z rozliczeniem konturów klasoużytków\r\n\r\n";
    default:
        return {};
    }
}

TMBPomiarULMAAreaByPkt::TMBPomiarULMAAreaByPkt(TToolsWindow* form) : TMBPomiarAreaByPkt(form) {
    DescribeTool(*this, "TMBPomiarULMAAreaByPkt", form);
    // Switches the label set by the inherited Start and the format of ShowAreaResults to hectares
    // together.
    hectares = 1;
}

// Returns 0 for a match and 1 otherwise. The bare name without a number is refused too, but by
// then mode has been set to 0.
int TMBPomiarULMAAreaByPkt::MatchKeyIn(const std::string& keyin) {
    if (!ParseUlmaAreaKeyIn(keyin, mode)) return 1;
    return mode != 0 ? 0 : 1;
}

// Fills r according to mode and returns whether the search succeeded. Modes from kParcel up are
// object types and look for one polygon of that type; 2 cuts the parcel by the contours; whatever
// else arrives here is treated as 3, so AddAreaPoint must filter the modes first.
bool TMBPomiarULMAAreaByPkt::Search(TVQadZnajdzPolygonRoliczenie& r) {
    if (mode >= objtype::kParcel) {
        if (!finder.ZnajdzPoligonZNumerem4Warstwa(mode)) return false;
        // Copies just the base part of the result. The list czesci stays empty, so ShowFound draws
        // r alone.
        static_cast<TVQadZnajdzPolygonWynik&>(r) = finder.Wynik();
        finder.OpenFile("ttt.vqd");
        finder.AddPolygon(r, mode);
        if (r.HasOpis()) finder.AddElement(r.opis.get(), true);
        finder.SaveFile();
        return true;
    }
    if (mode == 2) return finder.ZnajdzPrzetnijPoligonyZNumerem4Warstwa(r, objtype::kParcel, objtype::kContour);
    // mode 3: the settlement goes to the file whether the search succeeds or not
    const bool found = finder.ZnajdzRozliczPoligonyZNumerem4Warstwa(r, objtype::kParcel, objtype::kContour);
    finder.OpenFile("ttt.vqd");
    finder.WriteSettlement(r, objtype::kParcel, objtype::kContour);
    finder.AddPolygons(finder.DalszePoligony(), objtype::kOther);
    finder.SaveFile();
    return found;
}

void TMBPomiarULMAAreaByPkt::AddAreaPoint(const DPoint3d& p) {
    ClearAreaHighlight();
    PrepareFinder();
    finder.punkt = p.xy();
    // Mode 4 does no more than remove the old highlight and reset the finder.
    if (mode == 4) return;
    if (mode == 5) {
        SettleBuildings();
        return;
    }
    // Stops an unknown mode here, because Search would run it as the settlement of mode 3.
    if (mode < objtype::kParcel && mode != 2 && mode != 3)
        VQadThrow("TMBPomiarULMAAreaByPkt::point_1 - tryb = " + std::to_string(mode));
    TVQadZnajdzPolygonRoliczenie r;
    if (!Search(r)) {
        ReportMissing();
        return;
    }
    ShowFound(r);
    DrawLabels(p, 2, true);
    glFlushFinish();
}

void TMBPomiarULMAAreaByPkt::ReportMissing() {
    // The chain the finder had put together is saved to its file, so the place where the outline
    // broke off can be inspected. An empty chain writes no file, but the message still appears.
    const DPoint2dVector& chain = finder.Lancuch();
    if (!chain.empty() && vqObiekty) {
        finder.OpenFile();
        vqObiekty->NewObjectLine(1928, chain.data(), 0, chain.count());
        vqObiekty->WriteBuiltElement(finder.tempFile);
        finder.SaveFile();
    }
    InfoBoxCaption(finder.Komunikat(), caption);
}

// Draws the parts first and the main polygon last. With three parts, mode 3 draws czesci 0, 1, 2
// and then r; mode 2 has its main polygon in czesci[0] and draws 1, 2 and then 0. Mode 2 without
// parts skips the loop, so no info window opens.
void TMBPomiarULMAAreaByPkt::ShowFound(const TVQadZnajdzPolygonRoliczenie& r) {
    if (!vqObiekty) return;
    const int n = static_cast<int>(r.czesci.size());
    const int first = mode == 2 ? 1 : 0;
    double mainArea = 0.0;
    bool added = false;
    for (int i = first; i <= n; ++i) {
        const TVQadZnajdzPolygonWynik& polygon =
            i < n ? r.czesci[static_cast<std::size_t>(i)] : (mode == 2 ? r.czesci[0] : r);
        // Only the main polygon sets the bar values and mainArea. Being last, it is also the
        // element that BuiltElement gives to the info window.
        if (i == n) {
            double perimeter = 0.0;
            RingsAreaPerimeter(polygon.points, mainArea, perimeter);
            ShowAreaResults(mainArea, perimeter, false);
        }
        vqObiekty->NewObjectLine(mode, polygon.points.data(), 0, polygon.points.count());
        vqObiekty->SetClosed(1);
        StyleFromAreaPresentation(i);
        vqObiekty->AddBuiltElement(nullptr, 0);
        added = true;
    }
    if (measurebar::Down("PomiarAreaByPktInfoTB") && added)
        ShowObjectInfo(vqObiekty->BuiltElement(), UlmaAreaInfoText(mode, r.opisText, FormatArea(mainArea)), 0,
                       nullptr);
    vqObiekty->ClearTemporary(finder.tempGroup, 0, 0);
    if (r.second) {
        vqObiekty->DrawTemporaryElement(r.second.get());
        vqObiekty->ClearTemporary(finder.tempGroup, 0, 1);
    }
    vqObiekty->EndBuild();
}

// The clicked point merely starts the run; the objects to settle come from the database library.
void TMBPomiarULMAAreaByPkt::SettleBuildings() {
    // Without its libraries the settlement cannot run: say which one is missing, change nothing and
    // end the tool (a further point could not run it either).
    TVQMZDB* db = ZqgenLoaded() ? BindVQMZDB() : nullptr;
    if (!db) {
        // The bind is tried only with zqgen.dll loaded, so if that module is present here, the
        // missing one must be vqmzdb.dll.
        const std::string module = win::GetModuleHandle("zqgen.dll") ? "vqmzdb.dll" : "zqgen.dll";
        MissingModuleBox("Rozliczenie nie zostało wykonane - nie udało się załadować modułu " + module + " !",
                         kSettlementCaption, module, "rozliczyć budynków w działkach");
        StartDefaultCommand();
        return;
    }
    TVQadYqRozlCObWynikVEC results;
    std::vector<CObiektVQad*> first, second;
    db->LoadFirstObjects(first);
    db->LoadSecondObjects(second);
    db->Settle(results, first, second);
    int errors = 0;
    for (const auto& rec : results) {
        // A record with an empty message is one that settled without error.
        if (!rec || rec->message.empty()) continue;
        // Counted before the marker is placed, so the total includes errors that have no position.
        // Two messages, one on a polygon and one on an object without a placement, report 2 errors
        // but draw one text.
        ++errors;
        DPoint3d at;
        if (!MarkerPoint(rec->object, at) || !vqObiekty) continue;
        TMBElement* text = vqObiekty->NewObjectText(1901, at, 0.0, rec->message);
        vqObiekty->CommitObject(text, 0);
    }
    if (vqObiekty) vqObiekty->EndBuild();
    InfoBoxCaption(errors > 0 ? "Wystąpiło " + std::to_string(errors) + " błędów !"
                              : "Rozliczenie zakończone (bez błędów) !",
                   kSettlementCaption);
}
