/*
 * Offers a select tool driven by single data points. The key-in sets the mode, Restart takes the
 * cursor and a locate option from it, and a data point shows or selects the located element before
 * calling CallStart.
 */
#include "tools/information/select_tool.h"

#include "tools/core/tool_descriptions.h"
#include "win/keys.h"
#include "vqad/model/mb_file.h"
#include "tools/information/object_info.h"
#include "tools/core/tool_factory.h"
#include "vqad/tools/locate.h"

namespace {
[[maybe_unused]] const bool kSelect = RegisterTool<TMBToolSelect>("TMBToolSelect");
}

TMBToolSelect::TMBToolSelect(TToolsWindow* form) {
    DescribeTool(*this, "TMBToolSelect", form);
    flagByte = 1;
}

// Zero accepts the key-in. "select" turns the information mode off, "select info" turns it on, and
// a rejected key-in leaves it unchanged.
int TMBToolSelect::MatchKeyIn(const std::string& keyin) {
    // "select" and its information mode "select info"; other "select ..." key-ins name other tools.
    if (keyin != name && keyin.rfind(name + " info", 0) != 0) return 1;
    infoMode = keyin.find(" info") != std::string::npos;
    return 0;
}

int TMBToolSelect::Restart() {
    ClearTMouse(true, true, true);
    SetCursor(infoMode ? crSelectArea : crSelect);
    locateOptions[0] = infoMode ? 0 : 1;
    SetTMouse(true, true, false);
    locateActive = true;
    return 0;
}

void TMBToolSelect::DataPoint(DPoint3d*) {
    TMBFile* f = GetF();
    if (!f) return;
    // Position 0 stands for no located element, so the click then does nothing.
    const filefposTYP pos = GetLocate(f).GetFpos();
    TMBElement* el = pos ? (*f)[pos] : nullptr;
    if (!el) return;
    if (el->Getmbgrupa() != 0)
        for (TMBElement* member : f->Grupy().get(el->Getmbgrupa())) member->Draw2Buff(view, 2, true, nullptr, 0);
    if (infoMode) {
        ShowObjectInfo(nullptr, "", pos, f);
    } else {
        // The high bit means Ctrl is down now; without it the old selection is dropped before the
        // new element goes in.
        if (!(win::GetAsyncKeyState(win::VK_CONTROL) & 0x8000)) f->setSelect(0, filefposTYP{0}, true, view);
        f->setSelect(1, pos, (pos >> TMBFile::kRefShift) != 0, view);
    }
    CallStart();
}

int TMBToolSelect::QueryIdle() {
    TMBFile* f = GetF();
    return f && GetLocate(f).HasElement() ? 0 : 1;
}
