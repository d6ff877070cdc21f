// The suite's text-file reader: pieces of lines of several lengths, UTF-8 or Windows-1250.
#include "fuzz_support.h"
#include "vcl/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string path = vqfuzz::InputFile(data + 1, size - 1, "text.txt");
    vcl::TextReader reader;
    if (!reader.Open(path)) return 0;
    std::string line;
    while (reader.ReadLine(line, piece, data[0] & 0x80)) {
    }
    reader.Rewind();
    while (reader.ReadLine(line, 999)) vcl::EncodeWindows1250(line);
    return 0;
}
