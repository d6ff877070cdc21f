// Parcel settlement in the interactive host: the tools window's menu item opens the window, its
// parcels button says why it cannot look up register units, then gives every parcel label its area,
// and one undo takes the run back.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vqad/tests/parcel_grid.h"
#include "vqad/vqmodel/vqatryb.h"
#include "vqad/host/tests/window_fixture.h"

namespace vqad::host::test {

namespace {
template <typename T>
T* Find(const char* name) {
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() == QLatin1String(name))
            if (auto* t = qobject_cast<T*>(w)) return t;
        if constexpr (std::is_same_v<T, QAction>)
            if (auto* a = w->findChild<QAction*>(QString::fromLatin1(name))) return a;
    }
    return nullptr;
}

std::string Area(const TMBElement* e) {
    const TVQAtrybValue* v = e && e->Getmzatryb() ? e->Getmzatryb()->Find(136) : nullptr;
    return v ? v->text : "";
}
}  // namespace

TEST_F(WindowTest, ParcelGridSettledFromTheMenuAndUndone) {
    QTemporaryDir main;
    qputenv("VQAD_MAIN_DIR", main.path().toUtf8());
    ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
    KeyIn("load module vqtool.dll");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    TMBFile& f = *Drawing();
    parcelgrid::Make(f, 2, 50.0, false, false);
    f.MarkUndo("grid");
    const std::size_t live = f.LiveCount();

    QAction* item = Find<QAction>("Rozliczkonturywdziakach1");
    ASSERT_NE(item, nullptr);
    item->trigger();
    QCoreApplication::processEvents();
    auto* run = Find<QAbstractButton>("WykDTB");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->isVisible());
    // The defaults ask for register units, and the host has no register database: the box says so.
    const auto changes = f.ChangeCount();
    QTest::mouseClick(run, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().rfind("Przypisanie JR do działek: Brak połączenia z bazą ewidencji", 0), 0u) << boxes.front();
    EXPECT_EQ(f.ChangeCount(), changes);
    boxes.clear();

    Find<QCheckBox>("JrDChB")->setChecked(false);
    Find<QCheckBox>("PoprawkaChB")->setChecked(false);
    QTest::mouseClick(run, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(boxes.empty());
    int settled = 0;
    for (filefposTYP p = 1; p < f.ElementCount(); ++p)
        if (const TMBElement* e = f.getElement(p); e && !e->IsDeleted() && e->Getobiekt_typid() == 1006) {
            EXPECT_FALSE(Area(e).empty());
            EXPECT_EQ(std::stod(Area(e)), 2500.0);
            ++settled;
        }
    EXPECT_EQ(settled, 4);
    // No contours at all: nothing to compare the areas with, so no parcel is marked with a difference.
    EXPECT_EQ(f.LiveCount(), live);
    EXPECT_EQ(boxes.back(), "Rozliczanie konturów w działkach: Rozliczenie zakończone: rysunek nie ma konturów "
                            "klasoużytków w działkach, więc powierzchni 4 działek nie było z czym porównać.");
    EXPECT_TRUE(QFile::exists(main.filePath("tmp/ttt.vqd")));

    KeyIn("undo");
    EXPECT_EQ(f.LiveCount(), live);
    for (filefposTYP p = 1; p < f.ElementCount(); ++p)
        if (const TMBElement* e = f.getElement(p); e && !e->IsDeleted() && e->Getobiekt_typid() == 1006) {
            EXPECT_EQ(Area(e), "");
        }
    qunsetenv("VQAD_MAIN_DIR");
}

}  // namespace vqad::host::test
