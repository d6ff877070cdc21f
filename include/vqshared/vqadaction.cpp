/*
 * Links Qt actions to host tools by name: a triggered action sends its tool name as a key-in to a
 * tool starter. SetView2MBToolAction hands a view to a list of actions as their starter and copies
 * the matching captions and shortcuts. That view is a fallback, because each run asks the host
 * interface first.
 */
#include "vqadaction.h"

#include "host_binding.h"
#include "vcl/shortcut.h"
#include "vqad/tools/tool.h"
#include "vcl/vcl.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"

TVclAction::TVclAction(QObject* owner) : QAction(owner) {}

void TVclAction::SetShortCut(std::uint16_t shortCut) {
    shortCut_ = shortCut;
    setShortcut(vcl::ShortCutToKeySequence(shortCut));
}

TMBToolAction::TMBToolAction(QObject* owner) : TVclAction(owner) {
    connect(this, &QAction::triggered, this, [this] { ExecuteTarget(); });
}

TMBToolAction::TMBToolAction(QObject* owner, TMBTool* tool) : TMBToolAction(owner) {
    if (tool) SetToolName(tool->GetName());
    if (!vqi) vqi = BindVQadInterface();
}

// SetView2MBToolAction compares this name exactly, so only a view's tool with a lower-case name
// can match.
void TMBToolAction::SetToolName(const std::string& name) { toolName_ = vcl::LowerCase(name); }

void TMBToolAction::ExecuteTarget() {
    // When the interface exists its answer replaces the stored starter, even with null, and then
    // nothing is started.
    if (TVQadInterface* intf = BindVQadInterface()) starter_ = intf->GetToolStarter();
    if (!starter_) return;
    starter_->KeyIn(toolName_);
    if (OnAfterExecute) OnAfterExecute(this);
}

void SetView2MBToolAction(const TActionList& list, TOGlPaint* view) {
    if (!view) return;
    const std::vector<TOGlPaint::ToolEntry> tools = view->GetToolList();
    for (auto a = list.rbegin(); a != list.rend(); ++a) {
        auto* action = qobject_cast<TMBToolAction*>(*a);
        // Plain TVclAction entries in the list are skipped.
        if (!action) continue;
        action->SetToolStarter(view);
        // The first tool of a name wins: look from the front.
        for (const TOGlPaint::ToolEntry& tool : tools)
            if (tool.name == action->GetToolName()) {
                action->SetShortCut(tool.shortcut);
                action->setText(QString::fromStdString(tool.caption));
                break;
            }
    }
}
