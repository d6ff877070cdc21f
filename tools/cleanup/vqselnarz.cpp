#include "tools/cleanup/vqselnarz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vcl/spin_edit.h"
#include "vcl/toolbar97.h"
#include "vqad/intf/vqadintf.h"

QPointer<TvqselNarzFrm> vqselNarzFrm;

namespace {

// The stored options; every other control starts from its default whenever the window is built.
QStringList StoredProps() {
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
    new QVBoxLayout(page);
    tabs->addTab(page, QString::fromUtf8(title));
    return page;
}

void AddBevel(QWidget* page) {
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    page->layout()->addWidget(line);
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
    BuildN1(NewPage(PageControl1, "N 1"));
    BuildN2(NewPage(PageControl1, "N 2"));
    BuildN3(NewPage(PageControl1, "N 3"));
    BuildTesty(NewPage(PageControl1, "Testy"));
    BuildN4(NewPage(PageControl1, "N 4"));
    BuildBud(NewPage(PageControl1, "BUD"));
    BuildPik(NewPage(PageControl1, "PIK"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* redobsz1 = PopupMenu1->addAction(QStringLiteral("red -> obsz"));
    redobsz1->setObjectName(QStringLiteral("redobsz1"));
    connect(redobsz1, &QAction::triggered, this, [this] { redobsz1Click(this); });
    redobsz1->setVisible(false);
    BindHandlers();
    FormCreate();
}

TvqselNarzFrm::~TvqselNarzFrm() {
    fs_->SaveFormPlacement();
    if (vqselNarzFrm == this) vqselNarzFrm = nullptr;
}

void TvqselNarzFrm::FormCreate() {
    std::string ini;
    if (TVQadInterface* i = vqi ? vqi : BindVQadInterface()) i->GetIniFileName(ini);
    fs_ = std::make_unique<vcl::FormStorage>(this, StoredProps());
    fs_->SetIniFileName(std::filesystem::path(ini));
    fs_->RestoreFormPlacement();
    for (const char* hidden : {"Mslink2OperatLinkTB", "ToolbarButton9711"}) Button(hidden)->hide();
}

vcl::TToolbarButton97* TvqselNarzFrm::Button(const char* name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

vcl::TToolbarButton97* TvqselNarzFrm::AddButton(QWidget* page, const char* name, const char* caption, int tag) {
    auto* bar = new vcl::TToolbar97(page, QString::fromLatin1(name) + QStringLiteral("Bar"), QString());
    auto* b = new vcl::TToolbarButton97(bar, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->SetFlat(false);
    b->SetTag(tag);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    page->layout()->addWidget(bar);
    buttons_[name] = b;
    return b;
}

QCheckBox* TvqselNarzFrm::AddCheck(QWidget* page, const char* name, const char* caption, bool checked) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), page);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    page->layout()->addWidget(c);
    return c;
}

vcl::TRxSpinEdit* TvqselNarzFrm::AddSpin(QWidget* page, const char* name, const char* label, double value,
                                          double step, int decimals) {
    page->layout()->addWidget(new QLabel(QString::fromUtf8(label), page));
    auto* s = new vcl::TRxSpinEdit(page, QString::fromLatin1(name), value, step, decimals);
    page->layout()->addWidget(s);
    return s;
}

void TvqselNarzFrm::BuildN1(QWidget* p) {
    AddButton(p, "ScalajLinieTB", "Scalaj obiekty lin.(ta sama warstwa)");
    stykTolerSE = AddSpin(p, "stykTolerSE", "Tolerancja styku:", 0.01, 0.01, 3);
    scalSelekcjeChB = AddCheck(p, "scalSelekcjeChB", "Użyj selekcji");
    scalTylkoPrzewiWarChB = AddCheck(p, "scalTylkoPrzewiWarChB", "Tylko przew.i war..");
    scalTylkoPrzewiWarChB->setToolTip(QStringLiteral("Tylko rpzewody i warstwice"));
    ScalajLinieUwzglKrzyweChB = AddCheck(p, "ScalajLinieUwzglKrzyweChB", "Uwzgl. krzywe");
    ScalajLinieUwzglKrzyweChB->setToolTip(QString::fromUtf8(
        "Uwzględnienie krzywych powoduje, że gdy w ciągu scalanym zostanie napotkany choć jeden odcinek, cała "
        "krzywa jest interpolowana na łamaną (zwielokratnia się ilość punktów)"));
    AddBevel(p);
    AddButton(p, "RozbijZaznaczoneTB", "Rozbij zaznaczone obiekty liniowe");
    AddButton(p, "KasujDubleTB",
              "Kasuj zdublowane obiekty MZ(51). UNQ=war,obiekt_typ,crc,ranga. Tylko obiekt_id = 0");
    KasujDubleDoSelekcjiChB = AddCheck(p, "KasujDubleDoSelekcjiChB", "dodaj do selekcji zamiast kasować");
    AddButton(p, "CzKryciaObTB", "Spr. częsciowe krycia ob. liniowych (z tą samą warstwą), spr. MINIMY ")
        ->setToolTip(QString::fromUtf8(
            "Szuka wspólnych odcinków: oba końce odcinka muszą być wierzchołkami obu linii (te same "
            "współrzędne). Linie pokrywające się na odcinku o innych wierzchołkach nie są zgłaszane."));
    SprPokrUsunChB = AddCheck(p, "SprPokrUsunChB", "Usuń całkowicie zawarte");
    SprMIMYUsunChB = AddCheck(p, "SprMIMYUsunChB", "Usuń MINIMY");
    AddBevel(p);
    AddButton(p, "PowiazPikietyZRzTB", "Powiąż pikiety wysokościowe z najbliższym tekstem - rzędną            ");
    PowiazPikietyZRzSE = AddSpin(p, "PowiazPikietyZRzSE", "Odległość analizy od tekstu:", 2.0, 1, 1);
    AddButton(p, "ToolbarButton971", "Powiąż ob. z rz. i et");
    AddButton(p, "TekstCelka2PktEwTB", "Tekst, celka -> pkt. ewid.");
    TekstCelka2PktEwDXED = AddSpin(p, "TekstCelka2PktEwDXED", "dx:", 0, 1, 3);
    TekstCelka2PktEwDYED = AddSpin(p, "TekstCelka2PktEwDYED", "dy:", 0, 1, 3);
    TekstCelka2PktEwDXY0ChB = AddCheck(p, "TekstCelka2PktEwDXY0ChB", "dxy=0");
    TekstCelka2PktEwSameTekstyChB = AddCheck(p, "TekstCelka2PktEwSameTekstyChB", "Tekst->punkt");
    TekstCelka2PktEwSameTekstyChB->setToolTip(QStringLiteral("Zamienia samotne teksty na punkty"));
    AddBevel(p);
    AddButton(p, "Lin2WlazyTB", "Konwertuj linie na włazy")
        ->setToolTip(QString::fromUtf8("Konwertuje włazy prostok, kwadratowe, zasuwy i drzewa , które są kształtami "
                                       "na celki.\r\nFunkcjaznajduje tylko elementy z właściwą warstwą."));
    AddButton(p, "DodLitTB", "Dodaje literę sieci do tekstów")
        ->setToolTip(QString::fromUtf8("Dodaje na koniec opisu przewodu literkę zgodną z typem sieci"));
}

void TvqselNarzFrm::BuildN2(QWidget* p) {
    AddButton(p, "Kergi", "1. Przypisz dokumenty npdst. pikiet w pliku gł. lub odniesieniu", 0);
    AddButton(p, "ToolbarButton972",
              "2. Przypisz pochodzenie \"z operatu\" npdst. pikiet w pliku gł. lub odniesieniu", 1);
    KergiTekstyChB = AddCheck(p, "KergiTekstyChB", "Teksty same mają kerg");
    KergiSzukajDoCmChB = AddCheck(p, "KergiSzukajDoCmChB", "Poszerz zakres do 1 cm");
    AddButton(p, "BezKERGTB", "Szuk. ob. bez dok.");
    BezKERGSelChB = AddCheck(p, "BezKERGSelChB", "Sel");
    BezKERGBlChB = AddCheck(p, "BezKERGBlChB", "Bl.");
    AddBevel(p);
    AddButton(p, "zDigitTB", "3. Przypisz pochodzenie \"z digitalizacji\" do selekcji ");
    zDigitNadpiszChB = AddCheck(p, "zDigitNadpiszChB", "Nadpisz");
    AddButton(p, "zDigitKasujTB", "4. Zeruj pochodzenie w selekcji ");
    AddBevel(p);
    AddButton(p, "ToolbarButton978", "Sprawdź sygnatury kerg/zudp w rysunku");
    AddButton(p, "Mslink2OperatLinkTB", "Kowertuj op.mslink na OperatLink");
}

void TvqselNarzFrm::BuildN3(QWidget* p) {
    AddButton(p, "ZerujTloTB", "Zeruj tło");
    ZerujTloBEZUNDOChB = AddCheck(p, "ZerujTloBEZUNDOChB", "Bez UNDO");
    ZerujTloBEZUNDOChB->setToolTip(QString::fromUtf8(
        "Wyłącza odkładanie elementu do bufora UNDO (nie ma mozliwości wycofania operacji)"));
    AddButton(p, "ProstujAtr2TB", "Prostuj rzędną (1838 i 1847)");
    AddButton(p, "SelObiektID2PlikTB", "Obiekt_id selekcji do pliku (MZ)");
    AddButton(p, "BledyKrytyczneTB", "Błędy krytyczne")->setToolTip(QString::fromUtf8("Poprawia błędy krytyczne"));
    BledyKrytyczneKasujChB = AddCheck(p, "BledyKrytyczneKasujChB", "Kasuj");
    AddBevel(p);
    AddButton(p, "RozetnijWarstwiceTB", "Rozcinanie warstwic")
        ->setToolTip(QString::fromUtf8("Rozcina warstwice (tylko rysowane krzywymi), gdy odległość pomiędzy "
                                       "punktami kontrolnymi jest większa od parametru"));
    RozcWarOdstepPktKontrSE = AddSpin(p, "RozcWarOdstepPktKontrSE", "Maks. odstęp pkt. kontr.:", 20, 1, 0);
    RozcWarTylkoSelekcjaChB = AddCheck(p, "RozcWarTylkoSelekcjaChB", "Tylko wrzuć do selekcji");
    RozcWarTylkoPowtPunktyChB = AddCheck(p, "RozcWarTylkoPowtPunktyChB", "Tylko war. z powt. punktami");
    RozcWarTylkoPowtPunktyChB->setToolTip(
        QString::fromUtf8("Bierze tylko te błędne warstwice, które mają powtarzające się punkty"));
    AddBevel(p);
    AddButton(p, "ZmJustTekstuTB", "Zmień justyfikację tekstu");
    AddButton(p, "ToolbarButton977", "Dopisz fpos do zaznaczonych tekstów (unikalność tekstów)");
    AddButton(p, "ToolbarButton9710", "obiekt_id 4 !(tlo,zmodyf, skas)");
    AddBevel(p);
    AddButton(p, "SetArc2ElmTB", "Przypisz łuk do Warstwic (>2pkt)");
    onlySelSetArc2ElmChB = AddCheck(p, "onlySelSetArc2ElmChB", "Użyj selekcji");
    AddButton(p, "ToolbarButton9712", "Zamień łuki na krzywe");
    Odc2CurveChB = AddCheck(p, "Odc2CurveChB", "Zamień odcinki na krzywe");
}

void TvqselNarzFrm::BuildTesty(QWidget* p) {
    AddButton(p, "ToolbarButton973", "Poprawność sygnatury");
    AddButton(p, "TestAreaDiffTB", "Test AreaDiff");
    AddButton(p, "ToolbarButton974", "Szukaj DGNAttryb 31225");
    AddButton(p, "ToolbarButton979", "Znajdź kontury");
}

void TvqselNarzFrm::BuildN4(QWidget* p) {
    AddButton(p, "rzpWykonajTB", "Analizuj i popraw rzędne przewodu");
    rzpTekstKolkoChB = AddCheck(p, "rzpTekstKolkoChB", "Łącz tekst z kólkiem w pkt wstaw.", true);
    rzpTekst2SymbolChB = AddCheck(p, "rzpTekst2SymbolChB", "Tekst na symbol (gdy brak)", true);
    rzpHdHgChB = AddCheck(p, "rzpHdHgChB", "Rz.dolna -> górna (gdy brak g.)", true);
    rzpRzut2PrzewChB = AddCheck(p, "rzpRzut2PrzewChB", "Rzuć na przewód", true);
    rzpObrocRzednDoPrzewChB = AddCheck(p, "rzpObrocRzednDoPrzewChB", "Obróć rzędną do przewodu", true);
    rzpOpiszAtrChB = AddCheck(p, "rzpOpiszAtrChB", "Opisz atrybut gdy brak", true);
    rzpRzutTekstChB = AddCheck(p, "rzpRzutTekstChB", "Rzuć opis rzędnej na przewód");
    rzpTolOdlSE = AddSpin(p, "rzpTolOdlSE", "Tolerancja odległ.", 0.5, 0.01, 2);
    rzpTolKatSE = AddSpin(p, "rzpTolKatSE", "Tolerancja kąta.", 2.0, 0.5, 4);
}

void TvqselNarzFrm::BuildBud(QWidget* p) {
    AddButton(p, "UsunEtykBudTB", "Usuń opisy budynków npdst. wygenerowanych budynków");
    AddButton(p, "UsunZdublTarasyTB", "Usuwaj zdublowane tarasy");
    zanNrEwBudCmB = new QComboBox(p);
    zanNrEwBudCmB->setObjectName(QStringLiteral("zanNrEwBudCmB"));
    for (const char* item : {"-> BNE (wszystkie na BNE)", "-> auto_nr (wszystkie na auto_nr)",
                             "auto_nr -> 1 .. [uwzgl. rys.] .. n", "auto_nr -> [start] .. [uwzgl. rys.] .. n"})
        zanNrEwBudCmB->addItem(QString::fromUtf8(item));
    zanNrEwBudCmB->setCurrentIndex(0);
    p->layout()->addWidget(zanNrEwBudCmB);
    AddButton(p, "zanNrEwBudTB", "Zanumeruj id budynków");
    AddButton(p, "ToolbarButton975", "Włącz widoczność nrew budynku");
    AddButton(p, "ToolbarButton976", "Eksportuj nr_ew do pliku");
}

void TvqselNarzFrm::BuildPik(QWidget* p) {
    AddButton(p, "porzPikTB", "Porządkuj pikiety z warstw i bazy (RUVEDA)");
    porzPikCmB = new QComboBox(p);
    porzPikCmB->setObjectName(QStringLiteral("porzPikCmB"));
    porzPikCmB->addItem(QString::fromUtf8("npdst. numeru z operatu"));
    porzPikCmB->addItem(QString::fromUtf8("npdst. numeru z innego systemu"));
    porzPikCmB->setCurrentIndex(1);
    p->layout()->addWidget(porzPikCmB);
    porzPikZBDoPIKChB = AddCheck(p, "porzPikZBDoPIKChB", "Z bazy zawsze do PIK");
    AddButton(p, "ToolbarButton9711", "Zamiań skrót na id cechy (z generacją słownika)");
}
