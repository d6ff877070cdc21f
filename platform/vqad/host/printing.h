// Printing the active view: the raster engines' print pass in feedback mode (they hand their
// rasters to the plotting library when it is in the process), then the view's picture on the page.
#pragma once

#include <functional>

class QPrinter;

namespace vqad::host {

class GlView;

// Answers the print dialog in place of the user (tests): true prints with the printer as set.
void SetPrintDialogAnswerer(std::function<bool(QPrinter&)> answerer);
// Asks for the printer (the dialog or its answerer), then prints; false when cancelled or failed.
bool PrintView(GlView& view);
// The view on that printer, scaled to the page with its proportions kept; false when it failed.
bool PrintViewTo(GlView& view, QPrinter& printer);

}  // namespace vqad::host
