/*
 * Builds the tools window, keeps its settings between runs, follows host notices and tells the
 * tools which options are pressed. The constructor makes the controls first, then the form
 * storage, and FormCreate restores stored values into them; the destructor saves them before
 * anything is torn down. Buttons are found by object name and bars through a map, so those names
 * tie the builders, the stored settings and the getters together.
 */
#include "tools/plugin/vqtmain.h"

#include <cstring>

#include "tools/plugin/child_forms.h"
#include "tools/drawing/mbtoolskarpa.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "tools/plugin/narzedzia.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "tools/plugin/vqmain.h"
#include "tools/plugin/vqtmain_icons.h"

namespace {

// Bars whose visibility is left as it is when the option bars are hidden.
constexpr const char* kKeptBars[] = {"ToolsTB",          "ModObLinTB",       "PomiaryTB", "ObiektowanieTB",
                                     "PlotTBar",         "TrwalyHiliteTBar", "PolaTekstoweTBar",
                                     "AtrybutyTB",       "OpisTW",           "WyroznienieTB"};

// Each entry is a control's name and one of its properties. A control renamed elsewhere must be
// renamed here too, or its stored value no longer reaches it.
QStringList StoredProps() {
    return {
    "curvN.Down",          "curvSegOrto.Down",      "curvSegP.Down",        "curvSegPLock.Down",
    "WieleListTW.Top",     "WieleListTW.Width",     "WieleListTW.Left",     "WieleListTW.Height",
    "symbKolor.Color",     "symbKolorChB.Checked",  "symbGrub.Color",       "symbGrubChB.Checked",
    "symbFillKolor.Color", "symbFillChB.Checked",   "TxtHSE.Text",          "TxtWSE.Text",
    "curvWielokRadLen.Text", "rotOb2ptTB.Down",     "rotOb3ptTB.Down",      "rotObValTB.Down",
    "rotAngleED.Value",    "rotObUseSelTB.Down",    "WytnijPlotemModeTB.Tag", "WytnijPlotemModeTB.ImageIndex",
    "scaleObUseCenterTB.Down", "scaleObUseSelTB.Down"};
}

// Both keys serve the save and the restore; changing one abandons the value already stored under
// it.
constexpr const char* kAreaKey = "PomiarPowierzchni_Prezentacja";
constexpr const char* kHighlightKey = "Wyroznienie_Parametry";

// T sets how many bytes are written, and offset plus that size must stay inside p.bytes. Copying
// bytes works at offsets that are not aligned for T.
template <typename T>
void Put(RscPresentation& p, std::size_t offset, T value) {
    std::memcpy(p.bytes + offset, &value, sizeof value);
}

bool IsDown(const TvqtmainFrm* f, const char* name) {
    const vcl::TToolbarButton97* b = f->Button(QString::fromLatin1(name));
    return b && b->Down();
}

}  // namespace

// The explicit types fix the layout: the int16 at 22 fills bytes 22 and 23, while a plain int
// would run on to 25.
RscPresentation DefaultPresentation() {
    RscPresentation p;  // every byte not set below is 0, so the stored text is the same on every run
    Put<std::int32_t>(p, 0, 2);
    Put<float>(p, 12, 45.0f);
    Put<float>(p, 16, 10.0f);
    Put<std::int16_t>(p, 22, 3);
    p.bytes[28] = 1;
    p.bytes[29] = 1;
    return p;
}

TvqtmainFrm::TvqtmainFrm(QWidget* owner)
    : QWidget(owner), areaPresentation(DefaultPresentation()), highlightParams(DefaultPresentation()) {
    setObjectName(QStringLiteral("vqtmainFrm"));
    setWindowTitle(QStringLiteral("Narzędzia"));
    BuildBars();
    BuildActions();
    BuildCommandButtons();
    BindHandlers();
    // PluginAttach assigns this pointer only after the constructor returns; setting it here lets
    // code run by FormCreate find the window already.
    vqtmainFrm = this;
    RegisterToolsWindow(this);
    vqObiekty = BindVQadObiekty(1);
    fs_ = std::make_unique<vcl::FormStorage>(this, StoredProps());
    FormCreate();
    SetToolsWindowImages(this);  // after the tools have added their option buttons
}

// Runs in the destructor body, while fs_ and the child controls still exist to be saved.
TvqtmainFrm::~TvqtmainFrm() { FormDestroy(); }

// The null check comes first because the lookup turns name into a std::string, which must not be
// built from null.
vcl::TCustomToolWindow97* TvqtmainFrm::Bar(const char* name) const {
    if (!name) return nullptr;
    const auto it = bars_.find(name);
    return it == bars_.end() ? nullptr : it->second;
}

vcl::TToolbarButton97* TvqtmainFrm::Button(const QString& name) const {
    return findChild<vcl::TToolbarButton97*>(name);
}

// The ini file name has to be set before the two restores at the end read from it. Without the
// host interface the window is still built, but it gets no ini name and no notices.
void TvqtmainFrm::FormCreate() {
    FormCreateShowControls();
    vqi = BindVQadInterface();
    if (vqi) {
        std::string ini;
        vqi->GetIniFileName(ini);
        fs_->SetIniFileName(ini);
        // The sink captures this, so FormDestroy has to unregister it before the window goes.
        noticeSink_ = vqi->RegisterNoticeSink([this](const THostNotice& n) { WndProc(n); });
    }
    HideOptionBars();
    for (vcl::TToolbarButton97* b : findChildren<vcl::TToolbarButton97*>()) b->SetFlat(true);
    EnsureDigitalForm();
    KalibrTransfFrm = new TKalibrTransfFrm(nullptr);
    KalibrTransfFrm->HoldActions({findChild<QAction*>(QStringLiteral("DodajPunktyA")),
                                  findChild<QAction*>(QStringLiteral("KasujLacznePunkty"))});
    UczytFrm = new TUczytFrm(nullptr);
    CreateToolHolder(this);
    fs_->RestoreFormPlacement();
    FSRestorePlacement();
}

// Saving comes first, while the controls and the tools' options are intact; the sink goes next, so
// no notice arrives during the rest of the teardown.
void TvqtmainFrm::FormDestroy() {
    fs_->SaveFormPlacement();
    FSSavePlacement();
    if (vqi && noticeSink_) vqi->UnregisterNoticeSink(noticeSink_);
    HideOptionBars();
    DestroyToolHolder(this);
    delete KalibrTransfFrm;
    KalibrTransfFrm = nullptr;
    delete UczytFrm;
    UczytFrm = nullptr;
    if (highlightForm) {
        fs_->WriteInteger(QStringLiteral("Wyroznienie_Left"), highlightFormPos.x());
        fs_->WriteInteger(QStringLiteral("Wyroznienie_Top"), highlightFormPos.y());
        // The dictionary made this window and it is held as an untyped pointer, so it is closed
        // through rscLib and not with delete.
        if (rscLib) rscLib->ShowHighlightForm(highlightForm, 5);
        highlightForm = nullptr;
    }
    // The comparison keeps a window being destroyed from clearing the pointer of another one that
    // has since taken its place.
    if (vqtmainFrm == this) vqtmainFrm = nullptr;
    if (ToolsWindow() == this) RegisterToolsWindow(nullptr);
    delete DigitalFrm;
    DigitalFrm = nullptr;
}

void TvqtmainFrm::FSRestorePlacement() {
    const auto restore = [this](const char* key, RscPresentation& record) {
        const std::string text = fs_->ReadString(QString::fromLatin1(key), QString()).toStdString();
        // Parsed into a separate record, so a failed read that filled only some bytes cannot
        // damage the defaults.
        RscPresentation read;
        // A text the dictionary cannot read keeps the defaults.
        if (!text.empty() && rscLib && rscLib->PresentationFromText(text, read)) record = read;
    };
    restore(kAreaKey, areaPresentation);
    restore(kHighlightKey, highlightParams);
    // Comes after RestoreFormPlacement in FormCreate, so the handler runs with the stored states
    // of the rotation buttons in place.
    rotOb2ptTBClick(nullptr);
}

// Without the dictionary the records cannot be turned into text, and the values stored earlier
// stay as they are.
void TvqtmainFrm::FSSavePlacement() {
    if (!rscLib) return;
    fs_->WriteString(QString::fromLatin1(kAreaKey), QString::fromStdString(rscLib->PresentationToText(areaPresentation)));
    fs_->WriteString(QString::fromLatin1(kHighlightKey),
                     QString::fromStdString(rscLib->PresentationToText(highlightParams)));
}

// The name must not be null; unlike Bar, there is no check before it becomes a std::string.
QMenu* TvqtmainFrm::Menu(const char* name) const {
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QAction* TvqtmainFrm::MenuItem(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

// Gives the tool only while it is the active one. Null covers the other cases: no file, no tool
// holder, no such tool, or another tool active.
TMBToolSkarpa* TvqtmainFrm::GetActiveEscarpmentTool() const {
    TMBFile* f = VQadGlobal().GetF();
    if (!f || !Narzedzia) return nullptr;
    TMBVqTool* member = Narzedzia->Find("TMBToolSkarpa");
    return member && VQadGlobal().ActiveTool() == member ? dynamic_cast<TMBToolSkarpa*>(member) : nullptr;
}

// True means the code is one handled here, even when there was no active view or button to update.
bool TvqtmainFrm::WndProc(const THostNotice& notice) {
    switch (notice.code) {
        case kNoticeDatabaseChanged:
            for (TVclAction* a : actions_)
                if (a->Category == QStringLiteral("Uczytelnianie")) a->setVisible(false);
            return true;
        case kNoticeActiveChanged:
        case kNoticeHighlightChanged:
            if (TVFrm* v = VQadGlobal().GetFACTIVEVIEW())
                if (vcl::TToolbarButton97* b = Button(QStringLiteral("TrwalyHiliteTB"))) b->SetDown(v->GetTrwalyHilite());
            return true;
        default:
            return false;
    }
}

// The first match wins: with both opisNa and opisUlam down the result is 0. With none of the five
// down it is 2.
int TvqtmainFrm::GetTextPlacementMode() const {
    if (IsDown(this, "opisProsty") || IsDown(this, "opisNa") || IsDown(this, "opisWzdluz") || IsDown(this, "opis2pt"))
        return 0;
    return IsDown(this, "opisUlam") ? 1 : 2;
}

// Nothing pressed counts as odnAuto, and odnLeft is tested before odnRight, so both down gives 1.
int TvqtmainFrm::GetReferenceSide() const {
    if (IsDown(this, "odnAuto")) return 0;
    if (IsDown(this, "odnLeft")) return 1;
    if (IsDown(this, "odnRight")) return 2;
    return 0;
}

void TvqtmainFrm::SetCurvPVisible(bool visible) {
    if (vcl::TToolbarButton97* b = Button(QStringLiteral("curvP"))) b->setVisible(visible);
}

void TvqtmainFrm::FocusActiveView() {
    if (TVQadInterface* intf = BindVQadInterface()) intf->FocusActiveView();
}

void TvqtmainFrm::HideOptionBars() {
    for (const auto& [name, bar] : bars_) {
        bool kept = false;
        // name is a std::string, so this compares the text, exactly and with case: "PlotTBar" is
        // kept, "PlotTbar" would be hidden.
        for (const char* k : kKeptBars) kept = kept || name == k;
        if (!kept) bar->hide();
    }
}
