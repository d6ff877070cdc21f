/*
 * Maps a point on the rendered page back to an offset in the HTML it was loaded from, and offers
 * link clicks to the owner before scrolling. The cell under the point is given an ordinal among
 * the document's cells, and the tag with that ordinal is then looked up in the stored source. Both
 * counts must keep one order: row by row, with a cell ahead of the tables nested in it.
 * LoadFromString sets the page and the source together, so the two stay in step.
 */
#include "htmlviewer.h"

#include <QMouseEvent>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <cctype>

namespace vcl {

namespace {

// Counts the cells before `target` (document order: a table's cells row by row, each followed by
// the tables inside it); true once it is found.
bool CountCellsBefore(QTextFrame* frame, const QTextTable* table, int row, int column, int& count);

// Blocks of text give a null currentFrame and are passed over; child frames are searched with the
// same running count.
bool CountInCell(const QTextTableCell& cell, const QTextTable* table, int row, int column, int& count) {
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
        if (QTextFrame* child = it.currentFrame())
            if (CountCellsBefore(child, table, row, column, count)) return true;
    return false;
}

bool CountCellsBefore(QTextFrame* frame, const QTextTable* table, int row, int column, int& count) {
    if (auto* t = qobject_cast<QTextTable*>(frame)) {
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // A merged cell answers for each grid position it covers but has one tag in the
                // source, so it is counted at its top left position. With a colspan of 2 at (0,0),
                // position (0,1) is skipped.
                if (cell.row() != r || cell.column() != c) continue;  // spanned
                if (t == table && r == row && c == column) return true;
                ++count;
                if (CountInCell(cell, table, row, column, count)) return true;
            }
        return false;
    }
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it)
        if (QTextFrame* child = it.currentFrame())
            if (CountCellsBefore(child, table, row, column, count)) return true;
    return false;
}

// The character after the name must end it, so thead is not taken for th.
bool IsCellTag(const std::string& s, std::size_t i) {
    if (i + 3 >= s.size() || s[i] != '<') return false;
    const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 1])));
    const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 2])));
    const unsigned char after = static_cast<unsigned char>(s[i + 3]);
    return a == 't' && (b == 'd' || b == 'h') && (std::isspace(after) || after == '>' || after == '/');
}

}  // namespace

THTMLViewer::THTMLViewer(QWidget* parent) : QTextBrowser(parent) {
    // With both off, a click just emits anchorClicked and the browser does not navigate by itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { ClickLink(url.toString().toStdString()); });
}

void THTMLViewer::LoadFromString(const std::string& html, const std::string& /*base*/) {
    source_ = html;
    setHtml(QString::fromStdString(html));
}

void THTMLViewer::ClickLink(const std::string& target) {
    if (OnHotSpotClick && OnHotSpotClick(target)) return;
    if (!target.empty() && target[0] == '#') scrollToAnchor(QString::fromStdString(target.substr(1)));
}

int THTMLViewer::FindSourcePos(const QPoint& at) const {
    const QTextCursor cursor = cursorForPosition(at);
    const QTextTable* table = cursor.currentTable();
    if (!table) return -1;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid()) return -1;
    int before = 0;
    if (!CountCellsBefore(document()->rootFrame(), table, cell.row(), cell.column(), before)) return -1;
    // The same cell's opening tag in the source.
    for (std::size_t i = 0; i < source_.size(); ++i) {
        if (!IsCellTag(source_, i)) continue;
        // With before at 2, the first two tags are passed over and the third is the match.
        if (before-- > 0) continue;
        const std::size_t end = source_.find('>', i);
        // When the closing bracket is the last character, its own index is returned, so the result
        // stays inside the source.
        return end == std::string::npos ? -1 : static_cast<int>(end + 1 < source_.size() ? end + 1 : end);
    }
    return -1;
}

void THTMLViewer::mousePressEvent(QMouseEvent* e) {
    QTextBrowser::mousePressEvent(e);
    if (OnMouseDown) OnMouseDown(e->button(), e->position().toPoint());
}

}  // namespace vcl
