#pragma once
// The host's pick context held while a pick runs. The host's context outlives its caller: a holder
// destroyed while picking takes its callback back, so no click reaches a freed owner.
#include <functional>
#include <string>

class TVQadPickContext;

class TPickHolder {
public:
    using OnPick = std::function<bool(TVQadPickContext*)>;
    TPickHolder() = default;
    TPickHolder(const TPickHolder&) = delete;
    TPickHolder& operator=(const TPickHolder&) = delete;
    ~TPickHolder();

    // A new context of the host with no point or reset callbacks; null without one.
    static TVQadPickContext* NewContext();
    // Runs the pick on the context; onPick gets each click while picking (true ends the pick).
    // The prompt is the status line's while it runs (empty: the host's own). True while it runs.
    bool Run(TVQadPickContext* ctx, OnPick onPick, const std::string& prompt = {});
    // Clicks after this end the pick without reaching onPick.
    void Stop() { picking_ = false; }
    bool Picking() const { return picking_; }

private:
    TVQadPickContext* ctx_ = nullptr;
    bool picking_ = false;
};
