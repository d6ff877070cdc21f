/*
 * Collects export lines in memory and writes them to a file in one go. The selection and building
 * number exports turn elements into plain rows, and the script export wraps ids in SQL insert
 * blocks. The exports take their elements from the selection or from a scanner set up beforehand,
 * and pass through the same text holder, whose result they return. A failed save therefore ends an
 * export before it reports success.
 */
#include "tools/cleanup/text_exports.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "tools/core/cleanup_run.h"
#include "tools/core/cleanup_shared.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "tools/core/object_codes.h"
#include "tools/core/scanners.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/text_file.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

using objtype::kBuildingNumber;

// to_chars ignores the locale, so the decimal sign is a point: 7500000.5 gives 7500000.500000.
std::string Fixed6(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

// The lines of an export, kept in hand and written at once: a write that fails (no room, no such
// folder) is told with its reason and leaves the old file as it was.
class ExportText {
public:
    void Line(const std::string& text) { text_ += text + "\r\n"; }
    // Adds no line end, unlike Line(); the script's last line relies on that.
    void Write(const std::string& text) { text_ += text; }
    bool Save(const std::string& path) const {
        std::string why;
        if (vcl::WriteFileReplacing(path, text_, &why)) return true;
        ErrorBox("Nie można utworzyć pliku: " + path + "\n" + why, "");
        return false;
    }

private:
    std::string text_;
};

}  // namespace

std::string SelectionIdsPath() {
    // Without a host interface the system's temporary folder stands in for the work directory.
    TVQadInterface* i = vqi ? vqi : BindVQadInterface();
    const std::filesystem::path dir = i ? i->GetWorkDirectory() : std::filesystem::temp_directory_path().string();
    return (dir / "selobiekt_id.txt").string();
}

bool ExportSelectionIds(TCleanupRun& run, const std::string& path) {
    TMBFile* d = run.Drawing();
    std::vector<filefposTYP> selected;
    // With no drawing the list stays empty, and a file with just the heading is written.
    if (d) d->getSelect(selected, 1, true, false);
    ExportText f;
    f.Line("Lista obiekt_id obiektów mz dla selekcji z rysunku: " + (d ? d->name : std::string()));
    for (filefposTYP pos : selected) {
        const TMBElement* e = d->getElement(pos);
        if (!e) continue;
        char line[64];
        // The kind is padded to two places, so 5 and 77 give " 5 77". Two 32-bit numbers take at
        // most 21 characters, well within the buffer.
        std::snprintf(line, sizeof line, "%2u %u", static_cast<unsigned>(e->obiekt_id.kind), e->obiekt_id.id);
        f.Line(line);
    }
    if (!f.Save(path)) return false;
    InfoBox("Zapisano w pliku: " + path + ".", "");
    return true;
}

bool ExportBuildingNumbers(TCleanupRun& run, const std::string& path) {
    ExportText f;
    TVQStaticScanner& s = run.Scanner(true);
    // Types are cleared first, so that the two switched on next are the ones the scan takes.
    s.SetAllTypes(false);
    s.SetType(255, true);
    s.SetType(MBK_TEXT, true);
    s.RunForObjectType(kBuildingNumber, true);
    f.Line("obiekt_typ;obiekt_id;nr_ew;x;y;opis");
    for (TMBElement* e : run.Found()) {
        const auto* t = dynamic_cast<const TMBTextElement*>(e);
        // The scan may also return elements that hold no text; they get no row.
        if (!t) continue;
        const DPoint2d anchor = t->snapPoint();
        // Without attributes, or without number 18 among them, the last column is an empty pair of
        // quotes.
        const TVQAtrybValue* opis = t->Hasmzatryb() ? t->Getmzatryb()->Find(18) : nullptr;
        f.Line(std::to_string(t->obiekt_id.kind) + ";" + std::to_string(t->obiekt_id.id) + ";" + t->text + ";" +
               Fixed6(anchor.x) + ";" + Fixed6(anchor.y) + ";\"" + (opis ? opis->text : std::string()) + "\"");
    }
    return f.Save(path);
}

bool ExportGeneratedIdsScript(TCleanupRun& run, const std::string& path) {
    TVQStaticScanner* s = NewStaticScanner(1);
    if (!s) return false;
    s->SetFile(run.Drawing());
    s->SetView(nullptr);
    s->SetDbKind(51, true);
    s->SetDbKind(255, true);
    ExportText f;
    const int n = s->Run(false);
    if (n == 0) {
        if (!f.Save(path)) return false;  // the file is left empty, as the person asked for it
        InfoBox("Nie znaleziono żadnych obiektów wygenerowanych z bazy !", "");
        return true;
    }
    f.Line("begin");
    for (int i = 0; i < n; ++i) {
        const TMBElement* e = s->GetElement(i);
        // Skips elements with no id, deleted ones and those marked modified.
        if (!e || e->obiekt_id.id == 0 || e->IsDeleted() || e->IsModified()) continue;
        f.Line("insert into YQ_TMP_LICZBA_CALK values(" + std::to_string(e->obiekt_id.id) + ");");
        // The split goes by scan index, not by rows written: with nothing skipped the first block
        // holds indices 0 to 100, which is 101 inserts, and the next one 101 to 200.
        if (i > 0 && i % 100 == 0) f.Line("end;\r\n/\r\nbegin");
    }
    f.Write("end;");
    return f.Save(path);
}
