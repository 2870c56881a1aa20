// The items of the NF-e text on the demo database: the rules of their fields that the golden texts
// do not show, an invoiced product's export registration, a drawback act alone and the first of
// two import declarations.
#include "ConfereNFeTX2.h"
#include "DemoNFe.h"
#include "edoc/NFeTX2.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Starts from an empty list, so the result holds the items' lines alone, without the header that
// comes before them in a full text.
QStringList itens(double nota)
{
    QStringList texto;
    edoc::gerarItensTX2NFe(texto, nota);
    return texto;
}

} // namespace

TEST(NFeTX2Itens, FieldsFollowTheItemTheNoteAndTheCompany)
{
    // The manual note 7004 has one item: 100 kg of beef at 24.60, CST 00 with ICMS at 12 %.
    const QString item = QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET %1 WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7005");
    // Worked on the one item, 100 x 24.60 = 2460.00. With a discount of 246 the stored total is
    // 2214, yet vProd goes as 2214 + 246 = 2460.00 and the discount in a line of its own. A
    // freight of 0.004 would print as 0.00, so its line is left out.
    const struct
    {
        const char* nome;
        // Statements run in order on a fresh demo before the text is built. The late bar code case
        // needs two: the product's own code, and a row that puts the technical note's date in
        // 2099. Without that row the note counts as in force.
        std::vector<QString> prepara;
        // The fields looked at, including those that must be absent. A Simples Nacional item asks
        // for CST_N12 and vBC_N15 only to show that neither is written.
        std::initializer_list<const char*> campos;
        // The lines found for these fields, in full; a field asked for but not listed here must
        // have no line. Situation '200' splits into origin 2 and CST 00. '102' splits into origin
        // 1 and CST 02 under the normal regime, but stays whole as CSOSN 102 with origin 0 when
        // the company's regime is 1.
        QStringList esperado;
    } casos[] = {
        {"a manual note's item with its own discount goes gross, with the discount",
         {item.arg(QStringLiteral("DESCONTO_VALOR = 246, VALOR_TOTAL = 2214"))},
         {"vProd_I11", "vDesc_I17"},
         {"vProd_I11=2460.00", "vDesc_I17=246.00"}},
        {"the item's freight, and none when it is nothing",
         {item.arg(QStringLiteral("VALOR_FRETE = 35"))},
         {"vFrete_I15"},
         {"vFrete_I15=35.00"}},
        {"no freight line for 0.00", {item.arg(QStringLiteral("VALOR_FRETE = 0.004"))}, {"vFrete_I15"}, {}},
        {"the product's own bar code once its technical note is in force",
         {QStringLiteral("UPDATE TARVO_VEN.PRODUTO SET CODIGO_BARRA_PROPRIO = 'VV7102' WHERE SEQUENCIAL_PRODUTO = 7102")},
         {"cEAN_I03", "cBarra_I03a", "cBarraTrib_I71"},
         {"cEAN_I03=7891234567000", "cBarra_I03a=VV7102", "cBarraTrib_I71=VV7102"}},
        {"no bar code of its own before that",
         {QStringLiteral("UPDATE TARVO_VEN.PRODUTO SET CODIGO_BARRA_PROPRIO = 'VV7102' WHERE SEQUENCIAL_PRODUTO = 7102"),
          QStringLiteral("INSERT INTO TARVO_PDV.VIGENCIA_NOTA_TECNICA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, "
                         "VERSAO, AMBIENTE, DATA_VIGENCIA) VALUES ('2020.005', 2, '55', 1.00, 'P', "
                         "TO_DATE('01/01/2099', 'DD/MM/YYYY'))")},
         {"cEAN_I03", "cBarra_I03a", "cBarraTrib_I71"},
         {"cEAN_I03=7891234567000"}},
        {"the client's code before the description",
         {QStringLiteral("INSERT INTO TARVO_VEN.PRODUTO_CLIENTE (CODIGO_CLIENTE, SEQUENCIAL_PRODUTO, "
                         "CODIGO_PRODUTO_CLIENTE) VALUES (7001, 7102, ' SC-7102 ')")},
         {"xProd_I04"},
         {QString::fromUtf8("xProd_I04=SC-7102 - CONTRAFILÉ BOVINO RESFRIADO")}},
        {"a value-only return goes without quantities",
         {item.arg(QStringLiteral("TIPO_DEVOLUCAO = 'V'"))},
         {"qCom_I10", "vProd_I11", "qTrib_I14"},
         {"qCom_I10=0", "vProd_I11=2460.00", "qTrib_I14=0"}},
        {"the situation's first digit is the goods' origin",
         {item.arg(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '200'"))},
         {"orig_N11", "CST_N12", "CSOSN_N12a", "vBC_N15"},
         {"orig_N11=2", "CST_N12=00", "vBC_N15=2460.00"}},
        {"origin 9 goes as 0",
         {item.arg(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '900'"))},
         {"orig_N11", "CST_N12", "CSOSN_N12a"},
         {"orig_N11=0", "CST_N12=00"}},
        {"a Simples Nacional company's situation stands as CSOSN, without ICMS of its own",
         {item.arg(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '102'")),
          QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET REGIME_TRIBUTARIO = 1 WHERE CODIGO_EMPRESA = 2")},
         {"orig_N11", "CST_N12", "CSOSN_N12a", "modBC_N13", "vBC_N15", "pICMS_N16", "vICMS_N17"},
         {"orig_N11=0", "CSOSN_N12a=102"}},
        {"a company under the normal regime keeps the CST of the same situation",
         {item.arg(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '102'"))},
         {"orig_N11", "CST_N12", "CSOSN_N12a", "vBC_N15"},
         {"orig_N11=1", "CST_N12=02"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new database for every case, so the updates of one do not reach the next. It has to
        // stay alive until the text is built, since the generator reads from it.
        const auto db = demoNFe();
        for (const QString& sql : c.prepara)
            db->exec(sql);
        // Values from the tables are tidied on the way: the client's code ' SC-7102 ' loses its
        // outer blanks and is joined to the description by a dash.
        EXPECT_EQ(tx2::Linhas(itens(7004), c.campos), c.esperado);
    }
}

TEST(NFeTX2Itens, AnInvoicedProductsExportADrawbackAloneAndTheFirstDeclarationGoAtTheirItems)
{
    // One database serves both halves, which do not meet: the first works on the invoiced note
    // 7021, the second on the manual note 7004.
    const auto db = demoNFe();
    // The shipping list's beef was bought for export with the settlement's entry invoice.
    db->exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = "
                            "'50240311222333000181550010000012341000012345' WHERE SEQUENCIAL_NOTA_ENTRADA = 501"));
    // Order item 7201 gets two registrations from the same entry invoice, this one for 150 and the
    // next for 10.
    db->exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
        "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (2, 7201, 501, 150, '240009999900')"));
    db->exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
        "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (3, 7201, 501, 10, '240009999901')"));
    const QStringList faturada = itens(7021);
    // The three lines right before the first SALVARITEM must be those of the registration for 150.
    // The access key is the one set on entry invoice 501 above, and the quantity goes with four
    // decimals.
    EXPECT_EQ(faturada.mid(faturada.indexOf(QStringLiteral("SALVARITEM")) - 3, 4),
              (QStringList{QStringLiteral("nRE_I53=240009999900"),
                           QStringLiteral("chNFe_I54=50240311222333000181550010000012341000012345"),
                           QStringLiteral("qExport_I55=150.0000"), QStringLiteral("SALVARITEM")}));

    // A manual item with a drawback act and no indirect export; of its two declarations only the
    // first goes, with its addition.
    db->exec(QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET NUMERO_DRAWNBACK = ' AC2024000777 ' "
                            "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7005"));
    // Declaration 2 is inserted before declaration 1, so the expected 240000001 cannot come from
    // the order of insertion.
    for (int di : {2, 1})
        db->exec(QStringLiteral(
                     "INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_DI (ID_ITEM_NOTA_SERVICO_DI, "
                     "SEQUENCIAL_ITEM_NOTA_SERVICO, NUMERO_DI, DATA_DI, LOCAL_DESEMBARACO, UF_DESEMBARACO, "
                     "DATA_DESEMBARACO, VIA_TRANSPORTE, FORMA_INTERMEDIO, CODIGO_EXPORTADOR) VALUES (:D, 7005, :N, "
                     "TO_DATE('01/02/2024', 'DD/MM/YYYY'), 'Aeroporto de Viracopos', 'SP', "
                     "TO_DATE('02/02/2024', 'DD/MM/YYYY'), 4, 1, 'EXP-01')"),
                 {{QStringLiteral("D"), di}, {QStringLiteral("N"), QStringLiteral("24000000%1").arg(di)}});
    // The same number serves as the addition's id and as its declaration's, so each declaration
    // has one addition.
    for (int adicao : {1, 2})
        db->exec(QStringLiteral("INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_DI_ADICAO (ID_ITEM_NOTA_SERVICO_DI_ADICAO, "
                                "ID_ITEM_NOTA_SERVICO_DI, NUMERO_ADICAO, SEQUENCIAL_ADICAO, CODIGO_FABRICANTE) "
                                "VALUES (:A, :A, 1, 1, 'FAB')"),
                 {{QStringLiteral("A"), adicao}});
    const QStringList manual = itens(7004);
    // The first declaration's opening line; the assertion makes sure it was found before 18 lines
    // are cut from there.
    const qsizetype di = manual.indexOf(QStringLiteral("INCLUIRPARTE=DI"));
    ASSERT_GT(di, 0);
    // The addition's part opens and closes inside the declaration's, and the export part follows
    // once both are closed. That part holds only the drawback act, trimmed of its blanks, with no
    // registration, key or quantity. Dates turn from day first to year first: 01/02/2024 goes as
    // 2024-02-01.
    EXPECT_EQ(manual.mid(di, 18),
              (QStringList{QStringLiteral("INCLUIRPARTE=DI"), QStringLiteral("nDI_I19=240000001"),
                           QStringLiteral("dDI_I20=2024-02-01"), QStringLiteral("xLocDesemb_I21=Aeroporto de Viracopos"),
                           QStringLiteral("UFDesemb_I22=SP"), QStringLiteral("dDesemb_I23=2024-02-02"),
                           QStringLiteral("tpViaTransp_I23a=4"), QStringLiteral("tpIntermedio_I23c=1"),
                           QStringLiteral("cExportador_I24=EXP-01"), QStringLiteral("INCLUIRPARTE=ADI"),
                           QStringLiteral("nAdicao_I26=1"), QStringLiteral("nSeqAdic_I27=1"),
                           QStringLiteral("cFabricante_I28=FAB"), QStringLiteral("SALVARPARTE=ADI"),
                           QStringLiteral("SALVARPARTE=DI"), QStringLiteral("INCLUIRPARTE=detExport"),
                           QStringLiteral("nDraw_I51=AC2024000777"), QStringLiteral("SALVARPARTE=detExport")}));
    // The 18 lines above show only the first declaration; the count shows that the second is
    // nowhere else in the text.
    EXPECT_EQ(manual.count(QStringLiteral("INCLUIRPARTE=DI")), 1);
}
