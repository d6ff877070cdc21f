/*
 * Answers two questions from one query: which coordinate systems exist, and what parameter text
 * belongs to an id. While connected, the lookup reads the table once and then searches the rows in
 * memory; the list rereads it on each call, which refreshes the lookup too. Changing the session
 * drops the rows.
 */
#include "uklfull.h"

#include <QCoreApplication>

#include "doa/doa.h"

namespace {

constexpr const char* kSelect =
    "SELECT UKLAD_ID, NAZWA, SKROT, USER_ID, DATA_D, MIAN_SEKCJI_PODST, DX_PODST, DY_PODST, PARAM "
    "FROM ULMA4.UKLADY_WSP ORDER BY UKLAD_ID";

// The suite's session: "hostSess" of the session library's data module "SloModulDM".
TOracleSession* SuiteSession() {
    QObject* app = QCoreApplication::instance();
    QObject* dm = app ? app->findChild<QObject*>(QStringLiteral("SloModulDM"), Qt::FindDirectChildrenOnly) : nullptr;
    // With either object absent the result is null, and the module then counts as not connected.
    return dm ? dm->findChild<TOracleSession*>(QStringLiteral("hostSess"), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

TUklFullDM::TUklFullDM(QObject* owner) : QObject(owner), UklODS(new TOracleDataSet(this)) {
    setObjectName(QStringLiteral("UklFullDM"));
    UklODS->setObjectName(QStringLiteral("UklODS"));
    UklODS->SQL = kSelect;
    SetSession(SuiteSession());
}

TUklFullDM::~TUklFullDM() = default;

void TUklFullDM::SetSession(TOracleSession* session) {
    session_ = session;
    UklODS->Session = session;
    UklODS->Close();
    open_ = false;
    rows_.clear();
}

TOracleSession* TUklFullDM::Session() const { return session_; }

// The QPointer turns null when the session is destroyed, so this then answers false.
bool TUklFullDM::Connected() const { return session_ && session_->Connected(); }

bool TUklFullDM::DefinitionsAvailable() { return Connected(); }

void TUklFullDM::OpenRows() {
    UklODS->Close();
    open_ = false;
    rows_.clear();
    UklODS->Open();
    for (; !UklODS->Eof(); UklODS->Next())
        rows_.push_back({static_cast<int>(UklODS->FieldAsInteger("UKLAD_ID")), UklODS->FieldAsString("NAZWA"),
                         UklODS->FieldAsString("PARAM")});
    // Set only after the loop: a read cut short by an exception leaves the rows marked unread, and
    // the next lookup starts over.
    open_ = true;
}

std::string TUklFullDM::DajParamUkladuMapy(unsigned id) {
    if (!Connected()) return {};
    if (!open_) OpenRows();
    // Ids travel unsigned; a negative id of the table comes back as itself.
    const int wanted = static_cast<int>(id);
    // Id 4294967295 is compared as -1; an id without a row gives an empty text.
    for (const Row& r : rows_)
        if (r.id == wanted) return r.param;
    return {};
}

int TUklFullDM::DajDostepneUklady(TUkladyList& list) {
    list.clear();
    if (!Connected()) {
        list = {{"65", 1}, {"2000", 6}, {"Kraków", 99}};
        return 2;
    }
    OpenRows();  // reopened, so the list is current
    for (const Row& r : rows_) list.emplace_back(r.name, r.id);
    return 0;
}
