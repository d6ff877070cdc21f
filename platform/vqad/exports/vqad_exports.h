// The C exports of libvqad: version, object factories, file functions, formats, scanners, the
// palette and the element procedures. Other modules find them by name; no exception leaves them.
#pragma once

#include <cstdint>

class TMBElement;
class TMBFile;
class TVQadFileObject;
class TVQadFormat;
class TVQadObiekty;
class TVQLokalnyScanner;
class TVQScanner;
class TVQStaticScanner;

extern "C" {

// 7.7021; callers compare it exactly.
double _GetVQadVersion();
// The object operations (one for the process); the flag is not used.
TVQadObiekty* _NewTVQadObiekty(std::uint8_t flag);
// 65606.
int _TVQadObiektyWersja();
// The file object (one for the process); the kind is not used.
TVQadFileObject* VQadNewFileStatic(int kind);
TVQadFileObject* VQadNewFile(int kind);
// Saves a drawing as a ".vqd" file: 0 saved, 1 not (null arguments, write error).
int VQadSaveFile(const char* path, TMBFile* drawing, void* reserved1, void* reserved2);
// Size of a file in bytes; 0 when it cannot be read.
double VQadGetFileSize(const char* fileName);
// A cell library read through its format (".vqd" ours); the same drawing for the same path.
// Null when it cannot be read.
TMBFile* VQadAttachCellLibrary(const char* path);
// Format registry: 1 done, 0 refused.
int VQadRejestrujFormatDlaPliku(TVQadFormat* handler, const char* ext, const char* description);
int VQadOdRejestrujFormatDlaPliku(const char* ext);
// The shared static scanner (reset: back to its defaults; the caller never frees it), a new local
// scanner and a new virtual scanner (both the caller's).
TVQStaticScanner* _NewTVQStaticScanner(std::uint8_t reset);
TVQLokalnyScanner* _NewTVQLokalnyScanner();
TVQScanner* NewVirtTVQScanner(std::uint8_t reset, std::uint8_t bindActiveView);
// 256 RGB triples of the active drawing's palette (the default palette without one): 0 done.
int _mdlColor_getColorTable(std::uint8_t* rgb768);
// Element range (master units) and properties; 0 for a null element.
double _xlowOfElem(const TMBElement* el);
double _xhighOfElem(const TMBElement* el);
double _ylowOfElem(const TMBElement* el);
double _yhighOfElem(const TMBElement* el);
double _zlowOfElem(const TMBElement* el);
double _zhighOfElem(const TMBElement* el);
// Recomputes the range (and crc): 0 done, 1 null or invalid element.
int _setrangeOfElem(TMBElement* el);
// Properties: flags byte (bits 0-7: deleted, modified, new, archival, background, scale index)
// and display class (bits 8-15).
int _getPropertiesOfElem(const TMBElement* el);
int _setPropertiesOfElem(TMBElement* el, int properties);
// An empty element of a kind (null for an unknown kind), its copy, and freeing it. An element
// stored in a drawing is never freed here (1); 0 freed.
TMBElement* _CreateMSElement(int kind);
int _DeleteMSElement(TMBElement* el);
TMBElement* _CopyMSElement(const TMBElement* el);
// The design buffer's address.
extern void* dgnBufP;
extern void* _dgnBufP;
// "7.7021.0.0".
const char* _ModuleProductVersion();

}  // extern "C"
