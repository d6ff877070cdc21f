// The clean-up window in the interactive host: two lines placed with the mouse merge into one, the
// status line says so, and undo brings both back.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include "vcl/input_box.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "vqad/host/tests/window_fixture.h"

namespace vqad::host::test {

namespace {
QAbstractButton* FindButton(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name))
            if (auto* b = qobject_cast<QAbstractButton*>(w)) return b;
    return nullptr;
}

void Press(QAbstractButton* b) {
    if (b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        b->click();
    QCoreApplication::processEvents();
}

// A button of the clean-up window (other windows use some of its names too).
QAbstractButton* CleanupButton(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("vqselNarzFrm"))
            if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name))) return b;
    return nullptr;
}

void Press(const char* name) {
    QAbstractButton* b = std::string_view(name) == "NarzTB" ? FindButton(name) : CleanupButton(name);
    ASSERT_NE(b, nullptr) << name;
    Press(b);
}

QString StatusText() {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("statusText"))
            if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return QStringLiteral("<none>");
}

filefposTYP AddLine(TMBFile& f, const DPoint2dVector& pts, std::uint16_t type = 1001) {
    auto* l = new TMBLineElement(MBK_LINESTRING);
    l->Points() = pts;
    l->obiekt_typid = type;
    l->Refresh();
    const filefposTYP pos = f.addElement(l, nullptr, false);
    if (!pos) delete l;
    return pos;
}

class CleanupWindowTest : public WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
        KeyIn("load module vqtool.dll");
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        Press("NarzTB");
    }
    void TearDown() override {
        vcl::SetInputBoxAnswerer({});
        WindowTest::TearDown();
    }
};
}  // namespace

TEST_F(WindowTest, TwoTouchingLinesMergeFromTheCleanupWindowAndUndoSplitsThem) {
    ASSERT_NE(win::LoadLibrary("resbank.dll"), nullptr);
    KeyIn("load module vqtool.dll");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    Drawing()->SetAktywnaWarstwa(1001);
    PlaceLine({100, 100}, {200, 100});
    PlaceLine({200, 100}, {300, 180});
    ASSERT_EQ(Drawing()->LiveCount(), 2u);

    QAbstractButton* narz = FindButton("NarzTB");
    ASSERT_NE(narz, nullptr);
    Press(narz);
    QAbstractButton* merge = FindButton("ScalajLinieTB");
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(merge->isVisible());
    QTest::mouseClick(merge, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(Drawing()->LiveCount(), 1u);
    QLabel* status = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("statusText")) status = qobject_cast<QLabel*>(w);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QString::fromUtf8("Scalanie linii: dołączono 1 obiekt liniowy do 1 linii; w widoku: 2 "
                                                "obiekty liniowe, w całym rysunku: 2."));
    for (filefposTYP p = 1; p < Drawing()->ElementCount(); ++p)
        if (const auto* l = dynamic_cast<const TMBLineElement*>(Drawing()->getElement(p)); l && !l->IsDeleted()) {
            EXPECT_EQ(l->GetnumPoints(), 3);
        }

    KeyIn("undo");
    EXPECT_EQ(Drawing()->LiveCount(), 2u);
}

}  // namespace vqad::host::test

namespace vqad::host::test {

// The test tab answers each press with what it found: the signature test with the dictionary's
// reading, the attribute-data search and the critical check on the status line, and a tool that
// says nothing leaves no earlier word standing.
TEST_F(CleanupWindowTest, TheTestTabSaysWhatItFound) {
    std::string typed;
    vcl::SetInputBoxAnswerer([&typed](const vcl::InputBoxCall& c) -> std::optional<std::string> {
        EXPECT_EQ(c.caption, "Poprawność sygnatury");
        return typed;
    });
    struct Case {
        const char* typed;
        const char* box;
    } signatures[] = {
        {"KERG: P.1465-123/2024_2", "Poprawność sygnatury: Po analizie i złożeniu: P.1465-123/2024_2"},
        {"123/2024", "Poprawność sygnatury: Nieprawidłowa sygnatura \"123/2024\" (oczekiwano: oznaczenie-numer/rok[_numer])"},
        {"", "Poprawność sygnatury: Nieprawidłowa sygnatura \"\" (oczekiwano: oznaczenie-numer/rok[_numer])"},
    };
    for (const Case& c : signatures) {
        SCOPED_TRACE(c.typed);
        typed = c.typed;
        boxes.clear();
        Press("ToolbarButton973");
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }

    TMBFile& f = *Drawing();
    AddLine(f, {{0, 0}, {10, 0}});
    const filefposTYP b = AddLine(f, {{0, 5}, {10, 5}});
    const std::uint8_t data[4] = {1, 2, 3, 4};
    f.getElement(b)->AppendAttrib(31225, data, sizeof data);
    boxes.clear();
    Press("ToolbarButton974");
    EXPECT_EQ(StatusText(), QString::fromUtf8("Szukaj DGNAttryb 31225: zaznaczono 1 element z danymi 31225."));
    Press("BledyKrytyczneTB");
    EXPECT_EQ(StatusText(), QString::fromUtf8("Błędy krytyczne: brak elementów ze zdublowanym id."));
    // Positions 1 and 2 are no closed shapes: the box, and the status line empty.
    Press("TestAreaDiffTB");
    EXPECT_EQ(boxes, std::vector<std::string>{": Błędne dane !\nMa być: fpos=1 i 2 = shape"});
    EXPECT_EQ(StatusText(), QString());
}

}  // namespace vqad::host::test
