// The polygon finder: closed polygons assembled from a drawing's line work (numerix's topology
// assembler), the polygon around a point, registry polygons of an object type with their number
// labels, and the settlement of one kind of area against another.
//
// Callers may rely on:
// - a search sets Wynik() and returns true, or returns false with Komunikat() set and the
//   drawing untouched; the finder never writes to a drawing;
// - polygons are rings each closing on its start, the outline first, holes after it;
// - a search at a point reads only the line work near it (the window grows until the polygon
//   found lies inside it), so its cost follows the polygon, not the drawing;
// - result records own copies of their label elements and may be copied freely.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vqad/model/mb_element.h"
#include "numerix/topo.h"

class TMBFile;
class TVQLokalnyScanner;

// One polygon found: its outline, its label (a copy of the label element and where it lives).
struct TVQadZnajdzPolygonWynik {
  TVQadZnajdzPolygonWynik() = default;
  TVQadZnajdzPolygonWynik(const TVQadZnajdzPolygonWynik& o) { *this = o; }
  TVQadZnajdzPolygonWynik& operator=(const TVQadZnajdzPolygonWynik& o);
  TVQadZnajdzPolygonWynik(TVQadZnajdzPolygonWynik&&) noexcept = default;
  TVQadZnajdzPolygonWynik& operator=(TVQadZnajdzPolygonWynik&&) noexcept = default;
  virtual ~TVQadZnajdzPolygonWynik() = default;

  bool HasOpis() const { return opis != nullptr; }
  void clear();

  DPoint2dVector points;             // rings, each closing on its start
  double area = 0.0;                 // without the holes
  std::unique_ptr<TMBElement> opis;  // copy of the label element; null when none
  filefposTYP opisPos = 0;           // its position (0 none)
  TMBFile* opisFile = nullptr;       // and drawing
  std::string opisText;
  std::unique_ptr<TMBElement> second;  // a further element to show; the searches here set none
};

// Makes a copy of el the result's label (null drops it); position and drawing follow el.
void TVQadZnajdzPolygonWynik_assignopis(TVQadZnajdzPolygonWynik& w, const TMBElement* el);

// A polygon with its parts: the pieces that another kind of area cuts from it.
struct TVQadZnajdzPolygonRoliczenie : TVQadZnajdzPolygonWynik {
  bool IsBlad() const { return blad; }
  bool blad = false;
  std::string bladTekst;
  std::vector<TVQadZnajdzPolygonWynik> czesci;
};
using TVQadZnajdzPolygonRoliczenieVEC = std::vector<TVQadZnajdzPolygonRoliczenie>;
void clearPTVQadZnajdzPolygonRoliczenieVEC(TVQadZnajdzPolygonRoliczenieVEC& v);

class TVQadZnajdzPolygon : public TVQTopoSkladacz {
 public:
  // Progress: (position, count, text) -> true when the user cancelled.
  using Progress = std::function<bool(int position, int count, const std::string& text)>;

  TVQadZnajdzPolygon();
  virtual ~TVQadZnajdzPolygon();

  // Drops results, messages, line work, labels and areas; the settings stay.
  void clear();
  // Makes the finder's own local scanner (reset: back to its defaults).
  void createskaner(bool reset);
  TVQLokalnyScanner* Skaner() const { return skaner_.get(); }

  // --- settings ---
  DPoint2d punkt;            // search point
  bool przecinanie = true;   // lines are noded where they cross; false: only at common vertices
  TMBFile* plik = nullptr;   // drawing searched; null: the active drawing
  int tempGroup = -3;        // temporary-graphics group of the callers' highlights
  Progress progress;
  // Label object type of an object type (0 none). Defaults to the dictionary's description type
  // of the label (attribute 17) or building number (120), else to the fixed register pairs
  // (1001 -> 1006, 1030 -> 1031, 1060 -> 1072); callers may replace it.
  std::function<int(int)> typOpisu;

  // --- results ---
  const TVQadZnajdzPolygonWynik& Wynik() const { return wynik_; }
  // Polygons found beside the result (the areas whose labels failed a settlement).
  const std::vector<TVQadZnajdzPolygonWynik>& DalszePoligony() const { return dalsze_; }
  // What a failed search leaves to inspect: the polygon without a proper label, else the line
  // nearest to the point; empty when there is neither.
  const DPoint2dVector& Lancuch() const { return lancuch_; }
  const std::string& Komunikat() const { return komunikat_; }

  // --- searches at punkt ---
  // The smallest polygon of any line work (line-like elements of every object type).
  bool ZnajdzPolygonByPunkt();
  // The same of the line work of one object type.
  bool ZnajdzPolygonByPunkt4Warstwa(int objectType);
  // The polygon of an object type holding exactly one label of its label type.
  bool ZnajdzPoligonZNumerem4Warstwa(int objectType);
  // That polygon cut by the areas of cutType: parts[0] is the polygon itself, then one part per
  // piece, labelled with the label of its area (when it has exactly one).
  bool ZnajdzPrzetnijPoligonyZNumerem4Warstwa(TVQadZnajdzPolygonRoliczenie& r, int objectType, int cutType);
  // That polygon settled against the areas of contourType: r holds the polygon and its label, its
  // parts the clipped areas with their labels; an area without exactly one label makes r an error
  // (and goes to DalszePoligony). True when the polygon was found, whatever the settlement.
  bool ZnajdzRozliczPoligonyZNumerem4Warstwa(TVQadZnajdzPolygonRoliczenie& r, int objectType, int contourType);

  // --- whole drawing (then ZlozObszary) ---
  // Adds the line work of the object type; returns the number of elements added.
  int LadujObiekty(int objectType);
  // Adds the texts of the object type as labels and puts them into the areas; returns the number
  // of areas without exactly one label. With komunikaty their messages are kept.
  int LadujOpisy(int objectType, bool komunikaty);
  // Settlement of every area against the areas of another finder (see TVQTopoSkladacz).
  int RozliczPoligony(TVQadZnajdzPolygonRoliczenieVEC& wyniki, const TVQadZnajdzPolygon& kontury,
                      bool przytnij) const;
  using TVQTopoSkladacz::RozliczPoligony;

  // The label element behind a label id of this finder (null when none).
  const TMBElement* OpisElement(int opisId) const;

 private:
  struct LabelRef {
    TMBFile* file = nullptr;
    filefposTYP pos = 0;
  };
  struct Face;

  TMBFile* File() const;
  bool Fail(const std::string& text);
  bool Report(int position, int count, const std::string& text) const;
  // The face around punkt of the line work of the types (empty: every type), grown until exact.
  bool FindFace(const std::vector<std::uint16_t>& types, Face& out);
  bool FindNumbered(int objectType, Face& face, std::string& labelError);
  // Labels of a type whose point lies in the polygon.
  std::vector<LabelRef> LabelsIn(TMBFile& f, int labelType, const DPoint2dVector& polygon) const;
  void FillLabel(TVQadZnajdzPolygonWynik& w, const LabelRef& l) const;
  void FillLabel(TVQadZnajdzPolygonWynik& w, const TVQTopoOpis& o, bool has) const;
  // The areas of a type meeting the polygon, assembled exactly, with their labels.
  bool AreasOver(const DPoint2dVector& polygon, int type, TVQTopoSkladacz& out, std::vector<LabelRef>& labels);
  int LabelTypeOf(int objectType) const;
  // Parts of r: the polygon cut by the areas of a type, labelled by their areas; areas without
  // exactly one label make r an error and go to DalszePoligony. False when nothing was assembled.
  bool CutByAreas(TVQadZnajdzPolygonRoliczenie& r, const DPoint2dVector& polygon, int type);

  std::unique_ptr<TVQLokalnyScanner> skaner_;
  TVQadZnajdzPolygonWynik wynik_;
  std::vector<TVQadZnajdzPolygonWynik> dalsze_;
  DPoint2dVector lancuch_;
  std::string komunikat_;
  std::vector<LabelRef> opisyRef_;  // label id - 1 -> element
};
