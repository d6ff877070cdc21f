#pragma once
// Report window: the message lines of finished commands, each command ended by a closing line.
#include <QWidget>
#include <string>

#include "win/msgbox.h"
#include "raster/core/report_messages.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
namespace vcl { class FormStorage; }

class T_raportVQrast : public QWidget {
    Q_OBJECT
public:
    explicit T_raportVQrast(QWidget* owner = nullptr);
    ~T_raportVQrast() override;

    // Appends the list's lines and a closing line to the pane and offers the window when the
    // list holds lines of the severities the level asks for (0 errors, 1 + warnings,
    // 2 + information, 3 any line). An empty list changes nothing.
    void ShowReport(const std::string& question, const MessageList& list, bool clear, int level);

    void Czy1Click();             // "Czyść"
    void Zapiszdopliku1Click();   // "Zapisz do pliku"

    static const char* const kClosingLine;

    QPlainTextEdit* memRap = nullptr;
    QPushButton* btZamknij = nullptr;  // "Zamknij"; Esc does the same
    QMenu* popMen = nullptr;
    QAction* Czy1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Zapiszdopliku1 = nullptr;
    win::FileDialogCall svDialRap;  // the save dialog's settings
    vcl::FormStorage* fStorage_raport = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Without a stored placement: beside the window the user works in, inside its screen.
    void PlaceBesideActiveWindow();

    bool shownOnce_ = false;
};
