/*
 * Puts the history window on a freshly built database, so that a test inserts rows with Add, opens
 * the window with Pick and reads the outcome back through Source, Body, Lit and the module's call
 * counts. The static readers go through the global InfoHistoriaFrm and dereference it, so they
 * belong after Pick. SetUp prepares the named session, the module map and the ini entries before a
 * window exists. TearDown takes them apart with the window first and the session after it.
 */
#pragma once
// The object history window on a test database of either back end: the host's session
// "hostSess", a history table HIST_OBIEKT, the test module libzqgen.so standing for "zqgen.dll"
// and the debug copies in the test's folder.
#include <QApplication>
#include <QSettings>
#include <fstream>
#include <sstream>

#include "zqsm/tests/dbtest_support.h"
#include "tools/tests/fake_modules.h"
#include "doa/doa_dialect.h"
#include "tools/information/historiafrm.h"
#include "tools/information/history_pick.h"
#include "vcl/htmlviewer.h"
#include "vqad/model/mb_line.h"
#include "win/module.h"
#include "tools/tests/plugin_fixture.h"
#include "zqgen_history.h"

namespace histtest {

// Ends with the line end after the meta tag and leaves the head open, because a style block may
// still follow before </head>.
inline const char* const kPageHead =
    "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=Windows-1250\">\n";

// One row for Add. The fields stand in another order than the table's columns, which does no harm
// because Exec binds them by name.
struct Version {
    int nr;                   // the object's number
    const char* podstawa;
    const char* powstanie;
    const char* wykreslenie;  // 14 digits, or "" for none
    int obiektId;
    double stan;
};

// The parameter picks both the database that SetUp creates and the dialect that Add writes its SQL
// in, so the two cannot differ within a test.
class HistoryDb : public PluginTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        VQadGlobal().View(0);
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        dm = new QObject(qApp);
        dm->setObjectName(QStringLiteral("SloModulDM"));
        // release() gives up the smart pointer's hold on the session and setParent hands it to dm,
        // so deleting dm deletes the session too.
        session = db->Connect().release();
        session->setParent(dm);
        session->setObjectName(QStringLiteral("hostSess"));
        // Powstanie is plain text, so a row may hold "2010" or a place name there, while
        // Wykreslenie is a real timestamp and needs converting on insert.
        Script("CREATE TABLE HIST_OBIEKT (obiekt_typ INTEGER, obiekt_nr INTEGER, Powstanie VARCHAR(40), "
               "Wykreslenie TIMESTAMP, Podstawa VARCHAR(200), obiekt_id INTEGER, znacznik_stanu NUMERIC(8,2))");
        setenv("VQ_MODULE_MAP", ("zqgen.dll=" + TestLibPath("testmodules/libzqgen.so")).c_str(), 1);
        if (win::GetModuleHandle("zqgen.dll"))  // loaded by a test before: its counts start again
            reinterpret_cast<ZqgenResetCallsFn>(Export("ZqgenResetCalls"))();
        // The settings object is local: its destructor writes vqad.ini when SetUp returns, so the
        // file is complete before the test body starts.
        QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Parametry/historyDebugPath"), QString::fromStdString(HistoryCopy()));
        ini.setValue(QStringLiteral("Parametry/infoDebugPath"), QString::fromStdString(InfoCopy()));
    }
    void TearDown() override {
        // The windows go before dm, since dm takes the session with it. The database itself goes
        // last, with the fixture's members. If SetUp stopped before dm was made, the delete meets
        // a null pointer and does nothing.
        PluginTest::TearDown();  // the history window goes with the tools window
        delete dm;
        unsetenv("VQ_MODULE_MAP");
    }
    // Statements the server does not prepare (tables made and dropped).
    void Script(const std::string& sql) {
        TOracleScript q;
        q.Session = session;
        q.Lines = sql;
        q.Execute();
        session->Commit();
    }
    void Exec(const std::string& sql, const Version* v = nullptr) {
        TOracleQuery q;
        q.Session = session;
        q.SQL = sql;
        // Without a version nothing is bound, so the same method serves statements that have no
        // placeholders.
        if (v) {
            q.SetVariable("NR", v->nr);
            q.SetVariable("PODSTAWA", v->podstawa);
            q.SetVariable("POWSTANIE", v->powstanie);
            q.SetVariable("WYKR", v->wykreslenie);
            q.SetVariable("ID", v->obiektId);
            q.SetVariable("STAN", v->stan);
        }
        q.Execute();
        session->Commit();
    }
    void Add(std::initializer_list<Version> versions) {
        // Type 51 is written into the SQL and equals the default kind of Pick; a test that picks
        // another kind will not match these rows. The dialect wraps :WYKR because it is bound as
        // text, for example "20200501120000" for 2020-05-01 12:00:00.
        const doa::Dialect d(GetParam());
        for (const Version& v : versions)
            Exec("INSERT INTO HIST_OBIEKT VALUES (51, :NR, :POWSTANIE, " + d.ToDate(":WYKR") +
                     ", :PODSTAWA, :ID, :STAN)",
                 &v);
    }
    // An element of the object kind and number, picked for its history.
    std::uint32_t Pick(int nr, std::uint8_t kind = 51) {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        l->add(DPoint2d{0, 0});
        l->add(DPoint2d{10, 0});
        l->obiekt_id = {static_cast<std::uint32_t>(nr), 0, kind};
        // The window is asked for by the element's position in the drawing, not by its pointer, so
        // the element has to be added first.
        const std::uint32_t pos = drawing.addElement(l, nullptr, false);
        ShowObjectHistory(pos);
        return pos;
    }
    static TInfoHistoriaFrm* W() { return InfoHistoriaFrm; }
    static std::string Source() { return W()->HTML->DocumentSource(); }
    // What the test module was asked.
    static int HistoryCalls() {
        return reinterpret_cast<ZqgenHistoryCallsFn>(Export("ZqgenHistoryCalls"))();
    }
    static std::vector<std::string> PageCalls() {
        // The export returns a pointer to the module's list; dereferencing it into the return
        // value gives the test a copy that later calls do not change.
        return *reinterpret_cast<ZqgenPageCallsFn>(Export("ZqgenPageCalls"))();
    }
    static void* Export(const char* name) { return win::GetProcAddress(win::GetModuleHandle("zqgen.dll"), name); }
    static TInfoHistoriaFrm* InfoWindow() {
        // Only a direct child counts, and the result is null while no such window is open.
        return W()->findChild<TInfoHistoriaFrm*>(QStringLiteral("infoFrm"), Qt::FindDirectChildrenOnly);
    }
    // The body of the page shown.
    static std::string Body() {
        const std::string s = Source();
        const std::size_t b = s.find("<body>\n");
        // 7 is the length of "<body>\n". For "<body>\nx</body>" b is 0 and the closing tag is at
        // 8, so the length is 8 - 0 - 7 = 1 and the result is "x".
        return b == std::string::npos ? std::string() : s.substr(b + 7, s.rfind("</body>") - b - 7);
    }
    // Record number of the highlighted row (0 none).
    static int Lit() {
        const std::string s = Source();
        const std::size_t lit = s.find("class=\"highlight\"");
        // The row's class comes before its cell's number, so the search for RECNO= starts at the
        // highlight; 6 skips "RECNO=" and atoi stops at the first character that is no digit.
        return lit == std::string::npos ? 0 : std::atoi(s.c_str() + s.find("RECNO=", lit) + 6);
    }
    // Takes the first occurrence in the whole source, head included, so the text given must not
    // appear earlier than the cell meant.
    static void Click(const char* inCell) { W()->ChooseRowAt(static_cast<int>(Source().find(inCell))); }
    std::string HistoryCopy() const { return (dir / "historia.html").string(); }
    std::string InfoCopy() const { return (dir / "info.html").string(); }
    // Binary reading keeps the bytes as they were written, code page letters included. A file that
    // cannot be opened gives an empty string.
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::unique_ptr<dbtest::TestDatabase> db;
    QObject* dm = nullptr;
    TOracleSession* session = nullptr;
};

}  // namespace histtest
