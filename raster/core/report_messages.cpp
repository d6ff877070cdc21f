/*
 * Delivers message lines to one of two places: the caller's list, or a message box when the list
 * is null. The short overload and ReportException both end in the full ReportMessages, so that
 * choice is made in one place. CountMessages reads a collected list back by severity letter.
 */
#include "report_messages.h"

#include <new>

#include <QChar>
#include <QString>

#include "vcl/vq_boxes.h"

void ReportMessages(const std::string& caption, const std::string* lines, int count, unsigned buttons,
                    unsigned icon, MessageList* list) {
    if (count <= 0 || !lines) {
        if (list) return;
        // With neither list nor lines, the box call still goes out, with empty text.
        count = 0;
    }
    if (list) {
        list->insert(list->end(), lines, lines + count);
        return;
    }
    std::string text;
    for (int i = 0; i < count; ++i) text += lines[i] + "\n";
    MessageBoxText(text, caption, buttons | icon);
}

void ReportMessages(std::initializer_list<std::string> lines, MessageList* list) {
    ReportMessages("VAduravo", lines.begin(), static_cast<int>(lines.size()), kMbOk, kMbIconWarning, list);
}

void ReportException(const std::string& line, const std::exception& e, MessageList* messages, bool lowMemory) {
    if (lowMemory || dynamic_cast<const std::bad_alloc*>(&e))
        ReportMessages({line + e.what(), kLowMemoryLine}, messages);
    else
        ReportMessages({line + e.what()}, messages);
}

int CountMessages(const MessageList& list, char letter) {
    const QChar wanted = QChar::fromLatin1(letter).toUpper();
    int n = 0;
    for (const std::string& line : list) {
        if (line.empty()) continue;
        // The first character may be a multi-byte letter; take it whole.
        const QString first = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).left(1);
        // Both sides are upper-cased, so "e ..." counts for 'E' as well.
        if (!first.isEmpty() && first.toUpper().at(0) == wanted) ++n;
    }
    return n;
}
