/*
 * Builds a dialog whose controls are its only store of settings: check boxes, edits and corner
 * labels are filled by the caller or the user, then read back into a GeoWriteOptions. The chosen
 * format decides which panels are visible and how tall the window is. Corner clicks are
 * constrained so that either all four corners or one diagonal pair stays checked, and a rotation
 * locks all four. Choosing the corner order rewrites the digits on the labels, which are later
 * parsed as numbers. Stored combo choices go through the form storage created at the end of the
 * constructor and saved in the destructor.
 */
#include "geo_vqrast.h"
#include "form_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "vcl/form_storage.h"

namespace {
// Fixed window heights in pixels, one for each set of panels LayoutForFormat leaves visible;
// adding a row to a panel means raising the matching value.
constexpr int kFullHeight = 246;
constexpr int kCompactHeight = 163;
constexpr int kTfwHeight = 84;
constexpr int kDanHeight = 111;

// Opposite corners: LD-PG, LG-PD.
constexpr int kOpposite[4] = {kCornerPG, kCornerPD, kCornerLD, kCornerLG};

// Reads the bytes as UTF-8, matching the toStdString used when the edits are read back.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

T_geoVQrast::T_geoVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_geoVQrast"));
    setWindowTitle(QStringLiteral("Format GEO"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(2);
    outer->setSizeConstraint(QLayout::SetNoConstraint);  // the height is fixed at show

    // The item positions are the format numbers: LayoutForFormat switches on them, Format()
    // returns them and the storage names ItemIndex, so reordering the items changes the meaning of
    // all three.
    cmbFormatGeo = Named(new QComboBox(this), "cmbFormatGeo");
    cmbFormatGeo->addItems({"GEO-ARiMR", "TFW-TIFF", "DAN-AUTOCAD"});
    cmbFormatGeo->setCurrentIndex(0);
    cmbKolejnoscGEO = Named(new QComboBox(this), "cmbKolejnoscGEO");
    cmbKolejnoscGEO->addItems({"zgodnie", "przeciwnie"});
    cmbKolejnoscGEO->setCurrentIndex(0);
    // Its popup lists the two orders and does nothing.
    pmKolejnosc = Named(new QMenu(this), "pmKolejnosc");
    pmKolejnosc->addAction(QStringLiteral("zgodnie"));
    pmKolejnosc->addAction(QStringLiteral("przeciwnie"));
    // Qt emits customContextMenuRequested only under this policy.
    cmbKolejnoscGEO->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmbKolejnoscGEO, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmKolejnosc->popup(cmbKolejnoscGEO->mapToGlobal(pos)); });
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

    // Both panels must exist before the combo signals are connected below, because LayoutForFormat
    // shows and hides them and NumberCorners writes to the corner labels.
    BuildCornerPanel();
    outer->addWidget(pnUstGEO);
    BuildHeaderPanel();
    outer->addWidget(pnNazwyGEO);
    outer->addStretch();

    AddOkCancelBar(this, outer, QStringLiteral("OK"), btOk, btCancel);

    connect(cmbFormatGeo, &QComboBox::currentIndexChanged, this, [this] { LayoutForFormat(); });
    // The labels follow the order combo, also when the stored order is restored.
    connect(cmbKolejnoscGEO, &QComboBox::currentIndexChanged, this, [this](int index) { NumberCorners(index); });

    // Created last, when the three combos it names as component and property already exist.
    fStorage_geo = new vcl::FormStorage(this,
                                        {"cmbFormatGeo.ItemIndex", "cmbKindZakresDan.ItemIndex", "cmbKolejnoscGEO.ItemIndex"},
                                        objectName());
    fStorage_geo->SetIniFileName(vcl::ProgramIniFile());
}

T_geoVQrast::~T_geoVQrast() {
    // Must happen in this body: the child combos are still alive here and are deleted only later,
    // by the base class destructor.
    fStorage_geo->SaveFormPlacement();
    delete fStorage_geo;
}

void T_geoVQrast::BuildCornerPanel() {
    pnUstGEO = Named(new QWidget(this), "pnUstGEO");
    auto* grid = new QGridLayout(pnUstGEO);
    grid->setContentsMargins(0, 0, 0, 0);
    LbChoice = Named(new QLabel(QString::fromUtf8("Kolejność zapisu wierzchołków\nw GEO:"), pnUstGEO), "LbChoice");
    grid->addWidget(LbChoice, 0, 0, 3, 1);

    shpRaster = Named(new QFrame(pnUstGEO), "shpRaster");
    shpRaster->setFrameShape(QFrame::Box);
    shpRaster->setMinimumSize(60, 30);
    // One corner's controls and grid cells; the double pointers let the loop fill the dialog's own
    // member fields.
    struct Corner {
        QLabel** label;
        QCheckBox** box;
        const char* labelName;
        const char* boxName;
        const char* number;
        int row;
        int labelColumn;
        int boxColumn;
    };
    // The row position is the corner index handed to CornerClicked, so this order has to match the
    // arrays there, in NumberCorners and in WriteOptions. The starting numbers 1 to 4 equal what
    // NumberCorners gives for order 0.
    const Corner corners[4] = {
        {&LbLD, &chbLD, "LbLD", "chbLD", "1", 2, 2, 1},
        {&LbLG, &chbLG, "LbLG", "chbLG", "2", 0, 2, 1},
        {&LbPG, &chbPG, "LbPG", "chbPG", "3", 0, 4, 5},
        {&LbPD, &chbPD, "LbPD", "chbPD", "4", 2, 4, 5},
    };
    for (int i = 0; i < 4; ++i) {
        const Corner& c = corners[i];
        *c.label = Named(new QLabel(QString::fromLatin1(c.number), pnUstGEO), c.labelName);
        *c.box = Named(new QCheckBox(pnUstGEO), c.boxName);
        (*c.box)->setChecked(true);
        grid->addWidget(*c.label, c.row, c.labelColumn);
        grid->addWidget(*c.box, c.row, c.boxColumn);
        // The clicked signal comes from the user and not from setChecked, so CornerClicked can set
        // the other boxes without calling itself again.
        connect(*c.box, &QCheckBox::clicked, this, [this, i](bool checked) { CornerClicked(i, checked); });
    }
    // The frame takes column 3 over all three rows, with labels in columns 2 and 4 and boxes in
    // columns 1 and 5 around it.
    grid->addWidget(shpRaster, 0, 3, 3, 1);
}

void T_geoVQrast::BuildHeaderPanel() {
    pnNazwyGEO = Named(new QWidget(this), "pnNazwyGEO");
    auto* names = new QGridLayout(pnNazwyGEO);
    names->setContentsMargins(0, 0, 0, 0);
    struct Row {
        QCheckBox** box;
        QLineEdit** edit;
        QLabel** label;
        const char* boxName;
        const char* editName;
        const char* labelName;
        const char* caption;
    };
    const Row rows[] = {
        {&chbRaster, &edRaster, &Label1, "chbRaster", "edRaster", "Label1", "Raster:"},
        {&chbUklad, &edUklad, &Label2, "chbUklad", "edUklad", "Label2", "Układ:"},
        {&chbDod1, &edDod1, &Label3, "chbDod1", "edDod1", "Label3", "Dod. 1:"},
        {&chbDod2, &edDod2, &Label4, "chbDod2", "edDod2", "Label4", "Dod. 2:"},
    };
    int r = 0;
    for (const Row& row : rows) {
        *row.box = Named(new QCheckBox(pnNazwyGEO), row.boxName);
        *row.edit = Named(new QLineEdit(pnNazwyGEO), row.editName);
        *row.label = Named(new QLabel(QString::fromUtf8(row.caption), pnNazwyGEO), row.labelName);
        names->addWidget(*row.box, r, 0);
        names->addWidget(*row.label, r, 1);
        names->addWidget(*row.edit, r, 2);
        // As with the corners, only a user's click gets here; boxes set by code are picked up by
        // the call in showEvent.
        connect(*row.box, &QCheckBox::clicked, this, [this] { UpdateHeaderEdits(); });
        ++r;
    }
}

// Mode is a plain field that may be set after construction, so the layout is worked out again at
// each show, before the base class handles the event.
void T_geoVQrast::showEvent(QShowEvent* event) {
    LayoutForFormat();
    UpdateHeaderEdits();
    QDialog::showEvent(event);
}

// Index 0 gives 246, or 163 when Mode is 1; index 1 gives 84 and index 2 gives 111. Any other
// index, such as -1 for no selection, leaves panels and height as they were.
void T_geoVQrast::LayoutForFormat() {
    int height = 0;
    switch (cmbFormatGeo->currentIndex()) {
        case 0:
            pnDan->setVisible(false);
            pnUstGEO->setVisible(true);
            cmbKolejnoscGEO->setVisible(true);
            // The compact mode leaves out the header texts.
            pnNazwyGEO->setVisible(Mode != 1);
            height = Mode == 1 ? kCompactHeight : kFullHeight;
            break;
        case 1:
        case 2:
            pnNazwyGEO->setVisible(false);
            pnUstGEO->setVisible(false);
            cmbKolejnoscGEO->setVisible(false);
            pnDan->setVisible(cmbFormatGeo->currentIndex() == 2);
            height = cmbFormatGeo->currentIndex() == 2 ? kDanHeight : kTfwHeight;
            break;
        default: return;
    }
    setFixedHeight(height);
}

void T_geoVQrast::UpdateHeaderEdits() {
    const std::pair<QCheckBox*, QLineEdit*> lines[] = {
        {chbRaster, edRaster}, {chbUklad, edUklad}, {chbDod1, edDod1}, {chbDod2, edDod2}};
    for (const auto& [box, edit] : lines) {
        edit->setEnabled(box->isChecked());
        QPalette pal = edit->palette();
        // The normal colour comes from the dialog's palette, since the edit's own may still hold
        // the grey set by an earlier call.
        pal.setColor(QPalette::Base, box->isChecked() ? palette().color(QPalette::Active, QPalette::Base)
                                                      : QColor(0xC0, 0xC0, 0xC0));
        edit->setPalette(pal);
    }
}

void T_geoVQrast::SetHeaderTexts(const std::string& rasterText, const std::string& systemText,
                                 const std::string& additional1, const std::string& additional2, bool rasterLineOn) {
    Label1->setEnabled(rasterLineOn);
    edRaster->setEnabled(rasterLineOn);
    chbRaster->setChecked(rasterLineOn);
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(edUklad), static_cast<QWidget*>(edDod1), static_cast<QWidget*>(edDod2)})
        w->setEnabled(true);
    for (QCheckBox* box : {chbUklad, chbDod1, chbDod2}) box->setChecked(true);
    // The raster text is stored even when its line is off; HeaderTexts then returns an empty
    // string for it, while WriteOptions still carries the text with HeaderOn false.
    edRaster->setText(Q(rasterText));
    edUklad->setText(Q(systemText));
    edDod1->setText(Q(additional1));
    edDod2->setText(Q(additional2));
}

void T_geoVQrast::SetRotation(double angle) {
    // The comparison is exact, so even an angle of 0.001 locks the corners.
    if (angle != 0.0) {
        for (QCheckBox* box : {chbLD, chbLG, chbPG, chbPD}) box->setChecked(true);
        cornerLock_ = true;
    } else {
        cornerLock_ = false;
    }
}

// Qt has already toggled the box when this runs, so under the lock checking all four again undoes
// the click.
void T_geoVQrast::CornerClicked(int corner, bool checked) {
    QCheckBox* const boxes[4] = {chbLD, chbLG, chbPG, chbPD};
    if (cornerLock_) {
        for (QCheckBox* box : boxes) box->setChecked(true);
        return;
    }
    // All four corners or one diagonal pair.
    const int opposite = kOpposite[corner];
    // The diagonal partner follows the clicked box. Unchecking LG (index 1) also unchecks PD, and
    // the loop below then checks LD and PG; checking LG again brings PD back, which makes all
    // four. Clicks therefore cannot leave fewer than two corners.
    boxes[opposite]->setChecked(checked);
    if (!checked) {
        for (int i = 0; i < 4; ++i)
            if (i != corner && i != opposite) boxes[i]->setChecked(true);
    }
}

// Character i goes to corner i in the order LD, LG, PG, PD, so "1432" gives LD 1, LG 4, PG 3 and
// PD 2. Every index other than 0 takes this second order.
void T_geoVQrast::NumberCorners(int orderIndex) {
    // Clockwise from the lower-left corner, or the other way round.
    const char* const numbers = orderIndex == 0 ? "1234" : "1432";
    QLabel* const labels[4] = {LbLD, LbLG, LbPG, LbPD};
    for (int i = 0; i < 4; ++i) labels[i]->setText(QString(QChar::fromLatin1(numbers[i])));
}

int T_geoVQrast::Format() const { return cmbFormatGeo->currentIndex(); }

void T_geoVQrast::ShowHeaderTexts(const std::array<std::string, 4>& texts) {
    QLineEdit* const edits[4] = {edRaster, edUklad, edDod1, edDod2};
    const QCheckBox* const boxes[4] = {chbRaster, chbUklad, chbDod1, chbDod2};
    // Clearing an unchecked line discards what was typed there; checking the box later does not
    // bring it back.
    for (size_t i = 0; i < 4; ++i) edits[i]->setText(boxes[i]->isChecked() ? Q(texts[i]) : QString());
}

std::array<std::string, 4> T_geoVQrast::HeaderTexts() const {
    const GeoWriteOptions o = WriteOptions();
    std::array<std::string, 4> texts;
    for (size_t i = 0; i < 4; ++i) texts[i] = o.HeaderOn[i] ? o.HeaderEdits[i] : std::string();
    return texts;
}

// Takes a snapshot of the controls, with index i meaning the same line or corner in every array.
// The format is not included; Format() reports it.
GeoWriteOptions T_geoVQrast::WriteOptions() const {
    GeoWriteOptions o;
    const QCheckBox* const header[4] = {chbRaster, chbUklad, chbDod1, chbDod2};
    const QLineEdit* const edits[4] = {edRaster, edUklad, edDod1, edDod2};
    const QCheckBox* const corners[4] = {chbLD, chbLG, chbPG, chbPD};
    const QLabel* const labels[4] = {LbLD, LbLG, LbPG, LbPD};
    for (size_t i = 0; i < 4; ++i) {
        o.HeaderOn[i] = header[i]->isChecked();
        o.HeaderEdits[i] = edits[i]->text().toStdString();
        o.CornerOn[i] = corners[i]->isChecked();
        // The corner order reaches the options only through the label digits, so the labels must
        // stay plain numbers: toInt gives 0 for other text.
        o.CornerLabel[i] = labels[i]->text().toInt();
    }
    return o;
}
