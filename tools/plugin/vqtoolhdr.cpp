/*
 * Counts start-up calls so that only the first binds the dictionary and the host objects. A failed
 * dictionary binding returns false, while a failed host binding is shown and start-up still
 * succeeds.
 */
#include "tools/plugin/vqtoolhdr.h"

#include <exception>

#include "vqshared/host_binding.h"
#include "vcl/vq_boxes.h"

namespace {

int g_initCount = 0;

}  // namespace

bool VqtoolhdrInitialize() {
    if (g_initCount++ != 0) return true;
    try {
        rscLib = BindResbank();
    } catch (const std::exception& e) {
        ErrorBoxCaption(e.what(), "vqtool.dll");
        return false;
    }
    LoadErrorCatalogue();
    try {
        vqObiekty = BindVQadObiekty(1);
        vqi = BindVQadInterface();
        vqFileStatic = BindVQadNewFileStatic(10);
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "vqLibElementsLib - initvqliblib", BoxScope::Plain);
    }
    return true;
}

void VqtoolhdrFinalize() {
    // Testing for zero first keeps an unmatched call from driving the counter negative.
    if (g_initCount == 0 || --g_initCount != 0) return;
    UnloadErrorCatalogue();
}
