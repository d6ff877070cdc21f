#pragma once
// The text placing tool "ccplace text": texts and attribute descriptions placed by the options of
// the tools window's bar atrybTB. First home: identity and the mode it reads from the bar; the
// placement itself comes with the text tools.
#include "mbvqtool.h"

class TMBWstawOpis : public TMBVqTool {
public:
    TMBWstawOpis();

    // Reads the placement mode and reference side again after a change on the bar.
    void RefreshMode();

    int placementMode = 0;  // TvqtmainFrm::GetTextPlacementMode
    int referenceSide = 0;  // TvqtmainFrm::GetReferenceSide
};
