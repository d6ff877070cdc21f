/*
 * Window that shows one drawing element as a report page, a list of its points and a summary of
 * the fence. ShowElement clones the element and BuildHtml renders from that clone, so switching
 * the level of detail needs no new pick. The position and the owning drawing are kept beside the
 * clone, because selection acts on the stored element. Saving, copying and printing take the text
 * of the point page, and a fence notice refreshes the fence page alone. The constructor registers
 * the window in vqtInfoFrm and with the host; the destructor undoes both.
 */
#include "tools/information/infofrm.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "tools/digitising/digitalfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vcl/htmlviewer.h"
#include "win/msgbox.h"
#include "win/printer.h"
#include "vcl/rich_save.h"
#include "tools/information/info_report.h"
#include "vqad/model/mb_file.h"
#include "tools/information/object_info.h"
#include "vqad/state/global.h"
#include "vqad/tools/locate.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/hostnotice.h"
#include "vqad/views/flush.h"
#include "vqad/views/vfrm.h"

namespace {

QToolButton* Button(QWidget* parent, QLayout* box, const char* name, const char* text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    box->addWidget(b);
    return b;
}

// Read-only, unwrapped and in a fixed-width font: each point keeps to one text line, which
// PktMClick relies on when it turns the cursor's block number into a point.
QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(11);
    m->setFont(f);
    return m;
}

}  // namespace

TvqtInfoFrm::TvqtInfoFrm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("vqtInfoFrm"));
    setWindowTitle(QStringLiteral("Informacja"));
    // Closing the window deletes it, so the destructor has to clear the global pointer and the
    // host's notice sink.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(331, 384);
    auto* box = new QVBoxLayout(this);
    Pg = new QTabWidget(this);
    Pg->setObjectName(QStringLiteral("Pg"));
    Html = new vcl::THTMLViewer(Pg);
    Html->setObjectName(QStringLiteral("Html"));
    // The handler's result tells the viewer whether the link was dealt with here.
    Html->OnHotSpotClick = [this](const std::string& t) { return HtmlHotSpotClick(t); };
    PktM = Memo(Pg, "PktM");
    OgrM = Memo(Pg, "OgrM");
    Pg->addTab(Html, QStringLiteral("Ogólne"));
    Pg->addTab(PktM, QStringLiteral("Punkty"));
    Pg->addTab(OgrM, QStringLiteral("Ogrodzenie"));
    box->addWidget(Pg);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(panel);
    bar->setContentsMargins(0, 0, 0, 0);
    WskazTB = Button(panel, bar, "WskazTB", "Wskaż");
    UaktTB = Button(panel, bar, "UaktTB", "Uaktywnij rysowanie");
    SavePoints2FileTB = Button(panel, bar, "SavePoints2FileTB", "");
    PrintPoints2FileTB = Button(panel, bar, "PrintPoints2FileTB", "");
    SelAllTB = Button(panel, bar, "SelAllTB", "+");
    UnSelAllTB = Button(panel, bar, "UnSelAllTB", "-");
    bar->addStretch();
    box->addWidget(panel);
    connect(WskazTB, &QToolButton::clicked, this, [this] { WskazTBClick(); });
    connect(UaktTB, &QToolButton::clicked, this, [this] { UaktTBClick(); });
    connect(SelAllTB, &QToolButton::clicked, this, [this] { SelAllTBClick(true); });
    connect(UnSelAllTB, &QToolButton::clicked, this, [this] { SelAllTBClick(false); });
    connect(SavePoints2FileTB, &QToolButton::clicked, this, [this] { Zapiszdopliku1Click(); });
    connect(PrintPoints2FileTB, &QToolButton::clicked, this, [this] { PrintPoints2FileTBClick(); });
    // Connected after the buttons exist: adding the first tab already emits currentChanged, and
    // UpdateButtons uses the button pointers.
    connect(Pg, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
    // One popup menu for both pages; both items act on the point list.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* save = PopupMenu1->addAction(QStringLiteral("Zapisz do pliku"));
    save->setObjectName(QStringLiteral("Zapiszdopliku1"));
    connect(save, &QAction::triggered, this, [this] { Zapiszdopliku1Click(); });
    QAction* copy = PopupMenu1->addAction(QStringLiteral("Kopiuj do schowka"));
    copy->setObjectName(QStringLiteral("kopiujdoschowka1"));
    connect(copy, &QAction::triggered, this, [this] { kopiujdoschowka1Click(); });
    for (QPlainTextEdit* m : {PktM, OgrM}) {
        connect(m, &QPlainTextEdit::cursorPositionChanged, this, [this] { PktMClick(); });
        m->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area the requested position is relative to the viewport, so it is mapped
        // from there and not from the memo itself.
        connect(m, &QWidget::customContextMenuRequested, this,
                [this, m](const QPoint& p) { PopupMenu1->popup(m->viewport()->mapToGlobal(p)); });
    }
    // The callback captures this window, so the returned id is kept for the destructor. Without a
    // host interface no sink is registered.
    if (TVQadInterface* intf = BindVQadInterface())
        noticeSink_ = intf->RegisterNoticeSink([this](const THostNotice& n) { WndProc(n); });
    vqtInfoFrm = this;
}

// A negative sink id means nothing was registered. The global pointer is cleared only if it still
// names this window, since a window made later may have replaced it.
TvqtInfoFrm::~TvqtInfoFrm() {
    if (noticeSink_ >= 0)
        if (TVQadInterface* intf = BindVQadInterface()) intf->UnregisterNoticeSink(noticeSink_);
    ClearElement();
    if (vqtInfoFrm == this) vqtInfoFrm = nullptr;
}

void TvqtInfoFrm::ClearElement() {
    copy_.reset();
    drawing_ = ownDrawing_ = nullptr;
    objectType_ = 0;
}

// Takes the element itself or, when it is null, looks it up by position in the given drawing. The
// old element is dropped first, so a failed lookup leaves the window without one.
void TvqtInfoFrm::ShowElement(const TMBElement* el, const std::string& text, filefposTYP position,
                              TMBFile* drawing) {
    if (isHidden()) show();
    ClearElement();
    if (!el && position != 0 && drawing) el = drawing->getElement(position);
    if (!el) return;
    // A clone keeps the report usable for later rebuilds, whatever happens to the live element in
    // the meantime.
    copy_.reset(el->Clone());
    // The element's own file position wins; the argument is used only when the element reports 0.
    position_ = el->GetFpos() ? el->GetFpos() : position;
    ownDrawing_ = el->GetFile();
    // The drawing passed in is the one whose locate is asked for hits, while ownDrawing_ is the
    // file holding the element, used for selection and for the point list.
    drawing_ = drawing ? drawing : ownDrawing_;
    group_ = el->Getmbgrupa();
    // The copy stands for the element in the report: its drawing and position are the element's.
    copy_->SetFile(ownDrawing_);
    copy_->fpos = position_;
    points_.detailed = detailed;
    points_.headerText = text.empty() ? TInfoPointList::Header(detailed)
                                      : text + "\r\n" + TInfoPointList::Header(detailed);
    BuildHtml();
}

// Rebuilds the pages from the kept clone, after ShowElement and after a mode switch. Without a
// clone it returns an empty string once the points and the fence page have been refreshed.
std::string TvqtInfoFrm::BuildHtml() {
    // Cleared before the memo, because clearing the memo can move its cursor and so run PktMClick,
    // which reads this list.
    points_.Clear();
    points_.detailed = detailed;
    points_.drawing = ownDrawing_;
    PktM->clear();
    ShowFenceSummary();
    if (!copy_) return {};
    objectType_ = copy_->Getobiekt_typid();
    TInfoReportInput in;
    in.el = copy_.get();
    in.detailed = detailed;
    if (drawing_) {
        const TLocate& loc = GetLocate(drawing_);
        // The locate may have last hit another element, whose segment and attribute numbers would
        // mean nothing here. They are taken only when its position matches a nonzero one.
        if (loc.GetFpos() == position_ && position_ != 0) {
            in.hitSegment = loc.segment;
            // The locate uses 0 for no attribute while the report expects -1, so the value is
            // translated here.
            in.hitAttribute = loc.attrId ? loc.attrId : -1;
        }
    }
    const TInfoReport report = BuildInfoReport(in);
    for (const TInfoPoint& p : report.points) points_.AddPointLine(p.p, p.ring, position_, p.withDistance, p.label);
    {
        // Setting the text moves the cursor; with signals on, that would run PktMClick and redraw
        // the view without a click by the user.
        const QSignalBlocker hold(PktM);
        PktM->setPlainText(QString::fromStdString(points_.Text()));
    }
    Html->LoadFromString(report.html, "");
    Pg->setTabText(1, QString::fromStdString("Punkty (" + std::to_string(points_.count) + ")"));
    UpdateButtons();
    return report.html;
}

// Saving and printing are offered only on the point page, tab index 1, and only if it lists
// points. The selection buttons depend on an owning drawing, whichever tab is open.
void TvqtInfoFrm::UpdateButtons() {
    const bool points = Pg->currentIndex() == 1 && points_.count > 0;
    SavePoints2FileTB->setVisible(points);
    PrintPoints2FileTB->setVisible(points);
    SelAllTB->setVisible(ownDrawing_ != nullptr);
    UnSelAllTB->setVisible(ownDrawing_ != nullptr);
}

void TvqtInfoFrm::ShowFenceSummary() {
    const TFenceSummary s = FenceSummary(VQadGlobal().GetF());
    std::string text;
    for (const std::string& line : s.lines) text += (text.empty() ? "" : "\n") + line;
    // The fence page shares the cursor handler with the point page, so its signals are held back
    // for the same reason.
    const QSignalBlocker hold(OgrM);
    OgrM->setPlainText(QString::fromStdString(text));
    Pg->setTabText(2, QString::fromStdString(s.caption));
}

void TvqtInfoFrm::WskazTBClick() {
    if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName("select info");
}

void TvqtInfoFrm::SelAllTBClick(bool select) {
    // The shown element's position: the kept copy is not stored.
    if (!ownDrawing_ || position_ == 0) return;
    ownDrawing_->setSelect(select ? 1 : 0, position_, false, VQadGlobal().GetFACTIVEVIEW());
}

void TvqtInfoFrm::UaktTBClick() {
    if (objectType_ != 0) ActivateObjectType(objectType_, true, true);
}

// Searches for the word anywhere in the target, so a prefix added to the address does no harm.
// Other links, such as the one back to the top, return false and cause no rebuild.
bool TvqtInfoFrm::HtmlHotSpotClick(const std::string& target) {
    if (target.find("SZCZ") != std::string::npos)
        detailed = true;
    else if (target.find("PODST") != std::string::npos)
        detailed = false;
    else
        return false;
    BuildHtml();
    return true;
}

// Runs on cursor moves in either memo. The sender tells them apart: on the fence page the line
// becomes -1, which stands for no point.
void TvqtInfoFrm::PktMClick() {
    if (points_.points.empty()) return;
    auto* memo = qobject_cast<QPlainTextEdit*>(sender());
    if (!memo) memo = PktM;
    const int line = memo == PktM ? PktM->textCursor().blockNumber() : -1;
    TVFrm* view = VQadGlobal().GetFACTIVEVIEW();
    // The view is redrawn before the new marker is drawn, so that a marker from an earlier line
    // does not stay beside it.
    if (view) view->RedrawView();
    const DPoint2d* p = points_.PointOfLine(line);
    if (p && vqObiekty && view) {
        // The marker size is multiplied by the view scale, so it follows the zoom.
        vqObiekty->DrawMarker(DPoint3d{p->x, p->y, 0.0}, view->GetScale() * 5.0, 0, 2, 2, 0);
        glFlushFinish();
    }
}

void TvqtInfoFrm::kopiujdoschowka1Click() { QApplication::clipboard()->setText(PktM->toPlainText()); }

void TvqtInfoFrm::WndProc(const THostNotice& notice) {
    if (notice.code == kNoticeFenceChanged) ShowFenceSummary();
}

// Gives null when no window is open or the global holds some other type.
TvqtInfoFrm* InfoFrm() { return dynamic_cast<TvqtInfoFrm*>(vqtInfoFrm); }

void TvqtInfoFrm::Zapiszdopliku1Click() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A remembered name is dropped once its file is gone. If the remembered folder is gone too,
    // the folder is taken from the name, which gives an empty path when the name was just cleared.
    // The error_code overloads keep these checks from throwing.
    if (!saveName_.empty() && !fs::is_regular_file(saveName_, ec)) saveName_.clear();
    if (!saveDir_.empty() && !fs::is_directory(saveDir_, ec)) saveDir_ = fs::path(saveName_).parent_path().string();
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Save;
    call.directory = saveDir_;
    call.proposedName = saveName_;
    call.defaultExt = "txt";
    call.filter = "Plik tekstowy (*.txt);;Plik rtf (*.rtf);;*.* (*)";
    int filter = 0;
    call.chosenFilter = &filter;
    const std::optional<std::string> path = win::ShowFileDialog(call);
    if (!path) return;
    saveName_ = *path;
    saveDir_ = fs::path(*path).parent_path().string();
    std::string ext = fs::path(*path).extension().string();
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // above 127 have where char is signed.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An answerer that names no filter chooses by the file's extension.
    const bool rich = filter == 2 || (filter == 0 && ext == ".rtf");
    std::string why;
    if (!vcl::SaveRichEditText(*path, PktM->toPlainText().toStdString(), rich, "Courier New", 8, &why))
        ErrorBox("Nie zapisano listy punktów.\n" + (why.empty() ? *path + ": nie można zapisać pliku" : why),
                 "Informacja", BoxScope::Plain);
}

void TvqtInfoFrm::PrintPoints2FileTBClick() {
    if (!win::ShowPrinterSetupDialog(this)) return;
    const QFont font = PktM->font();
    // Memo sets the font in pixels, and Qt then reports a point size of -1. The pixels are
    // converted at 96 to the inch: 11 pixels give 8.25 points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    if (!win::PrintText({"", PktM->toPlainText().toStdString(), font.family().toStdString(), points}))
        ErrorBox("Nie można drukować: drukarka niedostępna", "Informacja", BoxScope::Plain);
}
