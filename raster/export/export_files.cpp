#include "export_files.h"

#include <cerrno>
#include <cstring>

#include "raster_writers.h"
#include "text_file.h"
#include "vcl.h"

void WriteExportTextFile(const std::string& path, const std::vector<std::string>& lines, bool lineEndAfterLast) {
    if (IsReadOnlyFile(path)) throw vcl::Exception("Cannot create file \"" + path + "\". Read-only file");
    errno = 0;
    if (!vcl::WriteTextLines(path, lines, lineEndAfterLast)) {
        const int error = errno;
        throw vcl::Exception("Cannot create file \"" + path + "\". " +
                             (error ? std::strerror(error) : "Write error"));
    }
}

bool TryWriteExportTextFile(const std::string& path, const std::vector<std::string>& lines, bool lineEndAfterLast) {
    return !IsReadOnlyFile(path) && vcl::WriteTextLines(path, lines, lineEndAfterLast);
}
