// Object information in the interactive host: "select info" keyed in, a sample parcel clicked; the
// information window shows its report, and its "Punkty" page lists the parcel's vertices.
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <cmath>

#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/tests/window_plugin.h"

namespace vqad::host::test {

namespace {

using InfoWindowTest = PluginWindowTest;

// The point list's rows: "Lp X Y [distance]", X northing and Y easting; no distance is -1.
struct Listed {
  DPoint2d p;
  double distance;
};

std::vector<Listed> ListedPoints(const QString& text) {
  std::vector<Listed> out;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 1; i < lines.size(); ++i) {  // the first line is the header
    const QStringList cells = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (cells.size() < 3) continue;
    bool okX = false, okY = false;
    const double x = cells[1].toDouble(&okX), y = cells[2].toDouble(&okY);
    bool okD = false;
    const double d = cells.size() > 3 ? cells[3].toDouble(&okD) : -1;
    if (okX && okY) out.push_back({{y, x}, okD ? d : -1});
  }
  return out;
}

}  // namespace

TEST_F(InfoWindowTest, ParcelReportAndItsVertices) {
  const filefposTYP parcel = ShowFirst(1001);
  ASSERT_NE(parcel, 0u);
  const auto* shape = dynamic_cast<const TMBLineElement*>(Drawing()->getElement(parcel));
  ASSERT_NE(shape, nullptr);
  const MBRange r = shape->GetRange();
  KeyIn("select info");
  ClickAt((r.xlow + r.xhigh) / 2, r.ylow);  // its street-side edge, shared with no other parcel
  QWidget* info = FindWidget<QWidget>("vqtInfoFrm");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->isVisible());
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  // The report: the parcel's 30 x 40 m outline.
  auto* html = info->findChild<QTextBrowser*>(QStringLiteral("Html"));
  ASSERT_NE(html, nullptr);
  const QString report = html->toPlainText();
  for (const char* row : {"\\[1001\\] Działka ewidencyjna", "Zamknięty:\\s*Tak", "Obwód:\\s*140\\.00\\s",
                          "Powierzchnia:\\s*0\\.1200 ha, 1200 m2"})
    EXPECT_TRUE(report.contains(QRegularExpression(QString::fromUtf8(row)))) << row << "\n" << report.toStdString();
  EXPECT_FALSE(report.contains(QStringLiteral("Długość:"))) << "a closed outline has no length row";

  // "Punkty": a click on its tab shows the vertices in order, the closing one again.
  auto* pages = info->findChild<QTabWidget*>(QStringLiteral("Pg"));
  ASSERT_NE(pages, nullptr);
  QTabBar* tabs = pages->tabBar();
  ASSERT_TRUE(tabs->tabText(1).startsWith(QStringLiteral("Punkty")));
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  QCoreApplication::processEvents();
  auto* list = info->findChild<QPlainTextEdit*>(QStringLiteral("PktM"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(tabs->tabText(1), QString::fromStdString("Punkty (" + std::to_string(shape->GetnumPoints()) + ")"));
  const std::vector<Listed> listed = ListedPoints(list->toPlainText());
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(shape->GetnumPoints())) << list->toPlainText().toStdString();
  const DPoint2dVector& vertices = shape->Points();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    EXPECT_NEAR(listed[i].p.x, vertices[i].x, 0.005) << i;
    EXPECT_NEAR(listed[i].p.y, vertices[i].y, 0.005) << i;
    // Each row but the first carries the side from the row before.
    const double side = i ? std::hypot(vertices[i].x - vertices[i - 1].x, vertices[i].y - vertices[i - 1].y) : -1;
    EXPECT_NEAR(listed[i].distance, side, 0.005) << i;
  }
  // The save button belongs to the points page.
  EXPECT_TRUE(info->findChild<QWidget*>(QStringLiteral("SavePoints2FileTB"))->isVisible());
  info->close();
}

}  // namespace vqad::host::test
