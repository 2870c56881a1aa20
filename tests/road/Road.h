#pragma once
// One cattle purchase driven through the module's windows on a fresh demo database, as the
// purchasing, billing and finance staff work it: the order typed, closed and approved; its lot on
// the slaughter scale, weighed, priced and released for billing; the settlement from the main
// window; the entry invoice in its list and its NF-e text; the weighing list and the
// settlement statement; the payable titles paid to the producer and the payment receipt; then a
// customer's title typed, its slip generated and mailed, and its receipt through the bank entered
// and cancelled. What other programs of the suite do between these windows (receiving the
// cattle, the slaughter floor's scale and typification, the payment run, the title's approval,
// the mail service) is written or done by plain code, as those programs do it.
#include "support/DesktopDeTeste.h"
#include "support/FakeHttpServer.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <string>

class TF_OrdemCompraDetalhe;
class TF_Recebimento_Titulo_Banco;
namespace db {
class Query;
} // namespace db
namespace ui {
class DbGrid;
} // namespace ui

// A click as the user makes it: only on a button shown and enabled in its window.
template <class Botao> void Clica(Botao& botao)
{
    QWidget* w = botao.Widget();
    ASSERT_TRUE(w->isVisibleTo(w->window())) << botao.Name().toStdString() << " is not shown";
    ASSERT_TRUE(w->isEnabled()) << botao.Name().toStdString() << " is disabled";
    botao.Click();
}

// The window's grid over that dataset, the one the user reads it in.
ui::DbGrid* GradeDe(QWidget& janela, const db::Query& q);
// The grid row of the record whose field holds the value, found on the screen without moving the
// dataset; -1 when none is shown.
int LinhaDoRegistro(ui::DbGrid& grade, const QString& campo, const QVariant& valor);
// That record's row clicked in the window's grid, as the user picks it: the dataset stands on it.
void ClicaNoRegistro(QWidget& janela, db::Query& q, const QString& campo, const QVariant& valor);

class Road : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // 1. The buyer's new order: producer, property, items and payment forms typed in the detail
    //    window, the producer's bank account linked as the order's payee account, then closed and
    //    approved behind the re-login; the approval reaches the API.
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
    // 5. The invoice and its total in the entry-invoice list, its NF-e text from the list's print
    //    button against the golden file, the order shown as invoiced in the main window.
    void EntryInvoiceIsListedAndItsNFeTextGenerated();
    // 6. The lot's weighing list in the default layout from the order's lots page, and the
    //    settlement statement (layout A) previewed from there, then e-mailed to the producer from
    //    the settlement window: each compared whole with its golden text.
    void WeighingListAndSettlementStatementArePrinted();
    // 7. The settlement's payable titles in the payable list by supplier; the first one's payment
    //    modality set to a deposit into the order's payee account and saved.
    void PayableTitlesAreListedAndTheFirstGetsItsModality();
    // What the payment process outside the module writes when it pays that title: the transfer, the
    // payment and the title's write-off.
    void FirstTitleIsPaid();
    // 7. The payment on the title's history, the title settled in the list, its receipt (layout F)
    //    against the golden text; the entry invoice can no longer be deleted.
    void PaymentShowsAndItsReceiptIsPrinted();
    // 8. A customer's title typed in the receivable detail window (the demo customer, one
    //    instalment due in 10 days) and saved.
    void CustomerTitleIsTypedAndItsSlipGenerated();
    // 8. Its slip generated on the demo's Banco do Brasil account from the title's "Boleto" tab and
    //    sent from the slip's options: our-number, typed line and bar code, the stored PDF, the
    //    e-mail queued once.
    void TheSlipIsGeneratedAndMailed();
    // What the suite's mail service does with the queue: the producer's statement and the
    // customer's slip sent to the mail server with their PDFs, and marked sent.
    void MailServiceSendsTheQueue();
    // 9. The bank's receipt of that slip entered by bank, found by its our-number, reviewed and
    //    confirmed; the title closed with its receipt history; the receipt cancelled, the title
    //    open again.
    void BankReceiptIsEnteredAndCancelled();

protected:
    // The order in the detail window from the order list, acao run inside, left unsaved.
    void AbreOrdem(const std::function<void(TF_OrdemCompraDetalhe&)>& acao);
    // The order's row of the main window's list clicked, as the user picks it before "&Detalhe".
    void ClicaNaOrdem();
    // The settlement list read again as the user does it: "&Pesquisa", then the search window's
    // "&Localizar".
    void PesquisaAcertos();
    // The receipt window with the customer's title found by its slip's our-number, the bank type
    // chosen and the title's row selected: what comes before "&Baixar".
    void TituloNaBaixaPorBanco();
    // The bank's 12,34 of interest typed on the title's receipt line ("Modifica" of the bank
    // dialog), with the ledger account of interest received.
    void JurosNaLinha(TF_Recebimento_Titulo_Banco& d);
    // Screenshot beside the test program.
    static QString Artefato(const QString& nome);
    QVariant Valor(const QString& sql, const QVariantMap& params = {}) const { return db.value(sql, params); }
    // Rows as "a b | c d", for comparing with what a user reads.
    std::string Linhas(const QString& sql, const QVariantMap& params = {}) const;
    // A golden text of the road with the day's dates for their tokens ({HOJE}, {HOJE+30} ...).
    QString Golden(const QString& nome, const QMap<QString, QString>& mais = {}) const;
    // The made text compared whole with the golden one; a differing text is left beside the test
    // program as nome + ".made".
    void ComparaComGolden(const QString& nome, const QString& feito, const QMap<QString, QString>& mais = {});

    TestDb db;
    // The desktop's open and print written down; the test's own temporary and settings folders.
    DesktopDeTeste desktop;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeHttpServer api;
    QTemporaryDir pastaNFe;
    QTemporaryDir temporaria;
    QDate hoje;

    int ordem = 0;
    int lote = 0;
    int acerto = 0;
    int nota = 0;
    int fornecedor = 0;
    QList<int> titulosPagar; // the settlement's payable titles, by due date
    int tituloReceber = 0;
    QDate vencimentoReceber; // the due date the title keeps: the first working day on or after the typed one
    QString linhaDigitavel; // the slip's, digits only
    QString codigoBarras;
};
