#pragma once
// The text and symbol tools driven as a user works: prompts answered from a script, boxes
// answered yes or no, and small drawings to work on.
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <deque>
#include <string>

#include "tools/buildings/budnrporz.h"
#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "tools/pickers/placetext.h"
#include "plugin_fixture.h"
#include "vcl/spin_edit.h"
#include "tools/core/tool_options.h"
#include "vqad/vqmodel/vqatryb.h"

class TextToolTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        VQadGlobal().View(0);
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            return (c.style & 0xF) == win::MB_YESNO ? yesNo : win::IDOK;
        });
        // Each prompt takes the next scripted answer; none left: cancelled.
        TvqtSelectTextFrm::SetAnswerer([this](TvqtSelectTextFrm& w) {
            prompts.push_back(w.windowTitle().toStdString());
            shown.push_back(w.numberMode ? std::string() : w.M->text().toStdString());
            if (answers.empty()) return int(QDialog::Rejected);
            const std::string a = answers.front();
            answers.pop_front();
            if (w.numberMode) w.Fl->setValue(std::stod(a));
            else w.M->setText(QString::fromStdString(a));
            return int(QDialog::Accepted);
        });
        // The building and parcel number prompt takes the next answer as a typed number.
        TBudNrPorzFrm::SetAnswerer([this](TBudNrPorzFrm& w) {
            prompts.push_back(w.windowTitle().toStdString());
            shown.push_back(w.BuildingPageShown() ? w.NumberText() : w.nrDz->currentText().toStdString());
            if (answers.empty()) return int(QDialog::Rejected);
            const std::string a = answers.front();
            answers.pop_front();
            if (w.BuildingPageShown()) {
                w.NrRB->setChecked(true);
                w.SetNumberText(a);
            } else {
                w.nrDz->setEditText(QString::fromStdString(a));
            }
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        TBudNrPorzFrm::SetAnswerer({});
        TvqtSelectTextFrm::SetAnswerer({});
        vqad::driver::setModifiers(false, false);
        PluginTest::TearDown();
    }
    filefposTYP AddLine(DPoint2dVector pts, std::uint16_t type = 1928, std::uint8_t kind = MBK_LINESTRING) {
        auto* l = new TMBLineElement(kind);
        for (const auto& p : pts) l->add(p);
        l->obiekt_typid = type;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    filefposTYP AddText(const char* text, DPoint2d at, std::uint16_t type = 1928) {
        auto* t = new TMBTextElement();
        t->text = text;
        t->origin = at;
        t->obiekt_typid = type;
        t->Refresh();
        return drawing.addElement(t, nullptr, false);
    }
    const TMBTextElement* Text(filefposTYP pos) const {
        return dynamic_cast<const TMBTextElement*>(drawing.getElement(pos));
    }
    // The live texts of the drawing, in position order.
    std::vector<const TMBTextElement*> Texts() const {
        std::vector<const TMBTextElement*> out;
        for (filefposTYP p = 1; p < drawing.ElementCount(); ++p)
            if (const TMBTextElement* t = Text(p); t && !t->IsDeleted()) out.push_back(t);
        return out;
    }
    std::deque<std::string> answers;
    std::vector<std::string> prompts;
    std::vector<std::string> shown;  // what each text prompt showed first
    int yesNo = win::IDYES;
};
