/*
 * Sets up the polyline tool's command, caption and option bar; starting it adjusts the bar when
 * the main form exists and goes on to CallRestart, while a restart clears the drawing flags before
 * showing the option windows.
 */
#include "mbtoolcompcurve.h"

#include "vqmain.h"
#include "vqtmain.h"

TMBToolCompCurve::TMBToolCompCurve() {
    name = "ccplace curve";
    caption = "Łamana";
    commandId = 0x01030000;
    modeWord = 17;
    flagByte = 1;
    if (vqtmainFrm) optionWindow1 = vqtmainFrm->Bar("curvTB");
}

int TMBToolCompCurve::Start() {
    if (vqtmainFrm) vqtmainFrm->SetCurvPVisible(true);
    return CallRestart();
}

int TMBToolCompCurve::Restart() {
    drawing = false;
    continuing = false;
    closeRequested = false;
    ShowOptionWindows();
    return 0;
}

void TMBToolCompCurve::ClosePolyline() {}
void TMBToolCompCurve::UndoLastPoint() {}
void TMBToolCompCurve::ReversePoints() {}
void TMBToolCompCurve::UpdateSegmentMode() {}
void TMBToolCompCurve::OrthoVertex(bool /*apply*/) {}
