/*
 * Takes building elements out of their group by reusing the joining tool's selection and writing
 * group 0 at the end.
 */
#include "tools/buildings/usundodatki.h"

#include "tools/core/tool_descriptions.h"
#include "vqad/model/mb_file.h"
#include "tools/core/tool_factory.h"

namespace {
[[maybe_unused]] const bool kTMBToolUsunDodatki = RegisterTool<TMBToolUsunDodatki>("TMBToolUsunDodatki");
}  // namespace

TMBToolUsunDodatki::TMBToolUsunDodatki(TToolsWindow* form) : TMBToolDodajDodatki(form) {
    DescribeTool(*this, "TMBToolUsunDodatki", form);
    modeWord = 33;
}

int TMBToolUsunDodatki::Restart() {
    TMBToolDodajDodatki::Restart();
    SetPrompt("Wskaż element budynku");
    return 0;
}

// Without check everything passes, a null element too. With it an element must have a group other
// than 0, since there is nothing to detach from group 0.
bool TMBToolUsunDodatki::AcceptElement(TMBElement* el, int, int, bool check) {
    return !check || (el && el->Getmbgrupa() != 0);
}

void TMBToolUsunDodatki::ApplyGroup() {
    if (TMBFile* f = GetF()) f->updateMBgrupa(highlighted, 0);
}
