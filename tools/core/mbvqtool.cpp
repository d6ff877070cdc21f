/*
 * Gives the tools their common registration, cleanup, highlighting and key handling. KeyDown
 * offers a key to the derived tool first, then to the bar toggle and last to the option buttons.
 * Highlighted elements are kept as positions and looked up in the current file at each draw.
 */
#include "tools/core/mbvqtool.h"

#include <QCursor>
#include <cctype>

#include "vqad/model/mb_file.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"

TMBVqTool::TMBVqTool() { VQadGlobal().RegisterZewnTool(this); }

TMBVqTool::~TMBVqTool() { VQadGlobal().UnRegisterZewnTool(this); }

void TMBVqTool::CleanUp() {
    HideOptionWindows();
    elements.Clear();
    // Swapping with an empty vector also gives back the memory, which clear() would not.
    std::vector<std::uint32_t>().swap(highlighted);
}

void TMBVqTool::DrawHighlighted(int mode) {
    TMBFile* f = GetF();
    if (!f) return;
    // Empty slots and positions that no longer yield an element are passed over.
    for (const std::uint32_t pos : highlighted)
        if (pos != 0)
            if (const TMBElement* el = f->getElement(pos)) el->Draw2Buff(view, mode, false, nullptr, 0);
}

void TMBVqTool::ShowOptionWindows() {
    if (optionWindow1) optionWindow1->show();
    if (optionWindow2) optionWindow2->show();
}

void TMBVqTool::HideOptionWindows() {
    if (optionWindow1) optionWindow1->hide();
    if (optionWindow2) optionWindow2->hide();
}

namespace {

// Whether an option button answers the key: only letters and digits, so function and numpad keys
// (whose codes equal lower-case letters) never press a button.
bool Answers(const vcl::TToolbarButton97* b, std::uint16_t key, TShiftState shift) {
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return false;
    if (b->isHidden()) return false;
    const QString& c = b->Caption();
    if (c.isEmpty()) return false;
    const QChar first = c.at(0);
    if (first.unicode() != key && first.toLower().unicode() != key && first.toUpper().unicode() != key) return false;
    // The caption's second character admits a modifier: "Ps" answers P with or without Shift, "P"
    // only without. Shift and Ctrl together match nothing, as one character cannot be both.
    if ((shift & ssShift) && (c.size() < 2 || c.at(1) != QLatin1Char('s'))) return false;
    if ((shift & ssCtrl) && (c.size() < 2 || c.at(1) != QLatin1Char('c'))) return false;
    return true;
}

vcl::TToolbarButton97* FindButton(vcl::TCustomToolWindow97* bar, std::uint16_t key, TShiftState shift) {
    if (!bar) return nullptr;
    for (QObject* child : bar->children())
        if (auto* b = qobject_cast<vcl::TToolbarButton97*>(child); b && Answers(b, key, shift)) return b;
    return nullptr;
}

// Floats a docked or hidden bar under the cursor, docks a floating one back, else hides it.
void ToggleBar(vcl::TCustomToolWindow97* bar) {
    if (bar->Docked() || bar->isHidden()) {
        // Hidden while it is undocked and placed, so it appears only at its new position.
        bar->hide();
        bar->SetDockedTo(nullptr);
        const QPoint c = QCursor::pos();
        // Centred on the cursor: a bar 200 wide with the cursor at x = 500 starts at 400.
        bar->move(c.x() - bar->width() / 2, c.y() - bar->height() / 2);
        bar->show();
    } else if (bar->LastDock()) {
        bar->show();
        bar->SetDockedTo(bar->LastDock());
    } else {
        bar->hide();
    }
}

}  // namespace

void TMBVqTool::KeyDown(TVFrm* sender, std::uint16_t& key, TShiftState shift) {
    // The tool may set key to 0 to consume it; the checks below then match nothing.
    ToolKeyDown(sender, key, shift);
    if (!optionWindow1) return;
    if (key == kKeyToggleBar) {
        ToggleBar(optionWindow1);
        return;
    }
    vcl::TToolbarButton97* b = FindButton(optionWindow1, key, shift);
    // The first bar wins when both hold a matching button.
    if (!b) b = FindButton(optionWindow2, key, shift);
    if (!b) return;
    if (view) view->MouseMoveClear();
    // Grouped buttons change state before OnClick, so the handler reads the new one.
    if (b->GroupIndex() != 0) b->SetDown(!b->Down());
    if (b->OnClick) b->OnClick(b);
    // Marks the key as used for the caller.
    key = 0;
}
