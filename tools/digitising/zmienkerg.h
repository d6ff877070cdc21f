#pragma once
// "zmien kerg": picked objects, or the selection, get the active survey-work document, or lose
// theirs when none is active and the user agrees.
#include "tools/core/mbvqtool.h"

class TToolsWindow;

class TMBZmienKerg : public TMBVqTool {
public:
    explicit TMBZmienKerg(TToolsWindow* form = nullptr);
    int Start() override;
    int Restart() override;
    void DataPoint(DPoint3d* p) override;
};

// Writes a copy of the element with the document number; true.
bool SetElementDocument(TMBTool* tool, filefposTYP pos, std::uint32_t document);
