// Delivery receipts and the stub list of the manager's selected NF-e: which notes qualify, the
// options dialog, the receipt's pages and figures, the traceability summary and the stubs.
#include "edoc/ComprovantesEntrega.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDoc_Impressao_Comprovantes.h"
#include "Golden.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TextoImpresso.h"
#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/CodigoBarras.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCliente = 960001;
constexpr int kCategoriaVenda = 960010;
constexpr int kCategoriaSemValor = 960011;

struct Item
{
    const char* unidade;
    double quantidadeNota; // what the NF-e invoices
    double quantidadeSaida;
    double pesoSaida;
    double preco;
};

class ComprovantesEntregaTest : public ::testing::Test
{
protected:
    ComprovantesEntregaTest()
    {
        database::LoadDemo(db.session());
        exec("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, FONE, CELULAR) VALUES "
             "(960001, 'MERCADO BOM PRECO LTDA', '67 3333-1111', '67 99999-0000')");
        exec("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (960002, 'JOAO DA SILVA MOTORISTA')");
        exec("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CPF_CNPJ, ID_ENTIDADE, ENDERECO, NUMERO, BAIRRO, CEP, "
             "CIDADE, UF, NOME_FANTAZIA) VALUES (960001, 'MERCADO BOM PRECO LTDA', '12345678000195', 960001, "
             "'RUA DAS FLORES', '100', 'CENTRO', '79000-000', 'CAMPO GRANDE', 'MS', 'BOM PRECO')");
        exec("INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (960003, 'CARLOS VENDEDOR')");
        exec("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, GERA_DOC_SEM_VALIDADE_FISCAL) "
             "VALUES (960010, 'VENDA ATACADO', 0)");
        exec("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, GERA_DOC_SEM_VALIDADE_FISCAL) "
             "VALUES (960011, 'BONIFICACAO', 1)");
        exec("INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) "
             "VALUES (960012, '28', '28 DIAS')");
        exec("INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (960013, 'BOLETO BANCARIO')");
        exec("INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
             "(960020, 'CX001', 'PICANHA BOVINA RESFRIADA')");
        exec("INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
             "(960021, 'KG002', 'ALCATRA BOVINA RESFRIADA')");
    }

    void exec(const char* sql, const QVariantMap& v = {}) { db.exec(QString::fromUtf8(sql), v); }

    void romaneio(int id, const char* placa)
    {
        exec("INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, PLACA_VEICULO, ID_ENTIDADE_MOTORISTA, "
             "SEQUENCIAL_REGIAO_VENDA, ORDEM_CARREGAMENTO) VALUES (:R, 1, :P, 960002, 12, 3)",
             {{QStringLiteral("R"), id}, {QStringLiteral("P"), QLatin1String(placa)}});
    }

    // An NF-e of the shipping list with its order, outgoing note and items.
    void nota(int id, int numero, const char* situacao, int forma, int romaneioNota, const std::vector<Item>& itens,
              int categoria = kCategoriaVenda)
    {
        const QVariantMap v{{QStringLiteral("I"), id},
                            {QStringLiteral("N"), numero},
                            {QStringLiteral("S"), QLatin1String(situacao)},
                            {QStringLiteral("F"), forma},
                            {QStringLiteral("R"), romaneioNota},
                            {QStringLiteral("C"), categoria},
                            {QStringLiteral("K"), QStringLiteral("5026121234567800019555001%1%2")
                                                      .arg(numero, 9, 10, QLatin1Char('0'))
                                                      .arg(id % 10000000000LL, 10, 10, QLatin1Char('0'))
                                                      .left(44)}};
        exec("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, "
             "SERIE, ESPECIE, CHAVE_ACESSO, TIPO_NOTA, SEQUENCIAL_NOTA, DATA_CRIACAO) "
             "VALUES (:I, :S, :F, 1, :N, '1', 'NFE', :K, 'NS', :I, DATE '2026-12-10' + :N / 1440)",
             v);
        exec("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, SEQUENCIAL_CATEGORIA_PEDIDO, "
             "SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA) VALUES (:I, :N + 40000, 1, 960001, 960003, :R, 3, :C, "
             "960012, 960013)",
             v);
        exec("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE, "
             "ID_NOTA_FISCAL, CODIGO_CLIENTE, DATA_EMISSAO, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, ORIGEM, "
             "SEQUENCIAL_CATEGORIA_PEDIDO, VALOR_TOTAL) VALUES (:I, 1, :N, '1', 'NFE', :I, 960001, DATE '2026-12-10', :R, "
             ":I, 'A', :C, 0)",
             v);
        int n = 0;
        for (const Item& item : itens) {
            ++n;
            const QVariantMap vi{{QStringLiteral("I"), id},
                                 {QStringLiteral("P"), id * 100 + n},
                                 {QStringLiteral("PR"), QLatin1String(item.unidade) == QLatin1String("KG") ? 960021 : 960020},
                                 {QStringLiteral("U"), QLatin1String(item.unidade)},
                                 {QStringLiteral("QN"), item.quantidadeNota},
                                 {QStringLiteral("QS"), item.quantidadeSaida},
                                 {QStringLiteral("PS"), item.pesoSaida},
                                 {QStringLiteral("V"), item.preco}};
            exec("INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA) "
                 "VALUES (:P, :I, :PR, :QS, :PS, :V, ROUND(:QN * :V, 2), :U)",
                 vi);
            exec("INSERT INTO TARVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, "
                 "SEQUENCIAL_ITEM_SAIDA_PRODUTO) VALUES (:P, :I, :QN, :V, ROUND(:QN * :V, 2), :P)",
                 vi);
        }
        exec("UPDATE TARVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = (SELECT SUM(TOTAL_ITEM) FROM TARVO_NFE.ITEM_NOTA "
             "WHERE ID_NOTA_FISCAL = :I) WHERE SEQUENCIAL_NOTA_SAIDA = :I",
             v);
        exec("UPDATE TARVO_NFE.NOTA_FISCAL SET VALOR_TOTAL = (SELECT SUM(TOTAL_ITEM) FROM TARVO_NFE.ITEM_NOTA "
             "WHERE ID_NOTA_FISCAL = :I) WHERE ID_NOTA_FISCAL = :I",
             v);
    }

    void titulo(int id, int nota, const char* numero, const char* vencimento, double valor)
    {
        const QVariantMap v{{QStringLiteral("T"), id}, {QStringLiteral("N"), nota},
                            {QStringLiteral("NU"), QLatin1String(numero)},
                            {QStringLiteral("D"), QLatin1String(vencimento)}, {QStringLiteral("V"), valor}};
        exec("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
             "CODIGO_CLIENTE, DATA_VENCIMENTO, VALOR) VALUES (:T, 1, :NU, 960001, TO_DATE(:D, 'YYYY-MM-DD'), :V)",
             v);
        exec("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) "
             "VALUES (:T, :N)",
             v);
    }

    // The shipping-list page over the lists given, every note checked.
    static void seleciona(TF_eDoc& j, std::initializer_list<int> romaneios)
    {
        LimpaClausulaIn(14);
        for (int r : romaneios)
            InsereClausulaIn(14, r);
        j.PageControl1->SetActivePage(j.TabSheetRomaneio);
        j.Q_Romaneio->Open();
        j.btnSelecionarTodos->Click();
    }

    QList<int> chave(int k) const
    {
        QList<int> ids;
        const db::Result r = db.exec(QStringLiteral("SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = :K ORDER BY NUMERO"),
                                     {{QStringLiteral("K"), k}});
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.at(i, 0).toInt();
        return ids;
    }

    // The dialog answered with preview and both printouts, each preview's text kept.
    void visualizaAmbos(QStringList& textos, const char* nome)
    {
        modal.On<TF_eDoc_Impressao_Comprovantes>([](TF_eDoc_Impressao_Comprovantes& d) { d.B_Visualiza->Click(); });
        for (int i = 0; i < 2; ++i)
            modal.On<TF_Preview>([&textos, nome, i](TF_Preview& p) {
                textos << TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i));
                p.B_Sair->Click();
            });
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

std::vector<Item> caixas(int n)
{
    return std::vector<Item>(size_t(n), Item{"CX", 2, 2, 10.5, 10});
}

TEST_F(ComprovantesEntregaTest, QualifyingNotesOpenTheDialogAndAnyRefusedNoteStopsEverything)
{
    const struct
    {
        const char* situacao;
        int forma;
        int categoria;
        bool qualifica;
    } casos[] = {
        {"A", 1, kCategoriaVenda, true},    // authorised
        {"C", 1, kCategoriaVenda, true},    // cancelled
        {"P", 9, kCategoriaVenda, true},    // pending, emitted in contingency
        {"P", 1, kCategoriaSemValor, true}, // pending, normal, a category without fiscal validity
        {"D", 1, kCategoriaVenda, false},   // in typing, normal
    };
    int id = 961000;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + std::to_string(c.forma) + std::to_string(c.categoria));
        dialogs.Clear();
        ++id;
        romaneio(id, "ABC1D23");
        nota(id, id - 961000 + 500, "A", 1, id, caixas(1)); // an authorised neighbour on the same list
        nota(id + 500, id - 961000 + 900, c.situacao, c.forma, id, caixas(1), c.categoria);
        TF_eDoc janela;
        seleciona(janela, {id});
        InsereClausulaIn(13, 1); // left by an earlier print
        const int mostradas = int(modal.Shown().size());
        if (c.qualifica)
            modal.Close(QStringLiteral("TF_eDoc_Impressao_Comprovantes"), ui::mrCancel);
        janela.btnComprovantes->Click();
        EXPECT_EQ(int(modal.Shown().size()) - mostradas, c.qualifica ? 1 : 0);
        if (c.qualifica) {
            EXPECT_EQ(dialogs.Count(), 0);
            EXPECT_TRUE(chave(13).isEmpty());
        } else {
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Os Documentos %1 não serão impressos pois não se encontram "
                                                         "Autorizados, Cancelados ou Denegados!")
                                              .arg(id - 961000 + 900));
            EXPECT_EQ(chave(13), QList<int>{1}) << "nothing started";
        }
    }
}

TEST_F(ComprovantesEntregaTest, NoSelectionWarnsAndTheDialogWithoutOptionsStaysOpen)
{
    TF_eDoc janela;
    seleciona(janela, {961999});
    janela.btnComprovante->Click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Nenhum Documento Selecionado para Impressão do Comprovante!"));
    EXPECT_TRUE(modal.Shown().isEmpty());

    romaneio(962000, "ABC1D23");
    nota(962000, 10, "A", 1, 962000, caixas(1));
    seleciona(janela, {962000});
    dialogs.Clear();
    modal.On<TF_eDoc_Impressao_Comprovantes>([this](TF_eDoc_Impressao_Comprovantes& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Impressão Comprovantes"));
        EXPECT_TRUE(d.cbxComprovanteEntrega->Checked());
        EXPECT_TRUE(d.cbxRelacaoCanhotos->Checked());
        d.cbxComprovanteEntrega->SetChecked(false);
        d.cbxRelacaoCanhotos->SetChecked(false);
        for (ui::SpeedButton* b : {d.B_Visualiza, d.B_Imprime}) {
            dialogs.Clear();
            b->Click();
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não foi selecionado uma opção para impressão!"));
            EXPECT_EQ(d.ModalResult(), ui::mrNone) << "stays open";
        }
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("ImpressaoComprovantes.png")));
        d.B_Sair->Click();
    });
    janela.btnComprovante->Click();
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(ComprovantesEntregaTest, AReceiptOf27ItemsPrintsThreePagesOfTwoCopiesWithTheTotalsOnTheLast)
{
    romaneio(963000, "ABC1D23");
    nota(963000, 1234, "A", 1, 963000, caixas(27));
    titulo(963001, 963000, "1234-1", "2027-01-07", 540);
    TF_eDoc janela;
    seleciona(janela, {963000});

    QStringList textos;
    modal.On<TF_eDoc_Impressao_Comprovantes>([](TF_eDoc_Impressao_Comprovantes& d) {
        d.cbxRelacaoCanhotos->SetChecked(false);
        d.B_Visualiza->Click();
    });
    modal.On<TF_Preview>([&textos](TF_Preview& p) {
        textos << TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("comprovante_27_itens"));
        p.B_Sair->Click();
    });
    janela.btnComprovantes->Click();
    ASSERT_EQ(textos.size(), 1);
    EXPECT_EQ(textos[0], GOLDEN("comprovante_27_itens.txt"));
    EXPECT_EQ(textos[0].count(QStringLiteral("1a. Via")), 3);
    EXPECT_EQ(textos[0].count(QStringLiteral("2a. Via")), 3);
    EXPECT_EQ(textos[0].count(QStringLiteral("...............")), 4) << "both copies of pages 1 and 2";
    EXPECT_EQ(chave(13), QList<int>{963000}) << "the order of each page";

    // The pages the receipt walked (the page query as the print left it, over 13 lines).
    db::Query& paginas = *janela.comprovantes().Q_ComprovanteQuebra;
    QStringList linhas;
    for (paginas.First(); !paginas.Eof(); paginas.Next())
        linhas << paginas.FieldByName(QStringLiteral("QUEBRA"))->AsString() + QLatin1Char('/') +
                      paginas.FieldByName(QStringLiteral("QUEBRA_FINAL"))->AsString() + QLatin1Char(' ') +
                      paginas.FieldByName(QStringLiteral("inicio_selecao"))->AsString() + QLatin1Char('-') +
                      paginas.FieldByName(QStringLiteral("fim_selecao"))->AsString();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1/3 1-13"), QStringLiteral("2/3 14-26"), QStringLiteral("3/3 27-39")}));

}

TEST_F(ComprovantesEntregaTest, VolumesAndWeightFollowTheUnitAndTheReceiptSentenceSpellsTheTotal)
{
    romaneio(964000, "ABC1D23");
    // KG: volumes are the outgoing boxes, the weight what the NF-e invoices; CX the other way.
    nota(964000, 77, "A", 1, 964000, {{"KG", 25.5, 3, 99, 20}, {"CX", 4, 77, 48.2, 181.89}});
    nota(964001, 78, "A", 1, 964000, {{"KG", 123.456, 6, 123.456, 10}});
    for (const char* fone : {"1, 'PR', '67 3321-0001'", "2, 'CE', '67 98888-7777'", "3, 'CO', '67 3321-0002'"})
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE, TIPO_TELEFONE, NUMERO, "
                               "ID_ENTIDADE) VALUES (%1, 960001)")
                    .arg(QLatin1String(fone)));
    ComprovantesEntrega c;
    db::Query& itens = *c.Q_Comprovante;
    itens.ParamByName(QStringLiteral("id_nota_fiscal"))->Value = 964000;
    itens.ParamByName(QStringLiteral("inicio"))->Value = 1;
    itens.ParamByName(QStringLiteral("fim"))->Value = 13;
    itens.Open();
    ASSERT_EQ(itens.RecordCount(), 2);
    const struct
    {
        double volumes, peso, total;
    } esperado[] = {{3, 25.5, 510}, {4, 48.2, 727.56}};
    int i = 0;
    for (itens.First(); !itens.Eof(); itens.Next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("volumes"))->AsFloat(), esperado[i].volumes);
        EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("peso"))->AsFloat(), esperado[i].peso);
        EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("valor_total"))->AsFloat(), esperado[i].total);
        EXPECT_EQ(itens.FieldByName(QStringLiteral("telefones"))->AsString(), QStringLiteral("67 3321-0001 / 67 3321-0002"));
        EXPECT_EQ(itens.FieldByName(QStringLiteral("nome_cpf_cnpj"))->AsString(),
                  QStringLiteral("MERCADO BOM PRECO LTDA (12.345.678/0001-95)"));
    }

    db::Query& total = *c.Q_ComprovanteTotal;
    for (const auto& [nota, texto, valor] :
         {std::tuple{964000, "1.237,56", 1237.56}, std::tuple{964001, "1.234,56", 1234.56}}) {
        total.Close();
        total.ParamByName(QStringLiteral("id_nota_fiscal"))->Value = nota;
        total.Open();
        EXPECT_EQ(total.FieldByName(QStringLiteral("dados_recibo"))->AsString(),
                  QStringLiteral("Recebemos de MERCADO BOM PRECO LTDA (12.345.678/0001-95) a importância de R$ ") +
                      QLatin1String(texto));
        EXPECT_DOUBLE_EQ(total.FieldByName(QStringLiteral("valor_total"))->AsFloat(), valor);
        // The receipt's total is the note's.
        EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :I"),
                                  {{QStringLiteral("I"), nota}})
                             .toDouble(),
                         valor);
    }

    // Without typed numbers, the entity's phone and mobile.
    exec("DELETE FROM TARVO_VEN.ENTIDADE_TELEFONE");
    itens.Close();
    itens.Open();
    EXPECT_EQ(itens.FieldByName(QStringLiteral("telefones"))->AsString(), QStringLiteral("67 3333-1111 / 67 99999-0000"));
}

TEST_F(ComprovantesEntregaTest, BothPrintoutsOnScreenShowTheStubListAfterTheReceiptGroupedByShippingList)
{
    romaneio(965000, "ABC1D23");
    romaneio(965100, "XYZ9K88");
    nota(965001, 301, "A", 1, 965000, caixas(2));
    nota(965002, 302, "C", 1, 965000, caixas(1));
    nota(965101, 303, "A", 1, 965100, {{"KG", 123.456, 6, 123.456, 10}});
    TF_eDoc janela;
    seleciona(janela, {965000, 965100});
    janela.comprovantes().ppCanhotos.PrintDate = QDateTime(QDate(2026, 12, 11), QTime(8, 30));
    QStringList textos;
    visualizaAmbos(textos, "comprovantes_dois_romaneios");
    janela.btnComprovantes->Click();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[0].contains(QStringLiteral("Comprovante de Entrega"))) << "the receipt first";
    EXPECT_EQ(textos[1], GOLDEN("relacao_canhotos.txt"));
    EXPECT_EQ(chave(13), (QList<int>{965001, 965002, 965101})) << "the stub list's invoices";

    // Each stub's bar code is its access key in Code 128.
    ComprovantesEntrega& c = janela.comprovantes();
    const QVector<QVector<print::PlacedItem>>& paginas = c.ppCanhotos.Pages();
    QStringList chaves;
    const db::Result r = db.exec(QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL "
                                                "IN (965001, 965002, 965101) ORDER BY ID_NOTA_FISCAL"));
    for (int i = 0; i < r.rowCount(); ++i)
        chaves << r.at(i, 0).toString();
    QList<QImage> imagens;
    for (const auto& pagina : paginas)
        for (const print::PlacedItem& item : pagina)
            if (item.kind == print::ElementKind::Image && !item.image.isNull())
                imagens << item.image;
    ASSERT_EQ(imagens.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(imagens[i], sys::RenderBarcode(sys::BarcodeType::Code128, chaves[i], 1, 50)) << i;
}

TEST_F(ComprovantesEntregaTest, TraceabilityPagesOnlyForAnEnablingCompanyWithSlaughterRecords)
{
    romaneio(966000, "ABC1D23");
    nota(966000, 401, "A", 1, 966000, {{"KG", 50, 2, 50, 30}});
    exec("INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (966001, 'BOVINO MACHO')");
    exec("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA) VALUES (966002, 1, "
         "DATE '2026-12-08')");
    exec("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA_ABATE, ID_ESPECIE) VALUES "
         "(966003, 966002, 17, 966001)");
    exec("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA_ABATE, ID_ESPECIE) VALUES "
         "(966004, 966002, 18, 966001)");
    exec("INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
         "VALOR_UNITARIO) VALUES (966005, 966000, 960021, 50, 30)");
    exec("INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, "
         "QUANTIDADE, ID_REGISTRO_ABATE) VALUES (966006, 966005, 960021, 24.5, 1, 966003)");
    exec("INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, "
         "QUANTIDADE, ID_REGISTRO_ABATE) VALUES (966007, 966005, 960021, 25.5, 1, 966004)");
    const struct
    {
        int habilita;
        bool registros;
        bool resumo;
    } casos[] = {{1, true, true}, {0, true, false}, {1, false, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.habilita) + std::to_string(caso.registros));
        exec("UPDATE TARVO_VEN.PARAMETROS SET IMP_RASTREAB_COMPROV_ENTREGA = :H WHERE CODIGO_EMPRESA = 1",
             {{QStringLiteral("H"), caso.habilita}});
        exec("UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET ID_REGISTRO_ABATE = CASE WHEN :R = 1 THEN 966003 + "
             "ID_ITEM_PEDIDO_LOTE - 966006 END",
             {{QStringLiteral("R"), caso.registros ? 1 : 0}});
        TF_eDoc janela;
        seleciona(janela, {966000});
        QString texto;
        int paginas = 0;
        modal.On<TF_eDoc_Impressao_Comprovantes>([](TF_eDoc_Impressao_Comprovantes& d) {
            d.cbxRelacaoCanhotos->SetChecked(false);
            d.B_Visualiza->Click();
        });
        modal.On<TF_Preview>([&](TF_Preview& p) {
            texto = TextoImpresso(*p.ppViewer1->Report(),
                                  QStringLiteral("comprovante_rastreabilidade_%1%2").arg(caso.habilita).arg(caso.registros));
            paginas = p.ppViewer1->Report()->PageCount();
            p.B_Sair->Click();
        });
        janela.btnComprovantes->Click();
        EXPECT_EQ(paginas, caso.resumo ? 2 : 1);
        EXPECT_EQ(texto.contains(QStringLiteral("Recebi (emos) a Mercadoria em Perfeito Estado")), caso.resumo);
        if (caso.resumo) {
            EXPECT_EQ(texto.section(QChar::fromLatin1('\f'), 1), GOLDEN("comprovante_rastreabilidade.txt"));
        }
    }
}

TEST_F(ComprovantesEntregaTest, AFailureWhilePrintingReachesTheErrorDialogAndClearsTheOrders)
{
    romaneio(967000, "ABC1D23");
    nota(967000, 501, "A", 1, 967000, caixas(14));
    TF_eDoc janela;
    seleciona(janela, {967000});
    // The totals of the second page cannot be read.
    janela.comprovantes().Q_ComprovanteTotal->SQL =
        QStringLiteral("SELECT * FROM TARVO_MAT.TABELA_QUE_NAO_EXISTE WHERE 1 = :id_nota_fiscal");
    modal.On<TF_eDoc_Impressao_Comprovantes>([](TF_eDoc_Impressao_Comprovantes& d) { d.B_Visualiza->Click(); });
    // As the button's click runs in the window.
    ui::Guard([&] { janela.btnComprovantes->Click(); });
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtError);
    EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"), Qt::CaseInsensitive))
        << dialogs.LastText().toStdString();
    EXPECT_TRUE(chave(13).isEmpty());
}

TEST_F(ComprovantesEntregaTest, ACompanyShowingComposedProductsPrintsTheComposedProductOfTheBoxes)
{
    romaneio(968000, "ABC1D23");
    nota(968000, 601, "A", 1, 968000, {{"KG", 40, 4, 40, 25}});
    exec("INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, UNIDADE_PESO) VALUES "
         "(960030, 'KIT01', 'KIT CHURRASCO', 'KG')");
    for (int filho : {960021, 960020})
        exec("INSERT INTO TARVO_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO) VALUES (960030, :F)",
             {{QStringLiteral("F"), filho}});
    for (int caixa = 1; caixa <= 4; ++caixa)
        exec("INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
             "PESO, QUANTIDADE, ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_PRODUTO_PAI) VALUES (:K, 1, 960021, 10.25, 1, "
             "96800001, 960030)",
             {{QStringLiteral("K"), 968100 + caixa}});
    ComprovantesEntrega c;
    db::Query& itens = *c.Q_Comprovante;
    const struct
    {
        int exibe;
        const char *produto, *descricao;
        double volumes, peso, total;
    } casos[] = {{1, "KIT01", "KIT CHURRASCO", 2, 41, 1000}, {0, "KG002", "ALCATRA BOVINA RESFRIADA", 4, 40, 1000}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.exibe);
        exec("UPDATE TARVO_VEN.PARAMETROS SET EXIBE_PROD_PAI_COMPOSICAO = :E WHERE CODIGO_EMPRESA = 1",
             {{QStringLiteral("E"), caso.exibe}});
        itens.Close();
        itens.ParamByName(QStringLiteral("id_nota_fiscal"))->Value = 968000;
        itens.ParamByName(QStringLiteral("inicio"))->Value = 1;
        itens.ParamByName(QStringLiteral("fim"))->Value = 13;
        itens.Open();
        ASSERT_EQ(itens.RecordCount(), 1);
        EXPECT_EQ(itens.FieldByName(QStringLiteral("codigo_produto"))->AsString(), QLatin1String(caso.produto));
        EXPECT_EQ(itens.FieldByName(QStringLiteral("descricao"))->AsString(), QLatin1String(caso.descricao));
        EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("volumes"))->AsFloat(), caso.volumes);
        EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("peso"))->AsFloat(), caso.peso);
        EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("valor_total"))->AsFloat(), caso.total) << "what the note bills";
    }
}

TEST_F(ComprovantesEntregaTest, AManualInvoiceTakesItsItemsNoteAndTitleWhereItHasNoOrder)
{
    romaneio(969000, "MAN0A11");
    exec("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, "
         "SERIE, ESPECIE, TIPO_NOTA, SEQUENCIAL_NOTA) VALUES (969000, 'A', 1, 1, 701, '1', 'NFE', 'NS', 969000)");
    exec("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE, "
         "ID_NOTA_FISCAL, CODIGO_CLIENTE, DATA_EMISSAO, SEQUENCIAL_ROMANEIO, ORIGEM, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "SEQUENCIAL_CONDICAO_PAGAMENTO, PLACA_VEICULO) VALUES (969000, 1, 701, '1', 'NFE', 969000, 960001, "
         "DATE '2026-12-12', 969000, 'M', 960010, 960012, 'NOT4A22')");
    exec("INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, "
         "DESCRICAO, QUANTIDADE, PESO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, VALOR_ICMS_ST) "
         "VALUES (969001, 969000, 960020, 'PICANHA EM PECAS', 3, 31.5, 50, 150, 'CX', 12.34)");
    exec("INSERT INTO TARVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, DESCRICAO, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, "
         "SEQUENCIAL_ITEM_NOTA_SERVICO) VALUES (969001, 969000, 'PICANHA EM PECAS', 3, 50, 150, 969001)");
    exec("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, CODIGO_CLIENTE, "
         "CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO, VALOR) VALUES (969002, 1, '701-1', 960001, 960003, "
         "960013, DATE '2027-01-11', 162.34)");
    exec("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) "
         "VALUES (969002, 969000)");
    ComprovantesEntrega c;
    db::Query& itens = *c.Q_Comprovante;
    itens.ParamByName(QStringLiteral("id_nota_fiscal"))->Value = 969000;
    itens.ParamByName(QStringLiteral("inicio"))->Value = 1;
    itens.ParamByName(QStringLiteral("fim"))->Value = 13;
    itens.Open();
    ASSERT_EQ(itens.RecordCount(), 1);
    const struct
    {
        const char* coluna;
        const char* valor;
    } esperado[] = {
        {"codigo_produto", "CX001"},       {"descricao", "PICANHA EM PECAS"}, {"unidade", "CX"},
        {"nome_representante", "CARLOS VENDEDOR"}, {"especie_cobranca", "BOLETO BANCARIO"},
        {"condicao_pagamento", "28 DIAS"}, {"placa", "NOT4A22"},           {"romaneio", "969000"},
        {"categoria", "VENDA ATACADO"},
    };
    for (const auto& e : esperado)
        EXPECT_EQ(itens.FieldByName(QLatin1String(e.coluna))->AsString(), QLatin1String(e.valor)) << e.coluna;
    EXPECT_TRUE(itens.FieldByName(QStringLiteral("pedido"))->IsNull());
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("volumes"))->AsFloat(), 3);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("peso"))->AsFloat(), 31.5);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("valor_total"))->AsFloat(), 162.34) << "with the ICMS ST";
}

TEST_F(ComprovantesEntregaTest, PrintingSendsTheCheckedPrintoutsToThePrinterInOrder)
{
    romaneio(970000, "ABC1D23");
    nota(970000, 801, "A", 1, 970000, caixas(1));
    const struct
    {
        bool comprovante, canhotos;
        QStringList esperado;
    } casos[] = {
        {true, true, {QStringLiteral("Comprovante de Entrega"), QStringLiteral("Relação de Canhotos")}},
        {false, true, {QStringLiteral("Relação de Canhotos")}},
        {true, false, {QStringLiteral("Comprovante de Entrega")}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.esperado.join(QLatin1Char('+')).toStdString());
        TF_eDoc janela;
        seleciona(janela, {970000});
        QStringList impressos;
        janela.comprovantes().Saida = [&impressos](print::Report& r, bool tela) {
            EXPECT_FALSE(tela);
            impressos << r.Title;
        };
        modal.On<TF_eDoc_Impressao_Comprovantes>([&caso](TF_eDoc_Impressao_Comprovantes& d) {
            d.cbxComprovanteEntrega->SetChecked(caso.comprovante);
            d.cbxRelacaoCanhotos->SetChecked(caso.canhotos);
            d.B_Imprime->Click();
        });
        janela.btnComprovante->Click();
        EXPECT_EQ(impressos, caso.esperado);
    }
}

} // namespace
