// The lists behind the manager's purchase-order and shipping-list pages: which notes each one
// reaches and what it shows of them.
#include "edoc/TF_eDoc.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

namespace {

constexpr int kOrdem = 7001;

class ListasGerenciador : public ::testing::Test
{
protected:
    void exec(const QString& sql, const QVariantMap& v = {}) { db.exec(sql, v); }

    void notaFiscal(int id, const char* situacao, const QVariant& modelo = QVariant())
    {
        exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA, "
                            "ID_MODELO_DOCUMENTO_EFD) VALUES (:I, :S, 1, :M)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("S"), QLatin1String(situacao)}, {QStringLiteral("M"), modelo}});
    }

    // An entry note and its NF-e record under one id; its number is the id less 7000.
    void entrada(int id, const char* situacao, int ordem = kOrdem, const QVariant& complementa = QVariant())
    {
        notaFiscal(id, situacao);
        exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                            "SERIE, ESPECIE, ID_ORDEM_COMPRA_GADO, ID_NOTA_FISCAL, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO, "
                            "SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (:I, 1, :N, '1', 'NFE', :O, :I, :C, "
                            "CASE WHEN :C IS NULL THEN NULL ELSE '1' END, 9)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("N"), id - 7000}, {QStringLiteral("O"), ordem},
              {QStringLiteral("C"), complementa}});
    }

    void saida(int id, const char* situacao)
    {
        notaFiscal(id, situacao);
        exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                            "ESPECIE, ID_NOTA_FISCAL) VALUES (:I, 1, :N, '1', 'NFE', :I)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("N"), id - 7000}});
    }

    void acerto(int id, int encerrado, int ordem = kOrdem)
    {
        exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ENCERRADO) "
                            "VALUES (:A, :O, 1, :E)"),
             {{QStringLiteral("A"), id}, {QStringLiteral("O"), ordem}, {QStringLiteral("E"), encerrado}});
    }

    void linhaNota(int acertoId, const char* tipo, int nota)
    {
        exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                            "SEQUENCIAL_NOTA_ENTRADA) VALUES (:N, :A, :T, :N)"),
             {{QStringLiteral("A"), acertoId}, {QStringLiteral("T"), QLatin1String(tipo)}, {QStringLiteral("N"), nota}});
    }

    // Every row of a list: one text per row made of the columns named.
    static QStringList linhas(db::Query& q, const QStringList& colunas)
    {
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (const QString& c : colunas)
                valores << q.FieldByName(c)->AsString();
            r << valores.join(QLatin1Char(' '));
        }
        return r;
    }

    static std::string texto(const QStringList& l) { return l.join(QLatin1String(" | ")).toStdString();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

TEST_F(ListasGerenciador, TheOrderListHoldsTheNotesOfItsSettlementsOnceClosedOrAnswered)
{
    exec(QStringLiteral("INSERT INTO TARVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (1, '55')"));
    exec(QStringLiteral("INSERT INTO TARVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (2, '01')"));
    exec(QStringLiteral("INSERT INTO TARVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                        "ID_MODELO_DOCUMENTO_EFD) VALUES (9, 'Compra de gado', 2)"));
    // A closed settlement with invoice rows: the plant's note (its own model), its own NF-e, a
    // producer-issued note that is not the plant's, a complement, the returns, and a note
    // recorded as cancelled that still has its invoice row.
    acerto(71, 1);
    entrada(7101, "D");
    exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 1 WHERE ID_NOTA_FISCAL = 7101"));
    linhaNota(71, "F", 7101);
    entrada(7102, "D");
    linhaNota(71, "P", 7102);
    entrada(7103, "D");
    linhaNota(71, "J", 7103);
    entrada(7104, "D", 0, 101);
    entrada(7105, "A");
    saida(7201, "D");
    exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQ_NOTA_ENTRADA_DEVOLUCAO = 7105, SEQ_NOTA_SAIDA_DEVOLUCAO = 7201 "
                        "WHERE ID_ACERTO = 71"));
    entrada(7106, "C");
    linhaNota(71, "F", 7106);
    saida(7202, "C");
    exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_CANCELADA (ID_ACERTO, SEQUENCIAL_NOTA_SAIDA, "
                        "SEQUENCIAL_NOTA_ENTRADA) VALUES (71, 7202, 7106)"));
    // An open settlement: only what the authority already answered.
    acerto(72, 0);
    entrada(7107, "D");
    linhaNota(72, "F", 7107);
    entrada(7108, "A");
    linhaNota(72, "F", 7108);
    // A settlement's own entry invoice, which the database lists among its invoice rows, and that
    // note's complement.
    entrada(7109, "D");
    entrada(7111, "D", 0, 109);
    exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ENCERRADO, "
                        "SEQUENCIAL_NOTA_ENTRADA) VALUES (73, :O, 1, 1, 7109)"),
         {{QStringLiteral("O"), kOrdem}});
    // A note of the order outside its settlements, and another order's settlement.
    entrada(7112, "D");
    acerto(74, 1, 7002);
    entrada(7113, "D", 7002);
    linhaNota(74, "F", 7113);

    TF_eDoc janela;
    db::Query& q = *janela.Q_OrdemCompra;
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = kOrdem;
    q.Open();
    EXPECT_EQ(texto(linhas(q, {QStringLiteral("TIPO"), QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("SITUACAO"),
                               QStringLiteral("SEL")})),
              "E 7101 D 1 | E 7102 D 1 | E 7104 D 1 | E 7105 A 0 | E 7106 C 0 | E 7108 A 0 | E 7109 D 1 | E 7111 D 1 | "
              "S 7201 D 1 | S 7202 C 0");
    // The note's model, else its category's.
    ASSERT_TRUE(q.Locate(QStringLiteral("ID_NOTA_FISCAL"), 7101));
    EXPECT_EQ(q.FieldByName(QStringLiteral("MODELO"))->AsString(), QStringLiteral("55"));
    ASSERT_TRUE(q.Locate(QStringLiteral("ID_NOTA_FISCAL"), 7102));
    EXPECT_EQ(q.FieldByName(QStringLiteral("MODELO"))->AsString(), QStringLiteral("01"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO"))->AsInteger(), 102);

    // An order whose only settlement is open and in typing has nothing to manage yet.
    janela.gerenciarOrdemCompra(7003);
    acerto(75, 0, 7003);
    entrada(7114, "D", 7003);
    linhaNota(75, "F", 7114);
    janela.gerenciarOrdemCompra(7003);
    EXPECT_EQ(dialogs.Texts(), QStringList(2, QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado")));
    EXPECT_TRUE(modal.Shown().isEmpty());
}

TEST_F(ListasGerenciador, TheShippingListShowsClosedReDeliveriesAndTheNotesParties)
{
    exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE) VALUES (31, 'Açougue Boi Bom', 810)"));
    exec(QStringLiteral("INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, CODIGO_BANCO) "
                        "VALUES (4, 'Boleto', 341)"));
    exec(QStringLiteral("INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) "
                        "VALUES (61, 'Transportes Rio Verde')"));
    // Order 501 of list 9001 was sold through a representative who is its customer's own entity.
    exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (1, 'Marchant', 'R')"));
    exec(QStringLiteral("INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, "
                        "ID_TIPO_COMISSAO) VALUES (71, 'Marchant Boi Bom', 810, 1)"));
    struct Nota
    {
        int id, pedido, romaneio;
        QVariant especie;
        const char* controle; // the order's re-delivery to list 9001: none, open 'A' or closed 'F'
    };
    const Nota notas[] = {
        {9101, 501, 9001, 4, nullptr}, {9102, 502, 9001, 4, "A"}, {9103, 503, 9001, QVariant(), "F"},
        {9104, 504, 8000, 4, "F"},     {9105, 505, 8000, 4, "A"}, {9106, 506, 8000, 4, nullptr},
    };
    for (const Nota& n : notas) {
        const QVariantMap v{{QStringLiteral("I"), n.id},      {QStringLiteral("P"), n.pedido},
                            {QStringLiteral("R"), n.romaneio}, {QStringLiteral("E"), n.especie},
                            {QStringLiteral("N"), n.id - 9000}, {QStringLiteral("C"), QLatin1String(n.controle)}};
        notaFiscal(n.id, "D");
        exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                            "ESPECIE, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, "
                            "SEQUENCIAL_TRANSPORTADORA, ID_ESPECIE_COBRANCA, VALOR_TOTAL, PESO_BRUTO) "
                            "VALUES (:I, 1, :N, '1', 'NFE', :I, :R, :P, 31, 61, :E, 1234.5, 980.25)"),
             v);
        exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
                            "CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA) VALUES (:P, :R, 31, "
                            "CASE WHEN :P = 501 THEN 71 END, 4)"),
             v);
        if (n.controle)
            exec(QStringLiteral("INSERT INTO TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, "
                                "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (:I, :P, 9001, :C)"),
                 v);
    }
    InsereClausulaIn(14, 9001);

    TF_eDoc janela;
    db::Query& q = *janela.Q_Romaneio;
    q.Open();
    EXPECT_EQ(texto(linhas(q, {QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("SEQUENCIAL_ROMANEIO"),
                               QStringLiteral("REENTREGA"), QStringLiteral("QTDE_REENTREGA"), QStringLiteral("MARCHANT"),
                               QStringLiteral("ESPECIE_COBRANCA"), QStringLiteral("BANCO")})),
              "9101 9001 Não 2 1 4 341 | 9103 9001 Sim 2 1 4 341 | 9104 9001 Sim 2 1 4 341");
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_DEST"))->AsString(), QStringLiteral("Açougue Boi Bom"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_TRANSPORTADORA"))->AsString(), QStringLiteral("Transportes Rio Verde"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_BRUTO"))->DisplayText(), QStringLiteral("980,250"));
    EXPECT_EQ(janela.v_sequencial_romaneio_selecionado, 9001);

    // The selection of the page carries the re-delivery of each note and counts them.
    janela.PageControl1->SetActivePage(janela.TabSheetRomaneio);
    db::Query* selecao = janela.selecionarNFe();
    EXPECT_EQ(texto(linhas(*selecao, {QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("REENTREGA")})),
              "9101 Não | 9103 Sim | 9104 Sim");
    EXPECT_EQ(janela.V_QtdeReentradaSelecionado, 2);

    // With its own list also given, a re-delivered note is shown once, under its own list.
    InsereClausulaIn(14, 8000);
    q.Close();
    q.Open();
    EXPECT_EQ(texto(linhas(q, {QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("SEQUENCIAL_ROMANEIO"),
                               QStringLiteral("REENTREGA")})),
              "9101 9001 Não | 9103 9001 Sim | 9104 8000 Não | 9105 8000 Não | 9106 8000 Não");
}

TEST_F(ListasGerenciador, TheCancellationFlagsComeFromTheSlaughterTallyAndTheIcmsGuides)
{
    // Order 7001's settlement has one lot slaughtered on day 46000.
    acerto(71, 1);
    exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA) VALUES (81, :O, 46000)"),
         {{QStringLiteral("O"), kOrdem}});
    exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (1, 71, 81)"));
    struct Caso
    {
        const char* nome;
        double dia;
        QVariant fechamento;
        const char* situacao;
        bool fechada;
    };
    const Caso casos[] = {
        {"closed tally of the lot's day", 46000, 46001, "F", true},
        {"tally still open", 46000, QVariant(), "F", false},
        {"tally in situation A", 46000, 46001, "A", false},
        {"closed tally of another day", 45999, 46001, "F", false},
    };
    TF_eDoc janela;
    EXPECT_FALSE(janela.apuracaoSigSifFechada(kOrdem)) << "no tally";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM TARVO_PCP.SIGSIF_APURACAO_ABATE_LOTE"));
        exec(QStringLiteral("DELETE FROM TARVO_PCP.SIGSIF_APURACAO_ABATE"));
        exec(QStringLiteral("INSERT INTO TARVO_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, CODIGO_EMPRESA, "
                            "DATA_ABATE, FECHAMENTO_DATA, SITUACAO) VALUES (5, 1, :D, :F, :S)"),
             {{QStringLiteral("D"), c.dia}, {QStringLiteral("F"), c.fechamento},
              {QStringLiteral("S"), QLatin1String(c.situacao)}});
        exec(QStringLiteral("INSERT INTO TARVO_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE) "
                            "VALUES (5, 81)"));
        EXPECT_EQ(janela.apuracaoSigSifFechada(kOrdem), c.fechada);
    }

    // ICMS guides count only when the company asks for them and a guide has a number.
    struct Guia
    {
        const char* nome;
        QVariant informa;
        QVariant numero;
        bool existe;
    };
    const Guia guias[] = {
        {"asked, one guide", 1, QStringLiteral("GR-7"), true},
        {"not asked", 0, QStringLiteral("GR-7"), false},
        {"no setting row", QVariant(), QStringLiteral("GR-7"), false},
        {"asked, guide without number", 1, QVariant(), false},
    };
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.nome);
        exec(QStringLiteral("DELETE FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO"));
        exec(QStringLiteral("DELETE FROM TARVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS"));
        if (!g.informa.isNull())
            exec(QStringLiteral("INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, "
                                "INFORMAR_GUIA_RECOLHIMENTO) VALUES (1, :I)"),
                 {{QStringLiteral("I"), g.informa}});
        exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, "
                            "ID_ORDEM_COMPRA_GADO, NUMERO_GUIA) VALUES (1, :O, :N)"),
             {{QStringLiteral("O"), kOrdem}, {QStringLiteral("N"), g.numero}});
        EXPECT_EQ(janela.existeGuiaRecolhimento(kOrdem, 1), g.existe);
        EXPECT_FALSE(janela.existeGuiaRecolhimento(7002, 1)) << "another order";
    }
}

} // namespace
