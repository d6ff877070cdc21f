#pragma once
// The document attributes window: the four attributes of a survey document (reported, accepted,
// type of work, contractor's number) on the element of the document that carries them, and the
// signature (998) on every element of the document.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/core/plugin_window.h"

class QComboBox;
class QDialog;
class QLineEdit;
class TMBElement;
namespace vcl {
class FormStorage;
}

class TAtrOperatFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TAtrOperatFrm(QWidget* owner);
    ~TAtrOperatFrm() override;

    // Edits the document of an element of object type 1899 held by a drawing: 1 after "Zmień",
    // 2 when cancelled.
    int EditElement(TMBElement* el);
    // The file positions of the document's elements found by the last EditElement.
    const std::vector<std::uint32_t>& Members() const { return members_; }
    TMBElement* EditedElement() const { return edited_; }
    // Test seam: answers the modal show (1 "Zmień", 2 cancel) after the window is set up.
    std::function<int(TAtrOperatFrm*)> modalAnswerer;

    void LoadWorksDictionary();
    void LoadElementValues(const TMBElement* el);
    void StoreElementValues(TMBElement* el) const;

private:
    int ShowModalChoice();
    QLineEdit* operat_ = nullptr;
    QLineEdit* dataZgl_ = nullptr;
    QLineEdit* dataPrzyj_ = nullptr;
    QComboBox* oprac_ = nullptr;
    QLineEdit* numerWyk_ = nullptr;
    std::unique_ptr<vcl::FormStorage> fs_;
    std::vector<std::uint32_t> members_;
    TMBElement* edited_ = nullptr;
};

// The count of the document attributes 300-303 an element holds (0 without an attribute set).
int CountDocumentAttributes(const TMBElement* el);

// The window's instance is the plug-in core's AtrOperatFrm (vqmain.h), freed at unload.
