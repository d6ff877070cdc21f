#pragma once
// A combo box that tells before its list drops down (the class library's OnDropDown).
#include <QComboBox>
#include <functional>

class TDropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override {
        if (OnDropDown) OnDropDown();
        QComboBox::showPopup();
    }
};
