#pragma once
// The plug-in's start-up and finalisation (dictionary binding, validation-error catalogue, host
// objects).
#include "auditor/catalogue/error_catalogue.h"

// Runs once per load (a counter guards repeated calls). False when the dictionary library is of a
// wrong kind: its message was shown and the plug-in must not attach.
bool VqtoolhdrInitialize();
void VqtoolhdrFinalize();
