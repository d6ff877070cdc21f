// The document store over the access layer.
#include <QInputDialog>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "arkv.h"
#include "doa/doa.h"
#include "win/file_mode.h"
#include "vcl/sys_error.h"

namespace {

// ReadChunks does not depend on this number: it takes each row at whatever length it has, so files
// stored with another chunk size still read back.
constexpr int kChunk = 1 << 20;

ArkvTypeAnswerer g_answerer = nullptr;
void* g_answererUser = nullptr;

// The result of fclose is dropped, so whoever writes through a File must flush and check first, as
// FetchFile does.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The session's transaction, or one of our own committed when the operation succeeds.
class Transaction {
public:
    // Ownership is settled once, here: when the caller already runs a transaction, this object
    // neither starts, commits nor rolls back anything, and snapshot has no effect.
    Transaction(TOracleSession& s, bool snapshot) : s_(s), own_(!s.InTransaction()) {
        if (!own_) return;
        s_.StartTransaction(snapshot);
    }
    ~Transaction() {
        // This may run while an exception is on its way up, and a second one leaving the
        // destructor would end the process. A failed rollback is swallowed so that the first error
        // reaches the caller.
        if (own_) try {
                s_.Rollback();
            } catch (...) {
            }
    }
    void Done() {
        // own_ falls only after the commit: if Commit throws, the destructor still rolls back.
        if (own_) s_.Commit();
        own_ = false;
    }

private:
    TOracleSession& s_;
    bool own_;
};

// Every failure reaches the caller as the store's own exception.
template <class F>
auto Guarded(const std::string& what, F f) -> decltype(f()) {
    try {
        return f();
    } catch (const EArkvError&) {
        // Already has its full text, so it passes without the general prefix.
        throw;
    } catch (const std::exception& e) {
        throw EArkvError(what + ": " + e.what());
    }
}

// Ids travel as double but are bound as integers. Rounding turns 11.9999999 into 12, where a cast
// would give 11 and miss the row.
long long Id(double value) { return std::llround(value); }

// Operations that need a Transaction open it inside Guarded's lambda, so on failure the rollback
// is over before the error is translated.
class Store final : public TArkv {
public:
    explicit Store(TOracleSession* session) : s_(session) {}

    double AddFile(const std::string& path, const std::string& linkKind, double documentId, int storeValue,
                   const std::string& description) override {
        return Guarded("Nie można zapisać pliku " + path, [&] {
            File in(std::fopen(path.c_str(), "rb"));
            std::error_code ec;
            // On Linux fopen opens even a folder for reading and only the read fails, so folders
            // are turned away here with EISDIR. When the open itself failed, the right side of ||
            // does not run and errno is still the one from fopen.
            if (!in || std::filesystem::is_directory(path, ec))
                throw EArkvError("Nie można odczytać pliku " + path + ": " + vcl::SysErrorMessage(in ? EISDIR : errno));
            Transaction t(Session(), false);
            const long long fileId = NextFileId();
            // The chunks go in first because the link row needs their total size; if the insert
            // below fails, the rollback takes them out again.
            const long long size = WriteChunks(in.get(), path, fileId);
            TOracleQuery q;
            q.Session = &Session();
            q.SQL = "INSERT INTO ULMA4.ARKV_WSK (ID_FILE, ID_GR, WL, ID_RODZ_DOK, OPIS, DATA_D, NAZWA, ROZMIAR) "
                    "VALUES (:ID_FILE, :ID_GR, :WL, :RODZ, :OPIS, " + Session().Dialect().SysDate() +
                    ", :NAZWA, :ROZMIAR)";
            q.SetVariable("ID_FILE", fileId);
            q.SetVariable("ID_GR", Id(documentId));
            q.SetVariable("WL", linkKind);
            q.SetVariable("RODZ", storeValue);
            q.SetVariable("OPIS", description);
            q.SetVariable("NAZWA", std::filesystem::path(path).filename().string());
            q.SetVariable("ROZMIAR", size);
            q.Execute();
            t.Done();
            return static_cast<double>(fileId);
        });
    }

    void RemoveFile(const std::string& linkKind, double documentId, double fileId) override {
        Guarded("Nie można usunąć pliku " + std::to_string(Id(fileId)), [&] {
            Transaction t(Session(), false);
            TOracleQuery q;
            q.Session = &Session();
            q.SQL = "DELETE FROM ULMA4.ARKV_WSK WHERE ID_FILE = :ID_FILE AND ID_GR = :ID_GR AND WL = :WL";
            q.SetVariable("ID_FILE", Id(fileId));
            q.SetVariable("ID_GR", Id(documentId));
            q.SetVariable("WL", linkKind);
            q.Execute();
            // DeleteChunks goes by file id alone, so this check must come first: with a wrong
            // document id or kind the throw leaves the content in place.
            if (q.RowsProcessed() < 1)
                throw EArkvError("Brak pliku " + std::to_string(Id(fileId)) + " dokumentu " +
                                 std::to_string(Id(documentId)));
            DeleteChunks(Id(fileId));
            t.Done();
            return 0;
        });
    }

    int PrepareStore(const std::string& purpose, int& storeValue, std::string& text) override {
        return Guarded("Nie można odczytać rodzajów dokumentów", [&] {
            TOracleQuery q;
            q.Session = &Session();
            q.SQL = "SELECT ID_RODZ_DOK, OPIS FROM ULMA4.ARKV_RODZ ORDER BY ID_RODZ_DOK";
            q.Execute();
            std::vector<int> ids;
            std::vector<std::string> texts;
            for (; !q.Eof(); q.Next()) {
                ids.push_back(static_cast<int>(q.FieldAsInteger("ID_RODZ_DOK")));
                texts.push_back(q.FieldAsString("OPIS"));
            }
            const int chosen = ids.size() == 1 ? 0 : Ask(purpose, ids, texts);
            // Guards the subscripts below against whatever an answerer returns: with two types,
            // -1, -9 and 2 all end here, and storeValue and text keep the caller's values.
            if (chosen < 0 || chosen >= static_cast<int>(ids.size())) return 2;
            storeValue = ids[chosen];
            text = texts[chosen];
            return 1;
        });
    }

    std::string FetchFile(const std::string& linkKind, const std::string& directory, double documentId,
                          std::uint8_t) override {
        return Guarded("Nie można pobrać pliku dokumentu " + std::to_string(Id(documentId)), [&] {
            // The link row and each chunk are read by separate queries, so a snapshot is asked
            // for: an update running meanwhile must not pair the old size with new chunks.
            Transaction t(Session(), true);
            TOracleQuery link;
            link.Session = &Session();
            // Several files may hang on one document under the same kind; the lowest file id wins.
            link.SQL = Session().Dialect().FirstRows(
                "SELECT ID_FILE, NAZWA, ROZMIAR FROM ULMA4.ARKV_WSK WHERE ID_GR = :ID_GR AND WL = :WL ORDER BY ID_FILE",
                1);
            link.SetVariable("ID_GR", Id(documentId));
            link.SetVariable("WL", linkKind);
            link.Execute();
            if (link.Eof()) throw EArkvError("Brak pliku dokumentu " + std::to_string(Id(documentId)));
            const long long fileId = link.FieldAsInteger("ID_FILE");
            const long long size = link.FieldAsInteger("ROZMIAR");
            const std::filesystem::path name = SafeName(link.FieldAsString("NAZWA"), fileId);
            link.Close();
            const std::filesystem::path folder = std::filesystem::path(directory) / std::to_string(Id(documentId));
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (ec)
                throw EArkvError("Nie można utworzyć folderu " + folder.string() + ": " + vcl::SysErrorMessage(ec.value()));
            const std::filesystem::path target = folder / name;
            // Written beside the target under a temporary name, so a fetch that fails midway
            // leaves an earlier copy untouched and the rename stays within one folder. mkstemp
            // puts the real name into temp.
            std::string temp = (folder / ("." + name.string() + ".XXXXXX")).string();
            const int fd = ::mkstemp(temp.data());
            if (fd < 0) throw EArkvError("Nie można utworzyć pliku w folderze " + folder.string() + ": " +
                                         vcl::SysErrorMessage(errno));
            // mkstemp creates the file for its owner alone, and the rename would carry that mode
            // over to the target.
            win::GiveModeOf(fd, target);
            try {
                // From here the stream owns the descriptor and closes it; only when fdopen fails
                // must that be done by hand.
                File out(::fdopen(fd, "wb"));
                if (!out) {
                    ::close(fd);
                    throw EArkvError("Nie można zapisać pliku " + temp);
                }
                const long long written = ReadChunks(fileId, out.get(), temp);
                // ReadChunks stops at the first missing number, so a gap shows only in the total:
                // a file of 3,145,733 bytes that lacks chunk 2 yields 2,097,152.
                if (written != size)
                    throw EArkvError("Zawartość pliku " + std::to_string(fileId) + " w bazie jest niekompletna");
                // fwrite may only have filled a buffer, so a full disk can come to light as late
                // as here. Syncing before the rename keeps a crash from leaving the final name on
                // incomplete content.
                if (std::fflush(out.get()) != 0 || ::fsync(::fileno(out.get())) != 0)
                    throw EArkvError("Nie można zapisać pliku " + target.string() + ": " + vcl::SysErrorMessage(errno));
                out.reset();
                std::filesystem::rename(temp, target, ec);
                if (ec)
                    throw EArkvError("Nie można zapisać pliku " + target.string() + ": " +
                                     vcl::SysErrorMessage(ec.value()));
            } catch (...) {
                // The stream is closed by now, as it lived inside the try block. With ec given, a
                // failed removal does not replace the error under way.
                std::filesystem::remove(temp, ec);
                throw;
            }
            t.Done();
            return target.string();
        });
    }

    void UpdateFile(const std::string& path, double fileId) override {
        Guarded("Nie można zaktualizować pliku " + path, [&] {
            File in(std::fopen(path.c_str(), "rb"));
            std::error_code ec;
            if (!in || std::filesystem::is_directory(path, ec))
                throw EArkvError("Nie można odczytać pliku " + path + ": " + vcl::SysErrorMessage(in ? EISDIR : errno));
            Transaction t(Session(), false);
            TOracleQuery q;
            q.Session = &Session();
            q.SQL = "UPDATE ULMA4.ARKV_WSK SET NAZWA = :NAZWA, DATA_D = " + Session().Dialect().SysDate() +
                    " WHERE ID_FILE = :ID_FILE";
            q.SetVariable("NAZWA", std::filesystem::path(path).filename().string());
            q.SetVariable("ID_FILE", Id(fileId));
            q.Execute();
            if (q.RowsProcessed() < 1) throw EArkvError("Brak pliku " + std::to_string(Id(fileId)) + " w bazie");
            // New chunks count from 0 again, so the old ones must go first. Replacing 3,000,000
            // bytes (chunks 0 to 2) by 5 bytes writes only chunk 0; the old 1 and 2 would be read
            // as its continuation.
            DeleteChunks(Id(fileId));
            const long long size = WriteChunks(in.get(), path, Id(fileId));
            q.SQL = "UPDATE ULMA4.ARKV_WSK SET ROZMIAR = :ROZMIAR WHERE ID_FILE = :ID_FILE";
            q.SetVariable("ROZMIAR", size);
            q.Execute();
            t.Done();
            return 0;
        });
    }

private:
    TOracleSession& Session() {
        // Checked at each use and not in the constructor, so a session closed between two calls is
        // noticed too.
        if (!s_ || !s_->Connected()) throw EArkvError("Brak połączenia z bazą danych");
        return *s_;
    }

    long long NextFileId() {
        TOracleQuery q;
        q.Session = &Session();
        q.SQL = Session().Dialect().NextValue("BLOB.ARKV_PLIKISQ");
        q.Execute();
        return q.FieldAsInteger("NEXTVAL");
    }

    long long WriteChunks(std::FILE* in, const std::string& path, long long fileId) {
        TOracleQuery q;
        q.Session = &Session();
        q.SQL = "INSERT INTO BLOB.ARKV_PLIKI (ID_FILE, NR, DANE) VALUES (:ID_FILE, :NR, :DANE)";
        q.SetVariable("ID_FILE", fileId);
        QByteArray chunk(kChunk, Qt::Uninitialized);
        long long total = 0;
        // Numbers run from 0 without gaps, as ReadChunks expects. An empty file writes no row; one
        // of exactly 1,048,576 bytes writes chunk 0 and ends on the next, empty read; one byte
        // more adds a chunk 1 of a single byte.
        for (int nr = 0;; ++nr) {
            const size_t n = std::fread(chunk.data(), 1, kChunk, in);
            // fread gives a short count both at the end of the file and on an error; without this
            // check a half-read file would be stored as complete.
            if (std::ferror(in)) throw EArkvError("Nie można odczytać pliku " + path + ": " + vcl::SysErrorMessage(errno));
            if (n == 0) break;
            q.SetVariable("NR", nr);
            // fromRawData wraps the buffer without copying it, so chunk must stay unchanged until
            // Execute returns; the next fread overwrites it.
            q.SetVariable("DANE", QVariant(QByteArray::fromRawData(chunk.constData(), static_cast<qsizetype>(n))));
            q.Execute();
            total += static_cast<long long>(n);
            if (n < static_cast<size_t>(kChunk)) break;
        }
        return total;
    }

    long long ReadChunks(long long fileId, std::FILE* out, const std::string& outPath) {
        TOracleQuery q;
        q.Session = &Session();
        q.SQL = "SELECT DANE FROM BLOB.ARKV_PLIKI WHERE ID_FILE = :ID_FILE AND NR = :NR";
        q.SetVariable("ID_FILE", fileId);
        long long total = 0;
        QByteArray data;
        for (int nr = 0;; ++nr) {
            q.SetVariable("NR", nr);
            // The first number without a row ends the file; whether that came too soon is for the
            // caller to judge by the total.
            if (!q.SelectBytes(data)) break;
            if (std::fwrite(data.constData(), 1, static_cast<size_t>(data.size()), out) !=
                static_cast<size_t>(data.size()))
                throw EArkvError("Nie można zapisać pliku " + outPath + ": " + vcl::SysErrorMessage(errno));
            total += data.size();
        }
        return total;
    }

    // Finding no rows is not an error, since an empty file has none.
    void DeleteChunks(long long fileId) {
        TOracleQuery q;
        q.Session = &Session();
        q.SQL = "DELETE FROM BLOB.ARKV_PLIKI WHERE ID_FILE = :ID_FILE";
        q.SetVariable("ID_FILE", fileId);
        q.Execute();
    }

    // The stored name is a bare file name: nothing outside the document's folder.
    static std::filesystem::path SafeName(const std::string& stored, long long fileId) {
        const std::filesystem::path name = std::filesystem::path(stored).filename();
        // filename() keeps what follows the last slash, so a name ending in a slash leaves
        // nothing, while . and .. would mean a folder. Such names become plik and the id, for
        // example plik7.
        if (name.empty() || name == "." || name == "..") return "plik" + std::to_string(fileId);
        return name;
    }

    static int Ask(const std::string& purpose, const std::vector<int>& ids, const std::vector<std::string>& texts) {
        if (ids.empty()) return -1;
        if (g_answerer) {
            // These pointers lead into texts, so an answerer must not keep them after it returns.
            std::vector<const char*> raw;
            for (const std::string& t : texts) raw.push_back(t.c_str());
            return g_answerer(g_answererUser, ids.data(), raw.data(), static_cast<int>(ids.size()));
        }
        QStringList items;
        for (const std::string& t : texts) items << QString::fromStdString(t);
        bool ok = false;
        // The list is not editable, so an accepted answer is one of the items; a cancel leaves ok
        // false and PrepareStore returns 2.
        const QString item = QInputDialog::getItem(nullptr, QString::fromStdString(purpose),
                                                   QStringLiteral("Rodzaj dokumentu:"), items, 0, false, &ok);
        return ok ? static_cast<int>(items.indexOf(item)) : -1;
    }

    // Borrowed, not owned: the session must outlive the store.
    TOracleSession* s_;
};

}  // namespace

extern "C" TArkv* _NewTArkv(TOracleSession* session) { return new Store(session); }

// The setting holds for every store in the process until it is replaced. A null answerer brings
// the dialog back, and user must stay valid as long as the answerer is set.
extern "C" void arkv_SetTypeAnswerer(ArkvTypeAnswerer answerer, void* user) {
    g_answerer = answerer;
    g_answererUser = user;
}

extern "C" int arkv_ChunkSize() { return kChunk; }
