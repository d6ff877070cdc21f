#pragma once
// The plug-in's entry: host check, attach and detach, and the windows it owns.

class TvqtmainFrm;
class TvqselFrm;
class QWidget;

// Windows the plug-in owns; each pointer is null while its window does not exist.
extern "C" {
extern TvqtmainFrm* vqtmainFrm;
extern TvqselFrm* vqselFrm;
extern QWidget* OknoAtrybFrm;
extern QWidget* AtrybDzFrm;
extern QWidget* RozliczKwDFrm;
extern QWidget* AtrOperatFrm;
extern QWidget* PoleTekstoweOpcjeFrm;
}
extern QWidget* vqtInfoFrm;  // the object-information window (not exported)

// True when the host may be used; boxes carry the plug-in's file name as caption.
bool CheckHostVersion(bool showVersionMessage);
bool PluginAttach();
void PluginDetach();

// The plug-in's own file name ("libvqtool.so").
const char* PluginFileName();
