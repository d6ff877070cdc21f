/*
 * Places a small table of text on the map through a chain of mouse handlers, where each step
 * installs the handler for the next. A start either waits for a building number to be picked,
 * whose chosen attributes become the rows, or goes straight to the points: leader, anchor,
 * opposite corner. Anchor and corner clicks, like cursor moves, end in UpdateField, which
 * recomputes the one shared field from the options window and, in mode 0, also stores it. After a
 * placement or a refused pick the tool restarts, which clears the field.
 */
#include "tools/legibility/wstawdymek.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

#include "tools/core/tool_descriptions.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "tools/legibility/poletekstoweopcje.h"
#include "tools/legibility/parcel_text.h"
#include "resbank/rsc_abstract.h"
#include "vcl/spin_edit.h"
#include "tools/core/object_codes.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

[[maybe_unused]] const bool kTMBWstawDymek = RegisterTool<TMBWstawDymek>("TMBWstawDymek");

// Both bits are set together when the rows come from a picked object; the four bits below are
// instead rewritten from the options on each UpdateField.
constexpr std::uint8_t kFromObject = 4 | 8;
constexpr std::uint8_t kGrid = 16, kNoFrame = 32, kFill = 64, kLeaderRight = 128;

// The first n characters of a UTF-8 text (whole characters).
std::string FirstChars(const std::string& s, int n) {
    return QString::fromStdString(s).left(n).toStdString();
}

void SetFlag(std::uint8_t& flags, std::uint8_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

}  // namespace

// Caption "Numer" with value "12" gives "~Nu|12"; an empty value still leaves "~Nu|".
std::string TextFieldRow(const std::string& caption, const std::string& value) {
    return "~" + FirstChars(caption, 2) + "|" + value;
}

TMBWstawDymek::TMBWstawDymek(TToolsWindow* form) {
    DescribeTool(*this, "TMBWstawDymek", form);
    flagByte = 1;
    field.clear();
}

TMBWstawDymek::~TMBWstawDymek() {
    // The options window keeps a pointer to the tool. It is cleared only while it still points
    // here, so a tool that has taken over since keeps its place.
    if (PoleTekstoweOpcjeFrm && Options()->tool == this) Options()->tool = nullptr;
}

TPoleTekstoweOpcjeFrm* TMBWstawDymek::Options() const { return PoleTekstoweOpcje(); }

int TMBWstawDymek::Restart() {
    Options()->tool = this;
    pick = Options()->PrzezWskazanieChB->isChecked();
    UpdateMode();
    field.clear();
    // With zero rows UpdateField takes the height from the pointer instead of from the row count.
    field.rowCount = 0;
    return 0;
}

void TMBWstawDymek::UpdateMode() {
    OnDynamics = nullptr;
    OnReset = [this] { CallRestart(); };
    OnDataPoint = nullptr;
    OnElementAccepted = nullptr;
    locateActive = pick;
    // In pick mode only an accepted element moves the tool on; OnObjectPicked then installs the
    // point handlers.
    if (pick) {
        OnElementAccepted = [this] { OnObjectPicked(); };
        SetCursor(crLocate);
        if (TMBFile* f = GetF()) GetLocate(f).restart(view);
        return;
    }
    SetCursor(crPoint);
    if (Options()->NaOdnosnikuChB->isChecked())
        OnDataPoint = [this](DPoint3d* p) { OnLeaderPoint(*p); };
    else
        OnDataPoint = [this](DPoint3d* p) { OnPlacePoint(*p); };
}

void TMBWstawDymek::OnObjectPicked() {
    TMBFile* f = GetF();
    const TLocate* loc = f ? &GetLocate(f) : nullptr;
    const TMBElement* el = loc && loc->GetFile() ? loc->GetFile()->getElement(loc->GetFpos()) : nullptr;
    if (!el) {
        CallRestart();
        return;
    }
    if (el->Getobiekt_typid() != objtype::kBuildingNumber) {
        InfoBox("Wskazany obiekt nie jest obsługiwany !", name);
        CallRestart();
        return;
    }
    field.clear();
    field.columnWidths.resize(2, 0);
    field.flags |= kFromObject;
    field.rowCount = 0;
    const TVQAtryb* set = el->Getmzatryb();
    for (const std::uint16_t id : Options()->ChosenAttributes()) {
        // A row is counted even when the element lacks the attribute, so three chosen attributes
        // give three rows, some perhaps with an empty value.
        ++field.rowCount;
        const std::string cap = rscLib ? rscLib->GetAttributeCaption(id, 1) : std::string();
        const TVQAtrybValue* v = set ? set->Find(id) : nullptr;
        const std::string value = v ? OpisAtrybutuGetValue(set, v, el->Getobiekt_typid(), false) : std::string();
        field.table += TextFieldRow(cap, value);
    }
    // Each row adds at least "~|", so an empty table means that no attributes were chosen.
    if (field.table.empty()) {
        InfoBox("Brak atrybutów do pokazania !", name);
        CallRestart();
        return;
    }
    pick = false;
    locateActive = false;
    SetCursor(crPoint);
    OnElementAccepted = nullptr;
    const bool leader = Options()->NaOdnosnikuChB->isChecked();
    // A picked text supplies the leader point from its own origin, so the leader click is skipped
    // and the next click sets the anchor.
    if (el->Gettype() == MBK_TEXT && leader) {
        field.leaderPoint = el->Origin();
        OnDataPoint = [this](DPoint3d* p) { OnPlacePoint(*p); };
        OnDynamics = [this](DPoint3d* p, int m) { SetAnchor(*p, m); };
    } else if (leader) {
        OnDataPoint = [this](DPoint3d* p) { OnLeaderPoint(*p); };
        OnDynamics = nullptr;
    } else {
        OnDataPoint = [this](DPoint3d* p) { OnPlacePoint(*p); };
        OnDynamics = nullptr;
        // The rows give the height and the option gives the width, so one point fixes the whole
        // table and it can follow the cursor already.
        if (Options()->SzerTabChB->isChecked()) OnDynamics = [this](DPoint3d* p, int m) { SetAnchor(*p, m); };
    }
}

void TMBWstawDymek::OnLeaderPoint(const DPoint3d& p) {
    field.leaderPoint = p.xy();
    OnDataPoint = [this](DPoint3d* q) { OnPlacePoint(*q); };
    OnDynamics = [this](DPoint3d* q, int m) { SetAnchor(*q, m); };
}

void TMBWstawDymek::OnPlacePoint(const DPoint3d& p) {
    if (Options()->SzerTabChB->isChecked()) {
        SetAnchor(p, 0);
        CallRestart();
        return;
    }
    OnDataPoint = [this](DPoint3d* q) { OnFinalPoint(*q); };
    OnDynamics = [this](DPoint3d* q, int m) { UpdateField(*q, m); };
    // Mode -1 fixes the anchor without drawing or storing; the handlers installed above draw from
    // the next cursor move on.
    SetAnchor(p, -1);
}

void TMBWstawDymek::OnFinalPoint(const DPoint3d& p) {
    UpdateField(p, 0);
    CallRestart();
}

void TMBWstawDymek::SetAnchor(const DPoint3d& p, int mode) {
    if (!Options()->NaOdnosnikuChB->isChecked()) field.leaderPoint = p.xy();
    field.lowerLeft = p.xy();
    UpdateField(p, mode);
}

void TMBWstawDymek::UpdateField(const DPoint3d& p, int mode) {
    const TPoleTekstoweOpcjeFrm* o = Options();
    field.upperRight = p.xy();
    field.textHeight = o->TxtHeightSE->value();
    SetFlag(field.flags, kNoFrame, !o->RysujObramowanieChB->isChecked());
    SetFlag(field.flags, kGrid, o->RysujLinieSiatkiChB->isChecked());
    SetFlag(field.flags, kFill, o->FillChB->isChecked());
    SetFlag(field.flags, kLeaderRight, o->OdnPrawyRB->isChecked());
    // The pointer is only the default for the upper right corner. With 3 rows of height 2.5 and a
    // lower left y of 100, y becomes 107.5; with a fixed width of 40 and a lower left x of 500, x
    // becomes 540.
    if (field.rowCount != 0) field.upperRight.y = field.lowerLeft.y + field.Getrowheight() * field.rowCount;
    if (o->SzerTabChB->isChecked()) field.upperRight.x = field.lowerLeft.x + o->SzerTabSE->value();
    field.Adjust(nullptr, 0);
    if (mode != -1) field.Draw2Buff(view ? view : VQadGlobal().GetFACTIVEVIEW(), mode);
    o->SzerTabSE->setValue(field.upperRight.x - field.lowerLeft.x);
    if (mode == 0) Place();
}

void TMBWstawDymek::Place() {
    if (Options()->ElementTymczasowyChB->isChecked()) {
        // A temporary field goes to the highlights of the active file and gets no undo mark.
        if (TMBFile* f = VQadGlobal().GetF()) f->Hilite().Add(&field, true, kTextFieldHiliteCategory, true);
        return;
    }
    TMBFile* f = GetF();
    if (f && f->addElement(&field, nullptr, true)) f->MarkUndo(caption);
}
