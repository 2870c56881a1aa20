#pragma once
// Banks 237 and 341 with an agency and accounts each, slip field layout rows written as a test
// needs them, and the bank list created as accounts payable creates it.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/TF_Banco.h"

#include <QStringList>
#include <gtest/gtest.h>

class BancoFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A layout row of the bank: kind, order, column, position, length.
    void Linha(int banco, int tipo, int ordem, const char* campo, int posicao, int tamanho);
    // The bank's layout rows as "kind:order:column:position:length", in kind and order.
    QStringList Linhas(int banco) const;
    // The list, created and shown.
    TF_Banco& Lista();
    QVariant Valor(const QString& sql) const { return db.value(sql); }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};
