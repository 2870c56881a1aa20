// The slaughter list of a lot read back from its PDF: carcass lines with sex and flags, the lot's
// weights, losses and yields with their guards, the negotiation per purchase unit and Funrural rate,
// the occurrences that take kilograms off, the refusal without a Funrural rate, an empty lot, and
// the demo lot in the preview.
#include "printouts/TF_OrdemCompraDetalheRomaneioAbate.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TextoImpresso.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The list of the lot as pdftotext reads it from the preview; the text and the first page are left
// under nome beside the test.
QString RomaneioDoLote(ModalDriver& modal, double lote, const QString& nome,
                       const std::function<void(TF_OrdemCompraDetalheRomaneioAbate&)>& tambem = {})
{
    // Filled by the handler below while visualizarRomaneio is running. If no preview opens, it
    // stays empty and the handler stays pending, which the checks after the call report.
    QString texto;
    // The handler has to be queued before the form is used: the preview is modal, so
    // visualizarRomaneio returns only once something has closed it.
    modal.On<TF_Preview>([&](TF_Preview& preview) {
        texto = TextoImpresso(*preview.ppViewer1->Report(), nome);
        // This runs while the preview is still open, the one moment when the caller can read the
        // form's datasets: by the time RomaneioDoLote returns, the form has been freed and its
        // global pointer is null.
        if (tambem)
            tambem(*F_OrdemCompraDetalheRomaneioAbate);
        // Closing the preview lets visualizarRomaneio return. Without this click the test would
        // hang in the modal loop.
        preview.B_Sair->Click();
    });
    UsaELibera(F_OrdemCompraDetalheRomaneioAbate, nullptr,
               [&](TF_OrdemCompraDetalheRomaneioAbate& janela) { janela.visualizarRomaneio(lote); });
    // These are EXPECT and not ASSERT, so the text is still returned and the caller's own checks
    // run too. Together they show that the queued preview did open and that neither the preview
    // nor the form outlives the call.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(F_Preview.isNull());
    EXPECT_TRUE(F_OrdemCompraDetalheRomaneioAbate.isNull());
    return texto;
}

// Each entry is a regular expression searched for on its own in the whole text, so the order of
// the entries proves nothing about the order on paper. Literal parentheses, dollar signs and dots
// need escaping, and \s+ bridges the column gaps that pdftotext leaves. A miss prints the pattern
// with the full text and the loop goes on to the next one.
void Contem(const QString& texto, std::initializer_list<const char*> trechos)
{
    for (const char* t : trechos)
        EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(t)))) << t << "\n"
                                                                              << texto.toStdString();
}

// Lot 70 carries all the data and lot 71, of the same order, has no registrations. Tests start
// from these rows and change single columns with UPDATE before printing. SetUp inserts fixed keys,
// so it relies on a database that doesn't hold them yet; gtest builds a new fixture object for
// each test.
class RomaneioAbate : public ::testing::Test
{
protected:
    // Lot 70 of order 700: three registrations (a cow, one without sex, one sent to rendering),
    // occurrences with and without a discount, its trip on the plant scale and its price lines.
    void SetUp() override
    {
        // The rows depend on each other. Carcasses weigh 150+150, 140 with no second side, and
        // 100+100, together 640 kg, the last one typed as rendering. The first price line repeats
        // the first two carcasses: 300+140 = 440 kg, less the 5 kg occurrence, gives 435. Changing
        // one weight means changing the price lines and the expected texts as well. Statements are
        // split at a semicolon followed by a line break, so the last one has none.
        const QString linhas = QStringLiteral(R"(
INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (10, 123, 'Produtor Teste');
INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (11, 45, 'Assessor Teste');
INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, TIPO_PESSOA) VALUES (10, 'F');
INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, FUNRURAL_PESSOA_FISICA, FUNRURAL_PESSOA_JURIDICA, FUNDESA_CALCULAR,
  VALOR_FUNDESA_CABECA) VALUES (1, 1.5, 2.05, 1, 2.5);
INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, UNIDADE_COMPRA) VALUES (1, 'A');
INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_ENTIDADE_PROPRIETARIO,
  ID_ENTIDADE_ACESSOR, PESO_MORTO) VALUES (700, 1, 10, 11, 1);
INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, DATA, PESO_FAZENDA)
  VALUES (70, 700, 3, 2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 1100);
INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (71, 700, 4);
INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 'BOI');
INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (2, 'VACA');
INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, GRAXARIA) VALUES (1, 'Normal', 0);
INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, GRAXARIA) VALUES (3, 'Graxaria', 1);
INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (24, 'Padrão');
INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, ID_ESPECIE_GADO, DESCRICAO)
  VALUES (5, 1, 1, 'Pesado');
INSERT INTO TARVO_PEC.IDADE (ID_IDADE, DESCRICAO) VALUES (2, 'Dois dentes');
INSERT INTO TARVO_PEC.TIPIFICACAO_CARCACA (ID_TIPIFICACAO_CARCACA, DESCRICAO) VALUES (3, 'Fêmea');
INSERT INTO TARVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, DESCRICAO) VALUES (91, 'Câmara Fria 1');
INSERT INTO TARVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO) VALUES (9101, 91);
INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO1, PESO2,
  ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_CARCACA, ID_ENDERECO_ALMOXARIFADO)
  VALUES (1, 70, 2, 150, 150, 5, 24, 3, 9101);
INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO1, PESO2)
  VALUES (2, 70, 1, 140, NULL);
INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO1, PESO2)
  VALUES (3, 70, 1, 100, 100);
INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, SEQUENCIA_ABATE,
  ID_ESPECIE, ID_TIPIFICACAO, SEXO, ID_IDADE) VALUES (21, 70, 1, 1, 2, 1, 'F', 2);
INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, SEQUENCIA_ABATE,
  ID_ESPECIE, ID_TIPIFICACAO, SEXO) VALUES (22, 70, 2, 2, 1, 1, '');
INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, SEQUENCIA_ABATE,
  ID_ESPECIE, ID_TIPIFICACAO, SEXO) VALUES (23, 70, 3, 3, 1, 3, 'M');
INSERT INTO TARVO_PEC.OCORRENCIA_QUALIDADE (ID_OCORRENCIA_QUALIDADE, TIPO_OCORRENCIA, DESCRICAO, DESCONTO_KG)
  VALUES (1, 'Contusão', 'Contusão no traseiro', 1);
INSERT INTO TARVO_PEC.OCORRENCIA_QUALIDADE (ID_OCORRENCIA_QUALIDADE, TIPO_OCORRENCIA, DESCRICAO, DESCONTO_KG)
  VALUES (2, 'Observação', 'Hematoma superficial', 0);
INSERT INTO TARVO_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE,
  ID_OCORRENCIA_QUALIDADE, DESCONTO_QUILOS) VALUES (1, 21, 1, 5);
INSERT INTO TARVO_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE,
  ID_OCORRENCIA_QUALIDADE, DESCONTO_QUILOS) VALUES (2, 22, 2, 0);
INSERT INTO TARVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_ORDEM_COMPRA_GADO, PESO_BRUTO, PESO_TARA, PESO_LIQUIDO,
  ID_LOTE_ABATE) VALUES (1, 700, 17000, 16000, 1000, 70);
INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO,
  NUMERO_NOTA_FISCAL_PRODUTOR, ESPECIE) VALUES (1, 700, 555, 'NFP');
INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO,
  NUMERO_NOTA_FISCAL_PRODUTOR, ESPECIE) VALUES (2, 700, 777, 'GTA');
INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO,
  ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, ID_IDADE, QUANTIDADE, PESO, DESCONTO_PESO, PESO_LIQUIDO, VALOR_UNITARIO)
  VALUES (1, 70, 'M', 1, 1, 24, 2, 2, 440, 5, 435, 300);
INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO,
  ID_TIPIFICACAO_GADO, QUANTIDADE, PESO, DESCONTO_PESO, PESO_LIQUIDO, VALOR_UNITARIO)
  VALUES (2, 70, 'M', 1, 3, 1, 200, 0, 200, 100);
INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO, QUANTIDADE,
  PESO, PESO_LIQUIDO, VALOR_UNITARIO) VALUES (3, 70, 'V', 1, 9, 999, 999, 999);
INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO, QUANTIDADE,
  PESO, PESO_LIQUIDO, VALOR_UNITARIO) VALUES (4, 70, 'M', 2, 0, 0, 0, 999)
)");
        // Price lines: dead weight at 300 and 100 a unit; a live-weight line and one without
        // weight stay out of the negotiation.
        for (const QString& linha : linhas.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            db.exec(linha.trimmed());
    }

    QString Romaneio(double lote, const std::function<void(TF_OrdemCompraDetalheRomaneioAbate&)>& tambem = {})
    {
        return RomaneioDoLote(modal, lote, QStringLiteral("RomaneioAbate.txt"), tambem);
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// Covers the whole sheet in one print: header, carcass lines, summary, weights and occurrences.
// The summary takes its species from the price lines and not from the registrations, so the cow of
// registration 1 is counted there among the two BOI heads.
TEST_F(RomaneioAbate, ListsEachRegistrationWithTheLotsFiguresAndDiscountedOccurrences)
{
    // How the expected figures arise: net weights are 1100-5 = 1095 and 1000-5 = 995, so the
    // averages over 3 heads are 365,00 and 331,67, and 640/3 = 213,33 for the carcasses. The farm
    // yield uses all carcasses, 640/1095 = 58,45 %, while the plant yield leaves rendering out,
    // 440/995 = 44,22 %. The loss is 1100-1000 = 100 kg, 33,33 a head and 100/1100 = 9,09 %.
    const QString texto = Romaneio(70);
    Contem(texto,
           {"Romaneio Abate", "Data Abate\\s+02/03/2026", "Lote\\s+3", "Ordem de Compra\\s+700",
            "Sequência\\s+2", "Fornecedor\\s+00000123 - Produtor Teste",
            "Assessor Pecuário\\s+00000045 - Assessor Teste", "NF Produtor\\s+555", "GTA\\s+777",
            // Sex "F" reads FÊMEA, an empty one MACHO; a missing side weighs 0.
            "1\\s+300,00\\s+FÊMEA\\s+2 - Dois dentes\\s+Fêmea\\s+24 - Padrão\\s+Pesado\\s+Sim\\s+Normal\\s+"
            "91 - Câmara Fria 1",
            "2\\s+140,00\\s+MACHO\\s+Sim\\s+Normal", "3\\s+200,00\\s+MACHO\\s+Não\\s+Graxaria",
            "Emissão:\\s+\\d\\d/\\d\\d/\\d{4} \\d{1,2}:\\d\\d", "Pag\\.:\\s+1",
            // Summary: the dead-weight lines and their totals.
            "Resumo do Abate", "BOI\\s+Normal\\s+Padrão\\s+Dois dentes\\s+2\\s+435,00",
            "BOI\\s+Graxaria\\s+1\\s+200,00", "Total\\s+3\\s+635,00",
            // Farm 1.100 and plant 1.000 gross; 5 kg of occurrences off both; 440 kg of the
            // 640 carcass kilograms are not for rendering.
            "Peso Balança\\s+1.100,00\\s+1.000,00", "Média Peso Liquido\\s+365,00\\s+331,67\\s+213,33",
            "Rendimento/Quebra\\s+58,45 %\\s+44,22 %", "Cabeças\\s+3\\s+Peso Carcaça\\s+640,00",
            "Ocorrências Abate", "1\\s+VACA\\s+Contusão\\s+1 - Contusão no traseiro\\s+5,00",
            "Total Desconto \\(Kg\\)\\s+5,00", "Peso\\s+100,00\\s+Propriedade\\s+1.095,00",
            "Média/Cabeça\\s+33,33\\s+Frigorífico\\s+995,00", "Percentual\\s+9,09 %\\s+Carcaças\\s+640,00"});
    // The second occurrence takes off 0 kg, so it must not appear in the list of discounts.
    EXPECT_FALSE(texto.contains(QStringLiteral("Hematoma")));
    // The negotiation block prints only when AGRUPAR_ITENS_VALOR_UNITARIO is set, and SetUp leaves
    // it out.
    EXPECT_FALSE(texto.contains(QStringLiteral("Negociação")));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

// The farm weight is the divisor of both the loss percentage and the farm yield. At zero, the
// farm's net weight stays 0,00 instead of becoming -5, and the loss is 0,00 instead of 0-1000. The
// plant's own figures, 331,67 and 44,22 %, must not change.
TEST_F(RomaneioAbate, AFarmWeightOfZeroGivesNoLossAndNoFarmYield)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET PESO_FAZENDA = 0 WHERE ID_LOTE_ABATE = 70"));
    const QString texto = Romaneio(70, [](TF_OrdemCompraDetalheRomaneioAbate& janela) {
        // pdftotext joins the short "0 %" into "0%": the texts are checked as printed here.
        for (const char* campo : {"PERCENTUAL_QUEBRA", "RENDIMENTO_PROPRIEDADE"})
            EXPECT_EQ(janela.QRelatorio->FieldByName(QLatin1String(campo))->AsString(), QStringLiteral("0 %"))
                << campo;
    });
    Contem(texto, {"Peso Balança\\s+0,00\\s+1.000,00", "Média Peso Liquido\\s+0,00\\s+331,67\\s+213,33",
                   "Rendimento/Quebra\\s+0 ?%\\s+44,22 %", "Peso\\s+0,00\\s+Propriedade\\s+0,00",
                   "Média/Cabeça\\s+0,00", "Percentual\\s+0 ?%"});
}

// Runs the same price lines through two units and two sources of the rate. Fundesa goes by heads
// and not by value, so 2 heads at 2,50 cost 5,00 in both cases.
TEST_F(RomaneioAbate, NegotiationByPurchaseUnitWithTheOrdersOrTheCompanysFunruralRate)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = 1"));
    const struct
    {
        // With A the price is per arroba of 15 kg: 435/15 x 300 = 8.700,00, less 1,5 % (130,50)
        // and 5,00, leaves 8.564,50. With K it is per kilogram: 435 x 300 = 130.500,00, less 2 %
        // (2.610,00) and 5,00, leaves 127.885,00.
        const char* unidade;
        // A rate of 0 on the order counts as not given and falls back to the company's rate, here
        // the one for a natural person because the supplier's TIPO_PESSOA is F. A rate above zero
        // on the order wins over the company's.
        double aliquotaOrdem;
        // An initializer_list doesn't own its strings' array. The braces written directly in casos
        // keep that array alive as long as casos itself; a list assigned from a temporary later
        // would dangle.
        std::initializer_list<const char*> trechos;
    } casos[] = {
        // 435 kg at 300 an arroba and 200 kg at 100; Funrural at the company's 1,5 %, Fundesa 2,50 a head.
        {"A",
         0,
         {"Negociação Peso de Carcaça \\(Morto\\)", "Valor \\(@\\)", "Funrural 1.50%", "Fundesa R\\$ 2.50",
          "BOI\\s+Normal\\s+2\\s+440,00\\s+5,00\\s+435,00\\s+300,00\\s+"
          "8.700,00\\s+130,50\\s+5,00\\s+8.564,50",
          "BOI\\s+Graxaria\\s+1\\s+200,00\\s+0,00\\s+200,00\\s+100,00\\s+"
          "1.333,33\\s+20,00\\s+2,50\\s+1.310,83",
          "Total\\s+3\\s+640,00\\s+5,00\\s+635,00\\s+10.033,33\\s+150,50\\s+7,50\\s+9.875,33"}},
        // By the kilogram, at the rate typed on the order.
        {"K",
         2,
         {"Valor \\(KG\\)", "Funrural 2.00%",
          "435,00\\s+300,00\\s+130.500,00\\s+2.610,00\\s+5,00\\s+127.885,00"}},
    };
    // Both cases share one database, so each pass must set both the unit and the rate, or it would
    // inherit the value of the pass before. Romaneio queues a new preview handler each time.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.unidade);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = :U"),
                {{QStringLiteral("U"), QLatin1String(c.unidade)}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ALIQUOTA_FUNRURAL = :A"),
                {{QStringLiteral("A"), c.aliquotaOrdem}});
        const QString texto = Romaneio(70);
        Contem(texto, c.trechos);
        // 999 is the price of the two lines that must stay out, the live-weight one and the one
        // with zero weight, so its absence covers both.
        EXPECT_FALSE(texto.contains(QStringLiteral("999,00")));
    }
}

TEST_F(RomaneioAbate, NegotiationWithoutAFunruralRateIsRefusedAndNothingShown)
{
    // The order has no rate of its own either, which leaves no source for it. The company's rate
    // for legal persons is still 2,05, so this also shows that it isn't used for a supplier of
    // type F.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = 1, "
                           "FUNRURAL_PESSOA_FISICA = NULL"));
    // The answer is queued beforehand because the message appears inside visualizarRomaneio. The
    // Pending check further down proves that it was really asked.
    dialogs.Answer(ui::mrOk, kRomaneioSemAliquotaFunrural);
    // RomaneioDoLote doesn't fit here, since it expects a preview to open. The exception is caught
    // inside the lambda so that the form still exists when its two queries are checked for having
    // been closed.
    UsaELibera(F_OrdemCompraDetalheRomaneioAbate, nullptr, [](TF_OrdemCompraDetalheRomaneioAbate& janela) {
        EXPECT_THROW(janela.visualizarRomaneio(70), platform::Abort);
        EXPECT_FALSE(janela.QRelatorio->Active());
        EXPECT_FALSE(janela.Q_Negociacao->Active());
    });
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(modal.Shown().isEmpty());
}

// Lot 71 belongs to the same order and supplier as lot 70, yet the supplier's name must not print:
// without registrations only titles and labels remain. The yields are blank too, unlike the "0 %"
// of a lot with a zero farm weight, hence the patterns that want nothing between label and line
// end.
TEST_F(RomaneioAbate, ALotWithoutRegistrationsShowsAnEmptyList)
{
    const QString texto = Romaneio(71);
    Contem(texto, {"Romaneio Abate", "Resumo do Abate", "Ocorrências Abate", "Peso Balança\\s*\\n",
                   "Rendimento/Quebra\\s*\\n"});
    for (const char* ausente : {"MACHO", "FÊMEA", "%", "Produtor Teste", "Negociação"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente;
}

// Uses the demo data instead of the fixture's rows and prints the lot twice, because each queued
// handler serves one preview: the first run takes the pictures, the second reads the text.
TEST(RomaneioAbateDemo, ShowsTheDemoLotInThePreview)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = 1 WHERE CODIGO_EMPRESA = 1"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    // The screenshot of the preview as a user sees it, before the text is read back.
    modal.On<TF_Preview>([](TF_Preview& preview) {
        // The size is fixed before the first picture so that the image doesn't depend on the
        // window's default size.
        preview.resize(1200, 900);
        EXPECT_TRUE(ui::SaveScreenshot(
            preview,
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("RomaneioAbate.png"))));
        // The picture shows only the page on display, so the preview has to move to the last page
        // before the second one is taken.
        preview.ppViewer1->LastPage();
        EXPECT_TRUE(
            ui::SaveScreenshot(preview, QDir(QCoreApplication::applicationDirPath())
                                            .filePath(QStringLiteral("RomaneioAbateUltimaPagina.png"))));
        preview.B_Sair->Click();
    });
    UsaELibera(F_OrdemCompraDetalheRomaneioAbate, nullptr,
               [](TF_OrdemCompraDetalheRomaneioAbate& janela) { janela.visualizarRomaneio(404); });
    const QString texto = RomaneioDoLote(modal, 404, QStringLiteral("RomaneioAbateDemo.txt"));
    // The carcass weights of the demo lot are matched by shape only, digits with two decimals,
    // while the discounts and scale weights are fixed values that must follow any change to the
    // demo data.
    Contem(texto, {"Fornecedor\\s+00001001 - João Batista Ferreira", "NF Produtor\\s+7404",
                   "1\\s+\\d+,\\d\\d\\s+MACHO", "14\\s+\\d+,\\d\\d\\s+FÊMEA", "Câmara Fria 2",
                   "Negociação Peso de Carcaça \\(Morto\\)", "Funrural 1.50%", "Contusão no traseiro\\s+6,50",
                   "Abscesso vacinal\\s+3,00", "Peso Balança\\s+7.250,00\\s+7.070,00"});
    EXPECT_FALSE(texto.contains(QStringLiteral("Hematoma")));
}

} // namespace
