// The program's INI file as the form storage reads it: values and a form's restored controls.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <cstdlib>

#include "vcl/form_storage.h"
#include "fuzz_support.h"

// Creates the one QApplication that Qt needs before any widget, then builds a small form for each
// input and restores its properties from that input. Each stored entry is an object name, a dot
// and a property, so the names given to the controls must match the list.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The zero keeps a platform already set in the environment. This has to come before
    // QApplication, which picks its platform when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vqfuzz::InputFile(data, size, "pixora.ini");
    QWidget form;
    form.setObjectName(QStringLiteral("T_FormVQrast"));
    (new QCheckBox(&form))->setObjectName(QStringLiteral("cbSwap"));
    (new QSpinBox(&form))->setObjectName(QStringLiteral("seDpi"));
    // With two items only indexes 0 and 1 exist, so a stored ItemIndex may fall outside the list.
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("cmbKind"));
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    (new QLineEdit(&form))->setObjectName(QStringLiteral("edFolder"));
    // Declared after the form, so it is destroyed first, while the form it was given still exists.
    vcl::FormStorage storage(&form, {QStringLiteral("cbSwap.Checked"), QStringLiteral("seDpi.Value"),
                                     QStringLiteral("cmbKind.ItemIndex"), QStringLiteral("edFolder.Text"),
                                     QStringLiteral("T_FormVQrast.Color")});
    storage.SetIniFileName(path);
    storage.RestoreFormPlacement();
    storage.ReadInteger(QStringLiteral("Left"), 0);
    storage.ReadString(QStringLiteral("edFolder.Text"), QString());
    return 0;
}
