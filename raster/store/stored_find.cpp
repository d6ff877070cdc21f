// Finding stored rasters by point and by attributes, and fetching them for the catalogue.
#include <QVariantList>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "clear_sql.h"
#include "doa/doa.h"
#include "raster/export/georef_writers.h"
#include "raster/core/pixel_world.h"
#include "store_values.h"
#include "stored_rasters.h"
#include "tarkv_lib.h"
#include "vcl/sys_error.h"

namespace {

// Packs the ids into one list value, so a single SetVariable fills the whole IN (:KINDS).
QVariantList Bound(const std::vector<int>& ids) {
    QVariantList list;
    for (const int id : ids) list << id;
    return list;
}

// Ids in the returned order, each once.
std::vector<int> ReadIds(TOracleDataSet& ds) {
    std::vector<int> ids;
    std::set<int> seen;
    ds.Open();
    for (; !ds.Eof(); ds.Next()) {
        if (ds.FieldIsNull("RDOK_ID")) continue;
        const int id = static_cast<int>(ds.FieldAsInteger("RDOK_ID"));
        // The searches join the journal with its raster links, so a document with two links comes
        // back in two rows: 7, 7, 9 gives 7, 9. The set only tests for repeats; the vector keeps
        // the query's order.
        if (seen.insert(id).second) ids.push_back(id);
    }
    return ids;
}

std::string MakeFolder(const std::filesystem::path& parent, const char* prefix) {
    std::string name = (parent / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp overwrites the six X in place and creates the folder, so name holds the real path
    // afterwards. On failure the result is empty and errno tells the reason, which
    // FetchStoredRaster puts into its message.
    if (!::mkdtemp(name.data())) return {};
    return name;
}

// The widest stored raster (and a little more): a raster reaching x starts at x - width or later,
// so the range index reads only that slice of the journal.
double WidestRaster(TOracleDataSet& ds) {
    ds.SQL = "SELECT MAX(HIGH_X - LOW_X) AS W FROM ULMA4.ARKV_DZIENNIK";
    ds.Open();
    const double w = ds.FieldAsFloat("W");
    ds.Close();
    // With a widest raster of 800 this gives 801, and a search at x = 5000 reads LOW_X from 4199
    // to 5000. The added 1.0 is far more than the rounding to three decimals can shift, so the
    // widest raster itself stays inside the slice.
    return w + 1.0;
}

}  // namespace

int TStoredRasters::CountKinds(const std::vector<int>& kinds) {
    // Answered without a query, so the IN below has at least one value.
    if (kinds.empty()) return 0;
    ClearSql clear{store_.eODSStru};
    TOracleDataSet& ds = *store_.eODSStru;
    ds.SQL = "SELECT COUNT(*) AS N FROM ULMA4.ARKV_RODZ WHERE ID_RODZ_DOK IN (:KINDS)";
    ds.SetVariable("KINDS", Bound(kinds));
    ds.Open();
    return static_cast<int>(ds.FieldAsInteger("N"));
}

std::vector<int> TStoredRasters::FindAtPoint(double x, double y, const std::vector<int>* kinds) {
    ClearSql clear{store_.eODSStru};
    TOracleDataSet& ds = *store_.eODSStru;
    // Has to come before ds.SQL is built, because WidestRaster runs its own query on the same data
    // set and overwrites the text.
    const double widest = WidestRaster(ds);
    // The journal's range index first (SQLite keeps the written join order of CROSS JOIN).
    ds.SQL = "SELECT D.RDOK_ID FROM ULMA4.ARKV_DZIENNIK D CROSS JOIN ULMA4.ARKV_WSK W "
             "WHERE W.ID_GR = D.RDOK_ID AND W.WL = :WL AND D.LOW_X >= :XMIN AND D.LOW_X <= :X AND D.HIGH_X >= :X AND D.LOW_Y <= :Y "
             "AND D.HIGH_Y >= :Y";
    // A null kinds means no filter by document kind. The same condition is tested again below, so
    // that :KINDS is bound only when the text contains it.
    if (kinds) ds.SQL += " AND W.ID_RODZ_DOK IN (:KINDS)";
    // The + 0 turns the sort key into an expression, so an index on RDOK_ID cannot supply the
    // order and draw the planner away from the range index.
    ds.SQL += " ORDER BY D.RDOK_ID + 0";
    ds.SetVariable("WL", kRasterLink);
    ds.SetVariable("X", Three(x));
    ds.SetVariable("XMIN", Three(x) - widest);
    ds.SetVariable("Y", Three(y));
    if (kinds) ds.SetVariable("KINDS", Bound(*kinds));
    return ReadIds(ds);
}

std::vector<int> TStoredRasters::FindByAttributes(const StoredRasterCriteria& c) {
    ClearSql clear{store_.eODSStru};
    TOracleDataSet& ds = *store_.eODSStru;
    const doa::Dialect& d = ds.Session->Dialect();
    // Read first for the same reason as in FindAtPoint: the query shares ds. Without a range
    // criterion the value is not used and the extra query is saved.
    const double widest = c.ByRange ? WidestRaster(ds) : 0.0;
    ds.SQL = "SELECT D.RDOK_ID FROM ULMA4.ARKV_DZIENNIK D CROSS JOIN ULMA4.ARKV_WSK W "
             "WHERE W.ID_GR = D.RDOK_ID AND W.WL = :WL";
    ds.SetVariable("WL", kRasterLink);
    // Each criterion adds its condition together with its variables, so the text and the bindings
    // stay in step. With no criterion set, the search returns the documents that have a raster
    // link.
    if (c.ByKind) {
        ds.SQL += " AND W.ID_RODZ_DOK = :KIND";
        ds.SetVariable("KIND", c.Kind);
    }
    if (c.ByDate) {
        ds.SQL += " AND W.DATA_D >= " + d.ToDate(":D1") + " AND W.DATA_D <= " + d.ToDate(":D2");
        ds.SetVariable("D1", DayText(c.Start));
        ds.SetVariable("D2", DayText(c.Stop.addDays(1)));
    }
    if (c.ByRange) {
        // Finds rasters that overlap the searched range, touching edges included, not only those
        // inside it. For LowX 1000 and HighX 2000 a raster from 1900 to 2600 matches, since 1900
        // <= 2000 and 2600 >= 1000. LXMIN excludes no match; it only bounds the part of the index
        // that is read.
        ds.SQL += " AND D.LOW_X >= :LXMIN AND D.LOW_X <= :HX AND D.LOW_Y <= :HY AND D.HIGH_X >= :LX AND D.HIGH_Y >= :LY";
        ds.SetVariable("LXMIN", Three(c.LowX) - widest);
        ds.SetVariable("HX", Three(c.HighX));
        ds.SetVariable("HY", Three(c.HighY));
        ds.SetVariable("LX", Three(c.LowX));
        ds.SetVariable("LY", Three(c.LowY));
    }
    ds.SQL += " ORDER BY D.RDOK_ID + 0";
    return ReadIds(ds);
}

bool TStoredRasters::ReadStoredGeoref(int documentId, GEOREF_& georef) {
    ClearSql clear{store_.eODSStru};
    TOracleDataSet& ds = *store_.eODSStru;
    ds.SQL = "SELECT LOW_X, LOW_Y, HIGH_X, HIGH_Y FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = :ID";
    ds.SetVariable("ID", documentId);
    ds.Open();
    if (ds.Eof()) return false;
    const double lx = ds.FieldAsFloat("LOW_X"), ly = ds.FieldAsFloat("LOW_Y");
    // The journal stores two corners, the georeference an origin with a size: LOW 100, 200 and
    // HIGH 150, 230 become 100, 200, 50, 30 with both last values zero. This is the answer unless
    // the area row below gives a better one.
    georef = GEOREF_{lx, ly, ds.FieldAsFloat("HIGH_X") - lx, ds.FieldAsFloat("HIGH_Y") - ly, 0.0, 0.0};
    ds.Close();
    ds.SQL = "SELECT WP_X, WP_Y, W1_X, W1_Y, W2_X, W2_Y, W3_X, W3_Y FROM ULMA4.ARKV_DZ_OBSZARY WHERE RDOK_ID = :ID";
    // The ID bound for the first query serves this one too, as both texts name the variable :ID.
    ds.Open();
    if (!ds.Eof()) {
        const double X[4] = {ds.FieldAsFloat("WP_X"), ds.FieldAsFloat("W1_X"), ds.FieldAsFloat("W2_X"),
                             ds.FieldAsFloat("W3_X")};
        const double Y[4] = {ds.FieldAsFloat("WP_Y"), ds.FieldAsFloat("W1_Y"), ds.FieldAsFloat("W2_Y"),
                             ds.FieldAsFloat("W3_Y")};
        GEOREF_ turned;
        // The four corners can describe a turned raster, which the plain range cannot. If there is
        // no area row or the corners give no valid georeference, the range from the journal stays
        // in georef.
        if (GeorefFromCorners(X, Y, turned, nullptr, 1, 1, 0) == 0) georef = turned;
    }
    return true;
}

std::string TStoredRasters::ActiveLockDateText(int documentId) {
    const LockRow lock = NewestLock(documentId);
    // The first ten characters of the creation text, or an empty text when the newest lock is
    // cancelled or there is none.
    return lock.Active ? lock.Created.substr(0, 10) : std::string();
}

std::string TStoredRasters::ArchivalText(int documentId) {
    ClearSql clear{store_.eODSStru};
    TOracleDataSet& ds = *store_.eODSStru;
    ds.SQL = "SELECT ARCHIWALNY FROM ULMA4.ARKV_DZIENNIK WHERE RDOK_ID = :ID";
    ds.SetVariable("ID", documentId);
    ds.Open();
    return ds.Eof() ? std::string() : ds.FieldAsString("ARCHIWALNY");
}

// Reads one column of the document's raster link with the lowest ID_FILE, or returns none when it
// has no such link. The field name goes straight into the SQL text, so it must be a fixed column
// name, as in StoredFileId and DocumentKind. The caller picks the data set, because its current
// query is replaced.
long long TStoredRasters::FirstRasterLinkValue(TOracleDataSet& ds, int documentId, const char* field,
                                               long long none) {
    ClearSql clear{&ds};
    ds.SQL = ds.Session->Dialect().FirstRows(
        std::string("SELECT ") + field + " FROM ULMA4.ARKV_WSK WHERE ID_GR = :ID AND WL = :WL ORDER BY ID_FILE", 1);
    ds.SetVariable("ID", documentId);
    ds.SetVariable("WL", kRasterLink);
    ds.Open();
    return ds.Eof() ? none : ds.FieldAsInteger(field);
}

double TStoredRasters::StoredFileId(int documentId) {
    return static_cast<double>(FirstRasterLinkValue(*store_.eODSStru, documentId, "ID_FILE", -1));
}

int TStoredRasters::FetchStoredRaster(int documentId, const std::string& tempRoot, FetchedRaster& out,
                                      MessageList& report, const GeoWriteOptions& geoOptions) {
    TOracleSession* session = store_.eODSStru->Session;
    if (!session) return -1;
    // One state of the database for the whole document: a delete meanwhile gives all or nothing.
    const bool own = !session->InTransaction();
    int result = 0;
    try {
        if (own) session->StartTransaction(true);
        if (!ReadStoredGeoref(documentId, out.Georef)) {
            // 1 means that the document is not in the journal, as after a delete; -1 stands for a
            // missing session or a failure. In both cases no georeference file is written.
            result = 1;
        } else {
            const std::string folder = MakeFolder(tempRoot, "dok-");
            if (folder.empty())
                throw vcl::Exception("Nie można utworzyć katalogu w " + tempRoot + ": " + vcl::SysErrorMessage(errno));
            if (!ArkvLib) throw vcl::Exception("Brak obsługi dokumentacji rastrowej w bazie");
            out.Path = ArkvLib->FetchFile(kRasterLink, folder, documentId, 0);
            const std::string archival = ArchivalText(documentId);
            out.LockText = ActiveLockDateText(documentId);
            // The date of an active lock takes precedence; the archival mark shows only when there
            // is none.
            if (out.LockText.empty() && !archival.empty()) out.LockText = "Arch.";
            try {
                out.Archival = archival.empty() ? 0 : std::stoi(archival);
            } catch (const std::exception&) {
                out.Archival = 0;
            }
            out.FileId = StoredFileId(documentId);
            // Has to be read in the same transaction as the file. A number read later could belong
            // to a newer file than the one fetched, and the old copy would then pass for current.
            out.Version = LastSaveBack(documentId).Number;
        }
        // Nothing was changed in the database here, so a rollback is enough to end the
        // transaction.
        if (own) session->Rollback();
    } catch (const std::exception& e) {
        if (own) session->Rollback();
        ReportMessages({"E Nie udało się pobrać rastra z bazy, dokument: " + std::to_string(documentId) + ", ERROR: " +
                        e.what()},
                       &report);
        return -1;
    }
    // Written after the transaction has ended, as it needs only the path and georeference already
    // in out. An empty path still returns 0, so a caller has to look at out.Path as well.
    if (result == 0 && !out.Path.empty()) WriteGeoFileForBaseRaster(out.Path, out.Georef, &report, geoOptions);
    return result;
}
