// The host's own domain operations of the interface object. The interface stays abstract, so a
// program that binds the host by name needs nothing of this library.
#pragma once

#include <vector>

#include "vqad/exports/vqad_obiekty.h"
#include "vqad/model/point_number_index.h"

// An instance keeps no drawing of its own: the operations reach the current drawing and the active
// view through VQadGlobal(), and the values for new points through GetPointDefaults(). A change of
// drawing between two calls therefore takes effect at the next call without telling this object.
class TVQadObiektyDomain : public TVQadObiekty {
 public:
  int AssignObjectType(int type, int reserved, TMBElement* el) override;
  bool AddElementWithAttributes(int, int, int, int, int, TMBElement* el) override;
  // The positions vector is output only. It is cleared before the element is checked, so a false
  // result leaves it empty and earlier contents are lost.
  bool UpdateLinkedElements(const TMBElement* el, std::vector<std::uint32_t>& positions) override;
  bool StepPointNumber(int step, long doc, int reserved) override;
  // A null doc searches across documents. The returned pointers come straight from the drawing's
  // elements, so the caller must not delete them.
  std::vector<TMBElement*> FindPointsByNumber(const std::string& number, const OperatLink* doc, int,
                                                      int, int, int) override;
  void MarkFoundPoints(bool sendToCommand, bool single, int, int, const TMBElement* point) override;
  std::uint32_t AddSectionFrame(int mode, int, int, const TMBElement* frame) override;
  void SetArcKind(const std::string& kind, TMBElement* el) override;
  std::string GetArcKind(const TMBElement* el) const override;
  bool ReadLandUse(const TMBElement* el, std::vector<TVQadKlasouz>& out) const override;
  bool ApplyLandUse(const std::vector<TVQadKlasouz>& records, int reserved, TMBElement* el) override;
  bool LayoutAnchoredDescription(DPoint2d& first, DPoint2d& second, DPoint2d leader[3],
                                         const std::string& firstText, const std::string& secondText, int mode,
                                         const TVQAtrybXYElement* placement, const TMBElement* target) override;
  DPoint2d GetDescriptionTextOrigin(int just, int textCode, const DPoint2d& placement, const std::string& text,
                                            double angle, double height, double width) override;
  bool LayoutLeaderText(const std::string& upper, const std::string& lower, const DPoint2d& origin,
                                const DPoint2d& leaderPoint, int side, double height, double width, DPoint2d& upperPos,
                                DPoint2d& lowerPos, DPoint2d leader[3]) override;

 private:
  // FindPointsByNumber hands the current drawing to this index on every search, which is why the
  // member is not tied to one drawing and needs no setting up here.
  TPointNumberIndex pointNumbers_;
};
