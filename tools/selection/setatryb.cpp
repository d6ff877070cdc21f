/*
 * Lets the user build a list of attribute criteria and search the drawing by them. FormCreate
 * loads the attribute names and keeps the database session; adding an attribute reads its
 * definition over that session, turns it into a field line and builds a row control from it. The
 * rows themselves hold the input: BuildCriteria reads them afresh into root_ on each search, and
 * the count that vqselFrm returns is shown at the bottom. Errors in the add and search buttons'
 * handlers end in a message box.
 */
#include "tools/selection/setatryb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <exception>

#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vcl/kryt_checkbox.h"
#include "resbank/rsc_abstract.h"
#include "vqad/tools/tool.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/selection/vqsel.h"
#include "tools/core/plugin_windows.h"

extern "C" {
TsetAtrybFrm* setAtrybFrm = nullptr;
}

namespace {

constexpr int kRowHeight = 30;
// A widget without the Tag property reads as 0, so the header and the bottom panel are never
// mistaken for rows.
constexpr int kRowTag = -1;  // the mark of a criterion row

// The attribute's definition; the added row 0 "Dowolny" stands for any attribute and exists when
// the dictionary holds attribute 1.
constexpr const char* kDefinitionSql =
    "SELECT mzatrybut_id, nazwa, typ, slo_sql FROM ("
    "SELECT mzatrybut_id, nazwa, typ, slo_sql FROM ULMA4.MZ_SLO_ATRYBUTY "
    "UNION ALL SELECT 0, 'Dowolny', 'STRING', '' FROM ULMA4.MZ_SLO_ATRYBUTY WHERE mzatrybut_id = 1"
    ") d WHERE mzatrybut_id = :ID";

// A handler's error becomes a box, as the class library shows what an event lets through.
template <typename F>
void Guarded(F&& f) {
    // Exceptions must not escape into Qt's event loop, which does not support handlers that throw.
    try {
        f();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "");
    }
}

// Searches the row's children by object name, so it depends on the name AddRow gives the control;
// null when there is none.
vcl::TKrytCheckBox* RowControl(QWidget* row) { return row->findChild<vcl::TKrytCheckBox*>(QStringLiteral("KChB")); }

}  // namespace

TsetAtrybFrm::TsetAtrybFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("setAtrybFrm"));
    setWindowTitle(QStringLiteral("Wybór po atrybutach"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    auto* pan = new QWidget(this);
    pan->setObjectName(QStringLiteral("Pan"));
    auto* panLayout = new QVBoxLayout(pan);
    auto* label2 = new QLabel(QStringLiteral("Wybierz z listy nazwę atrybutu i dodaj kryterium:"), pan);
    label2->setObjectName(QStringLiteral("Label2"));
    panLayout->addWidget(label2);
    auto* choose = new QHBoxLayout;
    atrybCmB_ = new QComboBox(pan);
    atrybCmB_->setObjectName(QStringLiteral("AtrybCmB"));
    choose->addWidget(atrybCmB_, 1);
    auto* add = new QPushButton(QStringLiteral("+"), pan);
    add->setObjectName(QStringLiteral("addAtryb"));
    // Without the host interface the button keeps its plus sign as text.
    if (vqi) add->setIcon(vqi->GetImage(30));
    connect(add, &QPushButton::clicked, this, [this] { Guarded([this] { addAtrybClick(); }); });
    choose->addWidget(add);
    panLayout->addLayout(choose);
    auto* mode = new QHBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("Musi spełnić:"), pan);
    label1->setObjectName(QStringLiteral("Label1"));
    mode->addWidget(label1);
    andRB_ = new QRadioButton(QStringLiteral("wszystkie kryteria"), pan);
    andRB_->setObjectName(QStringLiteral("AndRB"));
    // Only the starting choice: FormCreate restores the stored placement afterwards, and that
    // covers both radio buttons.
    andRB_->setChecked(true);
    mode->addWidget(andRB_);
    // Exclusive with the other button because both have the same parent widget, which is how Qt
    // groups radio buttons.
    auto* orRB = new QRadioButton(QStringLiteral("dowolne kryterium"), pan);
    orRB->setObjectName(QStringLiteral("OrRB"));
    mode->addWidget(orRB);
    panLayout->addLayout(mode);
    layout_->addWidget(pan);

    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("Panel1"));
    auto* bottomLayout = new QHBoxLayout(bottom_);
    auto* wybierz = new QPushButton(QStringLiteral("Wybierz"), bottom_);
    wybierz->setObjectName(QStringLiteral("WybierzBB"));
    wybierz->setDefault(true);
    connect(wybierz, &QPushButton::clicked, this, [this] { Guarded([this] { WybierzBBClick(); }); });
    bottomLayout->addWidget(wybierz);
    il_ = new QLabel(bottom_);
    il_->setObjectName(QStringLiteral("Il"));
    bottomLayout->addWidget(il_, 1);
    // This stretch sits directly before the bottom panel, and AddRow counts on it: it inserts at
    // the panel's index minus one. With no rows the panel is item 2 and the first row goes in at
    // 1; the next one goes in at 2, below the first.
    layout_->addStretch(1);
    layout_->addWidget(bottom_);

    fs_ = std::make_unique<vcl::FormStorage>(this, QStringList{QStringLiteral("AndRB.Checked"),
                                                               QStringLiteral("OrRB.Checked")});
    // Comes last because it uses the combo box and the form storage made above. If it throws, the
    // constructor is left and the destructor, with its saving of the placement, does not run.
    FormCreate();
}

TsetAtrybFrm::~TsetAtrybFrm() {
    // Saved here because the child widgets, whose checked states are stored, still exist; the
    // QWidget base destructor deletes them later.
    fs_->SaveFormPlacement();
    // Clears the global only when it points at this window, so another instance stays reachable.
    if (setAtrybFrm == this) setAtrybFrm = nullptr;
}

void TsetAtrybFrm::FormCreate() {
    rscLib = BindResbank();
    if (TVQadInterface* intf = BindVQadInterface()) {
        // The storage must know its file before the placement is restored from it.
        std::string ini;
        intf->GetIniFileName(ini);
        fs_->SetIniFileName(ini);
    }
    fs_->RestoreFormPlacement();
    std::unique_ptr<TOracleDataSet> ds(
        rscLib ? rscLib->OpenDataSet("ULMA4.MZ_SLO_ATRYBUTY", "mzatrybut_id, nazwa", "mzatrybut_id < 1000",
                                     "mzatrybut_id", nullptr)
               : nullptr);
    if (!ds) VQadThrow("TsetAtrybFrm::FormCreate :: Brak DS !");
    // The data set is freed when this method ends, but its session is kept for the queries in
    // addAtrybClick.
    session_ = ds->Session;
    // Id 0 matches the extra row 0 in kDefinitionSql, so this entry is looked up like the others.
    atrybCmB_->addItem(QStringLiteral("DOWOLNY"), 0);
    for (; !ds->Eof(); ds->Next())
        atrybCmB_->addItem(QString::fromStdString(ds->FieldAsString("nazwa")),
                           static_cast<int>(ds->FieldAsInteger("mzatrybut_id")));
    // Nothing is chosen at first, so pressing add without a choice leads to the prompt in
    // addAtrybClick.
    atrybCmB_->setCurrentIndex(-1);
    delete fill_.data();
}

std::string TsetAtrybFrm::ListQuery(int id, const std::string& sloSql) {
    // Attribute 1 has its own source whatever sloSql says. The id joins two keys: 3 and 2 give 32,
    // which stays unambiguous while typ_sieci_id is between 0 and 9. Each of the three queries
    // yields columns id and nazwa, because FillList reads them by those names.
    if (id == 1)
        return "select CAST((rodzaj_sieci_id * 10 + typ_sieci_id) AS NUMERIC) id, RODZAJ_SIECI || ' ' || TYP_SIECI "
               "nazwa from ulma4.mz_slo_typ_sieci";
    if (sloSql == "SLO")
        return "select id, skrot || ' - ' || nazwa as nazwa from ULMA4.MZ_SLO_ATRYBUTY_SLO where mzatrybut_id = " +
               std::to_string(id);
    return "select id, nazwa from (" + sloSql + ") q";
}

std::string TsetAtrybFrm::FieldLine(int id, const std::string& name, const std::string& type,
                                    const std::string& sloSql) {
    // Builds the text that describes one field to the row control. Attribute 12 named Rok of type
    // NUMBER gives NAZWA=Rok;POLE=12;OPER=B;TYP=N;USERKRYT=KRYT; while a type not listed here gets
    // neither OPER nor TYP.
    std::string line = "NAZWA=" + name + ";POLE=" + std::to_string(id) + ";";
    if (type == "NUMBER")
        line += "OPER=B;TYP=N;";
    else if (type == "SLO_ID")
        line += "TYP=N;OPER=I;FILLSQL=\"" + ListQuery(id, sloSql) + "\";";
    else if (type == "STRING")
        line += "TYP=T;OPER=R;";
    return line + "USERKRYT=KRYT;";
}

std::vector<std::pair<std::string, std::string>> TsetAtrybFrm::FillList(const std::string& query) {
    // The previous list's data set is released before the next opens, so the window holds at most
    // one. The entries are copied out as strings and do not depend on it.
    delete fill_.data();
    std::vector<std::pair<std::string, std::string>> entries;
    fill_ = rscLib ? rscLib->OpenDataSet("/*SQL*/" + query, "", "", "", this) : nullptr;
    if (!fill_) return entries;
    for (; !fill_->Eof(); fill_->Next()) entries.emplace_back(fill_->FieldAsString("id"), fill_->FieldAsString("nazwa"));
    return entries;
}

void TsetAtrybFrm::addAtrybClick() {
    if (atrybCmB_->currentIndex() < 0) {
        InfoBox("Wybierz jakiś atrybut !", "");
        return;
    }
    const int id = atrybCmB_->currentData().toInt();
    if (!session_) VQadThrow("TsetAtrybFrm::addAtrybClick :: Brak DS !");
    TOracleDataSet ds;  // freed on every path
    ds.Session = session_;
    ds.SQL = kDefinitionSql;
    // Id 0 finds a row only while the dictionary has attribute 1; otherwise the result is empty
    // and no row is added.
    ds.SetVariable("ID", id);
    try {
        ds.Open();
    } catch (const std::exception&) {
        // Replaces the database's own message with this one, which Guarded then shows.
        VQadThrow("TsetAtrybFrm::addAtrybClick :: Brak DS !");
    }
    if (ds.Eof()) return;  // an attribute no longer in the dictionary
    const std::string name = ds.FieldAsString("nazwa");
    AddRow(FieldLine(id, name, ds.FieldAsString("typ"), ds.FieldAsString("slo_sql")));
    FitHeight();
}

QWidget* TsetAtrybFrm::AddRow(const std::string& fieldLine) {
    auto* row = new QWidget(this);
    row->setProperty("Tag", kRowTag);
    // At least the row height; more when the font needs it.
    row->setMinimumHeight(kRowHeight);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(5, 0, 5, 0);
    auto* control = new vcl::TKrytCheckBox(row);
    control->setObjectName(QStringLiteral("KChB"));
    // The fill callback is installed before the control gets its field line and builds its
    // criteria, so a list named by FILLSQL can be filled during those calls.
    control->SetOnFill([this](const std::string& query) { return FillList(query); });
    control->SetPola("[POLA]" + fieldLine);
    control->TworzKryteria();
    rowLayout->addWidget(control, 1);
    auto* del = new QToolButton(row);
    del->setObjectName(QStringLiteral("delAtryb"));
    del->setText(QStringLiteral("-"));
    del->setAutoRaise(true);
    if (vqi) del->setIcon(vqi->GetImage(31));
    // The row pointer is captured by value, so each button removes its own row however the rows
    // have shifted.
    connect(del, &QToolButton::clicked, this, [this, row] { delAtrybClick(row); });
    rowLayout->addWidget(del);
    auto* notNull = new QCheckBox(QStringLiteral("Nie zdefiniowany"), row);
    notNull->setObjectName(QStringLiteral("IsNotNull"));
    connect(notNull, &QCheckBox::clicked, this, [this, row] { IsNotNullChBClick(row); });
    rowLayout->addWidget(notNull);
    // Rows stand between the header and the bottom panel, in the order they were added.
    layout_->insertWidget(layout_->indexOf(bottom_) - 1, row);
    row->setVisible(true);  // at once, also while the form is shown
    return row;
}

void TsetAtrybFrm::delAtrybClick(QWidget* row) {
    // The clicked button's row is only hidden (its handler still runs); rows hidden earlier go.
    row->hide();
    // The row hidden last therefore stays until another is removed or the window goes. Until then
    // BuildCriteria and FitHeight leave it out because it is hidden.
    for (QWidget* other : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != row && other->property("Tag").toInt() == kRowTag && other->isHidden()) other->deleteLater();
    FitHeight();
}

void TsetAtrybFrm::IsNotNullChBClick(QWidget* row) {
    // Runs on clicks that set the box and on clicks that clear it; in both cases the row's
    // criterion ends up ticked.
    if (vcl::TKrytCheckBox* control = RowControl(row)) control->SetChecked(true);
}

std::size_t TsetAtrybFrm::BuildCriteria() {
    // root_ is rebuilt from the start, so nothing is left from an earlier search.
    root_.all = andRB_->isChecked();
    root_.children.clear();
    // Going through the layout gives the criteria in the order the rows stand on screen.
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* row = layout_->itemAt(i)->widget();
        // The stretch has no widget, and the header and bottom panel read Tag as 0. The test is
        // isHidden and not visibility, so rows still count while the window itself is not shown.
        if (!row || row->isHidden() || row->property("Tag").toInt() >= 0) continue;
        vcl::TKrytCheckBox* control = RowControl(row);
        if (!control) continue;
        KrytRow r;
        r.checked = control->Checked();
        r.field = control->GetKrytPole();
        r.kind = control->Kind();
        r.from = control->ValueOd();
        r.to = control->ValueDo();
        const auto* notNull = row->findChild<QCheckBox*>(QStringLiteral("IsNotNull"));
        r.acceptUndefined = notNull && notNull->isChecked();
        TKryt k;
        // A row that KrytFromRow refuses is left out, so the returned count can be lower than the
        // number of rows.
        if (KrytFromRow(r, k)) root_.children.push_back(std::move(k));
    }
    return root_.children.size();
}

void TsetAtrybFrm::WybierzBBClick() {
    // Cleared first, so a search refused for lack of criteria does not leave the old count
    // standing.
    il_->clear();
    if (BuildCriteria() == 0) {
        InfoBox("Nie określone kryteria !", "");
        return;
    }
    // Without the selection window nothing is searched and the count shown is 0.
    const int n = vqselFrm ? vqselFrm->SearchByAttributes() : 0;
    il_->setText(QStringLiteral("Ilośc obiektów, które spelniły kryterium: %1").arg(n));
}

void TsetAtrybFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rows can come and go while the window is hidden, so the height is worked out again at each
    // show.
    FitHeight();
}

void TsetAtrybFrm::FitHeight() {
    int height = 0;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) height += child->height();
    resize(width(), height);
}
