#pragma once
// The tool holder: one instance of every tool of the plug-in, built (and so registered with the
// host) in table order and freed in reverse order.
#include <memory>
#include <string>
#include <vector>

#include "tools/core/mbvqtool.h"
#include "tools/core/tool_descriptions.h"

class TvqtmainFrm;

// A tool of the table; the tool's own issue gives it its states and handlers.
class TMBTableTool : public TMBVqTool {
public:
    TMBTableTool(const TToolDesc& entry, TvqtmainFrm* form);
    const TToolDesc& Entry() const { return entry_; }

private:
    const TToolDesc& entry_;
};

class TNarzedzia {
public:
    explicit TNarzedzia(TvqtmainFrm* form);
    ~TNarzedzia();
    TNarzedzia(const TNarzedzia&) = delete;
    TNarzedzia& operator=(const TNarzedzia&) = delete;

    std::size_t Count() const { return tools_.size(); }
    TMBVqTool* Tool(std::size_t i) const { return tools_[i].get(); }
    // The member of a class of the table ("TMBToolSkarpa"), null when there is none.
    TMBVqTool* Find(const std::string& className) const;

private:
    std::vector<std::unique_ptr<TMBVqTool>> tools_;
    std::vector<const char*> classNames_;  // beside tools_
};

extern TNarzedzia* Narzedzia;  // the holder while it exists

void CreateToolHolder(TvqtmainFrm* form);
void DestroyToolHolder(TvqtmainFrm* form);
