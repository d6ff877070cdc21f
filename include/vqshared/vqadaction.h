#pragma once
// Actions of the tool windows: a plain action with a category and a class-library shortcut word,
// and TMBToolAction, which starts a host tool by its command name through a tool starter.
#include <QAction>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TOGlPaint;
class TMBTool;

class TVclAction : public QAction {
    Q_OBJECT
public:
    explicit TVclAction(QObject* owner);
    QString Category;
    std::uint16_t ShortCut() const { return shortCut_; }
    void SetShortCut(std::uint16_t shortCut);  // also the Qt shortcut of the action

private:
    std::uint16_t shortCut_ = 0;
};

class TMBToolAction : public TVclAction {
    Q_OBJECT
public:
    explicit TMBToolAction(QObject* owner);
    TMBToolAction(QObject* owner, TMBTool* tool);

    void SetToolName(const std::string& name);  // kept lower-cased
    const std::string& GetToolName() const { return toolName_; }
    TOGlPaint* ToolStarter() const { return starter_; }
    void SetToolStarter(TOGlPaint* starter) { starter_ = starter; }
    // Starts the tool through the host's current tool starter (or the one last given).
    void ExecuteTarget();

    std::function<void(TMBToolAction*)> OnAfterExecute;

private:
    std::string toolName_;
    TOGlPaint* starter_ = nullptr;
};

using TActionList = std::vector<TVclAction*>;

// Gives every tool action of the list the view as its starter, and the caption and shortcut of
// the view's tool of the same name (the first such tool in the view's list).
void SetView2MBToolAction(const TActionList& list, TOGlPaint* view);
