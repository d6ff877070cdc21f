// The error list as the checks fill it and a person reads it.
#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "auditor/findings.h"
#include "auditor/findings_model.h"
#include "auditor/globbledy_frm.h"
#include "numerix/dpoint.h"

extern "C" {
// Declared by hand with C linkage, which carries no parameter types: a signature that differs from
// the definition would still link and then misbehave at run time.
void _GlobBledy_add(std::vector<DPoint3d>*, int, std::vector<std::uint32_t>*, int, const char*, int, std::uint8_t);
void _GlobBledy_addPoint(const DPoint3d*, const char*, int, std::uint8_t);
void _GlobBledy_clear();
int _GlobBledy_GetInfo();
int _GlobBledy_del(int);
int _GlobBledy_GetTextBledu(int, char*, int);
void _GlobBledy_rejestrujTypBledu(int, const char*);
int _dllParam(const char*, char*, int);
}

namespace {

using auditor::GlobBledyFrm;
using auditor::TFindingModel;

// Reads the display text as the view would. A row the model does not show yet gives an empty
// string.
QString Cell(int row, int column) {
  return GlobBledyFrm()->Model()->index(row, column).data().toString();
}

std::string Param(const char* key) {
  char buf[64] = {};
  EXPECT_EQ(_dllParam(key, buf, sizeof buf), 0);
  return buf;
}

// The buffer starts zeroed, so it reads as "" if the call writes nothing.
std::string CodeName(int code) {
  char buf[256] = {};
  _GlobBledy_GetTextBledu(code, buf, sizeof buf);
  return buf;
}

// Reports a finding with one point and one element position through the exported function. The row
// reaches the model only after events are processed.
void AddAt(double x, double y, std::uint32_t pos, const char* text, int code, std::uint8_t flag) {
  std::vector<DPoint3d> pts{DPoint3d(x, y, 0)};
  std::vector<std::uint32_t> positions{pos};
  _GlobBledy_add(&pts, 0, &positions, 0, text, code, flag);
}

class ErrorList : public ::testing::Test {
 protected:
  // The window and its list are shared by the whole process, so each test starts by emptying them.
  // Hiding comes after the clear because the clear brings the window up, and processing events
  // then uses up any flush still queued from the test before.
  void SetUp() override {
    _GlobBledy_clear();
    GlobBledyFrm()->hide();
    QCoreApplication::processEvents();
  }
  // The callback may hold references to a test's local variables, so it must not outlive the test.
  void TearDown() override { GlobBledyFrm()->goTo = nullptr; }
};

TEST_F(ErrorList, ACleanRunShowsThatItFoundNothing) {
  _GlobBledy_clear();
  QCoreApplication::processEvents();
  auto* pages = GlobBledyFrm()->findChild<QStackedWidget*>();
  ASSERT_NE(pages, nullptr);
  auto* shown = qobject_cast<QLabel*>(pages->currentWidget());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), QString::fromUtf8("Brak błędów"));
  EXPECT_EQ(GlobBledyFrm()->windowTitle(), QString::fromUtf8("Lista błędów"));
  // SetUp hid the window, so being visible here proves that the clear itself showed it.
  EXPECT_TRUE(GlobBledyFrm()->isVisible());
}

TEST_F(ErrorList, FindingsAreRowsWithTheirCodeNameFlagAndPlace) {
  AddAt(5600.5, 7500.25, 12, "Linie 12 i 14 pokrywają się", 2010, 1);
  AddAt(10, 20, 7, "Zdublowany identyfikator 99", 9995, 3);
  QCoreApplication::processEvents();
  // Both findings arrive in one flush, which takes the count from 0 to 2 and thereby opens the
  // hidden window.
  ASSERT_EQ(GlobBledyFrm()->Model()->rowCount(), 2);
  EXPECT_EQ(GlobBledyFrm()->windowTitle(), QString::fromUtf8("Lista błędów (2)"));
  EXPECT_TRUE(GlobBledyFrm()->isVisible());  // opened at the first finding
  EXPECT_EQ(Cell(0, TFindingModel::kNumber), "1");
  EXPECT_EQ(Cell(0, TFindingModel::kCode), "2010");
  EXPECT_EQ(Cell(0, TFindingModel::kName), QString::fromUtf8("Obiekty częściowo się pokrywają"));
  EXPECT_EQ(Cell(0, TFindingModel::kText), QString::fromUtf8("Linie 12 i 14 pokrywają się"));
  EXPECT_EQ(Cell(0, TFindingModel::kFlag), QString::fromUtf8("ostrzeżenie"));
  EXPECT_EQ(Cell(1, TFindingModel::kFlag), QString::fromUtf8("krytyczny"));
  EXPECT_EQ(Cell(1, TFindingModel::kName), QString::fromUtf8("KRYT Element ze zdublowanym id"));
  // No drawing here: storage units are shown as they came, in Polish form.
  EXPECT_EQ(Cell(0, TFindingModel::kX), QString::fromUtf8("5\u00a0600,50"));
  EXPECT_EQ(Cell(0, TFindingModel::kY), QString::fromUtf8("7\u00a0500,25"));
  EXPECT_EQ(_GlobBledy_GetInfo(), 2);
}

TEST_F(ErrorList, RowsLeadToTheirFindingAndCanBeWorkedOff) {
  std::vector<std::uint32_t> shown;
  // Records the element position of each finding shown; as the positions are 3, 4 and 5 for rows
  // 0, 1 and 2, the record tells which rows were visited and in what order.
  GlobBledyFrm()->goTo = [&](const auditor::TFinding& f) { shown.push_back(f.positions.at(0)); };
  for (std::uint32_t pos : {3u, 4u, 5u}) AddAt(pos, pos, pos, "x", 2, 0);
  QCoreApplication::processEvents();
  QTableView* view = GlobBledyFrm()->List();
  GlobBledyFrm()->SetCurrentRow(1);
  QTest::keyClick(view, Qt::Key_Return);
  GlobBledyFrm()->Next();
  GlobBledyFrm()->Next();  // stays at the last row
  GlobBledyFrm()->Previous();
  GlobBledyFrm()->resize(800, 400);
  // The resized window has to be laid out before the cell's rectangle is asked for, or the clicks
  // could miss it.
  QCoreApplication::processEvents();
  const QRect cell = view->visualRect(view->model()->index(0, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  // Enter on row 1 gives 4, the two Next calls give 5 and 5, Previous gives 4 and the double-click
  // on row 0 gives 3. The single click before it only moves the current row and adds nothing.
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{4, 5, 5, 4, 3}));

  GlobBledyFrm()->SetCurrentRow(1);
  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_EQ(GlobBledyFrm()->Model()->rowCount(), 2);
  // Row 1 held the finding at 4; with it deleted, the one at 5 has moved up into its place.
  EXPECT_EQ(Cell(1, TFindingModel::kX), QStringLiteral("5,00"));
  EXPECT_EQ(GlobBledyFrm()->windowTitle(), QString::fromUtf8("Lista błędów (2)"));
  // Two rows remain, so index 7 is refused with 0, while index 0 is removed and answers 1.
  EXPECT_EQ(_GlobBledy_del(7), 0);
  EXPECT_EQ(_GlobBledy_del(0), 1);
  // One finding must still be left here: the button is disabled on an empty list and would ignore
  // the click.
  QTest::mouseClick(GlobBledyFrm()->findChild<QWidget*>("btWyczysc"), Qt::LeftButton);
  EXPECT_EQ(GlobBledyFrm()->Model()->rowCount(), 0);
  EXPECT_EQ(GlobBledyFrm()->windowTitle(), QString::fromUtf8("Lista błędów"));
}

// Qt's model checker takes a row's first column for what the row is; here that column numbers the
// rows, so it is shown the finding's text there.
class RowsByFinding : public QIdentityProxyModel {
 public:
  // Removing row 0 renumbers the next row from 2 to 1. The checker compares the neighbours' first
  // column before and after a removal and would take that for a wrong row.
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.column() != 0) return QIdentityProxyModel::data(index, role);
    return sourceModel()->index(index.row(), TFindingModel::kText).data(role);
  }
};

// A check removes findings while the view still waits for its batch: one it already shows and one
// it does not yet. The rows follow the list, the row a person stands on keeps its finding, and Qt's
// model checker finds the view told nothing out of step.
TEST_F(ErrorList, FindingsRemovedBeforeTheBatchIsShownKeepTheViewInStep) {
  // Static because the message handler is a plain function pointer, and a lambda turned into one
  // cannot capture.
  static QStringList complaints;
  complaints.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& where, const QString& text) {
    if (QByteArray(where.category) == "qt.modeltest") complaints << text;
  });
  {
    // The inner scope ends the proxy and the checker while the handler is still installed, so
    // anything they report up to then is collected.
    RowsByFinding rows;
    rows.setSourceModel(GlobBledyFrm()->Model());
    // In this mode the checker logs its complaints as warnings instead of stopping the program,
    // which lets the handler gather them.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
    for (std::uint32_t pos : {1u, 2u, 3u}) AddAt(pos, pos, pos, ("f" + std::to_string(pos)).c_str(), 2, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(GlobBledyFrm()->Model()->rowCount(), 3);
    GlobBledyFrm()->SetCurrentRow(2);
    // No events are processed after these two, so the list holds five findings while the view
    // still knows three.
    for (std::uint32_t pos : {4u, 5u}) AddAt(pos, pos, pos, ("f" + std::to_string(pos)).c_str(), 2, 0);
    EXPECT_EQ(_GlobBledy_del(3), 1);  // finding 4, not shown yet
    EXPECT_EQ(_GlobBledy_del(0), 1);  // finding 1, shown
    // The view is down to findings 2 and 3 by now; the queued flush adds finding 5 as row 2.
    QCoreApplication::processEvents();
    ASSERT_EQ(GlobBledyFrm()->Model()->rowCount(), 3);
    const char* const xs[] = {"2,00", "3,00", "5,00"};
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, TFindingModel::kX), QString::fromUtf8(xs[row])) << row;
    // The person stood on finding 3 in row 2; with a row above it gone, the same finding is in row
    // 1.
    EXPECT_EQ(GlobBledyFrm()->List()->currentIndex().row(), 1);
    EXPECT_EQ(GlobBledyFrm()->windowTitle(), QString::fromUtf8("Lista błędów (3)"));
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(complaints.isEmpty()) << complaints.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ErrorList, ManyFindingsOfOneRunReachTheViewInOneBatch) {
  // Watches from after SetUp, so only this test's insertions are counted.
  QSignalSpy inserted(GlobBledyFrm()->Model(), &QAbstractItemModel::rowsInserted);
  QElapsedTimer clock;
  clock.start();
  const DPoint3d p(1, 2, 0);
  for (int i = 0; i < 100000; ++i) _GlobBledy_addPoint(&p, "punkt", 6001, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(GlobBledyFrm()->Model()->rowCount(), 100000);
  // A single insertion for all the rows shows that the appends shared one queued flush.
  EXPECT_EQ(inserted.count(), 1);
  GlobBledyFrm()->SetCurrentRow(99999);
  QCoreApplication::processEvents();
  // A wide limit, meant to catch work that grows out of proportion with the number of rows. It
  // covers adding, flushing and scrolling to the last row.
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_EQ(Cell(99999, TFindingModel::kNumber), "100000");
}

TEST(ErrorListModule, AnswersTheLoaderAndNamesCodes) {
  EXPECT_EQ(Param("baza"), "0");  // needs no database login
  EXPECT_EQ(Param("nazwa"), "Lista błędów");
  EXPECT_EQ(CodeName(4510), "Przewód ma różne opisy");
  // Has to be a code the catalogue does not hold, so that the name found afterwards can only come
  // from the registration.
  EXPECT_EQ(CodeName(123456), "");
  _GlobBledy_rejestrujTypBledu(123456, "Własny błąd");
  EXPECT_EQ(CodeName(123456), "Własny błąd");
}

}  // namespace

namespace {

// Findings of every shape kept side by side (texts alternating, none, several points and
// positions, a removal in the middle, a clear and a new run): each row gives back what was
// reported for it.
TEST(FindingList, EachRowGivesBackItsOwnFinding) {
  // A list of its own with no listeners set, so neither the window nor other tests are touched.
  auditor::TFindingList list;
  struct Reported {
    int code;
    std::uint8_t flag;
    const char* text;
    std::vector<DPoint3d> points;
    std::vector<std::uint32_t> positions;
  };
  // Rows 0 and 2 share a text with another between them, and so do rows 1 and 4, which takes the
  // lookup past the shortcut for a repeated last text. Row 3 has no text, points or positions at
  // all.
  const std::vector<Reported> reported = {
      {2010, 0, "Obiekty częściowo się pokrywają", {DPoint3d(1, 2, 0), DPoint3d(3, 4, 5)}, {7, 9}},
      {2011, 1, "Linia zdegenerowana", {DPoint3d(6, 7, 0)}, {11}},
      {2010, 0, "Obiekty częściowo się pokrywają", {DPoint3d(8, 9, 0), DPoint3d(10, 11, 0)}, {12, 13}},
      {9995, 3, "", {}, {}},
      {2012, 2, "Linia zdegenerowana", {}, {21, 22, 23, 24}},
  };
  const auto add = [&](const Reported& r) {
    const DPoint2d place(r.points.empty() ? 0.0 : r.points[0].x, r.points.empty() ? 0.0 : r.points[0].y);
    // A null place marks a finding without one; here that goes with having no points.
    list.Add(r.code, r.flag, r.text, r.points.data(), r.points.size(), r.positions.data(), r.positions.size(),
             r.points.empty() ? nullptr : &place);
  };
  const auto expect = [&](std::size_t row, const Reported& r) {
    SCOPED_TRACE(row);
    const auditor::TFinding f = list.At(row);
    EXPECT_EQ(f.code, r.code);
    EXPECT_EQ(f.flag, r.flag);
    EXPECT_EQ(f.text, r.text);
    EXPECT_EQ(list.TextAt(row), r.text);
    EXPECT_EQ(list.CodeAt(row), r.code);
    // Stops this check on a size mismatch, since the loop below indexes both vectors.
    ASSERT_EQ(f.points.size(), r.points.size());
    for (std::size_t i = 0; i < r.points.size(); ++i) EXPECT_EQ(f.points[i], r.points[i]);
    EXPECT_EQ(f.positions, r.positions);
    EXPECT_EQ(f.hasPlace, !r.points.empty());
    DPoint2d place;
    EXPECT_EQ(list.PlaceAt(row, place), !r.points.empty());
    if (f.hasPlace) {
      EXPECT_EQ(place, DPoint2d(r.points[0].x, r.points[0].y));
    }
  };
  for (const Reported& r : reported) add(r);
  ASSERT_EQ(list.Count(), reported.size());
  for (std::size_t i = 0; i < reported.size(); ++i) expect(i, reported[i]);
  // Drops a row from the middle: the rows behind it move up, yet must still find their own
  // stretches of the pools.
  ASSERT_TRUE(list.Remove(1));
  // Four rows are left, so index 4 is just past the end.
  EXPECT_FALSE(list.Remove(4));
  const std::vector<std::size_t> left = {0, 2, 3, 4};
  for (std::size_t i = 0; i < left.size(); ++i) expect(i, reported[left[i]]);
  // A finding handed over whole is kept as it came.
  auditor::TFinding whole;
  whole.code = 5;
  whole.text = "cały";
  whole.points = {DPoint3d(1, 1, 1)};
  whole.positions = {3};
  whole.hasPlace = true;
  whole.place = DPoint2d(-4, 4);
  // The returned index equals the count before the call, which is 4 after the removal.
  EXPECT_EQ(list.Add(whole), 4u);
  EXPECT_EQ(list.At(4).place, DPoint2d(-4, 4));
  EXPECT_EQ(list.At(4).text, "cały");
  list.Clear();
  EXPECT_TRUE(list.Empty());
  // After a clear the pools fill from the start again, and a text used before must be stored anew.
  // The other order of the rows would show up any stale offset or text index.
  add(reported[4]);
  add(reported[0]);
  expect(0, reported[4]);
  expect(1, reported[0]);
}

}  // namespace
