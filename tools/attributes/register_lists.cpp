/*
 * Collects choice lists from the dictionary or the register database. A database read opens its
 * own data set for the call and turns a std::exception into an empty list, so a caller cannot tell
 * a failed query from one without rows. The survey-work choice goes instead through a function
 * looked up by name.
 */
#include "register_lists.h"

#include <memory>

#include "doa.h"
#include "host_binding.h"
#include "outside_bindings.h"
#include "rsc_abstract.h"
#include "vq_boxes.h"

std::vector<std::string> PrecinctNames() {
    std::vector<std::string> out;
    if (!rscLib) return out;
    if (rscLib->GetDataMode() == 1) {
        for (const RscPrecinct& p : rscLib->GetPrecinctList())
            if (p.name[0]) out.emplace_back(p.name);
        return out;
    }
    std::unique_ptr<TOracleDataSet> ds(rscLib->GetRegisterDataSet(0, 0, 0));
    if (ds) {
        ds->SQL = "SELECT G5NRO, G5NAZ FROM G5OBR ORDER BY G5NRO";
        try {
            for (ds->Open(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldAsString("G5NRO"));
        } catch (const std::exception&) {
            // Rows read before the failure are dropped, so no half list is returned.
            out.clear();
        }
    }
    if (out.empty()) ErrorBox("Nie znaleziono obrębów w bazie FDB !", "Tworzenie listy obrębów");
    return out;
}

std::vector<std::string> RegisterUnitsOfPrecinct(const std::string& precinct) {
    std::vector<std::string> out;
    if (!rscLib) return out;
    std::unique_ptr<TOracleDataSet> ds(rscLib->GetRegisterDataSet(0, 0, 0));
    if (!ds) return out;
    ds->SQL = "SELECT G5IJR FROM G5JDR WHERE G5IJR LIKE :PREFIX ORDER BY G5IJR";
    ds->SetVariable("PREFIX", precinct + ".%");
    try {
        for (ds->Open(); !ds->Eof(); ds->Next()) {
            const std::string id = ds->FieldAsString("G5IJR");
            // The bound prefix is still a pattern: precinct 0_1 would also bring rows of 021,
            // which this comparison drops.
            if (id.compare(0, precinct.size() + 1, precinct + ".") != 0) continue;  // LIKE's wildcards aside
            // An identifier of at most 14 characters gives an empty entry.
            out.push_back(id.size() > 14 ? id.substr(14, 50) : std::string());
        }
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

bool ChooseSurveyWork(std::string& signature) {
    using Choose = int (*)(int*, char*, int, int, const char*);
    auto fn = reinterpret_cast<Choose>(GetZqsmProc("_WybierzOperatSimpl"));
    if (!fn) return false;
    int id = 0;
    char text[256] = {};
    if (fn(&id, text, static_cast<int>(sizeof text), 0, "") != 1) return false;
    signature = text;
    return true;
}
