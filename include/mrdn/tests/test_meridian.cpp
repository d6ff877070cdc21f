// The binding of the coordinate library and the library itself: version checks on stand-in
// modules, the systems table, choice of systems, identity and round trips.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <utility>

#include "win/module.h"
#include "mrdn/mrdn_binding.h"

namespace {

// 2000 zone 5 and 1992 coordinates (northing, easting) of points in western Poland.
struct Point {
    double first, second;
};
// The first point lies on the zone's central meridian, at easting 5500000; the second is about 69
// km west of it and the third 60 km east, so both sides of the zone are covered.
constexpr Point kZone5Points[] = {{5763000.0, 5500000.0}, {5650123.456, 5430987.654}, {5930000.0, 5560000.0}};

// A failed ASSERT returns only from this helper, not from the test that called it, so callers
// still assert on whatever they bind next.
void LoadMeridian() { ASSERT_NE(win::LoadLibrary("meridian.dll"), nullptr) << "libmeridian.so beside the tests"; }

// Works only after the library is loaded, since the export is looked up by name in the loaded
// module. A null result means the export was not found, and both callers check for it.
MrdnSetChoiceAnswererFn SetAnswerer() {
    return reinterpret_cast<MrdnSetChoiceAnswererFn>(
        win::GetProcAddress(win::GetModuleHandle("meridian.dll"), "mrdn_SetChoiceAnswerer"));
}

// The export is a variable, not a function, so the address found is the live counter: reading
// through it later shows objects destroyed in the meantime.
int* FakeDeletedCounter(const char* module) {
    return static_cast<int*>(win::GetProcAddress(win::GetModuleHandle(module), "mrdnfake_Deleted"));
}

// Starting from -1 tells outputs that were not written apart from 0, 0, which stands for no choice
// made yet. The object in m must not be null.
std::pair<int, int> Chosen(const AbstractMRDNS& m) {
    int s = -1, t = -1;
    m.Object()->ChosenSystems(&s, &t);
    return {s, t};
}

// --- binding --------------------------------------------------------------------------------

TEST(MrdnBinding, MissingModuleAnswers1000) {
    AbstractMRDNS m(NewMrdnObject("mrdnabsent.dll"));
    EXPECT_EQ(m.Object(), nullptr);
    EXPECT_EQ(m.ChooseSystems(-1, "VQrast.dll"), kMrdnMissing);
    // 7 and 8 are marks: finding them unchanged afterwards proves that a failed call leaves the
    // caller's variables alone.
    double a = 7, b = 8;
    EXPECT_EQ(m.TransformPoint(1, 2, &a, &b), kMrdnMissing);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
}

TEST(MrdnBinding, BindsOnlyAModuleAlreadyLoaded) {
    // This has to run before the LoadLibrary below and needs a module name no earlier test has
    // loaded, because a loaded module stays visible to the rest of the process.
    EXPECT_EQ(NewMrdnObject("mrdnfirst.dll"), nullptr);
    ASSERT_NE(win::LoadLibrary("mrdnfirst.dll"), nullptr);
    // 2.1 is the first version accepted.
    std::unique_ptr<AbstractMRDN> object(NewMrdnObject("mrdnfirst.dll"));
    EXPECT_NE(object, nullptr);
}

TEST(MrdnBinding, ModuleWithoutFactoryOrObjectGivesNull) {
    for (const char* module : {"mrdnnull.dll", "mrdnnofactory.dll"}) {
        SCOPED_TRACE(module);
        ASSERT_NE(win::LoadLibrary(module), nullptr);
        EXPECT_EQ(NewMrdnObject(module), nullptr);
        AbstractMRDNS m(NewMrdnObject(module));
        EXPECT_EQ(m.ChooseSystems(-1, "Pixora.exe"), kMrdnMissing);
    }
}

TEST(MrdnBinding, OldVersionIsRefusedAndItsObjectFreed) {
    const struct {
        const char* module;
        const char* loaded;
    } cases[] = {{"mrdnold.dll", "2.0"}, {"mrdnnover.dll", "0.0"}};  // no version export counts as 0
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        ASSERT_NE(win::LoadLibrary(c.module), nullptr);
        int* deleted = FakeDeletedCounter(c.module);
        ASSERT_NE(deleted, nullptr);
        const std::string text = std::string("Nieprawidłowa wersja meridian.dll (Wymagana 2.1 lub wyższa, "
                                             "aktualnie wgrana: ") + c.loaded + ") !";
        try {
            NewMrdnObject(c.module);
            // Records the failure without leaving the test, so the counter below is still checked.
            ADD_FAILURE() << "no exception";
        } catch (const EMrdnVersion& e) {
            EXPECT_EQ(e.what(), text);
        }
        // One destruction shows that the object had already been created when the version was
        // refused, and was freed before the exception got here. The counter is not reset, so
        // binding the same module again in this process would raise it to 2.
        EXPECT_EQ(*deleted, 1);
    }
}

TEST(MrdnBinding, BindsTheLoadedMeridian) {
    LoadMeridian();
    const auto version =
        reinterpret_cast<MrdnVersionFn>(win::GetProcAddress(win::GetModuleHandle("meridian.dll"), "_mrdnWersja"));
    ASSERT_NE(version, nullptr);
    EXPECT_GT(version(), 0x20000);
    AbstractMRDNS m;
    EXPECT_NE(m.Object(), nullptr);
}

// --- library ----------------------------------------------------------------------------------

class Meridian : public ::testing::Test {
protected:
    // The order matters: the binding finds only a module that is already loaded, so the wrapper is
    // created here and not as a plain member, which would be built before SetUp. A fatal failure
    // here keeps the test body from running.
    void SetUp() override {
        LoadMeridian();
        m_ = std::make_unique<AbstractMRDNS>();
        ASSERT_NE(m_->Object(), nullptr);
    }
    // The answerer and its user pointer stay registered in the library, and the pointer may refer
    // to a local of the finished test. Clearing them also lets the dialog tests get the real
    // dialog.
    void TearDown() override {
        if (auto set = SetAnswerer()) set(nullptr, nullptr);
    }
    // Calls through this return the library's own result codes, whereas the wrapper's
    // TransformPoint turns a failure of the library into EMrdnTransform.
    AbstractMRDN* obj() { return m_->Object(); }
    std::unique_ptr<AbstractMRDNS> m_;
};

// Runs first in the process: before any choice nothing can be transformed.
TEST_F(Meridian, NothingTransformsBeforeAChoice) {
    // The choice belongs to the library, not to the object, and SetSystems refuses 0, 0, so a test
    // cannot return to the unchosen state and can only skip.
    if (Chosen(*m_) != std::pair(0, 0)) GTEST_SKIP() << "a choice was made earlier in this process";
    double a = 7, b = 8;
    EXPECT_NE(obj()->TransformPoint(5763000, 5500000, &a, &b), 0);
    EXPECT_EQ(a, 7);
    EXPECT_THROW(m_->TransformPoint(5763000, 5500000, &a, &b), EMrdnTransform);
}

TEST_F(Meridian, UnknownCodesAreRefusedAndTheChoiceStays) {
    ASSERT_EQ(obj()->SetSystems(2176, 2180), 0);
    // The bad code stands on either side or on both; 4326 and 25834 are real EPSG codes that the
    // library does not offer.
    const std::pair<int, int> unknown[] = {{4326, 2180}, {2180, 0}, {0, 0}, {2180, 25834}, {-1, 2176}};
    for (const auto& [s, t] : unknown) {
        SCOPED_TRACE(testing::Message() << s << " -> " << t);
        EXPECT_NE(obj()->SetSystems(s, t), 0);
        // Catches a half-applied change: storing the source of 2180 -> 0 before checking the
        // target would show 2180 here.
        EXPECT_EQ(Chosen(*m_), std::pair(2176, 2180));
    }
}

TEST_F(Meridian, SameSystemTwiceIsTheExactIdentity) {
    for (int epsg : {2180, 3120, 2179}) {
        ASSERT_EQ(obj()->SetSystems(epsg, epsg), 0);
        // The fractions make any trip through projection formulas visible in the last digits. For
        // 2180 the easting 6543210.99 is also far outside the system, so the identity has to
        // answer without refusing the point.
        const double first = 512345.678901234, second = 6543210.987654321;
        double a = 0, b = 0;
        EXPECT_EQ(m_->TransformPoint(first, second, &a, &b), 0);
        EXPECT_EQ(a, first);
        EXPECT_EQ(b, second);
    }
}

TEST_F(Meridian, RoundTripThrough1992WithinAMillimetre) {
    for (const Point& p : kZone5Points) {
        SCOPED_TRACE(testing::Message() << p.first << " " << p.second);
        double n92 = 0, e92 = 0, n = 0, e = 0;
        ASSERT_EQ(obj()->SetSystems(2176, 2180), 0);
        ASSERT_EQ(m_->TransformPoint(p.first, p.second, &n92, &e92), 0);
        // 1992 coordinates of western Poland: northing ~ 300-700 km, easting ~ 170-300 km.
        EXPECT_GT(n92, 300000);
        // The round trip alone would also pass if points came back unchanged; a northing still at
        // 5763000 fails this bound.
        EXPECT_LT(n92, 800000);
        EXPECT_GT(e92, 100000);
        EXPECT_LT(e92, 350000);
        ASSERT_EQ(obj()->SetSystems(2180, 2176), 0);
        ASSERT_EQ(m_->TransformPoint(n92, e92, &n, &e), 0);
        EXPECT_NEAR(n, p.first, 1e-3);
        EXPECT_NEAR(e, p.second, 1e-3);
    }
}

TEST_F(Meridian, NorthingComesFirst) {
    // A point on the central meridian of 2000 zone 6 (18 E) has its easting at the false easting
    // 6500000 m, and in 1992 (central meridian 19 E) lies west of 500000 m.
    ASSERT_EQ(obj()->SetSystems(2177, 2180), 0);
    double n = 0, e = 0;
    ASSERT_EQ(m_->TransformPoint(5800000, 6500000, &n, &e), 0);
    // One degree of longitude at this latitude is about 68 km, so the easting should come out near
    // 432000.
    EXPECT_LT(e, 500000);
    EXPECT_GT(e, 400000);
    // The tolerance covers the different scale factors, 0.9993 for 1992 against 0.999923 for 2000,
    // which alone take about 3.6 km off the northing.
    EXPECT_NEAR(n, 5800000 - 5300000, 10000);  // 1992 false northing is -5300000 m
}

TEST_F(Meridian, PointsItCannotTransformFail) {
    ASSERT_EQ(obj()->SetSystems(2180, 2176), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Point bad[] = {
        {nan, 200000}, {500000, inf},
        {5763000, 5500000},  // 2000 zone 5 coordinates taken for 1992
        {1e12, -1e12},
    };
    for (const Point& p : bad) {
        SCOPED_TRACE(testing::Message() << p.first << " " << p.second);
        double a = 7, b = 8;
        EXPECT_NE(obj()->TransformPoint(p.first, p.second, &a, &b), 0);
        // A refused point must not leave a partial result, whether the failure arrives as a code
        // or, below, as an exception.
        EXPECT_EQ(a, 7);
        EXPECT_EQ(b, 8);
        EXPECT_THROW(m_->TransformPoint(p.first, p.second, &a, &b), EMrdnTransform);
        EXPECT_EQ(a, 7);
    }
}

TEST_F(Meridian, ChoiceAppliesToEveryObject) {
    // The program chooses on one window's object and transforms on another's.
    AbstractMRDNS other;
    ASSERT_EQ(obj()->SetSystems(2176, 2180), 0);
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    ASSERT_EQ(m_->TransformPoint(5763000, 5500000, &a1, &b1), 0);
    ASSERT_EQ(other.TransformPoint(5763000, 5500000, &a2, &b2), 0);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);
    // Now the choice goes the other way, from the second object to the first. The identity makes
    // it plain: m_ returns 5763000 itself, where 2176 -> 2180 would give a northing of several
    // hundred thousand.
    ASSERT_EQ(other.Object()->SetSystems(2180, 2180), 0);
    ASSERT_EQ(m_->TransformPoint(5763000, 5500000, &a1, &b1), 0);
    EXPECT_EQ(a1, 5763000);
}

// An answerer that records the preselection and answers from a table row.
struct AnswerCase {
    int answer;  // 0 OK, else cancel
    int source, target;
    int expectResult;  // 0 or non-zero (1)
};
struct AnswerState {
    AnswerCase c;
    int seenSource = -1, seenTarget = -1;
};
int Answer(void* user, int* source, int* target) {
    auto* st = static_cast<AnswerState*>(user);
    // The pointers carry the preselection in and the answer out, so the incoming values must be
    // saved before they are overwritten.
    st->seenSource = *source;
    st->seenTarget = *target;
    *source = st->c.source;
    *target = st->c.target;
    // The codes are written even for a cancel, so the cancelled row also proves that the library
    // ignores them.
    return st->c.answer;
}

TEST_F(Meridian, ChoiceThroughAnAnswerer) {
    const MrdnSetChoiceAnswererFn set = SetAnswerer();
    ASSERT_NE(set, nullptr);
    const AnswerCase cases[] = {
        {0, 2177, 2180, 0},  // both chosen
        {1, 2178, 2179, 1},  // cancelled: the choice stays
        {0, 2177, 4326, 1},  // a code the library does not offer
        {0, 3120, 3120, 0},  // the same system twice
    };
    ASSERT_EQ(obj()->SetSystems(2176, 2176), 0);
    std::pair<int, int> expected(2176, 2176);
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target);
        AnswerState st{c};
        set(&Answer, &st);
        const int r = m_->ChooseSystems(-1, "VQrast.dll");
        EXPECT_EQ(r != 0, c.expectResult != 0) << r;
        EXPECT_EQ(std::pair(st.seenSource, st.seenTarget), expected);  // preselects the current choice
        // Only an accepted row moves the expectation: it becomes 2177, 2180 after the first row,
        // stays so through the cancelled and unknown ones, and ends at 3120, 3120.
        if (c.expectResult == 0) expected = {c.source, c.target};
        EXPECT_EQ(Chosen(*m_), expected);
    }
}

// Drives the modal dialog as a user would: waits for it to show, then acts on it. Gives up after
// a few seconds and closes whatever modal window there is, so a run never blocks.
class DialogDriver {
public:
    // Create the driver before calling ChooseSystems, which blocks in the dialog's event loop; the
    // timer fires inside that loop.
    explicit DialogDriver(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }

private:
    void Tick() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->objectName() == "MrdnChoiceDialog") {
            // Stopped before acting, so that no later tick can act on the dialog a second time.
            timer_.stop();
            act_(dialog);
        } else if (--triesLeft_ <= 0) {
            timer_.stop();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        }
    }
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    // 500 ticks of 10 ms give about 5 seconds.
    int triesLeft_ = 500;
};

TEST_F(Meridian, DialogChoosesBothSystems) {
    ASSERT_EQ(obj()->SetSystems(2178, 2180), 0);
    QStringList items, labels;
    int preSource = -1, preTarget = -1;
    DialogDriver driver([&](QWidget* dialog) {
        auto* source = dialog->findChild<QComboBox*>("cmbUkladPierwotny");
        auto* target = dialog->findChild<QComboBox*>("cmbUkladWtorny");
        auto* ok = dialog->findChild<QPushButton*>("btnOK");
        // Closing lets the blocked ChooseSystems return, and the expectations after it then report
        // the failure.
        if (!source || !target || !ok) {
            dialog->close();
            return;
        }
        for (int i = 0; i < source->count(); ++i) items << source->itemText(i);
        for (QLabel* l : dialog->findChildren<QLabel*>()) labels << l->text();
        // Read before the selections are changed below, while the boxes still show the current
        // choice.
        preSource = source->currentData().toInt();
        preTarget = target->currentData().toInt();
        source->setCurrentIndex(source->findText(QString::fromUtf8("Układ 1965 strefa 1")));
        target->setCurrentIndex(target->findText(QString::fromUtf8("Układ 2000 strefa 8")));
        ok->click();
    });
    EXPECT_EQ(m_->ChooseSystems(-1, "Pixora.exe"), 0);
    EXPECT_EQ(Chosen(*m_), std::pair(3120, 2179));
    EXPECT_EQ(preSource, 2178);
    EXPECT_EQ(preTarget, 2180);
    // Five zones of 1965, four of 2000 and the single 1992 system.
    EXPECT_EQ(items.size(), 10);
    EXPECT_TRUE(items.contains(QString::fromUtf8("Układ 1965 strefa 5")));
    EXPECT_TRUE(items.contains(QString::fromUtf8("Układ 2000 strefa 5")));
    EXPECT_TRUE(items.contains(QString::fromUtf8("Układ 1992")));
    EXPECT_TRUE(labels.contains(QString::fromUtf8("Układ pierwotny:")));
    EXPECT_TRUE(labels.contains(QString::fromUtf8("Układ wtórny:")));
}

TEST_F(Meridian, DialogCancelKeepsTheChoice) {
    ASSERT_EQ(obj()->SetSystems(2176, 2180), 0);
    DialogDriver driver([](QWidget* dialog) {
        // Moves the target first, so a dialog that stored selections as they changed would be
        // caught by the check of the choice below.
        if (auto* target = dialog->findChild<QComboBox*>("cmbUkladWtorny")) target->setCurrentIndex(0);
        if (auto* cancel = dialog->findChild<QPushButton*>("btnAnuluj"); cancel && cancel->text() == "Anuluj")
            cancel->click();
        else
            dialog->close();
    });
    EXPECT_EQ(m_->ChooseSystems(-1, "VQrast.dll"), 1);
    EXPECT_EQ(Chosen(*m_), std::pair(2176, 2180));
}

}  // namespace
