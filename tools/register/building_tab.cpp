/*
 * Finds building labels, building numbers and terraces in the drawing and deletes or rewrites them
 * in batches. Each public function collects positions with the run's scanner, looks the elements
 * up by position and hands its changes to run.Delete or run.Update. The loops that scan again rely
 * on the scanner keeping the filters set before them, so the order of the setter calls matters. A
 * single MarkUndo after the loop closes each batch.
 */
#include "tools/register/building_tab.h"

#include <QString>
#include <cfloat>
#include <map>
#include <vector>

#include "tools/core/object_codes.h"
#include "tools/core/cleanup_run.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "vqad/scan/scanner.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr std::uint16_t kBuilding = objtype::kBuildingOutline, kLabel1067 = objtype::kBuildingLabel, kLabel1069 = objtype::kBuildingAddress,
                         kNumberText = objtype::kBuildingNumber;
using objtype::kTerrace;
constexpr std::uint8_t kGeneratedBuilding = 8;
constexpr std::uint8_t kHidden = 0x80;

bool IsDatabaseObject(const TMBElement& e) { return e.obiekt_id.id != 0 || e.obiekt_id.kind != 0; }

// A group member that makes the loose label t a repeat.
bool RepeatsMember(const TMBTextElement& t, const TMBElement& m) {
    const auto* mt = dynamic_cast<const TMBTextElement*>(&m);
    if (!mt) return false;
    // Three ways to repeat, tried in turn: the same type with the same text; an address member,
    // whatever either text says; and a number member whose full description attribute, not its
    // visible text, equals a loose 1067 label.
    const std::uint16_t mType = m.Getobiekt_typid(), tType = t.Getobiekt_typid();
    if (mType == tType && mt->text == t.text) return true;
    if (mType == kLabel1069) return true;
    if (mType == kNumberText && tType == kLabel1067 && m.Hasmzatryb()) {
        const TVQAtrybValue* v = m.Getmzatryb()->Find(attrid::kFullDescription);
        return v && v->text == t.text;
    }
    return false;
}

// The building must be a shape with a database id of the generated kind, contain the label's
// origin and belong to a group. A number text inside it then goes at once; other labels need a
// group member they repeat. The label itself is skipped among the members, or it would match its
// own type and text.
bool GoesWithBuilding(const TMBFile& f, const TMBTextElement& t, const TMBElement& g) {
    const auto* shape = dynamic_cast<const TMBLineElement*>(&g);
    if (!shape || g.obiekt_id.id == 0 || g.obiekt_id.kind != kGeneratedBuilding || !shape->IsInside(t.origin) ||
        g.Getmbgrupa() == 0)
        return false;
    if (t.Getobiekt_typid() == kNumberText) return true;
    for (const TMBElement* m : f.Grupy().get(g.Getmbgrupa()))
        if (m != &t && RepeatsMember(t, *m)) return true;
    return false;
}

// Positions of the building number texts in the whole drawing; the range spans all float
// coordinates so that it shuts nothing out.
std::vector<filefposTYP> NumberTexts(TCleanupRun& run) {
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    s.SetType(255, true);
    MBRange all;
    all.xlow = all.ylow = -FLT_MAX;
    all.xhigh = all.yhigh = FLT_MAX;
    s.SetRange(all);
    s.RunForObjectType(kNumberText, true);
    return run.FoundPositions();
}

}  // namespace

void DeleteGeneratedBuildingLabels(TCleanupRun& run) {
    TMBFile* f = run.Drawing();
    if (!f) return;
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetType(MBK_TEXT, true);
    s.SetType(255, true);
    s.SetFile(f);
    s.SetSwitch(0);
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    s.SetObjectTypeList({kLabel1069, kLabel1067, kNumberText});
    s.Run(false);
    // Kept in a vector of its own, since the loop below runs the same scanner again to look for
    // buildings.
    const std::vector<filefposTYP> texts = run.FoundPositions();
    s.SetAllTypes(false);
    s.SetType(MBK_SHAPE, true);
    s.SetOptionFlag(2, false);
    s.SetObjectType(kBuilding, true);
    s.SetRangeFilter(true);
    const std::string working = "Usuwanie etykiet budynkowych z MZ npdst. YQBUD ...";
    run.StartProgress(static_cast<int>(texts.size()), working);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Cancelling only ends the loop: labels deleted so far stay deleted and still come under
        // the undo mark below.
        if (run.Cancelled(static_cast<int>(i))) break;
        const auto* t = dynamic_cast<const TMBTextElement*>(f->getElement(texts[i]));
        // Only loose texts may go; one with a database id of its own is left alone.
        if (!t || t->IsDeleted() || IsDatabaseObject(*t)) continue;
        // The range shrinks to the label's origin, so the scan brings only candidate buildings
        // around that point; IsInside then tests the real outline.
        s.SetRange(MBRange(t->origin));
        s.Run(true);
        for (const TMBElement* g : run.Found())
            if (g && GoesWithBuilding(*f, *t, *g)) {
                run.Delete(texts[i]);
                // One matching building is enough; going on could delete the same text twice.
                break;
            }
    }
    run.MarkUndo("Usuwanie etykiet budynkowych z MZ npdst. YQBUD");
}

bool DeleteDuplicatedTerraces(TCleanupRun& run, const std::string& caption) {
    TMBFile* f = run.Drawing();
    if (!f) return false;
    TVQStaticScanner& s = run.Scanner(true);
    s.SetAllTypes(false);
    s.SetModes(0, 0, 0, 0, 1);
    s.SetType(255, true);
    s.SetSwitch(0);
    s.SetObjectTypeList({kTerrace});
    s.SetOptionFlag(1, true);
    s.SetOptionFlag(2, false);
    if (s.Run(false) == 0) {
        InfoBox("Brak tarasów !", caption);
        return false;
    }
    // The full list is taken before the loop, whose scans replace the found positions.
    const std::vector<filefposTYP> terraces = run.FoundPositions();
    s.SetRangeFilter(true);
    for (filefposTYP pos : terraces) {
        // A terrace deleted as a copy is no longer a base for others.
        const auto* t = dynamic_cast<const TMBLineElement*>(f->getElement(pos));
        if (!t || t->IsDeleted()) continue;
        // Anything inside this terrace must also meet its range, so the scan narrows the
        // candidates before the costlier polygon test.
        s.SetRange(t->GetRange());
        s.Run(false);
        for (filefposTYP xp : run.FoundPositions()) {
            const auto* x = dynamic_cast<const TMBLineElement*>(f->getElement(xp));
            // A terrace never lies inside itself; an equal copy does lie inside.
            if (xp == pos || !x || x->IsDeleted()) continue;
            if (dpmPolInPol(x->first(), x->GetnumPoints(), t->first(), t->GetnumPoints(), false, false))
                run.Delete(xp);
        }
    }
    run.Redraw();
    run.MarkUndo(caption);
    return true;
}

bool NumberBuildings(TCleanupRun& run, TBuildingNumbering mode, const std::string& caption) {
    TMBFile* f = run.Drawing();
    if (!f) return false;
    const std::vector<filefposTYP> texts = NumberTexts(run);
    // The texts already in use, taken before anything is renumbered; only the keys matter below.
    // The match is on exact text, so an existing "01" does not hold back 1.
    std::map<std::string, filefposTYP> byText;
    for (filefposTYP pos : texts)
        if (const auto* t = dynamic_cast<const TMBTextElement*>(f->getElement(pos))) byText[t->text] = pos;
    // AutoFromOne keeps this 1; AutoFromStart offers it as the initial value of the input box.
    int start = 1;
    if (mode == TBuildingNumbering::AutoFromStart &&
        !InputInteger(caption, "Podaj wartość poczatkową", start)) {
        InfoBox("Przerywam !", caption);
        return false;
    }
    for (filefposTYP pos : texts) {
        const auto* t = dynamic_cast<const TMBTextElement*>(f->getElement(pos));
        if (!t) continue;
        std::string text;
        if (mode == TBuildingNumbering::AllBne) {
            text = "BNE";
        } else if (mode == TBuildingNumbering::AllAuto) {
            text = "auto_nr";
        } else {
            // The two automatic modes fill in only the placeholders, in any letter case, and pass
            // over numbers in use. With texts "1", "3", "auto_nr" and "auto_nr" and a start of 1,
            // the first placeholder becomes "2" and the second "4".
            if (QString::fromStdString(t->text).toUpper() != QLatin1String("AUTO_NR")) continue;
            while (byText.count(std::to_string(start))) ++start;
            text = std::to_string(start++);
        }
        auto* copy = static_cast<TMBTextElement*>(t->Clone());
        copy->text = text;
        copy->Refresh();
        run.Update(pos, copy);
    }
    run.MarkUndo(caption);
    run.Redraw();
    return true;
}

void ShowBuildingNumbers(TCleanupRun& run, const std::string& caption) {
    TMBFile* f = run.Drawing();
    if (!f) return;
    for (filefposTYP pos : NumberTexts(run)) {
        const auto* t = dynamic_cast<const TMBTextElement*>(f->getElement(pos));
        if (!t) continue;
        auto* copy = static_cast<TMBTextElement*>(t->Clone());
        // Clears the hidden bit alone and keeps the other display bits, so 0x85 becomes 0x05.
        copy->display &= static_cast<std::uint8_t>(~kHidden);
        run.Update(pos, copy);
    }
    run.MarkUndo(caption);
    run.Redraw();
}
