/*
 * Sets up the store for each test from the bottom up: database, session library, store on a fake
 * catalogue, and for connected tests the connection and the documents. Teardown goes the other
 * way, as the upper objects use the lower ones. Message boxes are recorded in boxes_ and answered
 * with OK, so none waits for a user.
 */
#include "store_fixture.h"

#include "doa/doa.h"
#include "raster/store/host_session.h"
#include "zqsm/zqsm_exports.h"

void StoreTest::SetUp() {
    VQ_REQUIRE_DB(db_);
    ASSERT_EQ(zqsm_Start(db_.IniFile().c_str()), 0);
    store_ = std::make_unique<TRasterStore>(&ui_);
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
        boxes_.push_back(c);
        return win::IDOK;
    });
}

void StoreTest::TearDown() {
    store_.reset();
    zqsm_Stop();
    win::SetMessageBoxAnswerer({});
}

void StoreTest::Run(const std::string& sql) {
    TOracleScript script;  // also DDL, which PostgreSQL does not prepare
    script.Session = GetHostSession();
    script.Lines = sql;
    script.Execute();
}

std::string StoreTest::One(const std::string& sql) {
    TOracleQuery q;
    q.Session = GetHostSession();
    q.SQL = sql;
    q.Execute();
    return q.Eof() ? "<none>" : q.FieldAsString("V");
}

std::vector<std::string> StoreTest::Items(const QListWidget& list) const {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.item(i)->text().toStdString() + "=" + list.item(i)->data(Qt::UserRole).toString().toStdString());
    return out;
}

void ConnectedStoreTest::SetUp() {
    StoreTest::SetUp();
    // A skip or fatal failure in the base only leaves the base's SetUp, so it must be checked
    // before store_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(store_->ConnectDatabase(), 0);
    docs_ = std::make_unique<TStoredRasters>(*store_);
}

void ConnectedStoreTest::TearDown() {
    docs_.reset();
    StoreTest::TearDown();
}
