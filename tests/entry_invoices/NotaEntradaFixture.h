#pragma once
// A company with its settings, suppliers, a carrier, categories and invoices in every state:
// 10 a service in force, 20 from a settlement (species items), 30 cancelled, 40 denied.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "entry_invoices/TF_NotaEntrada.h"

#include <gtest/gtest.h>

class NotaEntradaFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Nota(int sequencial, int numero, const char* situacao, const char* especie = "NFS",
              const char* serie = "U", int diasAtras = 1, const char* origem = "F");
    // The list shown for the company, with the filter's radio button clicked.
    TF_NotaEntrada& Lista();
    // NOTA_ENTRADA of the rows the list shows, in its order.
    QStringList Numeros();

    TestDb db;
    ScriptedDialogs dialogs;
};
