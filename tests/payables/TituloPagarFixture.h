#pragma once
// A database with two companies (the second in dollars), three title species of which the user
// issues DUP and TIT, an active supplier with an account paying a payee, an inactive supplier and
// one whose entity is inactive, and the payable-title list created as other windows create it.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "payables/TF_Titulo_Pagar.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>

class TF_Titulo_Pagar_Detalhe;

// Selects the titles in the grid of a shown list, the cursor on `atual`.
void SelecionaTitulos(TF_Titulo_Pagar& lista, const QList<int>& chaves, int atual);

class TituloPagarFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The list as a caller creates it, hidden.
    TF_Titulo_Pagar& Lista();
    // The list on screen, searched for titles of every state.
    TF_Titulo_Pagar& Mostrada();
    // A new title the checks let through: supplier 501, due in 30 days, worth 100.
    db::Query& Novo();
    // Posts the row; true when a check refused it (its message shown, the row still in edit).
    static bool Recusado(db::Query& titulo);
    // Posts and writes the row.
    static void Grava(db::Query& titulo);
    // A stored title of company 1, supplier 501, species DUP, due in 30 days, worth 500; `mais`
    // sets further columns.
    void Titulo(int chave, const QString& origem, const QVariantMap& mais = {});
    // The server's clock on that day at 10:00.
    static void Servidor(const QDate& dia);
    int Titulos() const;
    // Shows a stored title in the detail, locked, and runs `acao` inside it (which closes it).
    void Abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao);
    // Shows a stored title in the detail in full edit and runs `acao` inside it; the detail is
    // closed afterwards, what acao left unsaved dropped.
    void Edita(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao);
    // The list as the goods-return wizard drives it: its title of company 1, supplier 501, 500.
    TF_Titulo_Pagar& Devolucao();
    // A payment of `bruto` in `moeda`, `dias` days ago, by ANA, with no bank movement unless given.
    void Pagamento(int id, int titulo, int dias, double bruto, const QVariant& modalidade = {}, int moeda = 1,
                   const QVariant& movimento = {});

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};
