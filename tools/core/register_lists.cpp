/*
 * Reads precincts and register units into plain string lists, from the dictionary or by SQL. Both
 * fillers empty the list first and drop partly read rows when a query throws; only the precinct
 * query reports the error in a box.
 */
#include "tools/core/register_lists.h"

#include <cstring>
#include <memory>

#include "doa/doa.h"
#include "vqshared/host_binding.h"
#include "resbank/rsc_abstract.h"
#include "vcl/vq_boxes.h"

std::unique_ptr<TOracleDataSet> NewRegisterDataSet() {
    return std::unique_ptr<TOracleDataSet>(rscLib ? rscLib->GetRegisterDataSet(1, 0, 0) : nullptr);
}

std::string StartsWithPattern(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The escape sign itself is escaped too: "a_1!" becomes "a!_1!!%".
        if (c == '%' || c == '_' || c == '!') out += '!';
        out += c;
    }
    return out + "%";
}

bool FillPrecinctList(std::vector<std::string>& out, TPrecinctText text) {
    out.clear();
    if (!rscLib) return false;
    if (rscLib->GetDataMode() == 1) {
        for (const RscPrecinct& p : rscLib->GetPrecinctList()) {
            const bool name = text == TPrecinctText::Name;
            // strnlen stops at the field's size, so a text that fills its field without a
            // terminator is still read correctly.
            std::string t(name ? p.name : p.number, strnlen(name ? p.name : p.number, name ? sizeof p.name : sizeof p.number));
            if (!t.empty()) out.push_back(std::move(t));
        }
        return !out.empty();
    }
    auto ds = NewRegisterDataSet();
    if (!ds) return false;
    ds->SQL = "SELECT G5NRO, G5NAZ FROM G5OBR ORDER BY G5NRO";
    try {
        for (ds->Open(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldAsString("G5NRO"));
    } catch (const std::exception& e) {
        ErrorBoxCaption(e.what(), "Tworzenie listy obrębów");
        out.clear();
        return false;
    }
    if (out.empty()) ErrorBoxCaption("Nie znaleziono obrębów w bazie FDB !", "Tworzenie listy obrębów");
    return !out.empty();
}

bool FillRegisterUnitList(std::vector<std::string>& out, const std::string& precinct) {
    out.clear();
    auto ds = NewRegisterDataSet();
    if (!ds) return false;
    // SUBSTR counts from 1, so 14 characters are skipped: a 13-character precinct and its dot.
    ds->SQL = "SELECT SUBSTR(G5IJR, 15, 50) AS JR FROM G5JDR WHERE G5IJR LIKE :PREFIX ESCAPE '!' ORDER BY G5IJR";
    // The dot closes the precinct, so "12" does not also bring the units of "123".
    ds->SetVariable("PREFIX", StartsWithPattern(precinct + "."));
    try {
        for (ds->Open(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldAsString("JR"));
    } catch (const std::exception&) {
        out.clear();
    }
    return !out.empty();
}
