// The menu window's "Ramka" item: it opens the sheet search window.
#include <QAction>
#include <QMenu>

#include "menufrm.h"
#include "ramka_item.h"
#include "menu/sheets/sekcjasearch.h"

namespace zrnmenu {

void InstallRamkaItem(TmenuFrm& window) {
    QAction* item = window.Item(QStringLiteral("Ramka1"));
    if (!item) {
        item = new QAction(QStringLiteral("Ramka"), &window);
        item->setObjectName(QStringLiteral("Ramka1"));
        if (QAction* plik = window.Item(QStringLiteral("Plik1")); plik && plik->menu()) plik->menu()->addAction(item);
    }
    QObject::connect(item, &QAction::triggered, &window, [] { ShowSheetSearchFromMenu(); });
}

}  // namespace zrnmenu
