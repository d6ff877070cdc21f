// Object conversion in the interactive host: a drawing attached as a reference, the conversion
// window opened from the tools window, a rule file read, the reference converted into map objects
// of the sample drawing, and one undo bringing everything back.
#include <QAbstractButton>
#include <QAction>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <fstream>
#include <map>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "tools/tests/window_plugin.h"

namespace vqad::host::test {

namespace {

using ConversionWindowTest = PluginWindowTest;

// The drawing to convert: by colour, parcel lines (3), building outlines (5), parcel numbers (4);
// a line of colour 7 no rule takes.
constexpr double kX = 7500200.0, kY = 5600000.0;

void WriteReference(const std::string& path) {
  TMBFile f;
  f.SetDefaultPalette();
  auto line = [&](std::uint8_t kind, std::uint8_t colour, DPoint2dVector pts) {
    TMBLineElement l(kind);
    l.color = colour;
    l.Assignp(pts);
    l.Refresh();
    f.addElement(&l);
  };
  auto text = [&](const std::string& s, double x, double y) {
    TMBTextElement t;
    t.color = 4;
    t.origin = {x, y};
    t.height = 2.5;
    t.width = 2.0;
    t.text = s;
    t.Refresh();
    f.addElement(&t);
  };
  for (int i = 0; i < 3; ++i) {
    const double x = kX + 30.0 * i;
    line(MBK_SHAPE, 3, {{x, kY}, {x + 30, kY}, {x + 30, kY + 40}, {x, kY + 40}, {x, kY}});
    text(std::to_string(201 + i), x + 12, kY + 8);
  }
  line(MBK_SHAPE, 5, {{kX + 5, kY + 20}, {kX + 20, kY + 20}, {kX + 20, kY + 30}, {kX + 5, kY + 30}, {kX + 5, kY + 20}});
  line(MBK_LINESTRING, 7, {{kX, kY - 5}, {kX + 90, kY - 5}});
  f.ClearUndo();
  std::string error;
  ASSERT_TRUE(f.SaveVqd(path, &error)) << error;
}

void WriteRules(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "# Wersja=1\r\n# TrybVEKTA=1\r\n";
  // Layer | type | colour | style | weight | cell name (each with its "considered" flag) | target | Lp | K1 origin
  // | construction | rotation
  for (const char* rule : {"0| |0| |1|3|0| |0| |0| |1001|1|0|0|0.0000 #Działka ewidencyjna",
                           "0| |0| |1|5|0| |0| |0| |1060|2|0|0|0.0000 #Budynek",
                           "0| |0| |1|4|0| |0| |0| |1006|3|0|0|0.0000 #Numer działki"})
    out << rule << "\r\n";
}

std::map<std::uint16_t, int> LiveTypes(const TMBFile& f) {
  std::map<std::uint16_t, int> out;
  for (filefposTYP p = 1; p < f.ElementCount(); ++p)
    if (const TMBElement* e = f.getElement(p); e && !e->IsDeleted()) ++out[e->Getobiekt_typid()];
  return out;
}

}  // namespace

TEST_F(ConversionWindowTest, RuleFileReadReferenceConvertedAndOneUndo) {
  QTemporaryDir dir;
  const std::string reference = dir.filePath(QStringLiteral("import.vqd")).toStdString();
  const std::string rules = dir.filePath(QStringLiteral("reguly.par")).toStdString();
  WriteReference(reference);
  WriteRules(rules);
  TMBFile& main = *Drawing();
  const std::map<std::uint16_t, int> before = LiveTypes(main);
  const filefposTYP end = main.ElementCount();

  // Plik > Dołącz rysunek...
  fileAnswer = reference;
  auto* attach = window->findChild<QAction*>(QStringLiteral("actRef"));
  ASSERT_NE(attach, nullptr);
  attach->trigger();
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  TMBFile* ref = main.GetReference(1);
  ASSERT_NE(ref, nullptr);
  ASSERT_EQ(ref->LiveCount(), 8u);

  auto* open = FindWidget<QAbstractButton>("PrzekladanieTB");
  ASSERT_NE(open, nullptr);
  Press(open);
  QWidget* frm = FindWidget<QWidget>("ObiektowanieFrm");
  ASSERT_NE(frm, nullptr);
  ASSERT_TRUE(frm->isVisible());
  auto* list = frm->findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 0);

  fileAnswer = rules;
  Press(frm->findChild<QAbstractButton*>(QStringLiteral("OpenTB")));
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_EQ(list->topLevelItemCount(), 3);

  Press(frm->findChild<QAbstractButton*>(QStringLiteral("KonwertujTB")));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  std::map<std::uint16_t, int> want = before;
  want[1001] += 3;
  want[1060] += 1;
  want[1006] += 3;
  EXPECT_EQ(LiveTypes(main), want);
  EXPECT_EQ(ref->LiveCount(), 1u) << "the line no rule takes stays in the reference";
  // The new objects stand where their sources stood.
  for (filefposTYP p = end; p < main.ElementCount(); ++p)
    if (const TMBElement* e = main.getElement(p); e && !e->IsDeleted()) {
      const MBRange r = e->GetRange();
      EXPECT_TRUE(r.xlow >= kX - 1e-6 && r.xhigh <= kX + 90 + 1e-6 && r.ylow >= kY - 1e-6 && r.yhigh <= kY + 40 + 1e-6)
          << "element " << p << " of type " << e->Getobiekt_typid();
    }

  KeyIn("undo");
  EXPECT_EQ(LiveTypes(main), before);
  EXPECT_EQ(ref->LiveCount(), 8u);
  frm->close();
}

}  // namespace vqad::host::test
