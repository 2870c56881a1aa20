// The TX2 text of an outgoing NF-e on the demo database: a note typed by hand for a company
// client, with its carrier, its receivable titles and the parties allowed its XML.
#include "edoc/NFeTX2.h"
#include "Golden.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TextoTX2.h"

#include <gtest/gtest.h>

namespace {

const QString kChave = QStringLiteral("51240312345678000276550010000000041000070041");

class NFeTX2Saida : public ::testing::Test
{
protected:
    NFeTX2Saida()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // The issued manual note of company 2, in homologation, with fixed dates.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :C, SITUACAO = 'P', "
                               "NATUREZA_OPERACAO = 'Venda de produção do estabelecimento' WHERE ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("C"), kChave}, {QStringLiteral("N"), kNota}});
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET DATA_EMISSAO = TO_DATE('05/03/2024', 'DD/MM/YYYY'), "
                               "DATA_SAIDA = TO_DATE('06/03/2024', 'DD/MM/YYYY'), SEQUENCIAL_TRANSPORTADORA = 1, "
                               "PLACA_VEICULO = 'qab-1.234', UF_PLACA = 'MT', QUANTIDADE_VOLUMES = 10, "
                               "ESPECIE_VOLUMES = 'CAIXA', MARCA = 'VALE VERDE' WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                {{QStringLiteral("N"), kNota}});
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = "
                               "TO_DATE('04/04/2024', 'DD/MM/YYYY') + 30 * (PARCELA - 1) WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                {{QStringLiteral("N"), kNota}});
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA) SELECT 2 FROM DUAL WHERE NOT EXISTS "
                               "(SELECT 1 FROM TARVO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 2)"));
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2, "
                               "ENVIA_HASH_RESP_TECNICO = 0 WHERE CODIGO_EMPRESA = 2"));
    }

    QStringList gera()
    {
        edoc::TNFe n;
        n.id_nota = kNota;
        edoc::OpcoesTX2NFe opcoes;
        opcoes.rotuloAmbiente = QStringLiteral("Homologação");
        opcoes.log = [this](const QString& linha) { log << linha; };
        edoc::gerarTX2NFe(n, opcoes);
        return n.NFe;
    }

    static constexpr int kNota = 7004;
    TestDb db;
    QStringList log;
};

TEST_F(NFeTX2Saida, ManualNoteMatchesItsGoldenText)
{
    // An instalment of 0.00 stays out; two parties may download the XML.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                           "NUMERO_TITULO, PARCELA, DATA_VENCIMENTO, VALOR, SEQUENCIAL_NOTA_SAIDA) VALUES "
                           "(990001, 2, '4/3', 3, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 0, :N)"),
            {{QStringLiteral("N"), kNota}});
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_NOTA_SAIDA) VALUES (990001, :N)"),
            {{QStringLiteral("N"), kNota}});
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL, CNPJ_CPF) "
                           "VALUES (:N, '11222333000181')"),
            {{QStringLiteral("N"), kNota}});
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL, CNPJ_CPF) "
                           "VALUES (:N, '12345678909')"),
            {{QStringLiteral("N"), kNota}});
    // References: a third party's key, an authorised note by its key, one without a key by its fields.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '51240212345678000276550010000000071000070217', "
                           "DATA_EMISSAO = TO_DATE('20/02/2024', 'DD/MM/YYYY') WHERE ID_NOTA_FISCAL = 7021"));
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('21/02/2024', 'DD/MM/YYYY') "
                           "WHERE ID_NOTA_FISCAL = 7022"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
                           "ID_NOTA_FISCAL_REFERENCIADA, CHAVE_ACESSO) VALUES "
                           "(1, :N, NULL, '35240199888777000166550010000123451000123458')"),
            {{QStringLiteral("N"), kNota}});
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
                           "ID_NOTA_FISCAL_REFERENCIADA) VALUES (2, :N, 7021)"),
            {{QStringLiteral("N"), kNota}});
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
                           "ID_NOTA_FISCAL_REFERENCIADA) VALUES (3, :N, 7022)"),
            {{QStringLiteral("N"), kNota}});
    const QStringList texto = gera();
    EXPECT_EQ((textoTX2(texto) + QStringLiteral("\r\n")).toStdString(), GOLDEN("nfe_saida_manual.tx2").toStdString());
    // Outgoing notes skip the entry category check.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NFeTX2Saida, InvoicedNoteReadsItsOrderItemsAndTitles)
{
    // A note invoiced from an order keeps its items in the order's tables, not the manual ones.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :C WHERE ID_NOTA_FISCAL = 7021"),
            {{QStringLiteral("C"), kChave}});
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.VW_ITEM_NFE2 WHERE ID_NOTA_FISCAL = 7021")).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_ICMS FROM TARVO_NFE.VW_NFE2 WHERE ID_NOTA_FISCAL = 7021")).toDouble(),
              442.8);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.VW_ITEM_NFE2 WHERE ID_NOTA_FISCAL = :N"),
                       {{QStringLiteral("N"), kNota}})
                  .toInt(),
              db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                       {{QStringLiteral("N"), kNota}})
                  .toInt());
    // Each receivable title of the note is one instalment row; entry notes keep theirs.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.VW_FATURA2 WHERE ID_NOTA_FISCAL = :N"),
                       {{QStringLiteral("N"), kNota}})
                  .toInt(),
              2);
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.VW_FATURA2 F JOIN TARVO_NFE.NOTA_FISCAL NF "
                                      "ON NF.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL WHERE NF.TIPO_NOTA = 'NE'"))
                  .toInt(),
              0);
    // The sales order's branch text is the note's taxpayer observation.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET OBS_CONT = ' Filial Cuiabá ' WHERE SEQUENCIAL_PEDIDO = 7201"));
    edoc::TNFe n;
    n.id_nota = 7021;
    edoc::gerarTX2NFe(n, edoc::OpcoesTX2NFe{});
    const QStringList texto = n.NFe;
    EXPECT_TRUE(texto.contains(QStringLiteral("tpNF_B11=1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("vICMS_W04=442.80")));
    EXPECT_TRUE(texto.contains(QStringLiteral("vNF_W16=3690.00")));
    EXPECT_EQ(texto.filter(QStringLiteral("_Z0")),
              (QStringList{QStringLiteral("xCampo_Z05=Filial"), QString::fromUtf8("xTexto_Z06=Filial Cuiabá")}));
}

TEST_F(NFeTX2Saida, IntermediaryComesFromTheNotesSalesCategory)
{
    db.exec(QStringLiteral("UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CNPJ_INTERMEDIADOR = '44555666000199', "
                           "IDENTIFICACAO_PERFIL = 'loja-vale-verde' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"));
    EXPECT_EQ(edoc::cnpjIntermediador(7021), QStringLiteral("44555666000199"));
    EXPECT_EQ(edoc::perfilIntermediador(7021), QStringLiteral("loja-vale-verde"));
    // A note without a sales category has no intermediary.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET CATEGORIA = NULL WHERE ID_NOTA_FISCAL = 7022"));
    EXPECT_EQ(edoc::cnpjIntermediador(7022), QString());
    EXPECT_EQ(edoc::perfilIntermediador(7022), QString());
}

TEST_F(NFeTX2Saida, CouponModelIsReadOnTheGivenConnection)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (1, '65')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, ID_MODELO_DOCUMENTO_EFD) "
                           "VALUES (10, 2, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA) VALUES (11, 2)"));
    const QString conexao = QStringLiteral("Data_Base");
    EXPECT_EQ(edoc::modeloDocumentoCupom(conexao, 10), QStringLiteral("65"));
    // Without a model, or an unknown coupon: empty.
    EXPECT_EQ(edoc::modeloDocumentoCupom(conexao, 11), QString());
    EXPECT_EQ(edoc::modeloDocumentoCupom(conexao, 99), QString());
}

TEST_F(NFeTX2Saida, OldLayoutRefersWithItsOwnFields)
{
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET VERSAO_XML = '3.10' WHERE CODIGO_EMPRESA = 2"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
                           "CHAVE_ACESSO) VALUES (1, :N, '35240199888777000166550010000123451000123458')"),
            {{QStringLiteral("N"), kNota}});
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, "
                           "ID_NOTA_FISCAL_REFERENCIADA) VALUES (2, :N, 7022)"),
            {{QStringLiteral("N"), kNota}});
    const QStringList texto = gera();
    EXPECT_TRUE(texto.contains(QStringLiteral("versao_A02=3.10")));
    EXPECT_TRUE(texto.contains(QStringLiteral("refNFe_B13=35240199888777000166550010000123451000123458")));
    EXPECT_TRUE(texto.contains(QStringLiteral("nNF_B20=8")));
    EXPECT_TRUE(texto.filter(QStringLiteral("_BA")).isEmpty());
    EXPECT_EQ(texto.count(QStringLiteral("INCLUIRPARTE=Nref")), 2);
}

} // namespace
