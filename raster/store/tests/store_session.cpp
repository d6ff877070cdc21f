// A second user of the raster store for the tests: store_session <ini>. Reads one command a line
// and answers one line:
//   newest <doc>                          -> NEWEST <lock id> <0|1 active>
//   lock <doc>                            -> LOCK <rc>
//   saveback <doc> <lock> <file> <x> <y> <w> <h> <file id> -> SAVEBACK <rc>
//   cancel <doc> <lock>                   -> CANCEL <rc>
//   hold / release                        -> HOLD <rc> [why refused] / RELEASE <rc> (a named
//                                            transaction kept open)
//   fetch <doc> <folder>                  -> FETCH <rc> <path> (the copy is kept for savecopy)
//   savecopy <doc> <lock> <file>          -> SAVEBACK <rc> (the fetched copy, with the version it holds)
//   report                                -> REPORT <the previous command's report, its lines joined by " | ">
//   runfolder                             -> RUNFOLDER <this run's folder for fetched rasters>
//   quit [remove]                         (a run folder with unsaved edits is kept, or removed
//                                          when the user's answer is "remove")
#include <QApplication>
#include <iostream>
#include <map>
#include <sstream>

#include "raster/core/gflimg.h"
#include "win/msgbox.h"
#include "raster/store/headless_store_ui.h"
#include "raster/store/raster_store.h"
#include "raster/store/run_folder.h"
#include "raster/store/stored_rasters.h"
#include "zqsm/zqsm_exports.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || zqsm_Start(argv[1]) != 0) {
        std::cout << "ERROR start" << std::endl;
        return 1;
    }
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    int rc = 0;
    {
        HeadlessStoreUi ui;
        TRasterStore store(&ui);
        if (store.ConnectDatabase() != 0) {
            std::cout << "ERROR connect" << std::endl;
            rc = 1;
        }
        TStoredRasters docs(store);
        std::map<int, GFLIMG> copies;  // fetched, by document
        std::string line;
        MessageList report;
        while (rc == 0 && std::getline(std::cin, line)) {
            std::istringstream in(line);
            std::string command;
            in >> command;
            if (command == "report") {
                std::string lines;
                for (const std::string& line : report) lines += (lines.empty() ? "" : " | ") + line;
                std::cout << "REPORT " << lines << std::endl;
                continue;
            }
            report.clear();
            GFLIMG raster;
            if (command == "newest") {
                int doc = 0;
                in >> doc;
                const LockRow row = docs.NewestLock(doc);
                std::cout << "NEWEST " << row.LockId << " " << (row.Active ? 1 : 0) << std::endl;
            } else if (command == "lock") {
                in >> raster.DbRasterId;
                std::cout << "LOCK " << docs.CreateLock(raster, "NULL", nullptr, {}, {}, report) << std::endl;
            } else if (command == "saveback") {
                long long lock = 0;
                std::string file;
                in >> raster.DbRasterId >> lock >> file >> raster.Georef.X >> raster.Georef.Y >> raster.Georef.Width >>
                    raster.Georef.Height >> raster.ArchiveDocId;
                std::cout << "SAVEBACK "
                          << SaveBackKeepingEdits(docs, raster, lock, [&](MessageList&) { return file; }, report)
                          << std::endl;
            } else if (command == "cancel") {
                int doc = 0;
                long long lock = 0;
                in >> doc >> lock;
                std::cout << "CANCEL " << docs.CancelLock(doc, lock, "koniec", report) << std::endl;
            } else if (command == "hold") {
                const bool held = store.StartTransaction(kUpdateRasterInBase.Name, kUpdateRasterInBase.Description);
                std::cout << "HOLD " << (held ? "0" : "1 " + store.TransactionFailure()) << std::endl;
            } else if (command == "release") {
                std::cout << "RELEASE " << (store.CommitTransaction(kUpdateRasterInBase.Name) ? 0 : 1) << std::endl;
            } else if (command == "fetch") {
                int doc = 0;
                std::string folder;
                in >> doc >> folder;
                FetchedRaster fetched;
                const int r = docs.FetchStoredRaster(doc, folder, fetched, report);
                if (r == 0) {
                    GFLIMG& copy = copies[doc];
                    copy.Path = fetched.Path;
                    copy.DbRasterId = doc;
                    copy.ArchiveDocId = fetched.FileId;
                    copy.Georef = fetched.Georef;
                    copy.DbVersion = fetched.Version;
                }
                std::cout << "FETCH " << r << " " << fetched.Path << std::endl;
            } else if (command == "savecopy") {
                int doc = 0;
                long long lock = 0;
                std::string file;
                in >> doc >> lock >> file;
                GFLIMG& copy = copies[doc];
                copy.Modified = 1;
                std::cout << "SAVEBACK "
                          << SaveBackKeepingEdits(docs, copy, lock, [&](MessageList&) { return file; }, report)
                          << std::endl;
            } else if (command == "runfolder") {
                std::cout << "RUNFOLDER " << BaseTempFolder() << std::endl;
            } else if (command == "quit") {
                std::string answer;
                in >> answer;
                ui.removeUnsavedFolder = answer == "remove";
                EndRunFolder(ui);
                break;
            }
        }
    }
    zqsm_Stop();
    return rc;
}
