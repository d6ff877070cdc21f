#include "vqsel.h"

#include "tools/global.h"

TMBToolSelObszar::TMBToolSelObszar() {
    name = "select obszar";
    caption = "Wybór obszarem";
    VQadGlobal().RegisterZewnTool(this);
}

TMBToolSelObszar::~TMBToolSelObszar() { VQadGlobal().UnRegisterZewnTool(this); }

TvqselFrm::TvqselFrm(QWidget* owner) : QWidget(owner), tool_(std::make_unique<TMBToolSelObszar>()) {
    setObjectName(QStringLiteral("vqselFrm"));
}

TvqselFrm::~TvqselFrm() = default;
