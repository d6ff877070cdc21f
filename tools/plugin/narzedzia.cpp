/*
 * Builds one tool for each entry of the tool table and finds them again by class name.
 * CreateToolHolder sets up the shared Narzedzia pointer and announces the form to the host;
 * DestroyToolHolder undoes this and returns the open file to its default command.
 */
#include "tools/plugin/narzedzia.h"

#include <string_view>

#include "vqshared/host_binding.h"
#include "tools/drawing/mbtoolskarpa.h"
#include "tools/text/mbwstawopis.h"
#include "vqad/model/mb_file.h"
#include "tools/core/tool_factory.h"
#include "vqad/state/global.h"
#include "vcl/toolbar97.h"
#include "vqad/intf/vqadintf.h"
#include "tools/plugin/vqtmain.h"

TNarzedzia* Narzedzia = nullptr;

TMBTableTool::TMBTableTool(const TToolDesc& entry, TvqtmainFrm* form) : entry_(entry) {
    DescribeTool(*this, entry.className, form);
}

namespace {

// The tools that have a class of their own; the others are table tools until their issues come.
std::unique_ptr<TMBVqTool> MakeTool(const TToolDesc& entry, TvqtmainFrm* form) {
    // A registered maker takes precedence over the two classes named below.
    if (const TToolMaker make = FindToolMaker(entry.className)) return make(form);
    const std::string_view cls = entry.className;
    if (cls == "TMBWstawOpis") return std::make_unique<TMBWstawOpis>();
    if (cls == "TMBToolSkarpa") return std::make_unique<TMBToolSkarpa>();
    return std::make_unique<TMBTableTool>(entry, form);
}

}  // namespace

TNarzedzia::TNarzedzia(TvqtmainFrm* form) {
    const auto& table = ToolTable();
    tools_.reserve(table.size());
    for (const TToolDesc& entry : table) {
        tools_.push_back(MakeTool(entry, form));
        classNames_.push_back(entry.className);
    }
}

// Popped from the back one by one, since a vector does not promise the order in which it destroys
// its elements.
TNarzedzia::~TNarzedzia() {
    while (!tools_.empty()) tools_.pop_back();
}

TMBVqTool* TNarzedzia::Find(const std::string& className) const {
    for (std::size_t i = 0; i < tools_.size(); ++i)
        if (className == classNames_[i]) return tools_[i].get();
    return nullptr;
}

void CreateToolHolder(TvqtmainFrm* form) {
    // The lambda reads the global at each call, so a lookup made while the tools are still being
    // built, or after they are gone, gets null.
    LendBuiltToolLookup([](const std::string& className) { return Narzedzia ? Narzedzia->Find(className) : nullptr; });
    Narzedzia = new TNarzedzia(form);
    if (TVQadInterface* intf = BindVQadInterface()) intf->RegisterToolForm(0, form);
}

void DestroyToolHolder(TvqtmainFrm* form) {
    if (TVQadInterface* intf = BindVQadInterface()) intf->UnregisterToolForm(0, form);
    delete Narzedzia;
    Narzedzia = nullptr;
    // Done after the tools are freed, so the file does not stay with one of them as its running
    // command.
    if (TMBFile* f = VQadGlobal().GetF()) f->StartDefaultCommand(nullptr);
}
