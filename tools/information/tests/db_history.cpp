// The object history window on a test database of either back end, with the test module
// libzqgen.so standing for "zqgen.dll": the page, the choice of a row, the information windows,
// the debug copies and the module's failures.
#include <QTest>
#include <QTextFrame>
#include <QTextTable>

#include "vqad/driver.h"
#include "tools/tests/fake_modules.h"
#include "history_fixture.h"
#include "tools/information/history_page.h"
#include "vcl/text_file.h"
#include "vcl/toolbar97.h"

namespace {

using histtest::HistoryDb;
using histtest::Version;
using histtest::kPageHead;

// Compares the whole page character by character, so a change in markup, style or even a line
// break fails here. The other history pages are mostly checked by fragments.
TEST_P(HistoryDb, OneRecordPageExactly) {
    Add({{7, "X", "Y", "", 101, 1}});
    // Through the tools window's button and a data point, as the user picks.
    auto* l = new TMBLineElement(MBK_LINESTRING);
    // The data point at (20, 10) falls in the middle of this segment, so the locate finds the
    // line.
    l->add(DPoint2d{10, 10});
    l->add(DPoint2d{30, 10});
    // Object number 7 and kind 51 must come back below as the window's objectId and objectKind.
    l->obiekt_id = {7, 0, 51};
    drawing.addElement(l, nullptr, false);
    vcl::TToolbarButton97* b = vqtmainFrm->Button(QStringLiteral("ToolbarButton9718"));
    b->OnClick(b);
    vqad::driver::dataPoint(20, 10);
    ASSERT_NE(W(), nullptr);
    EXPECT_TRUE(W()->isVisible());
    EXPECT_EQ(W()->windowTitle(), QStringLiteral("Historia obiektu"));
    EXPECT_TRUE(boxes.empty());
    const std::string body =
        "<CENTER>\n<TABLE\n>\n<TR\n class=\"highlight\"\n>\n<TD\n RECNO=1\n>\n<div\n class=\"data_p_highlight\"\n>\n"
        "<B>Podstawa:</B>X<br>\n<B>Powstanie:</B>Y</div>\n<IMG SRC=\"obrazek\"\n class=\"minima\"\n>\n</TD>\n"
        "</TR>\n</TABLE>\n\n</CENTER>\n";
    // The expected page is put together from the same style constant the window uses, so editing
    // the style does not break the comparison, while the markup around it stays fixed.
    const std::string page = std::string(kPageHead) + "<style type=\"text/css\"><!--\n" + kHistoryStyle +
                             "\n--></style>\n</head>\n<body>\n" + body + "</body>\n";
    EXPECT_EQ(Source(), page);
    EXPECT_EQ(W()->objectKind, 51);
    EXPECT_EQ(W()->objectId, 7.0);
    EXPECT_FALSE(W()->InfoTB->isHidden());
    EXPECT_FALSE(W()->TBar->isHidden());
    EXPECT_EQ(FileText(HistoryCopy()), page);  // plain ASCII: the same bytes in Windows-1250
    ASSERT_NE(W()->infoSource, nullptr);
    // The object must be the very one the module's export gives, not just one with the same names.
    EXPECT_EQ(W()->infoSource, Export("NewObiektInfoAbstract"));
    EXPECT_EQ(W()->infoSource->moduleName, "zqgen.dll");
    EXPECT_EQ(W()->infoSource->exportName, "NewObiektInfoAbstract");
}

// The rows go in as oldest, current and middle, so a page that merely kept the order of insertion
// would fail. The row of object 8 shows that other objects stay out.
TEST_P(HistoryDb, CurrentVersionFirstNewestStruckOutNextTextsEscaped) {
    Add({{7, "stara", "2001", "20200501120000", 11, 3},
         {7, "bieżąca a<b & \"c\"", "2022", "", 13, 1},
         {7, "środkowa", "2010", "20220102000000", 12, 2},
         {8, "inny obiekt", "1999", "", 14, 1}});
    Pick(7);
    const std::string s = Source();
    const std::size_t cur = s.find("bieżąca"), mid = s.find("środkowa"), old = s.find("stara");
    ASSERT_NE(cur, std::string::npos) << s;
    EXPECT_LT(cur, mid);
    EXPECT_LT(mid, old);
    EXPECT_EQ(s.find("inny obiekt"), std::string::npos);
    // The text has all of <, & and the double quote, and each must reach the page as an entity, or
    // it would be read as markup.
    EXPECT_NE(s.find("<B>Podstawa:</B>bieżąca a&lt;b &amp; &quot;c&quot;<br>"), std::string::npos) << s;
    // Struck-out versions carry the red block with their date, the current one none.
    EXPECT_NE(s.find("<div\n class=\"data_k\"\n>\n<B>Wykreślenie:</B>2022-01-02 00:00:00</div>"), std::string::npos)
        << s;
    // The stored 20200501120000 is shown as 2020-05-01 12:00:00.
    EXPECT_NE(s.find("<B>Wykreślenie:</B>2020-05-01 12:00:00</div>"), std::string::npos);
    // The highlighted row is the current version, which has no strike-out block, so the
    // highlighted form of that block must not occur.
    EXPECT_EQ(Body().find("data_k_highlight"), std::string::npos);
    EXPECT_LT(s.find("RECNO=1"), cur);
    EXPECT_EQ(Lit(), 1);
    // The debug copy is the page in Windows-1250.
    const std::string copy = FileText(HistoryCopy());
    // The page source is UTF-8 while the copy has one byte per letter, so the two are compared
    // after encoding.
    EXPECT_EQ(copy, vcl::EncodeWindows1250(s));
    EXPECT_NE(copy.find("\x9Crodkowa"), std::string::npos);  // "ś"
}

// An object without rows gets a message in place of the table, without a message box.
TEST_P(HistoryDb, NoRowsHidesTheButtonAndWritesNoCopy) {
    Add({{8, "inny", "1999", "", 14, 1}});
    Pick(7);
    EXPECT_EQ(Source(), "<CENTER><B>Brak informcaji w bazie !</B></CENTER>");
    EXPECT_TRUE(W()->InfoTB->isHidden());
    // Has to be checked before the next pick, because a page with rows writes the copy.
    EXPECT_FALSE(std::filesystem::exists(HistoryCopy()));
    EXPECT_TRUE(boxes.empty());
    Pick(8);  // rows again: the button comes back
    EXPECT_FALSE(W()->InfoTB->isHidden());
    EXPECT_EQ(Lit(), 1);
}

// The second row is added between two picks of the same object, so its absence from the page shows
// that the rows of the first query were used again.
TEST_P(HistoryDb, SameObjectTwiceReadsTheRowsAgainWithoutAQuery) {
    Add({{7, "pierwsza", "2001", "", 11, 1}});
    Pick(7);
    Add({{7, "dopisana", "2002", "20230101000000", 12, 1}});
    Pick(7);
    // Both picks reach the module; it is the query that is not repeated.
    EXPECT_EQ(HistoryCalls(), 2);
    EXPECT_NE(Source().find("pierwsza"), std::string::npos);
    EXPECT_EQ(Source().find("dopisana"), std::string::npos);
    EXPECT_EQ(Lit(), 1);
    // Going to another object and back makes the query run again, and the added row appears.
    Pick(9);  // another object
    Pick(7);
    EXPECT_NE(Source().find("dopisana"), std::string::npos);
}

// Feeds source positions straight to ChooseRowAt, without the viewer's mapping from pixels. The
// cases run in order on one window, so a click that changes nothing is expected to keep the row of
// the case before it.
TEST_P(HistoryDb, ClicksChooseRowsByTheirCells) {
    Add({{7, "A", "2003", "", 11, 1},
         {7, "B", "2002", "20220101000000", 12, 1},
         {7, "C", "2001", "20210101000000", 13, 1}});
    Pick(7);
    const std::string firstPage = Source();
    struct Case {
        const char* name;
        // A function rather than a number, because each choice rewrites the page and moves the
        // highlight markup; the position has to be looked up in the source as it is at that
        // moment.
        std::function<int(const std::string&)> pos;
        int lit;  // highlighted row after the click
    };
    // The second argument steps back from the match. In "<TD\n RECNO=3" the R is at offset 5, so
    // stepping back 4 lands on the T, inside the opening tag.
    const auto find = [](const char* what, int back = 0) {
        return [what, back](const std::string& s) { return static_cast<int>(s.find(what)) - back; };
    };
    const Case cases[] = {
        {"in the second cell", find("<B>Podstawa:</B>B"), 2},
        {"outside every cell", find("<CENTER>"), 2},
        {"on the third cell's opening tag", find("RECNO=3", 4), 3},
        {"past the page", [](const std::string& s) { return static_cast<int>(s.size()) + 5; }, 3},
        {"the chosen row again", find("<B>Powstanie:</B>2001"), 3},
        {"in the first cell", find("<B>Powstanie:</B>2003"), 1},
    };
    for (const Case& c : cases) {
        W()->ChooseRowAt(c.pos(Source()));
        EXPECT_EQ(Lit(), c.lit) << c.name;
        EXPECT_EQ(W()->selectedRecNo, c.lit) << c.name;
    }
    EXPECT_EQ(Source(), firstPage);  // row 1 highlighted again: the first page
    // A cell without a record number changes nothing.
    W()->HTML->LoadFromString("<table><tr><td>bez numeru</td></tr></table>");
    // The position is inside a cell, so what stops the choice is the missing RECNO, not a miss.
    W()->ChooseRowAt(static_cast<int>(Source().find("bez")));
    EXPECT_EQ(W()->selectedRecNo, 1);
    EXPECT_EQ(Source(), "<table><tr><td>bez numeru</td></tr></table>");
    // A new pick highlights its first row and keeps the remembered number: its row does not answer.
    Pick(7);
    Click("<B>Podstawa:</B>B");
    EXPECT_EQ(W()->selectedRecNo, 2);
    // From here the highlight is on row 1 while selectedRecNo is still 2, so the next click on B
    // counts as the row already chosen.
    Pick(7);
    EXPECT_EQ(Lit(), 1);
    Click("<B>Podstawa:</B>B");
    EXPECT_EQ(Lit(), 1);
    EXPECT_TRUE(boxes.empty());
}

// Sends real mouse clicks, which covers the step the other tests skip: from a pixel in the viewer
// to a position in the page source.
TEST_P(HistoryDb, ClickThroughTheViewer) {
    Add({{7, "A", "2003", "", 11, 1}, {7, "B", "2002", "20220101000000", 12, 1}});
    Pick(7);
    W()->resize(400, 500);
    // The cell rectangles used below depend on the layout, so the window must be on screen at its
    // new size first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W()));
    const QTextTable* table = nullptr;
    for (QTextFrame* f : W()->HTML->document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(f))) break;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    // Table rows count from 0 and record numbers from 1, so cell (1, 0) belongs to RECNO=2.
    const QRect second = W()->HTML->cursorRect(table->cellAt(1, 0).firstCursorPosition());
    EXPECT_GE(W()->HTML->FindSourcePos(second.center()), 0);
    QTest::mouseClick(W()->HTML->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(W()->selectedRecNo, 2);
    EXPECT_EQ(Lit(), 2);
    // Below the table: in no cell.
    const int below = W()->HTML->viewport()->height() - 2;
    // A point in no cell gives -1, and the click there must leave row 2 chosen.
    EXPECT_EQ(W()->HTML->FindSourcePos(QPoint(5, below)), -1);
    QTest::mouseClick(W()->HTML->viewport(), Qt::LeftButton, {}, QPoint(5, below));
    EXPECT_EQ(W()->selectedRecNo, 2);
}

TEST_P(HistoryDb, InfoButtonDownFillsTheInformationWindow) {
    // The last two values of a row are its record number and state mark. They return as recordId
    // and recordState, where 1.5 becomes "1.5" and 2 becomes "2" without decimals.
    Add({{7, "A", "2003", "", 101, 1},
         {7, "B", "2002", "20220101000000", 102, 1.5},
         {7, "C", "2001", "20210101000000", 103, 2}});
    Pick(7);
    Click("<B>Podstawa:</B>B");  // button up: the highlight only
    EXPECT_EQ(Lit(), 2);
    EXPECT_EQ(InfoWindow(), nullptr);
    W()->InfoTB->SetDown(true);
    // Row C, because B is already chosen and choosing it again would do nothing.
    Click("<B>Podstawa:</B>C");
    TInfoHistoriaFrm* info = InfoWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->TBar->isHidden());
    EXPECT_EQ(info->StorageSection(), QStringLiteral("HistoriaObiektuInfo"));
    EXPECT_EQ(info->recordId, 103.0);
    EXPECT_EQ(info->recordState, "2");
    const std::string page103 =
        "<html><body><h3>Wersja obiektu 103</h3><p>Znacznik stanu: 2</p><p>Łącze: </p><a href=\"dalej\">Dalej</a>"
        "</body></html>";
    EXPECT_EQ(info->HTML->DocumentSource(), page103);
    EXPECT_EQ(FileText(InfoCopy()), vcl::EncodeWindows1250(page103));
    // The next row fills the same window; a link on its page goes back to the module.
    Click("<B>Podstawa:</B>B");
    EXPECT_EQ(InfoWindow(), info);
    EXPECT_EQ(info->recordState, "1.5");
    info->HTML->ClickLink("dalej");
    // Each entry starts with the record number and state and ends with the link's target. The
    // click made with the button up has left no entry.
    EXPECT_EQ(PageCalls(), (std::vector<std::string>{"103|2||", "102|1.5||", "102|1.5||dalej"}));
    EXPECT_NE(info->HTML->DocumentSource().find("<p>Łącze: dalej</p>"), std::string::npos);
    // The chosen row again changes nothing, even with the button down.
    Click("<B>Podstawa:</B>B");
    EXPECT_EQ(PageCalls().size(), 3u);
    // Closed by the user, made again by the next choice.
    info->close();
    // A different row is needed here too, since B is still the chosen one after the window closes.
    Click("<B>Podstawa:</B>A");
    TInfoHistoriaFrm* again = InfoWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, info);
    EXPECT_EQ(again->recordId, 101.0);
    EXPECT_TRUE(boxes.empty());
    // Placements are kept under the history window's section and the information windows' own.
    delete W();
    // Read only after the history window is deleted, so that what the windows store up to then is
    // in the file.
    const QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
    EXPECT_TRUE(ini.contains(QStringLiteral("HistoriaObiektu/Geometry")));
    EXPECT_TRUE(ini.contains(QStringLiteral("HistoriaObiektuInfo/Geometry")));
}

// The first pick works and leaves a good page; the failing picks after it must report the error in
// one box and leave that page as it was.
TEST_P(HistoryDb, MissingModuleOrExportKeepsThePage) {
    Add({{7, "A", "2003", "", 101, 1}, {7, "B", "2002", "20220101000000", 102, 1}});
    Pick(7);
    const std::string page = Source();
    struct Case {
        std::string map;
        std::string text;
    };
    // The first library does not exist. The second one loads but lacks the wanted export, so each
    // case reaches a different message.
    const Case cases[] = {
        {"zqgen.dll=libnotthere.so", "Nie udało się załadować modułu zqgen.dll !"},
        {"zqgen.dll=" + TestLibPath("libfakedgnfileio.so"),
         "Nie znaleziono funkcji NewObiektInfoAbstract w module zqgen.dll !"},
    };
    for (const Case& c : cases) {
        // The map is changed after a successful pick, so the test also shows that the module is
        // looked up anew on the next pick.
        setenv("VQ_MODULE_MAP", c.map.c_str(), 1);
        boxes.clear();
        Pick(7);
        ASSERT_EQ(boxes.size(), 1u) << c.map;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Informacja o obiekcie");
        EXPECT_EQ(Source(), page);
        EXPECT_EQ(W()->infoSource, nullptr);
        // Without the module's object a choice shows no information window.
        W()->InfoTB->SetDown(true);
        // Two different rows, so at least one click is a real change of row whatever number was
        // remembered. Ending on A makes the click on B a change again in the next round.
        Click("<B>Podstawa:</B>B");
        Click("<B>Podstawa:</B>A");
        EXPECT_EQ(InfoWindow(), nullptr);
    }
}

// An object kind without a module: the window clears and says that it has no history, also over
// the history of the object picked before; no box.
TEST_P(HistoryDb, KindWithoutAModuleClearsTheWindow) {
    const std::string none = "<CENTER><B>Obiekty tego rodzaju nie mają historii !</B></CENTER>";
    Add({{7, "A", "2003", "", 101, 1}, {7, "B", "2002", "20220101000000", 102, 1}});
    Pick(7);
    ASSERT_NE(Source().find("A"), std::string::npos);
    ASSERT_NE(W()->infoSource, nullptr);
    boxes.clear();
    // The second argument is the object kind. The object number stays 7, so the kind alone decides
    // that the old history must go.
    Pick(7, 8);
    EXPECT_EQ(Source(), none);
    EXPECT_EQ(W()->infoSource, nullptr);
    EXPECT_TRUE(W()->InfoTB->isHidden());
    EXPECT_TRUE(boxes.empty());
    // The button is down, so a choice of row would open the information window if old rows still
    // answered.
    W()->InfoTB->SetDown(true);
    Click("<B>Podstawa:</B>B");
    EXPECT_EQ(InfoWindow(), nullptr);
    Pick(7);  // a kind with a module again
    EXPECT_NE(Source().find("<B>Podstawa:</B>B"), std::string::npos);

    // The same pick with no window yet: one must be made and shown just to carry the message.
    delete W();
    ASSERT_EQ(W(), nullptr);
    Pick(7, 8);
    ASSERT_NE(W(), nullptr);
    EXPECT_TRUE(W()->isVisible());
    EXPECT_EQ(Source(), none);
    EXPECT_TRUE(boxes.empty());
}

// The table is dropped after a good pick, so the error comes from the next query and there is a
// page to keep.
TEST_P(HistoryDb, DatabaseErrorShowsTheMessageAndKeepsThePage) {
    Add({{7, "A", "2003", "", 101, 1}});
    Pick(7);
    const std::string page = Source();
    Script("DROP TABLE HIST_OBIEKT");
    // Object 9 rather than 7, because picking the same object again would reuse its rows and never
    // touch the missing table.
    Pick(9);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Błąd bazy danych"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(Source(), page);
}

// Covers both ways to fall back on the state folder: a blank path for the history copy and a
// missing key for the information copy.
TEST_P(HistoryDb, DebugCopiesDefaultToTheStateFolder) {
    Add({{7, "A", "2003", "", 101, 1}});
    const char* state = std::getenv("XDG_STATE_HOME");
    ASSERT_NE(state, nullptr);
    const std::filesystem::path defaults = std::filesystem::path(state) / "vqtool";
    for (const char* junk : {"", "   "}) {
        // Removing the folder each round proves that the files found below were written in this
        // round and that the folder is made when needed.
        std::filesystem::remove_all(defaults);
        QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Parametry/historyDebugPath"), QString::fromLatin1(junk));
        ini.remove(QStringLiteral("Parametry/infoDebugPath"));
        // Writes the settings to disk before the pick, since the window reads them through the
        // file and not through this object.
        ini.sync();
        Pick(7);
        W()->InfoTB->SetDown(true);
        // Forgets the chosen row, so that the click on A counts as a new choice in the second
        // round as well and fills the information window.
        W()->selectedRecNo = 0;
        Click("<B>Podstawa:</B>A");
        ASSERT_NE(InfoWindow(), nullptr);
        EXPECT_EQ(FileText((defaults / "historiainfo_test.html").string()), vcl::EncodeWindows1250(Source())) << junk;
        EXPECT_EQ(FileText((defaults / "historiainfo_info_test.html").string()),
                  vcl::EncodeWindows1250(InfoWindow()->HTML->DocumentSource()));
    }
    // A folder that does not exist: no copy, the page still shows.
    QSettings ini(QString::fromStdString((dir / "vqad.ini").string()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Parametry/historyDebugPath"), QString::fromStdString((dir / "nie/ma.html").string()));
    ini.sync();
    Pick(7);
    // A folder given in the settings is not created, unlike the default one.
    EXPECT_FALSE(std::filesystem::exists(dir / "nie"));
    EXPECT_EQ(Lit(), 1);
    EXPECT_TRUE(boxes.empty());
}

// TEST_P bodies run only through an instantiation; this one runs every test above on both back
// ends.
VQ_BOTH_BACKENDS(HistoryDb);

}  // namespace
