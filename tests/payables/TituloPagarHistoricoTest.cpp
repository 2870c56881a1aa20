// The payment history of a payable title: the five kinds of row in date order, a reversal pair
// that cancels out, pending workflow payments shown but not counted, the open value of a national
// and of a dollar title, the gross total without modality and the print button of an empty
// history.
#include "TituloPagarFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

namespace {

using TituloPagarHistorico = TituloPagarFixture;

TEST_F(TituloPagarHistorico, ReversalPairCancelsAndPendingPaymentsAreNotCounted)
{
    Titulo(7010, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}});
    Pagamento(1, 7010, 9, 100);
    Pagamento(2, 7010, 8, 50, 5); // paid through a modality
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, "
        "SITUACAO, DATA, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (31, 'TED', '777', 'C', TRUNC(SYSDATE) - 7, 'BIA', "
        "TRUNC(SYSDATE) - 7)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, "
        "DATA, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (32, 'EST', '778', TRUNC(SYSDATE) - 6, 'CAIO', TRUNC(SYSDATE) - 6)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, ID_MOVIMENTO_ESTORNADO, "
                           "ID_MOVIMENTO_GERADO, DATA, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (1, 31, 32, "
                           "TRUNC(SYSDATE) - 6, 'CAIO', TRUNC(SYSDATE) - 6)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, "
                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, MOEDA_PAGAMENTO, VALOR_BRUTO, VALOR_LIQUIDO) "
                           "VALUES (1, 7010, 1, 1, 30, 30)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, "
                           "CODIGO_TIPO_BAIXA, DATA, USUARIO, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 7010, 1, "
                           "TRUNC(SYSDATE) - 5, 'DUDA', 40, 40)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, "
                           "SITUACAO, CODIGO_TIPO_BAIXA, DATA, USUARIO, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 7010, "
                           "'P', 1, TRUNC(SYSDATE) - 4, 'EVA', 20, 20)"));
    Abre(7010, [](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& b = *d.Q_Baixa;
        ASSERT_EQ(b.RecordCount(), 6);
        auto texto = [&b](const char* campo) { return b.FieldByName(QLatin1String(campo))->AsString(); };
        const struct
        {
            int estorno;
            const char* situacao;
            const char* usuario;
            const char* documento;
            const char* bruto;
        } linhas[] = {{0, "Aprovado", "ANA", "() 0", "100,00"},
                      {0, "Aprovado", "ANA", "() 0", "50,00"},
                      {0, "Aprovado", "BIA", "(TED) 777", "30,00"},
                      {1, "Aprovado", "CAIO", "(EST) 778", "30,00"},
                      {0, "Aprovado", "DUDA", "(DUP) T-7010", "40,00"},
                      {0, "Aguardando Aprovação", "EVA", "(DUP) T-7010", "20,00"}};
        b.First();
        for (const auto& l : linhas) {
            SCOPED_TRACE(l.usuario);
            EXPECT_EQ(b.FieldByName(QStringLiteral("ESTORNO"))->AsInteger(), l.estorno);
            EXPECT_EQ(texto("SITUACAO"), QString::fromUtf8(l.situacao));
            EXPECT_EQ(texto("USUARIO"), QLatin1String(l.usuario));
            EXPECT_EQ(texto("DOCUMENTO"), QLatin1String(l.documento));
            EXPECT_EQ(b.FieldByName(QStringLiteral("VALOR_BRUTO"))->DisplayText(), QLatin1String(l.bruto));
            b.Next();
        }
        EXPECT_EQ(b.FieldByName(QStringLiteral("CONCILIADO"))->AsString(), QString());
        b.First();
        // A reversal in red, everything else in black.
        for (int linha = 1; linha < 6; ++linha) {
            ui::CellStyle estilo;
            d.DBGridBaixa->OnDrawCell(ui::GridRow(&b, linha), *d.DBGridBaixa->Columns(1), estilo);
            EXPECT_EQ(estilo.Foreground, linha == 3 ? QColor(Qt::red) : QColor(Qt::black)) << linha;
        }
        // 100 + 50 + 40; the reversed 30 comes back; the pending 20 waits.
        EXPECT_EQ(b.FieldByName(QStringLiteral("VALOR_LIQUIDADO"))->DisplayText(), QStringLiteral("190,00"));
        EXPECT_TRUE(d.b_imprimir->Enabled());
        // Without modality: 100 + 30 - 30 + 40 + 20; the filter leaves the other kinds alone.
        EXPECT_DOUBLE_EQ(d.TotalBaixadoSemModalidade(), 160);
        EXPECT_TRUE(b.SQL.Text().contains(QStringLiteral("id_titulo_pagar_modalidade is null")));
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarHistorico, OpenValueOfDollarAndNationalTitlesAndAnEmptyHistory)
{
    const QDate hoje = QDate::currentDate();
    Servidor(hoje);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE), 5.15)"));
    Titulo(7011, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}, {QStringLiteral("CODIGO_INDICE"), 2}});
    Pagamento(3, 7011, 2, 400, {}, 2);
    Titulo(7012, QStringLiteral("D"), {{QStringLiteral("VALOR"), 800}});
    Pagamento(4, 7012, 2, 300);
    Titulo(7013, QStringLiteral("D"));
    Abre(7011, [](TF_Titulo_Pagar_Detalhe& d) {
        // 600 dollars still open at today's 5.15.
        EXPECT_EQ(d.Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO"))->DisplayText(), QStringLiteral("3.090,00"));
        EXPECT_DOUBLE_EQ(d.EmAberto(), 3090);
        d.B_Sair->Click();
    });
    Abre(7012, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO"))->DisplayText(), QStringLiteral("500,00"));
        d.B_Sair->Click();
    });
    Abre(7013, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.Q_Baixa->IsEmpty());
        EXPECT_FALSE(d.b_imprimir->Enabled());
        EXPECT_DOUBLE_EQ(d.EmAberto(), d.MainTable->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat());
        EXPECT_DOUBLE_EQ(d.TotalBaixadoSemModalidade(), 0);
        d.B_Sair->Click();
    });
}

} // namespace
