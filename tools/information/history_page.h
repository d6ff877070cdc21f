#pragma once
// The object history page: one table row per register version, newest first, and the record
// number of the table cell under a position of the page's source text.
#include <string>
#include <vector>

struct THistoryRow {
    bool struckOut = false;  // "Wykreslenie" not null
    std::string wykreslenie, podstawa, powstanie;
};

// The history page's style sheet.
extern const char* const kHistoryStyle;

// The body of the history page: the centred table; the highlighted row is the first one when
// `first` is set, else the row numbered selectedRecNo (the first when that is 0).
std::string HistoryBody(const std::vector<THistoryRow>& rows, bool first, int selectedRecNo);
// The whole page of a body (head with the style sheet).
std::string HistoryPage(const std::string& body);
// The "RECNO=" number of the table cell holding the 0-based position of the source; 0 when the
// position is outside every cell or the cell has no number.
long RecNoAtSourcePos(const std::string& source, int pos);
