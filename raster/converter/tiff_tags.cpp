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

#include <unistd.h>

#include "converter_ops.h"
#include "win/file_mode.h"
#include "gfl/gfl.h"
#include "raster/core/pixel_world.h"
#include "vcl/text_file.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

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
    uint64_t offset = 0;     // of the values in the file, when they do not fit the entry
    uint8_t inlined[8] = {};  // the values, when they fit the entry
    bool isInline = false;
};

// Reads the entries of the directory at ifdOffset, checking every offset and length against the
// file; entries whose values lie outside it are left out, and so are entries past a file's worth
// of values (entries of a sound file never share their bytes).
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
        uint64_t valueBytes = 0;
        for (uint64_t i = 0; i < count; ++i) {
            if (!Bytes(ifdOffset + countSize + i * entrySize, entrySize, raw)) return false;
            Entry e;
            e.tag = static_cast<uint16_t>(Unsigned(raw, 2));
            e.type = static_cast<uint16_t>(Unsigned(raw + 2, 2));
            e.count = Unsigned(raw + 4, big ? 8 : 4);
            const unsigned size = TypeSize(e.type);
            if (size == 0 || e.count > size_ / size) continue;
            const uint64_t n = e.count * size;
            if (n > size_ - valueBytes) break;
            const uint8_t* field = raw + (big ? 12 : 8);
            if (n <= fieldSize) {
                std::memcpy(e.inlined, field, static_cast<size_t>(n));
                e.isInline = true;
            } else {
                e.offset = Unsigned(field, fieldSize);
                if (e.offset > size_ || n > size_ - e.offset) continue;
            }
            valueBytes += n;
            entries.push_back(e);
        }
        return true;
    }

    // Values first .. first + n - 1 of the entry into out (n * the type's size bytes).
    bool Values(const Entry& e, uint64_t first, uint64_t n, std::vector<uint8_t>& out) {
        const unsigned size = TypeSize(e.type);
        out.resize(static_cast<size_t>(n * size));
        if (e.isInline) {
            std::memcpy(out.data(), e.inlined + first * size, out.size());
            return true;
        }
        return Bytes(e.offset + first * size, n * size, out.data());
    }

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

// A value of the entry's type at p, as a whole number, sign-extended for the signed types.
int64_t IntegerAt(const DirectoryReader& r, unsigned type, const uint8_t* p) {
    switch (type) {
        case TIFF_SBYTE: return static_cast<int8_t>(p[0]);
        case TIFF_SSHORT: return static_cast<int16_t>(r.Unsigned(p, 2));
        case TIFF_SLONG: return static_cast<int32_t>(r.Unsigned(p, 4));
        case TIFF_RATIONAL: case TIFF_SRATIONAL: case TIFF_FLOAT: case TIFF_DOUBLE: return 0;
        default: return static_cast<int64_t>(r.Unsigned(p, TypeSize(type)));
    }
}

double RealAt(const DirectoryReader& r, unsigned type, const uint8_t* p) {
    switch (type) {
        case TIFF_RATIONAL: case TIFF_SRATIONAL: {
            const uint64_t num = r.Unsigned(p, 4), den = r.Unsigned(p + 4, 4);
            if (den == 0) return 0.0;
            if (type == TIFF_RATIONAL) return static_cast<double>(num) / static_cast<double>(den);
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
        default: return static_cast<double>(IntegerAt(r, type, p));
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

// The listing written beside its final name and renamed over it when complete, so that a failed
// listing leaves an older one as it was. Lines go straight to the file: a directory with long
// arrays needs no more memory than a short one.
class ListingFile {
public:
    explicit ListingFile(const fs::path& target) : target_(target), tmp_(target.string() + ".tmpXXXXXX") {
        const int fd = mkstemp(tmp_.data());
        if (fd < 0) return;
        win::GiveModeOf(fd, target_);
        f_ = fdopen(fd, "wb");
        if (!f_) {
            ::close(fd);
            ::unlink(tmp_.c_str());
        }
    }
    ~ListingFile() {
        if (f_) {
            std::fclose(f_);
            ::unlink(tmp_.c_str());
        }
    }
    ListingFile(const ListingFile&) = delete;
    ListingFile& operator=(const ListingFile&) = delete;

    bool IsOpen() const { return f_ != nullptr; }
    void Line(const char* head, const std::string& value) {
        std::fputs(head, f_);
        std::fwrite(value.data(), 1, value.size(), f_);
        std::fputs("\r\n", f_);
    }
    bool Commit() {
        bool ok = std::fflush(f_) == 0 && std::ferror(f_) == 0 && ::fsync(fileno(f_)) == 0;
        ok = std::fclose(f_) == 0 && ok;
        f_ = nullptr;
        ok = ok && std::rename(tmp_.c_str(), target_.c_str()) == 0;
        if (!ok) ::unlink(tmp_.c_str());
        return ok;
    }

private:
    fs::path target_;
    std::string tmp_;
    std::FILE* f_ = nullptr;
};

// Values of an entry are read this many at a time.
constexpr uint64_t kValuesAtOnce = 8192;

bool WriteLines(DirectoryReader& r, TIFF* tif, const Entry& e, ListingFile& out) {
    const Reading reading = ChooseReading(tif, e);
    const unsigned size = TypeSize(e.type);
    const bool wide = size == 8;
    char head[40];
    std::snprintf(head, sizeof head, "%-10s%7u          ", ReadingName(reading), static_cast<unsigned>(e.tag));
    std::vector<uint8_t> chunk;
    for (uint64_t first = 0; first < e.count; first += kValuesAtOnce) {
        const uint64_t n = std::min(kValuesAtOnce, e.count - first);
        if (!r.Values(e, first, n, chunk)) return false;
        for (uint64_t i = 0; i < n; ++i) {
            const uint8_t* p = chunk.data() + i * size;
            std::string value;
            switch (reading) {
                case Reading::Char:
                    // The terminators of text values are not characters of it.
                    if (e.type == TIFF_ASCII && p[0] == 0) continue;
                    value.assign(1, static_cast<char>(p[0]));
                    break;
                case Reading::Short:
                    value = std::to_string(static_cast<int16_t>(IntegerAt(r, e.type, p) & 0xFFFF));
                    break;
                case Reading::Int:
                    value = wide ? std::to_string(IntegerAt(r, e.type, p))
                                 : std::to_string(static_cast<int32_t>(IntegerAt(r, e.type, p) & 0xFFFFFFFF));
                    break;
                case Reading::Float:
                    value = General(static_cast<float>(RealAt(r, e.type, p)));
                    break;
                case Reading::Double:
                    value = General(RealAt(r, e.type, p));
                    break;
            }
            out.Line(head, value);
        }
    }
    return true;
}

int QuietTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Whether every whole line of the file's start is a line of a tag listing: a reading name padded
// to 10 characters, a tag number in 7 and ten blanks. An empty file holds nothing to lose.
bool LooksLikeTagListing(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    const bool whole = text.size() < 4096;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) return whole ? false : at > 0;
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (line.size() < 27 || line.compare(17, 10, std::string(10, ' ')) != 0) return false;
        std::string name = line.substr(0, 10);
        name.erase(name.find_last_not_of(' ') + 1);
        if (name != "char" && name != "short" && name != "int" && name != "float" && name != "double") return false;
        const std::string number = line.substr(10, 7);
        const size_t digits = number.find_first_not_of(' ');
        if (digits == std::string::npos || number.find_first_not_of("0123456789", digits) != std::string::npos)
            return false;
    }
    return true;
}

// A file of that name that this listing did not write is replaced only on the user's yes.
bool MayReplace(const fs::path& out) {
    std::error_code ec;
    // Whatever is not a file there makes the write itself fail.
    if (!fs::is_regular_file(out, ec) || LooksLikeTagListing(out)) return true;
    return OkCancelBox("Plik " + out.string() +
                           " istnieje i nie jest listą tagów zapisaną przez program. Czy go zastąpić listą "
                           "tagów?",
                       "Pixora", win::MB_ICONWARNING, BoxScope::Plain) == win::IDOK;
}

}  // namespace

bool ListTiffTags(const std::string& path, const std::string& folder, const std::function<void(int)>& progress) {
    try {
        const fs::path out = fs::path(folder) / ChangeFileExtension(fs::path(path).filename().string(), ".txt");
        // A TIFF named *.txt: the listing must not take its place.
        std::error_code ec;
        if (fs::equivalent(out, path, ec) || !vcl::IsRegularFile(path)) return false;

        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiff, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiff, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, gfl::kMaxTiffAllocation);
        std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpenExt(path.c_str(), "r", options), TIFFClose);
        TIFFOpenOptionsFree(options);
        if (!tif) return false;

        DirectoryReader reader(path);
        std::vector<Entry> entries;
        if (!reader.Read(TIFFCurrentDirOffset(tif.get()), entries)) return false;
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

        if (!MayReplace(out)) return false;
        ListingFile listing(out);
        if (!listing.IsOpen()) return false;
        int shown = -1;
        for (const Entry& e : entries) {
            const int percent = static_cast<int>(e.tag * 100L / 131072);
            if (progress && percent != shown) progress(shown = percent);
            if (!WriteLines(reader, tif.get(), e, listing)) return false;
        }
        tif.reset();
        if (progress) progress(100);
        return listing.Commit();
    } catch (const std::exception&) {
        return false;
    }
}
