// Outside libraries of the suite that the plug-in reaches only by name: the coordinate library,
// the drawing library, the session library, the register exchange and the graphic database.
// Each answers a fixed result when its library or entry is missing.
#pragma once

#include <cstdint>

#include "mrdn/mrdn_binding.h"

// A transformation object of the loaded coordinate library (5.1 or later; an older one raises
// EMrdnVersion), or null. The module found is kept until DetachMeridianModule.
AbstractMRDN* GetMeridianConverter();
// DetachMeridianModule () -> the kept module, forgotten: in mrdn_binding.h.

// 8 or 7 by the product version of the host (ustation.dll, else vqad.dll); 0 without either.
int DetectGraphicsVersion();
// Loads the drawing library for the graphics version once and binds its entries.
void LoadZqgraf();
void BindVQadExtras();
std::int64_t CallZqgrAktualTrasfStart(std::intptr_t a, std::intptr_t b);
std::int64_t CallZqgrAktualTrasfStop();
// Without the drawing library the point passes unchanged and the answer is 0.
int CallZqgrAktualTrasfPunkt(double* xOut, double* yOut, double x, double y, int flag, int mode);
// Forgets the drawing library (unit finalisation).
void FreeZqgraf();

// The session library, never loaded here.
void* GetZqsmProc(const char* name);
void CallGetPlikiIni(void* out1, void* out2);
// 999 without the library or its entry.
int CallWybierzOperatSimpl(void* a, void* b, int c, const char* text);

// The register-data provider of swdeio.dll, asked of the host to load; 0 with a box when missing.
void* BindSwdeioProvider();

// The graphic-database object; null with a box when the library or its entry is missing.
class TvqdbgrafAbstract;
TvqdbgrafAbstract* BindVqdbgraf(std::intptr_t a, std::intptr_t b);
void FreeVqdbgrafModule();
