/*
 * Builds the options window for text fields and keeps its choices between sessions. The
 * constructor first creates the controls with their defaults, then lets the form storage overwrite
 * them from the host's INI file, and last fills and checks the attribute list. The destructor
 * writes both kinds of value back, so deleting the window is what saves it. PoleTekstoweOpcje
 * hands out one shared window through a global pointer, and a click on certain options restarts
 * the text-field tool if it is the active one.
 */
#include "tools/legibility/poletekstoweopcje.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/legibility/parcel_text.h"
#include "resbank/rsc_abstract.h"
#include "vcl/spin_edit.h"
#include "vqad/state/global.h"
#include "vqad/tools/tool.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/object_codes.h"
#include "tools/core/plugin_windows.h"

namespace {

// Each list item carries its mzatrybut_id under this role. Loading, saving and ChosenAttributes
// read the id from here and never from the label.
constexpr int kIdRole = Qt::UserRole;

// Every attribute of the layers' groups, in group order, with the layer of its group.
constexpr const char* kAttributeSql =
    "/*SQL*/SELECT a.*, w.nr_w AS nr_w_grupy FROM ulma4.MZ_SLO_ATRYBUTY a "
    "JOIN ulma4.MZ_ATRYBUTY_GRUPY g ON g.mzatrybut_id = a.mzatrybut_id "
    "JOIN ulma4.MZ_ATRYB_GRUPY_DO_WARSTW w ON w.grupa = g.grupa ORDER BY g.kolejny";

// The INI key follows the list's tag, so each layer keeps its own choice: tag 1072 gives
// "WybraneAtrybuty_1072".
QString Key(const QListWidget* list) { return QStringLiteral("WybraneAtrybuty_%1").arg(list->property("tag").toInt()); }

// The object name must match the "Name.Checked" entry given to the form storage in the
// constructor, since stored values are tied to that name.
QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool checked) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

// The stored ids; false when the text holds anything but a number list.
bool ParseIds(const std::string& text, std::vector<double>& ids) {
    // The ids are filled even when the result is false, so a caller that gets false must replace
    // them. An empty text passes the check and means that nothing is chosen; "dach,117" fails at
    // its first letter, and its 117 is not used either.
    ids = dpmString2DoubleVec(text);
    const bool onlyNumbers = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == ',' || c == ';' || c == ' ' || c == '.' || c == '-' || c == '\t';
    });
    // The caller sorts the ids and searches them by halves. A NaN has no place in such an order,
    // so a value that is not finite spoils the whole list.
    return onlyNumbers && std::all_of(ids.begin(), ids.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

// The destructor clears the global, so the first call after a delete builds a new window that
// reads the stored values again.
TPoleTekstoweOpcjeFrm* PoleTekstoweOpcje() {
    if (!PoleTekstoweOpcjeFrm) PoleTekstoweOpcjeFrm = new TPoleTekstoweOpcjeFrm(nullptr);
    return static_cast<TPoleTekstoweOpcjeFrm*>(PoleTekstoweOpcjeFrm);
}

TPoleTekstoweOpcjeFrm::TPoleTekstoweOpcjeFrm(QWidget* owner)
    : TPluginWindow(owner, "PoleTekstoweOpcjeFrm", "Opcje wstawiania pola tekstowego") {
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    auto* look = new QWidget(PageControl1);
    look->setObjectName(QStringLiteral("WygladSh"));
    auto* grid = new QGridLayout(look);
    NaOdnosnikuChB = Check(look, "NaOdnosnikuChB", "Wstaw na odnośniku", true);
    OdnLewyRB = new QRadioButton(QStringLiteral("Lewy"), look);
    OdnLewyRB->setObjectName(QStringLiteral("OdnLewyRB"));
    // Radio buttons with the same parent exclude each other, so checking this one is enough to
    // leave the right one off.
    OdnLewyRB->setChecked(true);
    OdnPrawyRB = new QRadioButton(QStringLiteral("Prawy"), look);
    OdnPrawyRB->setObjectName(QStringLiteral("OdnPrawyRB"));
    RysujObramowanieChB = Check(look, "RysujObramowanieChB", "Rysuj obramowanie", true);
    RysujLinieSiatkiChB = Check(look, "RysujLinieSiatkiChB", "Rysuj siatkę", true);
    FillChB = Check(look, "FillChB", "Wypełnij", true);
    auto* label1 = new QLabel(QString::fromUtf8("Wysokość tekstu:"), look);
    label1->setObjectName(QStringLiteral("Label1"));
    TxtHeightSE = new vcl::TRxSpinEdit(look, QStringLiteral("TxtHeightSE"), 1.0, 0.1, 1, 0.0, 1e6);
    SzerTabChB = Check(look, "SzerTabChB", "Szerokość tabeli:                    m", false);
    SzerTabSE = new vcl::TRxSpinEdit(look, QStringLiteral("SzerTabSE"), 0.0, 0.1, 1, 0.0, 1e6);
    // This box is not among the names given to the form storage below, unlike the other check
    // boxes of the window.
    ElementTymczasowyChB = Check(look, "ElementTymczasowyChB", "Wstaw jako trwałe poświetlenie", false);
    CzyscTHTB = new QToolButton(look);
    CzyscTHTB->setObjectName(QStringLiteral("CzyscTHTB"));
    CzyscTHTB->setToolTip(QString::fromUtf8("Wyczyść wstawione pola - trwałe podświetlenia"));
    int row = 0;
    grid->addWidget(NaOdnosnikuChB, row, 0);
    grid->addWidget(OdnLewyRB, row, 1);
    grid->addWidget(OdnPrawyRB, row++, 2);
    grid->addWidget(RysujObramowanieChB, row++, 0);
    grid->addWidget(RysujLinieSiatkiChB, row++, 0);
    grid->addWidget(FillChB, row++, 0);
    grid->addWidget(label1, row, 0);
    grid->addWidget(TxtHeightSE, row++, 1);
    grid->addWidget(SzerTabChB, row, 0);
    grid->addWidget(SzerTabSE, row++, 1);
    grid->addWidget(ElementTymczasowyChB, row, 0);
    grid->addWidget(CzyscTHTB, row++, 1);
    PageControl1->addTab(look, QString::fromUtf8("Wygląd"));

    auto* building = new QWidget(PageControl1);
    building->setObjectName(QStringLiteral("BudSh"));
    auto* buildingLayout = new QVBoxLayout(building);
    AtrBudChLB = new QListWidget(building);
    AtrBudChLB->setObjectName(QStringLiteral("AtrBudChLB"));
    // The tag picks the rows that LoadAttributeList takes and names the INI key, so it has to be
    // set before the first load at the end of the constructor.
    AtrBudChLB->setProperty("tag", objtype::kBuildingNumber);
    buildingLayout->addWidget(AtrBudChLB);
    PageControl1->addTab(building, QStringLiteral("Budynek"));
    PageControl1->setCurrentIndex(0);

    PrzezWskazanieChB = Check(this, "PrzezWskazanieChB", "Przez wskazanie obiektu", false);
    layout->addWidget(PrzezWskazanieChB);

    // Qt emits clicked for a user's click but not for setChecked, so restoring the stored values
    // below does not restart a tool.
    for (QCheckBox* c : {NaOdnosnikuChB, ElementTymczasowyChB, FillChB, PrzezWskazanieChB})
        connect(c, &QCheckBox::clicked, this, [this] { NaOdnosnikuChBClick(); });
    for (QCheckBox* c : {RysujObramowanieChB, RysujLinieSiatkiChB})
        connect(c, &QCheckBox::clicked, this, [this] { RysujObramowanieChBClick(); });
    connect(CzyscTHTB, &QToolButton::clicked, this, [this] { CzyscTHTBClick(); });

    // FormCreate: the host's INI file, then the stored values.
    FS = std::make_unique<vcl::FormStorage>(
        this, QStringList{QStringLiteral("NaOdnosnikuChB.Checked"), QStringLiteral("RysujLinieSiatkiChB.Checked"),
                          QStringLiteral("PrzezWskazanieChB.Checked"), QStringLiteral("TxtHeightSE.Value"),
                          QStringLiteral("SzerTabChB.Checked"), QStringLiteral("SzerTabSE.Value"),
                          QStringLiteral("FillChB.Checked"), QStringLiteral("OdnLewyRB.Checked"),
                          QStringLiteral("OdnPrawyRB.Checked"), QStringLiteral("RysujObramowanieChB.Checked")});
    // The file name has to be set before anything is restored, because the attribute list reads
    // its choice through the same storage object.
    if (TVQadInterface* intf = BindVQadInterface()) {
        std::string ini;
        intf->GetIniFileName(ini);
        FS->SetIniFileName(ini);
    }
    FS->RestoreFormPlacement();
    FSRestorePlacement();
}

// The child widgets are deleted only by the base class destructor, so the controls and the list
// can still be read here. The global is cleared only when it points to this window; a second
// window built directly does not drop the shared one.
TPoleTekstoweOpcjeFrm::~TPoleTekstoweOpcjeFrm() {
    FS->SaveFormPlacement();
    FSSavePlacement();
    if (PoleTekstoweOpcjeFrm == this) PoleTekstoweOpcjeFrm = nullptr;
}

void TPoleTekstoweOpcjeFrm::FSRestorePlacement() { LoadAttributeList(AtrBudChLB); }

void TPoleTekstoweOpcjeFrm::FSSavePlacement() { SaveAttributeList(AtrBudChLB); }

// Rows are read only while the list is empty and the dictionary library is there; the check marks
// are set on every call. While filling, the ids taken are also gathered as the default choice, so
// a missing key checks every attribute.
void TPoleTekstoweOpcjeFrm::LoadAttributeList(QListWidget* list) {
    std::string all;
    if (list->count() == 0 && rscLib) {
        const int layer = list->property("tag").toInt();
        std::unique_ptr<TOracleDataSet> ds(rscLib->OpenDataSet(kAttributeSql, "", "", "", nullptr));
        for (; ds && !ds->Eof(); ds->Next()) {
            // The query returns the attributes of all layers, and the one of this list is picked
            // out here. The order of the query is kept.
            if (ds->FieldAsInteger("nr_w_grupy") != layer) continue;
            const auto id = ds->FieldAsInteger("mzatrybut_id");
            auto* item = new QListWidgetItem(
                QString::fromStdString("[" + ds->FieldAsString("skrot") + "] " + ds->FieldAsString("nazwa")), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(kIdRole, static_cast<int>(id));
            all += std::to_string(id) + ",";
        }
    }
    const std::string stored = FS->ReadString(Key(list), QString::fromStdString(all)).toStdString();
    std::vector<double> ids;
    if (!ParseIds(stored, ids)) ParseIds(all, ids);  // a spoilt value: the default
    // binary_search below needs sorted ids. Only the lookup is sorted: a stored "120,117" checks
    // the same items as "117,120", and the items stay in their order.
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // An int fits exactly in a double, so the comparison with the parsed ids is exact. A
        // stored id without an item matches nothing and is passed over.
        const double id = item->data(kIdRole).toInt();
        item->setCheckState(std::binary_search(ids.begin(), ids.end(), id) ? Qt::Checked : Qt::Unchecked);
    }
}

// Writes the checked ids in list order. Ids that have no item are not carried over, so they leave
// the INI file at the next save.
void TPoleTekstoweOpcjeFrm::SaveAttributeList(QListWidget* list) {
    std::vector<double> ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ids.push_back(list->item(i)->data(kIdRole).toInt());
    FS->WriteString(Key(list), QString::fromStdString(dpmDoubleVec2String(ids)));
}

// Reads the check marks as they are now, not the stored text, so a change counts before it is
// saved. Ids have to fit in 16 bits.
std::vector<std::uint16_t> TPoleTekstoweOpcjeFrm::ChosenAttributes() const {
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < AtrBudChLB->count(); ++i)
        if (AtrBudChLB->item(i)->checkState() == Qt::Checked)
            ids.push_back(static_cast<std::uint16_t>(AtrBudChLB->item(i)->data(kIdRole).toInt()));
    return ids;
}

// Restarts the tool only while a file is open and the remembered tool is still the active one;
// otherwise the click just changes the option.
void TPoleTekstoweOpcjeFrm::NaOdnosnikuChBClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (tool && f && VQadGlobal().ActiveTool() == tool) tool->CallRestart();
}

void TPoleTekstoweOpcjeFrm::CzyscTHTBClick() {
    // Parcel texts are highlights of the same category, so this removes them too. The redraw takes
    // the cleared highlights off the screen.
    if (TMBFile* f = VQadGlobal().GetF()) f->Hilite().Clear(kTextFieldHiliteCategory);
    if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW()) v->RedrawView();
}
