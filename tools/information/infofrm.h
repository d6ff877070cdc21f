#pragma once
// The object-information window: the element's report ("Ogólne"), its point list ("Punkty") and
// the active drawing's fence summary ("Ogrodzenie").
#include <QWidget>
#include <memory>
#include <string>

#include "vqad/model/mb_element.h"
#include "tools/information/point_list.h"

class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TMBFile;
struct THostNotice;
namespace vcl {
class THTMLViewer;
}

class TvqtInfoFrm : public QWidget {
public:
    explicit TvqtInfoFrm(QWidget* owner);
    ~TvqtInfoFrm() override;

    void ShowElement(const TMBElement* el, const std::string& text, filefposTYP position, TMBFile* drawing);
    std::string BuildHtml();
    void ClearElement();
    void UpdateButtons();
    void ShowFenceSummary();

    // Handlers.
    void WskazTBClick();
    void SelAllTBClick(bool select);
    void UaktTBClick();
    bool HtmlHotSpotClick(const std::string& target);
    void PktMClick();
    void kopiujdoschowka1Click();
    // Saves the point list: rich text when the rich-text filter is chosen, else plain text.
    void Zapiszdopliku1Click();
    // Prints the point list on the printer chosen in the set-up dialog.
    void PrintPoints2FileTBClick();
    void WndProc(const THostNotice& notice);

    bool detailed = false;
    const TMBElement* Shown() const { return copy_.get(); }
    TMBFile* OwnDrawing() const { return ownDrawing_; }
    const TInfoPointList& PointList() const { return points_; }

    vcl::THTMLViewer* Html = nullptr;
    QTabWidget* Pg = nullptr;
    QPlainTextEdit* PktM = nullptr;
    QPlainTextEdit* OgrM = nullptr;
    QToolButton* WskazTB = nullptr;
    QToolButton* UaktTB = nullptr;
    QToolButton* SavePoints2FileTB = nullptr;
    QToolButton* PrintPoints2FileTB = nullptr;
    QToolButton* SelAllTB = nullptr;
    QToolButton* UnSelAllTB = nullptr;
    QMenu* PopupMenu1 = nullptr;  // of PktM and OgrM

private:
    std::unique_ptr<TMBElement> copy_;
    filefposTYP position_ = 0;
    TMBFile* drawing_ = nullptr;
    TMBFile* ownDrawing_ = nullptr;
    std::uint32_t group_ = 0;
    std::uint16_t objectType_ = 0;
    TInfoPointList points_;
    int noticeSink_ = -1;
    std::string saveDir_, saveName_;
};

// The window when it exists.
TvqtInfoFrm* InfoFrm();
