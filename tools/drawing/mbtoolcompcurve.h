#pragma once
// The polyline tool "ccplace curve": digitises polylines under the options of the tools window's
// bar curvTB. This is its first home: identity, the flags the bar's handlers read and the
// operations they call; the segment construction and writing come with the drawing tools.
#include "mbvqtool.h"

class TMBToolCompCurve : public TMBVqTool {
public:
    TMBToolCompCurve();

    int Start() override;
    int Restart() override;

    // Operations of the option bar's buttons.
    void ClosePolyline();
    void UndoLastPoint();
    void ReversePoints();
    void UpdateSegmentMode();
    void OrthoVertex(bool apply);

    bool drawing = false;         // a polyline is in progress
    bool continuing = false;      // drawing in a point mode: a start-mode click does not restart
    bool closeRequested = false;  // set by the close button before ClosePolyline
    bool parcelWithContour = false;
};
