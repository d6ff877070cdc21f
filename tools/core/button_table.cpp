/*
 * Turns rows of TButtonDesc into toolbar buttons, plain tool buttons, bars, actions and menu
 * items. The toolbar variants meet in the first Build, which asks a placing function for each
 * row's bar, makes the button and then hands it to the optional callback. The single-bar Build and
 * Complete only supply different placing functions. Texts are set before a callback sees the
 * button, so it can rely on them or replace them.
 */
#include "tools/core/button_table.h"

#include <QMenu>
#include <QToolButton>
#include <QVariant>

#include "vcl/input_box.h"
#include "vcl/svg_icon.h"
#include "vcl/toolbar97.h"
#include "vqshared/vqadaction.h"

namespace buttons {

namespace {

// "Show Text" becomes "Show_TextA".
QString ActionName(const char* tool) {
    QString n = QString::fromUtf8(tool);
    n.replace(QLatin1Char(' '), QLatin1Char('_'));
    return n + QStringLiteral("A");
}

vcl::TToolbarButton97* Make(vcl::TCustomToolWindow97* bar, const TButtonDesc& d) {
    auto* b = new vcl::TToolbarButton97(bar, QString::fromLatin1(d.name), QString::fromUtf8(d.caption), d.group);
    b->SetTag(d.tag);
    b->setToolTip(QString::fromUtf8(d.hint));
    if (d.icon) b->SetImage(vcl::SvgIcon(QStringLiteral(":/icons"), d.icon));
    // Index 0 is a valid image, so only negative values mean none.
    if (d.image >= 0) b->SetImageIndex(d.image);
    if (d.flat) b->SetFlat(true);
    if (d.down) b->SetDown(true);
    return b;
}

}  // namespace

std::vector<vcl::TToolbarButton97*> Build(std::span<const TButtonDesc> table, const TPlace& place,
                                          const TMade& made) {
    // Rows left out by place have no entry here, so an index in the result need not be the row's
    // index in the table.
    std::vector<vcl::TToolbarButton97*> out;
    out.reserve(table.size());
    for (const TButtonDesc& d : table) {
        vcl::TCustomToolWindow97* bar = place(d);
        if (!bar) continue;
        vcl::TToolbarButton97* b = Make(bar, d);
        if (made) made(b, d);
        out.push_back(b);
    }
    return out;
}

std::vector<vcl::TToolbarButton97*> Build(vcl::TCustomToolWindow97* bar, std::span<const TButtonDesc> table,
                                          const TMade& made) {
    return Build(table, [bar](const TButtonDesc&) { return bar; }, made);
}

std::vector<vcl::TToolbarButton97*> Complete(QWidget* window, vcl::TCustomToolWindow97* bar,
                                             std::span<const TButtonDesc> table, const TMade& made) {
    if (!window || !bar) return {};
    const auto place = [window, bar](const TButtonDesc& d) -> vcl::TCustomToolWindow97* {
        // A null bar makes Build skip the row. The search by object name covers the window's
        // nested children too, and runs again for each row just before its button would be made.
        return window->findChild<vcl::TToolbarButton97*>(QString::fromLatin1(d.name)) ? nullptr : bar;
    };
    return Build(table, place, made);
}

void Build(std::span<const TButtonDesc> table, const std::function<QToolButton*(const TButtonDesc&)>& make,
           const std::function<void(QToolButton*, const TButtonDesc&)>& made) {
    for (const TButtonDesc& d : table) {
        // make has to return a button for every row, as it is used at once; unlike place, it
        // cannot leave a row out.
        QToolButton* b = make(d);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setProperty("Tag", d.tag);
        b->setText(QString::fromUtf8(d.caption));
        b->setToolTip(QString::fromUtf8(d.hint));
        if (made) made(b, d);
    }
}

vcl::TCustomToolWindow97* BuildBar(QWidget* form, const TButtonDesc& d) {
    vcl::TCustomToolWindow97* bar = nullptr;
    if (d.window)
        bar = new vcl::TToolWindow97(form, QString::fromLatin1(d.name), QString::fromUtf8(d.caption));
    else
        bar = new vcl::TToolbar97(form, QString::fromLatin1(d.name), QString::fromUtf8(d.caption));
    bar->setToolTip(QString::fromLatin1(d.hint));
    return bar;
}

TVclAction* BuildAction(QObject* owner, const TButtonDesc& d) {
    TVclAction* a = nullptr;
    // The command decides the kind of action. The caption is used only without one, since a tool
    // action shows the command itself.
    if (d.command) {
        auto* t = new TMBToolAction(owner);
        t->SetToolName(d.command);
        t->setObjectName(d.name ? QString::fromLatin1(d.name) : ActionName(d.command));
        t->setText(QString::fromUtf8(d.command));
        a = t;
    } else {
        a = new TVclAction(owner);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setText(QString::fromUtf8(d.caption));
    }
    a->Category = QString::fromUtf8(d.bar ? d.bar : "");
    a->SetShortCut(vcl::TextToShortCut(d.key));
    return a;
}

QAction* BuildMenuItem(QMenu* menu, const TButtonDesc& d) {
    QAction* a = menu->addAction(QString::fromUtf8(d.caption));
    a->setObjectName(QString::fromLatin1(d.name));
    a->setData(d.tag);
    // Stored even when it is -1, so a reader of the property has to treat negative values as no
    // image.
    a->setProperty("ImageIndex", d.image);
    return a;
}

}  // namespace buttons
