#pragma once
// A seeded day of billing for company 1, which buys per arroba: orders received and slaughtered
// today, released for billing, with and without producer invoices and settlements.
//
//   501 owner 1001, no assessor, an ox lot, a re-weighed carcass, no settlement     -> Pendente
//   502 owner 1002, assessor 1010, cows, settlement whose invoice was printed        -> Impressa
//   503 owner 1001, an ox, settlement whose invoice was cancelled                    -> Cancelada
//   504 owner 1002, assessor 1010, an ox, an invoiced and a real settlement          -> Faturada
//   505 owner 1003, released but without producer invoice                           (Visualizar Todos)
//   506 lot not released for billing, 507 closed (FE): never listed
//   508 as 501, slaughtered ten days ago                                             (no date filter)
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "platform/db/Query.h"
#include "settlement/TF_FaturamentoEntrada.h"

#include <gtest/gtest.h>

class FaturamentoEntradaFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Ordem(int id, const char* situacao, int diasAbate, int dono, int assessor, bool liberado = true);
    void Item(int ordem, int especie, int quantidade, double peso, double arroba);
    void NotaProdutor(int ordem);
    // A settlement on the order's lot; nota: the entry invoice's USO_INTERNO / SITUACAO.
    void Acerto(int id, int ordem, const char* situacaoAcerto, double bruto, double funrural, double liquido,
                const char* usoInterno, const char* situacaoNota, double fundepec = 0, double fundeinfra = 0);

    // The main window shown on company 1.
    TF_FaturamentoEntrada& Janela();
    // Lets the window read the totals it left for after its paint.
    void EsperaTotais();
    QList<int> Ordens() const;
    QVariant Valor(int ordem, const char* campo) const;
    // The row's colour as the grid draws it.
    QColor Cor(int ordem) const;

    TestDb db;
    ScriptedDialogs dialogs;
};
