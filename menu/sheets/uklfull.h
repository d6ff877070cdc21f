#pragma once
// The coordinate-systems data module: the systems of the database (ULMA4.UKLADY_WSP on the host
// session) and their sheet schemes. Exported with all its methods; modules make their own.
#include <QObject>
#include <QPointer>

#include <string>
#include <utility>
#include <vector>

#include "sheets/sheet_systems.h"

class TOracleDataSet;
class TOracleSession;

// A system's text and id, as the window's list shows them.
using TUkladyList = std::vector<std::pair<std::string, int>>;

class TUklFullDM : public QObject, public SheetSystems {
    Q_OBJECT
public:
    // Works on the session "hostSess" of "SloModulDM" under the application, when there is one.
    explicit TUklFullDM(QObject* owner = nullptr);
    ~TUklFullDM() override;

    // The session the data set works on (tests and modules with a session of their own).
    void SetSession(TOracleSession* session);
    TOracleSession* Session() const;

    std::string DajParamUkladuMapy(unsigned id) override;
    bool DefinitionsAvailable() override;
    // 2 for the fixed list ("65", "2000", "Kraków"); 0 for the database's list.
    int DajDostepneUklady(TUkladyList& list);

    TOracleDataSet* UklODS = nullptr;

private:
    struct Row {
        int id = 0;
        std::string name;
        std::string param;
    };
    bool Connected() const;
    void OpenRows();

    QPointer<TOracleSession> session_;
    std::vector<Row> rows_;
    bool open_ = false;
};
