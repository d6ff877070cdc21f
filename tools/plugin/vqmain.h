#pragma once
// The plug-in's entry: host check, attach and detach, and the windows it owns.

#include "tools/core/plugin_windows.h"

class TvqtmainFrm;

// The tools window; null while it does not exist.
extern "C" {
extern TvqtmainFrm* vqtmainFrm;
}

// True when the host may be used; boxes carry the plug-in's file name as caption.
bool CheckHostVersion(bool showVersionMessage);
bool PluginAttach();
void PluginDetach();

// The plug-in's own file name ("libvqtool.so").
const char* PluginFileName();
