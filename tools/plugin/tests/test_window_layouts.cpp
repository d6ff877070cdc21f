// The plug-in's windows with a grown font and size: every control stays inside its window, none
// covers another and no text is cut.
#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "tools/attributes/atrybed.h"
#include "tools/attributes/etyk2atryb.h"
#include "tools/buildings/budnrporz.h"
#include "tools/calibration/kalibrtransf.h"
#include "tools/cleanup/vqselnarz.h"
#include "tools/conversion/obiektowanie.h"
#include "tools/conversion/obiektpar.h"
#include "tools/digitising/digitalfrm.h"
#include "doa/doa.h"
#include "tools/drawing/ortofrm.h"
#include "tools/tests/fixture_parts.h"
#include "tools/information/historiafrm.h"
#include "tools/information/infofrm.h"
#include "tools/legibility/poletekstoweopcje.h"
#include "vqad/model/mb_elements.h"
#include "tools/objects/atroperat.h"
#include "tools/objects/listaobiektow.h"
#include "tools/objects/przelrgrd.h"
#include "tools/tests/plugin_fixture.h"
#include "tools/points/a_comparepunkt.h"
#include "tools/register/atrybdz.h"
#include "tools/register/rozliczkwd.h"
#include "tools/selection/vqsel.h"
#include "tools/text/af_setjust.h"
#include "tools/tests/window_layout_check.h"

namespace {

// A dictionary whose attribute definitions come from a small SQLite database of the test.
class LayoutDictionary : public TypeTableDictionary {
public:
    // Builds the whole fixture in one pass: creates the three database files, opens the session on
    // their folder, fills the ULMA4 tables and attaches the session last, so the dictionary is
    // never given one without its tables.
    explicit LayoutDictionary(const std::filesystem::path& folder) {
        // Empty files marked as the suite's own.
        for (const std::filesystem::path& file :
             {doa::MainFile(folder), doa::SchemaFile(folder, "ULMA4"), doa::SchemaFile(folder, "BLOB")}) {
            {
                // The handle lives in this inner block because Qt wants no QSqlDatabase copy alive
                // when removeDatabase runs. The name "layouts" is reused for all three files, so
                // each connection must be gone before the next is added.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("layouts"));
                db.setDatabaseName(QString::fromStdString(file.string()));
                EXPECT_TRUE(db.open());
                QSqlQuery(db).exec(QStringLiteral("PRAGMA application_id = 1347964754"));  // 0x50584f52
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("layouts"));
        }
        doa::DatabaseSettings s;
        s.Folder = folder;
        session.Open(s);
        // One array entry is one statement, run in order, so tables come before their rows.
        // Adjacent literals join, so a comma lost between entries would merge two statements. The
        // rows link by number: layer 1750 leads to group '1123', which lists attributes 1, 2, 104,
        // 7 and 8 in places 1 to 5.
        for (const char* sql : {
                 "CREATE TABLE ULMA4.MZ_SLO_ATRYBUTY (MZATRYBUT_ID INTEGER, NAZWA TEXT, SKROT TEXT, TYP TEXT, "
                 "FORMAT_WYSW TEXT, DEF_WARTOSC TEXT, SLO_SQL TEXT)",
                 "CREATE TABLE ULMA4.MZ_ATRYBUTY_GRUPY (GRUPA TEXT, MZATRYBUT_ID INTEGER, KOLEJNY INTEGER)",
                 "CREATE TABLE ULMA4.MZ_ATRYB_GRUPY_DO_WARSTW (NR_W INTEGER, GRUPA TEXT)",
                 "CREATE TABLE ULMA4.MZ_ATRYB_VEDUZOR_OPISOW (OBIEKT_NR_W INTEGER, MZATRYBUT_ID INTEGER, OPIS_NR_W INTEGER)",
                 // A cable: a number, a text, a dictionary and a long caption, two of them described.
                 "INSERT INTO ULMA4.MZ_SLO_ATRYBUTY VALUES (1, 'Opis przewodu', 'op', 'STRING', '', '', ''), "
                 "(2, 'Rzędna górna', 'rg', 'NUMBER', '0.00', '', ''), "
                 "(104, 'Liczba przewodów w kanalizacji kablowej', 'lp', 'NUMBER', '0', '', ''), "
                 "(7, 'Położenie', 'po', 'SLO_ID', '', '', "
                 "'select /*SQL*/1, ''na powierzchni'' union select 2, ''pod ziemią'''), "
                 // A dictionary that cannot be read: its row shows the error in the label.
                 "(8, 'Materiał', 'ma', 'SLO_ID', '', '', 'select /*SQL*/x from brak')",
                 "INSERT INTO ULMA4.MZ_ATRYBUTY_GRUPY VALUES ('1123', 1, 1), ('1123', 2, 2), ('1123', 104, 3), "
                 "('1123', 7, 4), ('1123', 8, 5)",
                 "INSERT INTO ULMA4.MZ_ATRYB_GRUPY_DO_WARSTW VALUES (1750, '1123')",
                 "INSERT INTO ULMA4.MZ_ATRYB_VEDUZOR_OPISOW VALUES (1750, 2, 1008), (1750, 104, 1008)",
             }) {
            TOracleQuery q;
            q.Session = &session;
            q.SQL = sql;
            q.Execute();
        }
        Attach(&session);
    }
    // Detaches first: the session member is destroyed after this body but before the base class,
    // which would otherwise be left holding a dangling pointer.
    ~LayoutDictionary() override { Attach(nullptr); }
    TOracleSession session;
};

class WindowLayouts : public PluginTest, protected WithTestDictionary {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        dictionary = std::make_unique<LayoutDictionary>(dir.path());
        UseDictionary(*dictionary);
    }
    // Undoes SetUp in reverse: the dictionary is taken out of use before it is freed, and its
    // session is gone before the base fixture cleans up.
    void TearDown() override {
        RestoreDictionary();
        dictionary.reset();
        PluginTest::TearDown();
    }
    std::unique_ptr<LayoutDictionary> dictionary;
    // The attribute window gets plain pointers to this point and to the attributes below. As
    // fixture members they outlive the window, which is gone by the end of its loop pass.
    TMBPunktElement point;
    TVQAtryb attributes;
};

struct WindowCase {
    const char* name;
    // Called inside the loop, not when the table is built, so a window exists only during its own
    // case.
    std::function<std::unique_ptr<QWidget>()> make;
};

TEST_F(WindowLayouts, ControlsStayInsideAndWholeWhenTheFontGrows) {
    const WindowCase cases[] = {
        {"attribute window of a cable point",
         [this]() -> std::unique_ptr<QWidget> {
             // No parent, so the unique_ptr is the sole owner.
             auto w = std::make_unique<TOknoAtrybFrm>(nullptr);
             // The same 1750 that the dictionary rows use and that LoadDefinitions is given below;
             // another number would find no group there.
             point.obiekt_typid = 1750;
             w->element = &point;
             w->atryb = &attributes;
             // EXPECT rather than ASSERT throughout this lambda: a fatal assertion returns void,
             // which does not compile in a function returning a window.
             EXPECT_EQ(w->LoadDefinitions(1750), 0);
             // Attributes 2 and 104, the two rows for 1750 in MZ_ATRYB_VEDUZOR_OPISOW.
             EXPECT_EQ(w->DescribeList().size(), 2u);
             // Controls are found by "_" and the attribute number. Attribute 7 has a working query
             // and gets a combo box; attribute 8 selects from a table that is never created, so it
             // has no control. Together these prove that both kinds of row are in the window
             // before its layout is measured.
             EXPECT_NE(w->findChild<QComboBox*>(QStringLiteral("_7")), nullptr);
             EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("_8")), nullptr);
             // Shown explicitly so that the layout is checked with this button taking up its
             // space.
             w->DescribeMissingButton()->show();
             return w;
         }},
        {"parcel attributes", [] { return std::make_unique<TAtrybDzFrm>(nullptr); }},
        {"document attributes", [] { return std::make_unique<TAtrOperatFrm>(nullptr); }},
        {"digitising", [] { return std::make_unique<TDigitalFrm>(nullptr); }},
        {"text fields", [] { return std::make_unique<TPoleTekstoweOpcjeFrm>(nullptr); }},
        {"labels to attributes", [] { return std::make_unique<TEtyk2AtrybFrm>(nullptr); }},
        {"conversion", [] { return std::make_unique<TObiektowanieFrm>(nullptr); }},
        {"conversion rules", [] { return std::make_unique<TObiektParFrm>(nullptr); }},
        {"object list", [] { return std::make_unique<TListaObiektowFrm>(nullptr); }},
        {"height shift", [] { return std::make_unique<TPrzelRgRdFrm>(nullptr); }},
        {"settlement", [] { return std::make_unique<TRozliczKwDFrm>(nullptr); }},
        {"calibration", [] { return std::make_unique<TKalibrTransfFrm>(nullptr); }},
        {"orthogonal", [] { return std::make_unique<TORTOFrm>(nullptr); }},
        {"point comparison", [] { return std::make_unique<TComparePunktFrm>(nullptr); }},
        {"selection", [] { return std::make_unique<TvqselFrm>(nullptr); }},
        {"clean-up", [] { return std::make_unique<TvqselNarzFrm>(nullptr); }},
        {"building numbers", [] { return std::make_unique<TBudNrPorzFrm>(nullptr); }},
        {"text justification", [] { return std::make_unique<TTxtJustFrm>(nullptr); }},
        {"information", [] { return std::make_unique<TvqtInfoFrm>(nullptr); }},
        {"history", [] { return std::make_unique<TInfoHistoriaFrm>(nullptr); }},
    };
    for (const WindowCase& c : cases) {
        // Puts the case name into any failure reported below, as all windows go through the same
        // check.
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = c.make();
        vqtest::ExpectUsableWhenGrown(*window);
    }
}

}  // namespace
