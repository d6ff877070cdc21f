/*
 * Edits one conversion rule in a window, working on a private copy until the user applies it.
 * LoadControls writes the copy to the controls and StoreControls rebuilds the copy from them; the
 * chosen target type is held in objectType_ between the two. Applying stores, validates and only
 * then overwrites the current rule and refreshes its line in the rule window. Picking an element
 * in the drawing fills the copy from that element and loads it back. The choice lists come from a
 * scan of the active drawing and from the resource library.
 */
#include "tools/conversion/obiektpar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <functional>
#include <set>

#include "tools/conversion/convert_element.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "tools/conversion/obiektowanie.h"
#include "tools/pickers/paletakolorow.h"
#include "tools/pickers/placetext.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/core/scanners.h"
#include "vqad/state/global.h"
#include "vqad/tools/picks.h"
#include "vqad/tools/tool.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/pickers/wyborgrubosci.h"

QPointer<TObiektParFrm> ObiektParFrm;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A text that is not in the list gives index -1, which leaves the box with nothing chosen.
void ChooseText(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// An editable list that is filled when it opens empty.
class TFilledOnDropDown : public QComboBox {
public:
    TFilledOnDropDown(QWidget* parent, std::function<void()> fill) : QComboBox(parent), fill_(std::move(fill)) {}
    void showPopup() override {
        // Filling has to come before the base call, which shows the entries present at that
        // moment.
        if (count() == 0 && fill_) fill_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> fill_;
};

}  // namespace

TObiektParFrm::TObiektParFrm(QWidget* owner) : TPluginWindow(owner, "ObiektParFrm", "Parametry konwersji") {
    resize(376, 259);
    auto* g = new QGridLayout(this);
    auto check = [&](const char* name, const char* caption, int row) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        g->addWidget(c, row, 0);
        return c;
    };
    // Editable boxes accept names that are not listed and fill themselves when opened empty; the
    // others offer only their entries.
    auto combo = [&](const char* name, bool editable, int row, int col = 1) {
        QComboBox* c = editable ? new TFilledOnDropDown(this, [this] { FillLists(); }) : new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        g->addWidget(c, row, col, 1, 2);
        return c;
    };
    WarstwaChB = check("WarstwaChB", "Warstwa importowana", 0);
    WarstwaCmB = combo("WarstwaCmB", false, 0);
    TypChB = check("TypChB", "Typ", 1);
    TypPan = new QWidget(this);
    TypPan->setObjectName(QStringLiteral("TypPan"));
    auto* tl = new QHBoxLayout(TypPan);
    tl->setContentsMargins(0, 0, 0, 0);
    auto radio = [&](const char* name, const char* caption, int tag) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), TypPan);
        r->setObjectName(QString::fromLatin1(name));
        // The tag is the element type code the rule stores; LoadControls and StoreControls
        // translate between button and type through it alone, so a new button needs its own tag.
        r->setProperty("tag", tag);
        tl->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { WarstwaChBClick(); });
        return r;
    };
    Lin = radio("Lin", "Linia", 3);
    Sym = radio("Sym", "Symbol", 2);
    Txt = radio("Txt", "Tekst", 17);
    Eli = radio("Eli", "Elipsa", 15);
    Luk = radio("Luk", "Łuk", 16);
    Krzy = radio("Krzy", "Krzywa", 11);
    // One button is checked from the start, so StoreControls finds a type as soon as the type
    // filter is ticked.
    Lin->setChecked(true);
    g->addWidget(TypPan, 1, 1, 1, 2);
    KolorChB = check("KolorChB", "Kolor", 2);
    Kolor = new TPaletaKolorow(this);
    Kolor->setObjectName(QStringLiteral("Kolor"));
    g->addWidget(Kolor, 2, 1, 1, 2);
    GrubChB = check("GrubChB", "Grubość", 3);
    Grubosc = new TWyborGrubosci(this);
    Grubosc->setObjectName(QStringLiteral("Grubosc"));
    g->addWidget(Grubosc, 3, 1, 1, 2);
    StylChB = check("StylChB", "Styl", 4);
    Styl = combo("Styl", true, 4);
    cellNmChB = check("cellNmChB", "Nazwa symbolu", 5);
    cellNm = combo("cellNm", true, 5);
    // The clicked signal comes from the user and not from setChecked, so code that sets these
    // boxes has to call UpdateEnabling itself.
    for (QCheckBox* c : {WarstwaChB, TypChB, KolorChB, GrubChB, StylChB})
        connect(c, &QCheckBox::clicked, this, [this] { WarstwaChBClick(); });
    connect(cellNmChB, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });

    auto* l1 = new QLabel(QStringLiteral("Obiekt docelowy:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(l1, 6, 0);
    ObL = new QLabel(this);
    ObL->setObjectName(QStringLiteral("ObL"));
    ObL->setStyleSheet(QStringLiteral("color: blue"));
    g->addWidget(ObL, 6, 1);
    auto* wyb = new QPushButton(QStringLiteral("..."), this);
    wyb->setObjectName(QStringLiteral("WybObB"));
    connect(wyb, &QPushButton::clicked, this, [this] { WybObBClick(); });
    g->addWidget(wyb, 6, 2);
    auto* l2 = new QLabel(QStringLiteral("Pochodzenie K1:"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    g->addWidget(l2, 7, 0);
    PochK1CmB = combo("PochK1CmB", false, 7);
    auto* ol = new QLabel(QString::fromUtf8("Obróć symbol:"), this);
    ol->setObjectName(QStringLiteral("ObrocSymbolL"));
    g->addWidget(ol, 8, 0);
    ObrocSymbolSE = new QDoubleSpinBox(this);
    ObrocSymbolSE->setObjectName(QStringLiteral("ObrocSymbolSE"));
    ObrocSymbolSE->setRange(-36000.0, 36000.0);
    ObrocSymbolSE->setDecimals(4);
    ObrocSymbolSE->setSingleStep(90.0);
    g->addWidget(ObrocSymbolSE, 8, 1);
    KonstrL = new QLabel(QString::fromUtf8("Konstr. ścian. budynku:"), this);
    KonstrL->setObjectName(QStringLiteral("KonstrL"));
    g->addWidget(KonstrL, 9, 0);
    KonstrCmB = combo("KonstrCmB", false, 9);
    // The entry order matters: the stored code is the index plus one, and 0 means nothing chosen.
    KonstrCmB->addItems({QStringLiteral("1 - mur"), QStringLiteral("2 - drewno"), QStringLiteral("3 - inne")});
    KonstrL->hide();
    KonstrCmB->hide();

    auto* buttons = new QHBoxLayout();
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    connect(button("SelAllTB", "+"), &QPushButton::clicked, this, [this] { SelAllTBClick(true); });
    connect(button("UnSelAllTB", "-"), &QPushButton::clicked, this, [this] { SelAllTBClick(false); });
    connect(button("ZastosujTB", "Zastosuj"), &QPushButton::clicked, this, [this] { ZastosujTBClick(); });
    connect(button("RestoreTB", "Przywróć"), &QPushButton::clicked, this, [this] { RestoreTBClick(); });
    connect(button("WskazTB", "Wskaż"), &QPushButton::clicked, this, [this] { WskazTBClick(); });
    g->addLayout(buttons, 10, 0, 1, 3);

    fs_ = std::make_unique<vcl::FormStorage>(this);
    std::string ini;
    // The host interface may be absent or give no name; the storage is then left with its own
    // default file setting.
    if (vqi) vqi->GetIniFileName(ini);
    if (!ini.empty()) fs_->SetIniFileName(ini);
    fs_->RestoreFormPlacement();
    UpdateEnabling();
}

// Saves the placement while the window's members still exist, then starts the default command of
// the active drawing if there is one.
TObiektParFrm::~TObiektParFrm() {
    fs_->SaveFormPlacement();
    if (TMBFile* f = VQadGlobal().GetF()) f->StartDefaultCommand();
}

// Brings each input in line with its check box, and shows the wall construction only for targets
// that keep one. Call it after any change to the boxes or to objectType_.
void TObiektParFrm::UpdateEnabling() {
    WarstwaCmB->setEnabled(WarstwaChB->isChecked());
    TypPan->setEnabled(TypChB->isChecked());
    Kolor->setEnabled(KolorChB->isChecked());
    Grubosc->setEnabled(GrubChB->isChecked());
    Styl->setEnabled(StylChB->isChecked());
    cellNm->setEnabled(cellNmChB->isChecked());
    const bool building = KeepsConstruction(static_cast<std::uint16_t>(objectType_));
    KonstrL->setVisible(building);
    KonstrCmB->setVisible(building);
}

void TObiektParFrm::LoadControls() {
    // Filling comes first because it clears the style and symbol boxes and because a layer or
    // origin can be selected only once it is listed.
    if (WarstwaCmB->count() == 0 || Styl->count() == 0 || PochK1CmB->count() == 0 || cellNm->count() == 0) FillLists();
    const TObiektowanieItem& c = copy;
    WarstwaChB->setChecked(c.uWarstwa);
    if (c.uWarstwa) ChooseText(WarstwaCmB, Q(c.warstwa));
    else WarstwaCmB->setCurrentIndex(-1);
    TypChB->setChecked(c.uTyp);
    // With the type filter off the buttons keep their last state, which does no harm because
    // StoreControls reads them only when the filter is on.
    if (c.uTyp)
        for (QRadioButton* r : {Lin, Sym, Txt, Eli, Luk, Krzy})
            if (r->property("tag").toInt() == c.typ) r->setChecked(true);
    KolorChB->setChecked(c.uKolor);
    Kolor->SetKolor(c.uKolor ? c.kolor : 0);
    StylChB->setChecked(c.uStyl);
    Styl->setEditText(c.uStyl ? Q(c.styl) : QString());
    GrubChB->setChecked(c.uGrubosc);
    Grubosc->SetGrubosc(c.uGrubosc ? c.grubosc : 0);
    cellNmChB->setChecked(c.uCellNm);
    cellNm->setEditText(c.uCellNm ? Q(c.cellNm) : QString());
    objectType_ = c.obiekt;
    ObL->setText(Q(TObiektowanieFrm::TargetCaption(c.obiekt)));
    // The list holds the codes that have a text: the item is found by its code, not its place.
    PochK1CmB->setCurrentIndex(-1);
    for (int i = 0; i < PochK1CmB->count(); ++i)
        if (PochK1CmB->itemData(i).toInt() == c.pochK1) PochK1CmB->setCurrentIndex(i);
    // Code 1 selects index 0, and code 0 gives -1, an empty choice.
    KonstrCmB->setCurrentIndex(int(c.konstr) - 1);
    ObrocSymbolSE->setValue(c.obrot);
    UpdateEnabling();
}

void TObiektParFrm::StoreControls() {
    TObiektowanieItem& c = copy;
    // Saved because Reset below sets the origin to 0, and it is needed again when the list has no
    // selection.
    const std::uint16_t k1 = c.pochK1;
    // Starting from defaults means that a value whose filter is unticked does not linger from an
    // earlier edit.
    c.Reset();
    c.uWarstwa = WarstwaChB->isChecked();
    c.uTyp = TypChB->isChecked();
    c.uKolor = KolorChB->isChecked();
    c.uStyl = StylChB->isChecked();
    c.uGrubosc = GrubChB->isChecked();
    c.uCellNm = cellNmChB->isChecked();
    // With the filter ticked but no layer selected the name stays empty, which Validate then
    // rejects.
    if (c.uWarstwa && WarstwaCmB->currentIndex() >= 0) c.warstwa = WarstwaCmB->currentText().toStdString();
    if (c.uTyp)
        for (QRadioButton* r : {Lin, Sym, Txt, Eli, Luk, Krzy})
            if (r->isChecked()) {
                c.typ = static_cast<std::int16_t>(r->property("tag").toInt());
                break;
            }
    if (c.uKolor) c.kolor = static_cast<std::uint8_t>(Kolor->GetKolor());
    if (c.uStyl) c.styl = vcl::Trim(Styl->currentText().toStdString());
    if (c.uGrubosc) c.grubosc = static_cast<std::int16_t>(Grubosc->GetGrubosc());
    if (c.uCellNm) c.cellNm = cellNm->currentText().toStdString();
    c.obiekt = static_cast<std::uint16_t>(objectType_);
    // No item chosen is no choice made: the code stays as the rule has it.
    c.pochK1 = PochK1CmB->currentIndex() >= 0 ? static_cast<std::uint16_t>(PochK1CmB->currentData().toInt()) : k1;
    // The second entry has index 1 and is stored as 2; no selection gives -1 + 1 = 0. Targets that
    // keep no construction get 0 whatever the hidden box holds.
    c.konstr = KeepsConstruction(c.obiekt) ? static_cast<std::uint16_t>(KonstrCmB->currentIndex() + 1) : 0;
    c.obrot = ObrocSymbolSE->value();
}

// Rebuilds the lists in stages: the fixed styles 0 to 7 and the origins need no drawing, while the
// names found in elements do. Without a drawing, a scanner or a found element it returns early and
// leaves the layer list as it was.
void TObiektParFrm::FillLists() {
    Styl->clear();
    for (int i = 0; i <= 7; ++i) Styl->addItem(QString::number(i));
    cellNm->clear();
    FillOrigins();
    TMBFile* f = VQadGlobal().GetF();
    TVQStaticScanner* scanner = NewStaticScanner(1);
    if (!f || !scanner) return;
    scanner->SetType(255, false);
    scanner->SetFile(f);
    scanner->ScanDrawing();
    if (scanner->GetFoundCount() == 0) return;
    // Sets drop repeated names and hand them to the lists in sorted order.
    std::set<std::string> cells, styles, layers;
    for (int i = 0; i < scanner->GetFoundCount(); ++i) {
        const TMBElement* el = f->getElement(scanner->GetFoundPosition(i));
        if (!el) continue;
        if (convkind::IsSymbol(el->Gettype())) {
            const auto* cell = dynamic_cast<const TMBCellElement*>(el);
            // Trimmed and upper-cased as Validate does with a rule's cell name, so that a listed
            // name and a stored one have the same form. An element without a usable name here
            // falls back to SymbolName.
            std::string name = cell ? vcl::UpperCase(vcl::Trim(cell->name)) : std::string();
            if (name.empty()) name = SymbolName(*el);
            if (!name.empty()) cells.insert(name);
        } else {
            std::string style;
            if (ElementStyleName(*el, "0", style) && !style.empty()) styles.insert(style);
        }
        // Elements on layer 0 add no layer name. The name is looked up in the element's own file,
        // since layer numbers are resolved by that file's import table.
        if (el->warstwa != 0 && el->GetFile()) {
            const std::string name = el->GetFile()->WarImport().getWarNazwa(el->warstwa);
            if (!name.empty()) layers.insert(name);
        }
    }
    for (const std::string& s : styles) Styl->addItem(Q(s));
    for (const std::string& s : cells) cellNm->addItem(Q(s));
    const QString layer = WarstwaCmB->currentText();
    WarstwaCmB->clear();
    for (const std::string& s : layers) WarstwaCmB->addItem(Q(s));
    // Qt makes the first item added to an empty box current. Selecting the remembered text again
    // undoes that, and leaves no choice if the layer is gone or none was chosen.
    ChooseText(WarstwaCmB, layer);
}

// The K1 origins are the dictionary's: the list does not wait for elements of the active drawing,
// whose reference drawings are what a conversion converts.
void TObiektParFrm::FillOrigins() {
    const QString k1 = PochK1CmB->currentText();
    PochK1CmB->clear();
    for (int code = 0; code <= 14; ++code) {
        // Without the resource library every text is empty, so the list stays empty.
        const std::string text = rscLib ? rscLib->FormatAttribute(15, code, 2) : std::string();
        // The code travels as item data because codes without a text are left out, so an item's
        // index can be lower than its code.
        if (!text.empty()) PochK1CmB->addItem(QString::number(code) + ' ' + Q(text), code);
    }
    // Also clears the automatic choice of the first item, which StoreControls would otherwise take
    // for the user's and write over the rule's code.
    ChooseText(PochK1CmB, k1);
}

// The new type goes into objectType_ only; the copy gets it at the next StoreControls. A result of
// 0 keeps the previous target.
void TObiektParFrm::WybObBClick() {
    if (!rscLib) return;
    const std::uint16_t type = rscLib->ChooseLayer(static_cast<std::uint16_t>(objectType_));
    if (type == 0) return;
    objectType_ = type;
    ObL->setText(Q(rscLib->GetObjectTypeName(type)));
    UpdateEnabling();
}

// Discards edits that were not applied by taking the current rule's fields again.
void TObiektParFrm::RestoreTBClick() {
    if (!current) return;
    copy.CopyFields(*current);
    LoadControls();
}

void TObiektParFrm::ZastosujTBClick() {
    if (!current) return;
    StoreControls();
    // StoreControls reset this link, so it is set again from the rule being edited.
    copy.line = current->line;
    try {
        // Validation runs on the copy, so a rejected edit leaves the current rule untouched. The
        // controls are not reloaded either: the user can correct them and apply again, and the
        // copy is then rebuilt from them.
        copy.Validate(true);
    } catch (const std::runtime_error& e) {
        InfoBox(e.what(), "Dodawanie parametrów konwersji");
        return;
    }
    current->CopyFields(copy);
    // The line takes its texts from the rule, so it is refreshed after the fields have been
    // copied.
    if (ObiektowanieFrm) ObiektowanieFrm->RefreshLine(current);
}

void TObiektParFrm::SelAllTBClick(bool check) {
    // The search is recursive, so a check box added anywhere in this window is switched as well.
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        c->setChecked(check);
        UpdateEnabling();
    }
}

void TObiektParFrm::WskazTBClick() {
    TVQadPickContext* ctx = vqObiekty ? vqObiekty->MakePickContext() : nullptr;
    if (!ctx) return;
    ctx->pickFlag = 1;
    // A scanner already in the context is reused; either way it is reset before its types are set,
    // so earlier settings do not narrow the pick.
    if (!ctx->scanner) ctx->scanner = NewLokalnyScanner();
    if (!ctx->scanner) return;
    ctx->scanner->Reset();
    SetScanTypes(ctx->scanner, false);
    ctx->scanner->SetTypes({2, 3, 4, 6, 11, 15, 16, 17, 35, 50, 255}, true);
    ctx->pointCallback = nullptr;
    ctx->secondCallback = nullptr;
    // The callback holds a pointer to this window, so it must not run after the window is
    // destroyed.
    ctx->callback = [this](TVQadPickContext* c) { return OnElementPicked(c); };
    ctx->Run();
}

bool TObiektParFrm::OnElementPicked(TVQadPickContext* context) {
    TMBFile* f = VQadGlobal().GetF();
    // The last position is the one used when the context holds several.
    const TMBElement* el = f && context && !context->positions.empty() ? f->getElement(context->positions.back()) : nullptr;
    if (!el) return false;  // the pick goes on until an element is found
    TakeFromElement(*el);
    return true;
}

void TObiektParFrm::TakeFromElement(const TMBElement& el) {
    // Taking in the controls first keeps what the user has already set, such as the target, origin
    // and rotation.
    StoreControls();
    TObiektowanieItem& c = copy;
    // A rule without a target is treated as new and gets its basic filters switched on; with a
    // target set, the user's choice of these filters stands, apart from the weight filter cleared
    // below for symbols and texts.
    if (c.obiekt == 0) c.uWarstwa = c.uTyp = c.uKolor = c.uGrubosc = true;
    c.grubosc = el.weight;
    c.warstwa = el.GetFile() ? el.GetFile()->WarImport().getWarNazwa(el.warstwa) : std::string();
    c.kolor = el.color;
    // Both name filters start off, since only one of them can suit the element. For a new rule, a
    // picked symbol with a name ends with layer, type, colour and cell name on, four filters, as
    // its weight filter is switched off again.
    c.uCellNm = c.uStyl = false;
    const std::uint8_t k = el.Gettype();
    if (convkind::IsLine(k)) {
        c.typ = 3;
        ElementStyleName(el, "0", c.styl);
        c.uStyl = true;
    } else if (convkind::IsSymbol(k)) {
        c.typ = 2;
        c.cellNm = SymbolName(el);
        c.uCellNm = !c.cellNm.empty();
        c.uGrubosc = false;
    } else if (k == 17) {
        c.typ = 17;
        c.uGrubosc = false;
    } else {
        c.typ = k;
    }
    // The element's own object type serves as the target only when none was chosen, so picking
    // does not replace an earlier choice.
    if (el.obiekt_typid != 0 && c.obiekt == 0) c.obiekt = el.obiekt_typid;
    // The lists may not hold the element's names yet.
    if (c.uWarstwa && WarstwaCmB->findText(Q(c.warstwa)) < 0 && !c.warstwa.empty()) WarstwaCmB->addItem(Q(c.warstwa));
    LoadControls();
}

// Scans again on every show, so the lists reflect the drawing that is active at that time.
void TObiektParFrm::showEvent(QShowEvent* e) {
    FillLists();
    UpdateEnabling();
    TPluginWindow::showEvent(e);
}

void TObiektParFrm::closeEvent(QCloseEvent* e) {
    // Emptying these two lists makes the next LoadControls fill them again.
    cellNm->clear();
    Styl->clear();
    TPluginWindow::closeEvent(e);
}
