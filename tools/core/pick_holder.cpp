/*
 * Lends the host's pick context a callback that passes clicks on while the holder's flag is set;
 * once it is cleared, the next click ends the pick.
 */
#include "tools/core/pick_holder.h"

#include "vqad/exports/vqad_obiekty.h"
#include "vqshared/host_binding.h"
#include "vqad/tools/picks.h"

TPickHolder::~TPickHolder() {
    if (ctx_ && picking_) ctx_->callback = nullptr;
}

TVQadPickContext* TPickHolder::NewContext() {
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    TVQadPickContext* ctx = objects ? objects->NewPickContext() : nullptr;
    if (!ctx) return nullptr;
    ctx->pointCallback = nullptr;
    ctx->secondCallback = nullptr;
    return ctx;
}

bool TPickHolder::Run(TVQadPickContext* ctx, OnPick onPick, const std::string& prompt) {
    ctx_ = ctx;
    ctx->SetPrompt(prompt);
    ctx->callback = [this, onPick = std::move(onPick)](TVQadPickContext* c) {
        if (!picking_) return true;
        return onPick(c);
    };
    // Set before Run so that a click arriving inside it already counts; a nonzero answer withdraws
    // it.
    picking_ = true;
    if (ctx->Run() != 0) picking_ = false;
    return picking_;
}
