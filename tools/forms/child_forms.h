#pragma once
// Windows the tools window creates with it; their own issues fill them in.
#include <QWidget>
#include <cstdint>
#include <memory>

namespace vcl {
class FormStorage;
class TToolWindow97;
}  // namespace vcl

// The digitising window: object types and commands; its "Uzupełnienie atrybutów" box is read by
// the tools that add objects.
class TDigitalFrm : public QWidget {
    Q_OBJECT
public:
    explicit TDigitalFrm(QWidget* owner);
    ~TDigitalFrm() override;
    bool AtrybutyChecked() const;

    // Shows the window non-modally when it is hidden, handed to the host first.
    void OpenWindow();
    // Makes the object type the drawing's active one (2 when the host refuses, else 0) and, with
    // startCommand, starts its placing command.
    int SetActiveObjectType(std::uint16_t type, bool selectNode, bool startCommand);

private:
    std::unique_ptr<vcl::FormStorage> fs_;
};

// The raster calibration window.
class TKalibrTransfFrm : public QWidget {
    Q_OBJECT
public:
    explicit TKalibrTransfFrm(QWidget* owner);
};

// The legibility tool bar window; its tool window UczytTW is shown from the menu.
class TUczytFrm : public QWidget {
    Q_OBJECT
public:
    explicit TUczytFrm(QWidget* owner);
    vcl::TToolWindow97* UczytTW = nullptr;
};

extern TDigitalFrm* DigitalFrm;
extern TKalibrTransfFrm* KalibrTransfFrm;
extern TUczytFrm* UczytFrm;
