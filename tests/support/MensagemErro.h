#pragma once
// The message a refusal raises, to compare word for word.
#include "platform/Errors.h"

#include <QString>
#include <functional>

inline QString MensagemErro(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QStringLiteral("<nenhum erro>");
}
