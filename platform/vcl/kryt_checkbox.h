#pragma once
// A criteria control: a check box with the name of an attribute and the editors its field list
// asks for. The field list is "[POLA]" followed by KEY=value; pairs: NAZWA (caption), POLE (the
// field), OPER (B range, I list, R text mask), TYP, FILLSQL (quoted: the list query handed to
// the fill event) and USERKRYT.
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vcl {

class TKrytCheckBox : public QWidget {
    Q_OBJECT
public:
    // The list entries (id, name) a fill query gives.
    using FillEvent = std::function<std::vector<std::pair<std::string, std::string>>(const std::string& query)>;

    explicit TKrytCheckBox(QWidget* parent = nullptr);
    // Parses the field list; keys it does not know are kept all the same.
    void SetPola(const std::string& fieldList);
    const std::map<std::string, std::string>& Pola() const { return fields_; }
    void SetOnFill(FillEvent fill) { onFill_ = std::move(fill); }
    // Makes the editors for the operator (once); a list is filled through the fill event.
    void TworzKryteria();

    bool Checked() const;
    void SetChecked(bool on);
    std::string GetKrytPole() const;
    // 0 text mask, 2 list, 3 range; -1 for an operator the control does not know.
    int Kind() const;
    // First and second editor (the second only for a range); null before TworzKryteria.
    QWidget* GetKrytKomponentOd() const { return od_; }
    QWidget* GetKrytKomponentDo() const { return do_; }
    std::string ValueOd() const;
    std::string ValueDo() const;

private:
    std::map<std::string, std::string> fields_;
    FillEvent onFill_;
    QCheckBox* check_ = nullptr;
    QWidget* od_ = nullptr;
    QWidget* do_ = nullptr;
};

// Splits "[POLA]KEY=value;KEY=\"quoted;value\";..." into its pairs.
std::map<std::string, std::string> ParseKrytFields(const std::string& fieldList);

}  // namespace vcl
