// The menu window's static menu: built from a definition, clicked as a user would.
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

#include "menu_test_support.h"
#include "menu/entry/menuentry.h"
#include "menu/bind/session_binding.h"
#include "menu/window/bandstyle.h"
#include "menu/window/menufrm.h"
#include "win/module.h"

using zrnmenu::TmenuFrm;

namespace {

// caption|module|owner|clicker|help|shortcut|hiddenA|flag|number|login|item number|kind|versions
const char* const kMenu =
    "Struktura|vqad|NOMENUOWNER|-|0|0|0|0|0|0|90|0\n"
    "\tZ struktury|vqad|NOMENUOWNER|-|0|0|0|0|0|0|91|0\n"
    "Mapy|vqad|NOMENUOWNER|-|0|0|0|0|0|0|10|0\n"
    "\tDruk|vqad|OwnerWin|Btn|144|113|0|0|0|0|11|0\n"
    "\tObca|vqad|Nikt|Btn|0|0|0|0|0|0|12|0\n"
    "\tBez klikera|vqad|OwnerWin|Nic|0|0|0|0|0|0|13|0\n"
    "\t-|*Pas opisu|NOMENUOWNER|-|0|0|0|0|0|0|14|0\n"
    "\tUkryta|vqad|NOMENUOWNER|-|0|0|1|0|0|0|15|0\n"
    "\tStara|vqad|NOMENUOWNER|-|0|0|0|0|0|0|16|0|6\n"
    "\tDziwne zdarzenie|vqad|OwnerWin|Btn|0|0|0|0|0|0|17|9\n"
    "Pusty|vqad|NOMENUOWNER|-|0|0|0|0|0|0|20|0\n"
    "\tTylko ukryte|vqad|NOMENUOWNER|-|0|0|1|0|0|0|21|0\n"
    "!Window1|vqad|NOMENUOWNER|Okna|0|0|0|0|0|0|30|0\n"
    "!Plik1|vqad|NOMENUOWNER|Dane pliku|0|0|0|0|0|0|31|0\n"
    "\tDopisana|vqad|NOMENUOWNER|-|0|0|0|0|0|0|32|0\n";

// StaticItemClick looks for the owner among the top-level widgets by object name and then for the
// clicker below it, so these two names must match the owner and clicker columns of the
// definitions. The window need not be shown. The button belongs to win and goes with it.
struct Owner {
    QWidget win;
    QPushButton* btn = new QPushButton(&win);
    int clicks = 0;
    Owner() {
        win.setObjectName("OwnerWin");
        btn->setObjectName("Btn");
        QObject::connect(btn, &QPushButton::clicked, [this] { ++clicks; });
    }
};

// Hidden actions are listed too, since visibility is not checked: that is why "Okna" is expected
// below although its item is invisible.
QStringList TopTexts(const QMenuBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions()) out << a->text();
    return out;
}

}  // namespace

// A plain separator row looks as one without a text: no stray "-" is drawn.
TEST(MenuWindow, SeparatorRowsShowNoDash) {
    zrnmenu::BandSeparatorStyle style;
    const auto draw = [&](const QString& text) {
        QStyleOptionMenuItem o;
        o.menuItemType = QStyleOptionMenuItem::Separator;
        o.text = text;
        // The height is the style's own answer, so a band's image is 16 pixels high. Images of
        // different sizes also compare unequal, so the last check can pass on height alone.
        o.rect = QRect(0, 0, 160, style.sizeFromContents(QStyle::CT_MenuItem, &o, QSize(120, 10)).height());
        o.palette = QApplication::palette();
        QImage image(o.rect.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without the fill the comparisons would depend on
        // leftover memory.
        image.fill(Qt::white);
        QPainter p(&image);
        style.drawControl(QStyle::CE_MenuItem, &o, &p);
        return image;
    };
    EXPECT_EQ(draw("-"), draw(QString()));
    EXPECT_NE(draw("Mapy"), draw(QString())) << "a band keeps its title";
}

TEST(MenuWindow, StaticMenuBuiltAndRebuilt) {
    TmenuFrm w(true);
    w.BuildStaticMenuFromText(kMenu, 7.3);
    // "Mapy" lands at index 1 because new top items go in behind the first one on the bar. "Dane
    // pliku" and "Okna" are the window's own Plik1 and Window1, renamed from the clicker column of
    // their "!" lines. "Pusty" loses its only child and drops out.
    EXPECT_EQ(TopTexts(w.menuBar()), (QStringList{"Dane pliku", "Mapy", QString::fromUtf8("Zakończ"), "test", "Okna", "Pomoc"}));
    QAction* druk = w.Item("MA11");
    ASSERT_TRUE(druk);
    EXPECT_EQ(druk->text(), "Druk");
    EXPECT_EQ(druk->property("helpContext").toInt(), 144);
    EXPECT_EQ(druk->property("shortcutCode").toInt(), 113);
    // Struktura, Z struktury and Mapy are records 0 to 2, so Druk is 3: a line that makes no item
    // still counts.
    EXPECT_EQ(TmenuFrm::Tag(druk), 3);  // the index of its record
    EXPECT_FALSE(w.Item("MA90"));  // "Struktura" adds nothing
    EXPECT_FALSE(w.Item("MA91"));
    EXPECT_FALSE(w.Item("MA15"));  // hidden
    EXPECT_FALSE(w.Item("MA16"));  // not for this version
    EXPECT_FALSE(w.Item("MA20"));  // nothing left under it
    QAction* band = w.Item("MA14");
    ASSERT_TRUE(band);
    EXPECT_TRUE(band->isSeparator());
    EXPECT_EQ(band->property("band").toString(), "Pas opisu");
    EXPECT_FALSE(w.Item("Window1")->isVisible());  // "!" line without children
    EXPECT_TRUE(w.Item("Plik1")->menu()->actions().contains(w.Item("MA32")));

    // A rebuild replaces the items of the last one; with the version unknown, the version line goes.
    w.BuildStaticMenuFromText(kMenu, 0);
    // Counted with findChildren, because Item returns a single match and would not show a leftover
    // from the first build.
    EXPECT_EQ(w.findChildren<QAction*>("MA11").size(), 1);
    // Off: no static item stays.
    w.BuildStaticMenuFromText("", 7.3);
    EXPECT_FALSE(w.Item("MA11"));
    EXPECT_TRUE(w.StaticMenuText().empty());
}

// A repeated item number leaves its line (with the items under it) out of the menu, says which line
// and which earlier line holds the number, and the rest of the file is built.
TEST(MenuWindow, RepeatedItemNumberNamesItsLineAndTheRestIsBuilt) {
    menutest::Boxes boxes;
    TmenuFrm w(true);
    w.BuildStaticMenuFromText("A|vqad|NOMENUOWNER|-|0|0|0|0|0|0|1|0\n"
                              "\tB|vqad|NOMENUOWNER|-|0|0|0|0|0|0|2|0\n"
                              "\tC|vqad|NOMENUOWNER|-|0|0|0|0|0|0|2|0\n"
                              "\t\tPod C|vqad|NOMENUOWNER|-|0|0|0|0|0|0|3|0\n"
                              "D|vqad|NOMENUOWNER|-|0|0|0|0|0|0|4|0\n"
                              "\tE|vqad|NOMENUOWNER|-|0|0|0|0|0|0|1|0\n"
                              "\tF|vqad|NOMENUOWNER|-|0|0|0|0|0|0|5|0\n",
                              7.3, "/dane/menu_wyk.mnu");
    EXPECT_EQ(w.findChildren<QAction*>("MA2").size(), 1);
    EXPECT_EQ(w.Item("MA2")->text(), "B");
    EXPECT_FALSE(w.Item("MA3")) << "the subtree of the line left out";
    ASSERT_TRUE(w.Item("MA4"));
    ASSERT_TRUE(w.Item("MA5"));
    EXPECT_TRUE(w.Item("MA4")->menu()->actions().contains(w.Item("MA5")));
    ASSERT_EQ(boxes.calls.size(), 1u) << "one box for the build";
    EXPECT_EQ(boxes.calls[0].caption, "ZrnMenu");
    EXPECT_EQ(boxes.calls[0].text,
              "Błędy w pliku menu /dane/menu_wyk.mnu - tych pozycji nie ma w menu:\n"
              "wiersz 3 (\"C\"): numer pozycji 2 powtarza numer z wiersza 2\n"
              "wiersz 6 (\"E\"): numer pozycji 1 powtarza numer z wiersza 1");
    // A file without repeats says nothing.
    boxes.calls.clear();
    // Numbers 1 and 2 were already used by the build above in the same window; no box comes up
    // because each build starts with an empty table of numbers.
    w.BuildStaticMenuFromText("A|vqad|NOMENUOWNER|-|0|0|0|0|0|0|1|0\n\tB|vqad|NOMENUOWNER|-|0|0|0|0|0|0|2|0\n", 7.3);
    EXPECT_TRUE(boxes.calls.empty());
}

// The shortcut word of a line is the item's key (class-library codes: 117 F6, 16450 Ctrl+B, 8311
// Shift+F8): the key clicks the item's clicker while the menu's window is active.
TEST(MenuWindow, ShortcutsOfTheFileClickTheirItems) {
    menutest::Boxes boxes;
    Owner owner;
    TmenuFrm w(true);
    // A modifier is added to the key code: 16462 is 16384 for Ctrl plus 78 for N, and 8311 is 8192
    // for Shift plus 119 for F8. The 117 of F6 has no modifier.
    w.BuildStaticMenuFromText("Mapy|vqad|NOMENUOWNER|-|0|0|0|0|0|0|10|0\n"
                              "\tDruk|vqad|OwnerWin|Btn|0|117|0|0|0|0|11|0\n"
                              "\tDruk 2|vqad|OwnerWin|Btn|0|16462|0|0|0|0|12|0\n"
                              "\tDruk 3|vqad|OwnerWin|Btn|0|8311|0|0|0|0|13|0\n",
                              7.3);
    const struct {
        const char* item;
        QKeySequence keys;
    } cases[] = {{"MA11", QKeySequence(Qt::Key_F6)},
                 {"MA12", QKeySequence(Qt::CTRL | Qt::Key_N)},
                 {"MA13", QKeySequence(Qt::SHIFT | Qt::Key_F8)}};
    for (const auto& c : cases) EXPECT_EQ(w.Item(c.item)->shortcut(), c.keys) << c.item;
    w.show();
    w.activateWindow();
    // Action shortcuts have window context by default, so the keys below do nothing until this
    // window is the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(owner.clicks, 1);
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(owner.clicks, 2);
    QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(owner.clicks, 3);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(MenuWindow, StaticItemsClickTheirClicker) {
    menutest::Boxes boxes;
    Owner owner;
    TmenuFrm w(true);
    w.BuildStaticMenuFromText(kMenu, 7.3);
    w.Item("MA11")->trigger();
    EXPECT_EQ(owner.clicks, 1);
    EXPECT_TRUE(boxes.calls.empty());

    // Each case stops one step later in StaticItemClick: MA12 finds no window "Nikt", MA13 finds
    // the window but no "Nic" in it, and MA17 finds both but has kind 9, outside the 0 to 4 that
    // fire a click.
    struct Case {
        const char* item;
        const char* text;
        const char* caption;
    } cases[] = {
        {"MA12", "Brak menuowner (Nikt) w Application !", "Włączanie funkcji menu"},
        {"MA13", "Brak komponentu klikera (Nic w OwnerWin)", "Włączanie funkcji menu"},
        {"MA17", "Brak OnClick", ""},
    };
    for (const Case& c : cases) {
        boxes.calls.clear();
        w.Item(c.item)->trigger();
        ASSERT_EQ(boxes.calls.size(), 1u) << c.item;
        EXPECT_EQ(boxes.calls[0].text, c.text);
        EXPECT_EQ(boxes.calls[0].caption, c.caption);
        EXPECT_EQ(boxes.calls[0].style, 16u);
    }
    // Still the one click of MA11: MA17 names the same button, yet its kind keeps it from being
    // pressed.
    EXPECT_EQ(owner.clicks, 1);
}

extern "C" zrnmenu::TmenuFrm* _menuFrm;

TEST(MenuWindow, StaticMenuFromTheSuiteFolderForTheSessionVersion) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("zrn/data"));
    {
        // The inner block closes the file, and so flushes it, before the menu code reads it.
        QFile f(dir.filePath("zrn/data/menu_wyk.mnu"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The session library reports 7.3: only the first line is for it.
        f.write("Dla 7.3|vqad|NOMENUOWNER|-|0|0|0|0|0|0|1|0|7.3\n"
                "Dla 2|vqad|NOMENUOWNER|-|0|0|0|0|0|0|2|0|2\n");
    }
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    // Without the session library there is no version.
    EXPECT_DOUBLE_EQ(zrnmenu::ZqsmFileVersionNumber(), 0.0);
    win::HMODULE session = win::LoadLibrary("zqsm.dll");
    ASSERT_TRUE(session);
    // Versions are read and written with "." whatever the locale.
    const char* polish = std::setlocale(LC_ALL, "pl_PL.UTF-8");
    EXPECT_DOUBLE_EQ(zrnmenu::ZqsmFileVersionNumber(), 7.3);
    TmenuFrm w(true);
    // BuildStaticMenu takes no window as argument; the test's form is reached through this
    // pointer, which is cleared again before w is destroyed.
    _menuFrm = &w;
    // The switch is searched for with a blank in front of it, so it needs a word such as "host"
    // before it to be seen.
    qputenv("VQ_COMMAND_LINE", "host NOSTATMENU");
    zrnmenu::BuildStaticMenu();
    EXPECT_FALSE(w.Item("MA1"));
    qputenv("VQ_COMMAND_LINE", "host");
    zrnmenu::BuildStaticMenu();
    EXPECT_TRUE(w.Item("MA1"));
    EXPECT_FALSE(w.Item("MA2"));
    EXPECT_FALSE(w.StaticMenuText().empty());
    {
        // A pipe named as the menu file is refused with a message, never waited on.
        menutest::Boxes boxes;
        const QString menuFile = dir.filePath("zrn/data/menu_wyk.mnu");
        ASSERT_TRUE(QFile::remove(menuFile));
        // Opening a pipe for reading blocks while nobody writes to it, so a plain read of this
        // path would hang the test.
        ASSERT_EQ(mkfifo(menuFile.toLocal8Bit().constData(), 0600), 0);
        zrnmenu::BuildStaticMenu();
        EXPECT_TRUE(w.StaticMenuText().empty());
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_NE(boxes.calls[0].text.find("to nie jest zwykły plik"), std::string::npos) << boxes.calls[0].text;
        // rfind with position 0 can match at the start alone, so this checks that the text begins
        // with the sentence and the path.
        EXPECT_EQ(boxes.calls[0].text.rfind("Nie można odczytać pliku menu " + menuFile.toStdString(), 0), 0u);
    }
    _menuFrm = nullptr;
    // setlocale gives null when the Polish locale is not installed; the checks then ran in the
    // earlier locale and there is nothing to put back.
    if (polish) std::setlocale(LC_ALL, "C");
    qunsetenv("VQ_COMMAND_LINE");
    win::FreeLibrary(session);
    qunsetenv("XDG_DATA_HOME");
}
