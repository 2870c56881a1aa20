// The payment page of the settlement item window on the demo day: lines with their cash status,
// and lines added, altered and deleted through the payment-line dialog with the checks of their
// post.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Acao = std::function<void(TF_ItemFaturamentoDetalhe&)>;
using AcaoLinha = std::function<void(TF_DetalheAcertoFormaPagamento&, db::Query&)>;

const QString kPorcentagem = QStringLiteral("Porcentagem não deve ultrapassar a 100% !");
// The blank at the end belongs to the text. The list of shown dialogs is searched for whole
// entries, so trimming it would make the check fail.
const QString kValorTotal = QStringLiteral("Valor ultrapassou o Valor Total da Nota Fiscal! ");

// Two nested windows are driven here: the item window opened from the settlement, and the
// payment-line dialog opened from the item window. Edita and Dialogo each register what to do
// before the click that opens their window, because that click returns only when the window is
// closed.
class ItemFaturamentoPagamento : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo data are loaded anew for each test, so the changes made by SQL need not be
        // undone.
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }

    void TearDown() override
    {
        // The window is freed here, while the list query and the database still exist, since
        // members are destroyed after TearDown. The check covers a test that stopped before
        // opening it.
        if (F_FaturamentoDetalhe)
            F_FaturamentoDetalhe->Free();
    }

    void Edita(int ordem, const Acao& acao)
    {
        TF_FaturamentoDetalhe& w = AbreFaturamentoDetalhe(lista, ordem);
        modal.On<TF_ItemFaturamentoDetalhe>([&](TF_ItemFaturamentoDetalhe& item) {
            acao(item);
            // The action may have closed the window already; otherwise it is left here, as the
            // click that opened it could not return.
            if (item.isVisible())
                item.B_Sair->Click();
        });
        w.SpeedButton5->Click();
        // A handler still pending means that the window did not open and that none of the checks
        // in acao ran. Without this line such a test would pass.
        EXPECT_EQ(modal.Pending(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    }

    // The dialog opened by botao runs acao on the line; a refused save leaves it by its exit,
    // dropping the line.
    void Dialogo(ui::SpeedButton* botao, const AcaoLinha& acao)
    {
        modal.On<TF_DetalheAcertoFormaPagamento>([&](TF_DetalheAcertoFormaPagamento& d) {
            acao(d, *d.MainTable);
            // No modal result means that the save did not close the dialog. The answer is queued
            // just in this case, because after a successful save the question is not expected and
            // the answer would be left over.
            if (d.ModalResult() == ui::mrNone) {
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                d.B_Sair->Click();
            }
        });
        botao->Click();
    }

    // Types the share and leaves the field, then saves; false when the save was refused.
    static bool Grava(TF_DetalheAcertoFormaPagamento& d)
    {
        try {
            // Nothing but the save button is pressed here, so the fields must be filled in before.
            // An Abort is taken as a refusal; any other exception goes on and fails the test.
            d.B_Grava->Click();
        } catch (const platform::Abort&) {
            return false;
        }
        return true;
    }

    static void Porcentagem(TF_DetalheAcertoFormaPagamento& d, db::Query& l, double p)
    {
        // Setting the field from code fires no focus events, so enter and exit are called by hand
        // around the write, in the order a user would cause them.
        d.DBEdit3Enter();
        l.FieldByName(QStringLiteral("PERCENTAGEM"))->AsFloat = p;
        d.DBEdit3Exit();
    }

    static void Forma(TF_DetalheAcertoFormaPagamento& d, db::Query& l, int forma)
    {
        l.FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->AsInteger = forma;
        d.DBEdit1Exit();
        // The title type is set in the combo and the list behind it is moved to the same row, so
        // that both name type 1 when the line is saved.
        d.DBLookupComboBox1->SetKeyValue(1);
        d.Q_EspecieTitulo->Locate(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1);
    }

    QVariant Linha(const QString& coluna, double id) const
    {
        // The column goes into the SQL as it stands, so it may be an expression: COUNT(*) tells
        // whether the line exists, and TO_CHAR gives a date as text.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = :ID")
                            .arg(coluna),
                        {{QStringLiteral("ID"), id}});
    }

    // Members are destroyed in reverse order, so the query in lista goes before the database it
    // reads from. Keep db first.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    std::unique_ptr<db::Query> lista;
};

TEST_F(ItemFaturamentoPagamento, SettledOrderListsItsLinesWithTheirCash)
{
    // Today's purchase cash covers the cash line; nothing is left for the term line's day.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1 WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET VALOR_PARCELA = 0, PORCENTAGEM = 0 "
                           "WHERE ID_ORDEM_COMPRA_GADO = 404"));
    // Cash is entered for today alone. The cash line falls due today and is covered, while the
    // term line falls on a day without such a row and is shown as exceeded.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, CODIGO_EMPRESA, DATA, "
                           "CAIXA_DISPONIVEL) VALUES (9001, 1, TRUNC(SYSDATE), 1000000)"));
    Edita(404, [&](TF_ItemFaturamentoDetalhe& w) {
        db::Query& l = *w.Q_FormaPagamento;
        ASSERT_EQ(l.RecordCount(), 2);
        QStringList status;
        QList<QColor> cores;
        l.First();
        for (int i = 0; i < 2; ++i, l.Next()) {
            status << l.FieldByName(QStringLiteral("STATUS_CX"))->AsString();
            ui::CellStyle estilo;
            // The grid's drawing handler is called directly with a blank style, so the colour can
            // be read without painting. The query is moved together with i, so that the status and
            // the colour belong to the same line.
            w.DBGrid2->OnDrawCell(ui::GridRow(&l, i), *w.DBGrid2->Columns(0), estilo);
            cores << estilo.Foreground;
        }
        EXPECT_EQ(status, (QStringList{QStringLiteral("OK"), QStringLiteral("Excedido")}));
        // An invalid colour is one that was not set: a covered line keeps the grid's own text
        // colour.
        EXPECT_FALSE(cores[0].isValid());
        EXPECT_EQ(cores[1], QColor(Qt::red));
        EXPECT_EQ(l.FieldByName(QStringLiteral("CAIXA_DISPONIVEL"))->DisplayFormat, QStringLiteral("##,###,##0.00"));
        EXPECT_TRUE(w.DBGrid2->ColumnByField(QStringLiteral("STATUS_CX"))->Visible());
        // Plain lines: no advance, occurrence or return columns.
        EXPECT_FALSE(w.DBGrid2->ColumnByField(QStringLiteral("VALOR_BRUTO"))->Visible());
        EXPECT_FALSE(w.DBGrid2->ColumnByField(QStringLiteral("VALOR_ABATIMENTO_DEV"))->Visible());
        EXPECT_EQ(w.DBGrid2->ColumnByField(QStringLiteral("Descrição Espécie Titulo"))->Width(), 200);
        w.PageControl1->SetActivePage(w.TabSheetPagamento);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ItemFaturamentoPagamento.png")));
    });
}

TEST_F(ItemFaturamentoPagamento, LinesAddedAndAlteredWithinAHundredPercentAreStoredWithTheirTitles)
{
    // The demo's 50 % + 50 % become 60 % + 40 % of the net value.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET PERCENTAGEM = 60, "
                           "VALOR = (SELECT ROUND(VALOR_LIQUIDO * 0.6, 2) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403) "
                           "WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET PERCENTAGEM = 40, "
                           "VALOR = (SELECT VALOR_LIQUIDO - ROUND(VALOR_LIQUIDO * 0.6, 2) FROM TARVO_PEC.ACERTO "
                           "WHERE ID_ACERTO = 403) WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032"));
    const double liquido = db.value(QStringLiteral("SELECT VALOR_LIQUIDO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")).toDouble();
    struct Caso
    {
        double percentagem;
        bool aceita;
    };
    Edita(403, [&](TF_ItemFaturamentoDetalhe& w) {
        // The 40 % line altered to 45 % is refused; 40 % again passes.
        for (const Caso& c : {Caso{45, false}, Caso{40, true}}) {
            SCOPED_TRACE(c.percentagem);
            dialogs.Clear();
            // The alter button works on the current line, so the line is located anew before each
            // dialog.
            ASSERT_TRUE(w.Q_FormaPagamento->Locate(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"), 4032));
            Dialogo(w.SpeedButton2, [&](TF_DetalheAcertoFormaPagamento& d, db::Query& l) {
                EXPECT_EQ(w.situacao_pagamento, QStringLiteral("A"));
                Porcentagem(d, l, c.percentagem);
                EXPECT_EQ(Grava(d), c.aceita);
            });
            EXPECT_EQ(dialogs.Texts().contains(kPorcentagem), !c.aceita);
            // The stored share is 40 in both rounds: the refused 45 was not written, and the
            // accepted value is the same as before.
            EXPECT_EQ(Linha(QStringLiteral("PERCENTAGEM"), 4032).toDouble(), 40);
        }

        // Over 60 % + 40 %, 0.01 % is refused and 0.001 % (100.00 once rounded) accepted.
        double nova = 0;
        // The limit is applied to the rounded sum: 100.01 is over, while 100.001 becomes 100.00
        // and passes.
        for (const Caso& c : {Caso{0.01, false}, Caso{0.001, true}}) {
            SCOPED_TRACE(c.percentagem);
            dialogs.Clear();
            Dialogo(w.SpeedButton1, [&](TF_DetalheAcertoFormaPagamento& d, db::Query& l) {
                EXPECT_EQ(w.situacao_pagamento, QStringLiteral("N"));
                Forma(d, l, 2);
                Porcentagem(d, l, c.percentagem);
                // The number is read before saving, so that after a refusal it can still be shown
                // that no such line was stored.
                nova = l.FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))->AsFloat;
                EXPECT_EQ(Grava(d), c.aceita);
            });
            EXPECT_EQ(dialogs.Texts().contains(kPorcentagem), !c.aceita);
            EXPECT_EQ(Linha(QStringLiteral("COUNT(*)"), nova).toInt(), c.aceita ? 1 : 0);
        }
        EXPECT_EQ(w.Q_FormaPagamento->RecordCount(), 3);
        // The product is already the share in cents: for a net value of 200000, 0.001 % is 200
        // cents, thus 2.00.
        const double valorNova = std::round(liquido * 0.001) / 100;
        EXPECT_EQ(Linha(QStringLiteral("VALOR"), nova).toDouble(), valorNova);
        EXPECT_EQ(Linha(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nova).toInt(), 403);
        EXPECT_EQ(Linha(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), nova).toInt(), 1);
        EXPECT_EQ(Linha(QStringLiteral("CODIGO_EMPENHO"), nova).toInt(), 102);
        const QVariant titulo = Linha(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), nova);
        ASSERT_FALSE(titulo.isNull());
        // The title must carry the same value as its line, as the two are written together by the
        // save.
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                           {{QStringLiteral("T"), titulo}})
                      .toDouble(),
                  valorNova);
        EXPECT_TRUE(w.Acerto().State() == db::DataSetState::Edit);

        // A value that takes the invoice's lines past its total is refused.
        dialogs.AnswerWhenAsked(ui::mrYes, QStringLiteral("O Valor dos Títulos a Pagar está menor que o Valor Total "
                                                          "da Nota!\rDeseja continuar?"));
        dialogs.Clear();
        ASSERT_TRUE(w.Q_FormaPagamento->Locate(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"), nova));
        Dialogo(w.SpeedButton2, [&](TF_DetalheAcertoFormaPagamento& d, db::Query& l) {
            // The value is typed without touching the share. The 60 % and 40 % lines already hold
            // the whole net value, so a third line of 1.00 goes past the total.
            l.FieldByName(QStringLiteral("VALOR"))->AsFloat = 1;
            EXPECT_FALSE(Grava(d));
        });
        EXPECT_TRUE(dialogs.Texts().contains(kValorTotal));
        EXPECT_EQ(Linha(QStringLiteral("VALOR"), nova).toDouble(), valorNova);
        // A typed value within it turns into its share.
        ASSERT_TRUE(w.Q_FormaPagamento->Locate(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"), 4032));
        Dialogo(w.SpeedButton2, [&](TF_DetalheAcertoFormaPagamento& d, db::Query& l) {
            // 35 % of the net value rounded to cents: 10000 x 35 = 350000, divided by 100 is 3500.
            // The share stored afterwards must be worked back from this value.
            l.FieldByName(QStringLiteral("VALOR"))->AsFloat = std::round(liquido * 35) / 100;
            EXPECT_TRUE(Grava(d));
        });
        EXPECT_EQ(Linha(QStringLiteral("PERCENTAGEM"), 4032).toDouble(), 35);

        // The new line goes with its title.
        ASSERT_TRUE(w.Q_FormaPagamento->Locate(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"), nova));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        w.SpeedButton5->Click();
        EXPECT_EQ(Linha(QStringLiteral("COUNT(*)"), nova).toInt(), 0);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                           {{QStringLiteral("T"), titulo}})
                      .toInt(),
                  0);
        EXPECT_EQ(w.Q_FormaPagamento->RecordCount(), 2);
    });
}

TEST_F(ItemFaturamentoPagamento, TypedDueDateMovesToTheBusinessDayUnderTheCashLimit)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1 WHERE CODIGO_EMPRESA = 1"));
    // Payment form 99 is made for this test: 0 days and type 'PR'. With it chosen, the due date
    // field is enabled and can be typed.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS, TIPO) "
                           "VALUES (99, 'Outros', 0, 'PR')"));
    // Lowering one line from 50 % to 40 % leaves room for the 10 % of the new line; otherwise the
    // hundred per cent check would refuse it.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET PERCENTAGEM = 40 WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032"));
    // The first Saturday after the demo day.
    QDate sabado = QDate::currentDate().addDays(7);
    while (sabado.dayOfWeek() != 6)
        sabado = sabado.addDays(1);
    Edita(403, [&](TF_ItemFaturamentoDetalhe& w) {
        double nova = 0;
        Dialogo(w.SpeedButton1, [&](TF_DetalheAcertoFormaPagamento& d, db::Query& l) {
            Forma(d, l, 99);
            EXPECT_TRUE(d.DezoveDBDateTimeEdit1->Enabled());
            l.FieldByName(QStringLiteral("DATA"))->AsString = sabado.toString(QStringLiteral("dd/MM/yyyy"));
            Porcentagem(d, l, 10);
            nova = l.FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))->AsFloat;
            EXPECT_TRUE(Grava(d));
        });
        // Two days after the Saturday is Monday: a date typed as the 10th must be stored as the
        // 12th.
        EXPECT_EQ(Linha(QStringLiteral("TO_CHAR(DATA, 'DD/MM/YYYY')"), nova).toString(),
                  sabado.addDays(2).toString(QStringLiteral("dd/MM/yyyy")));
    });
}

TEST_F(ItemFaturamentoPagamento, RefusalsBeforeTheDialog)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 1"));
    // Room for 10 % is made here too, so that the save gets past the share check and is refused
    // for the account.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET PERCENTAGEM = 40 WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032"));
    Edita(403, [&](TF_ItemFaturamentoDetalhe& w) {
        // A cost head that is no account of the company.
        Dialogo(w.SpeedButton1, [&](TF_DetalheAcertoFormaPagamento& d, db::Query& l) {
            Forma(d, l, 2);
            Porcentagem(d, l, 10);
            EXPECT_FALSE(Grava(d));
            // The text is read inside the dialog, before the exit asks whether to save the altered
            // data and becomes the last text itself.
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! "
                                                         "É necessário configurá-la no cadastro de Plano de Contas! "));
        });
        EXPECT_EQ(w.Q_FormaPagamento->RecordCount(), 2);
        // Without an invoice row there is nothing to pay.
        w.Q_AcertoNotaFiscal->Close();
        dialogs.Clear();
        const int mostradas = modal.Shown().size();
        w.SpeedButton1->Click();
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{QStringLiteral(
                      "Necessário informar a nota fiscal do produtor antes de informar a forma de pagamento !")});
        // The number of windows shown has not grown, so the refusal came before the payment dialog
        // was opened.
        EXPECT_EQ(modal.Shown().size(), mostradas);
    });
}

} // namespace
