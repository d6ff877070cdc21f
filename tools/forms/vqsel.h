#pragma once
// The selection window: candidates of the fence cut and its own area-selection tool.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/tool.h"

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
    TMBToolSelObszar* SelObszarTool() const { return tool_.get(); }

private:
    std::unique_ptr<TMBToolSelObszar> tool_;
};
