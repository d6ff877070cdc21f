#include "dgn_export.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "element_writer.h"
#include "vqad/exports/vqad_formats.h"
#include "design_plane.h"
#include "vqdgn/import/dgn_import.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_text.h"
#include "part_writer.h"
#include "resbank/rsc_abstract.h"
#include "seed_dgn.h"
#include "vqdgn/linkages/style_table.h"
#include "vcl/text_file.h"
#include "vqad/state/global.h"
#include "session_temp.h"
#include "vcl/vq_boxes.h"
#include "skipped_elements.h"

namespace vqdgn {

namespace fs = std::filesystem;

namespace {

constexpr double kPlaneCorner = 2147483648.0;
constexpr const char* kExportCaption = "Eksport DGN/RDL/CEL";  // units from the plane's centre to its lower-left corner

void Status(TMBFile& d, const std::string& text) {
  if (d.StatusTextHook) d.StatusTextHook(text);
}

void ErrorLog(const std::string& text) { VQadGlobal().LogFileError(text); }

bool TakesPart(const TMBElement* el, bool selectedOnly) { return el && (!selectedOnly || el->IsSelected()); }

// The temporary seed: the session's temporary folder, else a private one of ours (removed after).
class TemporarySeed {
 public:
  TemporarySeed() {
    std::string dir = GetTempPathFromZqsm();
    if (dir.empty()) {
      std::error_code ec;
      std::string pattern = (fs::temp_directory_path(ec) / "vqdgn-XXXXXX").string();
      if (char* made = mkdtemp(pattern.data())) own_ = dir = made;
    }
    if (!dir.empty()) path_ = (fs::path(dir) / "_seed.rdl").string();
  }
  ~TemporarySeed() {
    std::error_code ec;
    if (written_) fs::remove(path_, ec);
    if (!own_.empty()) fs::remove_all(own_, ec);
  }
  bool Write() { return written_ = !path_.empty() && SeedDgn::WriteTo(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_, own_;
  bool written_ = false;
};

// The elements an export writes: how many, their range, and the first text too large to write.
struct Written {
  std::size_t count = 0;
  MBRange range;
  const TMBTextElement* hugeText = nullptr;
};

// (the elements a file cannot hold go into `skipped` and stay out of the range)
Written WrittenElements(const TMBFile& d, bool selectedOnly, double metres, SkippedElements& skipped) {
  Written w;
  for (filefposTYP pos = 1; pos < d.ElementCount(); ++pos) {
    const TMBElement* el = d.getElement(pos);
    if (!TakesPart(el, selectedOnly) || el->IsDeleted()) continue;
    if (const auto why = UnwritableReason(*el, metres)) {
      skipped.Add(pos, *why);
      // (a cell's members go with it)
      if (const filefposTYP end = MembersEnd(*el)) pos = std::max(pos, end - 1);
      continue;
    }
    ++w.count;
    w.range.RangeUnion(el->GetRange());
    if (const auto* t = dynamic_cast<const TMBTextElement*>(el); t && !w.hugeText)
      if (!(std::fabs(t->height * metres) <= kMaxTextSize && std::fabs(t->width * metres) <= kMaxTextSize))
        w.hugeText = t;
  }
  if (!w.range.isEmpty() && metres != 1.0)
    w.range = MBRange(w.range.xlow * metres, w.range.ylow * metres, w.range.xhigh * metres, w.range.yhigh * metres);
  return w;
}

void CollectLineStyles(const TMBFile& d, bool selectedOnly) {
  LineStyleTableBuilder& styles = ExportLineStyles();
  styles.Clear();
  std::vector<bool> seen(std::size_t{1} << 16);
  for (filefposTYP pos = 1; pos < d.ElementCount(); ++pos) {
    const TMBElement* el = d.getElement(pos);
    if (!TakesPart(el, selectedOnly)) continue;
    // The name of a style is looked up once, not for every element drawn in it.
    if (seen[el->style]) continue;
    seen[el->style] = true;
    const std::string name = VQadGlobal().StylID2Nazwa(el->style);
    if (!name.empty()) styles.Add(static_cast<std::uint16_t>(el->style + 8), vcl::EncodeWindows1250(name));
  }
}

// The box after a split export: how many parts, the first and the last, and their folder.
std::string SplitText(const std::string& requested, int count) {
  const auto name = [&](int n) {
    return fs::path(DgnPartWriter::FinalPartName(requested, n, count)).filename().string();
  };
  std::error_code ec;
  fs::path folder = fs::absolute(requested, ec).parent_path();
  if (ec) folder = fs::path(requested).parent_path();
  return "Plik został wydany w częściach (" + std::to_string(count) + "): " + name(0) +
         (count == 2 ? " i " : " ... ") + name(count - 1) + " w folderze " + folder.lexically_normal().string() + ".";
}

// A drawing holding cells of a cell library, written under a name the import reads as a cell
// library: the export writes a design file, whose cells are no library's when read again.
std::string CellLibraryRefusal(const TMBFile& d, const std::string& target, bool selectedOnly) {
  if (!IsCellLibraryName(target)) return {};
  for (filefposTYP pos = 1; pos < d.ElementCount(); ++pos) {
    const TMBElement* el = d.getElement(pos);
    if (TakesPart(el, selectedOnly) && !el->IsDeleted() && el->Gettype() == MBK_LIBCELL)
      return "Rysunek zawiera celki biblioteki celek, a eksport zapisuje plik DGN, nie bibliotekę celek: z pliku '" +
             target + "' nie zostałyby one odczytane jako celki biblioteki. Zapisz rysunek w pliku .dgn (celki "
             "biblioteki zostaną w nim zapisane jako celki rysunku). Plik nie został zapisany !";
  }
  return {};
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code ea, eb;
  const fs::path pa = fs::absolute(a, ea).lexically_normal(), pb = fs::absolute(b, eb).lexically_normal();
  return !ea && !eb && pa == pb;
}

// A drawing read from a damaged file goes over that file only on the person's explicit yes.
bool OverDamagedSourceAllowed(TMBFile& d, const std::string& target, const std::string& caption) {
  const DamagedSource m = DamagedSourceOf(d);
  if (m.file.empty() || !SameFile(m.file, target)) return true;
  const std::int64_t rest = std::max<std::int64_t>(m.size - m.stop, 0);
  const std::string text =
      "Rysunek został odczytany z uszkodzonego pliku '" + target + "': odczytano z niego " +
      std::to_string(m.elements) + " elementów rysunku, a bajtów od " + std::to_string(m.stop) +
      " do końca pliku (" + std::to_string(rest) +
      ") nie dało się odczytać.\nZapis w tym pliku zastąpi go odczytaną częścią: elementy zapisane za "
      "miejscem uszkodzenia zostaną utracone.\n\nZapisać rysunek w pliku '" + target +
      "' mimo to?\n(\"Nie\": plik zostaje bez zmian; rysunek można zapisać pod inną nazwą poleceniem \"Zapisz jako\".)";
  if (ModalMessageBox(text, caption, win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2) == win::IDYES)
    return true;
  VQadGlobal().LogFileError("Plik '" + target +
                            "' pozostał bez zmian: rysunek odczytany z tego uszkodzonego pliku zapisz pod inną "
                            "nazwą (\"Zapisz jako\").");
  return false;
}

}  // namespace

LineStyleTableBuilder& ExportLineStyles() {
  static LineStyleTableBuilder styles;
  return styles;
}

double OriginFromWindowValue(double value) { return (-value * 1000.0 - kPlaneCorner) / 1000.0; }

double WindowValueFromHostOrigin(double originMm) { return (originMm + kPlaneCorner) / -1000.0; }

DPoint2d AutoGlobalOrigin(const MBRange& written) {
  DPoint2d origin;
  if (rscLib && rscLib->GetDataMode() == 1) {
    DPoint2d county;
    rscLib->GetGlobalOrigin(county, false);
    origin = DPoint2d(county.x / 1000.0, county.y / 1000.0);
  } else {
    const double margin = kPlaneMargin / kUnitsPerMetre;
    DPoint2d corner(written.xlow - margin, written.ylow - margin);
    for (double value : {5000000.0, 3000000.0, 2150000.0, 0.0}) {
      if (written.xlow > value && written.ylow > value) {
        corner = DPoint2d(value, value);
        break;
      }
    }
    origin = DPoint2d(OriginFromWindowValue(corner.x), OriginFromWindowValue(corner.y));
  }
  return FitsPlane(written, origin) ? origin : CentredOrigin(written);
}

DPoint2d AutoGlobalOrigin(const TMBFile& drawing) { return AutoGlobalOrigin(drawing.Lar()); }

int DgnExport(TVQadFormat& handler, TVQadSaveDgnExParams& params, const std::string& fileName, TMBFile* drawing,
              TVQadSaveRequest* request) {
  handler.targetDrawing = drawing;
  // The boxes name the file the person chose: the host may write a temporary file first and
  // pass the chosen name before.
  const std::string shown = handler.passedName.empty() ? fileName : handler.passedName;
  handler.passedName.clear();
  handler.writtenFiles.clear();
  const std::string caption = handler.caption.empty() ? std::string(kExportCaption) : handler.caption;
  if (!drawing || !request) return vqad::kFileCancelled;
  TMBFile& d = *drawing;
  const bool selectedOnly = request->SelectedOnly != 0;
  // Design files are written in metres: a drawing read in other units is converted.
  const double metres = MetresPerUnit(d.masterUnitName);
  SkippedElements skipped;
  const Written written = WrittenElements(d, selectedOnly, metres, skipped);
  if (written.count == 0) {
    const std::string why = skipped.Summary();
    InfoBox("Brak elementów do zapisania w pliku '" + shown + "' - plik nie został utworzony." +
                (why.empty() ? std::string() : "\n" + why),
            caption);
    skipped.Log(ErrorLog);
    return vqad::kFileCancelled;
  }
  if (const std::string why = CellLibraryRefusal(d, shown, selectedOnly); !why.empty()) {
    ErrorBox(why, caption);
    return vqad::kFileCancelled;
  }
  if (!OverDamagedSourceAllowed(d, shown, caption)) return vqad::kFileCancelled;
  // The settings window leaves AutoOrigin set when its origin was left empty (GO none, x = y = 0).
  if (!request->Params) {
    TVQadSaveRequest local = *request;
    local.Params = &params;
    if (!handler.ExportOptions(&local)) return vqad::kFileCancelled;
  } else {
    params = *request->Params;
  }
  if (params.AutoOrigin) {
    const DPoint2d o = AutoGlobalOrigin(written.range);
    params.GlobalOrigin[0] = o.x;
    params.GlobalOrigin[1] = o.y;
  }
  // The library would wrap a text size past its 32 bits.
  if (written.hugeText) {
    const TMBTextElement& t = *written.hugeText;
    ErrorBox(TextSizeOverflowText(t.text, std::max(std::fabs(t.height), std::fabs(t.width)) * metres), caption);
    return vqad::kFileCancelled;
  }
  // The library would cut a coordinate off the plane to its edge: such a range is not written.
  const DPoint2d chosen(params.GlobalOrigin[0], params.GlobalOrigin[1]);
  if (!FitsPlane(written.range, chosen)) {
    const DPoint2d fitting = AutoGlobalOrigin(written.range);
    ErrorBox(PlaneOverflowText(written.range, chosen, FitsPlane(written.range, fitting) ? &fitting : nullptr), caption);
    return vqad::kFileCancelled;
  }

  TemporarySeed temporary;
  Status(d, "Tworzenie tablicy stylów linii ...");
  CollectLineStyles(d, selectedOnly);
  std::string seed = params.SeedFile;
  std::error_code ec;
  if (seed.empty() || !fs::exists(seed, ec)) {
    seed = temporary.Write() ? temporary.path() : std::string();
  } else if (const std::string why = SeedRefusal(seed); !why.empty()) {
    ErrorBox("Plik wzorcowy '" + seed + "' nie nadaje się do eksportu (" + why + ") !", caption);
    return vqad::kFileCancelled;
  }
  const bool seedUsable = !seed.empty() && IsUsableSeed(seed);

  DgnExportContext ctx;
  ctx.useItalicFont = params.UseItalicFont != 0;
  ctx.attachLayerRecord = params.AttachLayerRecord != 0;
  ctx.originX = params.GlobalOrigin[0];
  ctx.originY = params.GlobalOrigin[1];
  ctx.metresPerUnit = metres;
  ctx.log = ErrorLog;
  ScopedDgnErrors errors(ctx.log, fileName);

  DgnPartWriter parts(fileName, seed, params.GlobalOrigin[0], params.GlobalOrigin[1], ExportLineStyles());
  // A failed run puts no part in place: every file under a part's name is as it was.
  auto fail = [&](int partIndex) {
    const std::string why = parts.Why().empty() ? std::string() : "\n" + parts.Why();
    parts.Abandon();
    ErrorBox(partIndex == 0 ? "Nie udało się utworzyć pliku '" + shown + "' !" + why
                            : "Nie udało się utworzyć części pliku '" + shown + "' !" + why,
             caption);
    return vqad::kFileCancelled;
  };

  // The next part, said on the status line from the second on; false when it cannot be made.
  const auto openPart = [&] {
    const int index = parts.PartCount();
    if (!seedUsable || !parts.Open()) return false;
    if (index > 0) Status(d, "Eksport obiektów do pliku dgn/rdl (część:" + std::to_string(index + 1) + ") ...");
    return true;
  };

  Status(d, "Eksport obiektów do pliku dgn/rdl ...");
  const filefposTYP count = d.ElementCount();
  for (filefposTYP pos = 1; pos < count; ++pos) {
    const TMBElement* el = d.getElement(pos);
    if (!TakesPart(el, selectedOnly) || el->IsDeleted()) continue;
    if (UnwritableReason(*el, metres)) {
      if (const filefposTYP end = MembersEnd(*el)) pos = std::max(pos, end - 1);
      continue;
    }
    if (d.ProgressHook) d.ProgressHook(static_cast<double>(pos), static_cast<double>(count - 1), 0, 0);
    if (!parts.IsOpen() && !openPart()) return fail(parts.PartCount());
    ctx.dgn = parts.handle();
    DgnElementList list(ctx.dgn);
    try {
      // a cell with nothing to write (no definition, no members) is said, not dropped silently
      const std::uint8_t type = el->Gettype();
      const bool isCell = type == MBK_CELL || type == MBK_SYMBOL || type == MBK_LIBCELL;
      if (!ExportInMetres(ctx, list, *el) && isCell) skipped.Add(pos, SkipReason::CellWithoutMembers);
    } catch (const std::exception& e) {
      ctx.Log("Element nr " + std::to_string(pos) + ":" + e.what());
    }
    std::vector<DgnElement> written = list.Take();
    // A part never grows over the chosen size: an element that would take it over starts the next
    // part (the parts share seed, units and origin). Only an element alone in its part may pass it.
    if (parts.ElementsInPart() > 0 && parts.SizeWith(written) > params.MaxPartSize) {
      if (!parts.Close()) return fail(parts.PartCount() - 1);
      if (!openPart()) return fail(parts.PartCount());
      for (DgnElement& out : written) out = DgnElement(parts.handle(), out.release());
    }
    for (DgnElement& out : written)
      if (!parts.Write(out)) return fail(parts.PartCount() - 1);
    // the members of a cell read from a design file went out with it
    if (const filefposTYP end = MembersEnd(*el)) pos = std::max(pos, end - 1);
    if (parts.WritePosition() > params.MaxPartSize && !parts.Close()) return fail(parts.PartCount() - 1);
  }
  const int partCount = parts.PartCount();
  if (!parts.Commit()) return fail(partCount - 1);
  handler.writtenFiles = parts.Written();
  if (partCount > 1) InfoBox(SplitText(fileName, partCount), caption);
  skipped.Log(ErrorLog);
  if (skipped.Count() > 0) InfoBox(skipped.Summary(), caption);
  if (ctx.textsWithQuestionMarks > 0)
    InfoBox("Liczba tekstów, w których znaki spoza strony kodowej Windows-1250 (np. cyrylica, greka, pismo "
            "chińskie, emoji) zapisano jako '?': " + std::to_string(ctx.textsWithQuestionMarks) + ".",
            caption);
  // Written over the damaged file on the person's yes: it now holds what the drawing holds.
  if (const DamagedSource m = DamagedSourceOf(d); !m.file.empty() && SameFile(m.file, shown))
    MarkDamagedSource(d, {});
  return vqad::kFileOk;
}

}  // namespace vqdgn
