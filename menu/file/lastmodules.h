#pragma once
// The last-modules file named by "OSTATNIE=": one module a line, a file name or a built-in id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zrnmenu {

struct LastModule {
    bool builtIn = false;  // id holds a built-in module id, else file a module file name
    int id = 0;
    std::string file;
};

// Lines end with LF or CR LF; blanks around a line are dropped, empty lines skipped. A line is a
// built-in id when it is a whole decimal number other than -1 (the "not a number" answer).
std::vector<LastModule> ReadLastModules(std::string_view bytes);

}  // namespace zrnmenu

// The reader for any bytes (the fuzz target's entry); the number of entries.
extern "C" std::size_t ZrnMenuReadLastModulesBytes(const std::uint8_t* data, std::size_t size);
