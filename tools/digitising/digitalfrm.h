#pragma once
// The digitising window: the dictionary's object types as trees on vertical tabs (one per group and
// one of recently used types), the map and register toolbars, the survey-point toolbar and the
// option bar of the point search. A leaf chosen in a tree becomes the drawing's active object type
// and starts the tool that places it.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/digitising/object_type_index.h"
#include "tools/digitising/recent_types.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QEventLoop;
class AbstractMRDN;
struct THostNotice;
class TMBWybWarWsk;
class TMBElement;
class TVQadPickContext;

namespace vcl {
class FormStorage;
class TToolbar97;
class TToolbarButton97;
}  // namespace vcl

class TDigitalFrm : public QWidget {
    Q_OBJECT
public:
    // Roles of a tree node: the object type (0 heading), the image index, the recent-list use count.
    static constexpr int kTypeRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;
    static constexpr int kUsesRole = Qt::UserRole + 2;
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TDigitalFrm(QWidget* owner);
    ~TDigitalFrm() override;
    bool AtrybutyChecked() const;

    // Shows the window non-modally when it is hidden, handed to the host first.
    void OpenWindow();
    // The window as a modal choice; notice 3 is broadcast afterwards. mrOk or mrCancel.
    int ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }

    // --- object types ---
    int SetActiveObjectType(std::uint16_t type, bool selectNode, bool startCommand);
    void ShowObjectType(std::uint16_t type);
    int ActivateChosenObjectType(std::uint16_t type, bool selectNode);
    // True when nothing was built (scale 0 or not defined in the dictionary).
    bool RebuildObjectTypeTrees(int scale);
    bool ChooseSelectedObjectType();
    QTreeWidgetItem* FindObjectTypeNode(std::uint16_t type);
    std::string ObjectTypeCaption(std::uint16_t type);
    void AddRecentObjectType(QTreeWidgetItem* node);
    const RecentObjectTypes& Recent() const { return recent_; }
    std::uint16_t ChosenObjectType() const { return chosen_; }
    QTreeWidget* RecentTree() const { return recentTree_; }

    // --- buttons and events ---
    void YqdUstawWarstweClick(int tag);
    // The items of DKPP: 0 "Działki (D)", 1 "Kontury (K)", 2 "Razem (D+K)", 3 "Uzytki (U)".
    void RazemDK1Click(int item);
    void SchodyBudynkuTBClick();
    void ToolbarButton9718Click();
    void SpocznikiReczneTBClick();
    void TreeClick(QTreeWidget* tree);
    void TreeExpanding(QTreeWidget* tree, QTreeWidgetItem* item);
    void CollapseChBClick();
    void WndProc(const THostNotice& notice);
    void FSSavePlacement();

    // --- survey points (the point toolbar) ---
    void SetPointAttribute(char letter, int id);
    void FillPointMenu(char letter);
    void NRChange();
    void NRSBClick(int step);
    void XXKeyUp(QLineEdit* edit, bool enter, bool paste);
    // Clipboard text split into words: one into the edit, two Y X, three number Y X.
    void PasteCoordinates(QLineEdit* edit, const std::string& text);
    void WrysujTBClick();
    void KeyInTBClick();
    void TransfTBClick();
    void xyTBClick();
    void PoleTBClick(vcl::TToolbarButton97* sender);
    void JakoYQTBClick(int tag);
    bool OnGroupPicked(TVQadPickContext* ctx);
    void RunSurveycalcAction(const char* action, vcl::TToolbarButton97* sender);
    void ZapiszDoBazyTBClick();
    void FileInfoTBClick();
    void* GetSurveycalcModule();
    // Test seam: a transformation object in place of the one from the coordinate library.
    void SetTransformation(std::unique_ptr<AbstractMRDN> t);
    int LoadTargetMode() const { return loadTargetBaseMap_ ? 1 : 0; }

    // --- point search option bar ---
    void nrPikKeyDown(int key);
    void nrPikChange();

private:
    void BuildControls();
    void BuildBudTB();
    void BuildVektaTB();
    void BuildParPktTB();
    void BuildGoToTB();
    void FormCreate();
    void BuildObjectTypePages();
    void BuildGroupPage(int groupId, const QString& caption);
    // The recent list's tab: its image and hint.
    void ShowRecentTab(int tab);
    void RebuildObjectTypeIndex();
    void SyncRecentTree(std::uint16_t select);
    int TreeNumber(QTreeWidget* tree) const;
    QTreeWidget* ActiveTree() const;
    std::uint16_t NodeType(QTreeWidgetItem* node) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool eventFilterPoints(QObject* watched, QEvent* event);
    void closeEvent(QCloseEvent* event) override;

    std::unique_ptr<vcl::FormStorage> fs_;
    QTabWidget* pgc_ = nullptr;
    QTreeWidget* yqTree_ = nullptr;
    QTreeWidget* recentTree_ = nullptr;
    std::vector<QTreeWidget*> trees_;                        // index numbers: page order at the rebuild
    std::vector<std::vector<QTreeWidgetItem*>> treeNodes_;  // per tree, nodes by absolute index
    ObjectTypeIndex index_;
    RecentObjectTypes recent_;
    int scale_ = 0;
    std::uint16_t chosen_ = 0;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    int noticeSink_ = -1;
    std::unique_ptr<TMBWybWarWsk> pickTool_;
    std::unique_ptr<AbstractMRDN> transformation_;
    void* surveycalc_ = nullptr;
    bool loadTargetBaseMap_ = false;
    int areaMode_ = 0;
};

extern TDigitalFrm* DigitalFrm;

// Moves an element to the base map (true) or the register: its first header byte and its mark;
// false when the element does not qualify or the drawing refuses the write.
bool ChangeBuildingLoadTarget(TMBElement* e, bool baseMap);

// Makes the object type the drawing's active one (creating the window when needed): 0 active,
// 2 refused or unknown.
int ActivateObjectType(std::uint16_t type, bool selectNode, bool startCommand);
