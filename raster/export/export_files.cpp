/*
 * Writes the lines of an export text file after refusing a read-only target, either throwing with
 * the reason or just returning false.
 */
#include "export_files.h"

#include <cerrno>
#include <cstring>

#include "raster_writers.h"
#include "vcl/text_file.h"
#include "vcl/vcl.h"
#include "vcl/sys_error.h"

void WriteExportTextFile(const std::string& path, const std::vector<std::string>& lines, bool lineEndAfterLast) {
    if (IsReadOnlyFile(path)) throw vcl::Exception("Nie można utworzyć pliku \"" + path + "\". Plik tylko do odczytu");
    // Cleared so that an older error is not reported as this one's.
    errno = 0;
    if (!vcl::WriteTextLines(path, lines, lineEndAfterLast)) {
        // Copied before the message is built, since that may change errno.
        const int error = errno;
        throw vcl::Exception("Nie można utworzyć pliku \"" + path + "\". " +
                             (error ? vcl::SysErrorMessage(error) : "Błąd zapisu"));
    }
}

bool TryWriteExportTextFile(const std::string& path, const std::vector<std::string>& lines, bool lineEndAfterLast) {
    return !IsReadOnlyFile(path) && vcl::WriteTextLines(path, lines, lineEndAfterLast);
}
