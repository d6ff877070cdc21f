/*
 * Gives tests temporary folders, file helpers, scoped changes of process state, and ready checks
 * of how a writer saves a file. The checks take the writer as a callback, run it in a prepared
 * TempDir and then examine contents, modes, owners and leftover names. Scoped objects make their
 * change in the constructor and undo it in the destructor, so their blocks decide which code is
 * affected. The message box hooks are shared by the whole process: two functions install them, and
 * AllowEnglishInBoxes and RealBoxes lift them for a time.
 */
#include "test_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "english_words.h"
#include "win/msgbox.h"

namespace vqtest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vqtest-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X in place, so it needs the string's own buffer,
    // and creates the folder for this user alone.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw for a file that cannot be removed, which in a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ec);
}

// Returns "" when the folder holds exactly the wanted files. With a and b wanted, and a different
// a and an extra c present, it gives " changed a missing b added c". Only the top level is listed.
std::string FolderChanges(const std::filesystem::path& dir, const std::map<std::string, std::string>& want) {
    std::string out;
    std::map<std::string, std::string> have;
    for (const auto& e : std::filesystem::directory_iterator(dir)) have[e.path().filename().string()] = ReadFile(e);
    for (const auto& [name, bytes] : want) {
        const auto it = have.find(name);
        if (it == have.end()) out += " missing " + name;
        else if (it->second != bytes) out += " changed " + name;
    }
    for (const auto& [name, bytes] : have)
        if (!want.count(name)) out += " added " + name;
    return out;
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

// The file grows to size without the added bytes being written; they read as zeros. A size below
// the length of head would cut head short.
void WriteSparseFile(const std::filesystem::path& p, const std::string& head, std::uintmax_t size) {
    WriteFile(p, head);
    std::filesystem::resize_file(p, size);
}

double SecondsTaken(const std::function<void()>& run) {
    // The steady clock cannot jump when the system time is set during the run.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A file that cannot be opened gives "", the same as an empty one, so a test that must tell them
// apart has to check existence itself.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// umask can only be read by setting it, so the old value is what the call returns. It holds for
// the whole process, other threads included.
ScopedUmask::ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
ScopedUmask::~ScopedUmask() { ::umask(old_); }

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        had_ = true;
        // Copied before setenv below, which may make the pointer from getenv stale. had_ keeps a
        // variable set to "" apart from one that was not set.
        old_ = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// Follows links and returns the permission bits with setuid, setgid and sticky, or -1 when the
// file cannot be examined.
int FileMode(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

void ExpectUsualFileModes(const std::string& fileName, const std::function<void(const std::filesystem::path&)>& write) {
    struct Case {
        mode_t umask;
        int existing;  // mode of the file there before, -1: none
        int expected;
    };
    // A new file gets 0666 less the umask: 022 leaves 0644, 002 leaves 0664. A file already there
    // keeps its 0640 under either umask.
    static const Case cases[] = {{022, -1, 0644}, {002, -1, 0664}, {022, 0640, 0640}, {002, 0640, 0640}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path target = dir / fileName;
        // fileName may carry folders of its own, which must exist before the writer runs.
        std::filesystem::create_directories(target.parent_path());
        if (c.existing >= 0) {
            WriteFile(target, "old");
            ::chmod(target.c_str(), static_cast<mode_t>(c.existing));
        }
        {
            // The umask covers the writer alone and is back before the results are compared.
            ScopedUmask mask(c.umask);
            write(target);
        }
        // Modes are compared as text so that a failure reads 0644 and not 420. The -1 of a file
        // that was not written prints as a long row of digits and matches no case.
        const auto octal = [](int mode) {
            std::ostringstream s;
            s << std::oct << std::setfill('0') << std::setw(4) << mode;
            return s.str();
        };
        EXPECT_EQ(octal(FileMode(target)), octal(c.expected))
            << fileName << ", umask " << octal(static_cast<int>(c.umask))
            << (c.existing >= 0 ? ", replacing a 0640 file" : ", new file");
    }
}

void ExpectPlantedLinksNotFollowed(const std::string& fileName,
                                   const std::function<void(const std::filesystem::path&)>& write) {
    // The obvious name for a temporary file: for "a.txt" it is "a.txt.tmp". A writer that simply
    // opened it would write through the link into the other folder.
    const std::string planted = fileName + ".tmp";
    TempDir dir, elsewhere;
    const std::filesystem::path target = dir / fileName;
    const std::filesystem::path victim = elsewhere / "cudzy.txt";
    WriteFile(victim, "cudzy");
    WriteFile(target, "old");
    std::filesystem::create_symlink(victim, dir / planted);
    write(target);
    EXPECT_EQ(ReadFile(victim), "cudzy") << "a link at " << planted << " was followed";
    EXPECT_FALSE(std::filesystem::is_symlink(target)) << "link at " << planted;
    EXPECT_TRUE(std::filesystem::is_regular_file(target)) << "link at " << planted;
    // Without this a writer that did nothing would pass the checks above.
    EXPECT_NE(ReadFile(target), "old") << "link at " << planted;
}

// An ID of -1 is not valid, so these calls change nothing and return the current one. Only the
// file system IDs of the calling thread change; the effective user stays root, which lets the
// destructor switch back.
ScopedFileUser::ScopedFileUser(uid_t uid, gid_t gid)
    : oldUid_(::setfsuid(static_cast<uid_t>(-1))), oldGid_(::setfsgid(static_cast<gid_t>(-1))) {
    ::setfsgid(gid);
    ::setfsuid(uid);
}

ScopedFileUser::~ScopedFileUser() {
    ::setfsuid(static_cast<uid_t>(oldUid_));
    ::setfsgid(static_cast<gid_t>(oldGid_));
}

namespace {

// The kernel compares bare numbers, so these users and the group need no entry in the system's
// user database.
constexpr uid_t kOwner = 4001, kMember = 4002;
constexpr gid_t kOffice = 4100;
const std::string kOld = "stary rysunek";

// Follows links. When the file is missing, the structure stays all zeros.
struct stat StatOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
}

// Sorted, because a directory is listed in no particular order.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A folder the office shares: its group, writable by the group, new files taking the group.
void ShareFolder(const std::filesystem::path& dir) {
    ::chown(dir.c_str(), kOwner, kOffice);
    ::chmod(dir.c_str(), 02775);
}

}  // namespace

// The writer returns "" when it saved and otherwise the message for the user. Four situations are
// played through; the first needs root to set foreign owners and is left out for other users.
void ExpectSharedFilesKept(const std::string& fileName,
                           const std::function<std::string(const std::filesystem::path&)>& write) {
    const bool root = ::geteuid() == 0;
    // Another user's drawing of the office's group, saved by a member of the group and by root.
    for (const bool byRoot : {false, true}) {
        if (!root) break;
        SCOPED_TRACE(byRoot ? "a shared drawing saved by root" : "a shared drawing saved by a member of its group");
        TempDir dir;
        ShareFolder(dir.path());
        const std::filesystem::path target = dir / fileName;
        WriteFile(target, kOld);
        ::chown(target.c_str(), kOwner, kOffice);
        ::chmod(target.c_str(), 0664);
        std::string why;
        if (byRoot) {
            why = write(target);
        } else {
            // Ends with the block, so the checks below run as root again.
            ScopedFileUser member(kMember, kOffice);
            why = write(target);
        }
        EXPECT_EQ(why, "");
        const struct stat st = StatOf(target);
        // A member of the group cannot give files away, so a new file put in place of the old one
        // would belong to 4002. The owner 4001 shows that the existing file was kept.
        EXPECT_EQ(st.st_uid, kOwner) << "the owner";
        EXPECT_EQ(st.st_gid, kOffice) << "the group";
        EXPECT_EQ(st.st_mode & 07777, 0664u) << "the mode";
        EXPECT_NE(ReadFile(target), kOld) << "the new drawing";
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{fileName}) << "nothing else left";
    }
    // A drawing its owner made read-only.
    {
        SCOPED_TRACE("a read-only drawing");
        TempDir dir;
        const std::filesystem::path target = dir / fileName;
        WriteFile(target, kOld);
        ::chmod(target.c_str(), 0444);
        std::string why;
        // Root may write whatever the mode says, so the writer runs as the file's owner. The
        // shared folder is writable for that user, so replacing the file would succeed; the
        // refusal has to come from looking at the file's mode.
        if (root) {
            ShareFolder(dir.path());
            ::chown(target.c_str(), kMember, kOffice);
            ScopedFileUser owner(kMember, kOffice);
            why = write(target);
        } else {
            why = write(target);
        }
        EXPECT_NE(why.find("tylko do odczytu"), std::string::npos) << why;
        EXPECT_EQ(ReadFile(target), kOld);
        EXPECT_EQ(StatOf(target).st_mode & 07777, 0444u);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{fileName}) << "nothing left";
    }
    // A drawing with a second name (a hard link).
    {
        SCOPED_TRACE("a hard-linked drawing");
        TempDir dir;
        const std::filesystem::path target = dir / fileName, second = dir / ("drugi-" + fileName);
        WriteFile(target, kOld);
        std::filesystem::create_hard_link(target, second);
        // A save that renames a new file over this name would give it another inode and leave the
        // second name with the old drawing.
        const ino_t inode = StatOf(target).st_ino;
        EXPECT_EQ(write(target), "");
        EXPECT_NE(ReadFile(target), kOld);
        EXPECT_EQ(ReadFile(second), ReadFile(target)) << "both names the one file";
        EXPECT_EQ(StatOf(target).st_nlink, 2u);
        EXPECT_EQ(StatOf(target).st_ino, inode);
        EXPECT_EQ(Names(dir.path()).size(), 2u) << "nothing else left";
    }
    // A drawing opened through a symlink to another folder.
    {
        SCOPED_TRACE("a symlinked drawing");
        TempDir dir;
        std::filesystem::create_directories(dir / "rysunki");
        std::filesystem::create_directories(dir / "archiwum");
        const std::filesystem::path real = dir / "archiwum" / fileName, link = dir / "rysunki" / fileName;
        WriteFile(real, kOld);
        ::chmod(real.c_str(), 0640);
        // A relative link, resolved from the folder rysunki, so the writer must not resolve it
        // from the current folder.
        const std::filesystem::path to = std::filesystem::path("..") / "archiwum" / fileName;
        std::filesystem::create_symlink(to, link);
        EXPECT_EQ(write(link), "");
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
        EXPECT_EQ(std::filesystem::read_symlink(link), to);
        EXPECT_NE(ReadFile(real), kOld) << "the file the link leads to is written";
        EXPECT_EQ(StatOf(real).st_mode & 07777, 0640u);
        EXPECT_EQ(Names(dir / "rysunki"), std::vector<std::string>{fileName});
        // A temporary file left beside the real drawing would show up here, one beside the link in
        // the line above.
        EXPECT_EQ(Names(dir / "archiwum"), std::vector<std::string>{fileName});
    }
}

void FailUnansweredBoxes() {
    // The failure is recorded and the box gets its escape answer, so the test goes on instead of
    // waiting for a person.
    win::SetUnansweredBoxAnswerer([](const win::MessageBoxCall& c) {
        ADD_FAILURE() << "A box no test answers: \"" << c.caption << "\": " << c.text
                      << (c.detail.empty() ? "" : "\n") << c.detail;
        return win::EscapeAnswer(c.style);
    });
    win::SetUnansweredFileDialogAnswerer([](const win::FileDialogCall& c) -> std::optional<std::string> {
        ADD_FAILURE() << "A file dialog no test answers: \"" << c.title << "\" (" << c.directory << ", " << c.filter
                      << ")";
        return std::nullopt;
    });
}

void FailEnglishInBoxes() {
    // The observer only looks on and answers nothing. Caption, text and detail are searched
    // separately, so one box can give up to three failures.
    win::SetMessageBoxObserver([](const win::MessageBoxCall& c) {
        for (const std::string* part : {&c.caption, &c.text, &c.detail})
            if (const std::string word = EnglishWordOutsideNames(*part); !word.empty())
                ADD_FAILURE() << "A box carries English (\"" << word << "\"): \"" << c.caption << "\": " << c.text
                              << (c.detail.empty() ? "" : "\n") << c.detail;
    });
}

// The destructor installs the check anew and does not restore what was there before, so with two
// nested objects the end of the inner one already turns it on again.
AllowEnglishInBoxes::AllowEnglishInBoxes() { win::SetMessageBoxObserver({}); }
AllowEnglishInBoxes::~AllowEnglishInBoxes() { FailEnglishInBoxes(); }

RealBoxes::RealBoxes() {
    win::SetUnansweredBoxAnswerer({});
    win::SetUnansweredFileDialogAnswerer({});
}

RealBoxes::~RealBoxes() { FailUnansweredBoxes(); }

void KeepMesaOnThisThread() {
    // The final 0 keeps a value set from outside. With 0 threads Mesa's software renderer draws on
    // the calling thread.
    setenv("LP_NUM_THREADS", "0", 0);
    // RTLD_NODELETE keeps the driver loaded until the process ends, even when Qt or GL closes it.
    // The result is not examined, so a machine without this file goes on as before.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

}  // namespace vqtest
