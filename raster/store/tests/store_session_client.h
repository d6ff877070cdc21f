#pragma once
// The tests' side of store_session: one user of the store in its own process, and the INI file of
// a second PostgreSQL user of the same database.
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "zqsm/tests/dbtest_support.h"
#include "doa/doa_settings.h"

namespace storetest {

class StoreSession {
public:
    explicit StoreSession(const std::filesystem::path& ini,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        p_.setProcessEnvironment(environment);
        p_.start(QStringLiteral(STORE_SESSION), {QString::fromStdString(ini.string())});
        p_.waitForStarted(5000);
    }
    ~StoreSession() { Quit(); }
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    void Send(const std::string& command) { p_.write(QByteArray::fromStdString(command + "\n")); }
    std::string Answer() {
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(20000)) return "<no answer>";
        return p_.readLine().trimmed().toStdString();
    }
    std::string Ask(const std::string& command) {
        Send(command);
        return Answer();
    }
    // Ends the program as a user closes it; true when it ended by itself.
    bool Quit() {
        if (p_.state() == QProcess::NotRunning) return true;
        p_.write("quit\n");
        p_.closeWriteChannel();
        if (p_.waitForFinished(10000)) return true;
        p_.kill();
        p_.waitForFinished(5000);
        return false;
    }
    // Ends the program as a crash does: nothing of its own runs.
    void Kill() {
        p_.kill();
        p_.waitForFinished(5000);
    }

private:
    QProcess p_;
};

// The same database under the PostgreSQL login role `user`, with the rights the store needs.
inline std::filesystem::path SecondUserIni(const dbtest::TestDatabase& db, const std::string& user) {
    // Tests of the same cluster may make the role at once: the first one wins.
    dbtest::PeerQuery(db, "DO $$BEGIN CREATE ROLE " + user + " LOGIN; EXCEPTION WHEN OTHERS THEN NULL; END$$");
    dbtest::PeerQuery(db, "GRANT USAGE ON SCHEMA ulma4, blob TO " + user + "; GRANT ALL ON ALL TABLES IN SCHEMA ulma4, "
                          "blob TO " + user + "; GRANT ALL ON ALL SEQUENCES IN SCHEMA ulma4, blob TO " + user);
    doa::DatabaseSettings settings = db.Settings();
    settings.User = user;
    const std::filesystem::path ini = db.Folder() / (user + ".ini");
    doa::WriteDatabaseSettings(ini, settings);
    return ini;
}

}  // namespace storetest
