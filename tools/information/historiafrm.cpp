/*
 * Shows the versions of one object as an HTML table and, on request, a module's page about the
 * chosen version. LoadObjectHistory obtains the SQL from the module, ShowHistory runs it through
 * ODS and renders the rows, and a mouse press leads through ChooseRowAt to a new rendering. The
 * same class serves as the information window: a non-zero recordId marks that role and changes how
 * links and the toolbar behave. Both windows share the module object, which neither owns, and the
 * dataset's current record matters between calls.
 */
#include "tools/information/historiafrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QVBoxLayout>
#include <exception>
#include <vector>

#include "doa/doa.h"
#include "vcl/form_storage.h"
#include "tools/information/history_debug.h"
#include "tools/information/history_modules.h"
#include "tools/information/history_page.h"
#include "tools/information/history_source.h"
#include "vqshared/host_binding.h"
#include "vcl/htmlviewer.h"
#include "tools/information/info_report.h"
#include "vqad/model/mb_file.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"

extern "C" {
TInfoHistoriaFrm* InfoHistoriaFrm = nullptr;
}

namespace {

constexpr const char* kWaitPage = "<CENTER><B>Czekaj, trwa zapytanie ....</B></CENTER>";
constexpr const char* kNoRowsPage = "<CENTER><B>Brak informcaji w bazie !</B></CENTER>";
constexpr const char* kNoHistoryPage = "<CENTER><B>Obiekty tego rodzaju nie mają historii !</B></CENTER>";

// "hostSess" of the data module "SloModulDM", or null.
TOracleSession* HostSession() {
    // Both lookups search direct children only, so a session nested deeper is not found and the
    // result is null.
    QObject* dm = qApp ? qApp->findChild<QObject*>(QStringLiteral("SloModulDM"), Qt::FindDirectChildrenOnly) : nullptr;
    return dm ? dm->findChild<TOracleSession*>(QStringLiteral("hostSess"), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

TInfoHistoriaFrm::TInfoHistoriaFrm(QWidget* owner) : TPluginWindow(owner, "InfoHistoriaFrm", "Historia obiektu") {
    // Closing destroys the window, so a pointer kept elsewhere is invalid afterwards; the
    // destructor clears the global one.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(239, 265);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    HTML = new vcl::THTMLViewer(this);
    HTML->setObjectName(QStringLiteral("HTML"));
    HTML->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    HTML->OnHotSpotClick = [this](const std::string& link) {
        bool handled = false;
        // If the handler throws, Guard shows the box and handled stays false.
        Guard([&] { handled = HTMLHotSpotClick(link); });
        return handled;
    };
    HTML->OnMouseDown = [this](Qt::MouseButton b, const QPoint& at) { Guard([&] { HTMLMouseDown(b, at); }); };
    box->addWidget(HTML, 1);
    Dock971 = new vcl::TDock97(this, QStringLiteral("Dock971"));
    Dock971->setMinimumHeight(25);
    box->addWidget(Dock971);
    TBar = new vcl::TToolbar97(this, QStringLiteral("TBar"), QString());
    InfoTB = new vcl::TToolbarButton97(TBar, QStringLiteral("InfoTB"), QString(), 2);
    InfoTB->SetImageIndex(79);
    if (vqi) InfoTB->setIcon(vqi->GetImage(79));
    InfoTB->setToolTip(QStringLiteral("Wciśnięty - spowoduje pokazanie informacji o stanie zaznaczonego obiektu"));
    TBar->SetDockedTo(Dock971);
    ODS = new TOracleDataSet(this);
    ODS->setObjectName(QStringLiteral("ODS"));
    ODS->Scrollable = true;
    ODS->Session = HostSession();
    SetStorageSection(QStringLiteral("HistoriaObiektu"));
}

TInfoHistoriaFrm::~TInfoHistoriaFrm() {
    if (FS && !FS->IniFileName().empty()) FS->SaveFormPlacement();
    // Information windows are of this class too; the comparison keeps their destruction from
    // clearing the pointer to the history window.
    if (InfoHistoriaFrm == this) InfoHistoriaFrm = nullptr;
}

// An information window passes here twice: the constructor applies "HistoriaObiektu", then
// ChooseRowAt switches to its owner's section plus "Info", for example "HistoriaObiektuInfo". The
// placement saved at destruction goes to the last section set.
void TInfoHistoriaFrm::SetStorageSection(const QString& section) {
    section_ = section;
    FS = std::make_unique<vcl::FormStorage>(this, QStringList{}, section);
    std::string ini;
    if (vqi) vqi->GetIniFileName(ini);
    FS->SetIniFileName(ini);
    if (!ini.empty()) FS->RestoreFormPlacement();
}

template <typename F>
void TInfoHistoriaFrm::Guard(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "");
    }
}

// Returns true on every path, so the result does not tell whether a history was shown. Position 0
// or a missing element leaves the window untouched. Database errors from ShowHistory pass on to
// the caller, as no Guard is applied here.
bool TInfoHistoriaFrm::LoadObjectHistory(std::uint32_t position) {
    TMBFile* drawing = VQadGlobal().GetF();
    const TMBElement* el = drawing && position ? drawing->getElement(position) : nullptr;
    if (!el) return true;
    objectKind = el->obiekt_id.kind;
    objectId = static_cast<double>(el->obiekt_id.id);
    if (!HasObjectInfoModule(objectKind)) {
        ShowNoHistory();
        return true;
    }
    infoSource = FindObjectInfoSource(objectKind);
    if (!infoSource) return true;  // the module failed (its box shown): the window stays as it was
    historySql = infoSource->GetHistorySql(objectKind, objectId);
    ShowHistory(true);
    return true;
}

void TInfoHistoriaFrm::ShowNoHistory() {
    infoSource = nullptr;
    historySql.clear();
    lastSql.clear();
    // With the dataset closed and lastSql empty, the next ShowHistory has to run its query afresh.
    ODS->Close();
    page.text.clear();
    InfoTB->setVisible(false);
    if (auto* info = findChild<TInfoHistoriaFrm*>(QStringLiteral("infoFrm"), Qt::FindDirectChildrenOnly)) info->hide();
    HTML->LoadFromString(kNoHistoryPage, "");
}

void TInfoHistoriaFrm::SetHistoryStyle() { page.style = kHistoryStyle; }

void TInfoHistoriaFrm::ShowHistory(bool first) {
    // Taken before the wait page replaces it, since the catch block needs this source to put the
    // old page back.
    const std::string shown = HTML->DocumentSource();
    HTML->LoadFromString(kWaitPage, "");
    page.headText.clear();
    page.title.clear();
    page.style.clear();
    page.text.clear();
    SetHistoryStyle();
    std::vector<THistoryRow> rows;
    try {
        // Choosing another row leaves the SQL unchanged, so the open dataset is only rewound. If
        // Open fails, lastSql already matches, but the Active test still forces a new attempt.
        if (ODS->Active() && historySql == lastSql) {
            ODS->First();
        } else {
            ODS->Close();
            lastSql = historySql;
            // The session is looked up again before each new query, as the data module may have
            // appeared since construction; a failed lookup keeps the earlier session.
            if (TOracleSession* host = HostSession()) ODS->Session = host;
            const doa::Dialect dialect(ODS->Session ? ODS->Session->Backend() : doa::Backend::SQLite);
            // A version without a Wykreslenie date is sorted as if struck out now, which puts the
            // current one ahead of a version struck out in 2010.
            ODS->SQL = historySql + " order by " + dialect.Nvl("Wykreslenie", dialect.SysDate()) + " desc ";
            ODS->Open();
        }
        const int count = ODS->RecordCount();
        InfoTB->setVisible(count != 0);
        if (count == 0) {
            HTML->LoadFromString(kNoRowsPage, "");
            return;
        }
        rows.reserve(static_cast<std::size_t>(count));
        // The loop leaves the dataset at its end; code that needs the fields of one row must
        // position it again.
        for (; !ODS->Eof(); ODS->Next()) {
            THistoryRow& row = rows.emplace_back();
            row.struckOut = !ODS->FieldIsNull("Wykreslenie");
            if (row.struckOut) row.wykreslenie = ODS->FieldAsString("Wykreslenie");
            row.podstawa = ODS->FieldAsString("Podstawa");
            row.powstanie = ODS->FieldAsString("Powstanie");
        }
    } catch (...) {
        HTML->LoadFromString(shown, "");  // the page shown before stays
        // Mouse and link handlers catch this in Guard, which shows the message over the restored
        // page.
        throw;
    }
    page.text = HistoryBody(rows, first, selectedRecNo);
    const std::string text = WriteHtmlDocument(page);
    WriteDebugCopy(HistoryDebugPath(), text);
    HTML->LoadFromString(text, "");
}

void TInfoHistoriaFrm::HTMLMouseDown(Qt::MouseButton, const QPoint& at) {
    const int p = HTML->FindSourcePos(at);
    if (p >= 0) ChooseRowAt(p);
}

void TInfoHistoriaFrm::ChooseRowAt(int sourcePos) {
    const long n = RecNoAtSourcePos(HTML->DocumentSource(), sourcePos);
    // Zero means the press hit no row. Choosing the selected row again does nothing, not even when
    // InfoTB has been pressed down in the meantime.
    if (n <= 0 || n > ODS->RecordCount() || n == selectedRecNo) return;
    selectedRecNo = static_cast<int>(n);
    ShowHistory(false);
    if (!InfoTB->Down() || !infoSource) return;
    // Must follow ShowHistory, which reads through to the end; the fields below come from the
    // record set here.
    ODS->SetRecNo(selectedRecNo);
    auto* info = findChild<TInfoHistoriaFrm*>(QStringLiteral("infoFrm"), Qt::FindDirectChildrenOnly);
    if (!info) {
        info = new TInfoHistoriaFrm(this);
        info->setObjectName(QStringLiteral("infoFrm"));
        info->SetStorageSection(section_ + QStringLiteral("Info"));
    }
    // Set before show(), because showEvent hides the toolbar only when recordId is already
    // non-zero.
    info->recordId = ODS->FieldAsFloat("obiekt_id");
    info->recordState = RealToText(ODS->FieldAsFloat("znacznik_stanu"));
    info->infoSource = infoSource;
    info->show();
    info->ShowRecordInfo("", "");
}

void TInfoHistoriaFrm::ShowRecordInfo(const std::string& text, const std::string& link) {
    if (!infoSource) return;
    const std::string info = infoSource->GetInfoPage(recordId, recordState, text, link);
    WriteDebugCopy(InfoDebugPath(), info);
    HTML->LoadFromString(info, "");
}

bool TInfoHistoriaFrm::HTMLHotSpotClick(const std::string& link) {
    // An information window passes the link to the module with its own stored record, since its
    // dataset is never opened by ChooseRowAt.
    if (recordId != 0) {
        ShowRecordInfo("", link);
        return false;
    }
    // The history page has no links: only a page of the module gets here.
    if (!infoSource || ODS->Eof()) return false;
    HTML->LoadFromString(infoSource->GetInfoPage(ODS->FieldAsFloat("obiekt_id"),
                                                 RealToText(ODS->FieldAsFloat("znacznik_stanu")), "", link),
                         "");
    return false;
}

void TInfoHistoriaFrm::showEvent(QShowEvent* e) {
    TBar->setVisible(recordId == 0);
    TPluginWindow::showEvent(e);
}

void TInfoHistoriaFrm::closeEvent(QCloseEvent* e) {
    // Freed on close: the next row choice makes a new information window.
    if (objectName() == QStringLiteral("infoFrm")) setObjectName(QString());
    TPluginWindow::closeEvent(e);
}
