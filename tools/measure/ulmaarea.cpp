/*
 * Collects polygons, labels and assembled areas in a temporary drawing that reaches the disk only
 * when it is saved. OpenFile creates the drawing and fixes its path, the Add and Write methods
 * append to it, and SaveFile writes and releases it. New elements are built as the current element
 * of vqObiekty, so styling must come between the NewObject call and WriteBuiltElement. With no
 * open drawing or no vqObiekty, the Add and Write methods do nothing.
 */
#include "tools/measure/ulmaarea.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "vqad/exports/vqad_formats.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"

namespace fs = std::filesystem;

namespace {

// Uses the file object already bound and binds one only when there is none. The result can be
// null, which callers check.
TVQadFileObject* FileObject() { return vqFileStatic ? vqFileStatic : BindVQadNewFileStatic(0); }

}  // namespace

std::string UlmaTmpFolder() { return VQadGlobal().ResolveFileName("$(_main_dir_)tmp"); }

void StyleFromAreaPresentation(int index, TMBElement* el) {
    if (!vqObiekty || !ToolsWindow()) return;
    // Bytes 20, 6 and 4 switch line style, hatch and fill independently; a zero leaves that
    // property of the element as it was.
    const std::uint8_t* rec = ToolsWindow()->AreaPresentation().bytes;
    if (rec[20]) {
        std::int16_t weight = 0;
        // Copying the two bytes avoids reading a 16-bit value through a pointer into a byte array.
        std::memcpy(&weight, rec + 22, sizeof weight);
        vqObiekty->SetSymbology(rec[21] + index, weight, el);
    }
    if (rec[6]) vqObiekty->SetHatch(rec + 8, el);
    if (rec[4]) vqObiekty->SetFill(rec[5] + index, el);
}

// A drawing still open here is freed without being saved.
TVQadUlmaArea::~TVQadUlmaArea() { CloseFile(); }

void TVQadUlmaArea::OpenFile(const std::string& name) {
    CloseFile();
    TVQadFileObject* files = FileObject();
    if (!files) return;
    tempFile = files->NewDrawing();
    path_ = (fs::path(UlmaTmpFolder()) / (name.empty() ? fileName : name)).string();
    if (!tempFile) return;
    tempFile->name = path_;
    // Only written, then saved: its spatial index is packed once at the save.
    tempFile->BeginBulkLoad();
}

std::string TVQadUlmaArea::OpenPath() const { return tempFile ? path_ : std::string(); }

bool TVQadUlmaArea::SaveFile() {
    // Having nothing to save counts as success.
    if (!tempFile) return true;
    const fs::path path(path_);
    std::error_code ec;
    // An existing folder is no error. A real error lands in ec, skips the save and takes the same
    // failure path below.
    fs::create_directories(path.parent_path(), ec);
    TVQadFileObject* files = FileObject();
    tempFile->UpdateIdentity();
    const bool saved = !ec && files && files->SaveDrawing(tempFile, path_) == 0;
    if (!saved) {
        const std::string text = "Nie można zapisać pliku tymczasowego: " + path_;
        VQadGlobal().LogFileError(text);
        ErrorBox(text, "Pomiar powierzchni");
    }
    // The drawing is released after a failure too, so a retry has to open and fill it again.
    CloseFile();
    return saved;
}

void TVQadUlmaArea::CloseFile() {
    if (tempFile)
        if (TVQadFileObject* files = FileObject()) files->FreeDrawing(tempFile);
    // Clearing the pointer makes a repeated close harmless, as SaveFile followed by the destructor
    // does.
    tempFile = nullptr;
}

void TVQadUlmaArea::AddPolygon(const TVQadZnajdzPolygonWynik& polygon, int objectType) {
    if (!tempFile || !vqObiekty || polygon.points.empty()) return;
    vqObiekty->NewObjectLine(objectType, polygon.points.data(), 0, polygon.points.count());
    vqObiekty->SetClosed(1);
    vqObiekty->WriteBuiltElement(tempFile);
}

void TVQadUlmaArea::AddPolygons(const std::vector<TVQadZnajdzPolygonWynik>& polygons, int objectType) {
    for (const auto& p : polygons) AddPolygon(p, objectType);
}

void TVQadUlmaArea::AddElement(const TMBElement* el, bool /*copy*/) {
    // The host writes a copy in any case, so the caller's element stays its own.
    if (tempFile && vqObiekty && el) vqObiekty->WriteBuiltElement(tempFile, const_cast<TMBElement*>(el));
}

void TVQadUlmaArea::WriteSettlement(const TVQadZnajdzPolygonRoliczenie& result, int objectType, int partType) {
    if (!tempFile || !vqObiekty) return;
    const std::size_t n = result.czesci.size();
    // The loop runs one step past the parts: with three parts, indices 0 to 2 are parts and 3 is
    // the settlement's own polygon. An empty polygon is skipped but still uses its index, so
    // colours keep matching part numbers.
    for (std::size_t i = 0; i <= n; ++i) {
        const TVQadZnajdzPolygonWynik& p = i < n ? result.czesci[i] : result;
        if (p.points.empty()) continue;
        const int type = i < n ? partType : objectType;
        vqObiekty->NewObjectLine(type, p.points.data(), 0, p.points.count());
        vqObiekty->SetClosed(1);
        StyleFromAreaPresentation(static_cast<int>(i));
        vqObiekty->WriteBuiltElement(tempFile);
    }
}

void TVQadUlmaArea::WriteAreas(int objectType, int textObjectType) {
    if (!tempFile || !vqObiekty) return;
    const auto& areas = Obszary();
    const int count = static_cast<int>(areas.size());
    if (progress) progress(0, count, "zapis obszarów");
    if (textObjectType == 0 && rscLib) {
        const RscTypeList layer = rscLib->GetDescriptionLayer(static_cast<std::uint16_t>(objectType));
        // The dictionary's answer is used only when it names exactly one label type; with none or
        // several the type stays 0.
        textObjectType = layer.count == 1 && !layer.types.empty() ? layer.types[0] : 0;
    }
    for (int i = 0; i < count; ++i) {
        if (progress) progress(i, count, "");
        const TVQTopoObszar& a = areas[static_cast<std::size_t>(i)];
        DPoint2dVector pts;
        // Areas without an id, or whose points cannot be fetched, are left out together with their
        // label.
        if (a.id == 0 || DajPktObszaruId(a.id, pts) != 0) continue;
        vqObiekty->NewObjectLine(objectType, pts.data(), 0, pts.count());
        vqObiekty->SetClosed(1);
        // Flag 2 gives the area fill colour 2, as happens to an area holding two labels.
        if (a.flags & 2) vqObiekty->SetFill(2);
        vqObiekty->WriteBuiltElement(tempFile);
        if (a.labels == 0) continue;
        vqObiekty->NewObjectText(textObjectType, DPoint3d(a.opis.point.x, a.opis.point.y), 0.0, a.opis.text);
        vqObiekty->WriteBuiltElement(tempFile);
    }
}
