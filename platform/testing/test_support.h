#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace vqtest {

// A fresh folder under the system temp dir, removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// What a folder holds now against the files (name and bytes) it should hold: "" when the same,
// else the names of the files changed, missing and added.
std::string FolderChanges(const std::filesystem::path& dir, const std::map<std::string, std::string>& want);

// Writes bytes to a file as they are (no line-end translation).
void WriteFile(const std::filesystem::path& p, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& p);
// A file of the given size holding head and then zeros, made sparse (nothing is written past head).
void WriteSparseFile(const std::filesystem::path& p, const std::string& head, std::uintmax_t size);
// Wall-clock seconds a call takes.
double SecondsTaken(const std::function<void()>& run);

// Sets the process's umask for the life of the object, then puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// Sets an environment variable for the life of the object, then puts back what was there (or
// nothing).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

// Permission bits of a file; -1 when it is missing.
int FileMode(const std::filesystem::path& p);

// Runs a writer of the named file (a path in a fresh folder each time) under umask 022 and 002,
// on a new file and over an existing 0640 file, and checks the written file's mode (0644, 0664,
// and 0640 kept). `write` makes the file at the path it is given.
void ExpectUsualFileModes(const std::string& fileName, const std::function<void(const std::filesystem::path&)>& write);

// Runs a writer of the named file with a symlink planted in its folder at the name with ".tmp"
// added, pointing at a file elsewhere; checks that the file elsewhere is untouched and that the
// written file is a file of its own, not a link.
void ExpectPlantedLinksNotFollowed(const std::string& fileName,
                                   const std::function<void(const std::filesystem::path&)>& write);

// The calling thread works on files as another user for the life of the object (setfsuid and
// setfsgid, root only): files are checked and made as that user's, without root's power over
// them. Other threads are not affected.
class ScopedFileUser {
public:
    ScopedFileUser(uid_t uid, gid_t gid);
    ~ScopedFileUser();
    ScopedFileUser(const ScopedFileUser&) = delete;
    ScopedFileUser& operator=(const ScopedFileUser&) = delete;

private:
    int oldUid_, oldGid_;
};

// Runs a writer of the named file over drawings an office shares and checks what stays of each:
// another user's file of the office's group, mode 0664, written by a member of the group and by
// root (owner, group and mode kept); a file its owner made read-only (refused with a reason that
// says so, nothing changed); a file with a second hard link (one file, both names show the new
// bytes); a symlink to a file in another folder (that file written, the link kept). No case
// leaves another file behind. `write` makes the file at the path it is given and returns ""
// or the reason it gave. Without root only the cases of the user's own files run.
void ExpectSharedFilesKept(const std::string& fileName,
                           const std::function<std::string(const std::filesystem::path&)>& write);

// Every test program's main: a box or file dialog that no answerer takes fails the running test
// at once, naming it, and is answered as Escape answers it; no test waits on a window nobody clicks.
void FailUnansweredBoxes();
// Fails the running test when a box shows an English word outside file names (a library's or the
// server's text passed on to a person).
void FailEnglishInBoxes();
// For its life, a box may carry English: for tests of the box itself, which hand it a library's text.
struct AllowEnglishInBoxes {
    AllowEnglishInBoxes();
    ~AllowEnglishInBoxes();
};

// For its life, boxes and file dialogs that no answerer takes are the real windows, for a test that
// drives them itself.
class RealBoxes {
public:
    RealBoxes();
    ~RealBoxes();
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;
};

// Before the first OpenGL context on a real display: Mesa draws on the calling thread and its
// software driver stays loaded to the end, so the leak check at exit sees what it keeps by name.
void KeepMesaOnThisThread();

#ifdef VQ_TEST_DATA_DIR
// Folder of the calling test's small fixtures (tests/data beside the test).
inline std::filesystem::path DataDir() { return VQ_TEST_DATA_DIR; }
#endif

}  // namespace vqtest
