#pragma once
// The settlement window on one order of the demo day, handed the columns of the main window's
// list row that it reads, as the main window's "&Detalhe" hands them over.
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/db/Query.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TF_ItemFaturamentoDetalhe;

// The main window's list row of the order, with the columns the settlement windows read.
std::unique_ptr<db::Query> ListaDaOrdem(int ordem);

// Frees the window left open by an earlier call, then shows it for the order; lista keeps the row.
TF_FaturamentoDetalhe& AbreFaturamentoDetalhe(std::unique_ptr<db::Query>& lista, int ordem);

// The demo database as company 1 sees it; the settlement window is freed after each test.
class FaturamentoDetalheDemo : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TF_FaturamentoDetalhe& Janela(int ordem) { return AbreFaturamentoDetalhe(lista, ordem); }
    // The settlement window on the order, then its button (new or alter) with acao run inside the
    // item window; the item window is left by its exit button.
    void Edita(int ordem, bool novo, const std::function<void(TF_ItemFaturamentoDetalhe&)>& acao);
    int Conta(const QString& sql) const { return db.value(sql).toInt(); }
    // Edita's exit answers the question on advances left out with Yes and a justification.
    bool JustificaAoSair = false;
    // Leaving the item window with payable titles below the net value goes on when asked.
    void AceitaTitulosMenores();

    TestDb db;
    ScriptedDialogs dialogs;
    std::unique_ptr<db::Query> lista;
};
