/*
 * Holds the land-use rows being edited and judges them with dictionary checks passed in as
 * callbacks. Records come in through Fill, which posts them one at a time, and leave through
 * Records. Post is where a row gets its message, so the stored message fits the row's contents.
 * Correct sends the records through the parser and posts them all again.
 */
#include "tools/register/atrybdz_rows.h"

#include <cmath>

#include "resbank/rsc_abstract.h"

// The callbacks keep the bare pointer, so the dictionary must outlive them; with a null one each
// check fails.
TLandUseChecks TLandUseChecks::FromDictionary(TRscAbstract* rsc) {
    TLandUseChecks c;
    c.use = [rsc](const std::string& u) { return rsc && rsc->CheckLandUse(u); };
    c.cls = [rsc](const std::string& k) { return rsc && rsc->CheckLandClass(k); };
    c.combination = [rsc](const std::string& u, const std::string& k) {
        return rsc && rsc->CheckLandUseCombination(u, k);
    };
    c.parse = [rsc](const std::string& label, std::string& u, std::string& k) {
        return rsc && rsc->ParseLandUseLabel(label, u, k);
    };
    return c;
}

std::string TKluzRows::Validate(const TKluzRow& row) const {
    if (!row.uzytek.empty() && !(checks_.use && checks_.use(row.uzytek))) return "zły uzytek";
    if (!row.klasa.empty() && !(checks_.cls && checks_.cls(row.klasa))) return "zła klasa";
    // Blank use and class are tested here too, so the dictionary decides whether an empty pair is
    // allowed.
    if (!(checks_.combination && checks_.combination(row.uzytek, row.klasa))) return "zła kombinacja użytku i klasy";
    // Only a missing area fails; an area of 0 passes.
    if (!row.area) return "brak powierzchni";
    return {};
}

void TKluzRows::Post(int index, TKluzRow row) {
    row.blad = Validate(row);
    if (index < 0) return;
    // An index past the end appends without leaving a gap.
    if (index >= Count()) rows_.push_back(std::move(row));
    else rows_[static_cast<std::size_t>(index)] = std::move(row);
}

void TKluzRows::Remove(int index) {
    if (index >= 0 && index < Count()) rows_.erase(rows_.begin() + index);
}

void TKluzRows::Fill(const std::vector<TVQadKlasouz>& records) {
    rows_.clear();
    for (const auto& r : records) Post(Count(), TKluzRow{r.uzytek, r.klasa, static_cast<int>(std::lround(r.pole)), {}});
}

std::vector<TVQadKlasouz> TKluzRows::Records() const {
    std::vector<TVQadKlasouz> out;
    out.reserve(rows_.size());
    for (const auto& row : rows_) {
        TVQadKlasouz r;
        r.klasa = row.klasa;
        r.uzytek = row.uzytek;
        r.pole = row.area.value_or(0);
        out.push_back(std::move(r));
    }
    return out;
}

void TKluzRows::Correct() {
    std::vector<TVQadKlasouz> records = Records();
    for (auto& r : records) {
        std::string u = r.uzytek, k = r.klasa;
        if (checks_.parse && checks_.parse(r.uzytek + r.klasa, u, k)) {
            r.uzytek = u;
            r.klasa = k;
        }
    }
    // Records() turns a missing area into 0, which Fill would store as a given one, so the gaps
    // are remembered here and posted again below.
    std::vector<std::optional<int>> areas;
    for (const auto& row : rows_) areas.push_back(row.area);
    Fill(records);
    // A row without an area keeps it missing.
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (!areas[i]) Post(static_cast<int>(i), TKluzRow{rows_[i].uzytek, rows_[i].klasa, std::nullopt, {}});
}
