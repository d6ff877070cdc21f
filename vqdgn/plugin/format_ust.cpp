/*
 * Adapts the plug-in's import and export to the host's format interface. The handler passes files
 * on to DgnImport and DgnExport and reduces the import's result to the host's codes, while the
 * holder registers one handler per file extension.
 */
#include "format_ust.h"

#include "vqdgn/export/dgn_export.h"
#include "vqdgn/import/dgn_import.h"
#include "vqdgn/export/dgnust_frm.h"
#include "vqad/exports/vqad_exports.h"

namespace vqdgn {

namespace {
constexpr const char* kDgnDescription = "Plik dgn/rdl Microstation V7 (*.dgn, *.rdl)";
constexpr const char* kCelDescription = "Plik celek Microstation V7 (*.cel)";
}  // namespace

int TVQadFormatUST::Import(TMBFile* target, const std::string& fileName, int, int, int) {
  targetDrawing = target;
  const int rc = DgnImport(target, fileName);
  // The host knows "read" and "not opened": a damaged file's part stays read, and the handler says so.
  lastImportDamaged = rc == kDgnReadDamaged;
  return rc == kDgnNotOpened ? vqad::kFileNotOpened : vqad::kFileOk;
}

int TVQadFormatUST::Export(const std::string& fileName, TMBFile* target, int, TVQadSaveRequest* request) {
  return DgnExport(*this, params, fileName, target, request);
}

bool TVQadFormatUST::ExportOptions(TVQadSaveRequest* request) {
  TdgnustFrm* frm = DgnustFrm();
  // Tested left to right, so FillParams runs only with a request, its parameters and a window
  // present.
  return request && request->Params && frm && frm->FillParams(*request->Params);
}

TVQadMultiFormatUST::TVQadMultiFormatUST() {
  // The host receives the address of a member, so the holder has to stay in place while
  // registered.
  VQadRejestrujFormatDlaPliku(&dgn, ".dgn", kDgnDescription);
  VQadRejestrujFormatDlaPliku(&rdl, ".rdl", kDgnDescription);
  VQadRejestrujFormatDlaPliku(&cel, ".cel", kCelDescription);
}

TVQadMultiFormatUST::~TVQadMultiFormatUST() {
  // Members are destroyed after this body, so the handlers still exist while they are being
  // unregistered.
  VQadOdRejestrujFormatDlaPliku(".dgn");
  VQadOdRejestrujFormatDlaPliku(".rdl");
  VQadOdRejestrujFormatDlaPliku(".cel");
}

}  // namespace vqdgn
