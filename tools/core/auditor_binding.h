// Findings of the map checks go to the outside auditor module; the registry design-file library
// serves the digitising window. Both are bound by name and loaded through the menu library when
// they are not in the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerix/dpoint.h"

// The menu library's module loader: its code, 999 without the menu library or its export.
int LoadModuleViaMenu(const char* module);

// Binds the auditor's entries afresh (all null without the module).
void BindAuditor();
// The auditor's entries, each with the box "Brak biblioteki auditor" when it is missing.
void GlobBledyAdd(std::vector<DPoint3d>* points, int zero1, std::vector<std::uint32_t>* positions, int zero2,
                  const char* text, int code, std::uint8_t flag);
void GlobBledyAddPoint(const DPoint3d* point, const char* text, int code, std::uint8_t flag);
void GlobBledyClear();

// A check run: findings handed to the error list are counted; those lost to a missing list are
// named in one box when the outermost run ends, not one box each.
class TFindingRun {
 public:
  TFindingRun();
  ~TFindingRun();
  TFindingRun(const TFindingRun&) = delete;
  TFindingRun& operator=(const TFindingRun&) = delete;
  // Findings of this run that reached the list, and those lost.
  int Reported() const;
  int Lost() const;
  // A check: when it ends without findings and the list is empty, the list is brought up showing
  // that nothing was found.
  void MarkCheck() { check_ = true; }

 private:
  long reported0_, lost0_;
  bool check_ = false;
};
// "1 błąd", "3 błędy", "5 błędów" on the error list: a command's last word after a run.
std::string FindingCountText(int count);

// One finding with at most one point (drawing units) and one element (file position, 0 none);
// without a text, the catalogue's name of the code or "Błąd typu <code>".
void ReportControlError(const DPoint2d* point, std::uint32_t position, const char* text, int code,
                        std::uint8_t flag);
void ReportControlErrorPair(const DPoint2d* point1, const DPoint2d* point2, std::uint32_t position1,
                            std::uint32_t position2, const char* text, int code, std::uint8_t flag);
void ReportControlErrors(const std::vector<std::uint32_t>& positions, const char* text, int code,
                         std::uint8_t flag);
// The first vertex of the element at that position in the host's drawing, in UORs with z 0.
void AppendElementFirstPoint(std::vector<DPoint3d>& points, std::uint32_t position);
void DPoint3dFromDPoint2d(DPoint3d& out, const DPoint2d& in);

// The registry design-file library.
void BindUlmaDgn();
void UlmaDgnExit();
using UlmaArg = std::intptr_t;
// Binds the library; false, with the box that it is missing, when it has no polygon-at-point entry.
bool UlmaPolygonInPointOrTell();
int CallGetCPolygonVQadInPoint(UlmaArg a1, UlmaArg a2, UlmaArg a3, UlmaArg a4, UlmaArg a5, UlmaArg a6, UlmaArg a7);
void CallRozliczRysunek();
