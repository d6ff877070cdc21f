/*
 * Exposes the drawing model, scanners, format registry and elements to a host as functions with C
 * linkage. Much of the work runs inside Guard, which turns an exception into the entry point's
 * failure value so that it does not cross the C boundary. Return codes are not uniform: saving,
 * setting and deleting give 0 for success, while registering a format gives 1. Shared objects and
 * attached cell libraries stay owned here, while new scanners and elements pass to the caller.
 */
#include "vqad/exports/vqad_exports.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "vqad/exports/vqad_formats.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/scan/scanner.h"
#include "vqad/state/global.h"

namespace {

constexpr double kVersion = 7.7021;
constexpr int kObiektyVersion = 65606;

// Runs fn; any exception becomes the fallback value and a log line.
template <class T, class Fn>
T Guard(T fallback, Fn&& fn) noexcept {
  try {
    return fn();
  } catch (const std::exception& e) {
    // Logging can throw as well, and an exception leaving a noexcept function ends the process, so
    // a failed log write is dropped.
    try {
      VQadGlobal().LogFileError(e.what());
    } catch (...) {
    }
  } catch (...) {
  }
  return fallback;
}

// The member pointer picks the bound, so the six exported functions share one null and empty
// check. Both cases give 0.0, which a caller cannot tell from a real coordinate of 0.
double RangeValue(const TMBElement* el, double MBRange::*field) {
  if (!el) return 0.0;
  const MBRange& r = el->GetRange();
  return r.isEmpty() ? 0.0 : r.*field;
}

// Cell libraries read so far, by path.
std::map<std::string, std::unique_ptr<TMBFile>>& CellLibraries() {
  // Allocated once and never deleted, so library pointers already handed out stay valid even
  // during static destruction at exit.
  static auto* libs = new std::map<std::string, std::unique_ptr<TMBFile>>;
  return *libs;
}

alignas(8) unsigned char g_designBuffer[65536];

}  // namespace

extern "C" {

void* dgnBufP = g_designBuffer;
void* _dgnBufP = g_designBuffer;

double _GetVQadVersion() { return kVersion; }

TVQadObiekty* _NewTVQadObiekty(std::uint8_t) {
  return Guard<TVQadObiekty*>(nullptr, [] { return &VQadObiekty(); });
}

int _TVQadObiektyWersja() { return kObiektyVersion; }

TVQadFileObject* VQadNewFileStatic(int) {
  return Guard<TVQadFileObject*>(nullptr, [] { return &vqad::FileObject(); });
}

TVQadFileObject* VQadNewFile(int kind) { return VQadNewFileStatic(kind); }

int VQadSaveFile(const char* path, TMBFile* drawing, void*, void*) {
  if (!path || !*path || !drawing) return 1;
  return Guard(1, [&] {
    std::string error;
    if (drawing->SaveVqd(path, &error)) return 0;
    VQadGlobal().LogFileError(error);
    return 1;
  });
}

double VQadGetFileSize(const char* fileName) {
  if (!fileName || !*fileName) return 0.0;
  return Guard(0.0, [&] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::path(fileName), ec);
    return ec ? 0.0 : static_cast<double>(size);
  });
}

TMBFile* VQadAttachCellLibrary(const char* path) {
  if (!path || !*path) return nullptr;
  return Guard<TMBFile*>(nullptr, [&]() -> TMBFile* {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    // The canonical form lets two spellings of one path share a library; when it cannot be
    // computed, the path as given is the key.
    const std::string key = ec ? std::string(path) : p.string();
    auto& libs = CellLibraries();
    if (auto it = libs.find(key); it != libs.end()) return it->second.get();
    auto lib = std::make_unique<TMBFile>(TMBFile::Scratch);
    // A library that fails to open is not stored, so a later call with the same path tries again.
    if (vqad::OpenDrawingFile(*lib, path) != vqad::kFileOk) return nullptr;
    lib->name = path;
    // Taken before the move, which leaves lib empty.
    TMBFile* out = lib.get();
    libs.emplace(key, std::move(lib));
    return out;
  });
}

int VQadRejestrujFormatDlaPliku(TVQadFormat* handler, const char* ext, const char* description) {
  if (!handler || !ext) return 0;
  return Guard(0, [&] { return vqad::RegisterFormat(handler, ext, description ? description : "") ? 1 : 0; });
}

int VQadOdRejestrujFormatDlaPliku(const char* ext) {
  if (!ext) return 0;
  return Guard(0, [&] { return vqad::UnregisterFormat(ext) ? 1 : 0; });
}

TVQStaticScanner* _NewTVQStaticScanner(std::uint8_t reset) {
  return Guard<TVQStaticScanner*>(nullptr, [&] {
    TVQStaticScanner& s = TVQStaticScanner::Instance();
    if (reset) s.Reset();
    return &s;
  });
}

TVQLokalnyScanner* _NewTVQLokalnyScanner() {
  return Guard<TVQLokalnyScanner*>(nullptr, [] { return new TVQLokalnyScanner; });
}

TVQScanner* NewVirtTVQScanner(std::uint8_t reset, std::uint8_t bindActiveView) {
  return Guard<TVQScanner*>(nullptr, [&] { return new TVQVirtScanner(reset != 0, bindActiveView != 0); });
}

int _mdlColor_getColorTable(std::uint8_t* rgb) {
  if (!rgb) return 1;
  return Guard(1, [&] {
    const TMBFile* f = VQadGlobal().GetF();
    // Declared outside the if so that the scratch drawing outlives the copy loop that reads
    // through f.
    std::unique_ptr<TMBFile> fallback;
    if (!f) {
      fallback = std::make_unique<TMBFile>(TMBFile::Scratch);
      fallback->SetDefaultPalette();
      f = fallback.get();
    }
    // Writes 768 bytes, three to a colour, so the caller's buffer must be at least that long;
    // colour 2 lands in bytes 6, 7 and 8.
    for (int i = 0; i < 256; ++i) {
      rgb[3 * i] = f->red[i];
      rgb[3 * i + 1] = f->green[i];
      rgb[3 * i + 2] = f->blue[i];
    }
    return 0;
  });
}

double _xlowOfElem(const TMBElement* el) { return RangeValue(el, &MBRange::xlow); }
double _xhighOfElem(const TMBElement* el) { return RangeValue(el, &MBRange::xhigh); }
double _ylowOfElem(const TMBElement* el) { return RangeValue(el, &MBRange::ylow); }
double _yhighOfElem(const TMBElement* el) { return RangeValue(el, &MBRange::yhigh); }
double _zlowOfElem(const TMBElement* el) { return RangeValue(el, &MBRange::zlow); }
double _zhighOfElem(const TMBElement* el) { return RangeValue(el, &MBRange::zhigh); }

int _setrangeOfElem(TMBElement* el) {
  if (!el) return 1;
  return Guard(1, [&] {
    // A stored element's range belongs to its drawing's index: change it through the drawing.
    if (el->GetFile()) return 1;
    return el->Refresh() ? 0 : 1;
  });
}

int _getPropertiesOfElem(const TMBElement* el) {
  if (!el) return 0;
  // hdr6 fills bits 0 to 7 and hdr1 bits 8 to 15: 0x04 and 0x02 give 0x0204. A null element also
  // reads as 0.
  return el->hdr6 | (el->hdr1 << 8);
}

int _setPropertiesOfElem(TMBElement* el, int properties) {
  if (!el) return 1;
  // The deleted bit of a stored element belongs to its drawing (journal, index).
  const auto flags = static_cast<std::uint8_t>(properties & 0xFF);
  // The XOR leaves the bits that would change, so the call is refused only when the deleted bit
  // would flip; other flags of a stored element can still be set.
  if (el->GetFile() && ((flags ^ el->hdr6) & mbhdr::FL_DELETED)) return 1;
  el->hdr6 = flags;
  el->hdr1 = static_cast<std::uint8_t>((properties >> 8) & 0xFF);
  return 0;
}

TMBElement* _CreateMSElement(int kind) {
  // Checked before the narrowing cast, which would turn 256 into 0.
  if (kind < 0 || kind > 63) return nullptr;
  return Guard<TMBElement*>(nullptr, [&] { return NewElementOfKind(static_cast<std::uint8_t>(kind)); });
}

int _DeleteMSElement(TMBElement* el) {
  if (!el) return 0;
  if (el->GetFile()) return 1;
  delete el;
  return 0;
}

TMBElement* _CopyMSElement(const TMBElement* el) {
  if (!el) return nullptr;
  return Guard<TMBElement*>(nullptr, [&] { return el->Clone(); });
}

const char* _ModuleProductVersion() { return "7.7021.0.0"; }

}  // extern "C"
