#pragma once
// Windows the plug-in exports by name to the host; each window sets its pointer while it exists
// (null otherwise).
class TvqselFrm;
class QWidget;

extern "C" {
extern TvqselFrm* vqselFrm;
extern QWidget* OknoAtrybFrm;
extern QWidget* AtrybDzFrm;
extern QWidget* RozliczKwDFrm;
extern QWidget* AtrOperatFrm;
extern QWidget* PoleTekstoweOpcjeFrm;
}
extern QWidget* vqtInfoFrm;  // the object-information window (not exported)
