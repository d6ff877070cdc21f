#pragma once
// The print pass: while the host renders in feedback mode, every visible checked raster is cut
// by the view and handed as an image to the plotting library, when the host has loaded it.
#include <QImage>
#include <vector>

#include "vqad/hostview.h"
#include "raster/core/report_messages.h"
#include "vaduravo.h"

// The plotting library's hand-over: the image's corners in the view's coordinates and the image
// (kept by the caller). 0 when the library or its entry is not in the process.
int CallWrzucRasterDoFeedbacka(double left, double bottom, double right, double top, const QImage* image);

// A colour value 0..255 truncated.
int TruncToIntColour(double v);

// The count of rasters handed over.
int RunPrintPass(HostView& view, const std::vector<DrawRow>& rows, const WorldRange& viewRange, MessageList& messages);
