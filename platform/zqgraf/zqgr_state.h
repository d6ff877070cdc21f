#pragma once
// The drawing library's state object (made by its zqgrNewZqGrTCB export): the attached cell
// library and two settings it keeps for the host's dialogs. Callers reach it through this
// interface only, so they need not link the drawing library.
#include <cstddef>

class ZqGrState {
 public:
  // Room a caller gives for a full file name.
  static constexpr std::size_t kFileNameMax = 1024;

  // The attached cell library's file (full name; "" when none).
  virtual const char* CellLibraryName() = 0;
  virtual void SetDoubleParam(double value) = 0;
  virtual void SetModeParam(int value) = 0;
  virtual double GetDoubleParam() const = 0;
  virtual int GetModeParam() const = 0;

 protected:
  ~ZqGrState() = default;
};
