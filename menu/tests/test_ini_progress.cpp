// INI values and placement; the progress window and its throttle.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <fstream>

#include "menu_test_support.h"
#include "menu/ini/menuini.h"
#include "menu/progress/postep.h"
#include "testing/test_support.h"

using namespace zrnmenu;

TEST(MenuIni, ValuesAndDottedSections) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("forms.ini").toStdString();
    EXPECT_EQ(IniInt(ini, ".Okno", "Licznik", 5, false), 5);  // no file: the default
    EXPECT_EQ(IniInt(ini, ".Okno", "Licznik", 7, true), 7);
    EXPECT_EQ(IniInt(ini, "Okno", "Licznik", 9, true), 7);  // the old value; 9 is left in the file
    EXPECT_EQ(IniInt(ini, "Okno", "Licznik", 0, false), 9);
    EXPECT_TRUE(IniBool(ini, "Okno", "Znacznik", true, false));
    EXPECT_FALSE(IniBool(ini, "Okno", "Znacznik", false, true));
    EXPECT_FALSE(IniBool(ini, ".Okno", "Znacznik", true, false));
    EXPECT_EQ(IniText(ini, "Okno", "Plik", "a.dll", true), "a.dll");
    EXPECT_EQ(IniText(ini, "Okno", "Plik", "b.dll", false), "a.dll");
    // Broken lines read as missing keys.
    std::ofstream(dir.filePath("broken.ini").toStdString()) << "[Okno\n=\x01\x02\nLicznik==x\n";
    EXPECT_EQ(IniInt(dir.filePath("broken.ini").toStdString(), "Okno", "Licznik", 3, false), 3);
}

// A file far larger than an INI file (sparse) is passed over at once: defaults come back, the
// window stays, and the file is not written over.
TEST(MenuIni, AnAbsurdlyLargeFileIsPassedOver) {
    vqtest::TempDir dir;
    const auto ini = dir / "forms.ini";
    vqtest::WriteSparseFile(ini, "[Okno]\nLicznik=4\nWidth=10\n", std::uintmax_t{4} << 30);
    QWidget w;
    w.setObjectName("Okno");
    w.resize(77, 88);
    const double seconds = vqtest::SecondsTaken([&] {
        EXPECT_EQ(IniInt(ini.string(), "Okno", "Licznik", 5, true), 5);
        EXPECT_EQ(IniText(ini.string(), "Okno", "Licznik", "x", true), "x");
        FormPlacementIni(ini.string(), "", &w, true, true, false);
        FormPlacementIni(ini.string(), "", &w, true, true, true);
    });
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(w.size(), QSize(77, 88));
    EXPECT_EQ(std::filesystem::file_size(ini), std::uintmax_t{4} << 30);
}

TEST(MenuIni, PlacementStoredAndRestored) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("forms.ini").toStdString();
    QWidget w;
    w.setObjectName("ZrnMenuForm");
    w.setGeometry(10, 20, 300, 200);
    FormPlacementIni(ini, "", &w, false, false, false);  // nothing stored yet: stays
    EXPECT_EQ(w.size(), QSize(300, 200));
    FormPlacementIni(ini, "", &w, true, true, true);
    w.resize(50, 60);
    FormPlacementIni(ini, ".ZrnMenuForm", &w, true, true, false);
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(IniInt(ini, "ZrnMenuForm", "WState", -1, false), 0);
    QWidget other;
    other.resize(77, 88);
    FormPlacementIni(ini, "Inna", &other, true, true, false);  // no such section: stays
    EXPECT_EQ(other.size(), QSize(77, 88));
    EXPECT_EQ(TextOfLength({"abcdef", 3}), "abc");
    EXPECT_EQ(TextOfLength({nullptr, 3}), "");
    EXPECT_EQ(TextOfLength({"abc", -1}), "");
}

TEST(MenuProgress, ThrottleMaximumAndStop) {
    menutest::Boxes boxes;
    int64_t now = 1000;
    SetPostepClock([&now] { return now; });
    EXPECT_EQ(SetPostep(5), 0);  // no window: ignored
    CreatePostep(0, 0, 1);
    ASSERT_TRUE(PostepWindow());
    EXPECT_EQ(PostepWindow()->Bar()->maximum(), 1);
    DropPostep();
    EXPECT_FALSE(PostepWindow());

    CreatePostep(100, 0, 10);
    TpostepFrm* w = PostepWindow();
    EXPECT_EQ(SetPostep(50), 0);
    EXPECT_EQ(w->Bar()->value(), 50);
    EXPECT_EQ(w->windowTitle(), "Zaawansowanie:50 [100]");
    now += 1000;
    for (int i = 0; i < 9; ++i) SetPostep(60);  // the countdown: nothing repainted
    EXPECT_EQ(w->Bar()->value(), 50);
    SetPostep(150);
    EXPECT_EQ(w->Bar()->maximum(), 170);  // position + 2 x step
    SetTitle("Liczenie");
    for (int i = 0; i < 10; ++i) SetPostep(160);  // within 80 ms: no repaint
    EXPECT_EQ(w->Bar()->value(), 150);

    // STOP: the next call past the countdown asks; Cancel goes on, OK stops.
    w->findChild<QToolButton*>("SpeedButton1")->click();
    boxes.answer = win::IDCANCEL;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(SetPostep(161), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Czy na pewno przerwać ?");
    EXPECT_EQ(boxes.calls[0].caption, "Uwaga");
    now += 1000;
    w->RequestStop();
    boxes.answer = win::IDOK;
    EXPECT_EQ(SetPostep(162), 1);
    EXPECT_EQ(SetPostep(163), 1);  // the request stays until the caller stops
    EXPECT_EQ(boxes.calls.size(), 3u);
    DropPostep();
    SetPostepClock({});
}

TEST(MenuProgress, LinesOfAFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.txt").toStdString();
    std::ofstream(path) << "one\ntwo\n" << std::string(2500, 'x') << "\nlast";
    EXPECT_EQ(ZliczLinieWPliku(path.c_str()), 5);
    EXPECT_EQ(ZliczLinieWPliku(dir.filePath("missing.txt").toStdString().c_str()), 0);
    EXPECT_EQ(ZliczLinieWPliku(nullptr), 0);
}
