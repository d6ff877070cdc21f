#pragma once
// The suite's menu window: a small tool window holding only its menu bar. Items are QActions
// named as the components of the menu (objectName); a submenu's action carries the submenu's name.
// Tag, hint and group ride on the action: data(), statusTip() and the "group" property.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "menu/file/menufile.h"
#include "menu/loader/module_host.h"

class QAction;
class QMenu;

namespace zrnmenu {

class BandSeparatorStyle;
inline const char* const kStaticHint = "__BY_STATIC_MENU__";

class TmenuFrm : public QMainWindow, public ModuleHost {
    Q_OBJECT
public:
    explicit TmenuFrm(bool hostedByEngine, QWidget* parent = nullptr);
    ~TmenuFrm() override;

    // An item of the window by its component name (null when there is none).
    QAction* Item(const QString& name) const override;

    // The static menu from the menu definition file: read when the engine hosts the window and the
    // command line has no NOSTATMENU; a file that cannot be read is reported and leaves it off.
    void BuildStaticMenuFromFile();
    // The static menu from file text (empty: no static menu). Lines with an item number used
    // before go with the lines under them; one box after the build lists them, naming `source`.
    void BuildStaticMenuFromText(const std::string& text, double version, const std::string& source = {});
    const std::string& StaticMenuText() const override { return staticText_; }
    const TMDTree& Records() const { return tree_; }
    void StaticItemClick(QAction* item);

    // "Zakończ" registry.
    QAction* AddModuleItem(const QString& caption, intptr_t handle, const QString& hint) override;
    std::vector<QAction*> ModuleItems() const override;
    void Moduy1Click(QAction* item) override;
    void OdlaczWszystkoClick();
    // Answers 1 (no operator log-in in this system).
    int LoginOperator() override { return 1; }
    bool HostedByEngine() const override { return hostedByEngine_; }
    QMenuBar* ModuleMenuBar() override { return menuBar(); }

    // "Moduł ...": a module file chosen in the open dialog; loaded ones join the recent list.
    void Modu1Click();
    const QStringList& RecentModules() const { return mru_; }
    void AddRecentModule(const QString& file);
    // The modules of the file named by "OSTATNIE=" on the command line: names or built-in ids.
    void ReloadLastModules(const std::string& commandLine);
    // "Wszystko" and its separator show when more than one module is listed under "Zakończ".
    void MainMenu1Change() override;
    void FitWidth() override;
    // The show handler: a real show (not hosted by the engine) restores the placement kept in
    // the forms INI file, section "ZrnMenuForm"; hiding stores it.
    void FormShow(bool realShow);
    void SavePlacement();
    void SetFormsIni(const std::string& path) { formsIni_ = path; }
    void UpdateCaption(const std::string& sessionVersion);
    void UpdateCaption();

    // Start: form storage, exception handler, session version, static menu, last modules.
    void FormCreate();
    // The visibility of the window's own items for the host and the loaded modules.
    void UpdateMenuItems();
    void ShowModuleItems(bool show);
    // Opening "Zakończ": the items kept by tag 2000-9999 show when a built-in or module item does.
    void Koniec2Click();
    void Wylogujzbazy1Click();
    void Wyczwszystko1Click();
    void Koniec1Click();
    void Mapy1Click(QAction* item);
    void Ustawienia1Click();
    void doSHP1Click();
    const std::string& HelpFile() const { return helpFile_; }

    // The application's exception handler while installed (not beside the engine): logs, asks,
    // and on Yes deletes the application's components but the protected ones and ends the
    // process through the seam (std::exit by default; tests replace it).
    void AppException(const std::string& senderText, const std::string& message);
    bool ExceptionHandlerInstalled() const { return exceptionHandler_; }
    void SetExceptionHandlerInstalled(bool on) { exceptionHandler_ = on; }
    static void SetProcessEnd(std::function<void(int)> end);
    // Runs an item's handler; an exception goes to the handler when it is installed, else to a box.
    void Guarded(QAction* sender, const std::function<void()>& fn);

protected:
    void closeEvent(QCloseEvent* e) override;

public:
    std::vector<intptr_t>& LoadedHandles() override { return loadedHandles_; }

private:
    void BuildOwnItems();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, qint64 tag = 0, int help = 0);
    QAction* AddHandled(QMenu* menu, const QString& name, const QString& caption, std::function<void()> fn,
                        qint64 tag = 0, int help = 0);
    void SetVisibleIf(const char* name, bool visible);
    bool IsShown(const char* name) const;
    QAction* NewAction(const QString& name, const QString& caption, qint64 tag = 0);
    QMenu* NewMenu(const QString& name, const QString& caption, qint64 tag = 0);
    QAction* AddTreeNodeItems(std::size_t node, QAction* existing);
    void RemoveStaticItems();
    void RegisterHostActions();
    void UnregisterHostActions();

    bool hostedByEngine_;
    std::string staticText_;
    TMDTree tree_;
    std::unordered_map<int32_t, int> builtNumbers_;  // item numbers named by this build, with their lines
    std::vector<std::string> repeatedLines_;        // the lines left out for a repeated number
    std::vector<intptr_t> loadedHandles_;
    QStringList mru_;
    std::string formsIni_;
    std::string sessionVersion_;
    std::string operatorText_;
    std::string commandLine_;
    std::string helpFile_;
    bool exceptionHandler_ = false;
    bool hostActions_ = false;
    BandSeparatorStyle* bandStyle_ = nullptr;
};

}  // namespace zrnmenu
