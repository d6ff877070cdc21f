#pragma once
// The attribute criteria form "Wybór po atrybutach": one criteria row per chosen dictionary
// attribute, all or any of them must hold; "Wybierz" asks the selection window to search the
// drawing with them. Owned and shown by the selection window.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/core/kryt.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class TOracleDataSet;
class TOracleSession;
namespace vcl {
class FormStorage;
class TKrytCheckBox;
}  // namespace vcl

class TsetAtrybFrm : public QWidget {
    Q_OBJECT
public:
    // Throws VQadError "TsetAtrybFrm::FormCreate :: Brak DS !" without the attribute dictionary.
    explicit TsetAtrybFrm(QWidget* owner);
    ~TsetAtrybFrm() override;

    const TKryt& Root() const { return root_; }

    void addAtrybClick();
    void delAtrybClick(QWidget* row);
    void IsNotNullChBClick(QWidget* row);
    void WybierzBBClick();
    // The criteria control's fill event: the list entries (id, name) of a query.
    std::vector<std::pair<std::string, std::string>> FillList(const std::string& query);
    // Builds the root's criteria from the rows; their number.
    std::size_t BuildCriteria();
    // The form's height becomes that of its visible parts.
    void FitHeight();

    // The criteria control's field list of an attribute (without the leading "[POLA]").
    static std::string FieldLine(int id, const std::string& name, const std::string& type, const std::string& sloSql);
    // The list query of a dictionary-valued attribute.
    static std::string ListQuery(int id, const std::string& sloSql);

protected:
    void showEvent(QShowEvent* event) override;  // FormShow: fits the height

private:
    void FormCreate();
    QWidget* AddRow(const std::string& fieldLine);

    TKryt root_;
    std::unique_ptr<vcl::FormStorage> fs_;
    QPointer<TOracleSession> session_;  // the dictionary's, for the bound definition query
    QPointer<TOracleDataSet> fill_;     // the last fill data set
    QComboBox* atrybCmB_ = nullptr;
    QRadioButton* andRB_ = nullptr;
    QLabel* il_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QWidget* bottom_ = nullptr;
};

extern "C" {
extern TsetAtrybFrm* setAtrybFrm;
}
