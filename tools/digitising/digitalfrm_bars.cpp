// The digitising window's toolbars: map, register, object-type buttons, modes and host notices.
#include <QLayout>
#include <QLineEdit>
#include <QMenu>

#include "digitising/digitalfrm.h"
#include "host_binding.h"
#include "drawing/mbtoolcompcurve.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqadaction.h"
#include "vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"
#include "core/plugin_windows.h"
#include "core/tools_window.h"

namespace {

using vcl::TToolbarButton97;

// Runs the tools window's action; without the window the action's tool starts by name.
void RunToolsAction(const char* action, const char* tool) {
    if (ToolsWindow())
        for (TVclAction* a : ToolsWindow()->VQadToolList())
            if (a->objectName() == QLatin1String(action)) {
                a->trigger();
                return;
            }
    if (tool)
        if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName(tool);
}

vcl::TToolbar97* NewBar(QWidget* form, const char* name, const char* caption) {
    auto* bar = new vcl::TToolbar97(form, QString::fromLatin1(name), QString::fromUtf8(caption));
    form->layout()->addWidget(bar);
    return bar;
}

TToolbarButton97* NewButton(vcl::TToolbar97* bar, const char* name, const char* caption, const char* hint,
                            int tag = 0, int group = 0) {
    auto* b = new TToolbarButton97(bar, QString::fromLatin1(name), QString::fromUtf8(caption), group);
    b->setToolTip(QString::fromUtf8(hint));
    b->SetTag(tag);
    return b;
}

bool IsSurveyPointType(int t) {
    for (int p : {1002, 1004, 1048, 1120, 1902, 2220, 2222, 2224, 2226})
        if (t == p) return true;
    return false;
}

// The four boundary modes of DKPP.
struct BoundaryMode {
    const char* item;
    const char* menuCaption;
    const char* caption;
    unsigned color;  // 0x00BBGGRR
    int tag;
    const char* hint;
    int granicaImage;
    const char* poleHint;
    int poleTag;
    int poleImage;
    const char* granicaHint;
    const char* shown;
};
constexpr BoundaryMode kModes[] = {
    {"Dzialki1", "Działki (D)", "D", 0x000000, 1001, "Tryb dzialek", 48, "Licz pole powierzchni wskazanej działki", 1,
     65, "Wstaw linię granicy działki", "NrDTB"},
    {"Kontury1", "Kontury (K)", "K", 0x008000, 1030, "Tryb konturów", 50, "Licz pole powierzchni wskazanego konturu",
     2, 72, "Wstaw linię granicy konturu", "NrKTB"},
    {"RazemDK1", "Razem (D+K)", "DK", 0xFF0000, 999, "Tryb działek i konturów", 61,
     "Licz pole powierzchni wskazanego klaso-użytku", 10, 65,
     "Wstaw równocześnie linię granicy działki i klaso-użytku", "NrDTB"},
    {"Uzytki1", "Uzytki (U)", "U", 0x008080, 1013, "Tryb użytków", 64, "Licz pole powierzchni wskazanego użytku", 14,
     73, "Wstaw linię granicy użytku", "NrUTB"},
};

}  // namespace

void TDigitalFrm::BuildVektaTB() {
    vcl::TToolbar97* bar = NewBar(this, "VektaTB", "Mapa");
    struct ActionButton {
        const char* name;
        const char* action;
        const char* tool;
    };
    constexpr ActionButton kActions[] = {
        {"WybVeduzorTB", "WybWarstweA", nullptr},
        {"WybWskTB", "WybVeduzorWskazanieA", "wybierz warstwe"},
        {"ToolbarButton972", "WybierzPonownieA", nullptr},
        {"ModAtrybTB", "AtrybutyA", "atryb"},
        {"ZmienWarTB", "ZmienWarA", "zmien warstwe"},
        {"AktOperatTB", "AktOperatA", nullptr},
        {"ToolbarButton971", "GoToTBA", "goto pikieta"},
        {"ToolbarButton973", "XYA", nullptr},
    };
    for (const ActionButton& a : kActions) {
        TToolbarButton97* b = NewButton(bar, a.name, "", "");
        b->OnClick = [a](TToolbarButton97*) { RunToolsAction(a.action, a.tool); };
    }
    NewButton(bar, "DefPktSPBCTB", "", "Domyślne wartości atrybutów pikiety")->OnClick = [this](TToolbarButton97*) {
        if (QWidget* w = findChild<QWidget*>(QStringLiteral("ParPktTB"))) w->setVisible(w->isHidden());
    };
    NewButton(bar, "OtworzPlikPikietTB", "", "Otwórz pikiety z pliku")->OnClick = [this](TToolbarButton97*) {
        RunSurveycalcAction("OtworzTxtA");
    };
    TToolbarButton97* fromDb = NewButton(bar, "LadujzBazyTB", "", "Otwórz pikiety z bazy");
    fromDb->OnClick = [this](TToolbarButton97*) { RunSurveycalcAction("PikietyZBazyA"); };
    fromDb->hide();
    NewButton(bar, "BiegOrtoTB", "BO", "Obliczenia punktów metodą biegunową i ortogonalną")->OnClick =
        [this](TToolbarButton97*) { RunSurveycalcAction("BiegOrtoA"); };
    NewButton(bar, "ToolbarButton976", "", "Edytuj zaznaczone pikiety")->OnClick = [this](TToolbarButton97*) {
        RunSurveycalcAction("Zmianaparampikiet1");
    };
    NewButton(bar, "ZapiszDoBazyTB", "", "Zapis rysunku do bazy")->OnClick = [this](TToolbarButton97*) {
        ZapiszDoBazyTBClick();
    };
    auto* sep = new QWidget(bar);
    sep->setObjectName(QStringLiteral("ToolbarSep972"));
    bar->layout()->addWidget(sep);
    sep->hide();
    TToolbarButton97* info = NewButton(bar, "FileInfoTB", "", "Informacja o rysunku");
    info->OnClick = [this](TToolbarButton97*) { FileInfoTBClick(); };
    info->hide();
    NewButton(bar, "ToolbarButton9723", "", "Uruchom edytor")->OnClick = [](TToolbarButton97*) {
        if (TVQadInterface* intf = BindVQadInterface()) intf->RunModuleAction("menuFrm", "Edytor1");
    };
}

void TDigitalFrm::BuildBudTB() {
    vcl::TToolbar97* bar = NewBar(this, "BudTB", "Ewidencja");
    const auto typeButton = [this, bar](const char* name, const char* caption, int tag, const char* hint) {
        TToolbarButton97* b = NewButton(bar, name, caption, hint, tag);
        b->OnClick = [this](TToolbarButton97* s) { YqdUstawWarstweClick(s->Tag()); };
        return b;
    };
    typeButton("ToolbarButton975", "", 1004, "Wstaw punkt granicy");
    TToolbarButton97* dk = typeButton("DKTB", "D", 1001, "Wstaw linię granicy działki");
    auto* menu = new QMenu(dk);
    menu->setObjectName(QStringLiteral("DKPP"));
    for (int i = 0; i < 4; ++i) {
        QAction* item = menu->addAction(QString::fromUtf8(kModes[i].menuCaption));
        item->setObjectName(QString::fromLatin1(kModes[i].item));
        connect(item, &QAction::triggered, this, [this, i] { RazemDK1Click(i); });
    }
    dk->setMenu(menu);
    dk->setPopupMode(QToolButton::MenuButtonPopup);
    typeButton("GranicaTB", "", 1001, "Wstaw linię granicy działki");
    typeButton("NrDTB", "NR", 1006, "Wstaw numer działki");
    typeButton("NrKTB", "K", 1031, "Wstaw nazwę klasy")->hide();
    typeButton("NrUTB", "U", 1014, "Wstaw nazwę użytku")->hide();
    typeButton("ToolbarButton979", "", 1007, "Wstaw adres działki");
    typeButton("ToolbarButton9715", "", 1069, "Wstaw adres budynku");
    typeButton("PRzehaczenieTB", "", 1009, "Dodaj przehaczenie");
    NewButton(bar, "PoleTB", "", "Licz pole powierzchni wskazanej działki", 1)->OnClick =
        [this](TToolbarButton97* s) { PoleTBClick(s); };
    NewButton(bar, "PoleBTB", "", "", 8)->OnClick = [this](TToolbarButton97* s) { PoleTBClick(s); };
    NewButton(bar, "RozliczTB", "", "")->OnClick = [this](TToolbarButton97* s) { PoleTBClick(s); };
    NewButton(bar, "JakoYQTB", "", "Zmień cel załadowania budynku na mapę zasadniczą", 1)->OnClick =
        [this](TToolbarButton97* s) { JakoYQTBClick(s->Tag()); };
    NewButton(bar, "JakoMZTB", "", "Zmień cel załadowania budynku na ewidencję", 0)->OnClick =
        [this](TToolbarButton97* s) { JakoYQTBClick(s->Tag()); };
    NewButton(bar, "SchodyBudynkuTB", "", "Wstaw obrys schodów do budynku")->OnClick = [this](TToolbarButton97*) {
        SchodyBudynkuTBClick();
    };
    NewButton(bar, "ToolbarButton9718", "", "Dodaj numer ewidencyjny budynku")->OnClick = [this](TToolbarButton97*) {
        ToolbarButton9718Click();
    };
    NewButton(bar, "SpocznikiReczneTB", "", "Dodaj spoczniki do schodów - rysowane ręcznie")->OnClick =
        [this](TToolbarButton97*) { SpocznikiReczneTBClick(); };
    struct ActionButton {
        const char* name;
        const char* action;
        const char* tool;
        const char* hint;
    };
    constexpr ActionButton kActions[] = {
        {"ToolbarButton9713", "PlaceBudynekA", "place budynek", ""},
        {"ToolbarButton9714", "SchodySpocznikiA", "ccplace domek spoczniki", ""},
        {"ToolbarButton9717", "AddAddedIlKondA", "kondygnacje", ""},
        {"ToolbarButton9719", "ModifyPunktA", "modify punkt", ""},
        {"ToolbarButton9721", "PowiazDodatekA", "dodaj dodatek", ""},
        {"ToolbarButton9722", "OdepnijDodatekA", "odepnij dodatek", ""},
        {"ToolbarButton974", "AtrybutyA", "atryb", ""},
        {"ToolbarButton9712", "ModifyStringTextA", "ccmodify string text", "Zmień adres działki lub budynku"},
    };
    for (const ActionButton& a : kActions)
        NewButton(bar, a.name, "", a.hint)->OnClick = [a](TToolbarButton97*) { RunToolsAction(a.action, a.tool); };
    // The symbol tool, projecting the symbol onto a line.
    NewButton(bar, "symbolRzutujTB", "", "Rzutuj punkt na linię")->OnClick = [](TToolbarButton97*) {
        RunToolsAction("SymbolModA", "ccmodify cell");
        if (TToolbarButton97* b = ToolsWindow() ? ToolsWindow()->Button(QStringLiteral("symbRzutuj")) : nullptr) {
            b->SetDown(true);
            ToolsWindow()->symbProstyClick(b);
        }
    };
}

void TDigitalFrm::YqdUstawWarstweClick(int tag) {
    const int t = tag == 999 ? 1001 : tag;
    if (ActivateObjectType(static_cast<std::uint16_t>(t), true, true) != 0) return;
    if (IsSurveyPointType(t))
        if (QWidget* w = findChild<QWidget*>(QStringLiteral("ParPktTB"))) w->show();
    if (tag == 999)
        if (auto* curve = dynamic_cast<TMBToolCompCurve*>(VQadGlobal().ActiveTool())) curve->parcelWithContour = true;
}

void TDigitalFrm::RazemDK1Click(int item) {
    if (item < 0 || item > 3) return;
    const BoundaryMode& m = kModes[item];
    const auto button = [this](const char* name) { return findChild<TToolbarButton97*>(QString::fromLatin1(name)); };
    for (const char* n : {"NrDTB", "NrKTB", "NrUTB"}) button(n)->hide();
    TToolbarButton97* dk = button("DKTB");
    TToolbarButton97* granica = button("GranicaTB");
    TToolbarButton97* pole = button("PoleTB");
    dk->SetCaption(QString::fromLatin1(m.caption));
    QPalette pal = dk->palette();
    pal.setColor(QPalette::ButtonText, QColor(m.color & 0xFF, (m.color >> 8) & 0xFF, (m.color >> 16) & 0xFF));
    dk->setPalette(pal);
    dk->SetTag(m.tag);
    dk->setToolTip(QString::fromUtf8(m.hint));
    granica->SetImageIndex(m.granicaImage);
    pole->setToolTip(QString::fromUtf8(m.poleHint));
    pole->SetTag(m.poleTag);
    pole->SetImageIndex(m.poleImage);
    granica->setToolTip(QString::fromUtf8(m.granicaHint));
    button(m.shown)->show();
    granica->SetTag(dk->Tag());
    YqdUstawWarstweClick(dk->Tag());
}

void TDigitalFrm::SchodyBudynkuTBClick() {
    if (ActivateObjectType(1091, true, false) == 0)
        if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName("ccplace domek schody");
}

void TDigitalFrm::ToolbarButton9718Click() { ActivateObjectType(1072, true, true); }

void TDigitalFrm::SpocznikiReczneTBClick() {
    if (ActivateObjectType(1091, true, false) == 0) RunToolsAction("SchodySpocznikiRecznieA", "ccmodify curve spoczniki");
}

void TDigitalFrm::WndProc(const THostNotice& notice) {
    const auto show = [this](const char* name, bool visible) {
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(visible);
    };
    switch (notice.code) {
        case kNoticeScaleChanged:
            RebuildObjectTypeTrees(notice.value);
            for (const char* n : {"XX", "YY"})
                if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
                    w->setProperty("displayFormat", QString::fromStdString(roundCurrMask()));
            break;
        case kNoticeDatabaseChanged:
            show("ZapiszDoBazyTB", false);
            show("LadujzBazyTB", false);
            break;
        case kNoticeActiveChanged: {
            const TMBFile* f = VQadGlobal().GetF();
            const bool modification = f && f->IsDoModyfikacji();
            show("FileInfoTB", modification);
            show("ToolbarSep972", modification);
            show("ZapiszDoBazyTB", false);
            break;
        }
        case kNoticePointDefaults: {
            if (!vqObiekty) break;
            const TVQadObiekty::PointDefaults& d = vqObiekty->GetPointDefaults();
            if (auto* nr = findChild<QLineEdit*>(QStringLiteral("NR")))
                if (nr->text().toStdString() != d.number) {
                    const QSignalBlocker block(nr);
                    nr->setText(QString::fromStdString(d.number));
                }
            SetPointAttribute('S', d.stabilisation);
            SetPointAttribute('Z', d.origin);
            SetPointAttribute('B', d.positionError);
            SetPointAttribute('C', d.feature);
            break;
        }
        default:
            break;
    }
}
