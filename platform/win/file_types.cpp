/*
 * Names a file's kind in Polish by looking up its lower-cased suffix in a fixed table, with
 * fallback names for folders, files without a suffix and suffixes not in the table.
 */
#include "file_types.h"

#include <QFileInfo>

namespace win {

namespace {

struct Kind {
    const char* suffix;
    const char* name;
};

// Suffixes are written in lower case without the dot, since type() compares them with a
// lower-cased suffix.
constexpr Kind kKinds[] = {
    {"vqd", "Rysunek VQad"},          {"dgn", "Rysunek DGN"},
    {"rdl", "Plik RDL"},              {"cel", "Biblioteka komórek"},
    {"tif", "Raster TIFF"},           {"tiff", "Raster TIFF"},
    {"cit", "Raster CIT"},            {"jpg", "Raster JPEG"},
    {"jpeg", "Raster JPEG"},          {"png", "Raster PNG"},
    {"gif", "Raster GIF"},            {"bmp", "Raster BMP"},
    {"pnm", "Raster PNM"},            {"pbm", "Raster PNM"},
    {"pgm", "Raster PNM"},            {"ppm", "Raster PNM"},
    {"geo", "Georeferencja GEO"},     {"tfw", "Georeferencja TFW"},
    {"jgw", "Georeferencja JGW"},     {"dan", "Georeferencja DAN"},
    {"taf", "Georeferencja TAF"},     {"wsp", "Współrzędne płotu"},
    {"mnu", "Plik menu"},             {"ini", "Plik ustawień"},
    {"txt", "Plik tekstowy"},         {"csv", "Plik tekstowy CSV"},
    {"htm", "Strona HTML"},           {"html", "Strona HTML"},
    {"so", "Moduł"},                  {"dll", "Moduł"},
    {"log", "Dziennik"},              {"pdf", "Dokument PDF"},
};

}  // namespace

QString PolishFileTypes::type(const QFileInfo& info) const {
    // Tested first, so a folder called "a.tif" is not taken for a raster.
    if (info.isDir()) return QStringLiteral("Folder");
    // Takes the text after the last dot only: "plan.tar.GZ" gives "gz" and ends up as "Plik GZ".
    const QString suffix = info.suffix().toLower();
    if (suffix.isEmpty()) return QStringLiteral("Plik");
    for (const Kind& k : kKinds)
        if (suffix == QLatin1String(k.suffix)) return QString::fromUtf8(k.name);
    return QStringLiteral("Plik ") + suffix.toUpper();
}

PolishFileTypes& FileTypes() {
    // Built on the first call and kept until the program exits.
    static PolishFileTypes types;
    return types;
}

}  // namespace win
