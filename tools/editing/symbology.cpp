/*
 * Changes the look of drawing elements, in the way chosen by the mode button that is down on the
 * bar. MatchKeyIn settles the mode, Restart begins locating, AcceptElement filters candidates, and
 * DataPoint passes the confirmed selection or the located element to ApplySymbology, or the
 * located one to TakeOver. The settings live in the window's controls, not in the tool, and are
 * looked up by object name at the moment of use. The constructor therefore completes the bar
 * before any mode runs.
 */
#include "tools/editing/symbology.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <memory>

#include "tools/core/tool_descriptions.h"
#include "tools/core/button_table.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "win/msgbox.h"
#include "tools/pickers/paletakolorow.h"
#include "vcl/spin_edit.h"
#include "tools/core/element_kinds.h"
#include "tools/core/tool_factory.h"
#include "tools/core/tool_options.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "tools/core/plugin_windows.h"
#include "tools/core/tools_window.h"
#include "tools/editing/style_combo.h"
#include "tools/pickers/wyborgrubosci.h"

namespace {

[[maybe_unused]] const bool kTMBToolSymb = RegisterTool<TMBToolSymb>("TMBToolSymb");

constexpr const char* kName = "change symb";

// The mode buttons: one group, each starts the tool of its key-in.
constexpr TButtonDesc kModes[] = {
    {.name = "symbSetTB", .caption = "Q", .hint = "Zmień wygląd (\"Q\")", .group = 14, .command = "change symb",
     .flat = true},
    {.name = "symbUzgTB", .caption = "W", .hint = "Ustaw wygląd przez wskazanie (\"W\")", .group = 14,
     .command = "change symb uzg", .flat = true},
    {.name = "symbDropFillTB", .group = 14, .command = "change symb drop fill", .flat = true},
    {.name = "symbDropSzrafTB", .group = 14, .command = "change symb drop hatch", .flat = true},
};

// Gives nullptr when there is no tools window or no child of that name and type, so each caller
// tests the result before using it.
template <class T>
T* Control(const char* name) {
    return ToolsWindow() ? ToolsWindow()->Widget()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

bool Checked(const char* name) {
    const auto* c = Control<QCheckBox>(name);
    return c && c->isChecked();
}

double Value(const char* name) {
    const auto* e = Control<vcl::TRxSpinEdit>(name);
    return e ? e->value() : 0.0;
}

// A fill container may exist and still be empty, so both conditions are tested; TakeOver relies on
// this before it reads the first fill.
bool HasFill(const TMBElement& el) { return el.GetFill() && !el.GetFill()->empty(); }
bool HasHatch(const TMBElement& el) { return el.GetExtras() && el.GetExtras()->hatch != 0; }

// The controls of the bar the window does not have yet: the mode buttons (each starts the tool
// through its action's name) and the check boxes of the style and the text size.
void CompleteSymbBar(TToolsWindow* form) {
    vcl::TCustomToolWindow97* bar = form ? form->Bar("symbTB") : nullptr;
    if (!bar) return;
    buttons::Complete(form->Widget(), bar, kModes, [](vcl::TToolbarButton97* b, const TButtonDesc& d) {
        // The command is copied into the handler, which runs on a later click, when the descriptor
        // reference is no longer valid.
        const std::string tool = d.command;
        b->OnClick = [tool](vcl::TToolbarButton97*) {
            if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName(tool);
        };
    });
    const auto check = [&](const char* name, const char* caption, const char* hint) {
        // A box that the window already has is kept, so building the tool again on the same form
        // adds no second one.
        if (form->Widget()->findChild<QCheckBox*>(QString::fromLatin1(name))) return;
        auto* c = new QCheckBox(QString::fromUtf8(caption), bar);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(QString::fromUtf8(hint));
        bar->layout()->addWidget(c);
    };
    check("symbStyleChB", "", "");
    check("TxtPowChB", "Txt %", "");
    check("TxtWChB", "Txt Szer.", "Zmień szerokość tekstu");
    check("TxtHChB", "Txt Wys.", "Zmień wysokość tekstu");
}

}  // namespace

TMBToolSymb::TMBToolSymb(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolSymb", form);
    flagByte = 1;
    modeWord = 39;
    if (form) {
        CompleteSymbBar(form);
    }
}

// Returns 0 for a match and 1 otherwise. Only the beginning is compared, so "change symb uzg"
// matches too; the rest of the key-in does not pick the mode, the buttons do, and symbSetTB is
// pressed only when none of them is down.
int TMBToolSymb::MatchKeyIn(const std::string& keyin) {
    if (keyin.rfind(kName, 0) != 0) return 1;
    bool any = false;
    for (const TButtonDesc& m : kModes) any = any || toolopt::Down(m.name);
    if (!any) toolopt::SetDown("symbSetTB", true);
    return 0;
}

std::string TMBToolSymb::GetCaption() { return toolopt::Down("symbUzgTB") ? "Uzgodnij wygląd" : caption; }

int TMBToolSymb::Restart() {
    ShowOptionWindows();
    locateActive = true;
    SetCursor(crLocate);
    SetTMouse(true, true, false);
    if (TMBFile* f = GetF()) GetLocate(f).restart(view);
    return 0;
}

// With check false every element passes. Otherwise the set and take-over modes accept all, and the
// two removal modes accept only type 6 that has the thing to be removed.
bool TMBToolSymb::AcceptElement(TMBElement* el, int, int, bool check) {
    if (!check || toolopt::Down("symbUzgTB") || toolopt::Down("symbSetTB")) return true;
    if (!el || el->Gettype() != 6) return false;
    if (toolopt::Down("symbDropFillTB")) return HasFill(*el);
    return toolopt::Down("symbDropSzrafTB") && HasHatch(*el);
}

// The point is not used by DataPoint, which takes its target from the selection or the locator, so
// a click without one does the same work.
void TMBToolSymb::NullClick() { DataPoint(nullptr); }

void TMBToolSymb::DataPoint(DPoint3d* /*p*/) {
    TMBFile* f = GetF();
    if (!f) return;
    std::vector<filefposTYP> selected;
    if (!toolopt::Down("symbUzgTB")) {
        // The selection comes before the located element. Any answer but yes empties the vector,
        // and control then falls through to the located element; the take-over mode never asks,
        // since it reads from a single element.
        f->getSelect(selected, 1);
        if (!selected.empty() &&
            WarningYesNoBox("Czy chcesz zastosować zmiany do obiektów z wyboru ?", "") != win::IDYES)
            selected.clear();
    }
    if (!selected.empty()) {
        GetLocate(f).restart(view);
        // 499 elements are still drawn singly, while 500 already go without drawing and end in one
        // Redraw.
        const bool drawEach = selected.size() < kDrawEachLimit;
        for (const filefposTYP pos : selected) ApplySymbology(pos, drawEach);
        if (drawEach)
            glFlushFinish();
        else if (TVFrm* v = view ? view : VQadGlobal().GetFACTIVEVIEW())
            v->Redraw();
        CallRestart();
        return;
    }
    const TLocate& loc = GetLocate(f);
    if (const TMBElement* el = loc.GetElement()) {
        if (toolopt::Down("symbUzgTB"))
            TakeOver(*el);
        else
            ApplySymbology(loc.GetFpos(), true);
    }
    CallStart();
}

// Copies the element's look into the controls and leaves the element as it is. The fill button is
// set before symbFillClick so that the handler finds the new state.
void TMBToolSymb::TakeOver(const TMBElement& el) {
    if (auto* kolor = Control<TPaletaKolorow>("symbKolor")) kolor->SetKolor(el.Getcolor());
    if (auto* grub = Control<TWyborGrubosci>("symbGrub")) grub->SetGrubosc(el.weight);
    stylecombo::Show(Control<QComboBox>("symbStyleCmB"), el.style);
    if (el.Gettype() == 6 && ToolsWindow()) {
        toolopt::SetDown("symbFill", HasFill(el));
        ToolsWindow()->symbFillClick(nullptr);
        // The button was set from HasFill, so front() is reached for an element that has at least
        // one fill.
        if (toolopt::Down("symbFill"))
            if (auto* fill = Control<TPaletaKolorow>("symbFillKolor")) fill->SetKolor(el.GetFill()->fills().front().color);
    }
    if (const auto* text = dynamic_cast<const TMBTextElement*>(&el)) {
        toolopt::SetValue("TxtWSE", text->width);
        toolopt::SetValue("TxtHSE", text->height);
    }
}

// All changes are made on a clone, which is written only at the end. When Refresh or updateElement
// refuses, the unique_ptr deletes the clone and the stored element keeps its values.
void TMBToolSymb::ApplySymbology(filefposTYP position, bool drawEach) {
    TMBFile* f = GetF();
    const TMBElement* source = f ? f->getElement(position) : nullptr;
    if (!source) return;
    std::unique_ptr<TMBElement> copy(source->Clone());
    const std::uint8_t kind = copy->Gettype();
    if (toolopt::Down("symbSetTB")) {
        if (drawEach) copy->Draw2Buff(view, 1);
        if (Checked("symbKolorChB"))
            if (const auto* kolor = Control<TPaletaKolorow>("symbKolor"))
                copy->Setcolor(static_cast<std::uint8_t>(kolor->GetKolor()));
        if (Checked("symbGrubChB"))
            if (const auto* grub = Control<TWyborGrubosci>("symbGrub"))
                copy->weight = static_cast<std::uint8_t>(grub->GetGrubosc());
        // Shown gives -1 when no style is chosen, and the element then keeps its own even though
        // the box is checked.
        if (Checked("symbStyleChB"))
            if (const int style = stylecombo::Shown(Control<QComboBox>("symbStyleCmB")); style >= 0)
                copy->style = static_cast<std::uint16_t>(style);
        if (kind == 6 && Checked("symbFillChB")) {
            const auto* fill = Control<TPaletaKolorow>("symbFillKolor");
            // The new fill replaces the old one, so what is shown is what was chosen.
            copy->Fill().DropFill();
            copy->Fill().AddFill(toolopt::Down("symbFill"), static_cast<std::uint8_t>(fill ? fill->GetKolor() : 0));
        }
        if (auto* text = dynamic_cast<TMBTextElement*>(copy.get())) {
            // The percentage is applied first and a fixed size afterwards, so the fixed one wins:
            // text of 2.0 by 4.0 with 200 percent and a width of 0.7 becomes 0.7 by 8.0. Values of
            // zero or less change nothing.
            const double percent = Value("TxtPowSE");
            if (Checked("TxtPowChB") && percent > 0) {
                text->width = percent * text->width * 0.01;
                text->height = percent * text->height * 0.01;
            }
            if (Checked("TxtWChB") && Value("TxtWSE") > 0) text->width = Value("TxtWSE");
            if (Checked("TxtHChB") && Value("TxtHSE") > 0) text->height = Value("TxtHSE");
        }
    } else if (toolopt::Down("symbDropFillTB")) {
        // This test is wider than the type 6 rule of AcceptElement, so a filled line string that
        // came in through the selection loses its fill as well.
        if (IsPlainLineKind(kind))
            if (TMBFillInfoContainer* fill = copy->GetFill()) fill->DropFill();
    } else if (toolopt::Down("symbDropSzrafTB")) {
        if (auto* line = dynamic_cast<TMBLineElement*>(copy.get()); line && IsPlainLineKind(kind)) line->DropSzraf();
    }
    if (!copy->Refresh(nullptr, 0)) return;
    if (!f->updateElement(position, copy.get(), false)) return;
    // After a successful write the drawing owns the clone, so it is released here; deleting it
    // would leave the drawing with a dangling element.
    const TMBElement* stored = copy.release();
    if (drawEach) stored->Draw2Buff(view, 0);
}
