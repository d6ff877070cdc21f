#pragma once
// What the fuzz targets share: the readers take paths, so each input is written to a file in a
// private temporary folder first.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vqfuzz {

// Writes the input to <private folder>/<name> and returns its path (the same file every call).
std::string InputFile(const uint8_t* data, size_t size, const std::string& name);
// An empty folder for a reader's outputs, emptied on every call.
std::string OutputFolder();

}  // namespace vqfuzz
