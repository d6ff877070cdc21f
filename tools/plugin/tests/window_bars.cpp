// The tools window's bars in the interactive host as a person uses them: a way of placing clicked
// on the bar, data points in the view, the element written; the keys of the running tool's bar.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "bar_keys.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "numerix/numerix.h"
#include "vqad/host/tests/window_fixture.h"
#include "tools/tests/window_widgets.h"
#include "testing/pointer_moves.h"

namespace vqad::host::test {

namespace {

// Answers the next modal text picker, polling for it (it shows inside the start that asks):
// types the text and presses OK, or cancels it.
void AnswerPicker(const QString& text) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, text] {
        QWidget* picker = QApplication::activeModalWidget();
        if (!picker || picker->objectName() != QLatin1String("vqtSelectTextFrm")) {
            if (++*tries > 200) poll->deleteLater();  // none came
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (text.isEmpty()) {
            QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("CancelTB")), Qt::LeftButton);
            return;
        }
        auto* edit = picker->findChild<QLineEdit*>(QStringLiteral("M"));
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("ApplyTB")), Qt::LeftButton);
    });
    poll->start(20);
}

// A button of the tools window's bars (the host may dock them; the plug-in has its own copy of
// the bar classes, so the test knows them as tool buttons).
QToolButton* BarButton(const char* name) { return FindWidget<QToolButton>(name); }

const TMBTextElement* LastText(TMBFile* f) {
    for (filefposTYP p = f->ElementCount(); p-- > 1;)
        if (const auto* t = dynamic_cast<const TMBTextElement*>(f->getElement(p)); t && !t->IsDeleted()) return t;
    return nullptr;
}

// A data point as a person gives it: the cursor moves there, then the click.
void ClickAt(GlView* view, QPoint at) {
    EXPECT_TRUE(vqtest::MovePointer(view, at));
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

// The mapping the test clicks by. Starting a tool may show its option bar in a new row of the
// tools dock: the view, a few pixels shorter, refits its range. Restore puts back the world point
// at the view's top-left corner and the scale once the window has settled.
class HeldMapping {
public:
    explicit HeldMapping(GlView* view) : view_(view) {
        const DPoint3d a = view->ToWorld(QPointF(0, 0)), b = view->ToWorld(QPointF(1, 0));
        x0_ = a.x;
        y0_ = a.y;
        scale_ = b.x - a.x;
    }
    void Restore() const {
        QCoreApplication::processEvents();
        view_->SetRange(
            MBRange(x0_, y0_ - scale_ * view_->height(), x0_ + scale_ * view_->width(), y0_));
        QCoreApplication::processEvents();
    }

private:
    GlView* view_;
    double x0_ = 0, y0_ = 0, scale_ = 1;
};

DPoint2d World(const GlView* view, QPoint at) {
    DPoint2d p = view->ToWorld(QPointF(at)).xy();
    roundDPoint2d(p);
    return p;
}

// The one line of the drawing, in world units.
struct WorldLine {
    DPoint2d a, b;
    double Angle() const { return std::atan2(b.y - a.y, b.x - a.x); }
    // The point of the line nearest p; held within the ends when clamp.
    DPoint2d Foot(const DPoint2d& p, bool clamp = true) const {
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        if (clamp) t = std::clamp(t, 0.0, 1.0);
        return {a.x + t * dx, a.y + t * dy};
    }
};

WorldLine OnlyLine(TMBFile* f) {
    for (filefposTYP p = 1; p < f->ElementCount(); ++p)
        if (const auto* l = dynamic_cast<const TMBLineElement*>(f->getElement(p)); l && !l->IsDeleted())
            return {l->Points().front(), l->Points().back()};
    ADD_FAILURE() << "no line";
    return {};
}

// Angles equal as directions.
void ExpectSameAngle(double got, double want) {
    EXPECT_NEAR(std::remainder(got - want, 2 * std::numbers::pi), 0.0, 1e-4) << got << " for " << want;
}

void ExpectNear(const DPoint2d& got, const DPoint2d& want) {
    EXPECT_NEAR(got.x, want.x, 0.01);
    EXPECT_NEAR(got.y, want.y, 0.01);
}

struct WayCase {
    const char* button;
    std::vector<QPoint> clicks;
    bool leader;
};

}  // namespace

// The plug-in loaded in the window. Its bars are the plug-in's and live from test to test: each
// test leaves their checkable buttons as it found them.
class BarsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
        KeyIn("load module vqtool.dll");
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QToolButton*>(w); b && b->isCheckable()) states_.emplace_back(b, b->isChecked());
    }
    void TearDown() override {
        KeyIn("select");
        // Released first, so that a button pressed again in its group leaves the others up.
        for (const bool down : {false, true})
            for (const auto& [b, was] : states_)
                if (b && was == down) b->setChecked(down);
        states_.clear();
        WindowTest::TearDown();
    }

private:
    std::vector<std::pair<QPointer<QToolButton>, bool>> states_;
};

TEST_F(BarsTest, TextWaysClickedOnTheBarPlaceTheirText) {
    view->SetRange(MBRange(0, 0, view->width(), view->height()));
    const HeldMapping mapping(view);
    Drawing()->SetAktywnaWarstwa(1928);
    const WayCase cases[] = {
        {"odnAuto", {{200, 150}, {260, 120}}, true},
        {"opisProsty", {{220, 300}}, false},
        {"odnLeft", {{300, 150}, {360, 120}}, true},
        {"opis2pt", {{100, 400}, {200, 400}}, false},
        {"odnRight", {{400, 150}, {460, 120}}, true},
    };
    std::size_t count = 0;
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.button);
        AnswerPicker(QStringLiteral("Rzeka"));
        KeyIn("ccplace text");
        QToolButton* way = BarButton(c.button);
        ASSERT_NE(way, nullptr);
        Press(way);
        EXPECT_TRUE(way->isChecked());
        AnswerPicker(QString());  // the next text is not wanted
        mapping.Restore();
        for (const QPoint& at : c.clicks) ClickAt(view, at);
        ASSERT_EQ(Drawing()->LiveCount(), ++count);
        const TMBTextElement* text = LastText(Drawing());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Rzeka");
        EXPECT_EQ(text->HasLeader(), c.leader);
        if (c.clicks.size() == 1) {
            EXPECT_EQ(text->snapPoint(), World(view, c.clicks[0]));
        }
    }
}

// The plug-in loaded in a window whose view holds the test's points, and one line across the view
// (a pixel a world unit).
class WindowWithLineTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        if (HasFatalFailure()) return;
        window->resize(1600, 1000);
        QCoreApplication::processEvents();
        ASSERT_GE(view->width(), 600);
        ASSERT_GE(view->height(), 550);
        PlaceLine({100, 450}, {500, 250});
        line = OnlyLine(Drawing());
        mapping = std::make_unique<HeldMapping>(view);
    }

    // Presses a button of the running tool's bar; the view keeps the line where it was drawn.
    void PressOnBar(const char* name) {
        Press(BarButton(name));
        mapping->Restore();
    }

    static constexpr QPoint kOnLine{300, 350};  // the middle of the line
    WorldLine line;
    std::unique_ptr<HeldMapping> mapping;
};

// The ways that place on a line (picked first) and the fraction: the line's pick, then the place.
TEST_F(WindowWithLineTest, TextWaysOnALineAndTheFractionPlaceTheirText) {
    Drawing()->SetAktywnaWarstwa(1928);
    struct Case {
        const char* button;
        bool pick;  // the line is picked first
        QPoint at;
    };
    const Case cases[] = {{"opisNa", true, {320, 320}}, {"opisWzdluz", true, {200, 200}}, {"opisUlam", false, {400, 500}}};
    std::size_t count = Drawing()->LiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        AnswerPicker(QStringLiteral("Rzeka"));
        KeyIn("ccplace text");
        PressOnBar(c.button);
        ASSERT_TRUE(BarButton(c.button)->isChecked());
        AnswerPicker(QString());
        if (c.pick) ClickAt(view, kOnLine);
        EXPECT_EQ(Drawing()->LiveCount(), count) << "a pick writes nothing";
        ClickAt(view, c.at);
        ASSERT_EQ(Drawing()->LiveCount(), ++count);
        const TMBTextElement* text = LastText(Drawing());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Rzeka");
        const DPoint2d at = World(view, c.at);
        if (std::string_view(c.button) == "opisUlam") {
            EXPECT_TRUE(text->HasLeader());
            EXPECT_EQ(text->origin, at);
            EXPECT_EQ(text->Getodnosnik(), at) << "a fraction has no leader line";
            EXPECT_EQ(text->angle, 0.0);
            continue;
        }
        EXPECT_FALSE(text->HasLeader());
        ExpectSameAngle(text->angle, line.Angle());
        ExpectNear(text->snapPoint(), std::string_view(c.button) == "opisNa" ? line.Foot(at) : at);
    }
}

// The live cells of the drawing, in file order.
std::vector<const TMBCellElement*> Cells(TMBFile* f) {
    std::vector<const TMBCellElement*> out;
    for (filefposTYP p = 1; p < f->ElementCount(); ++p)
        if (const auto* c = dynamic_cast<const TMBCellElement*>(f->getElement(p)); c && !c->IsDeleted()) out.push_back(c);
    return out;
}

TEST_F(BarsTest, SymbolWaysClickedOnTheBarPlaceTheSymbol) {
    view->SetRange(MBRange(0, 0, view->width(), view->height()));
    const HeldMapping mapping(view);
    Drawing()->SetAktywnaWarstwa(1897);
    KeyIn("ccplace cell");
    const auto click = [this](QPoint at) { ClickAt(view, at); };
    const auto world = [this](QPoint at) { return World(view, at); };
    Press(BarButton("symbProsty"));
    mapping.Restore();
    click({200, 150});
    ASSERT_EQ(Cells(Drawing()).size(), 1u);
    EXPECT_EQ(Cells(Drawing())[0]->origin, world({200, 150}));
    QToolButton* twoPoints = BarButton("symb2pt");
    Press(twoPoints);
    mapping.Restore();
    ASSERT_TRUE(twoPoints->isChecked());
    EXPECT_TRUE(BarButton("symbProsty")->isChecked()) << "two points keep the free way";
    click({300, 250});
    click({400, 250});
    ASSERT_EQ(Cells(Drawing()).size(), 2u);
    EXPECT_EQ(Cells(Drawing())[1]->origin, world({300, 250})) << "the first point places, the second turns";
    Press(twoPoints);
    EXPECT_FALSE(twoPoints->isChecked()) << "a second click releases it";
}

// "On object": each symbol a line pick and a data point; the turn and the lock change the next one.
TEST_F(WindowWithLineTest, SymbolOnObjectPlacesTheSymbolOnThePickedLine) {
    Drawing()->SetAktywnaWarstwa(1897);
    KeyIn("ccplace cell");
    PressOnBar("symbNa");
    ASSERT_TRUE(BarButton("symbNa")->isChecked());
    ASSERT_TRUE(BarButton("symbNaLock")->isChecked()) << "held within the ends at start";
    struct Case {
        const char* toggle;  // pressed before this symbol, or null
        QPoint at;
        bool turned;
        bool clamped;
    };
    const Case cases[] = {
        {nullptr, {320, 320}, false, true},
        {"symbRot180", {250, 400}, true, true},
        {"symbRot180", {560, 200}, false, true},  // beyond the end: held at the end
        {"symbNaLock", {560, 200}, false, false},  // released: on the line's run past its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle ? c.toggle : "symbNa");
        if (c.toggle) PressOnBar(c.toggle);
        const std::size_t before = Cells(Drawing()).size();
        ClickAt(view, kOnLine);
        EXPECT_EQ(Cells(Drawing()).size(), before) << "a pick writes nothing";
        ClickAt(view, c.at);
        ASSERT_EQ(Cells(Drawing()).size(), before + 1);
        const TMBCellElement* cell = Cells(Drawing()).back();
        ExpectNear(cell->origin, line.Foot(World(view, c.at), c.clamped));
        ExpectSameAngle(cell->angle, line.Angle() + (c.turned ? std::numbers::pi : 0.0));
    }
}

// "Project" belongs to the modify tool: the symbol, then the line; the question answered Yes moves
// the symbol to the foot of its origin on the line, turned along it.
TEST_F(WindowWithLineTest, SymbolProjectedOntoAPickedLineMovesOntoIt) {
    Drawing()->SetAktywnaWarstwa(1897);
    KeyIn("ccplace cell");
    PressOnBar("symbProsty");
    const QPoint symbolAt(250, 250);
    ClickAt(view, symbolAt);
    ASSERT_EQ(Cells(Drawing()).size(), 1u);
    KeyIn("ccmodify cell");
    QToolButton* project = BarButton("symbRzutuj");
    ASSERT_NE(project, nullptr);
    PressOnBar("symbRzutuj");
    ASSERT_TRUE(project->isChecked());
    boxAnswer = win::IDYES;
    ClickAt(view, symbolAt);
    ClickAt(view, kOnLine);
    EXPECT_TRUE(boxes.empty()) << "picks ask nothing";
    ClickAt(view, {600, 100});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Rzutowanie symbolu na obiekt liniowy: Symbol oddalony jest od linii", 0), 0u) << boxes[0];
    ASSERT_EQ(Cells(Drawing()).size(), 1u);
    const TMBCellElement* cell = Cells(Drawing())[0];
    ExpectNear(cell->origin, line.Foot(World(view, symbolAt)));
    ExpectSameAngle(cell->angle, line.Angle());
}

// The buttons toggled while the listener lives, by name (the tools window's bars among them).
class ToggledButtons {
public:
    ToggledButtons() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QToolButton*>(w); b && b->isCheckable())
                links.push_back(QObject::connect(b, &QAbstractButton::toggled, [this, b] {
                    names.push_back(b->objectName().toStdString());
                }));
    }
    ~ToggledButtons() {
        for (const auto& l : links) QObject::disconnect(l);
    }
    std::vector<std::string> names;

private:
    std::vector<QMetaObject::Connection> links;
};

// While it lives, closes every modal window that comes and keeps the name of the last.
class ModalCloser {
public:
    ModalCloser() {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                name = w->objectName();
                w->close();
            }
        });
        poll.start(20);
    }
    QString name;

private:
    QTimer poll;
};

// Each key of the table typed into the view while its tool runs reaches its button.
TEST_F(BarsTest, KeysTypedInTheViewPressTheBarsButtons) {
    view->SetRange(MBRange(0, 0, view->width(), view->height()));
    Drawing()->SetAktywnaWarstwa(1002);
    std::string tool;
    for (const bar_keys::BarKey& c : bar_keys::kBarKeys) {
        SCOPED_TRACE(std::string(c.keyIn) + " " + c.key);
        if (*c.keyIn) {
            KeyIn(QString::fromLatin1(c.keyIn));
            ASSERT_NE(VQadGlobal().ActiveTool(), nullptr);
            tool = VQadGlobal().ActiveTool()->name;
        }
        QToolButton* b = *c.button ? BarButton(c.button) : nullptr;
        if (*c.button) {
            ASSERT_NE(b, nullptr);
        }
        const bool wasDown = b && b->isChecked();
        ModalCloser modal;
        ToggledButtons toggled;
        view->setFocus();
        QTest::keyClick(view, static_cast<Qt::Key>(c.key));
        QCoreApplication::processEvents();
        ASSERT_NE(VQadGlobal().ActiveTool(), nullptr);
        EXPECT_EQ(VQadGlobal().ActiveTool()->name, tool) << "the tool keeps running";
        EXPECT_EQ(modal.name.toStdString(), c.window ? c.window : "") << "the window the key opens";
        if (!b) {
            EXPECT_TRUE(toggled.names.empty()) << toggled.names.front();
        } else if (!c.window) {
            EXPECT_EQ(std::count(toggled.names.begin(), toggled.names.end(), c.button) > 0, true)
                << "toggled: " << ::testing::PrintToString(toggled.names);
            if (!wasDown) {
                EXPECT_TRUE(b->isChecked());
            }
        }
    }
}

}  // namespace vqad::host::test
