/*
 * Runs the digitising window, where the user picks an object type from trees, one page per group,
 * and the type becomes active in the drawing and starts its tool. BuildObjectTypePages fills the
 * trees from the dictionary, and RebuildObjectTypeIndex then records where each type sits, so that
 * a type number leads back to its node. A click, the Enter key or the modal OK goes through
 * ChooseSelectedObjectType to SetActiveObjectType, which shows the node again and updates the
 * recent list. The index holds raw node pointers, so it must be rebuilt after the pages change.
 */
#include "tools/digitising/digitalfrm.h"
#include "tools/digitising/digitalfrm_icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

#include "tools/core/add_element.h"
#include "tools/core/auditor_binding.h"
#include "vcl/form_storage.h"
#include "win/module.h"
#include "tools/core/tool_factory.h"
#include "vcl/toolbar97.h"
#include "vqshared/host_binding.h"
#include "tools/core/object_codes.h"
#include "vqad/model/mb_file.h"
#include "tools/digitising/object_type_command.h"
#include "tools/core/outside_bindings.h"
#include "resbank/rsc_abstract.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/hostnotice.h"
#include "tools/digitising/wybwarwsk.h"

// ActivateObjectType creates the window when this is null; the destructor clears it.
TDigitalFrm* DigitalFrm = nullptr;

namespace {
// New objects ask for their attributes while "Uzupełnienie atrybutów" is checked.
const bool kLendsAskChecked = LendAskAttributesChecked([] { return DigitalFrm && DigitalFrm->AtrybutyChecked(); });
}  // namespace

namespace {

// The object-type groups in page order; the recent list ("*") comes last.
struct Group {
    // The group number asked of the dictionary; 0 has no dictionary tree.
    int id;
    const char* caption;
};
// The captions also form object names: BuildGroupPage looks for caption + "TV", so "YQ" finds the
// tree made in BuildControls and "G7" yields the "G7TV" that FindObjectTypeNode looks for. "*"
// uses "OST" instead.
constexpr Group kGroups[] = {{1001, "YQ"}, {1008, "BU"}, {1200, "SY"}, {200, "SU"},  {1300, "RZ"}, {1180, "OS"},
                             {1400, "NA"}, {1700, "PZ"}, {1600, "G7"}, {1800, "MG"}, {0, "*"}};

constexpr const char* kRecentTypes = "Ostatnio używane typy obiektów";

// Point types the trees never offer: they are drawn from the point toolbar.
bool HiddenInTrees(std::uint16_t t, int image) { return image == 1 || objtype::IsPointToolbarType(t); }

// Red is the lowest byte: 0x404080 gives red 0x80, green 0x40, blue 0x40.
QColor FromTColor(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

std::string Text(const QTreeWidgetItem* node) { return node->text(0).toStdString(); }

// The ancestors' texts, root first, joined by "/".
std::string AncestorPath(const QTreeWidgetItem* node) {
    std::string path;
    // Walks upwards and puts each text in front: below a/b the path is first "b", then "a/b".
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent()) path = Text(p) + (path.empty() ? "" : "/") + path;
    return path;
}

// A parent always comes before its descendants. BuildGroupPage relies on this when it deletes
// nodes from the back.
void PreOrder(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out) {
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) PreOrder(item->child(i), out);
}

std::vector<QTreeWidgetItem*> AllNodes(QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) PreOrder(tree->topLevelItem(i), out);
    return out;
}

}  // namespace

// The order matters: the storage refers to check boxes by object name, so the controls come first,
// and FormCreate reads through the storage, so it comes last.
TDigitalFrm::TDigitalFrm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("DigitalFrm"));
    setWindowTitle(QStringLiteral("Digitalizacja"));
    resize(607, 492);
    BuildControls();
    pickTool_ = std::make_unique<TMBWybWarWsk>(nullptr);
    fs_ = std::make_unique<vcl::FormStorage>(
        this, QStringList{QStringLiteral("AtrybutyChB.Checked"), QStringLiteral("CollapseChB.Checked")},
        QStringLiteral("zqrys.DigitalFrm"));
    FormCreate();
}

TDigitalFrm::~TDigitalFrm() {
    // Tools keep this window's bars as option windows: they must not outlive it there.
    const TVQadGlobal& g = VQadGlobal();
    // Null entries and tools of other kinds drop out at the dynamic_cast.
    for (TMBTool* t : {g.ActiveTool(), g.TemporaryTool(), static_cast<TMBTool*>(FindBuiltTool("TMBGoToPikieta"))})
        if (auto* tool = dynamic_cast<TMBVqTool*>(t))
            for (vcl::TCustomToolWindow97** w : {&tool->optionWindow1, &tool->optionWindow2})
                if (*w && isAncestorOf(*w)) *w = nullptr;
    FSSavePlacement();
    // The check boxes are still alive here; child widgets are deleted only after this body, by the
    // QWidget destructor.
    fs_->SaveFormPlacement();
    index_.Clear();
    // The sink's callback captures this window, so it must be withdrawn before the window is gone.
    if (noticeSink_ >= 0)
        if (TVQadInterface* intf = BindVQadInterface()) intf->UnregisterNoticeSink(noticeSink_);
    if (TVQadInterface* intf = BindVQadInterface()) intf->UnregisterToolForm(0, this);
    if (surveycalc_) win::FreeLibrary(surveycalc_);
    UlmaDgnExit();
    transformation_.reset();
    DetachMeridianModule();
    if (DigitalFrm == this) DigitalFrm = nullptr;
}

// Makes the fixed controls and the permanent YQ page; the other pages come from BuildGroupPage.
// Object names are part of the contract here, since the storage and the findChild calls go by
// them.
void TDigitalFrm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    BuildVektaTB();
    BuildBudTB();
    BuildParPktTB();
    BuildGoToTB();
    SetDigitalFormImages(this);
    pgc_ = new QTabWidget(this);
    pgc_->setObjectName(QStringLiteral("PgC"));
    pgc_->setTabPosition(QTabWidget::West);
    auto* yqPage = new QWidget(pgc_);
    yqPage->setObjectName(QStringLiteral("YQPage"));
    yqTree_ = new QTreeWidget(yqPage);
    yqTree_->setObjectName(QStringLiteral("YQTV"));
    yqTree_->setHeaderHidden(true);
    yqTree_->setIndentation(16);
    yqTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // editing of node texts is refused
    (new QVBoxLayout(yqPage))->addWidget(yqTree_);
    pgc_->addTab(yqPage, QStringLiteral("YQ"));
    layout->addWidget(pgc_, 1);
    connect(pgc_, &QTabWidget::currentChanged, this, [this] {
        if (pgc_->tabText(pgc_->currentIndex()) == QStringLiteral("YQ")) yqTree_->setVisible(true);
    });

    auto* modPan = new QWidget(this);
    modPan->setObjectName(QStringLiteral("ModPan"));
    auto* row = new QHBoxLayout(modPan);
    auto* atryb = new QCheckBox(QStringLiteral("Uzupełnienie atrybutów"), modPan);
    atryb->setObjectName(QStringLiteral("AtrybutyChB"));
    atryb->setToolTip(QStringLiteral("Zaznacz opcję by edytować atrybuty po dodaniu obiektu"));
    auto* collapse = new QCheckBox(QStringLiteral("Zwijaj"), modPan);
    collapse->setObjectName(QStringLiteral("CollapseChB"));
    collapse->setChecked(true);
    // clicked is not sent when code changes the box, so FormCreate calls the handler itself after
    // restoring the saved state.
    connect(collapse, &QCheckBox::clicked, this, [this] { CollapseChBClick(); });
    auto* ok = new QPushButton(QStringLiteral("Wybierz"), modPan);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->hide();
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), modPan);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // The result is set before close() because closeEvent reads it, and it may refuse to close.
    connect(ok, &QPushButton::clicked, this, [this] {
        modalResult_ = mrOk;
        close();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        modalResult_ = mrCancel;
        close();
    });
    for (QWidget* w : {static_cast<QWidget*>(atryb), static_cast<QWidget*>(collapse), static_cast<QWidget*>(ok),
                       static_cast<QWidget*>(cancel)})
        row->addWidget(w);
    layout->addWidget(modPan);
    trees_ = {yqTree_};
}

void TDigitalFrm::FormCreate() {
    TVQadInterface* intf = BindVQadInterface();
    if (intf) {
        std::string ini;
        intf->GetIniFileName(ini);
        // Must precede the reads from the storage below: the last used type while the trees are
        // built, and the saved placement.
        fs_->SetIniFileName(ini);
        intf->RegisterToolForm(0, this);
        noticeSink_ = intf->RegisterNoticeSink([this](const THostNotice& n) { WndProc(n); });
    }
    if (rscLib) rscLib->ChooseActiveOperat(1, 1);
    if (QWidget* b = findChild<QWidget*>(QStringLiteral("RozliczTB"))) b->hide();
    // Builds the pages only if the index has no entries yet. With scale 0 nothing is built.
    if (index_.Empty() && rscLib) RebuildObjectTypeTrees(rscLib->GetScale());
    if (vqObiekty) vqObiekty->StepPointNumber(0, -1, 0);
    fs_->RestoreFormPlacement();
    // Runs after the trees exist and the box is restored, as it copies the box's state onto the
    // trees.
    CollapseChBClick();
}

// Also answers the check lent at the top of the file; a missing box counts as unchecked.
bool TDigitalFrm::AtrybutyChecked() const {
    const auto* box = findChild<QCheckBox*>(QStringLiteral("AtrybutyChB"));
    return box && box->isChecked();
}

void TDigitalFrm::OpenWindow() {
    if (!isHidden()) return;
    if (TVQadInterface* intf = BindVQadInterface()) intf->AttachForm(this);
    show();
}

// Runs a nested event loop until closeEvent quits it. modalLoop_ doubles as the mark of modal
// mode, so a call made while it runs returns mrNone at once.
int TDigitalFrm::ShowModal() {
    if (modalLoop_) return mrNone;
    modalResult_ = mrNone;
    // Starts the choice at the drawing's active type, if it has one.
    if (TMBFile* f = VQadGlobal().GetF(); f && f->GetAktywnaWarstwa()) ShowObjectType(f->GetAktywnaWarstwa());
    QEventLoop loop;
    modalLoop_ = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec();
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
    if (TVQadIntf* intf = BindVQadIntf()) intf->BroadcastNotice(0xffff, THostNotice(3, 0));
    // Closing the window without a button leaves mrNone, which is reported as cancel.
    return modalResult_ == mrOk ? mrOk : mrCancel;
}

void TDigitalFrm::closeEvent(QCloseEvent* event) {
    // The modal choice closes with OK only when a type became active.
    if (modalLoop_ && modalResult_ == mrOk && !ChooseSelectedObjectType()) {
        // The loop goes on. Resetting the result keeps a later close by the window frame from
        // counting as OK.
        modalResult_ = mrNone;
        event->ignore();
        return;
    }
    FSSavePlacement();
    event->accept();
    if (modalLoop_) modalLoop_->quit();
}

// --- object types ---

int TDigitalFrm::SetActiveObjectType(std::uint16_t t, bool selectNode, bool startCommand) {
    // Returns 0 on success and 2 when the type is refused or the dictionary lacks its layer or
    // feature. The status text, node selection and tool start happen only past those checks.
    TVQadGlobal& g = VQadGlobal();
    if (g.UstawFeature(t) != 0) return 2;
    if (TVFrm* view = g.GetFACTIVEVIEW()) view->SetObjectTypeShown(t, true);
    const RscLayerParams* layer = rscLib ? rscLib->GetLayerParams(t) : nullptr;
    const RscFeature* feature = rscLib ? rscLib->GetFeature(t) : nullptr;
    if (!layer || !feature) return 2;
    TVQadIntf* intf = BindVQadIntf();
    if (intf) intf->ShowStatusMessage("Aktywna warstwa [" + std::to_string(t) + "] " + layer->name, true);
    const std::string style = feature->style > 0 ? rscLib->StyleName(feature->style) : std::string();
    // A missing line style is only reported; the type stays active.
    if (!style.empty() && g.Nazwa2StylID(style) == 0 && intf)
        intf->ShowStatusMessage("Brak stylu linii: " + style, false);
    if (selectNode) ShowObjectType(t);
    if (!startCommand) return 0;
    // A type without a placing command is only made active.
    const std::string command = PlacingCommand(t, layer->command);
    // The tool is started last, when the type it works with is already active.
    if (TMBFile* f = g.GetF(); f && !command.empty()) f->StartToolByName(command);
    return 0;
}

// The window is created without an owner and is not shown, so a type can be activated before the
// user has opened it.
int ActivateObjectType(std::uint16_t type, bool selectNode, bool startCommand) {
    if (!DigitalFrm) DigitalFrm = new TDigitalFrm(nullptr);
    return DigitalFrm->SetActiveObjectType(type, selectNode, startCommand);
}

// Decides whether the type's placing command starts or the "atryb" tool. With the list {t}, or an
// empty one, the placing command starts; with {t, u} and attribute definitions for t, "atryb"
// starts instead.
int TDigitalFrm::ActivateChosenObjectType(std::uint16_t t, bool selectNode) {
    bool start = true;
    if (rscLib) {
        const RscTypeList list = rscLib->GetLayerList(t);
        const bool onlyItself = list.types.size() == 1 && list.types[0] == t;
        if (!list.types.empty() && !onlyItself && rscLib->HasAttributeDefinitions(t)) start = false;
    }
    SetActiveObjectType(t, selectNode, start);
    // Comes after the activation, so the attribute tool finds the new type active.
    if (!start)
        if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName("atryb");
    return 0;
}

// With no selected node, chosen_ keeps its earlier value and that type is activated again. Success
// is judged by whether the drawing then has an active type, not by a return code.
bool TDigitalFrm::ChooseSelectedObjectType() {
    if (QTreeWidget* tree = ActiveTree())
        if (QTreeWidgetItem* node = tree->currentItem(); node && node->isSelected()) chosen_ = NodeType(node);
    ActivateChosenObjectType(chosen_, true);
    TMBFile* f = VQadGlobal().GetF();
    if (f && f->GetAktywnaWarstwa() != 0) return true;
    InfoBox("Wybierz warstwę, lub wciśnij 'Anuluj'", "");
    return false;
}

// 0 stands for a heading or for no node.
std::uint16_t TDigitalFrm::NodeType(QTreeWidgetItem* node) const {
    return node ? static_cast<std::uint16_t>(node->data(0, kTypeRole).toUInt()) : 0;
}

QTreeWidget* TDigitalFrm::ActiveTree() const {
    QWidget* page = pgc_->currentWidget();
    return page ? page->findChild<QTreeWidget*>() : nullptr;
}

// The number is the position in trees_, the same one the index entries carry; a rebuild may change
// it.
int TDigitalFrm::TreeNumber(QTreeWidget* tree) const {
    for (std::size_t i = 0; i < trees_.size(); ++i)
        if (trees_[i] == tree) return static_cast<int>(i);
    return -1;
}

// Goes from a type to its index entry, then through the tree and node positions to the item. An
// empty index is filled first.
QTreeWidgetItem* TDigitalFrm::FindObjectTypeNode(std::uint16_t t) {
    if (t == 0) return nullptr;
    if (index_.Empty()) RebuildObjectTypeIndex();
    // Stays -1 while there is no G7 page.
    int g7 = -1;
    for (std::size_t i = 0; i < trees_.size(); ++i)
        if (trees_[i]->objectName() == QStringLiteral("G7TV")) g7 = static_cast<int>(i);
    const auto entry = index_.Find(t, rscLib && rscLib->IsDatabaseMode(), g7);
    // The positions are checked against the node lists before use.
    if (!entry || entry->tree < 0 || entry->tree >= static_cast<int>(treeNodes_.size())) return nullptr;
    const auto& nodes = treeNodes_[entry->tree];
    return entry->node < static_cast<int>(nodes.size()) ? nodes[entry->node] : nullptr;
}

// A type 5 named "x" below a/b on page BU gives "[5] BU/a/b/x"; at the top level it gives "[5]
// BU/x".
std::string TDigitalFrm::ObjectTypeCaption(std::uint16_t t) {
    QTreeWidgetItem* node = FindObjectTypeNode(t);
    if (!node) return {};
    QWidget* page = node->treeWidget()->parentWidget();
    const std::string caption = pgc_->tabText(pgc_->indexOf(page)).toStdString();
    const std::string path = AncestorPath(node);
    return "[" + std::to_string(t) + "] " + caption + "/" + (path.empty() ? "" : path + "/") + Text(node);
}

// While the recent page is in front, its own entry is preferred, so the page does not change under
// the user. Otherwise the node comes from the index and its page is brought forward. A type
// without a node changes nothing.
void TDigitalFrm::ShowObjectType(std::uint16_t t) {
    QTreeWidgetItem* node = nullptr;
    if (ActiveTree() && ActiveTree() == recentTree_)
        for (int i = 0; i < recentTree_->topLevelItemCount() && !node; ++i)
            if (NodeType(recentTree_->topLevelItem(i)) == t) node = recentTree_->topLevelItem(i);
    if (!node) {
        node = FindObjectTypeNode(t);
        if (node) pgc_->setCurrentWidget(node->treeWidget()->parentWidget());
    }
    if (!node) return;
    node->treeWidget()->scrollToItem(node);
    node->treeWidget()->setCurrentItem(node);
    if (TVQadInterface* intf = BindVQadInterface()) intf->ShowActiveLayerText(ObjectTypeCaption(t));
    setWindowTitle(QStringLiteral("Digitalizacja [%1]").arg(t));
    // Has to stay last: for a node of the recent list this rebuilds that list and deletes the
    // node.
    AddRecentObjectType(node);
}

// Headings and nodes without a type are not recorded. Everything needed from the node is read
// before SyncRecentTree, which may delete it.
void TDigitalFrm::AddRecentObjectType(QTreeWidgetItem* node) {
    if (!node || !recentTree_ || (node->childCount() > 0 && NodeType(node) == 0)) return;
    const std::uint16_t t = NodeType(node);
    if (t == 0) return;
    const bool inRecent = node->treeWidget() == recentTree_;
    // An entry of the recent list already carries its path in brackets; adding it again would
    // lengthen the text at each use.
    const std::string text = inRecent ? Text(node) : Text(node) + " [" + AncestorPath(node) + "]";
    const bool wasCurrent = inRecent && recentTree_->currentItem() == node;
    recent_.Use(t, text);
    SyncRecentTree(wasCurrent ? t : 0);
}

// Rebuilds the list from the records and selects the given type again. 0 selects nothing, since
// type 0 is not recorded.
void TDigitalFrm::SyncRecentTree(std::uint16_t select) {
    // Clearing and reselecting would otherwise trigger the current-item handler.
    const QSignalBlocker block(recentTree_);
    recentTree_->clear();
    for (const RecentObjectTypes::Entry& e : recent_.Entries()) {
        auto* item = new QTreeWidgetItem(recentTree_, QStringList{QString::fromStdString(e.text)});
        item->setData(0, kTypeRole, e.type);
        item->setData(0, kUsesRole, e.uses);
        if (e.type == select) recentTree_->setCurrentItem(item);
    }
}

// --- pages ---

bool TDigitalFrm::RebuildObjectTypeTrees(int scale) {
    // The result is true when nothing was built and false after a rebuild.
    if (scale == 0 || !rscLib || !rscLib->IsScaleDefined()) return true;
    BuildObjectTypePages();
    scale_ = scale;
    TMBFile* f = VQadGlobal().GetF();
    if (f && f->GetAktywnaWarstwa() == 0) {
        const int last = fs_->ReadInteger(QStringLiteral("last_warstwa"), 0);
        // Restores the type saved by FSSavePlacement, only where the drawing has none active; the
        // value must fit the 16 bits of a type.
        if (last > 0 && last <= 0xFFFF) VQadGlobal().UstawFeature(last);
    }
    if (f) ShowObjectType(f->GetAktywnaWarstwa());
    return false;
}

void TDigitalFrm::BuildObjectTypePages() {
    for (const Group& g : kGroups) BuildGroupPage(g.id, QString::fromLatin1(g.caption));
    // Group pages made anew are appended after an existing recent page, so that page is taken out
    // and added again as the last. removeTab leaves the page widget alive.
    if (recentTree_) {
        QWidget* page = recentTree_->parentWidget();
        const int i = pgc_->indexOf(page);
        pgc_->removeTab(i);
        ShowRecentTab(pgc_->addTab(page, QString()));
    }
    // Filling the pages has replaced the tree items, so the old index points to deleted ones.
    RebuildObjectTypeIndex();
}

void TDigitalFrm::ShowRecentTab(int tab) {
    pgc_->setTabIcon(tab, RecentTypesImage());
    pgc_->setTabToolTip(tab, QString::fromUtf8(kRecentTypes));
}

// Reuses the group's tree if one is found by name, or creates its page, then refills it. A page
// left without nodes disappears and is made again by a later call that has some.
void TDigitalFrm::BuildGroupPage(int groupId, const QString& caption) {
    const bool recent = caption == QStringLiteral("*");
    const QString stem = recent ? QStringLiteral("OST") : caption.left(3);
    QTreeWidget* tree = findChild<QTreeWidget*>(stem + QStringLiteral("TV"));
    // An earlier build may have hidden the tab because the group was empty.
    if (tree == yqTree_) pgc_->setTabVisible(pgc_->indexOf(yqTree_->parentWidget()), true);
    if (!tree) {
        auto* page = new QWidget(pgc_);
        page->setObjectName(stem + QStringLiteral("Pg"));
        tree = new QTreeWidget(page);
        tree->setObjectName(stem + QStringLiteral("TV"));
        tree->setHeaderHidden(true);
        tree->setIndentation(yqTree_->indentation());
        tree->setFont(yqTree_->font());
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (new QVBoxLayout(page))->addWidget(tree);
        const int tab = pgc_->addTab(page, recent ? QString() : caption);
        if (recent) {
            recentTree_ = tree;
            tree->setRootIsDecorated(true);
            // The tab has no caption of its own: its image, its hint and the list's heading name it.
            tree->setHeaderHidden(false);
            tree->setHeaderLabel(QString::fromUtf8(kRecentTypes));
            ShowRecentTab(tab);
        }
    }
    // The mark keeps the handlers from being connected twice on a reused tree; it also covers the
    // YQ tree, which was not created here.
    if (!tree->property("digitalHandlers").toBool()) {
        tree->setProperty("digitalHandlers", true);
        tree->installEventFilter(this);
        connect(tree, &QTreeWidget::itemClicked, this, [this, tree] { TreeClick(tree); });
        connect(tree, &QTreeWidget::itemExpanded, this, [this, tree](QTreeWidgetItem* i) { TreeExpanding(tree, i); });
        connect(tree, &QTreeWidget::currentItemChanged, this, [tree](QTreeWidgetItem* i) {
            if (i && tree->property("autoExpand").toBool()) i->setExpanded(true);
        });
    }
    tree->clear();
    if (recent) {
        // A rebuild starts the recent list afresh.
        recent_.Clear();
        return;
    }
    if (groupId != 0 && rscLib) {
        std::map<int, QTreeWidgetItem*> byId;
        for (const RscTreeNode& n : rscLib->FillObjectTypeTree(groupId)) {
            auto parent = byId.find(n.parent);
            // A node whose parent has not been seen yet lands at the top level, so nesting depends
            // on parents coming first in the dictionary's list.
            auto* item = parent == byId.end() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parent->second);
            item->setText(0, QString::fromStdString(n.text));
            item->setData(0, kTypeRole, n.objectType);
            item->setData(0, kImageRole, 0);  // the dictionary's tree carries no images
            item->setForeground(0, n.objectType == 0 ? FromTColor(0x404080) : tree->palette().color(QPalette::Text));
            byId[n.id] = item;
        }
    }
    std::vector<QTreeWidgetItem*> nodes = AllNodes(tree);
    // Deleting an item deletes its children too. Going backwards handles descendants before their
    // parent, so no pointer in the list is used after its item is gone.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const std::uint16_t t = NodeType(*it);
        if (t != 0 && HiddenInTrees(t, (*it)->data(0, kImageRole).toInt())) delete *it;
    }
    if (tree->topLevelItemCount() > 0) return;
    // The YQ page is only hidden, because its tree is a member that lends its font and indentation
    // to new trees.
    if (tree == yqTree_) {
        pgc_->setTabVisible(pgc_->indexOf(yqTree_->parentWidget()), false);
    } else {
        QWidget* page = tree->parentWidget();
        pgc_->removeTab(pgc_->indexOf(page));
        delete page;
    }
}

// Keeps three structures in step: entry number n in the index means trees_[n] and treeNodes_[n].
// They are therefore cleared and filled together.
void TDigitalFrm::RebuildObjectTypeIndex() {
    index_.Clear();
    trees_.clear();
    treeNodes_.clear();
    for (int p = 0; p < pgc_->count(); ++p) {
        QTreeWidget* tree = pgc_->widget(p)->findChild<QTreeWidget*>();
        if (!tree || tree == recentTree_) continue;  // the recent list holds records, not node data
        trees_.push_back(tree);
        treeNodes_.push_back(AllNodes(tree));
        const int number = static_cast<int>(trees_.size()) - 1;
        const auto& nodes = treeNodes_.back();
        for (std::size_t i = 0; i < nodes.size(); ++i) index_.Add(number, static_cast<int>(i), NodeType(nodes[i]));
    }
    // Closes the filling; FindObjectTypeNode searches only after this.
    index_.Sort();
}

// --- tree events ---

void TDigitalFrm::TreeClick(QTreeWidget* tree) {
    QTreeWidgetItem* node = tree->currentItem();
    // Only a selected leaf with a type counts as a choice; a click on a heading does nothing.
    if (!node || !node->isSelected() || node->childCount() > 0 || NodeType(node) == 0) return;
    // In modal mode the type is activated by closeEvent, so it must not be activated here as well.
    if (modalLoop_) {
        modalResult_ = mrOk;
        close();
        return;
    }
    // As after every tool start from a window, the keys go to the view again.
    if (ChooseSelectedObjectType())
        if (TVQadInterface* intf = BindVQadInterface()) intf->FocusActiveView();
}

bool TDigitalFrm::eventFilter(QObject* watched, QEvent* event) {
    // The point controls get the event first and may consume it.
    if (eventFilterPoints(watched, event)) return true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* tree = qobject_cast<QTreeWidget*>(watched); tree && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            TreeClick(tree);
            // Consumes the key, so the tree does not handle Enter a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps one top-level branch open while "Zwijaj" is checked. Opening a node below A folds B and
// its nested nodes, but leaves the other nodes below A as they are.
void TDigitalFrm::TreeExpanding(QTreeWidget* tree, QTreeWidgetItem* item) {
    const auto* collapse = findChild<QCheckBox*>(QStringLiteral("CollapseChB"));
    if (!collapse || !collapse->isChecked()) return;
    QTreeWidgetItem* top = item;
    while (top->parent()) top = top->parent();
    const QSignalBlocker block(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = tree->topLevelItem(i);
        if (other == top || !other->isExpanded()) continue;
        std::vector<QTreeWidgetItem*> branch;
        PreOrder(other, branch);
        // Folds the nested nodes too, so that the branch opens with only its first level showing.
        for (QTreeWidgetItem* n : branch) n->setExpanded(false);
    }
}

void TDigitalFrm::CollapseChBClick() {
    const auto* collapse = findChild<QCheckBox*>(QStringLiteral("CollapseChB"));
    // The current-item handler of each tree reads this property to decide whether to open the
    // node.
    for (QTreeWidget* tree : findChildren<QTreeWidget*>()) tree->setProperty("autoExpand", collapse->isChecked());
}

// Stores the active type under the key that RebuildObjectTypeTrees reads; without a drawing the
// stored value stays.
void TDigitalFrm::FSSavePlacement() {
    if (TMBFile* f = VQadGlobal().GetF()) fs_->WriteInteger(QStringLiteral("last_warstwa"), f->GetAktywnaWarstwa());
}
