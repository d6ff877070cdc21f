// The raster program's drawing engine in the host's views: its entry NewVADuravoLib is found by
// name in the program or a loaded module, checked with VQrastVersionAktualna against the host's
// version, and registered with the views' raster engines (drawn in paint before the vectors).
#pragma once

class TVADuravoLib;

namespace vqad::host {

// Binds every engine found and not bound yet; the number bound now.
int BindRasterEngines();
// Unregisters them all (before the modules that carry them go).
void UnbindRasterEngines();
// The engine bound from the first entry found (null when none).
TVADuravoLib* BoundRasterEngine();

}  // namespace vqad::host
