/*
 * Builds the modal window in which one object's attributes are edited, and writes accepted values
 * back. ShowAttributes takes a snapshot of the attribute set, loads the definitions, runs the
 * window and, unless the user cancels or deletes everything, calls SaveAttributes. Closing passes
 * through done, which asks FormCloseQuery first, so values are checked while the window is open
 * and stored after it has closed. The snapshot copy_ is what changes are measured against. The
 * caller sets atryb and element before showing and keeps ownership of both.
 */
#include "tools/attributes/atrybed.h"

#include <QAction>
#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/attributes/attr_store.h"
#include "doa/doa.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vcl/float_edit.h"
#include "vcl/modal.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "tools/core/modpmbelement.h"
#include "win/msgbox.h"
#include "numerix/numerix.h"
#include "tools/core/object_codes.h"
#include "tools/core/operat_link_ops.h"
#include "tools/core/outside_bindings.h"
#include "tools/core/register_unit_fields.h"
#include "resbank/rsc_abstract.h"
#include "tools/attributes/survey_work.h"
#include "vcl/text_to_float.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/operatlink.h"

namespace {

// The constructor reads this key and done writes it, so both must use the same text. Renaming it
// would make choices already saved unreadable, and the menu item would start unchecked.
constexpr const char* kRememberKey = "Zapamitujparametryosadzaniaopisudlatejveduzor1.Checked";

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
// of them. It is switched off because Enter here moves to the next control, see keyReleaseEvent.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QWidget* Panel(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

}  // namespace

TOknoAtrybFrm* AttributeWindow() { return qobject_cast<TOknoAtrybFrm*>(OknoAtrybFrm); }

// Later calls return the same window, so remembered values and the list of signatures last from
// one object to the next. It has no parent, so no Qt owner deletes it.
TOknoAtrybFrm* CreateAttributeWindow() {
    if (!AttributeWindow()) OknoAtrybFrm = new TOknoAtrybFrm(nullptr);
    return AttributeWindow();
}

TOknoAtrybFrm::TOknoAtrybFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("OknoAtrybFrm"));
    setWindowTitle(QStringLiteral("Okno atrybutów"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    GoraPan = Panel(this, "GoraPan");
    main->addWidget(GoraPan, 1);
    // The panel is still empty here; the call is needed for the grid it installs, as rows_ is null
    // until then.
    ClearEditors();

    OpisPrzewPan = Panel(this, "OpisPrzewPan");
    {
        auto* l = new QHBoxLayout(OpisPrzewPan);
        auto* label = new QLabel(QStringLiteral("O&pis przewodu:"), OpisPrzewPan);
        OpisPrzewED = new QLineEdit(OpisPrzewPan);
        OpisPrzewED->setObjectName(QStringLiteral("OpisPrzewED"));
        label->setBuddy(OpisPrzewED);
        ToolbarButton971 = new QToolButton(OpisPrzewPan);
        ToolbarButton971->setObjectName(QStringLiteral("ToolbarButton971"));
        ToolbarButton971->setText(QStringLiteral("..."));
        ToolbarButton971->setToolTip(QStringLiteral("Lista dotychczas wpisanych opisów przewodu"));
        KonwerTB = Button(OpisPrzewPan, "KonwerTB", QStringLiteral("&Konwertuj i opisz"));
        CaleOknoChB = new QCheckBox(QStringLiteral("&Całe okno"), OpisPrzewPan);
        CaleOknoChB->setObjectName(QStringLiteral("CaleOknoChB"));
        CaleOknoChB->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(OpisPrzewED),
                           static_cast<QWidget*>(ToolbarButton971), static_cast<QWidget*>(KonwerTB),
                           static_cast<QWidget*>(CaleOknoChB)})
            l->addWidget(w);
        connect(ToolbarButton971, &QToolButton::clicked, this, [this] { ToolbarButton971Click(); });
        connect(KonwerTB, &QPushButton::clicked, this, [this] { KonwerTBClick(); });
        connect(CaleOknoChB, &QCheckBox::clicked, this, [this] { CaleOknoChBClick(); });
        // Enter in the description converts at once.
        connect(OpisPrzewED, &QLineEdit::returnPressed, this, [this] { KonwerTB->click(); });
    }
    main->addWidget(OpisPrzewPan);
    OpisPrzewPan->hide();

    WspPan = Panel(this, "WspPan");
    {
        auto* l = new QHBoxLayout(WspPan);
        l->addWidget(new QLabel(QStringLiteral("Współrzędne punktu (X,Y):"), WspPan));
        // The names run crosswise: YY comes first and holds the point's x, XX holds its y.
        // BuildPanels and SaveCoordinates follow the same pairing, so a swap in one place would
        // exchange the coordinates.
        YY = new vcl::TRsFloatEdit(WspPan, QStringLiteral("YY"));
        YY->setToolTip(QStringLiteral("współrzędna X"));
        XX = new vcl::TRsFloatEdit(WspPan, QStringLiteral("XX"));
        XX->setToolTip(QStringLiteral("współrzędna Y"));
        for (vcl::TRsFloatEdit* e : {YY, XX}) {
            e->Format = "0.00";
            e->FormatOnExit = true;
            l->addWidget(e);
        }
    }
    main->addWidget(WspPan);
    WspPan->hide();

    KergPan = Panel(this, "KergPan");
    {
        auto* l = new QHBoxLayout(KergPan);
        l->addWidget(new QLabel(QStringLiteral("Kerg punktu:"), KergPan));
        KergCmB = new QComboBox(KergPan);
        KergCmB->setObjectName(QStringLiteral("KergCmB"));
        KergCmB->setEditable(true);
        CzyscKERGBB = Button(KergPan, "CzyscKERGBB", QStringLiteral("X"), QStringLiteral("Wyczyść wpisany kerg"));
        WybKERGBB = Button(KergPan, "WybKERGBB", QStringLiteral("..."), QStringLiteral("Wybierz KERG z bazy"));
        l->addWidget(KergCmB, 1);
        l->addWidget(CzyscKERGBB);
        l->addWidget(WybKERGBB);
        connect(CzyscKERGBB, &QPushButton::clicked, this, [this] { CzyscKERGBBClick(); });
        connect(WybKERGBB, &QPushButton::clicked, this, [this] { WybKERGBBClick(); });
    }
    main->addWidget(KergPan);
    KergPan->hide();

    BudPan = Panel(this, "BudPan");
    {
        auto* l = new QHBoxLayout(BudPan);
        // ObrebCmB and JRCmB are assigned only after Add returns, so the callback, which uses
        // both, must not run during the call.
        const TRegisterUnitFields fields = TRegisterUnitFields::Add(BudPan, l, [this] { JRCmBDropDown(); });
        ObrebCmB = fields.precinct;
        JRCmB = fields.unit;
        l->setStretchFactor(JRCmB, 1);
        l->addWidget(new QLabel(QStringLiteral("(wiele - rozdziel. średnikami)"), BudPan));
    }
    main->addWidget(BudPan);
    BudPan->hide();

    OkPan = Panel(this, "OkPan");
    OkPan->setMinimumHeight(41);
    {
        auto* l = new QHBoxLayout(OkPan);
        RefrBB = Button(OkPan, "RefrBB", QStringLiteral("↻"));
        CzyscTB = new QToolButton(OkPan);
        CzyscTB->setObjectName(QStringLiteral("CzyscTB"));
        CzyscTB->setText(QStringLiteral("C"));
        CzyscTB->setToolTip(QStringLiteral("Wyczyść wartości atrybutów i punkty wstawienia ich opisów."));
        CzyscDefBB = Button(OkPan, "CzyscDefBB", QStringLiteral("D"), QStringLiteral("Czyść pola domyślne"));
        ToolbarButton972 = new QToolButton(OkPan);
        ToolbarButton972->setObjectName(QStringLiteral("ToolbarButton972"));
        ToolbarButton972->setToolTip(QStringLiteral("Dodatkowe opcje"));
        ToolbarButton972->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(ToolbarButton972);
        menu->setObjectName(QStringLiteral("OpcjePP"));
        Zapamitujparametryosadzaniaopisudlatejveduzor1 = menu->addAction(QStringLiteral(
            "Używaj zapamiętanych parametrów osadzania opisu dla obiektów (w kontekście veduzor i atrybutu)"));
        Zapamitujparametryosadzaniaopisudlatejveduzor1->setObjectName(
            QStringLiteral("Zapamitujparametryosadzaniaopisudlatejveduzor1"));
        Zapamitujparametryosadzaniaopisudlatejveduzor1->setCheckable(true);
        ToolbarButton972->setMenu(menu);
        OpiszPozostBB = Button(OkPan, "OpiszPozostBB", QStringLiteral("Opisz &braki"),
                               QStringLiteral("Opisuje te atrybuty, które mają wartość, ale nie mają wstawionego opisu atrybutu"));
        OpiszPozostBB->hide();
        // This button stays hidden and is not placed in the layout. It serves as the pattern for
        // the describe buttons of the rows, which copy its font and text in AddAttributeEditor.
        OpiszSB = Button(OkPan, "OpiszSB", QStringLiteral("OPISZ"));
        QFont bold = OpiszSB->font();
        bold.setBold(true);
        OpiszSB->setFont(bold);
        OpiszSB->hide();
        OkBB = Button(OkPan, "OkBB", QStringLiteral("&OK"));
        CancelBB = Button(OkPan, "CancelBB", QStringLiteral("&Anuluj"));
        for (QWidget* w : {static_cast<QWidget*>(RefrBB), static_cast<QWidget*>(CzyscTB),
                           static_cast<QWidget*>(CzyscDefBB), static_cast<QWidget*>(ToolbarButton972),
                           static_cast<QWidget*>(OpiszPozostBB)})
            l->addWidget(w);
        l->addStretch(1);
        l->addWidget(OkBB);
        l->addWidget(CancelBB);
        connect(OkBB, &QPushButton::clicked, this, [this] { done(mrOk); });
        connect(CancelBB, &QPushButton::clicked, this, [this] { done(mrCancel); });
        connect(OpiszPozostBB, &QPushButton::clicked, this, [this] { done(mrDescribeMissing); });
        connect(RefrBB, &QPushButton::clicked, this, [this] { RefrBBClick(); });
        connect(CzyscTB, &QToolButton::clicked, this, [this] { CzyscTBClick(); });
        connect(CzyscDefBB, &QPushButton::clicked, this, [this] { CzyscDefBBClick(); });
    }
    main->addWidget(OkPan);

    // Form storage: the INI file of the host; the remembered-placement item and the position.
    FS = std::make_unique<vcl::FormStorage>(this);
    if (TVQadInterface* intf = BindVQadInterface()) {
        std::string ini;
        intf->GetIniFileName(ini);
        FS->SetIniFileName(ini);
    }
    // Reading here and writing in done both need an INI name. Without one the window still works,
    // but keeps neither its position nor the menu choice for the next run.
    if (!FS->IniFileName().empty()) {
        Zapamitujparametryosadzaniaopisudlatejveduzor1->setChecked(
            FS->ReadString(QString::fromLatin1(kRememberKey), QStringLiteral("0")) == QStringLiteral("1"));
        move(FS->ReadInteger(QStringLiteral("Left"), x()), FS->ReadInteger(QStringLiteral("Top"), y()));
    }
}

TOknoAtrybFrm::~TOknoAtrybFrm() = default;

bool TOknoAtrybFrm::UseRememberedPlacement() const {
    return Zapamitujparametryosadzaniaopisudlatejveduzor1->isChecked();
}

int TOknoAtrybFrm::ShowAttributes(std::uint16_t t) {
    CancelBB->setText(QStringLiteral("Anuluj"));
    const RscLayerParams* layer = rscLib ? rscLib->GetLayerParams(t) : nullptr;
    setWindowTitle(QString::fromStdString("Zmień atrybuty [" + std::to_string(t) + "] " + (layer ? layer->name : "")));
    objectType_ = t;
    // The snapshot must precede LoadDefinitions, because AddAttributeEditor passes on whether
    // copy_ is empty when it decides about remembered values. objectType_ must be set by then too,
    // being part of the key of those values.
    if (atryb) copy_.Assign(*atryb);
    else copy_.Clear();
    // Two cases end here: 2, when the definitions could not be queried, and 1, when the query gave
    // none. The window is not shown in either.
    if (LoadDefinitions(t) != 0) {
        InfoBox("Wskazany obiekt nie posiada zdefiniowanych atrybutów !", "Zmiana atrybutów obiektu");
        return 2;
    }
    modalResult = 0;
    modalResult = vcl::ShowModal(*this);
    // Deleting skips SaveAttributes on purpose of order: storing the editors after Clear would put
    // their texts back into the emptied set.
    if (modalResult == mrClear) {
        if (atryb) atryb->Clear();
        return 1;
    }
    if (modalResult == mrOk || modalResult == mrDescribe || modalResult == mrDescribeMissing) {
        SaveAttributes(t);
        return 1;
    }
    return 2;
}

void TOknoAtrybFrm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    WybKERGBB->setVisible(rscLib && rscLib->GetDataMode() == 1);
    // The cursor goes to the end without selecting, so typing continues after the network letter
    // that BuildPanels may have put in instead of replacing it.
    if (OpisPrzewPan->isVisibleTo(this)) {
        OpisPrzewED->setFocus();
        OpisPrzewED->end(false);
    }
}

// A refused close returns before anything is changed, leaving the window open with its contents.
// Position and menu choice are written on cancel as well. reject also leads here, so Esc counts as
// mrCancel.
void TOknoAtrybFrm::done(int r) {
    if (!FormCloseQuery(r)) return;
    modalResult = r;
    if (!FS->IniFileName().empty()) {
        FS->WriteString(QString::fromLatin1(kRememberKey), UseRememberedPlacement() ? QStringLiteral("1") : QStringLiteral("0"));
        FS->WriteInteger(QStringLiteral("Top"), y());
        FS->WriteInteger(QStringLiteral("Left"), x());
    }
    QDialog::done(r);
}

// Cancelling and deleting skip the checks, since neither stores the editors; otherwise an invalid
// entry would keep the user from leaving. Any other result needs valid attribute values and, if
// the signature panel is in use and filled, a valid signature.
bool TOknoAtrybFrm::FormCloseQuery(int r) {
    if (r == mrCancel || r == mrClear) return true;
    // Zero stands for no single attribute, as this result concerns all the missing descriptions.
    if (r == mrDescribeMissing) attributeToDescribe = 0;
    const std::string message = CheckAttributeValues(
        groupName_, [this](std::uint16_t a) { return GetEditorValue(a, true, 2); }, QDate::currentDate().year());
    if (!message.empty()) {
        InfoBox(message, "");
        return false;
    }
    if (KergPan->isVisibleTo(this) && !KergCmB->currentText().isEmpty() && rscLib) {
        std::string why;
        if (!rscLib->ValidateOperatText(KergCmB->currentText().toStdString(), why, 0)) {
            InfoBox(why, "Analiza sygnatury");
            return false;
        }
    }
    return true;
}

// The order matters: the editors are stored first, because TakePointDefaults reads the attribute
// set and not the controls. changed is reset at the start and can then only be raised, by a
// differing attribute or by one of the panels.
int TOknoAtrybFrm::SaveAttributes(std::uint16_t t) {
    if (!hasDefinitions_) return 999;
    changed = 0;
    for (const TAttrDefinition& d : defs_) {
        StoreEditorValue(t, d);
        if (atryb && AttributeChanged(*atryb, copy_, d.id)) changed = 1;
    }
    if (atryb && rscLib) {
        // The lookup replaces descriptionRows_ with rows for the one attribute asked about. A
        // result of 0 means no description type was found, and then no text is composed.
        if (groupName_ == "1123") {
            descriptionType = FindDescriptionObjectType(t, 1);
            if (descriptionType) CableDescriptionText();
        } else if (groupName_ == "BUDYNEK") {
            descriptionType = FindDescriptionObjectType(t, 117);
            if (descriptionType) BuildingDescriptionText();
        }
    }
    TakePointDefaults(t);
    SaveCoordinates();
    SaveBuildingPanel();
    SaveSignature();
    return 0;
}

bool TOknoAtrybFrm::StoreEditorValue(std::uint16_t t, const TAttrDefinition& d) {
    const std::string e = GetEditorValue(d.id, true, 2);
    if (!atryb) return false;
    return StoreAttributeValue(*atryb, d, e, groupName_, t, remembered_, rscLib);
}

// Takes the defaults for survey points from the first point that supplies them. Once stabilisation
// is non-zero the method returns early, so later points do not overwrite them. With attribute 109
// holding "3", stabilisation becomes 3 and the next save stops at the check; without 109 it stays
// 0 and the next save tries again.
void TOknoAtrybFrm::TakePointDefaults(std::uint16_t t) {
    const bool point = objtype::IsSurveyPointType(t);
    if (!point || !vqObiekty || !atryb) return;
    TVQadObiekty::PointDefaults& pd = vqObiekty->GetPointDefaults();
    if (pd.stabilisation != 0) return;
    // The default is set again after a failed conversion, whatever was left in n. A text such as
    // "abc" in attribute 110 therefore gives 8.
    auto integer = [this](std::uint16_t a, int def) {
        const TVQAtrybValue* v = atryb->get(a);
        int n = def;
        if (v && !vcl::TryStrToInt(v->text, n)) n = def;
        return n;
    };
    if (atryb->get(109)) pd.stabilisation = static_cast<std::int16_t>(integer(109, 1));
    if (atryb->get(110)) pd.origin = static_cast<std::int16_t>(integer(110, 8));
    if (atryb->get(111)) pd.positionError = static_cast<std::int16_t>(integer(111, 0));
    if (atryb->get(112)) pd.feature = static_cast<std::int16_t>(integer(112, -1));
    if (const TVQAtrybValue* h = atryb->get(2)) pd.elevation = vcl::TextToFloatDef(h->text, -9999.0);
}

void TOknoAtrybFrm::SaveCoordinates() {
    // Here and in the other panel methods visibility is asked relative to the window. The window
    // is already hidden when values are stored, so a plain isVisible would be false and the panel
    // would be skipped. Coordinates the user has not edited leave the point alone.
    if (!WspPan->isVisibleTo(this) || !element || !(YY->isModified() || XX->isModified())) return;
    DPoint2d p{YY->GetFloatValue(), XX->GetFloatValue()};
    roundDPoint2d(p);
    DPoint3d to{p.x, p.y, 0};
    TModPMBElement moved(element);
    moved.MovePoint(to, false);
    changed = 1;
}

void TOknoAtrybFrm::SaveBuildingPanel() {
    if (!BudPan->isVisibleTo(this) || !atryb) return;
    // Each number must stay with its box: BuildPanels loads JRCmB from the register unit and
    // ObrebCmB from the precinct. An attribute is written when it is absent or its text differs.
    const std::pair<std::uint16_t, QComboBox*> fields[] = {{134, JRCmB}, {133, ObrebCmB}};
    for (const auto& [a, box] : fields) {
        const std::string text = box->currentText().toStdString();
        const TVQAtrybValue* v = atryb->get(a);
        if (!v || v->text != text) {
            atryb->SetText(a, text);
            changed = 1;
        }
    }
}

void TOknoAtrybFrm::SaveSignature() {
    if (!KergPan->isVisibleTo(this) || !element) return;
    // The typed text is parsed and written out again, and that form is compared with the stored
    // signature. A different spelling that parses to the same link thus does not count as a
    // change.
    OperatLink link{};
    ParseOperatLink(&link, KergCmB->currentText().toStdString());
    const std::string text = link.ToText();
    if (text == element->GetDokSygnatura(75)) return;
    element->SetDokSygn(link, 75);
    // BuildPanels sets only the edit text, so entries added here remain on offer for the following
    // objects.
    if (KergCmB->findText(QString::fromStdString(text)) < 0) KergCmB->addItem(QString::fromStdString(text));
    changed = 1;
}

void TOknoAtrybFrm::CzyscTBClick() {
    if (WarningYesNoBox("Czy chcesz wykasować atrybuty opisowe obiektu wraz z punktami wstawienia ich opisów ?",
                        "Kasowanie atrybutów") != win::IDYES)
        return;
    // Only the flag is set here; ShowAttributes empties the set once the window has closed with
    // mrClear. The flag survives because SaveAttributes, which resets it, is not called on that
    // path.
    changed = 1;
    done(mrClear);
}

// Builds the rows again from the definitions already loaded, without a new query. Entries not yet
// stored are lost, as the editors are filled afresh from the attribute set and the defaults.
void TOknoAtrybFrm::RefrBBClick() { BuildEditors(); }

// Has an effect only while the cable panel is shown. Unchecked, the window shrinks to the
// description and button rows; checked, it returns to fullHeight_, which BuildEditors must have
// measured before.
void TOknoAtrybFrm::CaleOknoChBClick() {
    if (!OpisPrzewPan->isVisibleTo(this)) return;
    if (CaleOknoChB->isChecked()) {
        GoraPan->show();
        resize(width(), fullHeight_);
    } else {
        GoraPan->hide();
        resize(width(), OkPan->height() + OpisPrzewPan->sizeHint().height());
    }
}

void TOknoAtrybFrm::JRCmBDropDown() {
    TRegisterUnitFields{ObrebCmB, JRCmB}.ShowUnitsOfPrecinct();
}

void TOknoAtrybFrm::CzyscKERGBBClick() { KergCmB->setEditText(QString()); }

void TOknoAtrybFrm::WybKERGBBClick() {
    std::string chosen;
    if (ChooseSurveyWork(chosen)) KergCmB->setEditText(QString::fromStdString(chosen));
}

// Enter steps to the next control except on OkBB, where the focus stays. Ctrl with a digit presses
// the describe button of that number and is consumed even if there are fewer buttons.
void TOknoAtrybFrm::keyReleaseEvent(QKeyEvent* e) {
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() != OkBB) {
        focusNextChild();
        return;
    }
    if ((e->modifiers() & Qt::ControlModifier) && key >= Qt::Key_1 && key <= Qt::Key_9) {
        // The n-th describe button of the upper panel, in control order.
        int n = key - Qt::Key_0;
        // Children are listed in order of creation, which matches the numbers on the buttons. For
        // Ctrl+2, n starts at 2, the first button lowers it to 1 and the second to 0, which is
        // clicked. Returning at once matters, since this walks the live child list.
        for (QObject* c : GoraPan->children()) {
            auto* b = qobject_cast<QPushButton*>(c);
            if (!b || !b->objectName().startsWith(QLatin1Char('B'))) continue;
            if (--n == 0) {
                b->click();
                return;
            }
        }
        return;
    }
    QDialog::keyReleaseEvent(e);
}
