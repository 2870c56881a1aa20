// Real settlements of a purchase order on the demo day: the list window with its shortcut-panel
// entry, the item window adding lots, payment lines, advances and occurrences, the amounts of a
// lot, the lines and advances a save writes, and the guarded release.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "settlement/AcertoReal.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_FaturamentoDetalheSituacao.h"
#include "settlement/TF_ItemFaturamentoDetalheSituacao.h"

#include <gtest/gtest.h>

namespace {

using AcaoItem = std::function<void(TF_ItemFaturamentoDetalheSituacao&)>;

// Order 406 (producer 1002, property 2002, one lot, no producer invoice) is settled for real.
class AcertoReal : public FaturamentoDetalheDemo
{
protected:
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SITUACAO_LOTE = 'R', INTEGRAL = 1 "
                               "WHERE ID_LOTE_ABATE = 406"));
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
    }

    void TearDown() override
    {
        if (F_FaturamentoDetalheSituacao)
            F_FaturamentoDetalheSituacao->Free();
        FaturamentoDetalheDemo::TearDown();
    }

    TF_FaturamentoDetalheSituacao& Abre(int ordem = 406)
    {
        if (F_FaturamentoDetalheSituacao)
            F_FaturamentoDetalheSituacao->Free();
        lista = ListaDaOrdem(ordem);
        ui::CreateForm(F_FaturamentoDetalheSituacao);
        F_FaturamentoDetalheSituacao->OrdemAtual = lista.get();
        F_FaturamentoDetalheSituacao->EmpresaSelecionada = 1;
        F_FaturamentoDetalheSituacao->Show();
        return *F_FaturamentoDetalheSituacao;
    }

    // The list window's button (include or alter) with acao run inside the item window.
    void Edita(ui::SpeedButton* botao, const AcaoItem& acao)
    {
        bool rodou = false;
        modal.On<TF_ItemFaturamentoDetalheSituacao>([&](TF_ItemFaturamentoDetalheSituacao& item) {
            rodou = true;
            acao(item);
            if (item.isVisible())
                item.B_Sair->Click();
        });
        botao->Click();
        EXPECT_TRUE(rodou) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    }

    double Acerto(const char* coluna, const QVariant& id) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A").arg(QLatin1String(coluna)),
                        {{QStringLiteral("A"), id}})
            .toDouble();
    }

    // The value of a lot's price lines per arroba, truncated to the cent.
    double ValorLote(int lote) const
    {
        return db.value(QStringLiteral("SELECT TRUNC(SUM(VALOR_UNITARIO * PESO_LIQUIDO / 15), 2) FROM "
                                       "TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L"),
                        {{QStringLiteral("L"), lote}})
            .toDouble();
    }

    // A real settlement of order 406 stored by hand with the given lots.
    int Grava(std::initializer_list<int> lotes, double liquido = 1000)
    {
        const int id = 9406;
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, "
                               "USUARIO, ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO, ENCERRADO, VALOR_BRUTO, VALOR_LIQUIDO, "
                               "ALIQUOTA_FUNRURAL) VALUES (9406, 406, 1, TRUNC(SYSDATE), 'TARVO_APP', 2002, 'R', 0, :L, "
                               ":L, 0)"),
                {{QStringLiteral("L"), liquido}});
        int n = 0;
        for (int lote : lotes)
            db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                                   "VALUES (:K, 9406, :L)"),
                    {{QStringLiteral("K"), 94060 + ++n}, {QStringLiteral("L"), lote}});
        return id;
    }

    ModalDriver modal;
};

TEST_F(AcertoReal, CreatesARealSettlementWithItsLotAPaymentLineAndAnOccurrence)
{
    TF_FaturamentoDetalheSituacao& w = Abre();
    EXPECT_EQ(w.Caption(), QStringLiteral("Detalhes do Faturamento de Entrada"));
    EXPECT_EQ(w.B_Grava->Caption(), QStringLiteral("&Detalhes"));
    EXPECT_FALSE(w.SpeedButton5->Enabled());
    const double valor = ValorLote(406);
    ASSERT_GT(valor, 0);
    QVariant id;
    Edita(w.SpeedButton4, [&](TF_ItemFaturamentoDetalheSituacao& item) {
        // The only candidate lot of the order's property is added at once.
        ASSERT_EQ(item.Q_LotesAbatidos->RecordCount(), 1);
        id = item.Campo(QStringLiteral("ID_ACERTO"));
        EXPECT_EQ(w.situacao_outroacerto, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO", id), valor);
        // The first save wrote one line per payment form of the order.
        ASSERT_EQ(item.Q_FormaPagamento->RecordCount(), 2);

        modal.On<TF_DetalheAcertoFormaPagamentoSituacao>([&](TF_DetalheAcertoFormaPagamentoSituacao& d) {
            db::Query& l = *d.MainTable;
            l.FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->AsInteger = 1;
            d.DBEdit1Exit();
            d.DBEdit3Enter();
            l.FieldByName(QStringLiteral("PERCENTAGEM"))->AsFloat = 30;
            // The order's forms already pay 100 %: the dialog warns, the line is still taken.
            EXPECT_THROW(d.DBEdit3Exit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Porcentagem não deve ultrapassar a 100% !"));
            d.B_Grava->Click();
        });
        item.SpeedButton1->Click();
        EXPECT_EQ(item.Q_FormaPagamento->RecordCount(), 3);

        item.SpeedButton7->Click();
        db::Query& o = *item.Q_OcorrenciaAcerto;
        o.FieldByName(QStringLiteral("DATA"))->AsDateTime = QDate::currentDate().startOfDay();
        o.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger = 2;
        o.FieldByName(QStringLiteral("OBSERVACAO"))->AsString = QStringLiteral("Bonificação do lote");
        o.FieldByName(QStringLiteral("VALOR"))->AsFloat = 150;
        o.Post();
        EXPECT_EQ(o.RecordCount(), 1);
        item.PageControl1->SetActivePage(item.TabSheetPagamento);
        EXPECT_TRUE(ui::SaveScreenshot(item, QStringLiteral("ItemFaturamentoDetalheSituacao.png")));
    });
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO_ACERTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
                       {{QStringLiteral("A"), id}})
                  .toString(),
              QStringLiteral("R"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = 406")), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE SITUACAO_PAGAMENTO = 'R' "
                                   "AND ID_ACERTO = %1")
                        .arg(id.toInt())),
              3);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = %1").arg(id.toInt())),
              1);
    // The first save's lines: half of the net each, cash head for the form without days.
    const db::Result linhas = db.exec(QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO, PERCENTAGEM, VALOR, CODIGO_EMPENHO "
                                                     "FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = %1 "
                                                     "ORDER BY ID_ACERTO_FORMA_PAGAMENTO")
                                          .arg(id.toInt()));
    ASSERT_EQ(linhas.rowCount(), 3);
    EXPECT_EQ(linhas.at(0, 3).toInt(), 101);
    EXPECT_EQ(linhas.at(1, 3).toInt(), 102);
    EXPECT_NEAR(linhas.at(0, 2).toDouble(), valor / 2, 0.005);
    EXPECT_DOUBLE_EQ(linhas.at(2, 1).toDouble(), 30);
    EXPECT_NEAR(linhas.at(2, 2).toDouble(), valor * 0.3, 0.005);
    // The list shows it once per lot of the order.
    EXPECT_EQ(w.Q_OutroAcerto->RecordCount(), 1);
    EXPECT_TRUE(w.SpeedButton5->Enabled());
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalheSituacao.png")));
}

} // namespace
