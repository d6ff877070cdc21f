// The transformation window driven as a user would: points read from a file or typed, a model
// chosen from the status button's menu, the fit computed, the residuals, mean error and worst
// points read off the window; the host calls of showing a point recorded by a fake host.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QCheckBox>
#include <QSpinBox>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "raster/forms/addpoint_vqrast.h"
#include "vcl/form_storage.h"
#include "raster/tests/helper_answers.h"
#include "raster/tests/helper_fake_host.h"
#include "win/msgbox.h"
#include "raster/forms/poziomczyszcz_vqrast.h"
#include "raster/program/pixora_main.h"
#include "raster/forms/raport_vqrast.h"
#include "testing/test_support.h"
#include "raster/forms/transf_vqrast.h"
#include "vcl/vcl.h"

namespace {

namespace fs = std::filesystem;

// Display line widths: name and four coordinates, and the three residual columns after them.
constexpr int kRowWidth = 5 + 4 * 14 + 3;
constexpr int kRowWidthWithResiduals = kRowWidth + 3 * 8;

struct Pair {
    std::string Name;
    double Xp, Yp, Xw, Yw;
};

class TransfWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ini_.Use(dir_ / "pixora.ini", true);
        vqtest::RecordMessageBoxes(boxes_, &boxAnswer_);
        vqtest::AnswerFileDialogs(dialogs_, answers_);
        window_ = std::make_unique<T_transfVQrast>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        window_.reset();
        win::SetFileDialogAnswerer({});
        win::SetMessageBoxAnswerer({});
        ini_.Restore();
    }

    T_transfVQrast& W() { return *window_; }

    template <class T>
    T* Find(const char* name) {
        T* w = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget& List() { return *Find<QListWidget>("chbPunkty"); }
    QString Label(const char* name) { return Find<QLabel>(name)->text(); }
    void Click(const char* button) { QTest::mouseClick(Find<QToolButton>(button), Qt::LeftButton); }

    // A menu entry chosen by its text.
    void Choose(const char* menu, const char* entry) {
        for (QAction* a : Find<QMenu>(menu)->actions())
            if (a->text() == QString::fromUtf8(entry)) return a->trigger();
        ADD_FAILURE() << entry << " not in " << menu;
    }

    // "Dodaj punkty dostosowania z pliku" with the open dialog answering a file of these pairs.
    void LoadPoints(const std::vector<Pair>& pairs) {
        std::string text;
        for (const Pair& p : pairs)
            text += p.Name + "\t" + vcl::FormatFloat("0.000", p.Xp) + "\t" +
                    vcl::FormatFloat("0.000", p.Yp) + "\t" + vcl::FormatFloat("0.000", p.Xw) + "\t" +
                    vcl::FormatFloat("0.000", p.Yw) + "\r\n";
        const fs::path file = dir_ / ("punkty" + std::to_string(++files_) + ".txt");
        vqtest::WriteFile(file, text);
        answers_.push_back(file.string());
        Click("sbAddFromFile");
    }

    void ClickRow(int row) {
        const QRect r = List().visualItemRect(List().item(row));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // The user toggles a row's check box with the space bar.
    void ToggleCheck(int row) {
        List().setCurrentRow(row);
        QTest::keyClick(&List(), Qt::Key_Space);
    }

    bool Red(int row) { return List().item(row)->foreground().color() == QColor(Qt::red); }
    bool HasResidualColumns(int row) {
        const int width = static_cast<int>(List().item(row)->text().size());
        EXPECT_TRUE(width == kRowWidth || width == kRowWidthWithResiduals) << width;
        return width == kRowWidthWithResiduals;
    }
    std::vector<bool> Checks() {
        std::vector<bool> v;
        for (int i = 0; i < List().count(); ++i) v.push_back(List().item(i)->checkState() == Qt::Checked);
        return v;
    }
    std::vector<int> RedRows() {
        std::vector<int> v;
        for (int i = 0; i < List().count(); ++i)
            if (Red(i)) v.push_back(i);
        return v;
    }
    QString ReportPane() { return W().raportVQrast->memRap->toPlainText(); }

    // Runs `fill` on the add-point dialog once it is up (it is modal).
    void WithDialog(std::function<void(T_addpointVQrast&)> fill) {
        QTimer::singleShot(0, window_.get(), [this, fill] {
            T_addpointVQrast* d = W().addpointVQrast;
            if (!d->isVisible()) return ADD_FAILURE() << "dialog not shown";
            fill(*d);
        });
    }
    static void Type(QLineEdit* edit, const char* text) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }

    vqtest::TempDir dir_;
    std::vector<win::MessageBoxCall> boxes_;
    int boxAnswer_ = win::IDOK;
    std::vector<win::FileDialogCall> dialogs_;
    std::deque<std::optional<std::string>> answers_;
    std::unique_ptr<T_transfVQrast> window_;

private:
    vqtest::ProgramIniSwap ini_;
    int files_ = 0;
};

// Pixel positions onto survey coordinates by an affine map, with small noise and one gross error.
std::vector<Pair> AffinePairs(int n, int grossRow, double gross) {
    std::mt19937 gen(7);
    auto unit = [&] { return static_cast<double>(gen()) / 4294967296.0; };
    std::vector<Pair> pairs;
    for (int i = 0; i < n; ++i) {
        const double x = 8000.0 * unit(), y = 6000.0 * unit();
        double X = 5500000.0 + 0.25 * x - 0.01 * y + 0.02 * (unit() - 0.5);
        const double Y = 7400000.0 + 0.012 * x + 0.25 * y + 0.02 * (unit() - 0.5);
        if (i == grossRow) X += gross;
        pairs.push_back({"P" + std::to_string(i + 1), x, y, X, Y});
    }
    return pairs;
}

// ---------------------------------------------------------------------------------------------
TEST_F(TransfWindowTest, OpensEmptyUnderHelmert) {
    EXPECT_EQ(W().windowTitle(), QStringLiteral("Transformacja rastra"));
    EXPECT_EQ(Find<QToolButton>("tbTransfId")->text(), QStringLiteral("Helmerta"));
    EXPECT_EQ(Label("LbMinLPunkt"), QStringLiteral("2"));
    EXPECT_EQ(Label("LbLPunkt"), QStringLiteral("0"));
    EXPECT_EQ(Label("Lbm0"), QStringLiteral("0.000m"));
    EXPECT_EQ(W().Computed, 0);
    EXPECT_EQ(W().ZoomFactor(), 2);  // "50%"
    for (const char* name : {"sbAddFromMap", "sbAddFromFile", "sbAddFromFinger", "sbModyfFinger", "sbSavePoints",
                             "sbViewPoint", "sbDeleteOne", "sbDeleteAll", "sbCompute", "sbOk", "sbCancel"}) {
        const QToolButton* button = W().findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name << ": a button without a hint";
    }
    EXPECT_EQ(Find<QToolButton>("sbCompute")->toolTip(), QStringLiteral("Oblicz transformację i pokaż raport"));
}

TEST_F(TransfWindowTest, FileOfPointsFittedShowsResidualsMeanErrorAndWorstPoints) {
    const std::vector<Pair> pairs = AffinePairs(10, 4, 50.0);
    LoadPoints(pairs);
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].title, "Wskaż plik ze współrzędnymi par punktów dostosowania w układzie geodezyjnym");
    ASSERT_EQ(List().count(), 10);
    EXPECT_EQ(Label("LbLPunkt"), QStringLiteral("10"));
    EXPECT_EQ(Checks(), std::vector<bool>(10, true));
    EXPECT_TRUE(List().item(0)->text().startsWith(QStringLiteral("P1    ")));
    EXPECT_TRUE(boxes_.empty());  // a clean file asks nothing

    Choose("pmTransf", "Afiniczna 1");
    EXPECT_EQ(Find<QToolButton>("tbTransfId")->text(), QStringLiteral("Afiniczna 1"));
    EXPECT_EQ(Label("LbMinLPunkt"), QStringLiteral("3"));
    ASSERT_EQ(W().Computed, 1);  // the type change recomputes

    Click("sbCompute");
    ASSERT_EQ(W().Computed, 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(W().raportVQrast->isVisible());  // a clean fit has nothing to report
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(HasResidualColumns(i)) << i;

    // m0 over 2k - 6 degrees of freedom, from the residuals the rows show.
    double sum = 0.0;
    std::vector<double> vp;
    for (const CalibPointBoxItem& item : W().Points) {
        sum += item.Point->Vx * item.Point->Vx + item.Point->Vy * item.Point->Vy;
        vp.push_back(std::hypot(item.Point->Vx, item.Point->Vy));
    }
    EXPECT_EQ(Label("Lbm0"), QString::fromStdString(vcl::FormatFloat("0.000", std::sqrt(sum / 14.0))) + "m");
    EXPECT_GT(std::sqrt(sum / 14.0), 1.0);

    // Ten points: the three largest residuals are red, the gross error first.
    EXPECT_EQ(W().WorstPoints[0], 4);
    std::vector<int> order(10);
    for (int i = 0; i < 10; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return vp[a] > vp[b]; });
    EXPECT_EQ((std::vector<int>(W().WorstPoints.begin(), W().WorstPoints.end())),
              (std::vector<int>(order.begin(), order.begin() + 3)));
    std::vector<int> red(order.begin(), order.begin() + 3);
    std::sort(red.begin(), red.end());
    EXPECT_EQ(RedRows(), red);

    // Unchecking the gross point recomputes without it: its row loses the residual columns.
    ToggleCheck(4);
    EXPECT_FALSE(Checks()[4]);
    EXPECT_EQ(W().Computed, 1);
    EXPECT_FALSE(HasResidualColumns(4));
    EXPECT_TRUE(HasResidualColumns(3));
    EXPECT_NE(W().WorstPoints[0], 4);
    EXPECT_LT(vcl::StrToFloat(Label("Lbm0").chopped(1).toStdString()), 0.05);
}

// Worst points: 1 mark up to 3 checked points, 2 up to 7, 3 from 8; none at or below the minimum.
TEST_F(TransfWindowTest, NumberOfWorstPointsFollowsTheCheckedCount) {
    const struct {
        int Points;
        const char* Model;
        int Marks;
    } cases[] = {{2, "Helmerta", 0}, {3, "Helmerta", 1}, {4, "Helmerta", 2}, {7, "Helmerta", 2},
                 {8, "Helmerta", 3}, {3, "Afiniczna 1", 0}, {4, "Afiniczna 1", 2}, {4, "Rzutowa", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Points) + " " + c.Model);
        Click("sbDeleteAll");
        LoadPoints(AffinePairs(c.Points, 0, 5.0));
        Choose("pmTransf", c.Model);
        ASSERT_EQ(W().Computed, 1);
        EXPECT_EQ(static_cast<int>(RedRows().size()), c.Marks);
        if (c.Marks == 0) {
            EXPECT_EQ(Label("Lbm0"), QStringLiteral("0.000m"));
        }
    }
}

// At the minimum the low models fit exactly: zero residuals, m0 0 and no red row.
TEST_F(TransfWindowTest, MinimumPointsFitExactly) {
    for (const char* model : {"Helmerta", "Rzutowa", "Afiniczna 1", "Afiniczna 2"}) {
        SCOPED_TRACE(model);
        Choose("pmTransf", model);
        const int minimum = Label("LbMinLPunkt").toInt();
        Click("sbDeleteAll");
        LoadPoints(AffinePairs(minimum, 0, 3.0));
        Click("sbCompute");
        ASSERT_EQ(W().Computed, 1);
        EXPECT_EQ(Label("Lbm0"), QStringLiteral("0.000m"));
        EXPECT_TRUE(RedRows().empty());
        for (const CalibPointBoxItem& item : W().Points) {
            EXPECT_NEAR(item.Point->Vx, 0.0, 1e-6);
            EXPECT_NEAR(item.Point->Vy, 0.0, 1e-6);
        }
    }
}

// m0 counts the model's unknowns: "Afiniczna 2" has five coefficients and a centre per axis.
TEST_F(TransfWindowTest, MeanErrorOfAfiniczna2UsesTwelveUnknowns) {
    LoadPoints(AffinePairs(9, 2, 4.0));
    Choose("pmTransf", "Afiniczna 2");
    ASSERT_EQ(W().Computed, 1);
    double sum = 0.0;
    for (const CalibPointBoxItem& item : W().Points)
        sum += item.Point->Vx * item.Point->Vx + item.Point->Vy * item.Point->Vy;
    EXPECT_EQ(Label("Lbm0"), QString::fromStdString(vcl::FormatFloat("0.000", std::sqrt(sum / (18.0 - 12.0)))) + "m");
}

TEST_F(TransfWindowTest, TooFewPointsClearResidualsWithoutAMessage) {
    LoadPoints(AffinePairs(5, 0, 2.0));
    ASSERT_EQ(W().Computed, 1);
    ASSERT_TRUE(HasResidualColumns(0));
    for (int row : {1, 2, 3, 4}) ToggleCheck(row);  // one checked point under Helmert
    EXPECT_EQ(W().Computed, 0);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(HasResidualColumns(i)) << i;
    EXPECT_EQ(Label("Lbm0"), QStringLiteral("0.000m"));
    EXPECT_TRUE(RedRows().empty());
    EXPECT_TRUE(boxes_.empty());
}

// A fit the solver cannot make (collinear points) is not marked computed; its error line reaches
// the report through the question.
TEST_F(TransfWindowTest, FailedFitStaysUncomputedAndReportsTheSolverLine) {
    std::vector<Pair> pairs = AffinePairs(6, 0, 0.0);
    for (Pair& p : pairs) p.Yp = 512.0;
    LoadPoints(pairs);
    ASSERT_EQ(W().Computed, 1);  // Helmert takes collinear points
    boxes_.clear();

    Choose("pmTransf", "Afiniczna 1");
    EXPECT_EQ(W().Computed, 0);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(HasResidualColumns(i));
    EXPECT_EQ(Label("Lbm0"), QStringLiteral("0.000m"));
    EXPECT_TRUE(RedRows().empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Wystąpiły błędy w obliczaniu współczynników transformacji, czy chcesz je zobaczyć?");
    EXPECT_EQ(boxes_[0].caption, "VAduravo");
    EXPECT_TRUE(W().raportVQrast->isVisible());
    EXPECT_TRUE(ReportPane().contains(QStringLiteral("E Dzielisz przez zero!!!")));

    // The button gives the same answer: still not computed.
    Click("sbCompute");
    EXPECT_EQ(W().Computed, 0);
    EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(TransfWindowTest, BadLinesOfThePointsFileAreReported) {
    const fs::path file = dir_ / "zle.txt";
    vqtest::WriteFile(file, "P1\t100.000\t200.000\t550.500\t740.250\r\nP2 1 2 3\r\nP3\tabc\t1\t2\t3\r\n");
    answers_.push_back(file.string());
    Click("sbAddFromFile");
    EXPECT_EQ(List().count(), 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              "Wystąpiły błędy przy wczytywaniu pliku współrzędnych punktów do kalibracji, czy chcesz je zobaczyć?");
    EXPECT_TRUE(ReportPane().contains(QStringLiteral("E Niewłaściwa ilość kolumn w linii: 2")));
    EXPECT_TRUE(ReportPane().contains(QStringLiteral("E Wystąpiły problemy z konwersją dla linii: 3")));
}

TEST_F(TransfWindowTest, TypedPointIsAddedCheckedAndBadNumbersKeepTheDialogOpen) {
    WithDialog([](T_addpointVQrast& d) {
        EXPECT_EQ(d.focusWidget(), d.edNr);
        Type(d.edNr, " K7 ");
        QTest::keyClick(d.edNr, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.edXp);
        Type(d.edXp, "100.5");
        Type(d.edYp, "2x");
        Type(d.edXw, "5500000.25");
        Type(d.edYw, "7400000");
        QTest::mouseClick(d.sbOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());  // "2x" refused
        Type(d.edYp, "200");
        d.edYw->setFocus();
        QTest::keyClick(d.edYw, Qt::Key_Return);  // Enter in the last edit is OK
    });
    Click("sbAddFromFinger");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Nieprawidłowe wartości współrzędnych lub ich brak, ERROR: \"2x\" nie jest liczbą");
    EXPECT_EQ(boxes_[0].caption, "VADuravo");
    ASSERT_EQ(List().count(), 1);
    EXPECT_TRUE(Checks()[0]);
    const PKT_& p = *W().Points[0].Point;
    EXPECT_EQ(p.Name, "K7");
    EXPECT_EQ(p.Xp, 100.5);
    EXPECT_EQ(p.Yp, 200.0);
    EXPECT_EQ(p.Xw, 5500000.25);
    EXPECT_EQ(p.Yw, 7400000.0);

    // Cancel: the list and the fit stay as they are.
    WithDialog([](T_addpointVQrast& d) { QTest::mouseClick(d.sbCancel, Qt::LeftButton); });
    Click("sbAddFromFinger");
    EXPECT_EQ(List().count(), 1);

    // A typed point without a name takes its number.
    WithDialog([](T_addpointVQrast& d) {
        d.edNr->clear();
        Type(d.edXp, "300");
        QTest::mouseClick(d.sbOk, Qt::LeftButton);
    });
    Click("sbAddFromFinger");
    ASSERT_EQ(List().count(), 2);
    EXPECT_EQ(W().Points[1].Point->Name, std::to_string(W().Points[1].Point->Nr));
    EXPECT_EQ(W().Points[1].Point->Nr, p.Nr + 1);
    EXPECT_EQ(W().Computed, 1);  // two points under Helmert
}

TEST_F(TransfWindowTest, EditReplacesThePointAndCancelStillRecomputes) {
    LoadPoints(AffinePairs(4, 0, 0.0));
    ClickRow(1);
    WithDialog([](T_addpointVQrast& d) {
        EXPECT_EQ(d.edNr->text(), QStringLiteral("P2"));
        Type(d.edNr, "");
        Type(d.edXw, "5500100.000");
        QTest::mouseClick(d.sbOk, Qt::LeftButton);
    });
    Click("sbModyfFinger");
    EXPECT_EQ(W().Points[1].Point->Name, "P2");  // an empty name keeps the old one
    EXPECT_EQ(W().Points[1].Point->Xw, 5500100.0);
    EXPECT_TRUE(List().item(1)->text().contains(QStringLiteral("5500100.000")));

    // Cancel still recomputes (Computed cleared as the drawing interface does it).
    W().Computed = 0;
    WithDialog([](T_addpointVQrast& d) { QTest::mouseClick(d.sbCancel, Qt::LeftButton); });
    Click("sbModyfFinger");
    EXPECT_EQ(W().Computed, 1);
}

TEST_F(TransfWindowTest, CheckMenuAndDeletion) {
    LoadPoints(AffinePairs(3, 0, 0.0));
    Click("sbDeleteOne");  // nothing selected: nothing removed
    EXPECT_EQ(List().count(), 3);
    ToggleCheck(1);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true}));
    Choose("pmPunkty", "Odwróć zaznaczenie");
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(W().Computed, 0);  // one checked point
    Choose("pmPunkty", "Zaznacz wszystkie");
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(W().Computed, 1);
    Choose("pmPunkty", "Odznacz wszystkie");
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false}));

    ClickRow(1);
    Click("sbDeleteOne");
    ASSERT_EQ(List().count(), 2);
    EXPECT_EQ(W().Points[1].Point->Name, "P3");
    EXPECT_EQ(Label("LbLPunkt"), QStringLiteral("2"));
    Click("sbDeleteAll");
    EXPECT_EQ(List().count(), 0);
    EXPECT_TRUE(W().Points.empty());
}

// With a host bound, a click on a row while sbViewPoint is down zooms to the point.
TEST_F(TransfWindowTest, ShowingAPointCallsTheHost) {
    LoadPoints({{"A", 100.0, 200.0, 110.0, 204.0}, {"B", 300.0, 300.0, 300.0, 300.0}});
    ClickRow(0);  // no host: nothing to call, nothing breaks
    vqtest::RecordingHost host;
    ClickRow(0);  // sbViewPoint up: the view stays
    EXPECT_TRUE(host.Calls.empty());

    Click("sbViewPoint");
    ASSERT_TRUE(Find<QToolButton>("sbViewPoint")->isChecked());
    // Centre (105, 202), half sizes 5 and 2 widened to the view's proportions (square alone).
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"ZoomToRange 100.000 197.000 110.000 207.000 0 1 2",
                                                     "AddBuiltElement 0 2", "EndBuild"}));
    host.Calls.clear();
    Choose("pmZoom", "10%");
    ClickRow(1);  // the same point in both systems: 0.001 half sizes
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"ZoomToRange 299.999 299.999 300.001 300.001 0 1 10",
                                                     "AddBuiltElement 0 2", "EndBuild"}));
    host.Calls.clear();
    Click("sbViewPoint");
    ClickRow(0);
    EXPECT_TRUE(host.Calls.empty());
}

// Tool bar and status bar placement go to the INI section and come back on the next show.
TEST_F(TransfWindowTest, ToolBarPlacementIsKeptInTheIniFile) {
    QToolBar* bar = Find<QToolBar>("tbPunkty");
    W().addToolBar(Qt::LeftToolBarArea, bar);  // the user docks it on the left
    Choose("pmPunkty", "Pasek stanu");
    EXPECT_TRUE(W().statusBar()->isHidden());
    W().close();
    {
        QSettings ini(QString::fromStdString((dir_ / "pixora.ini").string()), QSettings::IniFormat);
        EXPECT_TRUE(ini.childGroups().contains(QStringLiteral("ToolBaryTransformacja")));
    }
    window_ = std::make_unique<T_transfVQrast>();
    EXPECT_EQ(W().toolBarArea(Find<QToolBar>("tbPunkty")), Qt::TopToolBarArea);
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_EQ(W().toolBarArea(Find<QToolBar>("tbPunkty")), Qt::LeftToolBarArea);
    EXPECT_TRUE(W().statusBar()->isHidden());
    for (QAction* a : Find<QMenu>("pmPunkty")->actions())
        if (a->text() == QStringLiteral("Pasek stanu")) {
            EXPECT_FALSE(a->isChecked());
        }
}

TEST_F(TransfWindowTest, CancelClosesTheWindow) {
    Click("sbCancel");
    EXPECT_FALSE(W().isVisible());
}

// The cleaning-level dialog the window owns: limits by filter kind, thresholds by their boxes.
TEST_F(TransfWindowTest, CleaningLevelDialogFollowsTheFilterKind) {
    T_poziomCzyszczMonoVQrast& d = *W().poziomCzyszczMonoVQrast;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Zaczernienie"));
    const struct {
        int Kind, Max;
        int Line;  // 1 enabled, 0 disabled, -1 as before
    } cases[] = {{100, 4, 0}, {101, 4, 0}, {102, 9, 0},  {103, 25, 0}, {104, 50, 1}, {105, 50, 1},
                 {106, 50, 1}, {107, 50, 1}, {108, 50, 1}, {103, 25, 0}, {109, 21, -1}, {99, 21, -1}};
    bool line = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        d.Kind = c.Kind;
        d.UpdateControls();
        if (c.Line >= 0) line = c.Line == 1;
        EXPECT_EQ(d.sePoziomDoZaczernienia->maximum(), c.Max);
        EXPECT_EQ(d.sePoziomDoWymazania->maximum(), c.Max);
        EXPECT_EQ(d.seDlugLinii->maximum(), 50);
        EXPECT_EQ(d.seDlugLinii->isEnabled(), line);
    }
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.chbPut, Qt::LeftButton);
    EXPECT_FALSE(d.chbPut->isChecked());
    EXPECT_FALSE(d.sePoziomDoZaczernienia->isEnabled());
    EXPECT_TRUE(d.sePoziomDoWymazania->isEnabled());
    d.reject();
}

// The converter window creates its transformation window and deletes it with itself.
TEST(ConverterTransfWindow, CreatedAndDeletedWithTheConverter) {
    vqtest::TempDir dir;
    const fs::path before = vcl::ProgramIniFile();
    vcl::SetProgramIniFile(dir / "pixora.ini");
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    QPointer<T_transfVQrast> transf;
    QPointer<T_raportVQrast> report;
    {
        T_PixoraMain main;
        ASSERT_TRUE(main.GflReady);
        ASSERT_NE(main.Transf, nullptr);
        transf = main.Transf;
        report = main.Transf->raportVQrast;
        EXPECT_EQ(transf->parent(), nullptr);
        EXPECT_FALSE(transf->isVisible());
        EXPECT_NE(main.Transf->matrixCmp, nullptr);
    }
    EXPECT_TRUE(transf.isNull());
    EXPECT_TRUE(report.isNull());
    win::SetMessageBoxAnswerer({});
    vcl::SetProgramIniFile(before);
}

}  // namespace
