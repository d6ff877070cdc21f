// The host's object operations as callers outside the engine reach them: the element builder,
// temporary graphics, picks, elements and zooming. Callers that bind the host by name get the
// object from _NewTVQadObiekty and call it through this abstract class only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vqad/exports/vqad_landuse.h"
#include "numerix/dpoint.h"

struct OperatLink;
struct TVQAtrybXYElement;
class TMBElement;
class TMBFile;
class TVFrm;
class TVQadPickContext;
class TVQadToolObject;

class TVQadObiekty {
 public:
  // A point pick and the cursor tracking call back with the caller's context and a point.
  using PointCallback = void (*)(void* context, double x, double y, double z);

  virtual ~TVQadObiekty() = default;

  // --- builder: one current built element; a handle is the element, 0 the current one ---
  // A line of an object type from count points (the second argument is not used). Symbology: the
  // object type's feature from the dictionary, where it leaves a field unset the active drawing's
  // active settings.
  virtual TMBElement* NewObjectLine(int objectType, const DPoint2d* pts, int reserved, int count) = 0;
  // A text of an object type at a point; symbology as for a line; size, font and justification from
  // the active settings.
  virtual TMBElement* NewObjectText(int objectType, const DPoint3d& at, double angle, const std::string& text) = 0;
  virtual TMBElement* BuiltElement() const = 0;
  // The changes below act on el, or on the built element when el is null.
  // closed 1: the line becomes a shape (its ring closed); 0: an open line string.
  virtual void SetClosed(int closed, TMBElement* el = nullptr) = 0;
  // style < 0 keeps the style.
  virtual void SetSymbology(int color, int weight, TMBElement* el = nullptr, int style = -1) = 0;
  virtual void SetFill(int color, TMBElement* el = nullptr) = 0;
  // The element keeps only that it is hatched; the parameters are not stored.
  virtual void SetHatch(const void* params, TMBElement* el = nullptr) = 0;
  // A 32-byte presentation record: fill switch (byte 4) and colour (5), hatch switch (6) and
  // parameters (from 8), line switch (20), colour (21) and weight (int16 at 22).
  virtual void ApplyPresentation(const std::uint8_t* record, TMBElement* el = nullptr) = 0;
  // Shows the element (null: the built one) in the active view's temporary graphics, pending
  // until ClearTemporary files it into a group. mode: the draw mode. False when there is nothing.
  virtual bool AddBuiltElement(TMBElement* el, int mode) = 0;
  // The same for a stored element of the active drawing by position (0: the built element).
  virtual bool AddBuiltElement(std::int32_t position, int mode) = 0;
  // Writes a copy of the element (null: the built one) into a drawing; the position, 0 on failure.
  virtual std::uint32_t WriteBuiltElement(TMBFile* drawing, TMBElement* el = nullptr, int reserved = 0) = 0;
  // Writes a copy of the handle's element into the active drawing (as a tool writes, so object
  // type 0 takes the active type); the position, 0 on failure.
  virtual std::uint32_t CommitObject(TMBElement* handle, int reserved = 0) = 0;
  virtual void EndBuild() = 0;

  // --- temporary graphics (the view's temporary layer, in numbered groups) ---
  // Files the pending graphics into group and, with flush, flushes the views.
  virtual void ClearTemporary(int group, int reserved, int flush) = 0;
  // A polyline of count points in the layer of the draw mode (not kept).
  virtual void DrawHighlight(const DPoint2d* pts, int count, TVFrm* view, int mode, int color = 0, int weight = 0,
                             int closed = 0) = 0;
  // A label; it replaces the pending label of the previous call until ClearTemporary files it.
  virtual void DrawMeasureLabel(const DPoint3d& at, const std::string& text, TVFrm* view, int mode, int reserved1,
                                int reserved2, double width, double height) = 0;
  // A square marker of half size `size` at a point in the markers layer.
  virtual void DrawMarker(const DPoint3d& at, double size, int color, int mode, int weight, int reserved) = 0;
  // Draws el as the whole content of a temporary group of the view.
  virtual void DrawTemporary(const TMBElement* el, int group, TVFrm* view, int reserved, int mode, int weight) = 0;
  // Shows el in the active view among the pending temporary graphics.
  virtual void DrawTemporaryElement(const TMBElement* el) = 0;

  // --- picks, point pick, tracking, tool object (the host's own interactive objects) ---
  virtual TVQadPickContext* MakePickContext() = 0;
  TVQadPickContext* CreatePickContext() { return MakePickContext(); }
  TVQadPickContext* NewPickContext() { return MakePickContext(); }
  // One point; a reset gives (DBL_MAX, DBL_MAX, DBL_MAX).
  virtual void PickPoint(int reserved, PointCallback callback, void* context) = 0;
  // Every cursor motion until replaced or stopped.
  virtual void TrackCursor(int reserved, PointCallback callback, void* context, void* second = nullptr) = 0;
  virtual void StopTracking() = 0;
  virtual TVQadToolObject* CreateTool() = 0;

  // --- elements and views ---
  // The stored element of the active drawing (null when none).
  virtual TMBElement* GetElement(std::uint32_t position) = 0;
  // Its vertices (curves at 0.01); false when there is no such element or it has no line work.
  virtual bool GetElementPoints(std::uint32_t position, DPoint2dVector& out) = 0;
  // Shows the range scaled by factor about its centre (factor <= 0: 1); a null view: the active one.
  virtual void ZoomToRange(double x1, double y1, double x2, double y2, TVFrm* view, int redraw, double factor) = 0;
  virtual void ZoomToRange(const MBRange& range, double factor) = 0;

  // --- types, points ---
  // Callers may rely on: the point-number text changes only through StepPointNumber (and the
  // callers' own writes to it), each change sends notice 7; the searches never write.
  struct PointDefaults {
    std::string number;               // point-number text (attribute 103)
    std::int16_t stabilisation = 0;   // 109; 0: not set
    std::int16_t origin = 0;          // 110; 0: not set
    std::int16_t positionError = 0;   // 111; 0: not set
    std::int32_t feature = -1;        // 112; negative: not set
    double elevation = -9999.0;       // 2; -9999: not set
  };
  PointDefaults& GetPointDefaults();
  // Gives el (null: the built element) the object type and the type's feature symbology (colour,
  // weight, style, level; what the type leaves unset stays). Without the dictionary only the type
  // changes. 1 done; 0 and nothing changed when there is no element, for a type out of 1..65535
  // or one the dictionary does not know.
  virtual int AssignObjectType(int type, int reserved, TMBElement* el) = 0;
  // Gives a new survey point the point defaults that are set as its attributes (103 keeps its
  // placements); the flags are stored for the callers' sake. False for a null element.
  virtual bool AddElementWithAttributes(int, int, int, int, int, TMBElement* el) = 0;
  bool AddElementWithAttributes(int a, int b, TMBElement* el, int c, int d, int e) {
    return AddElementWithAttributes(a, b, c, d, e, el);
  }
  // The members of the group (object type 1896) an element belongs to, live, ascending; empty
  // (false) for other types or an element without a group.
  virtual bool UpdateLinkedElements(const TMBElement* el, std::vector<std::uint32_t>& positions) = 0;
  // An integer number text += step; an empty one becomes the active drawing's next free number of
  // the document (doc < 0: of the points without a document). False, nothing changed and no
  // notice, when the text is not a whole number or there is no drawing.
  virtual bool StepPointNumber(int step, long doc, int reserved = 0) = 0;
  // Live survey points of the active drawing whose attribute 103 is the number (blanks around
  // ignored) and, with a document, that bear it (an unknown document finds nothing).
  virtual std::vector<TMBElement*> FindPointsByNumber(const std::string& number, const OperatLink* doc, int = 0,
                                                      int = 0, int = 1, int = 0) = 0;
  // sendToCommand: the point's origin goes to the current tool as a data point; otherwise a
  // marker is drawn at it, and with single the active view is centred on it (its scale kept).
  virtual void MarkFoundPoints(bool sendToCommand, bool single, int, int, const TMBElement* point) = 0;
  // Writes a copy of a section frame (kind 54) into the active drawing; its position, 0 when
  // there is no frame, no drawing or the write fails.
  virtual std::uint32_t AddSectionFrame(int mode, int, int, const TMBElement* frame) = 0;

  // --- descriptions, misc ---
  // The element's arc mark ("ARC" marks an arc; an empty text clears it).
  virtual void SetArcKind(const std::string& kind, TMBElement* el) = 0;
  virtual std::string GetArcKind(const TMBElement* el) const = 0;
  // The land-use records of an element (attribute-data block 0x4B4C); false when it has none
  // or the block is malformed (out unchanged).
  virtual bool ReadLandUse(const TMBElement* el, std::vector<TVQadKlasouz>& out) const = 0;
  // Writes the records onto the element (an empty list removes the block).
  virtual bool ApplyLandUse(const std::vector<TVQadKlasouz>& records, int reserved, TMBElement* el) = 0;
  // An anchored description: leader from the placement's anchor to its point, then a shoulder as
  // wide as the longer text (character count x the active text width) away from the anchor; the
  // first text sits on the shoulder, the second under it; positions are lower-left origins.
  // False when the placement is missing or has no anchor, the anchor is its point, or both
  // texts are empty.
  virtual bool LayoutAnchoredDescription(DPoint2d& first, DPoint2d& second, DPoint2d leader[3],
                                         const std::string& firstText, const std::string& secondText, int mode,
                                         const TVQAtrybXYElement* placement, const TMBElement* target) = 0;
  // Lower-left origin of a text whose justification point (code just, 15: left bottom) is the
  // placement; height and width <= 0 take the active drawing's text size.
  virtual DPoint2d GetDescriptionTextOrigin(int just, int textCode, const DPoint2d& placement, const std::string& text,
                                            double angle, double height = 0.0, double width = 0.0) = 0;
  // Texts at a leader: leader from leaderPoint to origin, shoulder from origin to the left for
  // odd side codes, else to the right; the upper text on it, the lower under it. False when both
  // texts are empty or height or width is not positive.
  virtual bool LayoutLeaderText(const std::string& upper, const std::string& lower, const DPoint2d& origin,
                                const DPoint2d& leaderPoint, int side, double height, double width, DPoint2d& upperPos,
                                DPoint2d& lowerPos, DPoint2d leader[3]) = 0;
};

// The process's object operations (the export _NewTVQadObiekty gives the same object).
TVQadObiekty& VQadObiekty();
