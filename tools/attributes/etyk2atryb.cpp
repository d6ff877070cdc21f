/*
 * Builds the tool window for assigning labels to objects and hands its settings to the functions
 * in labels, which do the actual work. The constructor creates the controls, connects the buttons
 * and then calls FormCreate to restore stored settings; the destructor calls FormDestroy to save
 * them. Handlers that need settings read the controls at the moment of the click, so an edit
 * counts from the next run. Number fields are read through Value, and label conversion and the
 * adjacency check share the same distance and angle tolerances.
 */
#include "tools/attributes/etyk2atryb.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "tools/attributes/label_commands.h"
#include "vcl/text_to_float.h"
#include "vcl/vcl.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/number_validator.h"

QPointer<TEtyk2AtrybFrm> Etyk2AtrybFrm;

namespace {

// Radians in one degree: the initial angle tolerance of 2.0 degrees becomes about 0.0349.
constexpr double kDegree = 0.017453292519943295;

// FormCreate refers to stored controls by object name, as in TolerKat.Text, so a name changed here
// must be changed in that list as well.
QLineEdit* NumberEdit(QWidget* parent, const char* name, const char* text) {
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    vcl::AcceptOnlyNumbers(e);
    return e;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint = "",
                    const char* colour = nullptr) {
    // Captions and hints are decoded as UTF-8 because they hold Polish letters. A null colour
    // leaves the normal style.
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    if (colour) b->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
    return b;
}

// An empty or unreadable field gives def, so the handlers need no error path for bad numbers.
double Value(const QLineEdit* e, double def) { return vcl::TextToFloatDef(e->text().toStdString(), def); }

}  // namespace

TEtyk2AtrybFrm::TEtyk2AtrybFrm(QWidget* owner)
    : TPluginWindow(owner, "Etyk2AtrybFrm", "Przypisywanie etykiet do obiektów") {
    move(528, 248);
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int row = 0;
    // This helper and the next advance row themselves, so the order of the calls is the order on
    // screen and a new control needs no renumbering.
    auto labelled = [&](const char* labelName, const char* caption, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(labelName));
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
    };
    auto full = [&](QWidget* w) { grid->addWidget(w, row++, 0, 1, 2); };
    labelled("Label1", "Max odległość etykiety:", TolerOdl = NumberEdit(this, "TolerOdl", "2.0"));
    labelled("Label2", "Max odchylenie (stopnie):", TolerKat = NumberEdit(this, "TolerKat", "2.0"));
    labelled("Label3", "Min. wymagana dług. z opisem:", minPrzewLength = NumberEdit(this, "minPrzewLength", "5.0"));
    full(dokumentPocz = Check(this, "dokumentPocz", "Opis może zaczynać się sygnaturą ZUDP"));
    full(dokumentKon = Check(this, "dokumentKon", "Opis może kończyć się sygnaturą ZUDP"));
    full(ToolbarButton971 = Button(this, "ToolbarButton971", "Etykietuj warstwice"));
    full(PrzewodyTB = Button(this, "PrzewodyTB", "Etyk. przewody"));
    full(a255PrzewodTB = Button(this, "a255PrzewodTB", "Atrybut 255 przew. -> atr. opis. (Kartex)",
                                "Rozpoznanie atrybutów przewodu npdst. wpisu w atrybut 255 - dotyczy plików po "
                                "konwersji z Kartex"));
    full(SprPrzyleganieOpisowTB = Button(this, "SprPrzyleganieOpisowTB", "Sprawdź przyleganie opisów przewodów",
                                         "Sprawdza przyleganie opisów do przewodów. Bierze pod uwagę max tolerancji "
                                         "kąta i odleglości.",
                                         "green"));
    full(OddzielOpisyOdPrzewodowTB = Button(this, "OddzielOpisyOdPrzewodowTB", "Zamień opisy przewodów na teksty",
                                            "Zamienia atrybuty przewodu na teksty (kasuje atrybuty !!!)", "green"));
    full(GenEtykietySUTChB = Check(this, "GenEtykietySUTChB", "Przewody SUT"));
    full(GenEtykietyZUDYChB = Check(this, "GenEtykietyZUDYChB", "Przewody ZUDP"));
    full(GenEtykietyPusteChB = Check(this, "GenEtykietyPusteChB", "Uwzględniaj przewody bez atrybutów"));
    labelled("Label4", "Uwzgl. przewody od długości:", GenEtykietyDlugoscED = NumberEdit(this, "GenEtykietyDlugoscED", "5"));
    full(GenEtykietyTB = Button(this, "GenEtykietyTB", "Twórz opisy atrybutów przewodów",
                                "Zamienia atrybuty przewodu na teksty (kasuje atrybuty !!!)", "red"));
    // Red marks the options that GenEtykietyTBClick reads, matching its red button.
    for (QWidget* w : std::initializer_list<QWidget*>{GenEtykietySUTChB, GenEtykietyZUDYChB, GenEtykietyPusteChB,
                                                      GenEtykietyDlugoscED})
        w->setStyleSheet(QStringLiteral("color: red"));

    // Leaving the field rewrites it with two decimals; a text that is no number becomes 2 in that
    // format.
    connect(TolerKat, &QLineEdit::editingFinished, this, [this] {
        TolerKat->setText(QString::fromStdString(vcl::FormatFloat("#.00", Value(TolerKat, 2.0))));
    });
    // This button and the next share one handler, which tells them apart by the sender passed
    // here.
    connect(PrzewodyTB, &QPushButton::clicked, this, [this] { PrzewodyTBClick(PrzewodyTB); });
    connect(ToolbarButton971, &QPushButton::clicked, this, [this] { PrzewodyTBClick(ToolbarButton971); });
    connect(a255PrzewodTB, &QPushButton::clicked, this, [this] { a255PrzewodTBClick(a255PrzewodTB); });
    connect(SprPrzyleganieOpisowTB, &QPushButton::clicked, this,
            [this] { SprPrzyleganieOpisowTBClick(SprPrzyleganieOpisowTB); });
    connect(OddzielOpisyOdPrzewodowTB, &QPushButton::clicked, this,
            [this] { OddzielOpisyOdPrzewodowTBClick(OddzielOpisyOdPrzewodowTB); });
    connect(GenEtykietyTB, &QPushButton::clicked, this, [this] { GenEtykietyTBClick(GenEtykietyTB); });
    // Comes last because the stored settings go into controls that must already exist.
    FormCreate();
}

// The child controls still exist at this point, as QWidget deletes them later in its own
// destructor, so their values can still be saved.
TEtyk2AtrybFrm::~TEtyk2AtrybFrm() { FormDestroy(); }

void TEtyk2AtrybFrm::FormCreate() {
    std::string ini;
    if (TVQadInterface* i = vqi ? vqi : BindVQadInterface()) i->GetIniFileName(ini);
    // Only these three properties are listed for storage; the other controls start from the state
    // the constructor gives them.
    FS = std::make_unique<vcl::FormStorage>(
        this, QStringList{QStringLiteral("dokumentPocz.Checked"), QStringLiteral("TolerKat.Text"),
                          QStringLiteral("TolerOdl.Text")});
    // The file name has to be set before the restore, which reads from that file.
    FS->SetIniFileName(std::filesystem::path(ini));
    FS->RestoreFormPlacement();
}

void TEtyk2AtrybFrm::FormDestroy() {
    if (FS) FS->SaveFormPlacement();
    // The global may hold another window by now, so it is cleared only when it points to this one.
    if (Etyk2AtrybFrm == this) Etyk2AtrybFrm = nullptr;
}

double TEtyk2AtrybFrm::DistanceTolerance() const { return Value(TolerOdl, 2.0); }

// The field is in degrees, but the functions in labels are given radians.
double TEtyk2AtrybFrm::AngleTolerance() const { return Value(TolerKat, 2.0) * kDegree; }

void TEtyk2AtrybFrm::PrzewodyTBClick(QObject* sender) {
    labels::TLabelRunOptions o;
    o.tolerances = {DistanceTolerance(), AngleTolerance()};
    o.sigBegin = dokumentPocz->isChecked();
    o.sigEnd = dokumentKon->isChecked();
    // The flag is true for PrzewodyTB and false for ToolbarButton971; tolerances and signature
    // options are the same for both.
    labels::ConvertLabels(sender == PrzewodyTB, o);
}

void TEtyk2AtrybFrm::a255PrzewodTBClick(QObject*) { labels::RebuildFromFullDescription(); }

void TEtyk2AtrybFrm::SprPrzyleganieOpisowTBClick(QObject*) {
    labels::CheckDescriptionAdjacency({DistanceTolerance(), AngleTolerance()});
}

void TEtyk2AtrybFrm::OddzielOpisyOdPrzewodowTBClick(QObject*) { labels::DescriptionsToTexts(); }

void TEtyk2AtrybFrm::GenEtykietyTBClick(QObject*) {
    labels::TPlacementOptions o;
    o.sut = GenEtykietySUTChB->isChecked();
    o.zudp = GenEtykietyZUDYChB->isChecked();
    o.withoutAttributes = GenEtykietyPusteChB->isChecked();
    // The fallback is 0 here, not the 5 the field starts with, so an unreadable length gives a
    // minimum of 0.
    o.minLength = Value(GenEtykietyDlugoscED, 0.0);
    labels::CreateDescriptionPlacements(o);
}
