#pragma once
// The four maintenance commands over the descriptions of utility lines once they live in
// attributes. Each runs over the utility lines of the active drawing with the host's progress;
// "Brak przewodów w rysunku !" when there are none.
#include "tools/attributes/label_match.h"

namespace labels {

// Attribute 255 (the raw description of converted drawings) parsed again into the line's
// attributes; one undo step "255 -> ATRYB".
TLabelRunEnd RebuildFromFullDescription();

// Every placement of attribute 1 within the distance of its line and, without an anchor, along
// it (either way round); findings to the auditor. Writes nothing.
TLabelRunEnd CheckDescriptionAdjacency(const TLabelTolerances& tolerances);

// Each placement of attribute 1 becomes a text of attribute 255's text; a line whose texts were
// all made loses its attributes. One undo step "Oddzielanie opisów od przewodów".
TLabelRunEnd DescriptionsToTexts();

struct TPlacementOptions {
    bool sut = false;               // lines without a ZUDP document
    bool zudp = false;              // lines of a ZUDP document
    bool withoutAttributes = false; // lines that have no attributes at all
    double minLength = 5.0;         // <= 0: any length
};

// A placement of attribute 1 at the middle of every undescribed line the options take, and
// attribute 255 where missing. One undo step "Tworzenie opisów atrybutów".
TLabelRunEnd CreateDescriptionPlacements(const TPlacementOptions& options);

}  // namespace labels
