// Adjustment-points file, into the point box and into the point list.
#include "raster/core/calib_points.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "points.txt");
    MessageList messages;
    CalibPointBox box;
    ReadCalibPointsFile(path, &messages, &box, nullptr);
    CalibPointList list;
    ReadCalibPointsFile(path, nullptr, nullptr, &list);
    return 0;
}
