// The bindings when the program runs alone: no host session, no session library, a store module
// missing or without its factory, no host objects.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "doa/doa.h"
#include "raster/store/host_session.h"
#include "win/msgbox.h"
#include "raster/store/tarkv_lib.h"
#include "raster/store/transakcje_lib.h"
#include "raster/forms/vqad_bindings.h"
#include "raster/forms/host_services.h"

namespace {

// Calls the bindings while their counterparts are absent and pins what the callers get: fixed
// return codes, untouched output arguments and at most one message box. Boxes answers each message
// box with OK and keeps the calls, so a test can count them. The last test loads the two host
// modules and leaves them loaded, so the test that expects nothing bound stands before it.
struct Boxes {
    Boxes() {
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            calls.push_back(c);
            return win::IDOK;
        });
    }
    // The answerer holds this object's address, so it is taken out before the object goes.
    ~Boxes() { win::SetMessageBoxAnswerer({}); }
    std::vector<win::MessageBoxCall> calls;
};

// Q_OBJECT gives the class its own name in the meta-object; without it className() would answer
// with the base's name and the exact match could not tell the two apart. It is also why the moc
// file is included at the end.
class DerivedDataSet : public TOracleDataSet {
    Q_OBJECT
};

// Three answers are told apart: 999 when no host session is found, 0 when a component got it, 1
// when the form has no component to take it.
TEST(HostSession, ComponentsGetTheSessionByExactClassName) {
    QObject form;
    auto* query = new TOracleQuery(&form);
    auto* derived = new DerivedDataSet;
    derived->setParent(&form);
    EXPECT_EQ(AttachHostOracleSession(&form), 999);  // no data module yet

    // The lookup starts at the application object, so the module is made its child and both
    // objects carry the names looked for.
    auto* dm = new QObject(QCoreApplication::instance());
    dm->setObjectName(QStringLiteral("SloModulDM"));
    EXPECT_EQ(AttachHostOracleSession(&form), 999);  // no session in it
    auto* session = new TOracleSession(dm);
    session->setObjectName(QStringLiteral("hostSess"));
    EXPECT_EQ(GetHostSession(), session);

    EXPECT_EQ(AttachHostOracleSession(&form), 0);
    EXPECT_EQ(query->Session, session);
    EXPECT_EQ(derived->Session, nullptr);  // a subclass is left alone
    QObject empty;
    new QObject(&empty);
    EXPECT_EQ(AttachHostOracleSession(&empty), 1);
    // The session is a child of the module and dies with it; later tests again start without a
    // host session.
    delete dm;
    EXPECT_EQ(GetHostSession(), nullptr);
}

TEST(SessionLibrary, MissingLibraryAnswers999AndLeavesOutValues) {
    // The output arguments start with recognisable values, so a call that clears or fills them on
    // failure is noticed.
    int id = 5;
    std::string text = "keep", module = "m", name = "n", description = "d";
    std::uint8_t f1 = 7, f2 = 8;
    EXPECT_EQ(CallWybierzOperatSimpl(id, text, 0, ""), 999);
    EXPECT_EQ(CallTransakcja("VQRast", "d", "n", true, false, 0), 999);
    EXPECT_EQ(CallTransakcjaInfo(module, name, description, f1, f2), 999);
    EXPECT_EQ(CallTransakcjaCommit("VQRast", "n", false), 999);
    EXPECT_EQ(CallTransakcjaRollback("VQRast", "n", false), 999);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(name, "n");
    EXPECT_EQ(f1, 7);
}

TEST(StoreBinding, MissingModuleOrFactoryGivesTheFixedAnswers) {
    const struct {
        const char* module;
        // A missing module is reported once; one that loads but has no factory stays silent,
        // though both give the same answers below.
        size_t boxes;
    } cases[] = {{"arkvmissing.dll", 1}, {"arkvnofactory.dll", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // Made outside the inner block, so the count taken after it also covers a box shown while
        // the binding is destroyed.
        Boxes boxes;
        {
            TArkvLib lib(nullptr, c.module);
            EXPECT_FALSE(lib.HasStore());
            int value = 3;
            std::string text = "t";
            EXPECT_EQ(lib.AddFile("/x", "dok.rast.", 1, 1, ""), -1.0);
            EXPECT_EQ(lib.PrepareStore("zapis rastra w bazie", value, text), 2);
            EXPECT_EQ(lib.FetchFile("dok.rast.", "/tmp", 1, 0), "");
            // These two return nothing; they only have to come back without a store and without
            // another box.
            lib.RemoveFile("dok.rast.", 1, 1);
            lib.UpdateFile("/x", 1);
            EXPECT_EQ(value, 3);
        }
        ASSERT_EQ(boxes.calls.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.calls[0].text, "Brak biblioteki arkvmissing.dll.");
            EXPECT_EQ(boxes.calls[0].caption, "Brak pliku");
            EXPECT_EQ(boxes.calls[0].style, win::MB_OK | win::MB_ICONERROR);
        }
    }
}

TEST(HostObjects, AloneNothingIsBoundAndNoBoxShown) {
    Boxes boxes;
    InitVQadBindings();
    EXPECT_EQ(HostObiekty, nullptr);
    EXPECT_EQ(HostInterface, nullptr);
    EXPECT_EQ(HostFileStatic, nullptr);
    EXPECT_EQ(Host(), nullptr);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(HostObjects, InsideTheHostTheyAreBoundAndServeTheWindows) {
    // With both modules loaded the program counts as running inside the host, and the same
    // InitVQadBindings call now finds its objects.
    ASSERT_NE(win::LoadLibrary("vqad.dll"), nullptr);
    ASSERT_NE(win::LoadLibrary("vqadintf.dll"), nullptr);
    Boxes boxes;
    InitVQadBindings();
    EXPECT_NE(HostObiekty, nullptr);
    EXPECT_NE(HostInterface, nullptr);
    EXPECT_NE(HostFileStatic, nullptr);
    ASSERT_NE(Host(), nullptr);
    Host()->SetStatusText("ok");
    EXPECT_TRUE(boxes.calls.empty());
    // Takes the host out again, so that it does not stay set after this test.
    SetHost(nullptr);
}

}  // namespace

#include "test_bindings.moc"
