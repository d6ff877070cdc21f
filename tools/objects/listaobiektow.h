#pragma once
// The object list window: the active drawing's elements on five tabs, sorted by any column but
// "Numer", marks, jumps to an element, its object information and the selection of marked rows.
#include <QPointer>
#include <memory>

#include "tools/core/plugin_window.h"

class QTabBar;
class QTableView;
class QLabel;
class QMenu;
class TObjectListModel;
class TMBLineElement;
struct THostNotice;
namespace vcl {
class FormStorage;
class TToolbarButton97;
}  // namespace vcl

class TListaObiektowFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TListaObiektowFrm(QWidget* owner);
    ~TListaObiektowFrm() override;

    void Refresh();
    void BuildList(int tab);
    void SortRows(int column, bool ascending);
    void UpdateActions();
    void ShowCurrent();
    void LVDblClick();
    void Zaznacz1Click();
    void WndProc(const THostNotice& notice);
    TObjectListModel* Model() const { return model_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void SyncSelectionFromMarks();
    void SetColumnWidth(int column, int& remembered, int first, bool shown);
    int FirstSelectedRow() const;

    TObjectListModel* model_ = nullptr;
    QTabBar* ts_ = nullptr;
    QTableView* lv_ = nullptr;
    QLabel* sb_ = nullptr;
    vcl::TToolbarButton97* podglad_ = nullptr;
    vcl::TToolbarButton97* info_ = nullptr;
    QAction* info1_ = nullptr;
    std::unique_ptr<vcl::FormStorage> fs_;
    int textWidth_ = 0, numberWidth_ = 0;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    bool syncing_ = false;
    bool activated_ = false;
    int noticeSink_ = -1;
};

extern QPointer<TListaObiektowFrm> ListaObiektowFrm;  // null while the window does not exist
