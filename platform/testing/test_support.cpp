#include "test_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "win/msgbox.h"

namespace vqtest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vqtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

void WriteSparseFile(const std::filesystem::path& p, const std::string& head, std::uintmax_t size) {
    WriteFile(p, head);
    std::filesystem::resize_file(p, size);
}

double SecondsTaken(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

ScopedUmask::ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
ScopedUmask::~ScopedUmask() { ::umask(old_); }

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        had_ = true;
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
    static const Case cases[] = {{022, -1, 0644}, {002, -1, 0664}, {022, 0640, 0640}, {002, 0640, 0640}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path target = dir / fileName;
        std::filesystem::create_directories(target.parent_path());
        if (c.existing >= 0) {
            WriteFile(target, "old");
            ::chmod(target.c_str(), static_cast<mode_t>(c.existing));
        }
        {
            ScopedUmask mask(c.umask);
            write(target);
        }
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
    for (const std::string& planted : {fileName + ".tmp", fileName}) {
        TempDir dir, elsewhere;
        const std::filesystem::path target = dir / fileName;
        const std::filesystem::path victim = elsewhere / "cudzy.txt";
        WriteFile(victim, "cudzy");
        if (planted != fileName) WriteFile(target, "old");
        std::filesystem::create_symlink(victim, dir / planted);
        write(target);
        EXPECT_EQ(ReadFile(victim), "cudzy") << "a link at " << planted << " was followed";
        EXPECT_FALSE(std::filesystem::is_symlink(target)) << "link at " << planted;
        EXPECT_TRUE(std::filesystem::is_regular_file(target)) << "link at " << planted;
        EXPECT_NE(ReadFile(target), "old") << "link at " << planted;
    }
}

void FailUnansweredBoxes() {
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

RealBoxes::RealBoxes() {
    win::SetUnansweredBoxAnswerer({});
    win::SetUnansweredFileDialogAnswerer({});
}

RealBoxes::~RealBoxes() { FailUnansweredBoxes(); }

void KeepMesaOnThisThread() {
    setenv("LP_NUM_THREADS", "0", 0);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

}  // namespace vqtest
