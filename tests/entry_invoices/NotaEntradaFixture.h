#pragma once
// A company with its settings, suppliers, a carrier, categories and invoices in every state:
// 10 a service in force, 20 from a settlement (species items), 30 cancelled, 40 denied.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "entry_invoices/TF_NotaEntrada.h"

#include <functional>

class BotaoRadio;
class ModalDriver;
class TF_NotaEntradaDetalhe;

#include <gtest/gtest.h>

// The entry-invoice list shown on the demo database, for company 1.
TF_NotaEntrada& ListaDemo(TestDb& db);

class NotaEntradaFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Nota(int sequencial, int numero, const char* situacao, const char* especie = "NFS",
              const char* serie = "U", int diasAtras = 1, const char* origem = "F");
    // The list shown for the company, with the filter's radio button clicked.
    TF_NotaEntrada& Lista();
    // Opens the invoice under the filter's radio button in the detail window through modal, runs acao
    // inside it, and leaves it unless acao closed it.
    void AbreDetalhe(BotaoRadio* TCF_NotaEntrada::*filtro, int sequencial,
                     const std::function<void(TF_NotaEntradaDetalhe&)>& acao, ModalDriver& modal);
    // NOTA_ENTRADA of the rows the list shows, in its order.
    QStringList Numeros();
    // The list with exactly the invoices of these keys selected.
    TF_NotaEntrada& Seleciona(const QList<int>& chaves);

    TestDb db;
    ScriptedDialogs dialogs;
};
