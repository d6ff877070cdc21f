#include "geo_vqrast.h"
#include "form_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "form_storage.h"

namespace {
constexpr int kFullHeight = 246;
constexpr int kCompactHeight = 163;

}  // namespace

T_geoVQrast::T_geoVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_geoVQrast"));
    setWindowTitle(QStringLiteral("Format GEO"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(2);
    outer->setSizeConstraint(QLayout::SetNoConstraint);  // the height is fixed at show

    cmbFormatGeo = Named(new QComboBox(this), "cmbFormatGeo");
    cmbFormatGeo->addItems({"GEO-ARiMR", "TFW-TIFF", "DAN-AUTOCAD"});
    cmbFormatGeo->setCurrentIndex(0);
    cmbKolejnoscGEO = Named(new QComboBox(this), "cmbKolejnoscGEO");
    cmbKolejnoscGEO->addItems({"zgodnie", "przeciwnie"});
    cmbKolejnoscGEO->setCurrentIndex(0);
    auto* top = new QHBoxLayout;
    top->addWidget(cmbFormatGeo, 1);
    top->addWidget(cmbKolejnoscGEO, 1);
    outer->addLayout(top);

    auto* dan = new QGroupBox(QStringLiteral("Zakresy z:"), this);
    pnDan = Named(dan, "pnDan");
    cmbKindZakresDan = Named(new QComboBox(dan), "cmbKindZakresDan");
    cmbKindZakresDan->addItems({"XYRZECZ", "XY"});
    cmbKindZakresDan->setCurrentIndex(0);
    (new QHBoxLayout(dan))->addWidget(cmbKindZakresDan);
    outer->addWidget(pnDan);

    pnNazwyGEO = Named(new QWidget(this), "pnNazwyGEO");
    auto* names = new QGridLayout(pnNazwyGEO);
    names->setContentsMargins(0, 0, 0, 0);
    struct Row {
        QCheckBox** box;
        QLineEdit** edit;
        const char* boxName;
        const char* editName;
        const char* label;
    };
    const Row rows[] = {
        {&chbRaster, &edRaster, "chbRaster", "edRaster", "Raster:"},
        {&chbUklad, &edUklad, "chbUklad", "edUklad", "Układ:"},
        {&chbDod1, &edDod1, "chbDod1", "edDod1", "Dod. 1:"},
        {&chbDod2, &edDod2, "chbDod2", "edDod2", "Dod. 2:"},
    };
    int r = 0;
    for (const Row& row : rows) {
        *row.box = Named(new QCheckBox(pnNazwyGEO), row.boxName);
        *row.edit = Named(new QLineEdit(pnNazwyGEO), row.editName);
        names->addWidget(*row.box, r, 0);
        names->addWidget(new QLabel(QString::fromUtf8(row.label), pnNazwyGEO), r, 1);
        names->addWidget(*row.edit, r, 2);
        ++r;
    }
    outer->addWidget(pnNazwyGEO);
    outer->addStretch();

    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel);

    fStorage_geo = new vcl::FormStorage(this,
                                        {"cmbFormatGeo.ItemIndex", "cmbKindZakresDan.ItemIndex", "cmbKolejnoscGEO.ItemIndex"},
                                        objectName());
    fStorage_geo->SetIniFileName(vcl::ProgramIniFile());
}

T_geoVQrast::~T_geoVQrast() {
    fStorage_geo->SaveFormPlacement();
    delete fStorage_geo;
}

void T_geoVQrast::showEvent(QShowEvent* event) {
    if (cmbFormatGeo->currentIndex() == 0 && (Mode == 0 || Mode == 1)) {
        pnNazwyGEO->setVisible(Mode == 0);
        setFixedHeight(Mode == 0 ? kFullHeight : kCompactHeight);
    }
    QDialog::showEvent(event);
}
