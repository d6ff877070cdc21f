#pragma once
// The class library's masked edit: an edit mask in its own notation ("!99-999;1;_": characters,
// then whether literals are saved, then the blank character) shown through Qt's input mask, and
// the edit text with the mask's literals.
#include <QLineEdit>
#include <string>

namespace vcl {

// The mask's character part in Qt's notation ("" for no mask): 0 digit, 9 optional digit, L/l
// letter, A/a letter or digit, C/c any character, # digit or sign, > < <> case, \ literal next;
// '!' (blanks trimmed) has no counterpart and is dropped.
QString QtInputMask(const std::string& editMask);

class TMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr, const QString& name = {});

    std::string EditMask() const { return editMask_; }
    void SetEditMask(const std::string& mask);
    // The text as edited, literals included; empty while nothing but literals is there.
    std::string EditText() const;
    void SetEditText(const std::string& text);

private:
    std::string editMask_;
};

}  // namespace vcl
