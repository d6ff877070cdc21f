// The export settings window: its controls, the origin presets and the host's origins, the
// parameters it fills on "Ok" and leaves alone otherwise, and its values in the host's INI file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSettings>

#include "dgn_fixture.h"
#include "vqdgn/export/dgnust_frm.h"
#include "export_fixture.h"
#include "vqshared/host_binding.h"
#include "resbank/rsc_dictionary.h"
#include "vcl/spin_edit.h"

using namespace vqdgn;
using namespace vqdgn::test;

namespace {

// Gives a different point for each value of the flag, so the labels and fields show which of the
// two origins the window asked for.
class OriginDictionary : public rsc::TRscDictionary {
 public:
  bool GetGlobalOrigin(DPoint2d& p, bool own) override {
    // In storage units, 1000 to the metre. The window shows -origin - 2147483.648 in metres:
    // -5147483648 becomes 5147483.648 - 2147483.648 = 3000000, and the drawing's own -4297483648
    // becomes 2150000.
    p = own ? DPoint2d(-4297483648.0, -4297483648.0) : DPoint2d(-5147483648.0, -7147483648.0);
    // The point is filled in even when the answer is false, so a window that ignored the result
    // would show the wrong numbers and fail.
    return ok;
  }
  bool ok = true;
};

// Answers the window in place of a user for as long as the object lives. The destructor clears the
// answerer even when an ASSERT leaves the test early; it does not bring back an earlier one, so
// two must not be nested.
struct Answer {
  explicit Answer(std::function<int(TdgnustFrm&)> a) { TdgnustFrm::SetAnswerer(std::move(a)); }
  ~Answer() { TdgnustFrm::SetAnswerer(nullptr); }
};

}  // namespace

TEST(DgnExportWindow, ControlsPresetsAndTheHostsOrigins) {
  TdgnustFrm frm;
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("Ustawienia eksportu do DGN/RDL V7"));
  // The controls are found by object name, and the same names appear in the INI keys checked
  // further down, so a renamed control would lose its stored value.
  for (const char* name : {"UseItalicChB", "Label1", "GOCmB", "RxLabel3", "RxLabel7", "xg", "yg", "RxLabel1",
                           "MaxPartSizeCE", "AddAttrTWXChB", "Label2", "RozdzielCmB", "BitBtn1", "BitBtn2"})
    EXPECT_NE(frm.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(frm.GOCmB->count(), 7);
  EXPECT_EQ(frm.GOCmB->currentIndex(), -1);
  EXPECT_EQ(frm.GOCmB->itemText(2), QStringLiteral("1965 strefa 5        (-2147483.650,-2147483.650)"));
  EXPECT_EQ(frm.MaxPartSizeCE->value(), 32768);
  // The field counts units of 1024 bytes: 2097151 * 1024 = 2147482624 still fits a signed 32-bit
  // integer, while one more would make 2147483648.
  EXPECT_EQ(frm.MaxPartSizeCE->maximum(), 2097151) << "the most a 32-bit byte count holds";
  EXPECT_TRUE(frm.AddAttrTWXChB->isChecked());
  EXPECT_TRUE(frm.RozdzielCmB->isHidden());

  OriginDictionary dictionary;
  rscLib = &dictionary;
  // Showing the form rewrites items 5 and 6 with the origins the dictionary gives, so the
  // dictionary has to be in place first.
  frm.FormShow();
  EXPECT_EQ(frm.GOCmB->itemText(5), QStringLiteral("Powiatowy              (3000000,5000000)"));
  EXPECT_EQ(frm.GOCmB->itemText(6), QStringLiteral("Jak w rysunku        (2150000,2150000)"));
  // Item 5 with a dictionary that refuses, and no item at all, both fall back to 3000000, 3000000.
  const struct {
    int index;
    bool ok;
    double x, y;
  } cases[] = {{0, true, 3000000, 3000000},          {1, true, 2150000, 2150000},
               {2, true, -2147483.65, -2147483.65},  {3, true, 5000000, 5000000},
               {4, true, -2147483.648, -2147483.648}, {5, true, 3000000, 5000000},
               {6, true, 2150000, 2150000},          {5, false, 3000000, 3000000},
               {-1, true, 3000000, 3000000}};
  for (const auto& c : cases) {
    dictionary.ok = c.ok;
    // A value no case expects, so a handler that left the field alone would be caught.
    frm.xg->setValue(1);
    frm.GOCmB->setCurrentIndex(c.index);
    // Called directly, so the check does not hang on which signal the combo box sends.
    frm.GOCmBChange();
    EXPECT_DOUBLE_EQ(frm.xg->value(), c.x) << c.index;
    EXPECT_DOUBLE_EQ(frm.yg->value(), c.y) << c.index;
  }
  dictionary.ok = false;
  frm.FormShow();
  // A refused origin counts as zero in the label: -0 - 2147483.648.
  EXPECT_EQ(frm.GOCmB->itemText(5), QStringLiteral("Powiatowy              (-2147483.648,-2147483.648)"));
  // The dictionary is a local object, so the global pointer must not outlive it.
  rscLib = nullptr;
  frm.xg->setValue(0);
  frm.yg->setValue(0);
  EXPECT_EQ(frm.OriginFromWindow(), DPoint2d(-2147483.648, -2147483.648));
}

TEST(DgnExportWindow, OkFillsTheParametersCancelLeavesThem) {
  vqtest::TempDir dir;
  TdgnustFrm frm;
  TVQadSaveDgnExParams params;
  // The window has no field for the seed file, so the name must come through "Ok" unchanged.
  params.SeedFile = "moj.rdl";
  {
    Answer a([](TdgnustFrm& f) {
      f.xg->setValue(3000000);
      f.yg->setValue(2150000);
      f.UseItalicChB->setChecked(true);
      f.MaxPartSizeCE->setValue(2097151);
      f.AddAttrTWXChB->setChecked(false);
      return int(QDialog::Accepted);
    });
    ASSERT_TRUE(frm.FillParams(params));
  }
  // The way back from window to origin: -2147483.648 - 3000000 = -5147483.648.
  EXPECT_DOUBLE_EQ(params.GlobalOrigin[0], -5147483.648);
  EXPECT_DOUBLE_EQ(params.GlobalOrigin[1], OriginFromWindowValue(2150000));
  EXPECT_EQ(params.UseItalicFont, 1);
  EXPECT_EQ(params.MaxPartSize, 2097151 * 1024);
  EXPECT_EQ(params.AttachLayerRecord, 0);
  EXPECT_EQ(params.SeedFile, "moj.rdl");
  EXPECT_EQ(params.AutoOrigin, 0) << "an origin typed in is used as it is";
  // Taken after "Ok", so the cancelled run is compared with filled values; its answer sets a
  // different origin and font to make any leak show.
  const TVQadSaveDgnExParams before = params;
  {
    Answer a([](TdgnustFrm& f) {
      f.xg->setValue(1);
      f.UseItalicChB->setChecked(false);
      return int(QDialog::Rejected);
    });
    EXPECT_FALSE(frm.FillParams(params));
  }
  EXPECT_EQ(params.GlobalOrigin[0], before.GlobalOrigin[0]);
  EXPECT_EQ(params.UseItalicFont, before.UseItalicFont);
  EXPECT_EQ(params.MaxPartSize, before.MaxPartSize);
}

TEST(DgnExportWindow, ACancelledWindowEndsTheExportWithNothingWritten) {
  TdgnustFrm* frm = DgnustFrm();
  ASSERT_NE(frm, nullptr);
  ExportRun r;
  // Without parameters in the request the export asks the window, which is what brings the
  // answerers below into play.
  r.request.Params = nullptr;
  r.Add(Line(MBK_LINE, {{1, 1}, {2, 2}}));
  {
    Answer a([](TdgnustFrm&) { return int(QDialog::Rejected); });
    EXPECT_EQ(r.Run(), 999);
  }
  EXPECT_FALSE(std::filesystem::exists(r.path()));
  {
    // The same run is exported again, which shows that a cancelled window leaves the drawing and
    // handler fit for use.
    Answer a([](TdgnustFrm& f) {
      f.xg->setValue(0);
      f.yg->setValue(0);
      return int(QDialog::Accepted);
    });
    EXPECT_EQ(r.Run(), 0);
  }
  EXPECT_EQ(r.Read().size(), 1u);
  FreeDgnustFrm();
  EXPECT_EQ(dgnustFrm, nullptr);
}

TEST(DgnExportWindow, ItsValuesLiveInTheHostsIniFile) {
  vqtest::TempDir dir;
  const std::string ini = (dir / "vqad.ini").string();
  // Set before the host interface is bound and before a form is made, so the values land in the
  // temporary folder.
  setenv("VQAD_INI", ini.c_str(), 1);
  vqi = BindVQadInterface();
  ASSERT_NE(vqi, nullptr) << "libvqadintf.so is not in the process: the form would keep its values elsewhere";
  {
    TdgnustFrm frm;
    frm.MaxPartSizeCE->setValue(1024);
    frm.UseItalicChB->setChecked(true);
    Answer a([](TdgnustFrm&) { return int(QDialog::Accepted); });
    // The form is shown, accepted and destroyed before the file is read, so it does not matter at
    // which of these steps the values are saved.
    frm.ShowModal();
  }
  QSettings s(QString::fromStdString(ini), QSettings::IniFormat);
  EXPECT_EQ(s.value("dgnustFrm/MaxPartSizeCE.Value").toDouble(), 1024);
  EXPECT_EQ(s.value("dgnustFrm/UseItalicChB.Checked").toBool(), true);
  EXPECT_TRUE(s.contains("dgnustFrm/xg.Value"));
  // The origin's numbers are kept but not the chosen preset, so a new window does not name a
  // preset beside them.
  EXPECT_FALSE(s.contains("dgnustFrm/GOCmB.ItemIndex"));
  // Reads the stored values as it is built; FormShow is not called here.
  TdgnustFrm again;
  EXPECT_EQ(again.MaxPartSizeCE->value(), 1024);
  EXPECT_TRUE(again.UseItalicChB->isChecked());
  unsetenv("VQAD_INI");
}

// With nothing chosen in the window (GO empty, x = y = 0) the origin is fitted to the drawing, so
// a first export of national coordinates is written; an origin chosen that misses the drawing is
// refused by a box that names the setting to change, under the export's caption.
TEST(DgnExportWindow, NationalCoordinatesGoOutWithTheWindowsDefaults) {
  // The window value is the plane's lower corner, and the plane is 2^32 mm wide. From 3000000 it
  // ends at 7294967.296, so x = 7500000.25 misses it. The last case spans 7500000.5 m, more than
  // the 4294967.296 m any origin can cover.
  const struct {
    const char* what;
    int preset;  // GO item; -1 none
    double x, y;  // window values
    std::vector<DPoint2d> pts;
    const char* refusal;  // null: written
  } cases[] = {
      {"2000 system, nothing chosen", -1, 0, 0, {{7500000.25, 5600000.5}, {7500100.75, 5600050.125}}, nullptr},
      {"1965 zone 5 low coordinates, nothing chosen", -1, 0, 0, {{-2147000.0, -2146000.0}, {-2146900.0, -2145900.0}}, nullptr},
      {"local coordinates, nothing chosen", -1, 0, 0, {{10, 20}, {30, 40}}, nullptr},
      {"2000 system, the 1965 preset chosen", 0, 3000000, 3000000, {{7500000.25, 5600000.5}, {7500100.75, 5600050.125}},
       "Zmień GO w oknie \"Ustawienia eksportu do DGN/RDL V7\""},
      {"wider than any plane", -1, 0, 0, {{0, 0}, {7500000.5, 5600000.25}}, "wydaj mniejszą część rysunku"},
  };
  for (const auto& c : cases) {
    ExportRun r;
    r.request.Params = nullptr;
    r.Add(Line(MBK_LINE, c.pts));
    Boxes boxes;
    {
      Answer a([&](TdgnustFrm& f) {
        // The preset goes first, so that the numbers set after it are the ones that count.
        f.GOCmB->setCurrentIndex(c.preset);
        f.xg->setValue(c.x);
        f.yg->setValue(c.y);
        return int(QDialog::Accepted);
      });
      const int rc = r.Run();
      EXPECT_EQ(rc, c.refusal ? 999 : 0) << c.what;
    }
    if (c.refusal) {
      ASSERT_EQ(boxes.calls.size(), 1u) << c.what;
      EXPECT_NE(boxes.calls[0].text.find(c.refusal), std::string::npos) << boxes.calls[0].text;
      EXPECT_NE(boxes.calls[0].text.find("Plik nie został zapisany !"), std::string::npos) << boxes.calls[0].text;
      EXPECT_EQ(boxes.calls[0].caption, "Eksport DGN/RDL/CEL") << c.what;
      EXPECT_FALSE(std::filesystem::exists(r.path())) << c.what;
      continue;
    }
    EXPECT_TRUE(boxes.calls.empty()) << c.what << ": " << (boxes.calls.empty() ? "" : boxes.calls[0].text);
    const auto els = r.Read();
    ASSERT_EQ(els.size(), 1u) << c.what;
    ASSERT_EQ(els[0].pts.size(), 2u) << c.what;
    for (std::size_t k = 0; k < 2; ++k) {
      // Half a storage unit of 1 mm: the vertices must come back from the nearest unit.
      EXPECT_NEAR(els[0].pts[k].x, c.pts[k].x, 0.5e-3) << c.what;
      EXPECT_NEAR(els[0].pts[k].y, c.pts[k].y, 0.5e-3) << c.what;
    }
  }
  FreeDgnustFrm();
}
