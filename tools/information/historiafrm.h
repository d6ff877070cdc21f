#pragma once
// The object history window: the register versions of a picked object, newest first, one chosen
// row; with InfoTB down a choice also shows the module's page of that version in an information
// window ("infoFrm", a window of the same class that the history window owns).
#include <cstdint>
#include <memory>
#include <string>

#include "tools/information/html_writer.h"
#include "tools/core/plugin_window.h"

class ObjectInfoSource;
class TOracleDataSet;
namespace vcl {
class FormStorage;
class TDock97;
class THTMLViewer;
class TToolbar97;
class TToolbarButton97;
}  // namespace vcl

class TInfoHistoriaFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TInfoHistoriaFrm(QWidget* owner);
    ~TInfoHistoriaFrm() override;

    // The history of the element at a position of the active drawing.
    bool LoadObjectHistory(std::uint32_t position);
    void ShowHistory(bool first);
    void SetHistoryStyle();
    // An object kind without a module: an empty window that says so.
    void ShowNoHistory();
    void ShowRecordInfo(const std::string& text, const std::string& link);
    // The form storage's section ("HistoriaObiektu"; an information window: its owner's + "Info").
    void SetStorageSection(const QString& section);
    const QString& StorageSection() const { return section_; }

    // Handlers.
    bool HTMLHotSpotClick(const std::string& link);
    void HTMLMouseDown(Qt::MouseButton button, const QPoint& at);
    // A row chosen by a position of the page's source (what a press in the viewer gives).
    void ChooseRowAt(int sourcePos);

    std::uint8_t objectKind = 0;
    double objectId = 0;
    ObjectInfoSource* infoSource = nullptr;  // not owned
    double recordId = 0;                      // information windows: the record shown
    std::string recordState;
    std::string historySql;
    std::string lastSql;
    int selectedRecNo = 0;
    THtml page;

    vcl::THTMLViewer* HTML = nullptr;
    vcl::TDock97* Dock971 = nullptr;
    vcl::TToolbar97* TBar = nullptr;
    vcl::TToolbarButton97* InfoTB = nullptr;
    TOracleDataSet* ODS = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Runs a handler; an error of the database or the module ends it with a box.
    template <typename F>
    void Guard(F&& handler);

    std::unique_ptr<vcl::FormStorage> FS;
    QString section_;
};

extern "C" {
extern TInfoHistoriaFrm* InfoHistoriaFrm;  // the history window while it exists
}
