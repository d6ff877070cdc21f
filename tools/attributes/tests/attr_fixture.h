/*
 * Sets up what the attribute tests share: a work directory, a database of the back end under test,
 * the attached plug-in and a session for direct SQL. SetUp goes from environment to plug-in,
 * database, settings file and dictionary; TearDown takes the plug-in down before the dictionary is
 * closed. The shape, line, text and point helpers return the new element's file position, which
 * Pick hands to the tool as an accepted locate.
 */
#pragma once
// The plug-in attached with its dictionary on a fresh test database of either back end, a few map
// objects in the drawing, and the attribute window played through the modal seam.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include "tools/attributes/atrybed.h"
#include "zqsm/tests/dbtest_support.h"
#include "doa/doa.h"
#include "doa/doa_settings.h"
#include "vqad/driver.h"
#include "vcl/modal.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "tools/attributes/modyfatryb.h"
#include "tools/tests/plugin_fixture.h"

class AttrDb : public PluginTest, public ::testing::WithParamInterface<doa::Backend> {
protected:
    void SetUp() override {
        setenv("VQAD_WORKDIR", dir.path().c_str(), 1);
        PluginTest::SetUp();
        db = std::make_unique<dbtest::TestDatabase>(GetParam());
        VQ_REQUIRE_DB(*db);
        // The settings name the fresh database and must be in the work directory before the
        // dictionary is initialised.
        doa::WriteDatabaseSettings(dir / "vqad.ini", db->Settings(), "Resbank");
        ASSERT_EQ(_ddlRSC_Init(0, false), 1) << NewTRscAbstractStaticObiect()->GetLastMessage();
        initialised = true;
        session = db->Connect();
    }
    void TearDown() override {
        vcl::SetModalScript({});
        PluginTest::TearDown();
        // SetUp can stop early on a missing database or a failed assertion, so the dictionary is
        // closed only if it was opened.
        if (initialised) _ddlRSC_UnInit(0);
        unsetenv("VQAD_WORKDIR");
    }
    void Exec(const std::string& sql) {
        TOracleQuery q;
        q.Session = session.get();
        q.SQL = sql;
        q.Execute();
    }
    filefposTYP Shape(std::uint16_t type, double x = 0) {
        auto* l = new TMBLineElement(MBK_SHAPE);
        // The first corner is repeated at the end to close the 10 by 10 square; x shifts it, so x
        // = 40 spans 40 to 50.
        for (DPoint2d q : {DPoint2d{x, 0}, DPoint2d{x + 10, 0}, DPoint2d{x + 10, 10}, DPoint2d{x, 10}, DPoint2d{x, 0}})
            l->add(q);
        l->obiekt_typid = type;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    filefposTYP Line(std::uint16_t type) {
        auto* l = new TMBLineElement(MBK_LINESTRING);
        l->add({0, 50});
        l->add({40, 50});
        l->obiekt_typid = type;
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    filefposTYP Text(std::uint16_t type) {
        auto* t = new TMBTextElement();
        t->text = "12";
        t->origin = {5, 30};
        t->obiekt_typid = type;
        t->Refresh();
        return drawing.addElement(t, nullptr, false);
    }
    filefposTYP Point(std::uint16_t type, double x, double y) {
        auto* p = new TMBPunktElement();
        p->origin = {x, y};
        p->obiekt_typid = type;
        p->Refresh();
        return drawing.addElement(p, nullptr, false);
    }
    void Pick(filefposTYP pos) { vqad::driver::acceptLocate(pos, 0, DPoint3d(drawing.getElement(pos)->Origin())); }
    // The window's editor and describe button names, in the order they were built.
    static std::vector<std::string> EditorNames(QWidget& w) {
        std::vector<std::string> out;
        // children() lists the widgets in the order they were added, which is what the order
        // checks rely on.
        for (QObject* c : w.findChild<QWidget*>(QStringLiteral("GoraPan"))->children()) {
            const QString n = c->objectName();
            if (n.startsWith(QLatin1Char('_'))) out.push_back(n.toStdString());
        }
        return out;
    }
    std::unique_ptr<dbtest::TestDatabase> db;
    std::unique_ptr<TOracleSession> session;
    bool initialised = false;
};
