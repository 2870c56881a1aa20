#pragma once
// One cattle purchase driven through the module's windows on a fresh demo database, as the
// purchasing and billing staff work it: the order typed, closed and approved; its lot on the
// slaughter scale, weighed, priced and released for billing; the settlement from the main
// window; the entry invoice in its list and its NF-e text. What other programs of the suite do
// between these windows (receiving the cattle, the slaughter floor's scale and typification)
// is written by plain statements, as those programs write it.
#include "support/FakeHttpServer.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QString>
#include <functional>
#include <string>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TF_OrdemCompraDetalhe;

class Road : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:

    // 1. The buyer's new order: producer, property, items and payment forms typed in the detail
    //    window, then closed and approved behind the re-login; the approval reaches the API.
    void BuyerEntersClosesAndApprovesTheOrder();
    // 2. The lot put on the day's slaughter scale from the order's lots page.
    void LotIsPutOnTheSlaughterScale();
    // What the receiving program writes when the cattle arrive: the receipt, its pens, the truck's
    // weighing and the producer's invoice; the order becomes received.
    void CattleAreReceived();
    // 2. The slaughter floor weighs and types the carcasses; the lot's prices and totals on the lots page; the lot
    //    released for billing.
    void LotIsSlaughteredPricedAndReleased();
    // 3. The order in the main window's list of the day, not yet settled (black).
    void OrderAppearsInTheDaysList();
    // 4. "&Detalhe", "Novo Acerto": the lot taken, Funrural at the company's rate, the payment
    //    lines at 100 %, saved with the entry invoice, items, taxes, titles and NF-e record;
    //    closed, its web hook received by the API.
    void SettlementTakesTheLotAndIsSaved();
    // 5. The invoice in the entry-invoice list, its NF-e text against the golden file, the order
    //    shown as invoiced in the main window.
    void EntryInvoiceIsListedAndItsNFeTextGenerated();

protected:
    // The order in the detail window from the order list, acao run inside, left unsaved.
    void AbreOrdem(const std::function<void(TF_OrdemCompraDetalhe&)>& acao);
    // Screenshot beside the test program.
    static QString Artefato(const QString& nome);
    QVariant Valor(const QString& sql) const { return db.value(sql); }
    // Rows as "a b | c d", for comparing with what a user reads.
    std::string Linhas(const QString& sql) const;

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeHttpServer api;
    QTemporaryDir configuracao;
    QTemporaryDir pastaNFe;

    int ordem = 0;
    int lote = 0;
    int acerto = 0;
    int nota = 0;
};
