/*
 * Supports label tests from setup to readback: SetUp passes one in-memory dictionary to both
 * UseDictionary and UseDomainPort, then a test builds its drawing with AddLine and AddText, works
 * the window through Click, Check and Type, and inspects the outcome. The positions returned by
 * the Add helpers are the keys that El, Deleted, Attr and AttrText take. The callback ports and
 * the installed dictionary outlast a single helper call, so TearDown resets them before the next
 * test.
 */
#pragma once
// The labels window opened from the tools window over a drawing the test makes, with a dictionary
// of its own (utility types, description layers, a description grammar by table) that the host's
// label parser also reaches; findings land in the test auditor library.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <cmath>
#include <map>
#include <set>

#include "vqad/driver.h"
#include "tools/attributes/etyk2atryb.h"
#include "tools/tests/fixture_parts.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "tools/tests/plugin_fixture.h"
#include "vcl/toolbar97.h"
#include "vqad/vqmodel/vqatryb.h"

class LabelDictionary : public rsc::TRscDictionary {
public:
    std::set<std::uint16_t> utility = {1700, 1750, 1760};
    std::map<std::uint16_t, std::vector<std::uint16_t>> layers = {
        {1700, {2230}}, {1750, {2230}}, {1840, {2250}}, {1060, {1073}}};
    // Tests fill this to make chosen descriptions fail; a nonzero code also produces a message.
    std::map<std::string, int> codes;  // description -> the grammar's code (absent: 0)
    // Each text handed over for conversion, in call order, with repeats and failed ones kept.
    std::vector<std::string> converted;

    bool IsUtilityLineType(std::uint16_t t) override { return utility.count(t) != 0; }
    RscTypeList GetDescriptionLayer(std::uint16_t t) override {
        const auto it = layers.find(t);
        if (it == layers.end()) return {};
        return {static_cast<int>(it->second.size()), it->second};
    }
    bool IsAttributeTextType(std::uint16_t t) override { return layers.count(t) != 0; }
    std::uint16_t GetAttributeTextType(std::uint16_t, std::uint16_t a) override { return a == 1 ? 2230 : 0; }
    // Every description fills attribute 121; the code comes from the table.
    int ConvertDescriptionToAttributes(std::uint16_t, const std::string& text, std::string& message,
                                       TVQAtryb& set) override {
        converted.push_back(text);
        const auto it = codes.find(text);
        const int code = it == codes.end() ? 0 : it->second;
        message = code ? "Nieznany opis \"" + text + "\"" : "";
        // The text is stored even when the code is nonzero, so a failed conversion still leaves
        // attribute 121 set.
        set.SetText(121, text);
        return code;
    }
    std::string AttributesToDescription(std::uint16_t, const TVQAtryb& set) override {
        const TVQAtrybValue* v = set.Find(121);
        // The prefix tells a rebuilt description from the text first read: "a5" comes back as
        // "Da5", and a set without 121 gives just "D".
        return "D" + (v ? v->text : std::string());
    }
    // "number-part/year" texts are document signatures.
    bool ParseOperatLink(const std::string& text, OperatLink&) override {
        // Only the presence of both characters counts, not their order, and the link argument is
        // left untouched.
        return text.find('-') != std::string::npos && text.find('/') != std::string::npos;
    }
};

class LabelTest : public PluginTest, public WithTestAuditor, protected WithTestDictionary {
protected:
    void SetUp() override {
        LoadAuditor();
        // A fatal assertion inside LoadAuditor ends only that call, so the failure has to be
        // checked here to stop the setup.
        if (HasFatalFailure()) return;
        PluginTest::SetUp();
        VQadGlobal().View(0);
        UseDictionary(dictionary);
        UseDomainPort(dictionary);
        vqad::driver::clearRecords();
    }
    void TearDown() override {
        NewTVQadInterface()->ScriptCancelAt(0);
        // Drops the callbacks set by CancelDuring, which would otherwise fire in later tests.
        vqad::intf::Ports() = {};
        RestoreDictionary();
        PluginTest::TearDown();
        UnloadAuditor();
    }

    // The window as the tools window's "E-A" button opens it.
    TEtyk2AtrybFrm* Open() {
        // The helpers below press this button again on each call, so values set by Check and Type
        // reach a later Click only while the same window keeps them.
        vcl::TToolbarButton97* b = vqtmainFrm->Button(QStringLiteral("E2ATB"));
        b->OnClick(b);
        return Etyk2AtrybFrm;
    }
    void Click(const char* name) {
        auto* b = Open()->findChild<QPushButton*>(QString::fromLatin1(name));
        // A missing button ends this helper only; the calling test carries on with the failure
        // recorded.
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void Check(const char* name, bool on) { Open()->findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(on); }
    void Type(const char* name, const char* text) {
        Open()->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
    }

    std::uint32_t AddLine(std::initializer_list<DPoint2d> pts, std::uint16_t type) {
        TMBLineElement l(MBK_LINESTRING);
        for (const DPoint2d& p : pts) l.add(p);
        l.obiekt_typid = type;
        l.Refresh();
        return drawing.addElement(&l);
    }
    std::uint32_t AddText(const char* text, DPoint2d origin, double degrees, std::uint16_t type = 2230,
                          double height = 1.0, double width = 1.0) {
        TMBTextElement t;
        t.origin = origin;
        // Callers give degrees, the element takes radians: 90 becomes about 1.571.
        t.SetAngle(degrees * M_PI / 180);
        t.height = height;
        t.width = width;
        t.text = text;
        t.obiekt_typid = type;
        t.Refresh();
        return drawing.addElement(&t);
    }
    TMBElement* El(std::uint32_t pos) { return drawing.getElement(pos); }
    bool Deleted(std::uint32_t pos) { return El(pos)->IsDeleted(); }
    const TVQAtrybValue* Attr(std::uint32_t pos, std::uint16_t id) {
        const TVQAtryb* s = El(pos)->Getmzatryb();
        return s ? s->Find(id) : nullptr;
    }
    std::string AttrText(std::uint32_t pos, std::uint16_t id) {
        const TVQAtrybValue* v = Attr(pos, id);
        // The marker keeps a missing attribute apart from one whose text is empty.
        return v ? v->text : "<none>";
    }
    bool HasProgress(const std::string& entry) {
        for (const std::string& e : vqad::driver::progressLog())
            if (e == entry) return true;
        return false;
    }
    // Cancels the progress at its n-th step once its text is the given one.
    void CancelDuring(const std::string& text, int n) {
        // Shared by both callbacks, which outlive this call. Zero means another text is showing; a
        // match sets 1, so with n = 3 the steps compare 1, 2, 3 and the third cancels. With n = 0
        // nothing is cancelled, and showing the same text again restarts the count.
        auto armed = std::make_shared<int>(0);
        vqad::intf::Ports().progressText = [armed, text](const std::string& t) { *armed = t == text ? 1 : 0; };
        vqad::intf::Ports().progressMoved = [armed, n](int) {
            if (*armed && (*armed)++ == n) NewTVQadInterface()->CancelProgress();
        };
    }

    LabelDictionary dictionary;
};
