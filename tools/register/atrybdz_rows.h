#pragma once
// The land-use rows of a parcel label as the editor holds them: use, class, area (empty until
// given) and the row's validation message, checked against the dictionary when a row is posted.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vqad/exports/vqad_landuse.h"

class TRscAbstract;

// The dictionary's land-use checks the rows need.
struct TLandUseChecks {
    std::function<bool(const std::string&)> use;
    std::function<bool(const std::string&)> cls;
    std::function<bool(const std::string& use, const std::string& cls)> combination;
    // A label into use and class; false when it cannot be read (outputs then stay).
    std::function<bool(const std::string& label, std::string& use, std::string& cls)> parse;

    static TLandUseChecks FromDictionary(TRscAbstract* rsc);
};

struct TKluzRow {
    std::string uzytek;
    std::string klasa;
    std::optional<int> area;
    std::string blad;
};

class TKluzRows {
public:
    explicit TKluzRows(TLandUseChecks checks) : checks_(std::move(checks)) {}

    // The first failing test of the row ("" when valid): use, class, their combination, area.
    std::string Validate(const TKluzRow& row) const;
    // Stores the row at its index (appends at Count()) with its message.
    void Post(int index, TKluzRow row);
    void Remove(int index);
    void Clear() { rows_.clear(); }

    void Fill(const std::vector<TVQadKlasouz>& records);
    std::vector<TVQadKlasouz> Records() const;
    // Every row's use and class read again by the dictionary (a use with its class written
    // together, as "RIIIa", comes apart); rows it cannot read stay.
    void Correct();

    int Count() const { return static_cast<int>(rows_.size()); }
    const TKluzRow& Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    TLandUseChecks& Checks() { return checks_; }

private:
    TLandUseChecks checks_;
    std::vector<TKluzRow> rows_;
};
