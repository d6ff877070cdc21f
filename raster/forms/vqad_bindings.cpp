#include "vqad_bindings.h"

#include <exception>

#include "vqshared/host_binding.h"
#include "host_services_binding.h"
#include "vcl/vq_boxes.h"

TVQadObiekty* HostObiekty = nullptr;
TVQadInterface* HostInterface = nullptr;
TVQadFileObject* HostFileStatic = nullptr;

void InitVQadBindings() {
    try {
        HostObiekty = BindVQadObiekty(1);
        HostInterface = BindVQadInterface();
        // The program shows a failure of the file object's factory without a caption.
        HostFileStatic = BindVQadNewFileStatic(6, "");
    } catch (const std::exception& e) {
        ErrorBoxCaption(e.what(), "vqLibElementsLib - initvqliblib");
    }
    BindHostObjects(HostInterface, HostObiekty);
}
