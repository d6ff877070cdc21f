// Listing of the tags of a TIFF's first directory: one line per value, in ascending tag order.
// The entries come from the directory itself, each value read in the type libtiff delivers it
// in (ImageWidth stored as SHORT still reads as int), never into a variable too small for it.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "converter_ops.h"
#include "pixel_world.h"
#include "text_file.h"
#include "vcl.h"

namespace fs = std::filesystem;

namespace {

enum class Reading { Char, Short, Int, Float, Double };

const char* ReadingName(Reading r) {
    switch (r) {
        case Reading::Char: return "char";
        case Reading::Short: return "short";
        case Reading::Int: return "int";
        case Reading::Float: return "float";
        case Reading::Double: return "double";
    }
    return "";
}

// Size of one value of a TIFF field type; 0 for types a directory may not hold.
unsigned TypeSize(unsigned type) {
    switch (type) {
        case TIFF_BYTE: case TIFF_ASCII: case TIFF_SBYTE: case TIFF_UNDEFINED: return 1;
        case TIFF_SHORT: case TIFF_SSHORT: return 2;
        case TIFF_LONG: case TIFF_SLONG: case TIFF_FLOAT: case TIFF_IFD: return 4;
        case TIFF_RATIONAL: case TIFF_SRATIONAL: case TIFF_DOUBLE: case TIFF_LONG8: case TIFF_SLONG8: case TIFF_IFD8:
            return 8;
        default: return 0;
    }
}

// Reading of a value of the type; realAsDouble for rationals kept as double.
Reading ReadingOfType(unsigned type, bool realAsDouble) {
    switch (type) {
        case TIFF_SHORT: case TIFF_SSHORT: return Reading::Short;
        case TIFF_LONG: case TIFF_SLONG: case TIFF_IFD: case TIFF_LONG8: case TIFF_SLONG8: case TIFF_IFD8:
            return Reading::Int;
        case TIFF_RATIONAL: case TIFF_SRATIONAL: return realAsDouble ? Reading::Double : Reading::Float;
        case TIFF_FLOAT: return Reading::Float;
        case TIFF_DOUBLE: return Reading::Double;
        default: return Reading::Char;
    }
}

bool IsInteger(Reading r) { return r == Reading::Short || r == Reading::Int; }
bool IsReal(Reading r) { return r == Reading::Float || r == Reading::Double; }

struct Entry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint64_t count = 0;
    std::vector<uint8_t> bytes;  // count values in the file's byte order
};

// Reads the entries of the directory at ifdOffset, checking every offset and length against the
// file; entries whose values lie outside it are left out.
class DirectoryReader {
public:
    explicit DirectoryReader(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<uint64_t>(std::max<std::streamoff>(in_.tellg(), 0));
        }
    }

    bool Read(uint64_t ifdOffset, std::vector<Entry>& entries) {
        uint8_t head[4];
        if (!Bytes(0, 4, head)) return false;
        if (head[0] == 'M' && head[1] == 'M') bigEndian_ = true;
        else if (head[0] != 'I' || head[1] != 'I') return false;
        const uint64_t version = Unsigned(head + 2, 2);
        if (version != 42 && version != 43) return false;
        const bool big = version == 43;
        const unsigned countSize = big ? 8 : 2, entrySize = big ? 20 : 12, fieldSize = big ? 8 : 4;

        uint8_t raw[20];
        if (!Bytes(ifdOffset, countSize, raw)) return false;
        const uint64_t room = (size_ - ifdOffset - countSize) / entrySize;
        const uint64_t count = std::min(Unsigned(raw, countSize), room);
        for (uint64_t i = 0; i < count; ++i) {
            if (!Bytes(ifdOffset + countSize + i * entrySize, entrySize, raw)) return false;
            Entry e;
            e.tag = static_cast<uint16_t>(Unsigned(raw, 2));
            e.type = static_cast<uint16_t>(Unsigned(raw + 2, 2));
            e.count = Unsigned(raw + 4, big ? 8 : 4);
            const unsigned size = TypeSize(e.type);
            if (size == 0 || e.count > size_ / size) continue;
            const uint64_t n = e.count * size;
            const uint8_t* field = raw + (big ? 12 : 8);
            if (n <= fieldSize) {
                e.bytes.assign(field, field + n);
            } else {
                e.bytes.resize(static_cast<size_t>(n));
                if (!Bytes(Unsigned(field, fieldSize), n, e.bytes.data())) continue;
            }
            entries.push_back(std::move(e));
        }
        return true;
    }

    bool BigEndian() const { return bigEndian_; }

    uint64_t Unsigned(const uint8_t* p, unsigned n) const {
        uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i) v = bigEndian_ ? (v << 8) | p[i] : v | (uint64_t{p[i]} << (8 * i));
        return v;
    }

private:
    bool Bytes(uint64_t offset, uint64_t n, uint8_t* out) {
        if (offset > size_ || n > size_ - offset) return false;
        in_.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
    }

    std::ifstream in_;
    uint64_t size_ = 0;
    bool bigEndian_ = false;
};

// Value idx of an entry as a whole number, sign-extended for the signed types.
int64_t IntegerAt(const DirectoryReader& r, const Entry& e, uint64_t idx) {
    const unsigned size = TypeSize(e.type);
    const uint8_t* p = e.bytes.data() + idx * size;
    switch (e.type) {
        case TIFF_SBYTE: return static_cast<int8_t>(p[0]);
        case TIFF_SSHORT: return static_cast<int16_t>(r.Unsigned(p, 2));
        case TIFF_SLONG: return static_cast<int32_t>(r.Unsigned(p, 4));
        case TIFF_RATIONAL: case TIFF_SRATIONAL: case TIFF_FLOAT: case TIFF_DOUBLE: return 0;
        default: return static_cast<int64_t>(r.Unsigned(p, size));
    }
}

double RealAt(const DirectoryReader& r, const Entry& e, uint64_t idx) {
    const unsigned size = TypeSize(e.type);
    const uint8_t* p = e.bytes.data() + idx * size;
    switch (e.type) {
        case TIFF_RATIONAL: case TIFF_SRATIONAL: {
            const uint64_t num = r.Unsigned(p, 4), den = r.Unsigned(p + 4, 4);
            if (den == 0) return 0.0;
            if (e.type == TIFF_RATIONAL) return static_cast<double>(num) / static_cast<double>(den);
            return static_cast<double>(static_cast<int32_t>(num)) / static_cast<double>(static_cast<int32_t>(den));
        }
        case TIFF_FLOAT: {
            const auto bits = static_cast<uint32_t>(r.Unsigned(p, 4));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case TIFF_DOUBLE: {
            const uint64_t bits = r.Unsigned(p, 8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        default: return static_cast<double>(IntegerAt(r, e, idx));
    }
}

// The reading libtiff delivers the tag in: its own type for the tags it knows, when that is of
// the same kind (whole or real) as the stored one; otherwise the stored type.
Reading ChooseReading(TIFF* tif, const Entry& e) {
    const Reading stored = ReadingOfType(e.type, false);
    const TIFFField* field = TIFFFindField(tif, e.tag, TIFF_ANY);
    if (!field) return stored;
    const Reading delivered = ReadingOfType(TIFFFieldDataType(field), TIFFFieldSetGetSize(field) == 8);
    if ((IsInteger(stored) && IsInteger(delivered)) || (IsReal(stored) && IsReal(delivered))) return delivered;
    return stored;
}

std::string General(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v);
    std::string s = text;
    std::replace(s.begin(), s.end(), '.', vcl::DecimalSeparator());
    return s;
}

void AddLines(const DirectoryReader& r, TIFF* tif, const Entry& e, std::vector<std::string>& lines) {
    const Reading reading = ChooseReading(tif, e);
    const bool wide = TypeSize(e.type) == 8;
    char head[40];
    std::snprintf(head, sizeof head, "%-10s%7u          ", ReadingName(reading), static_cast<unsigned>(e.tag));
    for (uint64_t i = 0; i < e.count; ++i) {
        std::string value;
        switch (reading) {
            case Reading::Char:
                // The terminators of text values are not characters of it.
                if (e.type == TIFF_ASCII && e.bytes[i] == 0) continue;
                value.assign(1, static_cast<char>(e.bytes[i]));
                break;
            case Reading::Short:
                value = std::to_string(static_cast<int16_t>(IntegerAt(r, e, i) & 0xFFFF));
                break;
            case Reading::Int:
                value = wide ? std::to_string(IntegerAt(r, e, i))
                             : std::to_string(static_cast<int32_t>(IntegerAt(r, e, i) & 0xFFFFFFFF));
                break;
            case Reading::Float:
                value = General(static_cast<float>(RealAt(r, e, i)));
                break;
            case Reading::Double:
                value = General(RealAt(r, e, i));
                break;
        }
        lines.push_back(head + value);
    }
}

int QuietTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

bool ListTiffTags(const std::string& path, const std::string& folder, const std::function<void(int)>& progress) {
    try {
        const fs::path out = fs::path(folder) / ChangeFileExtension(fs::path(path).filename().string(), ".txt");
        // A TIFF named *.txt: the listing must not take its place.
        std::error_code ec;
        if (fs::equivalent(out, path, ec)) return false;

        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiff, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiff, nullptr);
        std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpenExt(path.c_str(), "r", options), TIFFClose);
        TIFFOpenOptionsFree(options);
        if (!tif) return false;

        DirectoryReader reader(path);
        std::vector<Entry> entries;
        if (!reader.Read(TIFFCurrentDirOffset(tif.get()), entries)) return false;
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

        std::vector<std::string> lines;
        int shown = -1;
        for (const Entry& e : entries) {
            const int percent = static_cast<int>(e.tag * 100L / 131072);
            if (progress && percent != shown) progress(shown = percent);
            AddLines(reader, tif.get(), e, lines);
        }
        tif.reset();
        if (progress) progress(100);
        return vcl::WriteTextLines(out, lines, true);
    } catch (const std::exception&) {
        return false;
    }
}
