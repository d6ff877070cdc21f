// _SprawdzGO: the active drawing's global origin and resolution against the county's row of the
// database (ULMA4.MIASTO), fixed on request.
#include <QLocale>
#include <QObject>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "vqshared/host_binding.h"
#include "vcl/vq_boxes.h"
#include "win/module.h"
#include "vqad/exports/vqad_formats.h"
#include "vqbind/zqgraf_binding.h"

extern "C" void* _SloModulDM;

using CountyRowFn = int (*)(double*, double*, double*, char*, int, char*, int);

namespace {

// The answer for a drawing that must not be used: a mismatch left as it is, or an error during the
// check.
constexpr int kBadOrigin = 0x8000;
const char* const kCaption = "Sprawdzenie GO";

// Formats for the boxes with the system's decimal separator, no digit grouping and up to 15
// significant digits, so 5500000.25 shows as "5500000,25" under a Polish locale.
std::string Number(double v) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 15).toStdString();
}

struct CountyRow {
    double x = 0, y = 0, resolution = 1.0;
    std::string name;
};

// The county's row through the session's data module: false when it is not connected.
bool ReadCountyRow(CountyRow& row) {
    if (!_SloModulDM) return false;
    win::HMODULE session = win::GetModuleHandle("zqsm.dll");
    auto read = session ? reinterpret_cast<CountyRowFn>(win::GetProcAddress(session, "zqsm_CountyRow")) : nullptr;
    if (!read) return false;
    char name[256] = {}, error[1024] = {};
    const int r = read(&row.x, &row.y, &row.resolution, name, sizeof name, error, sizeof error);
    // A negative answer counts as no row, and Check then returns 0 without comparing. The answer 2
    // carries a message in error, which travels as an exception to the box in _SprawdzGO.
    if (r < 0) return false;
    if (r == 2) throw std::runtime_error(error);
    row.name = name;
    return true;
}

// Returns 0 when the origin agrees, when there is no row to compare with, or once the correcting
// path is through; otherwise kBadOrigin. Only a nonzero fix may change the drawing.
int Check(int fix) {
    CountyRow row;
    if (!ReadCountyRow(row)) return 0;
    TVQadInterface* host = BindVQadInterface();
    // With a host interface the county's values are set before the origin is read below, so the
    // comparison already sees their effect.
    if (fix != 0 && host) {
        if (win::HMODULE engine = win::GetModuleHandle("vqad.dll")) {
            if (auto newFile = reinterpret_cast<TVQadFileObject* (*)(int)>(win::GetProcAddress(engine, "@VQadNewFile$qi")))
                if (TVQadFileObject* file = newFile(10)) file->SetOriginAndUnits({row.x, row.y, 0}, 1.0, row.resolution, 0);
        }
    }
    const double x = vqbind::GlobOrgX(), y = vqbind::GlobOrgY(), resolution = vqbind::SKALAUORS();
    // Equal within half a storage unit: the drawing keeps its origin in whole units.
    const double half = 0.5 / (resolution > 0 ? resolution : 1.0);
    // At resolution 100 half is 0.005, so an origin off by 0.004 passes and one off by 0.006 does
    // not. The resolution itself is compared relatively: for 1000 the tolerance is 1e-6, and it
    // never falls below 1e-9.
    const bool same = std::fabs(x - row.x) <= half && std::fabs(y - row.y) <= half &&
                      std::fabs(resolution - row.resolution) <= 1e-9 * std::max(1.0, std::fabs(row.resolution));
    if (same) return 0;
    const std::string head = "W pliku jest zły globalny początek \n\nX = " + Number(x) + "\nY = " + Number(y) +
                             "\n\nW bazie dla powiatu: " + row.name + "\njest \n\nX = " + Number(row.x) +
                             "\nY = " + Number(row.y);
    // Check-only mode: the user is informed and the drawing stays as it was.
    if (fix == 0) {
        InfoBox(head +
                    "\n\nZmiana początku układu współrzędnych jest zalecana\nTYLKO dla nowych plików. "
                    "Jeżeli w pliku projektowym\nznajdują się elementy to wszystkim  zostaną  "
                    "zmienione\nwspółrzędne.\n\nW tym pliku nie można wygenerować danych.",
                kCaption, BoxScope::Plain);
        return kBadOrigin;
    }
    // The question is asked only when vqad.dll is not loaded, as the left operand ends the test
    // otherwise. Any answer but Yes leaves the drawing unchanged.
    if (!win::GetModuleHandle("vqad.dll") &&
        WarningYesNoBox(head + "\n\n Zmiana początku układu współrzędnych jest zalecana\nTYLKO dla nowych plików. "
                               "Jeżeli w pliku projektowym\nznajdują się elementy to wszystkim  zostaną  "
                               "zmienione\nwspółrzędne.\n\nCzy dostosować globalny początek i kontynuować?",
                        kCaption, BoxScope::Plain) != win::IDYES)
        return kBadOrigin;
    // Reached for a drawing without the host interface. The origin and units are set first, and
    // the design file's settings are saved last so that they include them.
    if (!host) {
        vqbind::SetGlobOrgXYZ(row.x, row.y, 0);
        vqbind::Setsubpermast(static_cast<int>(row.resolution));
        vqbind::Setuorpersub(1);
        _bs_mdlSystem_fileDesign();
    }
    return 0;
}

}  // namespace

// A missing drawing helper or a database error is shown here; the drawing counts as not checked.
extern "C" __attribute__((visibility("default"))) int _SprawdzGO(int fix) {
    try {
        return Check(fix);
    } catch (const std::exception& e) {
        ErrorBox(e.what(), kCaption, BoxScope::Plain);
        return kBadOrigin;
    }
}
