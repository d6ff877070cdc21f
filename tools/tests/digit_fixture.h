/*
 * Runs the digitising window on object types and trees held in memory. DigitDictionary answers
 * from its public tables and flags; DigitTest fills them, puts the dictionary in the plug-in's
 * place and only then builds the window, taking both down in reverse order. AnsweredTextPrompt
 * works apart from these two: while one lives, the text selection form answers itself.
 */
#pragma once
// The plug-in attached with a small dictionary of our own: object types, trees by group, point
// dictionaries left to the database tests.
#include <QLineEdit>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "tools/digitising/digitalfrm.h"
#include "vqad/driver.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "tools/pickers/placetext.h"
#include "plugin_fixture.h"
#include "fixture_parts.h"
#include "vcl/spin_edit.h"
#include "vqad/views/vfrm.h"
#include "vqad/vqmodel/operatlink.h"

// The text tool that a parcel-number type starts asks for its text: answered with "12".
struct AnsweredTextPrompt {
    AnsweredTextPrompt() {
        TvqtSelectTextFrm::SetAnswerer([](TvqtSelectTextFrm& w) {
            if (w.numberMode) w.Fl->setValue(12);
            else w.M->setText(QStringLiteral("12"));
            return int(QDialog::Accepted);
        });
    }
    // The answerer is static in the form class and is emptied here, not set back to an earlier
    // one, so two of these objects shouldn't overlap.
    ~AnsweredTextPrompt() { TvqtSelectTextFrm::SetAnswerer({}); }
};

class DigitDictionary : public TypeTableDictionary {
public:
    std::map<int, std::vector<RscTreeNode>> trees;
    std::map<std::uint16_t, RscTypeList> layerLists;
    std::set<std::uint16_t> withAttributes;
    int scale = 500;
    bool database = false;
    OperatLink active{};
    bool hasActive = false;

    // Fills layers and features together, so that GetLayerParams and GetFeature both know the
    // type. A second call for the same type replaces its entries.
    void AddType(std::uint16_t t, const char* command, bool symbols = true, bool lines = true, bool texts = true) {
        RscLayerParams p;
        p.objectType = t;
        p.name = "typ " + std::to_string(t);
        p.command = command;
        p.symbols = symbols;
        p.lines = lines;
        p.texts = texts;
        layers[t] = p;
        features[t] = RscFeature{};
    }
    int GetK1Code(std::uint16_t t) override { return t % 100; }
    // operator[] adds an empty entry for an unknown root, so a group without a tree gives an empty
    // list.
    std::vector<RscTreeNode> FillObjectTypeTree(int root) override { return trees[root]; }
    int GetScale() override { return scale; }
    bool IsScaleDefined() override { return scale > 0; }
    bool IsDatabaseMode() override { return database; }
    bool ChooseActiveOperat(int, int) override { return false; }
    RscTypeList GetLayerList(std::uint16_t t) override { return layerLists[t]; }
    bool HasAttributeDefinitions(std::uint16_t t) override { return withAttributes.count(t) > 0; }
    // Without an active operat the caller's link keeps what it held.
    bool GetActiveOperat(OperatLink& link) override {
        if (hasActive) link = active;
        return hasActive;
    }
    std::string FormatValue(std::uint16_t, double v) override {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return buf;
    }
};

class DigitTest : public PluginTest, protected WithTestDictionary {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        VQadGlobal().View(0);
        UseDictionary(dictionary);
        for (auto [t, c] : std::initializer_list<std::pair<std::uint16_t, const char*>>{
                 {1001, "ccplace curve"}, {1004, "ccplace cell set PKT"}, {1060, ""}, {1091, ""},
                 {1006, "ccplace text"}, {1030, "ccplace curve"}, {1072, "ccplace text"}, {1915, "ccplace cell"},
                 {1722, "ccplace text"}})
            dictionary.AddType(t, c);
        dictionary.AddType(1318, "ccplace curve", false, false, false);
        // group 1001: "Działki" > 1001, 1006; "Budynki" > 1060; group 1600 (G7) holds 1001 again
        dictionary.trees[1001] = {{1, 1001, "Działki", 0},      {10, 1, "Granica", 1001}, {11, 1, "Numer", 1006},
                                  {12, 1, "Punkt", 1002},       {2, 1001, "Budynki", 0},  {20, 2, "Budynek", 1060},
                                  {21, 2, "Schody", 1091}};
        // A row starts with its own number and its parent's: 30 hangs under 3, and 3 under the
        // group 1600. Headings carry type 0.
        dictionary.trees[1600] = {{3, 1600, "G7 działki", 0}, {30, 3, "Granica G7", 1001}};
        RecreateWindow();
    }
    void TearDown() override {
        // The window goes while the test's dictionary is still installed, and the pointer is
        // cleared so that a later delete meets null.
        delete DigitalFrm;
        DigitalFrm = nullptr;
        RestoreDictionary();
        VQadGlobal().objectTypeKnown = nullptr;
        PluginTest::TearDown();
        VQadGlobal().CloseView(0);  // zooms and marks of the searches and jumps stay here
        VQadObiekty().GetPointDefaults() = {};
    }
    // Builds the window anew on the dictionary as it stands now. Pointers obtained from Find
    // before this call are no longer valid.
    void RecreateWindow() {
        delete DigitalFrm;
        DigitalFrm = new TDigitalFrm(nullptr);
    }
    template <class W>
    W* Find(const char* name) const {
        // Null when no child has both this name and the type W.
        return DigitalFrm->findChild<W*>(QString::fromLatin1(name));
    }
    DigitDictionary dictionary;
};
