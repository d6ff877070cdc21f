/*
 * Builds the tool window from a table of rows and keeps part of its options between sessions. The
 * constructor makes the tab control, fills it from Rows(), binds the handlers and finally restores
 * the stored values, so the restore finds its controls in place. Each row yields a button, then
 * its options, then a dividing line if asked for. The option methods create named controls and
 * keep pointers to them in members, while the page owns the widgets. The destructor saves the
 * options again.
 */
#include "tools/cleanup/vqselnarz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <string_view>

#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "vqad/intf/vqadintf.h"

// A QPointer turns null by itself when the window is destroyed, so it does not own the window.
QPointer<TvqselNarzFrm> vqselNarzFrm;

namespace {

// The stored options; every other control starts from its default whenever the window is built.
QStringList StoredProps() {
    // The part before the dot is the object name given to the control by the Add methods below,
    // the part after it the property kept. Renaming a control means changing its entry here too,
    // and the new name then no longer matches values saved under the old one.
    return {QStringLiteral("TekstCelka2PktEwDXED.Value"),    QStringLiteral("TekstCelka2PktEwDYED.Value"),
            QStringLiteral("PowiazPikietyZRzSE.Value"),      QStringLiteral("TekstCelka2PktEwSameTekstyChB.Checked"),
            QStringLiteral("rzpHdHgChB.Checked"),            QStringLiteral("rzpObrocRzednDoPrzewChB.Checked"),
            QStringLiteral("rzpOpiszAtrChB.Checked"),        QStringLiteral("rzpRzut2PrzewChB.Checked"),
            QStringLiteral("rzpRzutTekstChB.Checked"),       QStringLiteral("rzpTekst2SymbolChB.Checked"),
            QStringLiteral("rzpTekstKolkoChB.Checked"),      QStringLiteral("rzpTolKatSE.Value"),
            QStringLiteral("rzpTolOdlSE.Value"),             QStringLiteral("RozcWarOdstepPktKontrSE.Value"),
            QStringLiteral("RozcWarTylkoSelekcjaChB.Checked"), QStringLiteral("zanNrEwBudCmB.ItemIndex"),
            QStringLiteral("KergiTekstyChB.Checked"),        QStringLiteral("porzPikCmB.ItemIndex"),
            QStringLiteral("porzPikZBDoPIKChB.Checked"),     QStringLiteral("KergiSzukajDoCmChB.Checked"),
            QStringLiteral("ScalajLinieUwzglKrzyweChB.Checked")};
}

QWidget* NewPage(QTabWidget* tabs, const char* title) {
    auto* page = new QWidget(tabs);
    // A layout made with the page as parent becomes the page's layout. AddBevel(), NewButtonBar(),
    // AddCheck() and AddSpin() use page->layout() without a test, so a page has to come from here.
    new QVBoxLayout(page);
    tabs->addTab(page, QString::fromUtf8(title));
    return page;
}

void AddBevel(QWidget* page) {
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    page->layout()->addWidget(line);
}

// Each button stands on a bar of its own, named after it, as wide as the tab.
vcl::TCustomToolWindow97* NewButtonBar(QWidget* page, const TButtonDesc& d) {
    auto* bar = new vcl::TToolbar97(page, QString::fromLatin1(d.name) + QStringLiteral("Bar"), QString());
    page->layout()->addWidget(bar);
    return bar;
}

}  // namespace

TvqselNarzFrm::TvqselNarzFrm(QWidget* owner) : TPluginWindow(owner, "vqselNarzFrm", "Narzędzia") {
    resize(195, 536);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // Needs PageControl1, and has to come before FormCreate(), which restores values into these
    // controls and looks up two of the buttons.
    BuildPages();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* redobsz1 = PopupMenu1->addAction(QStringLiteral("red -> obsz"));
    redobsz1->setObjectName(QStringLiteral("redobsz1"));
    // With the window as context object, Qt drops the connection when the window is destroyed, so
    // the captured pointer is not used afterwards.
    connect(redobsz1, &QAction::triggered, this, [this] { redobsz1Click(this); });
    redobsz1->setVisible(false);
    BindRegisterHandlers();
    FormCreate();
}

TvqselNarzFrm::~TvqselNarzFrm() {
    // The child controls are deleted by the base class after this body, so their values can still
    // be read here.
    fs_->SaveFormPlacement();
    // The comparison leaves the global alone when it already points to another window.
    if (vqselNarzFrm == this) vqselNarzFrm = nullptr;
}

void TvqselNarzFrm::FormCreate() {
    std::string ini;
    // The ini name stays empty when no host interface can be bound.
    if (TVQadInterface* i = vqi ? vqi : BindVQadInterface()) i->GetIniFileName(ini);
    fs_ = std::make_unique<vcl::FormStorage>(this, StoredProps());
    // The file has to be named before the restore, which reads from it. Defaults set while
    // building the pages hold where nothing is restored.
    fs_->SetIniFileName(std::filesystem::path(ini));
    fs_->RestoreFormPlacement();
    // Both names need a row in Rows(), because Button() returns null for a name it does not know.
    for (const char* hidden : {"Mslink2OperatLinkTB", "ToolbarButton9711"}) Button(hidden)->hide();
}

vcl::TToolbarButton97* TvqselNarzFrm::Button(const char* name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

// The rows in order: a tab begins where a row names another tab than the row before.
void TvqselNarzFrm::BuildPages() {
    QWidget* page = nullptr;
    std::string_view tab;
    for (const TRow& row : Rows()) {
        // The names are compared as text, not as pointers. Rows of one tab have to stand together:
        // bars A, A, B give two tabs, while A, B, A would give three, two of them titled A.
        if (!page || tab != row.button.bar) {
            tab = row.button.bar;
            page = NewPage(PageControl1, row.button.bar);
        }
        const auto place = [page](const TButtonDesc& d) { return NewButtonBar(page, d); };
        // The click method is captured by value and the OnClick handler keeps its own copy, so a
        // later press does not depend on the loop's row. A name used twice would leave the later
        // button in buttons_, and Button() would no longer find the earlier one.
        const auto made = [this, click = row.click](vcl::TToolbarButton97* b, const TButtonDesc& d) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            b->OnClick = [this, click](vcl::TToolbarButton97* sender) { (this->*click)(sender); };
            buttons_[d.name] = b;
        };
        // Passing a span of one row makes a single button at a time, so that its options and line
        // land directly beneath it in the page's vertical layout.
        buttons::Build(std::span(&row.button, 1), place, made);
        // The options method is called through a member pointer, null for a button without
        // options.
        if (row.options) (this->*row.options)(page);
        if (row.line) AddBevel(page);
    }
}

QCheckBox* TvqselNarzFrm::AddCheck(QWidget* page, const char* name, const char* caption, bool checked) {
    // The caption is read as UTF-8 for its Polish letters; the object name is plain Latin-1 and
    // serves as the key in StoredProps().
    auto* c = new QCheckBox(QString::fromUtf8(caption), page);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    page->layout()->addWidget(c);
    return c;
}

vcl::TRxSpinEdit* TvqselNarzFrm::AddSpin(QWidget* page, const char* name, const char* label, double value,
                                          double step, int decimals) {
    // The label goes in first, so it stands above its field.
    page->layout()->addWidget(new QLabel(QString::fromUtf8(label), page));
    auto* s = new vcl::TRxSpinEdit(page, QString::fromLatin1(name), value, step, decimals);
    page->layout()->addWidget(s);
    return s;
}

// --- The options under the buttons ---------------------------------------------------------------

void TvqselNarzFrm::AddMergeOptions(QWidget* p) {
    // The step is 0.01 but three decimals are kept, so a finer value such as 0.005 can be typed.
    // Of these options just ScalajLinieUwzglKrzyweChB is stored; the tolerance is back at 0.01
    // when the window is built again.
    stykTolerSE = AddSpin(p, "stykTolerSE", "Tolerancja styku:", 0.01, 0.01, 3);
    scalSelekcjeChB = AddCheck(p, "scalSelekcjeChB", "Użyj selekcji");
    scalTylkoPrzewiWarChB = AddCheck(p, "scalTylkoPrzewiWarChB", "Tylko przew.i war..");
    scalTylkoPrzewiWarChB->setToolTip(QStringLiteral("Tylko rpzewody i warstwice"));
    ScalajLinieUwzglKrzyweChB = AddCheck(p, "ScalajLinieUwzglKrzyweChB", "Uwzgl. krzywe");
    ScalajLinieUwzglKrzyweChB->setToolTip(QString::fromUtf8(
        "Uwzględnienie krzywych powoduje, że gdy w ciągu scalanym zostanie napotkany choć jeden odcinek, cała "
        "krzywa jest interpolowana na łamaną (zwielokratnia się ilość punktów)"));
}

void TvqselNarzFrm::AddDuplicateOptions(QWidget* p) {
    // Not stored, so the choice between selecting and deleting lasts as long as the window.
    KasujDubleDoSelekcjiChB = AddCheck(p, "KasujDubleDoSelekcjiChB", "dodaj do selekcji zamiast kasować");
}

void TvqselNarzFrm::AddOverlapOptions(QWidget* p) {
    // Neither removal option is in StoredProps(), so a choice to delete is not carried over to the
    // next window.
    SprPokrUsunChB = AddCheck(p, "SprPokrUsunChB", "Usuń całkowicie zawarte");
    SprMIMYUsunChB = AddCheck(p, "SprMIMYUsunChB", "Usuń MINIMY");
}

void TvqselNarzFrm::AddSpotLinkOptions(QWidget* p) {
    // Stored: 2.0 applies until a saved value replaces it.
    PowiazPikietyZRzSE = AddSpin(p, "PowiazPikietyZRzSE", "Odległość analizy od tekstu:", 2.0, 1, 1);
}

void TvqselNarzFrm::AddRegisterPointOptions(QWidget* p) {
    // Both shifts are stored, and so is the text-to-point option, but dxy=0 is not.
    TekstCelka2PktEwDXED = AddSpin(p, "TekstCelka2PktEwDXED", "dx:", 0, 1, 3);
    TekstCelka2PktEwDYED = AddSpin(p, "TekstCelka2PktEwDYED", "dy:", 0, 1, 3);
    TekstCelka2PktEwDXY0ChB = AddCheck(p, "TekstCelka2PktEwDXY0ChB", "dxy=0");
    TekstCelka2PktEwSameTekstyChB = AddCheck(p, "TekstCelka2PktEwSameTekstyChB", "Tekst->punkt");
    TekstCelka2PktEwSameTekstyChB->setToolTip(QStringLiteral("Zamienia samotne teksty na punkty"));
}

void TvqselNarzFrm::AddDocumentOptions(QWidget* p) {
    // Both options are stored.
    KergiTekstyChB = AddCheck(p, "KergiTekstyChB", "Teksty same mają kerg");
    KergiSzukajDoCmChB = AddCheck(p, "KergiSzukajDoCmChB", "Poszerz zakres do 1 cm");
}

void TvqselNarzFrm::AddNoDocumentOptions(QWidget* p) {
    // Neither option is stored.
    BezKERGSelChB = AddCheck(p, "BezKERGSelChB", "Sel");
    BezKERGBlChB = AddCheck(p, "BezKERGBlChB", "Bl.");
}

void TvqselNarzFrm::AddDigitisedOptions(QWidget* p) {
    zDigitNadpiszChB = AddCheck(p, "zDigitNadpiszChB", "Nadpisz");
}

void TvqselNarzFrm::AddBackgroundOptions(QWidget* p) {
    // Left out of StoredProps(), so working without undo has to be chosen anew for each window.
    ZerujTloBEZUNDOChB = AddCheck(p, "ZerujTloBEZUNDOChB", "Bez UNDO");
    ZerujTloBEZUNDOChB->setToolTip(QString::fromUtf8(
        "Wyłącza odkładanie elementu do bufora UNDO (nie ma mozliwości wycofania operacji)"));
}

void TvqselNarzFrm::AddCriticalOptions(QWidget* p) {
    // Not stored, so the deleting option does not come back by itself.
    BledyKrytyczneKasujChB = AddCheck(p, "BledyKrytyczneKasujChB", "Kasuj");
}

void TvqselNarzFrm::AddContourCutOptions(QWidget* p) {
    // No decimals, so the spacing is a whole number. It is stored together with the selection-only
    // option, but the repeated-points option is not.
    RozcWarOdstepPktKontrSE = AddSpin(p, "RozcWarOdstepPktKontrSE", "Maks. odstęp pkt. kontr.:", 20, 1, 0);
    RozcWarTylkoSelekcjaChB = AddCheck(p, "RozcWarTylkoSelekcjaChB", "Tylko wrzuć do selekcji");
    RozcWarTylkoPowtPunktyChB = AddCheck(p, "RozcWarTylkoPowtPunktyChB", "Tylko war. z powt. punktami");
    RozcWarTylkoPowtPunktyChB->setToolTip(
        QString::fromUtf8("Bierze tylko te błędne warstwice, które mają powtarzające się punkty"));
}

void TvqselNarzFrm::AddArcOptions(QWidget* p) {
    onlySelSetArc2ElmChB = AddCheck(p, "onlySelSetArc2ElmChB", "Użyj selekcji");
}

void TvqselNarzFrm::AddArcCurveOptions(QWidget* p) {
    Odc2CurveChB = AddCheck(p, "Odc2CurveChB", "Zamień odcinki na krzywe");
}

void TvqselNarzFrm::AddElevationOptions(QWidget* p) {
    // Everything in this group is stored, so the values given here matter until the first save.
    // The six options passed true start switched on.
    rzpTekstKolkoChB = AddCheck(p, "rzpTekstKolkoChB", "Łącz tekst z kólkiem w pkt wstaw.", true);
    rzpTekst2SymbolChB = AddCheck(p, "rzpTekst2SymbolChB", "Tekst na symbol (gdy brak)", true);
    rzpHdHgChB = AddCheck(p, "rzpHdHgChB", "Rz.dolna -> górna (gdy brak g.)", true);
    rzpRzut2PrzewChB = AddCheck(p, "rzpRzut2PrzewChB", "Rzuć na przewód", true);
    rzpObrocRzednDoPrzewChB = AddCheck(p, "rzpObrocRzednDoPrzewChB", "Obróć rzędną do przewodu", true);
    rzpOpiszAtrChB = AddCheck(p, "rzpOpiszAtrChB", "Opisz atrybut gdy brak", true);
    rzpRzutTekstChB = AddCheck(p, "rzpRzutTekstChB", "Rzuć opis rzędnej na przewód");
    // Distance moves in steps of 0.01 with two decimals, the angle below in steps of 0.5 with
    // four.
    rzpTolOdlSE = AddSpin(p, "rzpTolOdlSE", "Tolerancja odległ.", 0.5, 0.01, 2);
    rzpTolKatSE = AddSpin(p, "rzpTolKatSE", "Tolerancja kąta.", 2.0, 0.5, 4);
}

// The numbering's choice, read by "Zanumeruj id budynków" below it.
void TvqselNarzFrm::AddNumberingChoice(QWidget* p) {
    zanNrEwBudCmB = new QComboBox(p);
    zanNrEwBudCmB->setObjectName(QStringLiteral("zanNrEwBudCmB"));
    // The stored value is the item's index, so the order is part of the saved format: a saved 2
    // means the third entry, and an item inserted before it would shift that choice. New items
    // belong at the end.
    for (const char* item : {"-> BNE (wszystkie na BNE)", "-> auto_nr (wszystkie na auto_nr)",
                             "auto_nr -> 1 .. [uwzgl. rys.] .. n", "auto_nr -> [start] .. [uwzgl. rys.] .. n"})
        zanNrEwBudCmB->addItem(QString::fromUtf8(item));
    zanNrEwBudCmB->setCurrentIndex(0);
    p->layout()->addWidget(zanNrEwBudCmB);
}

void TvqselNarzFrm::AddSpotOrderOptions(QWidget* p) {
    porzPikCmB = new QComboBox(p);
    porzPikCmB->setObjectName(QStringLiteral("porzPikCmB"));
    porzPikCmB->addItem(QString::fromUtf8("npdst. numeru z operatu"));
    porzPikCmB->addItem(QString::fromUtf8("npdst. numeru z innego systemu"));
    // Starts on the second entry, unlike the numbering box, which starts on the first. This index
    // is stored too, so the order of the two items has to stay.
    porzPikCmB->setCurrentIndex(1);
    p->layout()->addWidget(porzPikCmB);
    porzPikZBDoPIKChB = AddCheck(p, "porzPikZBDoPIKChB", "Z bazy zawsze do PIK");
}
