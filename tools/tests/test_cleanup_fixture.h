#pragma once
// The clean-up window opened from the tools window, as the user opens it, over a small drawing made
// by the test; findings land in the test auditor library.
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <initializer_list>
#include <string>

#include "fixture_parts.h"
#include "vqad/model/mb_elements.h"
#include "vqshared/host_binding.h"
#include "plugin_fixture.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "tools/cleanup/vqselnarz.h"

// A dictionary that answers from the test's own tables.
class CleanupDictionary : public rsc::TRscDictionary {
public:
    std::map<std::uint16_t, int> networkIndex;  // object type -> 1-based network
    std::set<std::uint16_t> pipes;
    std::set<std::uint16_t> keepsAttribute15;
    std::string letters = "WKGCET";
    std::map<std::uint16_t, int> k1;              // object type -> numeric code
    std::map<std::string, std::uint16_t> byCode;  // code text -> object type
    std::vector<std::string> parsed;              // texts given to ParseOperatLink
    std::map<std::string, std::string> validation;  // signature text -> message

    int GetNetworkIndex(std::uint16_t t) override { return networkIndex.count(t) ? networkIndex[t] : 0; }
    bool IsPipeType(std::uint16_t t) override { return pipes.count(t) != 0; }
    std::string NetworkLetters() override { return letters; }
    int GetK1Code(std::uint16_t t) override { return k1.count(t) ? k1[t] : 0; }
    int GetObjectTypeOption(std::uint16_t t, std::uint16_t a) override { return a == 15 && keepsAttribute15.count(t); }
    std::uint16_t GetObjectTypeByCodeText(const std::string& code) override {
        return byCode.count(code) ? byCode[code] : 0;
    }
    // "number/year ..." gives that document; anything else is refused with a message.
    bool ParseOperatLink(const std::string& text, OperatLink& link) override {
        parsed.push_back(text);
        int number = 0, year = 0;
        if (std::sscanf(text.c_str(), "%d/%d", &number, &year) != 2) {
            SetLastMessage("Nie rozpoznano: " + text);
            return false;
        }
        SetLastMessage("");
        link = OperatLink();
        link.SetNumber(static_cast<std::int16_t>(number));
        link.SetYear(static_cast<std::int16_t>(year));
        link.SetMainPart(text.find("ZUDP") != std::string::npos ? "Z" : "K");
        return true;
    }
    bool ValidateOperatText(const std::string& text, std::string& message, int) override {
        auto it = validation.find(text);
        message = it == validation.end() ? std::string() : it->second;
        return message.rfind("Uwaga", 0) == 0 || message.empty();
    }
};

class CleanupTest : public PluginTest, public WithTestAuditor, protected WithTestDictionary {
public:
    void SetUp() override {
        LoadAuditor();
        if (HasFatalFailure()) return;
        PluginTest::SetUp();
        VQadGlobal().View(0);
        UseDictionary(dictionary);
    }
    void TearDown() override {
        RestoreDictionary();
        PluginTest::TearDown();
        UnloadAuditor();
    }

    // The window as the tools window's button opens it.
    TvqselNarzFrm* Open() {
        vcl::TToolbarButton97* b = vqtmainFrm->Button(QStringLiteral("NarzTB"));
        b->OnClick(b);
        return vqselNarzFrm;
    }
    template <typename W>
    W* Control(const char* name) {
        W* w = Open()->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Check(const char* name, bool on) { Control<QCheckBox>(name)->setChecked(on); }
    void Spin(const char* name, double v) { Control<vcl::TRxSpinEdit>(name)->setValue(v); }
    // A click on a button of the window, its tab brought forward first.
    void Click(const char* name) {
        TvqselNarzFrm* w = Open();
        vcl::TToolbarButton97* b = w->Button(name);
        ASSERT_NE(b, nullptr) << name;
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->widget(i)->isAncestorOf(b)) w->PageControl1->setCurrentIndex(i);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    std::uint32_t AddLine(std::initializer_list<DPoint2d> pts, std::uint16_t type = 500, int kind = MBK_LINESTRING) {
        return AddLine(DPoint2dVector(pts), type, kind);
    }
    std::uint32_t AddLine(const DPoint2dVector& pts, std::uint16_t type = 500, int kind = MBK_LINESTRING) {
        TMBLineElement l(static_cast<std::uint8_t>(kind));
        for (const DPoint2d& p : pts) l.add(p);
        l.obiekt_typid = type;
        return drawing.addElement(&l);
    }
    TMBLineElement* Line(std::uint32_t pos) { return dynamic_cast<TMBLineElement*>(drawing.getElement(pos)); }
    std::vector<TMBElement*> Live() { return LiveElements(drawing); }

    CleanupDictionary dictionary;
};
