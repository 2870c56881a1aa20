#pragma once
// Runs an action of a window as its event loop does: a refusal that already told the user ends
// it with a silent abort. False when it aborted.
#include "platform/Errors.h"

#include <functional>

inline bool Conclui(const std::function<void()>& acao)
{
    try {
        acao();
        return true;
    } catch (const platform::Abort&) {
        return false;
    }
}
