// The catalogue window as a user works its list: status, moves, deletion, marks, the "Kolor"
// column, the open filter and the converter creating it.
#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <set>

#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/helper_controls.h"
#include "raster/tests/helper_fake_host.h"
#include "raster/catalogue/kolor_column.h"
#include "raster/forms/raster_rows.h"
#include "raster/forms/transf_vqrast.h"
#include "raster/catalogue/command_support.h"

namespace cattest {
namespace {

// Works the catalogue window through its own buttons, keys and menu actions, then reads the
// outcome back from the list rows, the rasters behind them, the two status panels and the recorded
// message boxes. Most tests start from the same three imported rows, a, b and c, and address them
// by row number. Within a test the steps depend on one another: each one starts from the order,
// selection and check marks the previous step left, so they cannot be reordered freely. Scripted
// answers such as answer_ have to be set before the click that raises the question.
class CatalogueList : public CatalogueTest {
protected:
    // Three monochrome rasters imported from disk: A, B, C.
    void ImportThree() {
        ImportFromDisk({MonoTiff("a.tif"), MonoTiff("b.tif"), MonoTiff("c.tif")});
        // A failed ASSERT returns from this helper only, not from the calling test, which then
        // carries on with whatever rows it has.
        ASSERT_EQ(List().topLevelItemCount(), 3);
    }
    // Goes from each row to the raster attached to it instead of reading the cell text, so a move
    // that carried the text along but left the raster behind would show up here.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < tree().tlvRast->topLevelItemCount(); ++i) names.push_back(RasterOfRow(tree().tlvRast->topLevelItem(i))->Name);
        return names;
    }
    // Tree() is not const, so this wrapper lets const helpers such as Names() reach the window;
    // they must only read through it.
    const T_treeVQrast& tree() const { return const_cast<CatalogueList*>(this)->Tree(); }
    // Finds the menu action by its object name, not by its visible caption. The ASSERT stands
    // before trigger() because findChild returns null for an unknown name.
    void Trigger(const char* item) {
        QAction* a = Tree().findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }
};

TEST_F(CatalogueList, WindowHoldsItsColumnsToolbarAndMenus) {
    T_treeVQrast& t = Tree();
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Kartoteka rastrów"));
    ASSERT_EQ(t.tlvRast->columnCount(), 9);
    EXPECT_EQ(t.tlvRast->headerItem()->text(4), QStringLiteral("GeoRef."));
    EXPECT_EQ(t.tlvRast->headerItem()->text(8), QStringLiteral("Kolor"));
    for (const char* name : {"sbImportRastKatal", "p", "sbDeleteOne", "sbDeleteAll", "sbShowErrWarnInf", "tbSave",
                             "sbSettProp", "sbUpItem", "sbDownItem", "sbUpItemFirst", "sbDownItemLast",
                             "sbTransfRast", "sbModyfRaster", "sbShowRasterCoordinates"})
        EXPECT_TRUE(vqtest::Find<QToolButton>(t, name)->isEnabled()) << name;
    // The database store is not there: its commands stay disabled.
    for (const char* name : {"sbImportRastBaza", "sbImportRastBazaWskaz", "sbDeleteRastBaza", "tb97BlockRastBaza"})
        EXPECT_FALSE(vqtest::Find<QToolButton>(t, name)->isEnabled()) << name;
    // The menu's counterpart of the disabled store buttons above has to be disabled as well.
    EXPECT_FALSE(t.pmiZapiszRasterDoBazy->isEnabled());
    for (const char* name : {"pmiManagerZapisu", "pmiZapiszRaster", "pmiZapiszGEO", "pmiZapiszPunktyDostosowania",
                             "pmi_PunktyDostosowaniaDoKalibracji", "pmi_KalibrujRastry", "pmi_KalibrujWstepnieRastry",
                             "pmi_ModyfGeoRefRast", "pmi_TransfRastUklad", "pmi_ChangeMipMapLevel",
                             "pmi_EfektyRastraKolorowego", "pmiWlasciwosciRastra", "pmiWlasciwosciPlikuGEO",
                             "pmiUstawieniaOglne", "Pokawszystkie1", "Odwrzaznaczenie1"})
        EXPECT_NE(t.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(t.pmi_OdszumRastraMono->actions().size(), 10);
    // The number travels in the action's data, so the value is checked apart from whatever caption
    // the menu shows.
    EXPECT_EQ(t.pmi_OdszumRastraMono->actions().front()->data().toInt(), 100);
    // The dependent windows that exist are made; the lock windows belong to the database store.
    EXPECT_NE(t.imgfVQrast, nullptr);
    EXPECT_NE(t.transfVQrast, nullptr);
    EXPECT_NE(t.blendVQrast, nullptr);
    EXPECT_NE(t.ijShowVQrast, nullptr);
    EXPECT_NE(t.managerBazaVQrast, nullptr);
    EXPECT_NE(t.experymVQrast, nullptr);
    // These two pointers are reached without going through t, and must lead to the same window and
    // list that the test holds.
    EXPECT_EQ(TreeVQrast, &t);
    EXPECT_EQ(TreeListView, t.tlvRast);
}

// Every tool bar button shows a caption of words, never its component name, and carries its hint.
TEST_F(CatalogueList, ToolbarButtonsShowCaptionsAndHints) {
    T_treeVQrast& t = Tree();
    // Only direct children count, so a button nested inside another widget on the bar would not
    // disturb the total below.
    const auto buttons = t.tbPropertis->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    int named = 0;
    for (const QToolButton* b : buttons) {
        if (b->objectName().startsWith(QStringLiteral("qt_"))) continue;  // the bar's own extension button
        ++named;
        EXPECT_FALSE(b->text().isEmpty() && b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_NE(b->text(), b->objectName()) << b->objectName().toStdString();
    }
    // The exact total keeps the loop from passing on an empty or shortened bar. Adding or removing
    // a button means changing this number.
    EXPECT_EQ(named, 19);
    struct Hint {
        const char* name;
        const char* hint;
    } const hints[] = {{"sbImportRastKatal", "Dodaj rastry z dysku"},
                       {"p", "Dodaj rastry z katalogu roboczego przez wskazanie w grafice"},
                       {"sbDeleteOne", "Usuń raster z kartoteki"},
                       {"sbShowRasterCoordinates", "Pokaż współrzędne pikselowe kursora dla zaznaczonego rastra"}};
    // The hints hold Polish letters outside Latin-1, so they are decoded as UTF-8, unlike the
    // plain ASCII object names elsewhere.
    for (const Hint& h : hints)
        EXPECT_EQ(vqtest::Find<QToolButton>(t, h.name)->toolTip(), QString::fromUtf8(h.hint)) << h.name;
}

// The first panel reads selected/all: 0/0 for the empty list, 0/3 after the import, 2/3 with rows
// 0 and 2 selected. The second panel shows a full path for a single selected row and is empty for
// two.
TEST_F(CatalogueList, StatusShowsSelectedOfAllAndTheOnePath) {
    Tree();
    EXPECT_EQ(Panel0(), QStringLiteral("0/0"));
    ImportThree();
    // An import shows no georeference dialog for several files and leaves nothing selected.
    EXPECT_EQ(Panel0(), QStringLiteral("0/3"));
    Select({0, 2});
    EXPECT_EQ(Panel0(), QStringLiteral("2/3"));
    EXPECT_EQ(Panel1(), QString());
    Select({1});
    EXPECT_EQ(Panel1(), QString::fromStdString((dir_ / "b.tif").string()));
}

TEST_F(CatalogueList, MovesKeepRastersAndSelectionAndRefreshTheHost) {
    ImportThree();
    vqtest::RecordingHost host;
    // A set of pointers ignores order, so the comparison near the end of the test proves that the
    // moves rearranged the very same rasters and neither copied nor lost one.
    std::set<GFLIMG*> before{Raster(0), Raster(1), Raster(2)};
    Select({0});
    // Moving to the end shifts the other rows up: a, b, c becomes b, c, a, where a plain swap of
    // the first and last rows would give c, b, a. The selection must follow the raster to row 2,
    // because the next clicks act on it there.
    Tree().sbDownItemLast->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.tif", "c.tif", "a.tif"}));
    EXPECT_TRUE(List().topLevelItem(2)->isSelected());
    EXPECT_FALSE(List().topLevelItem(0)->isSelected());
    Tree().sbUpItem->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.tif", "a.tif", "c.tif"}));
    Tree().sbUpItemFirst->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.tif", "b.tif", "c.tif"}));
    // Drops the calls made by the earlier moves. The whole vector is compared below, so the next
    // click must cause exactly one refresh and nothing else.
    host.Calls.clear();
    // The first row up: nothing moves, the host view is still refreshed.
    Tree().sbUpItem->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.tif", "b.tif", "c.tif"}));
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"RunCommand Refresh"}));
    EXPECT_EQ((std::set<GFLIMG*>{Raster(0), Raster(1), Raster(2)}), before);
    // Swapping outside the list does nothing.
    T_treeVQrast::SwapListRows(&List(), 0, 7);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.tif", "b.tif", "c.tif"}));
}

TEST_F(CatalogueList, DeleteRemovesExactlyTheSelectedRows) {
    ImportThree();
    Select({0, 2});
    // NoUpdate makes row 1 current without selecting it. The current and the selected rows now
    // differ, so a deletion that went by the current row would wrongly take b.tif.
    List().setCurrentItem(List().topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    Tree().sbDeleteOne->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.tif"}));
    EXPECT_EQ(Panel0(), QStringLiteral("0/1"));
    // The Delete key and the keypad's minus on the list do the same; the plain minus does not.
    ImportFromDisk({MonoTiff("d.tif"), MonoTiff("e.tif")});
    // The new files were added after b.tif, so row 0 is b.tif here and d.tif and e.tif remain.
    Select({0});
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"d.tif", "e.tif"}));
    Select({1});
    // Sent without the keypad modifier, this leaves both rows in place with e.tif still selected.
    // The keypad version below then removes e.tif, and the last Delete takes d.tif.
    QTest::keyClick(&List(), Qt::Key_Minus);
    EXPECT_EQ(List().topLevelItemCount(), 2);
    QTest::keyClick(&List(), Qt::Key_Minus, Qt::KeypadModifier);
    Select({0});
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(Panel0(), QStringLiteral("0/0"));
    EXPECT_TRUE(Tree().Empty);
}

TEST_F(CatalogueList, DeletingUnsavedPixelEditsAsksFirst) {
    ImportThree();
    Raster(1)->Modified = 1;  // e.g. calibrated and not saved
    // One untouched and one edited raster are selected together, so a refusal has to keep both,
    // not just the edited one.
    Select({0, 1});
    answer_ = win::IDCANCEL;
    Tree().sbDeleteOne->click();
    // Two rows are being deleted, but there is a single question for the whole command.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find("nie zostały zapisane"), std::string::npos);
    EXPECT_EQ(List().topLevelItemCount(), 3);
    // answer_ is still IDCANCEL, so deleting everything is refused too while an edited raster is
    // in the list.
    Tree().sbDeleteAll->click();
    EXPECT_EQ(List().topLevelItemCount(), 3);
    answer_ = win::IDOK;
    // The refused attempts must have left rows 0 and 1 selected, since they are not selected again
    // here; with consent given, only c.tif stays.
    Tree().sbDeleteOne->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.tif"}));
    // Rasters without edits go without a question.
    boxes_.clear();
    Tree().sbDeleteAll->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(List().topLevelItemCount(), 0);
}

TEST_F(CatalogueList, MarkCommandsSetClearAndInvert) {
    ImportThree();
    Select({1});
    // Only row 1 was selected, so inverting selects rows 0 and 2, hence 2/3.
    Trigger("Odwrzaznaczenie1");
    EXPECT_EQ(Panel0(), QStringLiteral("2/3"));
    Trigger("Zaznaczwszystkie1");
    EXPECT_EQ(Tree().CountSelectedRows(), 3);
    Trigger("Odznaczwszystkie1");
    EXPECT_EQ(Tree().CountSelectedRows(), 0);
    // Imported rows are drawn (checked); the check commands act on the checks only.
    EXPECT_EQ(List().topLevelItem(0)->checkState(0), Qt::Checked);
    Trigger("Niepokazujadnego1");
    EXPECT_EQ(List().topLevelItem(2)->checkState(0), Qt::Unchecked);
    // A mixed state tells inversion apart from checking everything: unchecked, checked, unchecked
    // must turn into checked, unchecked, checked.
    List().topLevelItem(1)->setCheckState(0, Qt::Checked);
    Trigger("Odwrwidok1");
    EXPECT_EQ(List().topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(List().topLevelItem(1)->checkState(0), Qt::Unchecked);
    Trigger("Pokawszystkie1");
    EXPECT_EQ(List().topLevelItem(1)->checkState(0), Qt::Checked);
    // The selection was cleared before the check commands ran, and still being zero shows that
    // none of them selected a row.
    EXPECT_EQ(Tree().CountSelectedRows(), 0);
}

TEST_F(CatalogueList, KolorCellShowsMonochromeColourAndCrossesColour) {
    ImportFromDisk({MonoTiff("m.tif"), ColourTiff("c.tif")});
    ASSERT_EQ(List().topLevelItemCount(), 2);
    // The fraction must be cut off, not rounded: 255.9 gives 255, while rounding would give 256,
    // which is outside the range of a QColor component.
    Raster(0)->ColourR = 255.9;
    Raster(0)->ColourG = 0;
    Raster(0)->ColourB = 0;
    EXPECT_EQ(DisplayColour(*Raster(0)), QColor(255, 0, 0));
    Tree().resize(800, 300);
    Tree().show();
    // The pixels are read from the drawn list, so the test stops here if the window never gets
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree()));
    const QImage image = List().viewport()->grab().toImage();
    const QRect mono = List().visualItemRect(List().topLevelItem(0));
    // Section positions are in viewport coordinates, the same as those of the grabbed image; half
    // the column width lands in the middle of the cell. Using them directly as image pixels
    // assumes a device pixel ratio of 1.
    const int x = List().header()->sectionViewportPosition(kKolorColumn) + List().columnWidth(kKolorColumn) / 2;
    EXPECT_EQ(QColor(image.pixel(x, mono.top() + 4)), QColor(255, 0, 0));
    const QRect colour = List().visualItemRect(List().topLevelItem(1));
    // White cell with a cross: mostly white, black along both diagonals.
    const int left = List().header()->sectionViewportPosition(kKolorColumn) + 1;
    int white = 0, black = 0;
    for (int y = colour.top(); y < colour.top() + 16; ++y)
        for (int px = left; px < left + List().columnWidth(kKolorColumn) - 1; ++px) {
            const QColor c(image.pixel(px, y));
            // Each comparison adds 0 or 1. Pixels of any other shade, such as blended edges of the
            // cross, count towards neither total.
            white += c == QColor(Qt::white);
            black += c == QColor(Qt::black);
        }
    EXPECT_GT(white, 4 * black);
    // Sixteen pixel rows are scanned and both diagonals pass through each of them, so about two
    // black pixels a row gives the floor of 32. At that floor the check above needs more than 128
    // white ones.
    EXPECT_GE(black, 2 * 16);
    Tree().hide();
}

TEST_F(CatalogueList, OpenFilterListsEachFormatOnce) {
    const QString f = Tree().OpenFilter;
    EXPECT_TRUE(f.startsWith(QStringLiteral("WSZYSTKIE PLIKI (*.*)|*.*|INTERGRAPH (*.CIT)|*.CIT|INTERGRAPH (*.TIFF)|"
                                            "*.TIFF|INTERGRAPH (*.TIF)|*.TIF|JPEG/JFIF (*.JPG)|*.JPG|")));
    // The bars on both sides match only the pattern field, not the "(*.TIFF)" inside the caption,
    // so one entry counts once.
    EXPECT_EQ(f.count(QStringLiteral("|*.TIFF|")), 1);
    EXPECT_EQ(f.count(QStringLiteral("|*.JPG|")), 1);
    EXPECT_TRUE(f.contains(QStringLiteral(" (*.BMP)|*.BMP|")));
    // What the dialog gets matches either letter case.
    EXPECT_TRUE(QtFilterText(f).contains(QStringLiteral("(*.CIT *.cit)")));
}

}  // namespace
}  // namespace cattest
