#pragma once
// The manager's lists are selected row by row through their SEL column, as the user ticks them.
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QString>
#include <algorithm>
#include <initializer_list>

// Ticks the one row of the list whose key column holds the value and unticks every other.
inline void MarcaSomente(db::Query& lista, const char* chave, int valor)
{
    for (lista.First(); !lista.Eof(); lista.Next()) {
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL"))->AsInteger =
            lista.FieldByName(QString::fromLatin1(chave))->AsInteger() == valor ? 1 : 0;
        lista.Post();
    }
}

// Ticks the rows whose key column holds one of the values and unticks every other.
inline void MarcaSomente(db::Query& lista, const char* chave, std::initializer_list<int> valores)
{
    for (lista.First(); !lista.Eof(); lista.Next()) {
        const int valor = lista.FieldByName(QString::fromLatin1(chave))->AsInteger();
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL"))->AsInteger =
            std::find(valores.begin(), valores.end(), valor) != valores.end() ? 1 : 0;
        lista.Post();
    }
}
