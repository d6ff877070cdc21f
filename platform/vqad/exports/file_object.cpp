/*
 * Implements the single object through which the host creates, frees and saves drawings, and sets
 * the units or reads the fence of the active drawing. It owns the drawings it creates, so a
 * pointer from NewDrawing is valid until FreeDrawing. A drawing from elsewhere is refused by
 * FreeDrawing but can be saved.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "vqad/exports/temporary_graphics.h"
#include "vqad/exports/vqad_formats.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"

namespace vqad {

namespace {

class FileObjectImpl : public TVQadFileObject {
 public:
  TMBFile* NewDrawing(double, int, int, int, int) override {
    drawings_.push_back(std::make_unique<TMBFile>(TMBFile::Main));
    return drawings_.back().get();
  }

  bool FreeDrawing(TMBFile* drawing) override {
    auto it = std::find_if(drawings_.begin(), drawings_.end(), [&](const auto& p) { return p.get() == drawing; });
    if (it == drawings_.end()) return false;
    // The host must not keep a freed drawing as its active one.
    if (VQadGlobal().GetF() == drawing) VQadGlobal().SetF(nullptr);
    drawings_.erase(it);
    return true;
  }

  int SaveDrawing(TMBFile* drawing, const std::string& fileName) override {
    if (!drawing) return kFileCancelled;
    return SaveDrawingFile(*drawing, fileName);
  }

  TVQadTemporaryStore* TemporaryStore(int) override { return &Temporary(); }

  bool SetOriginAndUnits(const DPoint3d& origin, double uorPerSub, double subPerMaster, int) override {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // Written as negated comparisons so that NaN is refused too; the upper limit keeps the rounded
    // value within 32 bits.
    if (!(uorPerSub > 0) || !(subPerMaster >= 1 && subPerMaster <= 4.0e9) || !std::isfinite(uorPerSub * subPerMaster))
      return false;
    f->globalOrigin = origin;
    f->subPerMaster = static_cast<std::uint32_t>(std::llround(subPerMaster));
    // Uses the rounded count so the two fields agree: 10 and 99.6 give 100 and 1000.
    f->uorPerMaster = uorPerSub * f->subPerMaster;
    return true;
  }

  int GetFencePoints(DPoint2dVector& pts, int) override {
    const TMBFile* f = VQadGlobal().GetF();
    return f && f->GetFencePoints(pts) ? 1 : 0;
  }

 private:
  // Held by pointer, so handed-out drawings do not move when the vector grows.
  std::vector<std::unique_ptr<TMBFile>> drawings_;
};

}  // namespace

TVQadFileObject& FileObject() {
  // Never destroyed: drawings it made may be in use until the process ends.
  static auto* object = new FileObjectImpl;
  return *object;
}

}  // namespace vqad
