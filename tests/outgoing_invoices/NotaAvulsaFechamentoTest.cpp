// Closing, reopening and cancelling (for categories transmitted outside) a manual note from its
// header window, on the demo's notes of company 2.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Cancela.h"

#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace Qt::StringLiterals;

class NotaAvulsaFechamento : public NotaAvulsaDemo
{
protected:
    void SetUp() override
    {
        NotaAvulsaDemo::SetUp();
        preparaDetalhe();
    }
    // A null state comes back as an empty string, so this cannot tell null from empty; the
    // reopening test asks the value itself for isNull.
    QString situacao(int nota)
    {
        return db
            .value(u"SELECT SITUACAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                   {{u"N"_s, nota}})
            .toString();
    }
    // The outside category on note 7001 and its electronic document 7101, with a document of the
    // same number that is not the outgoing one (an entry).
    void notaDeForaDoSistema()
    {
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 707, ID_NOTA_FISCAL = 7101 "
                "WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
        // The derived table D gives two rows: K=1, T=1 makes document 7101 of type 1, and K=2, T=0
        // makes 7102 of type 0. Both start at D and share the note key, company, series and
        // number, so a search that left out TIPO_DOCUMENTO would match both.
        db.exec(u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_NOTA, "
                u"CODIGO_EMPRESA, SERIE, "
                "NUMERO_DOCUMENTO, TIPO_DOCUMENTO) SELECT 7100 + D.K, 'D', 7001, 2, '1', 1, D.T FROM "
                "(SELECT 1 K, 1 T FROM DUAL UNION ALL SELECT 2, 0 FROM DUAL) D"_s);
    }
    QString situacaoNfe(int id)
    {
        return db
            .value(u"SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"_s, {{u"I"_s, id}})
            .toString();
    }
};

TEST_F(NotaAvulsaFechamento, ClosingValidatesTheNoteAndGoesToGOrIOrStaysOpenOnItsDivergences)
{
    // The two expected states differ in the third case: a close refused for divergences leaves the
    // column null, yet the list shows D.
    const struct
    {
        const char* caso;
        int nota;
        bool fora;
        QString estado;  // stored
        QString naLista; // SITUACAO_NOTA
        bool janelaAberta;
    } casos[] = {
        {"no divergence", 7001, false, u"G"_s, u"G"_s, false},
        {"a category transmitting outside", 7001, true, u"I"_s, u"I"_s, false},
        {"divergences", 7002, false, QString(), u"D"_s, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The first case leaves 7001 at G, and the button of a closed note reopens it, so the
        // second case needs the null state back in order to close.
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
        if (c.fora)
            notaDeForaDoSistema();
        abreComEmitidas(c.nota, [&](TF_Nota_Avulsa_Detalhe& d) {
            d.b_fecha->Click();
            EXPECT_EQ(d.ModalResult() == ui::mrNone, c.janelaAberta);
            if (c.janelaAberta) {
                EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheetDivergencias);
                EXPECT_GT(d.Q_Divergencias->RecordCount(), 0);
                EXPECT_EQ(q().State(), db::DataSetState::Edit);
            }
        });
        EXPECT_EQ(situacao(c.nota), c.estado);
        EXPECT_EQ(campo("SITUACAO_NOTA")->AsString(), c.naLista);
        if (c.fora) {
            // Closing moves the outgoing document from D to A, while its twin of type 0 must stay
            // at D.
            EXPECT_EQ(situacaoNfe(7101), u"A"_s);
            EXPECT_EQ(situacaoNfe(7102), u"D"_s); // not the outgoing document
        }
    }
    // The divergence mended, closing again gives G.
    db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_NATUREZA_OPERACAO = 6101 "
            "WHERE SEQUENCIAL_NOTA_SAIDA = 7002"_s);
    // The refused close left the state null, so this click closes rather than reopens. It goes
    // through the menu item, where the loop used the button.
    abreComEmitidas(7002, [](TF_Nota_Avulsa_Detalhe& d) { d.Fecha1->Click(); });
    EXPECT_EQ(situacao(7002), u"G"_s);
}

TEST_F(NotaAvulsaFechamento, TheFreightIsApportionedOnlyWhenThereIsFreight)
{
    // With freight 0 the 5 on the item must survive; with 0.01 it must be replaced, so the sum
    // becomes 0.01. The sum of 5 also relies on note 7001 having a single item, since the update
    // puts 5 on each of its rows.
    for (const auto& [frete, rateado] : {std::pair{0.0, false}, std::pair{0.01, true}}) {
        SCOPED_TRACE(frete);
        db.exec(
            u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = NULL, FRETE = :F WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s,
            {{u"F"_s, frete}});
        db.exec(
            u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET VALOR_FRETE = 5 WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
        abreComEmitidas(7001, [](TF_Nota_Avulsa_Detalhe& d) { d.b_fecha->Click(); });
        EXPECT_EQ(situacao(7001), u"G"_s);
        EXPECT_EQ(db.value(u"SELECT SUM(VALOR_FRETE) FROM TARVO_MAT.ITEM_NOTA_SERVICO "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s)
                      .toDouble(),
                  rateado ? 0.01 : 5.0);
    }
}

TEST_F(NotaAvulsaFechamento, ReopeningClearsTheStateAndOpensTheWindowWithTheCloseCaptions)
{
    abreComEmitidas(7003, [&](TF_Nota_Avulsa_Detalhe& d) {
        ASSERT_EQ(d.b_fecha->Caption(), u"&Reabrir"_s);
        d.b_fecha->Click();
        // Unlike a close that succeeds, reopening keeps the window up, so captions and read-only
        // boxes have to be refreshed in place.
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        EXPECT_EQ(d.b_fecha->Caption(), u"Fec&har"_s);
        EXPECT_EQ(d.b_fecha->Hint(), u"Efetua o Fechamento da Nota Fiscal"_s);
        EXPECT_EQ(d.Fecha1->Caption(), u"Fecha&r"_s);
        EXPECT_FALSE(d.edtValorTotal->ReadOnly());
        EXPECT_EQ(campo("SITUACAO_NOTA")->AsString(), u"P"_s);
    });
    EXPECT_TRUE(
        db.value(u"SELECT SITUACAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7003"_s).isNull());
}

TEST_F(NotaAvulsaFechamento, CancellingAnUnclosedNoteOfAnOutsideCategoryClosesItFirst)
{
    notaDeForaDoSistema();
    // The answer is queued before the window opens, because the click asks its question and
    // carries on within the same call.
    dialogs.Answer(ui::mrYes, u"Deseja Cancelar a Nota Fiscal?"_s);
    abreComEmitidas(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // Makes sure the note starts open; on a note already closed the test would pass without
        // the cancellation having to close anything.
        ASSERT_EQ(d.b_fecha->Caption(), u"Fec&har"_s);
        d.b_cancela->Click();
        EXPECT_NE(d.ModalResult(), ui::mrNone);
    });
    EXPECT_EQ(situacaoNfe(7101), u"C"_s);
    EXPECT_EQ(situacao(7001), u"C"_s);
    EXPECT_EQ(db.value(u"SELECT OBSERVACOES_LIVROS_FISCAIS FROM TARVO_MAT.NOTA_SAIDA "
                       "WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s)
                  .toString(),
              u"Erro na Digitação da Nota Fiscal"_s);
    EXPECT_FALSE(db.session().InTransaction());
}

TEST_F(NotaAvulsaFechamento, TheCancellationPackagesErrorComesBackWithItsMessage)
{
    notaDeForaDoSistema();
    db.exec(
        u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', ID_NOTA_FISCAL = 7999 WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    dialogs.Answer(ui::mrYes, u"Deseja Cancelar a Nota Fiscal?"_s);
    abreComEmitidas(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        ASSERT_EQ(d.b_fecha->Caption(), u"&Reabrir"_s);
        EXPECT_TRUE(d.b_cancela->isVisibleTo(&d));
        try {
            d.b_cancela->Click();
            // Reached when the click returns without throwing, so that a swallowed error fails the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            EXPECT_TRUE(e.message().contains(u"Documento eletrônico 7999 não encontrado."_s))
                << e.message().toStdString();
        }
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
    });
    EXPECT_EQ(situacao(7001), u"I"_s);
    EXPECT_FALSE(db.session().InTransaction());
}

TEST_F(NotaAvulsaFechamento, ADemoNoteIsClosedReopenedClosedAgainAndCancelledThroughTheWindows)
{
    const QString pasta = QCoreApplication::applicationDirPath();
    // The divergent demo note shows its divergences after a close.
    abreComEmitidas(7002, [&](TF_Nota_Avulsa_Detalhe& d) {
        d.Fecha1->Click();
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"NotaAvulsaDivergencias.png"_s)));
    });
    // An ordinary category closes and reopens through the menu (its button is for outside ones).
    abreComEmitidas(7001, [](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_FALSE(d.b_fecha->Enabled());
        d.Fecha1->Click();
    });
    EXPECT_EQ(situacao(7001), u"G"_s);
    abreComEmitidas(7001, [](TF_Nota_Avulsa_Detalhe& d) {
        ASSERT_EQ(d.Fecha1->Caption(), u"&Reabrir"_s);
        d.Fecha1->Click();
    });
    EXPECT_TRUE(situacao(7001).isEmpty());
    abreComEmitidas(7001, [](TF_Nota_Avulsa_Detalhe& d) { d.Fecha1->Click(); });
    EXPECT_EQ(situacao(7001), u"G"_s);

    // The menu item works on the list's current row, so the list has to stand on 7001 first.
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
    // Registered before the menu click that opens the reason window. The handler types the reason,
    // queues the answer to the confirmation and presses OK; Pending at 0 afterwards proves that
    // the window did open.
    modal.On<TF_Nota_Avulsa_Cancela>([&](TF_Nota_Avulsa_Cancela& c) {
        c.edtMotivo->SetText(u"Pedido cancelado pelo cliente"_s);
        EXPECT_TRUE(ui::SaveScreenshot(c, QDir(pasta).filePath(u"NotaAvulsaCancelaDemo.png"_s)));
        dialogs.Answer(ui::mrYes, u"Confirma o cancelamento da Nota de Saida!"_s);
        c.B_OK->Click();
    });
    lista().Cancela1->Click();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(situacao(7001), u"C"_s);
}

} // namespace
