#pragma once
// One unit of work on a connection: it joins the transaction already running, or runs in one of its
// own, committed when the work ends and rolled back when it fails.
#include "platform/db/Database.h"

#include <functional>

inline void UnidadeDeTrabalho(db::Database& banco, const std::function<void()>& trabalho)
{
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        trabalho();
        if (propria)
            banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
}
