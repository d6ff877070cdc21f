#pragma once
// A coordinate-system id turned into its sheet scheme: 1-5 the 1965 zones, 6-9 the 2000 zones, 99
// the local system, any other id the definition text (PARAM) a subclass reads for it. The sheet
// questions of the search window and of modules, and the sheets a range touches.
#include <memory>
#include <string>

#include "numerix/dpoint.h"
#include "zqpoligon.h"

class UkladWsp;

class SheetSystems {
public:
    virtual ~SheetSystems() = default;

    // The definition text of a system ("" when unknown); a database subclass reads its table.
    virtual std::string DajParamUkladuMapy(unsigned) { return {}; }
    // Whether definition systems can be read at all (a connected session).
    virtual bool DefinitionsAvailable() { return false; }

    // Corners of a named sheet. A name holding "[" is cut before it (the caller's string too).
    // 1 for id 0, an empty name or a definition system without a definition; else the scheme's code.
    int DajWspSekcji(DPoint3d* corner, DPoint3d* size, int* scale, std::string& name, int system);
    // The names ("\n"-separated) of the sheets of a scale holding a point.
    int DajNazwySekcji(std::string& names, const DPoint3d& point, int scale, int system);
    // The sheet of a scale holding a point, with its corner and size.
    int DajNazweSekcji(std::string& name, DPoint3d* corner, DPoint3d* size, const DPoint3d& point, int scale,
                       int system);

    // The sheets of a scale that a polygon (or, without one, a range: lower x, lower y, upper x,
    // upper y) touches, each appended to out with CR LF unless out holds it already.
    void okresl_sekcje_w_randze(const double* range, const TzqDPoint3d* vertices, int count, std::string& out,
                                int snapScale, int system, int sheetScale);
    void okresl_sekcje_w_randze(const double* range, const DPoint3d* points, int count, std::string& out,
                                int snapScale, int system, int sheetScale);

    // The library-wide definition objects forget which system they hold (tests).
    static void ForgetLoadedDefinitions();

private:
    class RunCorners;

    // The library-wide object of an operation, loaded with the system's definition unless it
    // holds that system already.
    UkladWsp& Definition(std::unique_ptr<UkladWsp>& slot, int& held, int system);
};

// Which scheme an id names.
enum class SheetScheme { System1965, System2000, Local, Definition };
SheetScheme SchemeOf(int system);
