// The operat chooser: rows of ULMA4.OPERAT whose section contains the filter.
#include <vector>

#include "doa/doa.h"
#include "win/list_dialog.h"
#include "zqsm_exports.h"
#include "zqsm_module.h"

namespace {

// While an answerer is set, AskUser calls it instead of showing the list dialog, and hands
// g_answererUser back to it unchanged.
ZqsmOperatAnswerer g_answerer = nullptr;
void* g_answererUser = nullptr;

struct Operat {
    int id;
    std::string text;
};

// Rows of ULMA4.OPERAT whose section holds the filter, letter case aside (Polish letters too,
// which the databases' UPPER leaves alone).
std::vector<Operat> ReadOperats(TOracleSession& s, const std::string& filter) {
    TOracleQuery q;
    q.Session = &s;
    q.SQL = "SELECT MSLINK, SEKCJA, NR_KOL, ROK_ZGL FROM ULMA4.OPERAT ORDER BY ROK_ZGL, NR_KOL, MSLINK";
    q.Execute();
    const QString wanted = QString::fromStdString(filter).toUpper();
    std::vector<Operat> rows;
    for (; !q.Eof(); q.Next()) {
        if (!QString::fromStdString(q.FieldAsString("SEKCJA")).toUpper().contains(wanted)) continue;
        // The label reads "SEKCJA NR_KOL/ROK_ZGL": section "A", number 12 and year 1998 show as "A
        // 12/1998".
        rows.push_back({static_cast<int>(q.FieldAsInteger("MSLINK")),
                        q.FieldAsString("SEKCJA") + " " + q.FieldAsString("NR_KOL") + "/" + q.FieldAsString("ROK_ZGL")});
    }
    return rows;
}

// Returns a position in rows, not an operat id; the caller turns it into the id and checks its
// range.
int AskUser(const std::vector<Operat>& rows) {
    if (g_answerer) {
        std::vector<int> ids;
        std::vector<const char*> texts;
        for (const Operat& o : rows) {
            ids.push_back(o.id);
            // The pointers borrow the strings held in rows, so they are good only while the
            // answerer runs.
            texts.push_back(o.text.c_str());
        }
        return g_answerer(g_answererUser, ids.data(), texts.data(), static_cast<int>(rows.size()));
    }
    std::vector<win::ListRow> list;
    for (const Operat& o : rows) list.push_back({o.text});
    return win::ChooseFromList("WybierzOperat", "lbOperaty", "Wybór operatu", list, rows.empty() ? -1 : 0);
}

}  // namespace

extern "C" void zqsm_SetOperatAnswerer(ZqsmOperatAnswerer answerer, void* user) {
    g_answerer = answerer;
    g_answererUser = user;
}

// Returns 1 with the outputs filled when a row was chosen, and 0 without a connection, without a
// choice or after an error, whose text goes to SetLastError.
extern "C" int _WybierzOperatSimpl(int* operatId, char* text, int textSize, int, const char* filter) {
    try {
        TOracleSession* s = zqsm::HostSession();
        if (!s || !s->Connected()) return 0;
        const std::vector<Operat> rows = ReadOperats(*s, filter ? filter : "");
        const int chosen = AskUser(rows);
        // Any integer may come back from an answerer, so a position outside rows counts as no
        // choice.
        if (chosen < 0 || chosen >= static_cast<int>(rows.size())) return 0;
        if (operatId) *operatId = rows[chosen].id;
        zqsm::CopyText(rows[chosen].text, text, textSize);
        return 1;
    } catch (const std::exception& e) {
        zqsm::SetLastError(e.what());
        return 0;
    }
}
