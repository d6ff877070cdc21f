/*
 * Gives the building tool tests short helpers for filling a drawing, picking elements and reading
 * back results. The Add functions return the position of the new element, which Pick and Line take
 * as their argument. TearDown restores the settings that outlive a single test.
 */
#pragma once
// The building tools on small drawings of their own: walls, stairs outlines and building elements,
// with the digitising fixture's dictionary.
#include "tools/tests/digit_fixture.h"
#include "vqad/driver.h"
#include "vqad/model/mb_elements.h"
#include "tools/core/tool_options.h"

class BuildingsTest : public DigitTest {
protected:
    // The scale index and the tool options are shared state; a value left behind would change the
    // geometry in later tests.
    void TearDown() override {
        VQadGlobal().SetScaleIndex(0);
        toolopt::SetDown("segmentLock", false);
        toolopt::SetValue("odstepSchody", 0);
        DigitTest::TearDown();
    }
    filefposTYP AddLine(DPoint2dVector pts, std::uint16_t type, std::uint8_t kind = MBK_LINESTRING) {
        auto* l = new TMBLineElement(kind);
        for (const auto& p : pts) l->add(p);
        l->obiekt_typid = type;
        l->Refresh();
        // The drawing receives the bare pointer, and nothing here deletes it.
        return drawing.addElement(l, nullptr, false);
    }
    // A segmented outline through the corners (closed), each segment coded with the type.
    filefposTYP AddStairs(DPoint2dVector corners, std::uint16_t type = 1091) {
        auto* l = new TMBLineJezElement();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            // The modulo joins the last corner to the first: with four corners, i = 3 gives the
            // segment from corner 3 to corner 0.
            const DPoint2d seg[2] = {corners[i], corners[(i + 1) % corners.size()]};
            l->addSegment(seg, type);
        }
        l->obiekt_typid = type;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    // A line one unit long at the given x, so that parts can be set side by side. Group 0 leaves
    // the part ungrouped.
    filefposTYP AddPart(std::uint16_t type, double x, std::uint32_t group = 0) {
        const filefposTYP pos = AddLine({{x, 0}, {x + 1, 0}}, type);
        if (group) drawing.updateMBgrupa({pos}, group);
        return pos;
    }
    // A failed ASSERT returns only from this helper, and the calling test runs on unless it checks
    // for the failure.
    void Pick(filefposTYP pos, int segment = 0) {
        const TMBElement* el = drawing.getElement(pos);
        ASSERT_NE(el, nullptr);
        const DPoint2d at = el->Origin();
        ASSERT_TRUE(vqad::driver::acceptLocate(pos, segment, DPoint3d(at)));
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.text);
        return out;
    }
    const TMBLineElement* Line(filefposTYP pos) const {
        // Null for an element that is not a line, so tests have to check the result before using
        // it.
        return dynamic_cast<const TMBLineElement*>(drawing.getElement(pos));
    }
    // The live line elements added after the given count of positions.
    std::vector<const TMBLineElement*> LinesFrom(filefposTYP first) const {
        // Take ElementCount() before running the tool and pass it as first; positions from there
        // on are the ones the tool added.
        std::vector<const TMBLineElement*> out;
        for (filefposTYP p = first; p < drawing.ElementCount(); ++p)
            if (const auto* l = Line(p); l && !l->IsDeleted()) out.push_back(l);
        return out;
    }
};
