#include "mbtoolskarpa.h"

#include <QString>

#include "input_box.h"
#include "toolbar97.h"
#include "vcl.h"
#include "vq_boxes.h"
#include "vqmain.h"
#include "vqtmain.h"

TMBToolSkarpa::TMBToolSkarpa() {
    name = "ccplace skarpa icon";
    caption = "Twórz skarpę";
    modeWord = 17;
    flagByte = 1;
    if (vqtmainFrm) optionWindow1 = vqtmainFrm->Bar("skarpaTB");
}

int TMBToolSkarpa::Restart() {
    SetCursor(crLocate);
    SelectPickMode();
    ShowOptionWindows();
    return 0;
}

void TMBToolSkarpa::SelectPickMode() {
    const auto down = [](const char* n) {
        const vcl::TToolbarButton97* b = vqtmainFrm ? vqtmainFrm->Button(QString::fromLatin1(n)) : nullptr;
        return b && b->Down();
    };
    if (down("skarpDol"))
        pickMode = PickMode::Bottom;
    else if (down("skarpUsunSegment"))
        pickMode = PickMode::Remove;
    else
        pickMode = PickMode::Top;
    locateActive = true;
    OnReset = [] {};
}

void TMBToolSkarpa::AskSpacing() {
    std::string text = QString::number(spacing, 'g', 15).toStdString();
    for (char& c : text)
        if (c == '.') c = vcl::DecimalSeparator();
    for (;;) {
        if (!vcl::InputQuery("Odstęp \"wąsów\" skarpy", "Podaj odstęp lub 0 by przyjąć wyliczoną", text)) return;
        double value = -1.0;
        if (!vcl::TryStrToFloat(text, value)) value = -1.0;
        if (value >= 0) {
            spacing = value;
            return;
        }
        InfoBox("Nieprawidłowa liczba !", "");
    }
}

void TMBToolSkarpa::Compute() {}

void TMBToolSkarpa::Accept() {
    Compute();
    CallRestart();
}
