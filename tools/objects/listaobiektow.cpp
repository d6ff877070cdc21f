/*
 * Shows the active drawing's elements in a table over TObjectListModel and lets the user jump to
 * them, open their information or toggle their selection in the drawing. Marks live in the model
 * and the table's selection mirrors them: a user selection rewrites the marks, and after a rebuild
 * or a sort the selection is restored from the marks. Refresh reads the drawing anew, on the first
 * show, on the button and when the host reports another active drawing, while a tab change just
 * rebuilds the list from the rows already read.
 */
#include "tools/objects/listaobiektow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "vqad/exports/vqad_obiekty.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "tools/objects/object_list_model.h"
#include "tools/information/objectinfo.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"

QPointer<TListaObiektowFrm> ListaObiektowFrm;

namespace {

// The jump rectangle, kept from the first jump until the plug-in unloads.
TMBLineElement& JumpRectangle() {
    static TMBLineElement rectangle(MBK_SHAPE);
    return rectangle;
}

}  // namespace

TListaObiektowFrm::TListaObiektowFrm(QWidget* owner) : TPluginWindow(owner, "ListaObiektowFrm", "Lista obiektów") {
    // Closing deletes the window, and the QPointer to it then becomes null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new vcl::TToolbar97(this, QStringLiteral("MainTlb"), QStringLiteral("Narzędzia podstawowe"));
    layout->addWidget(bar);
    podglad_ = new vcl::TToolbarButton97(bar, QStringLiteral("PodgladTB"), QStringLiteral("Podgląd"), 1);
    podglad_->setToolTip(QStringLiteral("Podgląd|Pokazuje wybrane działki w grafice"));
    info_ = new vcl::TToolbarButton97(bar, QStringLiteral("InfoTB"), QStringLiteral("Info"), 2);
    auto* refresh = new vcl::TToolbarButton97(bar, QStringLiteral("RefreshTB"), QString());
    auto* graf = new vcl::TToolbarButton97(bar, QStringLiteral("DodajGrafTBtn"), QString());
    graf->hide();
    // Both buttons run the same handler, which asks their Down state to decide what to show.
    podglad_->OnClick = [this](vcl::TToolbarButton97*) { ShowCurrent(); };
    info_->OnClick = [this](vcl::TToolbarButton97*) { ShowCurrent(); };
    refresh->OnClick = [this](vcl::TToolbarButton97*) { Refresh(); };

    ts_ = new QTabBar(this);
    ts_->setObjectName(QStringLiteral("TS"));
    // The tab's index goes straight to the model's BuildList, so this order must match the model's
    // tab constants.
    for (const char* c : {"Widoczne", "Wybrane", "Teksty", "Punkty", "Wszystkie"}) ts_->addTab(QString::fromUtf8(c));
    layout->addWidget(ts_);
    model_ = new TObjectListModel(this);
    lv_ = new QTableView(this);
    lv_->setObjectName(QStringLiteral("LV"));
    lv_->setModel(model_);
    lv_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv_->setShowGrid(true);
    lv_->horizontalHeader()->setSortIndicatorShown(true);
    lv_->horizontalHeader()->setSectionsClickable(true);
    lv_->setColumnWidth(TObjectListModel::K1, 30);
    lv_->setColumnWidth(TObjectListModel::Name, 150);
    lv_->setColumnWidth(TObjectListModel::Operat, 80);
    lv_->setColumnWidth(TObjectListModel::Kind, 30);
    layout->addWidget(lv_, 1);
    sb_ = new QLabel(this);
    sb_->setObjectName(QStringLiteral("SB"));
    sb_->setMinimumWidth(50);
    layout->addWidget(sb_);
    auto* pp = new QMenu(this);
    pp->setObjectName(QStringLiteral("PP"));
    info1_ = pp->addAction(QStringLiteral("Info"));
    info1_->setObjectName(QStringLiteral("Info1"));
    QAction* zaznacz = pp->addAction(QStringLiteral("Zaznacz"));
    zaznacz->setObjectName(QStringLiteral("Zaznacz1"));
    connect(zaznacz, &QAction::triggered, this, [this] { Zaznacz1Click(); });
    lv_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv_, &QWidget::customContextMenuRequested, this, [this, pp](const QPoint& at) {
        pp->popup(lv_->viewport()->mapToGlobal(at));
    });

    // Connected after the tabs are added, because the first addTab already emits currentChanged,
    // at a time when the model and the table do not exist yet.
    connect(ts_, &QTabBar::currentChanged, this, [this](int tab) { BuildList(tab); });
    connect(lv_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == TObjectListModel::Number) return;  // this column sorts nothing
        // A click on the current sort column turns the direction round, and another column starts
        // ascending: two clicks on "Obiekt" sort it up, then down.
        const bool ascending = column == sortColumn_ ? !sortAscending_ : true;
        lv_->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        SortRows(column, ascending);
    });
    // The selection model comes into being with setModel, so this connection has to follow it.
    connect(lv_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A selection restored from the marks must not be written back to them while it is still
        // being built.
        if (syncing_) return;
        model_->ClearAllMarks();
        for (const QModelIndex& i : lv_->selectionModel()->selectedRows()) model_->SetMarked(i.row(), true);
        UpdateActions();
    });
    connect(lv_, &QAbstractItemView::doubleClicked, this, [this] { LVDblClick(); });
    connect(lv_, &QAbstractItemView::clicked, this, [this] { ShowCurrent(); });

    fs_ = std::make_unique<vcl::FormStorage>(this);
    if (TVQadInterface* intf = BindVQadInterface()) {
        std::string ini;
        intf->GetIniFileName(ini);
        fs_->SetIniFileName(ini);
        // The callback captures this, so the destructor has to unregister it; without an interface
        // noticeSink_ stays -1 and there is nothing to undo.
        noticeSink_ = intf->RegisterNoticeSink([this](const THostNotice& n) { WndProc(n); });
    }
    fs_->RestoreFormPlacement();
    UpdateActions();
}

TListaObiektowFrm::~TListaObiektowFrm() {
    if (noticeSink_ >= 0)
        if (TVQadInterface* intf = BindVQadInterface()) intf->UnregisterNoticeSink(noticeSink_);
    fs_->SaveFormPlacement();
}

void TListaObiektowFrm::showEvent(QShowEvent* e) {
    TPluginWindow::showEvent(e);
    if (!activated_) {
        activated_ = true;
        Refresh();
    } else {
        // A later show keeps the rows read before; building the tab also ends the detached state
        // that closeEvent left in the model.
        BuildList(ts_->currentIndex());
    }
}

void TListaObiektowFrm::closeEvent(QCloseEvent* e) {
    // The detached model reports no rows, so the table stops asking for elements while the window
    // closes.
    model_->Detach();
    TPluginWindow::closeEvent(e);
}

void TListaObiektowFrm::WndProc(const THostNotice& notice) {
    if (notice.code == kNoticeActiveChanged) Refresh();
}

void TListaObiektowFrm::Refresh() {
    model_->Refresh(VQadGlobal().GetF());
    BuildList(ts_->currentIndex());
    // BuildList puts the rows back into file order, so the remembered sort has to be applied after
    // it.
    if (sortColumn_ >= 0) SortRows(sortColumn_, sortAscending_);
}

void TListaObiektowFrm::SetColumnWidth(int column, int& remembered, int first, bool shown) {
    if (shown) {
        lv_->setColumnHidden(column, false);
        lv_->setColumnWidth(column, remembered ? remembered : first);
    } else {
        // The width must be read while the column is visible, as a hidden column reports 0. A
        // column widened to 120 comes back with 120 when its tab is opened again.
        if (!lv_->isColumnHidden(column) && lv_->columnWidth(column) != 0) remembered = lv_->columnWidth(column);
        lv_->setColumnHidden(column, true);
    }
}

void TListaObiektowFrm::BuildList(int tab) {
    model_->BuildList(tab);
    SetColumnWidth(TObjectListModel::Text, textWidth_, 80, tab == TObjectListModel::Texts);
    SetColumnWidth(TObjectListModel::Number, numberWidth_, 50, tab == TObjectListModel::Points);
    // The model reset has dropped the table's selection without a selectionChanged signal, so the
    // marks are intact and can restore it.
    SyncSelectionFromMarks();
    UpdateActions();
}

void TListaObiektowFrm::SyncSelectionFromMarks() {
    // Without this flag clearSelection would run the selection handler, which clears the marks,
    // and the loop below would find none to select.
    syncing_ = true;
    lv_->clearSelection();
    for (int row : model_->MarkedRows())
        lv_->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    syncing_ = false;
}

void TListaObiektowFrm::SortRows(int column, bool ascending) {
    if (column == TObjectListModel::Number) return;
    sortColumn_ = column;
    sortAscending_ = ascending;
    model_->SortRows(column, ascending);
    SyncSelectionFromMarks();
}

void TListaObiektowFrm::UpdateActions() {
    const int marked = model_->MarkedCount();
    // Shows marked rows over listed rows, for example "2/140".
    sb_->setText(QStringLiteral("%1/%2").arg(marked).arg(model_->rowCount()));
    podglad_->setEnabled(marked == 1);
    info_->setEnabled(marked == 1);
    info1_->setVisible(info_->isEnabled());
}

// Takes the smallest row number, since the selection's own order need not follow the table; -1
// when nothing is selected.
int TListaObiektowFrm::FirstSelectedRow() const {
    const QModelIndexList rows = lv_->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& i : rows)
        if (first < 0 || i.row() < first) first = i.row();
    return first;
}

void TListaObiektowFrm::ShowCurrent() {
    const int row = FirstSelectedRow();
    TMBElement* el = row >= 0 ? model_->Element(row) : nullptr;
    if (!el) return;
    // The two checks are independent, so with both buttons down one click jumps to the element and
    // opens its information.
    if (podglad_->Down()) LVDblClick();
    if (info_->Down()) ShowObjectInfo(el, "", 0, 0);
}

void TListaObiektowFrm::LVDblClick() {
    if (lv_->selectionModel()->selectedRows().size() != 1) return;
    TMBElement* el = model_->Element(FirstSelectedRow());
    if (!el) return;
    const MBRange range = el->GetRange();
    // The view is moved first, so that the rectangle and the element are drawn over the range it
    // then shows.
    if (TVQadInterface* intf = BindVQadInterface()) intf->ShowRange(range, nullptr, 0, 1, 0);
    TMBLineElement& rectangle = JumpRectangle();
    // Built from the lower left corner, width and height: x from 100 to 130 and y from 50 to 70
    // give a rectangle of 30 by 20.
    rectangle.Prostokat(DPoint3d(range.xlow, range.ylow, 0), range.xhigh - range.xlow, range.yhigh - range.ylow);
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    if (vqObiekty && view) vqObiekty->DrawTemporary(&rectangle, 2, view, 0, 2, 4);
    if (view) el->Draw2Buff(view, 2, true, nullptr, 0);
}

// Toggles each marked element's own selection in the drawing; the marks stay, and the tab of
// selected elements follows at its next rebuild.
void TListaObiektowFrm::Zaznacz1Click() {
    for (int row : model_->MarkedRows()) {
        TMBElement* el = model_->Element(row);
        if (!el) break;  // a row without element ends the pass
        el->SetSelected(!el->IsSelected());
    }
}
