#pragma once
#include <filesystem>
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

// Writes bytes to a file as they are (no line-end translation).
void WriteFile(const std::filesystem::path& p, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& p);

// Before the first OpenGL context on a real display: Mesa draws on the calling thread and its
// software driver stays loaded to the end, so the leak check at exit sees what it keeps by name.
void KeepMesaOnThisThread();

#ifdef VQ_TEST_DATA_DIR
// Folder of the calling test's small fixtures (tests/data beside the test).
inline std::filesystem::path DataDir() { return VQ_TEST_DATA_DIR; }
#endif

}  // namespace vqtest
