// Every tool of the table and every button, action and menu item of the tools window, the
// digitising, selection, legibility and justification windows, as they are built from their
// descriptions: names, captions, hints, keys, groups, tags, images and order.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <string>
#include <vector>

#include "digitising/digitalfrm.h"
#include "legibility/uczytfrm.h"
#include "plugin_fixture.h"
#include "selection/vqsel.h"
#include "text/af_setjust.h"
#include "toolbar97.h"
#include "vqadaction.h"

namespace tool_descriptions_test {

// Turns the tool table, the actions and the buttons and menus of several windows into text rows
// with fields split by "|". Describe gathers the rows in a fixed order from the attached plug-in's
// globals and from windows it builds for the purpose, with small helpers formatting the fields.
// The test checks only that there are rows; when TOOLS_DUMP names a file, it also writes them
// there as C++ string literals, ready for a table.
std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

std::string Str(const QString& s) { return s.toStdString(); }

// A button without a parent gives an empty name, so its row keeps the same number of fields.
std::string BarName(const QWidget* w) {
    return w && w->parentWidget() ? Str(w->parentWidget()->objectName()) : std::string();
}

// One line per button of a window in creation order: bar|name|caption|hint|group|tag|image index|image.
void Buttons(const QWidget& window, const char* what, std::vector<std::string>& out) {
    for (const QToolButton* b : window.findChildren<QToolButton*>()) {
        std::string line = std::string(what) + "|" + BarName(b) + "|" + Str(b->objectName()) + "|";
        // The two kinds of button give rows of different length: a TToolbarButton97 has 11 fields,
        // a plain tool button 7.
        if (const auto* t = qobject_cast<const vcl::TToolbarButton97*>(b)) {
            line += Str(t->Caption()) + "|" + Str(t->toolTip()) + "|" + std::to_string(t->GroupIndex()) + "|" +
                    std::to_string(t->Tag()) + "|" + std::to_string(t->ImageIndex()) + "|" +
                    (t->Image().isNull() ? "" : "img") + "|" + (t->Flat() ? "flat" : "") + "|" +
                    (t->menu() ? Str(t->menu()->objectName()) : "");
        } else {
            line += Str(b->text()) + "|" + Str(b->toolTip()) + "|" + (b->isCheckable() ? "check" : "") + "|" +
                    std::to_string(b->property("Tag").toInt());
        }
        out.push_back(line);
    }
    // Menu rows follow all button rows of the window and carry "menu" where a button row has its
    // bar. A missing number or image index reads as 0, so it looks the same as a real 0.
    for (const QMenu* m : window.findChildren<QMenu*>())
        for (const QAction* a : m->actions())
            out.push_back(std::string(what) + "|menu|" + Str(m->objectName()) + "|" + Str(a->objectName()) + "|" +
                          Str(a->text()) + "|" + std::to_string(a->data().toInt()) + "|" +
                          std::to_string(a->property("ImageIndex").toInt()));
}

std::vector<std::string> Describe() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < Narzedzia->Count(); ++i) {
        TMBVqTool* t = Narzedzia->Tool(i);
        // The class name comes from the table and the rest from the live tool, paired by index
        // alone, so both must keep the same order.
        out.push_back(std::string("tool|") + ToolTable()[i].className + "|" + t->name + "|" + t->caption + "|" +
                      Hex(t->commandId) + "|" + Hex(t->shortcut) + "|" +
                      (t->optionWindow1 ? Str(t->optionWindow1->objectName()) : "") + "|" +
                      (t->optionWindow2 ? Str(t->optionWindow2->objectName()) : "") + "|" +
                      (dynamic_cast<TMBTableTool*>(t) ? "table" : ""));
    }
    for (const TVclAction* a : vqtmainFrm->VQadToolList()) {
        // Null for an action that starts no tool; its tool field then stays empty.
        const auto* t = qobject_cast<const TMBToolAction*>(a);
        out.push_back("action|" + Str(a->objectName()) + "|" + Str(a->text()) + "|" + Str(a->Category) + "|" +
                      Hex(a->ShortCut()) + "|" + (t ? "tool:" + t->GetToolName() : "") + "|" +
                      (a->isVisible() ? "" : "hidden"));
    }
    Buttons(*vqtmainFrm, "tools", out);
    {
        // The window lives in its own block, so it is gone before the next one is built.
        TDigitalFrm digital(nullptr);
        Buttons(digital, "digit", out);
    }
    {
        TvqselFrm sel(nullptr);
        Buttons(sel, "sel", out);
    }
    // This window is not built here: the existing one is read, and without it its rows are left
    // out.
    if (UczytFrm) Buttons(*UczytFrm, "uczyt", out);
    {
        TTxtJustFrm just(nullptr);
        Buttons(just, "just", out);
    }
    return out;
}

class ToolDescriptions : public PluginTest {};

TEST_F(ToolDescriptions, DumpForNow) {
    const std::vector<std::string> rows = Describe();
    // Without the variable no file is touched, so an ordinary run leaves nothing behind.
    if (const char* path = std::getenv("TOOLS_DUMP")) {
        QFile f(QString::fromLocal8Bit(path));
        // Opening for writing alone empties an existing file, so rows of an earlier run do not
        // remain.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const std::string& r : rows) {
            f.write("    \"");
            for (char c : r) {
                // A quote or backslash gets a backslash in front and is then written itself below:
                // a"b becomes a\"b.
                if (c == '"' || c == '\\') f.write("\\");
                // A real line break would split the literal, so the two characters \n replace it,
                // and continue skips the raw write. Carriage returns go the same way; other bytes,
                // such as those of Polish letters, pass unchanged.
                if (c == '\n') { f.write("\\n"); continue; }
                if (c == '\r') { f.write("\\r"); continue; }
                f.write(&c, 1);
            }
            f.write("\",\n");
        }
    }
    EXPECT_FALSE(rows.empty());
}

}  // namespace tool_descriptions_test
