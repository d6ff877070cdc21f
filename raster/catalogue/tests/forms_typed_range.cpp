// Extents typed key by key into the properties window, as a user corrects a misplaced raster:
// a field cleared on the way to its new value is no invalid range.
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

#include "raster/tests/forms_catalogue_support.h"
#include "raster/tests/forms_imgf_support.h"
#include "raster/forms/imgf_vqrast.h"
#include "raster/forms/proper_vqrast.h"

namespace cattest {
namespace {

class CatalogueTypedRange : public CatalogueTest {
protected:
    T_properVQrast& Props() { return *Tree().imgfVQrast->properVQrast; }
    // Clears the field with Backspace, as a user does, types the text and leaves the field (the
    // focus change sent straight: a window not yet active under load would keep it).
    static void Retype(QDoubleSpinBox* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        for (int i = edit->text().size(); i > 0; --i) QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
};

TEST_F(CatalogueTypedRange, ExtentsRetypedByKeysPlaceTheRasterAtThem) {
    // Read through the design-file reading: a few hundredths of a unit wide and high.
    const std::string path = (dir_ / "g.tif").string();
    imgftest::WriteGeoTiff(path, 60, 40, 7500100.0, 5800080.0, 1.0);
    OnNextModal([](QWidget* modal) {
        if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoInside"))) b->click();
    });
    ImportFromDisk({path});
    ASSERT_EQ(List().topLevelItemCount(), 1);
    ASSERT_LT(Raster(0)->Georef.Width, 1.0);
    Select({0});
    boxes_.clear();
    struct Field {
        QDoubleSpinBox* T_properVQrast::*edit;
        const char* text;
    } const fields[] = {{&T_properVQrast::seXLD, "5800040"},
                        {&T_properVQrast::seYLD, "7500100"},
                        {&T_properVQrast::seDW, "60"},
                        {&T_properVQrast::seDH, "40"}};
    OnNextModal([this, &fields](QWidget*) {
        T_properVQrast& p = Props();
        p.chbCzyZakresy->click();
        for (const Field& f : fields) Retype(p.*f.edit, QString::fromLatin1(f.text));
        p.btOk->click();
    });
    Tree().findChild<QAction*>(QStringLiteral("pmiWlasciwosciRastra"))->trigger();
    EXPECT_EQ(Texts(), "");
    const GEOREF_& g = Raster(0)->Georef;
    EXPECT_DOUBLE_EQ(g.X, 7500100.0);
    EXPECT_DOUBLE_EQ(g.Y, 5800040.0);
    EXPECT_DOUBLE_EQ(g.Width, 60.0);
    EXPECT_DOUBLE_EQ(g.Height, 40.0);
    EXPECT_EQ(Raster(0)->GeorefKindChosen, kGeorefModified);
}

TEST_F(CatalogueTypedRange, AZeroWidthIsRefusedWhenTheFieldIsLeft) {
    const std::string path = MonoTiff("a.tif", 100, 50);
    WriteGeo(path, 0, 0, 100, 50);
    OnNextModal([](QWidget* modal) {
        if (auto* b = modal->findChild<QPushButton*>(QStringLiteral("btnGeoOutside"))) b->click();
    });
    ImportFromDisk({path});
    Select({0});
    OnNextModal([this](QWidget*) {
        T_properVQrast& p = Props();
        p.chbCzyZakresy->click();
        Retype(p.seDW, QStringLiteral("0"));
        EXPECT_NE(Texts().find("Nieprawidłowy zakres, przywracam pierwotny!"), std::string::npos);
        EXPECT_DOUBLE_EQ(p.seDW->value(), 100.0);
        p.btCancel->click();
    });
    Tree().findChild<QAction*>(QStringLiteral("pmiWlasciwosciRastra"))->trigger();
    EXPECT_DOUBLE_EQ(Raster(0)->Georef.Width, 100.0);
}

}  // namespace
}  // namespace cattest
