#pragma once
// The host's element scanners as the plug-in's tools obtain them.
#include <cstdint>

class TVQStaticScanner;
class TVQLokalnyScanner;

// The host's one shared static scanner: reset 1 gives it back with its defaults, 0 keeps the
// caller's settings. Null when the host library is not loaded. Never freed by the caller.
TVQStaticScanner* NewStaticScanner(std::uint8_t reset);

// A new local scanner of the host (the caller's to delete); null when the host library is not loaded.
TVQLokalnyScanner* NewLokalnyScanner();
