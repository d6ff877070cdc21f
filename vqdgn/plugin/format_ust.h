// Format handlers of design files and cell libraries, and the holder that keeps the three of
// them registered with the host.
#pragma once

#include <string>

#include "vqad/exports/vqad_formats.h"

namespace vqdgn {

class TVQadFormatUST : public TVQadFormat {
 public:
  TVQadFormatUST() = default;
  ~TVQadFormatUST() override = default;

  // Reads a ".dgn", ".rdl" or ".cel" file into the drawing: 0 read, 2 not opened. A damaged file
  // gives 0 with what could be read, a box, and lastImportDamaged set.
  int Import(TMBFile* target, const std::string& fileName, int a = 0, int b = 0, int c = 0) override;
  // Writes the drawing as design files: 0 written, 999 cancelled or not written.
  int Export(const std::string& fileName, TMBFile* target, int a, TVQadSaveRequest* request) override;
  // The settings window: on "Ok" its choices go into the request's parameters (true).
  bool ExportOptions(TVQadSaveRequest* request) override;
  // Every part is written under a temporary name and renamed when whole.
  bool ReplacesFilesItself() const override { return true; }

  TVQadSaveDgnExParams params;
  bool lastImportDamaged = false;  // the last import stopped before the end of its file
};

// Owns the ".dgn", ".rdl" and ".cel" handlers; registers them on construction, unregisters them
// on destruction.
class TVQadMultiFormatUST {
 public:
  TVQadMultiFormatUST();
  ~TVQadMultiFormatUST();
  TVQadMultiFormatUST(const TVQadMultiFormatUST&) = delete;
  TVQadMultiFormatUST& operator=(const TVQadMultiFormatUST&) = delete;

  TVQadFormatUST dgn, rdl, cel;
};

}  // namespace vqdgn
