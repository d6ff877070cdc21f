#pragma once
// The attribute window "Okno atrybutów": one editor per attribute definition of the object type,
// checked and stored into the attribute set of the element copy the attribute tool edits; the
// coordinates of a point, the survey-work signature, a building's precinct and register unit, the
// cable description and the describe buttons that hand over to placing a description.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/attributes/attr_definitions.h"
#include "vqad/vqmodel/vqatryb.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TMBElement;
namespace vcl {
class FormStorage;
class TRsFloatEdit;
}  // namespace vcl

class TOknoAtrybFrm : public QDialog {
    Q_OBJECT
public:
    // Modal results read by the caller.
    enum : int { mrOk = 1, mrCancel = 2, mrClear = 5, mrDescribe = 6, mrDescribeMissing = 8 };

    explicit TOknoAtrybFrm(QWidget* owner = nullptr);
    ~TOknoAtrybFrm() override;

    // Set by the caller before showing (not owned).
    TVQAtryb* atryb = nullptr;
    TMBElement* element = nullptr;

    // 1 accepted (stored, or all attributes deleted), 2 no definitions or cancelled.
    int ShowAttributes(std::uint16_t objectType);
    // 0, 999 without definitions. Stores the editors, panels and signature into the element copy.
    int SaveAttributes(std::uint16_t objectType);

    // Definitions and editors.
    int DodajKontrolki(std::uint16_t objectType);
    int LoadDefinitions(std::uint16_t objectType);
    void BuildEditors();
    void AddAttributeEditor(const TAttrDefinition& d);
    std::uint16_t FindDescriptionObjectType(std::uint16_t objectType, std::uint16_t attribute);
    std::string GetEditorValue(std::uint16_t attribute, bool asCode, int mode) const;
    void ClearEditors();
    bool StoreEditorValue(std::uint16_t objectType, const TAttrDefinition& d);

    // Descriptions.
    bool PrepareDescription(std::uint16_t attribute);
    void ChooseDescriptionMode(std::uint16_t attribute, std::uint16_t key);
    std::string CableDescriptionText();
    std::string BuildingDescriptionText();

    // Handlers.
    void OpiszSBClick(QObject* sender);
    void CzyscTBClick();
    void CzyscDefBBClick();
    void RefrBBClick();
    void CaleOknoChBClick();
    void JRCmBDropDown();
    void CzyscKERGBBClick();
    void WybKERGBBClick();
    void KonwerTBClick();
    void ToolbarButton971Click();
    bool UseRememberedPlacement() const;

    // State read by the attribute tool.
    std::uint8_t changed = 0;
    std::uint16_t attributeToDescribe = 0;
    std::uint16_t descriptionType = 0;
    std::string mainText, secondText;
    bool pairFlag = false;
    int modalResult = 0;
    const std::vector<std::uint16_t>& DescribeList() const { return describeList_; }
    const std::vector<TAttrDefinition>& Definitions() const { return defs_; }
    const std::string& GroupName() const { return groupName_; }
    std::uint16_t ObjectType() const { return objectType_; }
    TRememberedValues& Remembered() { return remembered_; }

    void done(int r) override;
    void reject() override { done(mrCancel); }

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool FormCloseQuery(int result);
    void BuildPanels();
    void SaveCoordinates();
    void SaveBuildingPanel();
    void SaveSignature();
    void TakePointDefaults(std::uint16_t objectType);
    void FillCombo(QComboBox* combo, const TAttrDefinition& d, const std::string& value);
    std::string DisplayValue(std::uint16_t attribute) const;
    std::string NormalisedElevation(std::uint16_t attribute) const;
    QWidget* Editor(std::uint16_t attribute) const;

    // Controls.
    QWidget* GoraPan = nullptr;
    QWidget* OkPan = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* CancelBB = nullptr;
    QPushButton* RefrBB = nullptr;
    QPushButton* OpiszSB = nullptr;
    QPushButton* OpiszPozostBB = nullptr;
    QToolButton* CzyscTB = nullptr;
    QPushButton* CzyscDefBB = nullptr;
    QToolButton* ToolbarButton972 = nullptr;
    QAction* Zapamitujparametryosadzaniaopisudlatejveduzor1 = nullptr;
    QWidget* OpisPrzewPan = nullptr;
    QLineEdit* OpisPrzewED = nullptr;
    QToolButton* ToolbarButton971 = nullptr;
    QPushButton* KonwerTB = nullptr;
    QCheckBox* CaleOknoChB = nullptr;
    QWidget* WspPan = nullptr;
    vcl::TRsFloatEdit* XX = nullptr;
    vcl::TRsFloatEdit* YY = nullptr;
    QWidget* KergPan = nullptr;
    QComboBox* KergCmB = nullptr;
    QPushButton* CzyscKERGBB = nullptr;
    QPushButton* WybKERGBB = nullptr;
    QWidget* BudPan = nullptr;
    QComboBox* ObrebCmB = nullptr;
    QComboBox* JRCmB = nullptr;
    std::unique_ptr<vcl::FormStorage> FS;

    public:
    // Made visible by the attribute tool.
    QPushButton* DescribeMissingButton() const { return OpiszPozostBB; }
    QWidget* CablePanel() const { return OpisPrzewPan; }
    QWidget* BuildingPanel() const { return BudPan; }
    QWidget* CoordinatePanel() const { return WspPan; }
    QWidget* SignaturePanel() const { return KergPan; }

private:
    bool hasDefinitions_ = false;
    std::vector<TAttrDefinition> defs_;
    std::uint16_t objectType_ = 0;
    std::string groupName_;
    TVQAtryb copy_;
    std::vector<QWidget*> editors_;
    std::vector<std::uint16_t> describeList_;
    struct DescriptionRow {
        std::uint16_t attribute;
        std::uint16_t type;
    };
    std::vector<DescriptionRow> descriptionRows_;
    TRememberedValues remembered_;
    QGridLayout* rows_ = nullptr;  // the upper panel's rows
    int row_ = 0, tabOrder_ = 0, labelWidth_ = 0, fullHeight_ = 0, describeCount_ = 0;
};

// The window the attribute tool shows (created on first use, freed at unload); null before.
TOknoAtrybFrm* AttributeWindow();
TOknoAtrybFrm* CreateAttributeWindow();
