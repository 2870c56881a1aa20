// The settlement recalculated from the price table, opened from the shortcut panel of the item
// window on the demo settlements: the figures shown by lot and by order, the share embedded,
// the three updates with the promissory-note line they leave, a closed settlement only shown,
// the refusals, and the window's closing.
#include "DespejoBanco.h"
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_AcrescimoPauta.h"
#include "settlement/TF_CalculoFaturamentoEntrada.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_LoginFaturamento.h"
#include "settlement/TF_RCalculoFaturamentoEntrada.h"

#include <QRadioButton>
#include <sqlite3.h>
#include <functional>

namespace {

using AcaoCalculo = std::function<void(TF_CalculoFaturamentoEntrada&)>;

class CalculoFaturamentoEntrada : public FaturamentoDetalheDemo
{
protected:
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = 1"));
        ui::CreateForm(F_FaturamentoEntradaAtalhos);
    }

    void TearDown() override
    {
        FaturamentoDetalheDemo::TearDown();
        if (F_FaturamentoEntradaAtalhos)
            F_FaturamentoEntradaAtalhos->Free();
    }

    // The item window of the order's settlement, its "Atalhos" behind the password, then the
    // panel's "Recalcular Acerto sobre a Pauta" with acao run in the window (left by its exit);
    // antes runs in the item window first.
    void Calcula(int ordem, const AcaoCalculo& acao, const std::function<void(TF_ItemFaturamentoDetalhe&)>& depois = {},
                 const std::function<void(TF_ItemFaturamentoDetalhe&)>& antes = {})
    {
        Edita(ordem, false, [&](TF_ItemFaturamentoDetalhe& item) {
            if (antes)
                antes(item);
            ModalDriver modal;
            modal.On<TF_LoginFaturamento>([](TF_LoginFaturamento& l) {
                l.Edit2->setText(database::ApplicationUserPassword());
                l.B_Ok->Click();
            });
            item.Atalhos1Click();
            ASSERT_TRUE(F_FaturamentoEntradaAtalhos->SpeedButton2->Enabled());
            modal.On<TF_CalculoFaturamentoEntrada>([&](TF_CalculoFaturamentoEntrada& w) {
                acao(w);
                if (w.isVisible())
                    w.B_Sair->Click();
            });
            F_FaturamentoEntradaAtalhos->SpeedButton2->Click();
            EXPECT_EQ(modal.Pending(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
            if (depois)
                depois(item);
        });
    }

    double Valor(const QString& sql) const { return db.value(sql).toDouble(); }

    static double Campo(db::Query* q, const char* nome) { return q->FieldByName(QLatin1String(nome))->AsFloat(); }
};

// The surcharge of a species entered for today.
void AcrescimoHoje(TestDb& db, double id, int especie, double valor)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACRESCIMO_PAUTA (ID_ACRESCIMO_PAUTA, ID_ESPECIE_GADO, DATA, "
                           "VALOR_ACRESCIMO) VALUES (:ID, :E, :D, :V)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("E"), especie},
             {QStringLiteral("D"), RetornaDataHoraServidor().date()},
             {QStringLiteral("V"), valor}});
}

// A new promissory-note line paid in 30 days, saved from the payment-line dialog.
void LinhaEm30Dias(TF_CalculoDetalheAcertoFormaPagamento& d)
{
    d.MainTable->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->AsInteger = 2;
    d.DBEdit1Exit();
    d.B_Grava->Click();
}

// Settlement 403 of lot 403 (8 oxen, 6 cows of producer 1003 in MS, 1.5 % Funrural): the price
// table gives 53,682.72 against a romaneio of 72,273.90; half the difference is embedded.
TEST_F(CalculoFaturamentoEntrada, RecalculatesTheDemoSettlementByLotAndPaysTheRestAsAPromissoryNote)
{
    const double romaneio = Valor(QStringLiteral("SELECT SUM(ROUND(PESO_LIQUIDO * VALOR_UNITARIO / 15, 2)) "
                                                 "FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 403"));
    const QDate hoje = RetornaDataHoraServidor().date();
    double np = 0;
    Calcula(
        403,
        [&](TF_CalculoFaturamentoEntrada& w) {
            EXPECT_EQ(w.Caption(), QStringLiteral("Calculo do Faturamento de Entrada"));
            EXPECT_TRUE(w.RadioButton2->isChecked());
            EXPECT_EQ(w.lote, 403);
            EXPECT_EQ(w.id_entidade, 1003);
            EXPECT_EQ(w.LabelValorFunrural->Caption(), QStringLiteral("Valor Funrural"));
            EXPECT_NEAR(w.Romaneio(), romaneio, 1e-6);
            db::Query* p = w.Q_Pauta;
            ASSERT_EQ(p->RecordCount(), 2);
            EXPECT_EQ(p->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("BOI"));
            EXPECT_EQ(Campo(p, "QUANTIDADE"), 8);
            EXPECT_NEAR(Campo(p, "VALOR APURADO"), 3628.27, 1e-6);
            EXPECT_NEAR(Campo(p, "TOTAL LIQUIDO"), 53682.72, 1e-6);
            EXPECT_EQ(w.DBEditRomaneio->text(), QStringLiteral("71.454,91"));

            // The share waits for the box, and for a percentage.
            EXPECT_FALSE(w.B_Executa->Enabled());
            w.CheckBox1->SetChecked(true);
            EXPECT_TRUE(w.NumEdit1->Enabled());
            EXPECT_TRUE(w.B_Executa->Enabled());
            w.Executa1->Click();
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Digite o Percentual!"));
            EXPECT_FALSE(w.Q_Calculo->Active());
            w.NumEdit1->SetValue(50);
            w.Executa1->Click();
            db::Query* c = w.Q_Calculo;
            ASSERT_EQ(c->RecordCount(), 2);
            EXPECT_NEAR(Campo(c, "A EMBUTIR"), 8886.09, 1e-6);
            EXPECT_NEAR(Campo(c, "EMBUTIR POR CABECA"), 634.72, 1e-6); // over the 14 settled heads
            EXPECT_NEAR(Campo(c, "VALOR UNITARIO EMBUTIDO"), 4253.47, 1e-6);
            EXPECT_NEAR(Campo(c, "SUBTOTAL"), 62435.42, 1e-6);
            np = Campo(c, "NP");
            EXPECT_NEAR(np, romaneio - 952.29 - 62435.42, 1e-6);

            ModalDriver::Current()->On<TF_CalculoDetalheAcertoFormaPagamento>([&](TF_CalculoDetalheAcertoFormaPagamento& d) {
                db::Query& l = *d.MainTable;
                EXPECT_EQ(l.FieldByName(QStringLiteral("SITUACAO_PAGAMENTO"))->AsString(), QStringLiteral("R"));
                EXPECT_NEAR(l.FieldByName(QStringLiteral("VALOR"))->AsFloat(), np, 1e-6);
                EXPECT_EQ(d.DBLookupComboBox1->KeyValue().toInt(), 2); // the species kept out of the accounts
                l.FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->AsInteger = 2;
                d.DBEdit1Exit();
                EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("CalculoDetalheAcertoFormaPagamento.png")));
                d.B_Grava->Click();
            });
            w.SpeedButton5->Click();
            EXPECT_EQ(w.Q_AcertoFormaPagamento->RecordCount(), 1);
            EXPECT_TRUE(w.SpeedButton8->Enabled());
            EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("CalculoFaturamentoEntrada.png")));
            // Its promissory note, from the button and from the grid's menu.
            for (int i = 0; i < 2; ++i)
                ModalDriver::Current()->On<TF_RCalculoFaturamentoEntrada>([](TF_RCalculoFaturamentoEntrada& r) {
                    EXPECT_EQ(r.IdAcerto, 403);
                    r.B_Sair->Click();
                });
            w.SpeedButton8->Click();
            w.ImprimeFormaPagamento1->Click();
        },
        [&](TF_ItemFaturamentoDetalhe& item) {
            // Closing shows the settlement as written.
            EXPECT_NEAR(item.Acerto().FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat(), 62435.42, 1e-6);
        });

    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 62435.42, 1e-6);
    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR_FUNRURAL FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 952.29, 1e-6);
    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR_UNITARIO FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = 403 AND ID_ESPECIE_GADO = 1")),
                4253.47, 1e-6);
    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031")),
                62435.42 / 2, 0.005);
    const db::Result r = db.exec(QStringLiteral(
        "SELECT VALOR, SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORMA_PAGAMENTO, TO_CHAR(DATA, 'DD/MM/YYYY'), "
        "SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403 AND SITUACAO_PAGAMENTO = 'R'"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_NEAR(r.at(0, 0).toDouble(), db::sqlite::functions::roundNumber(np, 2), 1e-6);
    EXPECT_EQ(r.at(0, 1).toInt(), 2);
    EXPECT_EQ(r.at(0, 2).toInt(), 2);
    EXPECT_EQ(r.at(0, 3).toString(), hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(r.at(0, 4).isNull());
}

// A lot no longer released for an invoiced settlement is out of the by-lot figures: the
// price-table update still takes the order's table, and pays nothing.
TEST_F(CalculoFaturamentoEntrada, ModesAndThePriceTableUpdateByOrder)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SITUACAO_LOTE = NULL WHERE ID_LOTE_ABATE = 403"));
    Calcula(403, [&](TF_CalculoFaturamentoEntrada& w) {
        EXPECT_TRUE(w.Q_Pauta->IsEmpty());
        w.RadioButton1->click();
        EXPECT_EQ(w.Q_Pauta->RecordCount(), 2);
        w.RadioButton2->click();
        EXPECT_TRUE(w.Q_Pauta->IsEmpty());
        w.AtualizaAcerto1->Click();
        EXPECT_EQ(w.Q_Pauta->RecordCount(), 2);
        EXPECT_TRUE(w.Q_AcertoFormaPagamento->IsEmpty());
        EXPECT_FALSE(w.SpeedButton6->Enabled());
        EXPECT_FALSE(w.SpeedButton8->Enabled());
    });
    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 53682.72, 1e-6);
    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")),
                53682.72, 1e-6);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE SITUACAO_PAGAMENTO = 'R'")), 0);
}

// Which quantities the figures take (1 settled, 0 still to settle): the lot last added to the
// settlement decides; without one, the chosen lot's integral flag, or its heads not all settled yet.
TEST_F(CalculoFaturamentoEntrada, TheLotLastAddedDecidesWhichQuantitiesCount)
{
    struct Caso
    {
        const char* nome;
        int integral;      // of the chosen lot 403
        int acertar;       // heads of its first price line left unsettled
        int ultimoLote;    // integral of the lot last added, -1 when none was
        int situacao;
    };
    const Caso casos[] = {
        {"integral lot", 1, 0, -1, 1},
        {"part of the lot settled", 0, 2, -1, 1},
        {"the whole lot settled, not integral", 0, 0, -1, 0},
        {"the lot last added, not integral", 1, 0, 0, 0},
        {"the lot last added, integral", 0, 0, 1, 1},
    };
    const QString primeiraLinha = QStringLiteral(
        "(SELECT MIN(ID_LOTE_ABATE_PRECO) FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 403)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET INTEGRAL = %1 WHERE ID_LOTE_ABATE = 403").arg(c.integral));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = QUANTIDADE - %1 "
                               "WHERE ID_LOTE_ABATE_PRECO = %2")
                    .arg(c.acertar)
                    .arg(primeiraLinha));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, INTEGRAL) "
                               "VALUES (4039, 403, %1)")
                    .arg(c.ultimoLote));
        int situacao = -1;
        Calcula(
            403, [&](TF_CalculoFaturamentoEntrada& w) { situacao = w.Situacao(); }, {},
            [&](TF_ItemFaturamentoDetalhe&) {
                // As adding a lot to the settlement leaves it.
                if (c.ultimoLote >= 0)
                    ordem_compra_detalhe::reabre(F_FaturamentoDetalhe->Q_SituacaoLote, QStringLiteral("ID_LOTE_ABATE"), 4039);
            });
        EXPECT_EQ(situacao, c.situacao);
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 4039"));
    }
}

// The surcharge list opened from the window; today's surcharge enables its update, which pays
// the romaneio's excess over the invoice.
TEST_F(CalculoFaturamentoEntrada, TodaysSurchargeUpdateAndItsPromissoryNote)
{
    AcrescimoHoje(db, 1, 1, 99); // yesterday's would not count
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACRESCIMO_PAUTA SET DATA = DATA - 1"));
    Calcula(403, [&](TF_CalculoFaturamentoEntrada& w) {
        EXPECT_FALSE(w.SpeedButton3->Enabled());
        ModalDriver::Current()->On<TF_AcrescimoPauta>([&](TF_AcrescimoPauta& a) {
            AcrescimoHoje(db, 2, 1, 25);
            a.B_Sair->Click();
        });
        w.InsereAcrescimo1->Click();
        ASSERT_TRUE(w.SpeedButton3->Enabled());
        double aPagar = 0;
        ModalDriver::Current()->On<TF_CalculoDetalheAcertoFormaPagamento>([&](TF_CalculoDetalheAcertoFormaPagamento& d) {
            aPagar = d.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat();
            LinhaEm30Dias(d);
        });
        w.SpeedButton3->Click();
        // 4,200 less 12 % plus 25, less the Funrural share.
        EXPECT_NEAR(Campo(w.Q_Pauta, "VALOR APURADO"), 3652.90, 1e-6);
        EXPECT_NEAR(aPagar, Campo(w.Q_Pauta, "TOTAL ROMANEIO") - Campo(w.Q_Pauta, "TOTAL LIQUIDO"), 1e-6);
        EXPECT_EQ(w.Q_AcertoFormaPagamento->RecordCount(), 1);
    });
    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR_UNITARIO FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = 403 AND ID_ESPECIE_GADO = 1")),
                3652.90, 1e-6);
}

// Lines are altered by a double click and deleted after the question; none left, their buttons rest.
TEST_F(CalculoFaturamentoEntrada, PromissoryNoteLinesAlteredAndDeleted)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                           "CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, PERCENTAGEM, VALOR, SITUACAO_PAGAMENTO) "
                           "VALUES (9001, 403, 1, 2, TRUNC(SYSDATE), 0, 1000, 'R')"));
    Calcula(403, [&](TF_CalculoFaturamentoEntrada& w) {
        ASSERT_EQ(w.Q_AcertoFormaPagamento->RecordCount(), 1);
        EXPECT_EQ(w.Q_AcertoFormaPagamento->FieldByName(QStringLiteral("Descrição Espécie Titulo"))->AsString(),
                  QStringLiteral("Nota Promissória"));
        ModalDriver::Current()->On<TF_CalculoDetalheAcertoFormaPagamento>([&](TF_CalculoDetalheAcertoFormaPagamento& d) {
            d.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat = 1234.5;
            d.B_Grava->Click();
        });
        w.DBGrid3->OnDblClick();
        EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001")),
                  1234.5);
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        w.SpeedButton7->Click();
        EXPECT_TRUE(w.Q_AcertoFormaPagamento->IsEmpty());
        EXPECT_FALSE(w.SpeedButton6->Enabled());
        EXPECT_FALSE(w.SpeedButton7->Enabled());
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001")),
              0);
}

// With the unified chart a cost head that is no leaf account of the company is refused and the
// line is not written.
TEST_F(CalculoFaturamentoEntrada, UnifiedChartRefusesAForeignCostHead)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 1"));
    Calcula(403, [&](TF_CalculoFaturamentoEntrada& w) {
        w.CheckBox1->SetChecked(true);
        w.NumEdit1->SetValue(10);
        w.B_Executa->Click();
        ModalDriver::Current()->On<TF_CalculoDetalheAcertoFormaPagamento>([&](TF_CalculoDetalheAcertoFormaPagamento& d) {
            EXPECT_EQ(d.plano_contas_unificado, 1);
            d.MainTable->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->AsInteger = 2;
            d.DBEdit1Exit();
            d.MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->AsInteger = 101;
            EXPECT_THROW(d.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                     "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        });
        w.SpeedButton5->Click();
        EXPECT_TRUE(w.Q_AcertoFormaPagamento->IsEmpty());
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE SITUACAO_PAGAMENTO = 'R'")), 0);
}

// Closed settlement 404 is only shown: every action rests, its menu entries too.
TEST_F(CalculoFaturamentoEntrada, ClosedSettlementIsOnlyShown)
{
    AcrescimoHoje(db, 1, 1, 25);
    const double bruto = Valor(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 404"));
    Calcula(404, [&](TF_CalculoFaturamentoEntrada& w) {
        EXPECT_TRUE(w.Encerrado());
        EXPECT_FALSE(w.Q_Pauta->IsEmpty());
        for (ui::SpeedButton* b : {w.SpeedButton1, w.SpeedButton2, w.SpeedButton3, w.SpeedButton5, w.SpeedButton6,
                                   w.SpeedButton7, w.SpeedButton8, w.B_Executa})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        EXPECT_FALSE(w.CheckBox1->Enabled());
        EXPECT_TRUE(w.B_Sair->Enabled());
        w.AtualizaAcerto1->Click();
        w.AtualizaAcertoAcrescimo1->Click();
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 404")), bruto);
}

// Without the company's natural-person rate the window is not shown; a rate is never drawn.
TEST_F(CalculoFaturamentoEntrada, RefusedWithoutTheCompanysRate)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FUNRURAL_PESSOA_FISICA = NULL"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& item) {
        ModalDriver modal;
        modal.On<TF_LoginFaturamento>([](TF_LoginFaturamento& l) {
            l.Edit2->setText(database::ApplicationUserPassword());
            l.B_Ok->Click();
        });
        item.Atalhos1Click();
        F_FaturamentoEntradaAtalhos->SpeedButton2->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("ATENÇÃO: Informar a Alíquota Funrural Pessoa Física no cadastro "
                                                     "de Parâmetro Compra de Gado."));
        EXPECT_FALSE(modal.Shown().contains(QStringLiteral("TF_CalculoFaturamentoEntrada")));
    });
}

// Settled heads adding up to 0: the database refuses the division, the error reaches the caller
// and the calculation grid stays closed.
TEST_F(CalculoFaturamentoEntrada, ZeroSettledHeadsReachTheErrorWithTheGridClosed)
{
    Calcula(403, [&](TF_CalculoFaturamentoEntrada& w) {
        w.CheckBox1->SetChecked(true);
        w.NumEdit1->SetValue(50);
        w.B_Executa->Click();
        ASSERT_TRUE(w.Q_Calculo->Active());
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = 0 WHERE ID_LOTE_ABATE = 403"));
        try {
            w.B_Executa->Click();
            ADD_FAILURE() << "divided by zero heads";
        } catch (const platform::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01476"))) << e.message().toStdString();
        }
        EXPECT_FALSE(w.Q_Calculo->Active());
    });
}

// A database error in the middle of the update (at the species items) leaves every row as it
// was, and no line is paid.
TEST_F(CalculoFaturamentoEntrada, UpdateFailingHalfWayLeavesEverythingAsBefore)
{
    sqlite3* banco = db.session().engine()->handle();
    Calcula(403, [&](TF_CalculoFaturamentoEntrada& w) {
        w.CheckBox1->SetChecked(true);
        w.NumEdit1->SetValue(50);
        w.B_Executa->Click();
        const QStringList antes = Despejo(banco);
        ASSERT_EQ(sqlite3_exec(banco,
                               "CREATE TEMP TRIGGER FALHA_ITEM BEFORE UPDATE ON main.\"TARVO_PEC.ITEM_ESPECIE_NOTA\" "
                               "BEGIN SELECT RAISE(ABORT, 'item recusado'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_THROW(w.SpeedButton5->Click(), platform::DatabaseError);
        sqlite3_exec(banco, "DROP TRIGGER FALHA_ITEM", nullptr, nullptr, nullptr);
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(DiferencaDespejo(antes, Despejo(banco)), QString());
    });
}

} // namespace
