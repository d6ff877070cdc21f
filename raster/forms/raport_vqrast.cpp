/*
 * Gathers the message lines of finished commands in a read-only pane and decides by severity
 * whether to offer the window to the user. ShowReport fills the pane first and only then weighs
 * the level and the question, so text gathers even while the window stays hidden. Showing the
 * window sets shownOnce_, which the destructor reads before it saves the placement, and positions
 * a window that has not been moved yet. The pane's context menu clears the text or writes it to a
 * file.
 */
#include "raport_vqrast.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include "vcl/form_storage.h"
#include "vcl/vq_boxes.h"

// Keep this plain ASCII: ShowReport decodes it as Latin-1, while the message lines are decoded as
// UTF-8.
const char* const T_raportVQrast::kClosingLine =
    "-------------------------------- koniec operacji --------------------------------";

// Qt::Window keeps this a top-level window even when it has an owner; the owner still deletes it
// as its child.
T_raportVQrast::T_raportVQrast(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("_raportVQrast"));
    setWindowTitle(QStringLiteral("Raport"));
    resize(427, 233);

    memRap = new QPlainTextEdit(this);
    memRap->setObjectName(QStringLiteral("memRap"));
    memRap->setReadOnly(true);
    memRap->setLineWrapMode(QPlainTextEdit::NoWrap);
    memRap->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memRap->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    memRap->setFont(font);
    QPalette pal = memRap->palette();
    pal.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    memRap->setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memRap);
    btZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    btZamknij->setObjectName(QStringLiteral("btZamknij"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(3, 3, 3, 3);
    bar->addStretch();
    bar->addWidget(btZamknij);
    layout->addLayout(bar);
    connect(btZamknij, &QPushButton::clicked, this, &QWidget::close);

    popMen = new QMenu(this);
    popMen->setObjectName(QStringLiteral("popMen"));
    Czy1 = popMen->addAction(QStringLiteral("Czyść"));
    Czy1->setObjectName(QStringLiteral("Czy1"));
    N1 = popMen->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Zapiszdopliku1 = popMen->addAction(QStringLiteral("Zapisz do pliku"));
    Zapiszdopliku1->setObjectName(QStringLiteral("Zapiszdopliku1"));
    connect(Czy1, &QAction::triggered, this, &T_raportVQrast::Czy1Click);
    connect(Zapiszdopliku1, &QAction::triggered, this, &T_raportVQrast::Zapiszdopliku1Click);
    // The custom policy replaces the editor's built-in menu with popMen.
    memRap->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memRap, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popMen->popup(memRap->mapToGlobal(pos)); });

    svDialRap.kind = win::FileDialogKind::Save;

    // The storage receives the object name, so setObjectName has to run before this line.
    fStorage_raport = new vcl::FormStorage(this, {}, objectName());
    fStorage_raport->SetIniFileName(vcl::ProgramIniFile());
}

T_raportVQrast::~T_raportVQrast() {
    // A window never shown has no place of its own yet: keeping its default one would pin the
    // next run's window there instead of beside the window the user works in.
    if (shownOnce_) fStorage_raport->SaveFormPlacement();
    // Freed after the save that uses it and before the QWidget base destroys the child widgets.
    delete fStorage_raport;
}

void T_raportVQrast::ShowReport(const std::string& question, const MessageList& list, bool clear,
                                int level) {
    // Returns before the clearing, so an empty list keeps the old text even when clear is set.
    if (list.empty()) return;
    const int errors = CountErrorMessages(list);
    const int warnings = CountWarningMessages(list);
    const int infos = CountInfoMessages(list);

    if (clear) memRap->clear();
    for (const std::string& line : list)
        memRap->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    memRap->appendPlainText(QString::fromLatin1(kClosingLine));
    memRap->horizontalScrollBar()->setValue(0);  // lines start at the left edge, not at the closing line's end

    bool offered = false;
    // With two warnings and no errors, level 0 gives 0 > 0 and stays quiet, while level 1 gives 0
    // + 2 > 0 and offers the window. A level outside 0..3 adds the text without offering anything.
    switch (level) {
        case 0: offered = errors > 0; break;
        case 1: offered = errors + warnings > 0; break;
        case 2: offered = errors + warnings + infos > 0; break;
        case 3: offered = true; break;
        default: break;
    }
    if (!offered) return;
    // An empty question shows the window without asking. Any answer but OK leaves the window as it
    // was, with the new lines already in the pane.
    if (!question.empty() &&
        OkCancelBox(question, "VAduravo", win::MB_ICONWARNING, BoxScope::Plain) != win::IDOK)
        return;
    if (isVisible()) raise();  // already open behind other windows
    show();
}

void T_raportVQrast::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shownOnce_ = true;
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window, and must not shift it. move() sets WA_Moved, so a window placed once keeps its
    // position on later shows.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved)) PlaceBesideActiveWindow();
}

// Tries the right side of the active window, then the left, then its centre. On a screen spanning
// 0 to 1919, a 427 wide report beside an owner ending at 999 needs 1427 <= 1920 and lands at x =
// 1000. With the owner spanning 500 to 1599, the right side needs 2027, so it goes left to 500 -
// 427 = 73.
void T_raportVQrast::PlaceBesideActiveWindow() {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this) active = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    QPoint at = room.center() - QPoint(size.width() / 2, size.height() / 2);
    if (active) {
        const QRect owner = active->frameGeometry();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 on both sides.
        if (owner.right() + 1 + size.width() <= room.right() + 1)
            at = QPoint(owner.right() + 1, owner.top());
        else if (owner.left() - size.width() >= room.left())
            at = QPoint(owner.left() - size.width(), owner.top());
        else
            at = owner.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    // The inner qMax keeps the upper bound from falling below the lower one, so a report larger
    // than the screen sticks to its left or top edge.
    at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() + 1 - size.width())));
    at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() + 1 - size.height())));
    move(at);
}

void T_raportVQrast::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void T_raportVQrast::Czy1Click() { memRap->clear(); }

void T_raportVQrast::Zapiszdopliku1Click() {
    const std::optional<std::string> path = win::ShowFileDialog(svDialRap);
    if (!path || path->empty()) return;
    QByteArray bytes;
    const QTextDocument* doc = memRap->document();
    // An empty document still has one block; without this test an empty pane would be saved as a
    // lone line break instead of an empty file.
    if (!doc->isEmpty()) {
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            bytes += block.text().toUtf8();
            bytes += "\r\n";
        }
    }
    // Write beside the target and rename, so a failed write leaves an older file whole.
    QSaveFile file(QString::fromStdString(*path));
    // The tests run in order and stop at the first failure. Without commit() the target is not
    // replaced, and the QSaveFile destructor discards the temporary data.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        WarningBox("Nie można zapisać pliku: " + *path, "VAduravo", BoxScope::Plain);
}
