#pragma once
// The labels-to-attributes window: loose labels beside utility lines and contours become their
// attributes, and four commands keep the lines' descriptions. The work is in label_match and
// label_commands; the window holds the tolerances and the buttons.
#include <QPointer>
#include <memory>

#include "tools/core/plugin_window.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace vcl {
class FormStorage;
}

class TEtyk2AtrybFrm : public TPluginWindow {
    Q_OBJECT
public:
    explicit TEtyk2AtrybFrm(QWidget* owner);
    ~TEtyk2AtrybFrm() override;

    void FormCreate();
    void FormDestroy();
    // Both run buttons: lines mode for PrzewodyTB, contour mode otherwise.
    void PrzewodyTBClick(QObject* sender);
    void a255PrzewodTBClick(QObject* sender);
    void SprPrzyleganieOpisowTBClick(QObject* sender);
    void OddzielOpisyOdPrzewodowTBClick(QObject* sender);
    void GenEtykietyTBClick(QObject* sender);

    // Distance tolerance (drawing units) and angle tolerance (radians) as typed.
    double DistanceTolerance() const;
    double AngleTolerance() const;

    QLineEdit* TolerOdl = nullptr;
    QLineEdit* TolerKat = nullptr;
    QLineEdit* minPrzewLength = nullptr;
    QCheckBox* dokumentPocz = nullptr;
    QCheckBox* dokumentKon = nullptr;
    QPushButton* ToolbarButton971 = nullptr;
    QPushButton* PrzewodyTB = nullptr;
    QPushButton* a255PrzewodTB = nullptr;
    QPushButton* SprPrzyleganieOpisowTB = nullptr;
    QPushButton* OddzielOpisyOdPrzewodowTB = nullptr;
    QCheckBox* GenEtykietySUTChB = nullptr;
    QCheckBox* GenEtykietyZUDYChB = nullptr;
    QCheckBox* GenEtykietyPusteChB = nullptr;
    QLineEdit* GenEtykietyDlugoscED = nullptr;
    QPushButton* GenEtykietyTB = nullptr;

private:
    std::unique_ptr<vcl::FormStorage> FS;
};

extern QPointer<TEtyk2AtrybFrm> Etyk2AtrybFrm;  // null while the window does not exist
