/*
 * Finds the rasters of one folder whose georeference covers a map point. FindRastersAtPoint drives
 * the work: it lists the folder, narrows the names by suffix, then asks each readable file's
 * companions and, if they do not hit, its header. The folder's companion index is built once and
 * shared by all files of the search. Hits, the count of readable files and messages go out through
 * the caller's references, while a scoped object looks after the host's progress display.
 */
#include "workdir_search.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "command_support.h"
#include "raster/core/georef_readers.h"
#include "gfl/gfl.h"
#include "raster/forms/host_services.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/export/raster_part.h"
#include "vcl/vcl.h"

namespace fs = std::filesystem;

namespace {

// The destructor clears the display on every way out of the search, including the early return for
// an empty list and the return after an exception.
struct HostProgress {
    HostServices* host = Host();
    HostProgress() { HostProgressStart(); }
    ~HostProgress() {
        if (!host) return;
        host->SetProgress(0);
        host->SetProgressText("");
    }
};

}  // namespace

bool ListWorkingDirectory(std::vector<std::string>& names, const std::string& directory) {
    names.clear();
    std::error_code ec;
    // With an error code the iterator does not throw on a folder it cannot open; the list just
    // stays empty. An error part way ends the loop and keeps the names read so far.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        // The type query has its own error code so that one entry that cannot be examined does not
        // end the listing; such an entry is kept as a file.
        std::error_code typeEc;
        if (it->is_directory(typeEc)) continue;
        names.push_back(it->path().filename().string());
    }
    // Directory iteration has no promised order, so sorting makes the search order repeatable.
    std::sort(names.begin(), names.end());
    return !names.empty();
}

void FilterByChosenFileTypes(std::vector<std::string>& names, const WorkDirFilter& filter) {
    if (!filter.on || filter.types.empty()) return;
    std::erase_if(names, [&](const std::string& name) {
        return std::none_of(filter.types.begin(), filter.types.end(),
                            [&](const std::string& type) { return EndsWithNoCase(name, type); });
    });
}

int FindRastersAtPoint(T_imgfVQrast& imgf, const std::string& directory, double x, double y,
                       const WorkDirFilter& filter, MessageList& messages, int& count,
                       std::vector<std::string>& found) {
    // Only the count starts afresh; hits are appended to whatever the caller already has in found.
    count = 0;
    int result = 0;
    HostProgress progress;
    try {
        std::vector<std::string> names;
        if (ListWorkingDirectory(names, directory)) FilterByChosenFileTypes(names, filter);
        if (names.empty()) return 0;
        // One listing of the folder serves every companion lookup.
        const CompanionFolderIndex folder{fs::path(directory)};
        const CompanionReadOptions options = imgf.CompanionOptions();
        const size_t n = names.size();
        for (size_t d = 0; d < n; ++d) {
            if (progress.host) {
                progress.host->SetProgressText("Badanie pliku: " + names[d]);
                // For the second of three files this shows 33; the value stays below 100 because d
                // never reaches n.
                progress.host->SetProgress(static_cast<int>(std::trunc(100.0 * static_cast<double>(d) / n)));
            }
            const std::string path = (fs::path(directory) / names[d]).string();
            gfl::GflFileInfo info;
            if (gfl::GetFileInformation(path, -1, &info) == 0 && gfl::FormatIsReadable(info.FormatIndex)) {
                ++count;
                // The companion files come first, and the header is read only when they do not
                // give a hit.
                bool hit = CompanionGeorefHitsPoint(folder, path, &messages, x, y, info, options) == 0;
                if (!hit) hit = imgf.HeaderGeorefHitsPoint(path, &messages, info, x, y) == 0;
                if (hit) {
                    found.push_back(path);
                    ++result;
                }
            }
            if (progress.host) progress.host->SetProgressText("");
        }
        return result;
    } catch (const std::exception& e) {
        messages.push_back(std::string("E Nastąpił wyjątek przy szukaniu rastra ze wskazania na mapie, ERROR: ") +
                           e.what());
        // A negative result cannot be mistaken for a number of hits. The count and found keep what
        // was gathered before the exception.
        return -100;
    }
}
