// Sheet-scheme definition texts (the PARAM column of the coordinate systems): parsed, then asked
// for names, corners and sheets of points; the input's last line also serves as a sheet name.
#include <string>

#include "fuzz_support.h"
#include "sheets/sheet_schemes.h"
#include "sheets/ukladwsp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    UkladWsp u(text);
    const std::size_t nl = text.find_last_of('\n');
    const std::string name = nl == std::string::npos ? text : text.substr(nl + 1);
    for (const std::string& n : {name, std::string("P1.A"), std::string("A1-01")}) {
        try {
            DPoint3d c, s;
            int scale = 0;
            u.SheetCorners(n, &c, &s, &scale);
        } catch (const ESekcjaError&) {
        }
        DPoint3d c, s;
        int scale = 0;
        SheetCornersOfName1965(n, &c, &s, &scale);
        SheetCornersOfName2000(n, &c, &s, &scale);
        SheetCornersOfNameLocal(n, &c, &s, &scale);
    }
    for (const ASPierwItem& p : u.PrimarySheets()) {
        for (int scale : u.ScaleList()) {
            try {
                std::string n;
                u.SheetOfPoint(&n, nullptr, nullptr, DPoint3d(p.x0 + u.Dx() / 3, p.y0 + u.Dy() / 3), scale);
                u.SheetNameOfPoint(&n, DPoint3d(p.x0, p.y0), scale - 1);
            } catch (const ESekcjaError&) {
            }
        }
    }
    return 0;
}
