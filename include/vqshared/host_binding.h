#pragma once
// The host's objects and the dictionary, bound by name. Each library that builds this in keeps
// its own pointers; none of them owns the objects.
#include <cstdint>
#include <string>

class TVQadInterface;
class TVQadIntf;
class TVQadObiekty;
class TVQadFileObject;
class TRscAbstract;

extern TVQadInterface* vqi;            // host interface object
extern TVQadIntf* vi;                  // second host interface object
extern TVQadObiekty* vqObiekty;        // host object operations
extern TRscAbstract* rscLib;           // dictionary object
extern TVQadFileObject* vqFileStatic;  // host's static file object

// The interface library's objects when it is loaded (never loads it); null otherwise.
TVQadInterface* BindVQadInterface();
TVQadIntf* BindVQadIntf();  // also stores the result in vi
// The engine's object operations; an old object version is accepted all the same.
TVQadObiekty* BindVQadObiekty(std::uint8_t flag);
// The engine's static file object; an exception of the factory is shown under the caption.
TVQadFileObject* BindVQadNewFileStatic(int kind, const char* errorCaption = "VQadNewMBFileStatic");

// The dictionary object of resbank.dll when that library is loaded (null when not). A library
// older than 1.56 or without the factory raises vcl::Exception with the text to show.
TRscAbstract* BindResbank();
// The same with another least version (65571 = "1.35").
TRscAbstract* BindResbank(std::uint32_t leastVersion);
// major.minor of a 32-bit version (65592 -> "1.56").
std::string VersionText(std::uint32_t version);
