/*
 * Checks that a form's control values, its size and single keys survive a trip through an INI
 * file. Form builds a dialog with one control of each stored kind, kProps names what is stored of
 * them, and a vcl::FormStorage carries the values between the two and a file in a temporary
 * folder. A store is told its file with SetIniFileName before it saves, restores or touches a key.
 * The tests cover the round trip, files that are absent, damaged or far too large, and the way
 * sections keep the keys of different forms apart.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cstdlib>

#include "vcl/form_storage.h"
#include "testing/test_support.h"

namespace {

// A small settings-like form with one control of each stored kind.
struct Form {
    // Declared first because the initialisers below take its address as the parent. The dialog
    // owns the controls and deletes them with itself, so Form needs no destructor.
    QDialog dlg;
    QCheckBox* check = new QCheckBox(&dlg);
    QToolButton* toggle = new QToolButton(&dlg);
    QSpinBox* spin = new QSpinBox(&dlg);
    QDoubleSpinBox* dspin = new QDoubleSpinBox(&dlg);
    QComboBox* combo = new QComboBox(&dlg);
    QSlider* slider = new QSlider(&dlg);
    QLineEdit* edit = new QLineEdit(&dlg);
    QWidget* swatch = new QWidget(&dlg);

    Form() {
        // The dialog's name becomes the INI section and each control's name the first half of its
        // key, so a name changed here must change in kProps and in the expected INI texts too.
        dlg.setObjectName("T_msettingVQrast");
        check->setObjectName("chbShowObwodka");
        toggle->setObjectName("sbFindOnlyDefFile");
        // Without this, setChecked does nothing on a tool button and its Down value could not
        // become true.
        toggle->setCheckable(true);
        spin->setObjectName("seNMipMapLevel");
        spin->setRange(1, 10);
        dspin->setObjectName("seSkala");
        dspin->setRange(0, 1000);
        // Three decimals let 12.625 stand as it is; at the default two the box would round it
        // before it is ever saved.
        dspin->setDecimals(3);
        combo->setObjectName("cmbKolejnoscGEO");
        combo->addItems({"zgodnie", "przeciwnie", "trzecia"});
        slider->setObjectName("trbJPEGKompresja");
        slider->setRange(0, 100);
        edit->setObjectName("deRoboczy");
        edit->setText("...");
        swatch->setObjectName("pnKolor");
        // A plain QWidget has no colour value of its own, so it is held in a dynamic property,
        // which is stored under pnKolor.Color.
        swatch->setProperty("color", QColor(Qt::white));
    }
};

// Each entry is an object name, a point and a property. The property names are not Qt's: Down is
// the button's checked state, ItemIndex the combo's current index and Position the slider's value.
const QStringList kProps = {"chbShowObwodka.Checked",  "sbFindOnlyDefFile.Down",   "seNMipMapLevel.Value",
                            "seSkala.Value",           "cmbKolejnoscGEO.ItemIndex", "trbJPEGKompresja.Position",
                            "deRoboczy.Text",          "pnKolor.Color"};

TEST(ProgramIniFile, LivesInTheConfigFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The test needs the variable in its environment, and stops here rather than build a path from
    // a null pointer. The name passed in serves as both folder and file name, pixora when none is
    // given.
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(vcl::ProgramIniFile(), std::filesystem::path(xdg) / "pixora" / "pixora.ini");
    EXPECT_EQ(vcl::ProgramIniFile("vqtool"), std::filesystem::path(xdg) / "vqtool" / "vqtool.ini");
}

TEST(FormStorage, StoredPropertiesComeBack) {
    vqtest::TempDir dir;
    // Nothing here creates the folder "sub", so the save has to do it.
    const auto ini = dir / "sub" / "test.ini";
    {
        // This form and its store are gone before the second pair is made, so the values can only
        // come back through the file.
        Form f;
        f.check->setChecked(true);
        f.toggle->setChecked(true);
        f.spin->setValue(7);
        f.dspin->setValue(12.625);
        f.combo->setCurrentIndex(-1);
        f.slider->setValue(80);
        // Non-ASCII letters, a semicolon and a comma, the last two of which can start a comment or
        // split a list in INI files.
        f.edit->setText("/dane/rastry ąę; a,b");
        f.swatch->setProperty("color", QColor(10, 20, 30));
        f.dlg.setGeometry(40, 50, 300, 200);
        vcl::FormStorage s(&f.dlg, kProps);
        s.SetIniFileName(ini);
        s.SaveFormPlacement();
    }
    Form f;
    // Neither the saved -1 nor the 0 a filled combo starts with, so the check below passes only if
    // "nothing selected" is really restored.
    f.combo->setCurrentIndex(1);
    vcl::FormStorage s(&f.dlg, kProps);
    s.SetIniFileName(ini);
    s.RestoreFormPlacement();
    EXPECT_TRUE(f.check->isChecked());
    EXPECT_TRUE(f.toggle->isChecked());
    EXPECT_EQ(f.spin->value(), 7);
    EXPECT_DOUBLE_EQ(f.dspin->value(), 12.625);
    EXPECT_EQ(f.combo->currentIndex(), -1);
    EXPECT_EQ(f.slider->value(), 80);
    EXPECT_EQ(f.edit->text(), "/dane/rastry ąę; a,b");
    EXPECT_EQ(f.swatch->property("color").value<QColor>(), QColor(10, 20, 30));
    // Only the size is compared; the position given to setGeometry is not.
    EXPECT_EQ(f.dlg.size(), QSize(300, 200));

    // The keys are those the INI file's readers know.
    const std::string text = vqtest::ReadFile(ini);
    // Pins the written form: the dialog's name as section, the kProps entries unchanged as keys,
    // and a truth value as the word true.
    EXPECT_NE(text.find("[T_msettingVQrast]"), std::string::npos);
    EXPECT_NE(text.find("chbShowObwodka.Checked=true"), std::string::npos) << text;
    EXPECT_NE(text.find("cmbKolejnoscGEO.ItemIndex=-1"), std::string::npos) << text;
}

// Restoring from a file that does not exist changes no control and does not create the file
// either.
TEST(FormStorage, MissingKeysKeepTheControlsValues) {
    vqtest::TempDir dir;
    Form f;
    f.spin->setValue(3);
    f.combo->setCurrentIndex(2);
    vcl::FormStorage s(&f.dlg, kProps);
    s.SetIniFileName(dir / "none.ini");
    s.RestoreFormPlacement();
    EXPECT_EQ(f.spin->value(), 3);
    EXPECT_EQ(f.combo->currentIndex(), 2);
    EXPECT_EQ(f.edit->text(), "...");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

TEST(FormStorage, BadStoredValuesAreIgnored) {
    vqtest::TempDir dir;
    // Each value is judged by itself: abc is no number, 7 is past the combo's last index 2,
    // nie-kolor is no colour. The last line is good, so its being applied shows that the bad ones
    // before it do not end the restore, and that 1 counts as true.
    vqtest::WriteFile(dir / "x.ini",
                      "[T_msettingVQrast]\r\nseNMipMapLevel.Value=abc\r\ncmbKolejnoscGEO.ItemIndex=7\r\n"
                      "pnKolor.Color=nie-kolor\r\nGeometry=zzz\r\nchbShowObwodka.Checked=tak\r\n"
                      "sbFindOnlyDefFile.Down=1\r\n");
    Form f;
    f.check->setChecked(false);
    f.toggle->setChecked(false);
    f.spin->setValue(4);
    f.combo->setCurrentIndex(1);
    vcl::FormStorage s(&f.dlg, kProps);
    s.SetIniFileName(dir / "x.ini");
    s.RestoreFormPlacement();
    EXPECT_EQ(f.spin->value(), 4);
    EXPECT_EQ(f.combo->currentIndex(), 1);
    EXPECT_EQ(f.swatch->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(f.check->isChecked());  // "tak" is no truth value
    EXPECT_TRUE(f.toggle->isChecked());
}

// A file far larger than an INI file of forms (sparse: only its first section is on disk) is
// neither read nor written: the controls keep their values, at once, and the file stays as it was.
TEST(FormStorage, AnAbsurdlyLargeFileIsPassedOver) {
    vqtest::TempDir dir;
    const auto ini = dir / "big.ini";
    // The second size is 8 MiB and one byte, 8388609, which shows that a file just past 8 MiB is
    // already refused, not only one of several GiB.
    for (const std::uintmax_t size : {std::uintmax_t{4} << 30, (std::uintmax_t{8} << 20) + 1}) {
        vqtest::WriteSparseFile(ini, "[T_msettingVQrast]\r\nseNMipMapLevel.Value=7\r\nLeft=5\r\n", size);
        Form f;
        f.spin->setValue(4);
        vcl::FormStorage s(&f.dlg, kProps);
        s.SetIniFileName(ini);
        // Reads must give the caller's default although Left=5 stands in the file, and writes must
        // be dropped. All five calls share the one-second limit, so none may go through the 4 GiB.
        const double seconds = vqtest::SecondsTaken([&] {
            s.RestoreFormPlacement();
            EXPECT_EQ(s.ReadInteger("Left", -1), -1);
            EXPECT_EQ(s.ReadString("Left", "x"), "x");
            s.SaveFormPlacement();
            s.WriteInteger("Left", 1);
            s.WriteString("Top", "2");
        });
        EXPECT_LT(seconds, 1.0) << size;
        EXPECT_EQ(f.spin->value(), 4);
        EXPECT_EQ(std::filesystem::file_size(ini), size);
    }
}

TEST(FormStorage, PlainKeysReadBackExactly) {
    vqtest::TempDir dir;
    Form f;
    // With a section given, the store uses it in place of the dialog's name; the empty list means
    // it handles single keys only.
    vcl::FormStorage s(&f.dlg, {}, "Sekcja");
    s.SetIniFileName(dir / "k.ini");
    EXPECT_EQ(s.ReadInteger("IsDownSbFindOnlyDefDok", 1), 1);
    EXPECT_EQ(s.ReadString("ChoosenItemsKindDokBaza", "def"), "def");

    // Texts that an INI format may alter: an empty one, which must not turn into the default, then
    // leading commas, outer spaces, a semicolon, a leading @, quotes and backslashes.
    const QString texts[] = {"", ",3,12", " spacje ", "a;b", "@at", "ąę \"cudzysłów\"", "c:\\zrn\\bin"};
    for (const QString& t : texts) {
        s.WriteString("ChoosenItemsKindDokBaza", t);
        EXPECT_EQ(s.ReadString("ChoosenItemsKindDokBaza", "def"), t);
    }
    s.WriteInteger("IsDownSbFindOnlyDefDok", 0);
    EXPECT_EQ(s.ReadInteger("IsDownSbFindOnlyDefDok", 1), 0);
    s.WriteString("Tekst", "nie liczba");
    // A stored text that is no number gives the caller's default, not 0.
    EXPECT_EQ(s.ReadInteger("Tekst", 5), 5);

    // Another store with the same section sees the values.
    vcl::FormStorage other(nullptr, {}, "Sekcja");
    other.SetIniFileName(dir / "k.ini");
    // The last text of the loop, since each write replaced the one before. The second store has no
    // form at all; its section name is enough.
    EXPECT_EQ(other.ReadString("ChoosenItemsKindDokBaza", "def"), "c:\\zrn\\bin");
}

TEST(FormStorage, SectionIsTheFormsName) {
    vqtest::TempDir dir;
    Form a;
    Form b;
    b.dlg.setObjectName("T_imgfVQrast");
    // The dialog is renamed before its store is made. The same key N in one file then holds 1 in
    // one section and 2 in the other.
    vcl::FormStorage sa(&a.dlg);
    vcl::FormStorage sb(&b.dlg);
    sa.SetIniFileName(dir / "s.ini");
    sb.SetIniFileName(dir / "s.ini");
    sa.WriteInteger("N", 1);
    sb.WriteInteger("N", 2);
    EXPECT_EQ(sa.ReadInteger("N", 0), 1);
    EXPECT_EQ(sb.ReadInteger("N", 0), 2);
    EXPECT_EQ(sa.IniFileName(), dir / "s.ini");
}

}  // namespace
