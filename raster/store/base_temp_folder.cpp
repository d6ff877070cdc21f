// The private folder of this run for fetched rasters. Its name carries the host and the process id
// of the run ("baza-<host>-<pid>-XXXXXX"): the run removes it when it ends, and a later run on the
// same host removes the folders of runs that are no longer alive. A folder that holds edits the
// store has not taken (listed in its marker file) is never removed without the user's yes.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "raster/core/gflimg.h"
#include "run_folder.h"
#include "stored_rasters.h"
#include "vcl/vq_boxes.h"

namespace fs = std::filesystem;

namespace {

// BaseTempFolder builds folder names with this prefix and OwnerOf matches on it. After a change,
// folders left by earlier runs would be neither cleaned up nor searched for kept edits.
constexpr const char* kPrefix = "baza";
// A folder's files with unsaved edits, one a line: the name inside the folder, then (tab-separated)
// the document, lock, stored file id, version and georeference they belong to. A line of an
// earlier version holds the name only.
constexpr const char* kUnsavedList = ".niezapisane-w-bazie";

// The defaults stand for unknown and are acted on later: SaveBackKeptEdit refuses a document id of
// 0 or less, and KeptEditRefusal skips the version comparison when the version is negative.
struct UnsavedLine {
    std::string name;
    int documentId = -1;
    long long lockId = 0;
    double fileId = -1.0;
    long long version = -1;
    GEOREF_ georef;

    std::string Text() const {
        std::ostringstream out;
        // Seventeen significant digits bring a double back exactly. The default six would write
        // 5432109.75 as 5.43211e+06 and move the raster.
        out.precision(17);
        out << name << '\t' << documentId << '\t' << lockId << '\t' << fileId << '\t' << version << '\t' << georef.X
            << '\t' << georef.Y << '\t' << georef.Width << '\t' << georef.Height << '\t' << georef.AngleW << '\t'
            << georef.AngleH;
        return out.str();
    }
    // The name runs to the first tab, so it may contain spaces. A line holding just "plan.tif" is
    // read whole as the name, the first number then fails, and a record with default values comes
    // back.
    static UnsavedLine Parse(const std::string& text) {
        UnsavedLine l;
        std::istringstream in(text);
        std::getline(in, l.name, '\t');
        in >> l.documentId >> l.lockId >> l.fileId >> l.version >> l.georef.X >> l.georef.Y >> l.georef.Width >>
            l.georef.Height >> l.georef.AngleW >> l.georef.AngleH;
        if (in) return l;
        // A fresh record drops whatever numbers were read before the failure, so a line cut short
        // does not pass for a full one.
        UnsavedLine nameOnly;
        nameOnly.name = l.name;
        return nameOnly;
    }
};

// Only names inside the folder count: relative, and no part of them climbs out ("plan..tif" is a
// name like any other).
bool InsideFolder(const std::string& name) {
    const fs::path path(name);
    // Joining an absolute name to a folder would replace the folder, and callers may delete the
    // joined path, so such names are refused along with empty ones.
    if (name.empty() || !path.is_relative() || path.has_root_name()) return false;
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// A missing marker file gives an empty list. Lines whose file no longer exists are skipped, so a
// folder with nothing but such lines counts as holding no unsaved edits.
std::vector<UnsavedLine> ReadList(const fs::path& folder) {
    std::ifstream in(folder / kUnsavedList);
    std::vector<UnsavedLine> lines;
    std::error_code ec;
    for (std::string text; std::getline(in, text);) {
        UnsavedLine line = UnsavedLine::Parse(text);
        if (InsideFolder(line.name) && fs::exists(folder / line.name, ec)) lines.push_back(std::move(line));
    }
    return lines;
}

// Rewrites the whole marker file. An empty list removes it, so its absence means the same as
// having no entries.
void WriteList(const fs::path& folder, const std::vector<UnsavedLine>& lines) {
    const fs::path list = folder / kUnsavedList;
    std::error_code ec;
    if (lines.empty()) {
        fs::remove(list, ec);
        return;
    }
    std::ofstream out(list, std::ios::trunc);
    for (const UnsavedLine& line : lines) out << line.Text() << '\n';
}

bool HoldsUnsavedEdits(const fs::path& folder) { return !ReadList(folder).empty(); }

// Removes the folder when the program ends unless it holds unsaved edits; rasters still open
// from it are closed by then.
struct RunFolder {
    std::string path;
    std::vector<UnsavedLine> unsaved;  // files inside the folder
    ~RunFolder() {
        std::error_code ec;
        // The marker file on disk decides here, not the list in memory. An empty path means there
        // is no folder, or EndRunFolder has already dealt with it. The error code keeps a failed
        // removal from throwing during program exit.
        if (!path.empty() && !HoldsUnsavedEdits(path)) fs::remove_all(path, ec);
    }
    void WriteList() const { ::WriteList(path, unsaved); }
    // The file's name inside the folder, or "" for a file elsewhere.
    std::string NameInside(const std::string& file) const {
        if (path.empty() || file.empty()) return {};
        // The comparison works on the text of the paths and does not touch the disk. With the
        // folder /c/run, /c/run/a/../b.tif gives b.tif, while /c/other/b.tif gives ../other/b.tif
        // and so counts as elsewhere.
        const fs::path rel = fs::path(file).lexically_normal().lexically_relative(fs::path(path).lexically_normal());
        if (rel.empty() || *rel.begin() == "..") return {};
        return rel.string();
    }
};

RunFolder& Run() {
    // Created on first use and destroyed at normal program exit, which is when the destructor
    // removes the folder.
    static RunFolder run;
    return run;
}

// The host name with every character outside [A-Za-z0-9._] as '_', so '-' only separates.
std::string HostTag() {
    char name[256] = {};
    // The last byte of the zeroed buffer is not offered to gethostname, so a cut-off name still
    // ends in a zero.
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "host";
    std::string tag(name);
    for (char& c : tag) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_';
        if (!plain) c = '_';
    }
    return tag;
}

// A relative XDG_CACHE_HOME is passed over in favour of HOME. An empty result means there is no
// place for run folders, and callers check for it.
fs::path CacheBase() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache && fs::path(cache).is_absolute()) return fs::path(cache) / "pixora";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return fs::path(home) / ".cache" / "pixora";
}

// Signal 0 delivers nothing and just tests for the process. EPERM means that it exists but belongs
// to someone else. A process id reused by another program also counts as alive, so that folder
// waits for a later run.
bool ProcessAlive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// The owner's process id of a run folder of this host, 0 for any other name.
pid_t OwnerOf(const std::string& name, const std::string& host) {
    // For host lab_pc, "baza-lab_pc-4321-Ab3dE9" leaves "4321-Ab3dE9": the dash is at 4, six
    // characters follow it, and the result is 4321.
    const std::string head = std::string(kPrefix) + "-" + host + "-";
    if (name.rfind(head, 0) != 0) return 0;
    const std::string rest = name.substr(head.size());  // "<pid>-XXXXXX"
    const size_t dash = rest.find('-');
    // At most nine digits are accepted, so the number fits a pid_t and stol cannot overflow. The
    // six characters after the dash are the ones mkdtemp fills in.
    if (dash == std::string::npos || dash == 0 || dash > 9 || rest.size() - dash - 1 != 6) return 0;
    for (size_t i = 0; i < dash; ++i)
        if (rest[i] < '0' || rest[i] > '9') return 0;
    if (rest.find('-', dash + 1) != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// A real folder (not a link) of this user.
bool OwnFolder(const fs::path& folder) {
    struct stat st {};
    // lstat looks at the entry itself, so a link pointing to a folder is not taken for one.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Folders of dead runs of this host owned by this user; links and anything else stay.
void RemoveStaleRunFolders(const fs::path& base, const std::string& host) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = OwnerOf(it->path().filename().string(), host);
        if (owner <= 0 || ProcessAlive(owner) || HoldsUnsavedEdits(it->path()) || !OwnFolder(it->path())) continue;
        // The removal has its own error code. Sharing ec would let one folder that cannot be
        // removed end the loop before the others are looked at.
        std::error_code removed;
        fs::remove_all(it->path(), removed);
    }
}

}  // namespace

// Creates the folder on first need and returns the same path while it exists. Returns an empty
// string when there is no cache location or a folder cannot be made.
std::string BaseTempFolder() {
    RunFolder& run = Run();
    std::error_code ec;
    if (!run.path.empty() && fs::is_directory(run.path, ec)) return run.path;
    // Also reached when the folder has vanished during the run; its list of unsaved files is
    // dropped with it, since those names referred to the old folder.
    run.path.clear();
    run.unsaved.clear();
    const fs::path base = CacheBase();
    if (base.empty()) return {};
    fs::create_directories(base, ec);
    if (!fs::is_directory(base, ec)) return {};
    const std::string host = HostTag();
    RemoveStaleRunFolders(base, host);
    std::string name =
        (base / (std::string(kPrefix) + "-" + host + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of name. On
    // failure run.path stays empty, and that is what the caller gets.
    if (::mkdtemp(name.data())) run.path = name;
    return run.path;
}

void ShowNoTempFolderBox() {
    WarningBox("Nie można określić katalogu tymczasowego dla rastrów z bazy.\nPrawdopodbnie brak dysku c na "
               "komputerze",
               "VADuravo", BoxScope::Plain);
}

void MarkUnsavedEdits(const std::string& file) { MarkUnsavedEdits(file, GFLIMG{}, 0); }

void MarkUnsavedEdits(const std::string& file, const GFLIMG& raster, long long lockId) {
    RunFolder& run = Run();
    const std::string name = run.NameInside(file);
    // Files outside the run folder are not tracked, as this run does not remove them.
    if (name.empty()) return;
    const UnsavedLine line{name, raster.DbRasterId, lockId, raster.ArchiveDocId, raster.DbVersion, raster.Georef};
    // A file has one entry. Marking it again replaces the lock, version and georeference with the
    // latest ones, and the list goes to disk at once because a later run can read it only there.
    const auto found = std::find_if(run.unsaved.begin(), run.unsaved.end(), [&](const UnsavedLine& l) { return l.name == name; });
    if (found != run.unsaved.end())
        *found = line;
    else
        run.unsaved.push_back(line);
    run.WriteList();
}

void MarkEditsStored(const std::string& file) {
    RunFolder& run = Run();
    const std::string name = run.NameInside(file);
    const auto found = std::find_if(run.unsaved.begin(), run.unsaved.end(), [&](const UnsavedLine& l) { return l.name == name; });
    if (name.empty() || found == run.unsaved.end()) return;
    // When the last entry goes, WriteList deletes the marker file and the folder becomes removable
    // again.
    run.unsaved.erase(found);
    run.WriteList();
}

std::vector<std::string> UnsavedEdits() {
    const RunFolder& run = Run();
    std::vector<std::string> files;
    std::error_code ec;
    for (const UnsavedLine& line : run.unsaved)
        if (fs::exists(fs::path(run.path) / line.name, ec)) files.push_back((fs::path(run.path) / line.name).string());
    return files;
}

// Looks for a marker file in the file's own directory and compares bare names. An entry such as
// "sub/a.tif", listed one level up, is therefore not matched.
std::string KeptFolderOf(const std::string& file) {
    if (file.empty()) return {};
    const fs::path path = fs::path(file).lexically_normal();
    const std::string name = path.filename().string();
    for (const UnsavedLine& line : ReadList(path.parent_path()))
        if (line.name == name) return path.parent_path().string();
    return {};
}

std::vector<KeptEdit> KeptEditsOfEndedRuns() {
    std::vector<KeptEdit> kept;
    const fs::path base = CacheBase();
    if (base.empty()) return kept;
    const std::string host = HostTag();
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = OwnerOf(it->path().filename().string(), host);
        // Folders of living runs are passed over, since their edits still belong to a program that
        // may store them itself.
        if (owner <= 0 || owner == ::getpid() || ProcessAlive(owner) || !OwnFolder(it->path())) continue;
        for (const UnsavedLine& line : ReadList(it->path()))
            kept.push_back({(it->path() / line.name).string(), it->path().string(), line.documentId, line.lockId,
                            line.fileId, line.version, line.georef});
    }
    // Directory order is unspecified; sorting by path gives the caller a stable list.
    std::sort(kept.begin(), kept.end(), [](const KeptEdit& a, const KeptEdit& b) { return a.file < b.file; });
    return kept;
}

void ForgetKeptEdit(const KeptEdit& kept, bool removeFile) {
    const fs::path folder = kept.folder;
    // Turns the full path back into the form used in the marker file, undoing the join made in
    // KeptEditsOfEndedRuns.
    const std::string name = fs::path(kept.file).lexically_relative(folder).string();
    std::vector<UnsavedLine> lines = ReadList(folder);
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const UnsavedLine& l) { return l.name == name; }),
                lines.end());
    std::error_code ec;
    if (removeFile) fs::remove(kept.file, ec);
    WriteList(folder, lines);
    // A folder with nothing unsaved left goes, as its run would have removed it.
    if (lines.empty() && OwnFolder(folder)) fs::remove_all(folder, ec);
}

// Returns an empty string when the edits may be stored, otherwise all the reasons found, followed
// by advice. Edits based on version 4 pass while the last save is number 4 and are refused once it
// is 5.
std::string KeptEditRefusal(TStoredRasters& docs, const KeptEdit& kept) {
    std::vector<std::string> why;
    try {
        const LockRow lock = docs.NewestLock(kept.documentId);
        if (!lock.Active || !docs.HeldByCurrentUser(lock))
            why.push_back("raster nie jest zablokowany przez Ciebie" +
                          (lock.Active ? " (" + docs.LockHolderText(lock) + ")" : std::string()));
        // A version saved after the edits were fetched would be overwritten by them.
        if (const SaveBackRow saved = docs.LastSaveBack(kept.documentId); kept.version >= 0 && saved.Number > kept.version)
            why.push_back("w bazie jest nowsza wersja rastra (" + docs.SaverText(saved) + ")");
    } catch (const std::exception& e) {
        // If the store cannot be asked, that counts as a refusal, so edits do not go in without a
        // checked lock.
        why.push_back(std::string("nie można sprawdzić blokady rastra w bazie (") + e.what() + ")");
    }
    if (why.empty()) return {};
    std::string text;
    for (const std::string& w : why) text += w + "; ";
    return text + "zachowany plik możesz dodać do bazy jako nowy dokument albo otworzyć go z dysku";
}

// Returns 0 once the edits are stored, and -100 when they are refused or a step fails. In the -100
// cases the kept file and its marker entry stay, so the user can try again.
int SaveBackKeptEdit(TStoredRasters& docs, const KeptEdit& kept, MessageList& report) {
    const std::string subject = ", plik: " + kept.file;
    if (kept.documentId <= 0) {
        ReportMessages({"E Nie wiadomo, do którego dokumentu należą te zmiany" + subject}, &report);
        return -100;
    }
    if (const std::string refusal = KeptEditRefusal(docs, kept); !refusal.empty()) {
        ReportMessages({"E Zmian nie zapisano do bazy: " + refusal + subject}, &report);
        return -100;
    }
    LockRow lock = docs.NewestLock(kept.documentId);
    // The lock may still stand under an earlier session of the user that has ended. It is then
    // taken over and read again, so that SaveBack gets the lock id valid after the takeover.
    if (docs.HeldByEndedSession(lock)) {
        if (docs.TakeOverLock(kept.documentId, lock.LockId, report) != 0) return -100;
        lock = docs.NewestLock(kept.documentId);
    }
    // The raster is rebuilt from the kept record, so the store sees the document, file id and
    // version the edits were based on.
    GFLIMG raster;
    raster.Path = kept.file;
    raster.DbRasterId = kept.documentId;
    raster.ArchiveDocId = kept.fileId;
    raster.DbVersion = kept.version;
    raster.Georef = kept.georef;
    raster.Modified = 1;
    // The callback that would normally write a file just names the kept one, which already holds
    // the edits.
    if (docs.SaveBack(raster, lock.LockId, [&](MessageList&) { return kept.file; }, report) != 0) return -100;
    ForgetKeptEdit(kept, true);
    return 0;
}

int SaveBackKeepingEdits(TStoredRasters& docs, GFLIMG& raster, long long lockId, const SaveBackWriter& write,
                         MessageList& report) {
    // Declared outside the callback so the path is still known after SaveBack returns. If the
    // callback was not run it stays empty, and MarkEditsStored ignores an empty path.
    std::string written;
    const int result = docs.SaveBack(
        raster, lockId,
        [&](MessageList& r) {
            written = write ? write(r) : std::string();
            // The mark is set after the file is written and before SaveBack returns. If storing
            // then fails, the entry remains and the folder is not removed without a question.
            MarkUnsavedEdits(written, raster, lockId);
            return written;
        },
        report);
    if (result == 0) MarkEditsStored(written);
    return result;
}

// Returns true when there is no folder or its removal was attempted, and false when the user
// declines. After a refusal path and list stay as they were, so the destructor still finds the
// marker file and leaves the folder on disk.
bool EndRunFolder(TRasterStoreUi& ui) {
    RunFolder& run = Run();
    if (run.path.empty()) return true;
    const std::vector<std::string> files = UnsavedEdits();
    if (!files.empty()) {
        std::string question = "Katalog tymczasowy rastrów z bazy " + run.path +
                               " zawiera zmiany, których nie zapisano w bazie:";
        for (const std::string& f : files) question += "\n" + fs::path(f).filename().string();
        question += "\nCzy usunąć ten katalog razem ze zmianami? (Nie: katalog zostaje na dysku.)";
        if (!ui.ConfirmRemoveUnsavedFolder(question)) return false;
    }
    std::error_code ec;
    fs::remove_all(run.path, ec);
    // With the path cleared the destructor has nothing left to do, and a later BaseTempFolder call
    // starts a new folder.
    run.path.clear();
    run.unsaved.clear();
    return true;
}
