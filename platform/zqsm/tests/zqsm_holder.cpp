// With --tmp-path: prints the suite's temporary folder, with a file left in it, and ends (with
// --tmp-path-killed it is killed instead, leaving the folder behind).
// Holds a suite transaction for the tests: zqsm_holder <ini> <name>. Prints "READY <backend pid>"
// once the transaction runs (or "REFUSED <running name>"), then obeys "commit", "rollback",
// "quit" read from standard input.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "doa/doa.h"
#include "zqsm/zqsm_exports.h"
#include "zqsm/zqsm_module.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 2 && (std::string(argv[1]) == "--tmp-path" || std::string(argv[1]) == "--tmp-path-killed")) {
        char path[1024] = {};
        if (_GetTmpPath(path, sizeof path) != 0) return 1;
        std::ofstream(std::string(path) + "left.txt") << "x";
        std::cout << path << std::endl;
        if (std::string(argv[1]) == "--tmp-path-killed") ::raise(SIGKILL);
        return 0;
    }
    if (argc < 3) return 2;
    if (zqsm_Start(argv[1]) != 0) {
        char error[512];
        zqsm_LastError(error, sizeof error);
        std::cout << "ERROR " << error << std::endl;
        return 1;
    }
    if (_Transakcja("VQRast", "test", argv[2], 1, 0, 0) != 0) {
        char module[64], name[128], description[256];
        _TransakcjaInfo(module, sizeof module, name, sizeof name, description, sizeof description, nullptr, nullptr);
        std::cout << "REFUSED " << name << std::endl;
        zqsm_Stop();
        return 3;
    }
    long long pid = 0;
    if (zqsm::HostSession()->Backend() == doa::Backend::PostgreSQL) {
        TOracleQuery q;
        q.Session = zqsm::HostSession();
        q.SQL = "SELECT pg_backend_pid() AS P";
        q.Execute();
        pid = q.FieldAsInteger("P");
    }
    std::cout << "READY " << pid << std::endl;
    std::string command;
    int rc = 0;
    while (std::getline(std::cin, command)) {
        if (command == "commit") rc = _TransakcjaCommit("VQRast", argv[2], 0);
        if (command == "rollback") rc = _TransakcjaRollback("VQRast", argv[2], 0);
        if (command == "commit" || command == "rollback") std::cout << "ENDED " << rc << std::endl;
        if (command == "quit") break;
    }
    zqsm_Stop();
    return rc;
}
