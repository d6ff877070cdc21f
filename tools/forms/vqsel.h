#pragma once
// The selection window: candidates of the fence cut, its own area-selection tool and the attribute
// criteria form it owns. Until the selection modes come, a selection replaces the drawing's one.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/tool.h"

class TsetAtrybFrm;

// Selects the elements inside an area; registered by the selection window.
class TMBToolSelObszar : public TMBTool {
public:
    TMBToolSelObszar();
    ~TMBToolSelObszar() override;
};

class TvqselFrm : public QWidget {
    Q_OBJECT
public:
    explicit TvqselFrm(QWidget* owner);
    ~TvqselFrm() override;

    std::vector<std::uint32_t> candidates;  // element positions
    bool referenceFiles = false;            // candidates of reference drawings are taken too
    TMBToolSelObszar* SelObszarTool() const { return tool_.get(); }

    // The candidates the active view shows (reference ones only when chosen), sorted, become the
    // drawing's selection.
    void ApplyCandidates();
    // Elements of the active drawing whose attributes meet the criteria form's root become the
    // selection; their number.
    int SearchByAttributes();
    // Makes the criteria form on first use and shows it; null when it cannot be made.
    TsetAtrybFrm* ShowCriteriaForm();

private:
    void ApplySelection(std::vector<std::uint32_t> positions);
    std::unique_ptr<TMBToolSelObszar> tool_;
};
