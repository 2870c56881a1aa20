#pragma once
// The IN-list table TARVO.CLAUSULA_IN: lists of keys handed to SQL under an agreed key.
#include <QVariant>

void LimpaClausulaIn(int chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other value is refused with
// "Tipo de dado inválido!".
void InsereClausulaIn(int chave, const QVariant& dado);
