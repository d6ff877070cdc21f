#include "dgn_import.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "cell_ranges.h"
#include "element_convert.h"
#include "vqad/exports/vqad_exports.h"
#include "vqshared/host_binding.h"
#include "import_session.h"
#include "linkage_import.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "resbank/rsc_abstract.h"
#include "vcl/text_file.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/vq_boxes.h"

namespace vqdgn {

namespace {

void Status(TMBFile& d, const std::string& text) {
  if (d.StatusTextHook) d.StatusTextHook(text);
}

FPOSLEN PositionRecord(const DGNElemCore& el) {
  FPOSLEN r;
  r.offset = el.offset;
  if (el.type == DGNT_CELL_HEADER && el.stype == DGNST_CELL_HEADER)
    r.length = reinterpret_cast<const DGNElemCellHeader&>(el).totlength;
  else if (el.type == DGNT_CELL_LIBRARY && el.stype == DGNST_CELL_LIBRARY)
    r.length = reinterpret_cast<const DGNElemCellLibrary&>(el).numwords;
  return r;
}

// The element goes into the drawing; its position record follows it. False when refused.
bool AddToDrawing(ImportSession& s, std::unique_ptr<TMBElement> el, const FPOSLEN& rec, bool cellLibrary) {
  TMBElement* raw = el.get();
  const filefposTYP pos = s.drawing->addElement(raw, nullptr, false);
  if (pos == 0) return false;
  el.release();
  if (s.positions.size() < pos) s.positions.resize(pos);
  s.positions.push_back(rec);
  if (cellLibrary && raw->Gettype() == MBK_LIBCELL && !raw->IsComplexComponent())
    if (const auto* cell = dynamic_cast<const TMBCellElement*>(raw)) VQadGlobal().CellLibs().add(cell->name, s.drawing, pos);
  return true;
}

// Element offsets of a design file are 32-bit.
constexpr double kMaxDgnBytes = 2147483647.0;

// Elements of the file's header (and zero words) that hold no drawing element.
bool IsHeaderElement(const DGNElemCore& el) {
  switch (el.type) {
    case 0:
    case DGNT_TCB:
    case 8:   // digitiser set-up
    case 10:  // level symbology
    case DGNT_APPLICATION_ELEM:
      return true;
    case DGNT_GROUP_DATA:
      return el.level == 1;  // the colour table
    default:
      return false;
  }
}

constexpr const char* kDamagedFileKey = "dgn read damaged: file";
constexpr const char* kDamagedStateKey = "dgn read damaged: stop size elements";

// Elements of the drawing from position first on that a person sees as elements (not members).
std::int64_t DrawingElements(const TMBFile& d, filefposTYP first) {
  std::int64_t n = 0;
  for (filefposTYP p = first; p < d.ElementCount(); ++p)
    if (const TMBElement* e = d.getElement(p); e && !e->IsDeleted() && !e->IsComplexComponent()) ++n;
  return n;
}

void TellDamaged(const DamagedSource& m) {
  const std::int64_t rest = std::max<std::int64_t>(m.size - m.stop, 0);
  ErrorBox("Plik " + m.file + " jest uszkodzony: nie da się go czytać od bajtu " + std::to_string(m.stop) +
               " (nieodczytane bajty do końca pliku: " + std::to_string(rest) +
               ").\nLiczba elementów rysunku odczytanych z pliku: " + std::to_string(m.elements) +
               ".\nOdczytana część pozostaje w rysunku.",
           "Import DGN/RDL/CEL");
}

// How the file's coordinates reach a drawing that keeps its own units (data mode 1): by the
// factor from the file's master unit into the drawing's. The note is what the person is told.
struct UnitConversion {
  double factor = 1.0;
  std::string note;
  bool unknown = false;  // a unit name we cannot convert from
};

UnitConversion IntoDrawingUnits(const DgnUnits& units, const TMBFile& d) {
  UnitConversion c;
  const std::optional<double> file = UnitMetres(units.masterName), drawing = UnitMetres(d.masterUnitName);
  if (file && drawing) {
    if (*file == *drawing) return c;
    c.factor = *file / *drawing;
    c.note = "Przeliczono współrzędne z jednostek pliku (" + units.masterName + ") na jednostki rysunku (" +
             d.masterUnitName + ")";
    return c;
  }
  if (!file && units.masterName == d.masterUnitName) return c;
  c.unknown = true;
  c.note = "Nieznana jednostka główna " + std::string(file ? "rysunku" : "pliku") + " (\"" +
           (file ? d.masterUnitName : units.masterName) + "\"): współrzędne pliku przyjęto bez przeliczenia w " +
           "jednostkach rysunku (" + d.masterUnitName + ")";
  return c;
}

// A cell whose members follow it in the drawing moves its origin only: the members are scaled
// themselves (as the export writes such a cell back).
void ScaleIntoDrawing(TMBElement& el, double factor) {
  el.Transform(TMBTransform::Scaling(DPoint2d(0, 0), factor, factor));
  auto* cell = dynamic_cast<TMBCellElement*>(&el);
  if (cell && !cell->Getcelldef() && (cell->Gettype() == MBK_CELL || cell->Gettype() == MBK_LIBCELL)) {
    cell->scaleX /= factor;
    cell->scaleY /= factor;
  }
  el.Refresh();
}

// The status line and the host's log say what was done with the file's units.
void TellUnits(const UnitConversion& c, const std::string& fileName) {
  if (c.note.empty()) return;
  if (vi) vi->ShowStatusMessage(c.note + ": " + fileName, c.unknown);
  VQadGlobal().LogFileString(c.note + ": " + fileName);
}

}  // namespace

DamagedSource DamagedSourceOf(const TMBFile& drawing) {
  DamagedSource m;
  m.file = drawing.GetMetaValue(kDamagedFileKey);
  if (m.file.empty()) return m;
  std::istringstream in(drawing.GetMetaValue(kDamagedStateKey));
  in >> m.stop >> m.size >> m.elements;
  return m;
}

void MarkDamagedSource(TMBFile& drawing, const DamagedSource& mark) {
  drawing.SetMetaValue(kDamagedFileKey, mark.file);
  drawing.SetMetaValue(kDamagedStateKey, mark.file.empty() ? std::string()
                                                           : std::to_string(mark.stop) + " " + std::to_string(mark.size) +
                                                                 " " + std::to_string(mark.elements));
}

bool ReadToTheEnd(const std::string& fileName, std::int64_t offset) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in || offset < 0 || !in.seekg(offset)) return false;
  char mark[2] = {};
  if (in.read(mark, 2) && static_cast<unsigned char>(mark[0]) == 0xFF && static_cast<unsigned char>(mark[1]) == 0xFF)
    return true;
  return vcl::FirstNonZeroByte(fileName, offset) < 0;
}

bool IsCellLibraryName(const std::string& fileName) { return fileName.find(".cel") != std::string::npos; }

int DgnImport(TMBFile* drawing, const std::string& fileName) {
  if (!drawing) return 2;
  TMBFile& d = *drawing;
  const bool cellLibrary = IsCellLibraryName(fileName);
  if (!cellLibrary) Status(d, "Przygotowanie do importu ...");
  d.size = VQadGetFileSize(fileName.c_str());

  ImportSession s;
  s.drawing = drawing;
  s.rsc = rscLib;
  ScopedDgnErrors errors([&s](const std::string& text) { s.Log(text); }, fileName,
                         [&s](const std::string& text) { return s.NoteFault(text); });

  DgnFile file;
  // Only regular files: a folder or a pipe is no design file (and a pipe would block).
  const bool regular = vcl::IsRegularFile(fileName);
  if (regular && d.size == 0) {
    s.Log(fileName + ": plik jest pusty");
    Status(d, "Błąd otwarcia pliku ...");
    return kDgnNotOpened;
  }
  if (regular && d.size > kMaxDgnBytes) {
    s.Log(fileName + ": plik jest za duży (" + std::to_string(static_cast<std::uint64_t>(d.size)) +
          " bajtów; plik DGN V7 ma najwyżej 2 GB)");
    Status(d, "Błąd otwarcia pliku ...");
    return kDgnNotOpened;
  }
  if (regular) {
    try {
      file.reset(DGNOpen(fileName.c_str(), 0));
    } catch (const std::exception& e) {
      const std::string text = std::string("DGNOpenDGN: ") + e.what();
      ErrorBox(text, "Import DGN/RDL/CEL");
      if (vi) vi->ShowStatusMessage(text, true);
    }
  }
  if (!file) {
    Status(d, "Błąd otwarcia pliku ...");
    return kDgnNotOpened;
  }
  s.dgn = file.get();
  s.path = fileName;
  if (DGNGetDimension(s.dgn) == 3)
    InfoBox(
        "Uwaga ! Wczytywany plik jest trójwymiarowy, więc niektóre informacje mogą być nieprawidłowo "
        "konwertowane (np. kąt obrotu tekstu) !",
        "Import pliku DGN V7");
  const DgnUnits units = ReadUnits(s.dgn);
  int mode = 0;
  try {
    if (s.rsc) mode = s.rsc->GetDataMode();
  } catch (const std::exception& e) {
    s.Log(std::string("GetDataMode:\n") + e.what());
  }
  const UnitConversion conversion = mode == 1 && units.found ? IntoDrawingUnits(units, d) : UnitConversion{};

  try {
    PobierzWstepneInformacje(s);
  } catch (const std::exception& e) {
    ErrorBox(e.what(), "Pobieranie stylów linii z pliku dgn/rdl");
    if (vi) vi->ShowStatusMessage(std::string("Pobieranie stylów linii z pliku dgn/rdl:") + e.what(), true);
    s.logSkipped = true;
    s.Rewind();
  }
  try {
    DGNSetSpatialFilter(s.dgn, 0, 0, 0, 0);
  } catch (const std::exception& e) {
    s.Log(std::string("DGNSetSpatialFilter:\n") + e.what());
  }
  const filefposTYP first = d.ElementCount();
  s.positions.assign(first, FPOSLEN{});
  if (!cellLibrary) Status(d, "");

  // The spatial index is packed once at the end (EndBulkLoad), not grown element by element.
  d.BeginBulkLoad();
  bool nodeOpen = false;
  bool content = false;  // an element past the header was read
  for (DgnElement el = s.Read(); el; el = s.Read()) {
    const int id = el->element_id;
    content = content || !IsHeaderElement(*el.get());
    if (d.ProgressHook) d.ProgressHook(static_cast<double>(el->offset), d.size, 0, 0);
    const FPOSLEN rec = PositionRecord(*el.get());
    const bool inCell = s.InOpenCell(*el.get());
    if (!inCell) s.cellGroupEnd = 0;
    // Text nodes and shared cell instances give nothing; the components after them stay components.
    if (!el->complex) nodeOpen = el->type == DGNT_TEXT_NODE || el->type == DGNT_SHARED_CELL_ELEM;
    const bool member = inCell || (el->complex && nodeOpen);
    try {
      if (auto out = ImportDgnElement(s, el)) {
        // a component of no group is an element of its own
        if (!member) out->SetComplexComponent(false);
        if (conversion.factor != 1.0) ScaleIntoDrawing(*out, conversion.factor);
        // A cell whose components follow as elements of their own opens its group.
        const std::uint8_t type = out->Gettype();
        if (el && s.cellGroupEnd == 0 && (type == MBK_CELL || type == MBK_LIBCELL)) s.cellGroupEnd = rec.GroupEnd();
        AddToDrawing(s, std::move(out), rec, cellLibrary);
      }
      el.reset();
    } catch (const std::exception& e) {
      s.Log("Element nr " + std::to_string(id) + "\n" + e.what());
    }
  }

  if (mode != 1 && units.found) {
    d.uorPerMaster = units.uorPerMaster;
    d.subPerMaster = 1;
    // The coordinates are in the file's master units; the export converts them by this name.
    if (!units.masterName.empty()) d.masterUnitName = units.masterName;
    if (!units.subName.empty()) d.subUnitName = units.subName;
    // The host keeps its global origin in master units and subtracts it (ToUors); the library
    // adds the file's origin to a coordinate to give its storage units.
    d.globalOrigin = DPoint3d(-units.originX, -units.originY, 0.0);
  }
  // The headers take their components' ranges before the index is packed, so that the tree is
  // built once from the final ranges.
  try {
    UstawIlKomponentow(d, s.positions, first);
  } catch (const std::exception& e) {
    s.Log(std::string("UstawIlKomponentow:\n") + e.what());
  }
  d.EndBulkLoad();
  if (!s.faults.empty()) s.SayFaults(s.lastId, s.lastType, true);
  s.styles.Clear();
  file.reset();
  TellUnits(conversion, fileName);
  if (!ReadToTheEnd(fileName, s.readEnd)) {
    DamagedSource mark;
    std::error_code ec;
    mark.file = std::filesystem::absolute(fileName, ec).lexically_normal().string();
    if (ec) mark.file = fileName;
    mark.stop = s.readEnd;
    mark.size = static_cast<std::int64_t>(d.size);
    mark.elements = DrawingElements(d, std::max<filefposTYP>(first, 1));
    MarkDamagedSource(d, mark);
    mark.file = fileName;
    TellDamaged(mark);
    return kDgnReadDamaged;
  }
  if (!content)
    InfoBox("Plik " + fileName + " nie zawiera elementów rysunku: po bloku sterującym nie ma nic do wczytania.",
            "Import DGN/RDL/CEL");
  return kDgnRead;
}

}  // namespace vqdgn
