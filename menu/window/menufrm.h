#pragma once
// The suite's menu window: a small tool window holding only its menu bar. Items are QActions
// named as the components of the menu (objectName); a submenu's action carries the submenu's name.
// Tag, hint and group ride on the action: data(), statusTip() and the "group" property.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "menufile.h"

class QAction;
class QMenu;

namespace zrnmenu {

inline constexpr int kKeepTag = 2000;  // items module-menu removal never touches
inline const char* const kStaticHint = "__BY_STATIC_MENU__";

class TmenuFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmenuFrm(bool hostedByEngine, QWidget* parent = nullptr);
    ~TmenuFrm() override;

    // An item of the window by its component name (null when there is none).
    QAction* Item(const QString& name) const;
    static qint64 Tag(const QAction* a);
    static void SetTag(QAction* a, qint64 tag);

    // The static menu from file text (empty: static menu off, modules merge their menus).
    void BuildStaticMenuFromText(const std::string& text, double version);
    const std::string& StaticMenuText() const { return staticText_; }
    const TMDTree& Records() const { return tree_; }
    void StaticItemClick(QAction* item);

    // "Zakończ" registry.
    QAction* AddModuleItem(const QString& caption, intptr_t handle, const QString& hint);
    std::vector<QAction*> ModuleItems() const;
    void Moduy1Click(QAction* item);
    void OdlaczWszystkoClick();
    // Answers 1 (no operator log-in in this system).
    int LoginOperator() { return 1; }
    bool HostedByEngine() const { return hostedByEngine_; }

    // "Moduł ...": a module file chosen in the open dialog; loaded ones join the recent list.
    void Modu1Click();
    const QStringList& RecentModules() const { return mru_; }
    void AddRecentModule(const QString& file);
    // The modules of the file named by "OSTATNIE=" on the command line: names or built-in ids.
    void ReloadLastModules(const std::string& commandLine);
    // "Wszystko" and its separator show when more than one module is listed under "Zakończ".
    void MainMenu1Change();
    void FitWidth();
    // The show handler: a real show (not hosted by the engine) restores the placement kept in
    // the forms INI file, section "ZrnMenuForm"; hiding stores it.
    void FormShow(bool realShow);
    void SavePlacement();
    void SetFormsIni(const std::string& path) { formsIni_ = path; }
    void UpdateCaption(const std::string& sessionVersion);

protected:
    void closeEvent(QCloseEvent* e) override;

public:
    std::vector<intptr_t>& LoadedHandles() { return loadedHandles_; }

private:
    QAction* NewAction(const QString& name, const QString& caption, qint64 tag = 0);
    QMenu* NewMenu(const QString& name, const QString& caption, qint64 tag = 0);
    QAction* AddTreeNodeItems(std::size_t node, QAction* existing);
    void RemoveStaticItems();

    bool hostedByEngine_;
    std::string staticText_;
    TMDTree tree_;
    bool buildStopped_ = false;
    std::unordered_set<int32_t> builtNumbers_;  // item numbers named by this build
    std::vector<intptr_t> loadedHandles_;
    QStringList mru_;
    std::string formsIni_;
};

}  // namespace zrnmenu
