#pragma once
// Windows the tools window creates with it; their own issues fill them in.
#include <QWidget>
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
