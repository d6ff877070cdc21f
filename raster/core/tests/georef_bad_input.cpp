// Files from the field that are not what their extension says: every reader gives its code and
// message lines, and leaves the file as it was.
#include <functional>

#include "raster/tests/core_georef_support.h"

using namespace georef_test;

namespace {

// What a reader must return and report for one input. The lines are compared as a whole list, so
// one message too many fails the test just as a missing one does.
struct Expect {
    int Code;
    std::vector<std::string> Lines;  // "%s" stands for the file name
};

const Expect kGeoTooFew{-5,
                        {"W Nieprawidłowa struktura pliku GEO, wczytano mniej niż 2 pary współrzędnych: %s",
                         "I Zmień ustawienia GEO lub sprawdź plik GEO!", "I Przyjęto georeferencję domyślną."}};
const Expect kWorldMalformed{-3,
                             {"W Nieprawidłowa struktura pliku TFW lub JGW: %s", "I Przyjęto georeferencję domyślną."}};
// DAN and TAF refusals fall back to the view window, while the GEO and world file refusals above
// fall back to the default georeference; the second line is where they differ.
const Expect kDanLines{-3, {"W Nieprawidłowa struktura pliku DAN: %s", "I Przyjęto georeferencję z okna widoku."}};
// A DAN file with an acceptable number of lines but no known corner key is no error: code 0 and no
// message.
const Expect kDanNoCorners{0, {}};
const Expect kTafLines{-3, {"W Nieprawidłowa struktura pliku TAF: %s", "I Przyjęto georeferencję z okna widoku."}};
// The file name comes before the error text, so "%s" stands inside the line and the tests fill it
// in.
Expect TafError(const std::string& error) {
    return {-12, {"E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku TAF: %s, ERROR: " + error}};
}
Expect Error(const std::string& kind, const std::string& error) {
    return {-12, {"E Nastąpił wyjątek przy obliczaniu georeferencji rastra z pliku " + kind + ": %s, ERROR: " + error}};
}
// A GEO or TFW whose numbers place nothing is passed over as a malformed one is.
Expect Absurd(const std::string& kind) {
    return {-3, {"W Nieprawidłowe wartości georeferencji " + kind +
                     " (liczby nieskończone lub poza zakresem współrzędnych), plik pominięto: %s",
                 "I Przyjęto georeferencję domyślną."}};
}
// A CIT without a usable matrix is passed over silently: the code is non-zero, yet no line is
// expected.
const Expect kCitIgnored{-8, {}};
const Expect kTifUnreadable{-4, {"E Nie można otworzyć pliku TIF: %s"}};

// The order is shared by kExt and by the two arrays of BadInput, which are filled by position. A
// new reader needs its entry in kExt, where a gap would be a null pointer, and in the rows of
// BadInputs().
enum Reader { kGeo, kTfw, kDan, kTaf, kCit, kTif, kReaderCount };
const char* const kExt[kReaderCount] = {".geo", ".tfw", ".dan", ".taf", ".cit", ".tif"};

int RunReader(Reader r, const std::string& file, MessageList& m) {
    GEOREF_ g;
    double matrix[16] = {};
    DanTexts dan;
    TafTexts taf;
    GeoTexts geo;
    // The corner set stays at its default, which reads the RZECZ keys; that is why "RZECZX1=inf"
    // makes the DAN reader fail.
    CompanionReadOptions opt;
    opt.GeoHeaderLines = {true, true, true, true};
    const gfl::GflFileInfo info = Info(1000, 500);
    switch (r) {
        case kGeo:
            return ReadGeoFile(file, &m, &geo, g, true, info, opt);
        case kTfw:
            return ReadWorldFile(file, &m, g, true, info, opt);
        case kDan:
            return ReadDanFile(file, &m, &dan, g, opt);
        case kTaf:
            return ReadTafFile(file, &m, taf, g);
        case kCit:
            return ReadCitHeader(matrix, file, info, g, &m, {});
        case kTif:
            return ReadTifHeader(matrix, file, info, g, &m, {});
        default:
            // No table expects 1, so a Reader value without a case fails the comparison.
            return 1;
    }
}

// Converter readers on the same file: 0 or -1 (-8 and -100 for the header), never a message.
int RunConverter(Reader r, const std::string& file) {
    GEOREF_ g;
    double matrix[16] = {};
    // The header reader goes by the format name as well as the extension, so the CIT is announced
    // as "ingr" and the rest as "tiff".
    const gfl::GflFileInfo info = Info(1000, 500, 8, r == kCit ? "ingr" : "tiff");
    switch (r) {
        case kGeo:
            return ConverterReadGeoFile(file, g, info, {});
        case kTfw:
            return ConverterReadWorldFile(file, g, info, {});
        case kDan:
            return ConverterReadDanFile(file, g, {});
        case kCit:
        case kTif:
            return ConverterReadHeaderGeoref(file, info, g, matrix, {});
        default:
            // TAF ends here, as this switch has no converter reader for it; both tests skip the
            // call.
            return 0;
    }
}

std::string Binary() {
    std::string s(512, '\xFF');  // NaN where a header matrix would be
    // Since 37 is odd, the 1024 bytes hold each byte value four times, line feeds included: i = 83
    // gives 3082 % 256 = 10. The data therefore breaks into several lines.
    for (int i = 0; i < 1024; ++i) s += static_cast<char>((i * 37 + 11) % 256);
    return s;
}

struct BadInput {
    const char* Name;
    std::string Content;
    Expect Readers[kReaderCount];
    // The kTaf column holds 0 as a filler and is not compared.
    int Converter[kReaderCount];
};

std::vector<BadInput> BadInputs() {
    // The letters a and d are written as \x61 and \x64 because they are hex digits: "\xB3ad" would
    // be taken as one overlong escape.
    const std::string cp1250 = "Uk\xB3\x61\x64 wsp\xF3\xB3rz\xEA\x64nych\r\nArkusz \xA3\xF3\x64\x9F\r\n";
    // The two valid pairs after the long line must not rescue the GEO file, which still reports
    // too few pairs. Eight 'x' bytes (0x78) read as a double give about 2e272, a finite number,
    // unlike the NaN from Binary().
    const std::string huge = std::string(1 << 20, 'x') + "\n10 20\n30 60\n";
    return {
        {"Empty",
         "",
         {kGeoTooFew, kWorldMalformed, kDanLines, kTafLines, kCitIgnored, kTifUnreadable},
         {-1, -1, -1, 0, -8, -8}},
        {"Binary",
         Binary(),
         {kGeoTooFew, kWorldMalformed, kDanNoCorners, TafError("'' nie jest prawidłową liczbą"), kCitIgnored,
          kTifUnreadable},
         {-1, -1, -1, 0, -8, -8}},
        // Text bytes where the matrix stands make doubles near 1e117: the converter, which has no upper
        // bound on the matrix, refuses the computed extent.
        {"HugeLine",
         huge,
         {kGeoTooFew, kWorldMalformed, kDanLines, kTafLines, kCitIgnored, kTifUnreadable},
         {-1, -1, -1, 0, -6, -8}},
        {"Windows1250Text",
         cp1250,
         {kGeoTooFew, kWorldMalformed, kDanNoCorners, TafError("'' nie jest prawidłową liczbą"), kCitIgnored,
          kTifUnreadable},
         {-1, -1, -1, 0, -8, -8}},
        {"InfAndNanText",
         "RZECZX1=inf\nXInsertionPoint=nan\ninf 5\nnan 7\n1e999 3\n",
         {kGeoTooFew, kWorldMalformed, Error("DAN", "'inf' nie jest prawidłową liczbą"),
          TafError("'nan' nie jest prawidłową liczbą"), kCitIgnored, kTifUnreadable},
         {-1, -1, -1, 0, -8, -8}},
    };
}

TEST(GeorefBadInputTest, CodesAndLinesAndNoFileChanged) {
    DecimalSeparatorGuard dot('.');
    for (const BadInput& in : BadInputs()) {
        vqtest::TempDir dir;
        for (int r = 0; r < kReaderCount; ++r) {
            SCOPED_TRACE(std::string(in.Name) + kExt[r]);
            const std::string file = (dir / ("bad" + std::string(kExt[r]))).string();
            vqtest::WriteFile(file, in.Content);
            // Taken after the write and compared after both readers have run, so a change made by
            // either one is caught.
            const FileSnapshot before(file);
            MessageList messages;
            EXPECT_EQ(in.Readers[r].Code, RunReader(static_cast<Reader>(r), file, messages));
            std::vector<std::string> lines = in.Readers[r].Lines;
            for (std::string& l : lines)
                if (const size_t p = l.find("%s"); p != std::string::npos) l.replace(p, 2, file);
            EXPECT_EQ(lines, messages);
            if (r != kTaf) {
                EXPECT_EQ(in.Converter[r], RunConverter(static_cast<Reader>(r), file));
            }
            EXPECT_TRUE(before.Unchanged());
        }
    }
}

// Numbers that parse but place the raster absurdly far: a GEO or TFW file is passed over with a
// warning, the other readers' computation fails.
TEST(GeorefBadInputTest, HugeNumbers) {
    DecimalSeparatorGuard dot('.');
    struct Case {
        Reader R;
        std::string Content;
        Expect Result;
    };
    // The second GEO case overflows: 1.7e308 - (-1.7e308) is infinite, while the first gives a
    // finite 2e300. For the world file with 1e11, 1000 pixels reach 1e14. The TAF width comes to 1
    // / 1e-300 * 2.54 / 100 = 2.54e298.
    const Case cases[] = {
        {kGeo, "1e300 0\n-1e300 5\n", Absurd("w pliku GEO")},
        {kGeo, "1.7e308 0\n-1.7e308 5\n", Absurd("w pliku GEO")},
        {kTfw, "1e300\n0\n0\n-1\n0\n0\n", Absurd("TFW lub JGW")},
        {kTfw, "1e11\n0\n0\n-1\n0\n0\n", Absurd("TFW lub JGW")},  // terms sane, corners not
        {kDan, "RZECZY1=-1e300\nRZECZY2=1e300\nRZECZX2=1\n", Error("DAN", "Georeferencja poza zakresem")},
        {kTaf,
         "XInsertionPoint=0\nYInsertionPoint=0\nXScale=1\nYScale=1\nXResolution=1e-300\nYResolution=1\n"
         "Length=1\nWidth=1\n",
         TafError("Georeferencja poza zakresem")},
    };
    for (const Case& c : cases) {
        vqtest::TempDir dir;
        const std::string file = (dir / ("a" + std::string(kExt[c.R]))).string();
        SCOPED_TRACE(c.Content);
        vqtest::WriteFile(file, c.Content);
        MessageList messages;
        EXPECT_EQ(c.Result.Code, RunReader(c.R, file, messages));
        std::vector<std::string> lines = c.Result.Lines;
        for (std::string& l : lines)
            if (const size_t p = l.find("%s"); p != std::string::npos) l.replace(p, 2, file);
        EXPECT_EQ(lines, messages);
        if (c.R != kTaf) {
            // The converter refuses the GEO, TFW and DAN cases with the same code, without telling
            // a malformed file from an absurd one.
            EXPECT_EQ(-1, RunConverter(c.R, file));
        }
    }
}

}  // namespace
