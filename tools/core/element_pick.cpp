/*
 * Sets up the host's shared pick context with a scanner and a callback, then runs it. The context
 * comes from vqObiekty, or from a fresh binding when that is null, and its scanner is made once
 * and kept for later runs.
 */
#include "tools/core/element_pick.h"

#include "vqad/exports/vqad_exports.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "win/module.h"
#include "vqad/scan/scanner.h"
#include "vqad/tools/picks.h"

bool StartElementPick(std::function<bool(std::uint32_t)> onPick, bool closedShapes) {
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    TVQadPickContext* ctx = objects ? objects->CreatePickContext() : nullptr;
    if (!ctx) return false;
    if (!ctx->scanner) ctx->scanner = NewLokalnyScanner();
    if (!ctx->scanner) return false;
    // Clears what an earlier pick left in the reused scanner, before the closed-shape options go
    // on top.
    ctx->scanner->Reset();
    if (closedShapes) {
        ctx->scanner->SetOption(1);  // shapes around the point
        ctx->scanner->SetAllTypes(false);
        ctx->scanner->SetModes(0, 0, 0, 0, 1);  // closed line-likes only
    }
    // The host's context is shared: every field of an earlier run is set again.
    ctx->pointCallback = nullptr;
    ctx->secondCallback = nullptr;
    ctx->optionFlag = 0;
    ctx->pickFlag = 0;
    ctx->callback = [onPick = std::move(onPick)](TVQadPickContext* c) {
        // A call without positions ends the pick without asking onPick.
        return c->positions.empty() || onPick(c->positions.front());
    };
    ctx->runFlag = 1;
    return ctx->Run() == 0;
}
