// The slip rules over one selection row: what each bank's slip carries, the observation template
// and its placeholders, the fixed instruction sentences, a run of titles through one slip object,
// the COM engine's values and refusals, and a demo title's slip written as a PDF.
#include "MensagemErro.h"
#include "TestDb.h"

#include "bank_slips/MotorBoleto.h"
#include "bank_slips/TgbTitulo.h"
#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

namespace {

QString U(const char* texto)
{
    return QString::fromUtf8(texto);
}

const char* const CnpjEmpresa = "12.345.678/0001-95";

ContextoBoleto Contexto(const QString& metodo = {}, int opcao = 0)
{
    ContextoBoleto c;
    c.Metodo_Faturamento = metodo;
    c.OpcaoValor = opcao;
    c.CEDENTE = U("FRIGORÍFICO DEMONSTRAÇÃO LTDA");
    c.CGC = QLatin1String(CnpjEmpresa);
    c.ENDERECO = QStringLiteral("ROD. BR 163, KM 10");
    c.CEP = QStringLiteral("79100000-X");
    c.BAIRRO = QStringLiteral("DISTRITO INDUSTRIAL");
    c.CIDADE = QStringLiteral("CAMPO GRANDE");
    c.UF = QStringLiteral("MSX");
    return c;
}

// A title of 1.000,00 of customer 3001 on account 900 of the bank, with the given columns changed.
LinhaBoleto Linha(int banco, const QVariantMap& mudancas = {})
{
    QVariantMap v{
        {"SEQUENCIAL_TITULO_RECEBER", 900},
        {"CODIGO_BANCO", banco},
        {"SEQ_CONTA_CORRENTE_DEFAULT", 900},
        {"NUMERO_TITULO", "NF 4521/1"},
        {"DATA_EMISSAO", QDateTime(QDate(2025, 4, 1), QTime())},
        {"DATA_VENCIMENTO", QDateTime(QDate(2025, 5, 1), QTime())},
        {"VALOR", 1000.0},
        {"MULTA", 2.0},
        {"MORA_DIARIA", 1.5},
        {"CODIGO_CEDENTE", "1234"},
        {"DIGITO_CEDENTE", "5"},
        {"CODIGO_EMPRESA_BANCO", "1234567"},
        {"CARTEIRA", "09"},
        {"CONTA_CORRENTE_DEFAULT", "0076543"},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "1"},
        {"NOME_CLIENTE", "SUPERMERCADOS BOM PREÇO LTDA"},
        {"TIPO_INSCRICAO", "J"},
        {"CNPJ_CLIENTE", "45112908000125"},
        {"ENDERECO", "AV. AFONSO PENA 2210"},
        {"BAIRRO", "CENTRO"},
        {"CIDADE", "CAMPO GRANDE"},
        {"UF", "MS"},
        {"CEP", "79002070"},
        {"COBRANCA_REGISTRADA", 1},
        {"TIPO_IDENTIFICADOR_BOLETO", 4},
        {"PARCELA", 1},
        {"CODIGO_CLIENTE_REPRESENTANTE", "3001/77"},
        {"NOTA_SAIDA", 4521},
        {"EMPRESA_LOCAL", 1},
    };
    for (auto it = mudancas.cbegin(); it != mudancas.cend(); ++it)
        v.insert(it.key(), it.value());
    return LinhaBoleto(v);
}

LinhaBoleto Agencia()
{
    return LinhaBoleto(QVariantMap{{"CODIGO_AGENCIA_DEFAULT", "3380"}, {"DIGITO_AGENCIA_DEFAULT", "4"}});
}

class MotorBoletoTest : public ::testing::Test
{
protected:
    // Bank `banco` with a template (null: none) and account 900 of it.
    void Banco(int banco, const QVariant& observacao = {})
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME, OBSERVACAO_BOLETO) VALUES "
                               "(:B, 'BANCO', :O)"),
                {{"B", banco}, {"O", observacao}});
    }
    void Conta(int utiliza, const QVariant& observacao, int flag)
    {
        db.exec(
            QStringLiteral(R"(INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO,
  UTILIZA_OBSERVACAO_BOLETO, OBSERVACAO_BOLETO, GERAR_OBS_PADRAO_VARIAVEIS) VALUES (900, 237, :U, :O, :F))"),
            {{"U", utiliza}, {"O", observacao}, {"F", flag}});
    }

    TestDb db;
};

// ---- Filling per bank

TEST_F(MotorBoletoTest, EachBankGetsItsCodeBeneficiaryAgreementWalletAndContract)
{
    struct Caso
    {
        int banco;
        QVariantMap mudancas;
        const char* codigo;
        const char* cedente;
        const char* digito;
        const char* convenio;
        const char* carteira;
        bool recusado; // the slip component has no layout for it
        std::function<void(const TgbTitulo&)> mais;
    };
    const QString recusa = QStringLiteral("não está disponível");
    const std::vector<Caso> casos = {
        // Bank 1 carries the company's bank code as agreement, like every bank but 224 and 707.
        {1, {}, "1", "000001234", "5", "1234567", "09", false, {}},
        {33, {{"CODIGO_CEDENTE", "1234567"}}, "33", "1234567", "5", "1234567", "09", false, {}},
        // Nine digits do not fit the bank's seven-digit field: the component refuses it.
        {33, {{"CODIGO_CEDENTE", "12345678"}}, "33", "012345678", "5", "1234567", "09", true, {}},
        {104,
         {{"CODIGO_CEDENTE", "123456"}},
         "104",
         "000123456",
         "5",
         "1234567",
         "09",
         false,
         [](const TgbTitulo& t) { EXPECT_FALSE(t.Cedente.Cedente7posicoes); }},
        {104,
         {{"CODIGO_CEDENTE", "1234567"}},
         "104",
         "001234567",
         "5",
         "1234567",
         "09",
         true,
         [](const TgbTitulo& t) { EXPECT_TRUE(t.Cedente.Cedente7posicoes); }},
        {107, {}, "237", "000001234", "5", "1234567", "09", false, {}},
        {741, {{"CARTEIRA_IMPRESSAO", "09"}}, "237", "000001234", "5", "1234567", "19", false, {}},
        {741, {}, "237", "000001234", "5", "1234567", "19", false, {}},
        {237, {{"CARTEIRA_IMPRESSAO", "06"}}, "237", "000001234", "5", "1234567", "06", false, {}},
        {224, {{"OPERACAO_DAYCOVAL", "OP77"}}, "224", "000001234", "5", "OP77", "09", true, {}},
        {707,
         {{"OPERACAO_DAYCOVAL", "OP77"},
          {"CODIGO_CEDENTE_DAYCOVAL", "555"},
          {"DIGITO_CEDENTE_DAYCOVAL", "4"}},
         "707",
         "000000555",
         "4",
         "OP77",
         "09",
         true,
         {}},
        {246, {{"CODIGO_CONVENIO_PAGAMENTO", "998877"}}, "246", "000001234", "5", "998877", "09", true, {}},
        {643, {{"CODIGO_CONVENIO_PAGAMENTO", "998877"}}, "643", "000001234", "5", "998877", "09", true, {}},
        {453,
         {{"IDENTIFICACAO_EMPRESA_COBRANCA", "ABCD12345678901"}},
         "453",
         "000001234",
         "5",
         "1234567",
         "CS-46",
         true,
         [](const TgbTitulo& t) {
             EXPECT_EQ(t.Cedente.ContaBancaria.TipoContrato, QStringLiteral("12"));
             EXPECT_EQ(t.Cedente.ContaBancaria.NumeroContrato, QStringLiteral("3456789"));
             EXPECT_EQ(t.Cedente.ContaBancaria.DigitoContrato, QStringLiteral("0"));
         }},
        {604,
         {{"NOME_CEDENTE", "CONTA 604"}, {"NOME_BENEFICIARIO", "BENEFICIARIO FINAL"}},
         "604",
         "000001234",
         "5",
         "1234567",
         "09",
         true,
         [](const TgbTitulo& t) { EXPECT_EQ(t.Cedente.Nome, QStringLiteral("BENEFICIARIO FINAL")); }},
        {399, {}, "399", "000001234", "5", "1234567", "CSB", true, {}},
        {399,
         {{"COBRANCA_REGISTRADA", 0},
          {"ENDERECO_CEDENTE", "RUA DA CONTA 1"},
          {"COMPLEMENTO_CEDENTE", "79100000 MS"}},
         "399",
         "000001234",
         "5",
         "1234567",
         "CNR",
         false,
         [](const TgbTitulo& t) {
             EXPECT_EQ(t.Cedente.Endereco.Rua, QStringLiteral("RUA DA CONTA 1"));
             EXPECT_EQ(t.Cedente.Endereco.Complemento, QStringLiteral("79100000 MS"));
         }},
        {399,
         {{"CARTEIRA_IMPRESSAO", "XX"}, {"TIPO_COBRANCA_CARTEIRA", 1}},
         "399",
         "000001234",
         "5",
         "1234567",
         "XX",
         true,
         {}},
        {756,
         {{"PARCELA", "001"}, {"CARTEIRA", "1"}, {"CODIGO_CEDENTE", "1234567"}},
         "756",
         "001234567",
         "5",
         "1234567",
         "1",
         false,
         [](const TgbTitulo& t) { EXPECT_EQ(t.Parcela, 1); }},
        {341,
         {{"CARTEIRA", "109"}},
         "341",
         "000001234",
         "5",
         "1234567",
         "109",
         false,
         [](const TgbTitulo& t) {
             EXPECT_EQ(t.LocalPagamento, U("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"));
         }},
        // A wallet Itaú does not have is refused, not laid out as another.
        {341, {}, "341", "000001234", "5", "1234567", "09", true, {}},
        {237,
         {},
         "237",
         "000001234",
         "5",
         "1234567",
         "09",
         false,
         [](const TgbTitulo& t) { EXPECT_EQ(t.LocalPagamento, QStringLiteral("CAMPO GRANDE")); }},
        // Correspondent 320: the company itself is the beneficiary.
        {237,
         {{"BANCO_CORRESPONDENTE", 320}},
         "237",
         "000001234",
         "5",
         "1234567",
         "09",
         false,
         [](const TgbTitulo& t) {
             EXPECT_EQ(t.Cedente.RazaoSocial, U("FRIGORÍFICO DEMONSTRAÇÃO LTDA"));
             EXPECT_EQ(t.Cedente.NumeroCPFCGC, QStringLiteral("012345678000195"));
             EXPECT_EQ(t.Cedente.Endereco.CEP, QStringLiteral("79100000"));
             EXPECT_EQ(t.Cedente.Endereco.Estado, QStringLiteral("MS"));
         }},
    };
    MotorBoleto motor(Contexto());
    TgbTitulo boleto;
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "bank " << c.banco << " " << c.cedente << " " << c.carteira);
        motor.PreencheBoleto(boleto, Linha(c.banco, c.mudancas), Agencia(), QStringLiteral("1000001"));
        EXPECT_EQ(boleto.Cedente.ContaBancaria.Banco.Codigo, QLatin1String(c.codigo));
        EXPECT_EQ(boleto.Cedente.CodigoCedente, QLatin1String(c.cedente));
        EXPECT_EQ(boleto.Cedente.DigitoCodigoCedente, QLatin1String(c.digito));
        EXPECT_EQ(boleto.Cedente.CodigoConvenio, QLatin1String(c.convenio));
        EXPECT_EQ(boleto.Carteira, QLatin1String(c.carteira));
        if (c.mais)
            c.mais(boleto);
        const QString erro = MensagemErro([&] { boleto.GetLinhaDigitavel(); });
        if (c.recusado)
            EXPECT_NE(erro, QStringLiteral("<nenhum erro>"));
        else
            EXPECT_EQ(erro, QStringLiteral("<nenhum erro>"));
    }
}

TEST_F(MotorBoletoTest, AccountAgenciesPayerAndDocumentNumber)
{
    MotorBoleto motor(Contexto());
    TgbTitulo boleto;
    LinhaBoleto agencia = Agencia();
    agencia.Define(QStringLiteral("CODIGO_AGENCIA_CORRESPONDENTE"), QStringLiteral("0917"));
    agencia.Define(QStringLiteral("NUMERO_CONTA_CORRESPONDENTE"), QStringLiteral("22310"));
    agencia.Define(QStringLiteral("DIGITO_CONTA_CORRESPONDENTE"), QStringLiteral("7"));
    agencia.Define(QStringLiteral("POSTO_AGENCIA"), QStringLiteral("02"));
    motor.PreencheBoleto(boleto,
                         Linha(237, {{"NUMERO_TITULO", "A\"B*C/D:E<F>G?H\\I|J"},
                                     {"TIPO_INSCRICAO", "F"},
                                     {"CNPJ_CLIENTE", "123.456.789-09"},
                                     {"CEP", "79002-070"},
                                     {"ACEITE_COBRANCA", "S"}}),
                         agencia, QStringLiteral("1000001"));
    EXPECT_EQ(boleto.NumeroDocumento, QStringLiteral("A-B-C-D-E-F-G-H-I-J"));
    EXPECT_EQ(motor.V_DadosAgenciaBoleto, QStringLiteral("3380|4|0917||22310|7"));
    EXPECT_EQ(motor.V_PostoAgencia, QStringLiteral("02"));
    EXPECT_EQ(boleto.Cedente.ContaBancaria.PostoAgencia, QStringLiteral("02"));
    EXPECT_EQ(boleto.Cedente.ContaBancaria.BoletoResponsabilidade, QStringLiteral("B"));
    EXPECT_EQ(boleto.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(boleto.Sacado.NumeroCPFCGC, QStringLiteral("123.456.789-09"));
    EXPECT_EQ(boleto.Sacado.Endereco.CEP, QStringLiteral("79002-07"));
    EXPECT_EQ(boleto.AceiteDocumento, adSim);
    EXPECT_EQ(boleto.NossoNumero, QStringLiteral("1000001"));

    motor.PreencheBoleto(boleto, Linha(237), Agencia(), QStringLiteral("1000001"));
    EXPECT_EQ(boleto.Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(boleto.Sacado.NumeroCPFCGC, QStringLiteral("045112908000125"));
    EXPECT_EQ(boleto.AceiteDocumento, adNao);
}

TEST_F(MotorBoletoTest, ValuesFollowTheBillingAndInterestMethodsAndNoneWithOptionTwo)
{
    struct Caso
    {
        const char* metodo;
        const char* mora;
        int opcao;
        double abatimento, desconto, juros;
        bool dataAbatimento, dataDesconto;
    };
    const Caso casos[] = {
        {"METODO_A", "", 0, 0, 20, 1.5, false, true},
        {"METODO_C", "METODO_C", 0, 20, 0, 15, false, false},
        {"METODO_H", "", 1, 20, 0, 1.5, false, false},
        {"METODO_E", "", 0, 20, 0, 1.5, true, false},
        {"METODO_E", "METODO_C", 2, 0, 0, 0, false, false},
    };
    TgbTitulo boleto;
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.metodo << " " << c.mora << " " << c.opcao);
        ContextoBoleto contexto = Contexto(QLatin1String(c.metodo), c.opcao);
        contexto.Calculo_Mora = QLatin1String(c.mora);
        MotorBoleto motor(contexto);
        motor.PreencheBoleto(
            boleto,
            Linha(237, {{"VALOR_DESCONTO", 20.0}, {"DATA_DESCONTO", QDateTime(QDate(2025, 4, 20), QTime())}}),
            Agencia(), QStringLiteral("1000001"));
        EXPECT_DOUBLE_EQ(boleto.ValorDocumento, 1000);
        EXPECT_DOUBLE_EQ(boleto.ValorAbatimento, c.abatimento);
        EXPECT_DOUBLE_EQ(boleto.ValorDesconto, c.desconto);
        EXPECT_DOUBLE_EQ(boleto.ValorMoraJuros, c.juros);
        EXPECT_EQ(boleto.DataAbatimento.isValid(), c.dataAbatimento);
        EXPECT_EQ(boleto.DataDesconto.isValid(), c.dataDesconto);
    }
}

TEST_F(MotorBoletoTest, DeductionReceiptAndGuarantorCnpj)
{
    Banco(237, QStringLiteral("Abatimento: <valor abatimento>"));
    ContextoBoleto contexto = Contexto();
    contexto.DESCONTO_ABATIMENTO_BOLETO = 1;
    contexto.TemParametroFinanceiro = true;
    contexto.IMPRIME_COMPROVANTE_ENTREGA = 1;
    MotorBoleto motor(contexto);
    TgbTitulo boleto;
    // The template names the deduction, so the slip does not deduct it again.
    motor.PreencheBoleto(boleto, Linha(237, {{"DESCONTO_ABATIMENTO", 50.0}}), Agencia(),
                         QStringLiteral("1000001"));
    EXPECT_EQ(motor.ObservacaoValorAbatimento, 1);
    EXPECT_DOUBLE_EQ(boleto.ValorDescontoAbatimento, 0);
    EXPECT_EQ(boleto.ImprimeComprovanteEntrega, aSim);

    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET OBSERVACAO_BOLETO = 'Sem marcas'"));
    motor.PreencheBoleto(boleto, Linha(237, {{"DESCONTO_ABATIMENTO", 50.0}}), Agencia(),
                         QStringLiteral("1000001"));
    EXPECT_DOUBLE_EQ(boleto.ValorDescontoAbatimento, 50);

    EXPECT_EQ(CnpjAvalista(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
    EXPECT_EQ(CnpjAvalista(QStringLiteral("00.000.001/0001-00")), QStringLiteral("00000001000100"));
    EXPECT_EQ(CnpjAvalista(QStringLiteral("123456789012345")), QStringLiteral("123456789012345"));
    EXPECT_EQ(CnpjAvalista(QStringLiteral("sem número")), QStringLiteral("000000000000000"));
    EXPECT_EQ(CnpjAvalista(QString()), QStringLiteral("000000000000000"));
}

// A run reuses one slip object; nothing of the first title may reach the second.
TEST_F(MotorBoletoTest, ASecondTitleKeepsNothingOfTheFirst)
{
    MotorBoleto motor(Contexto());
    TgbTitulo boleto;
    motor.PreencheBoleto(boleto,
                         Linha(237, {{"IMPRIME_SACADOR_AVALISTA", 1},
                                     {"SACADOR_AVALISTA", "AVALISTA S.A."},
                                     {"SACADOR_AVALISTA_CNPJ", ""},
                                     {"ESPECIE_BOLETO", " DM "},
                                     {"IMPRIME_ENDERECO_CEDENTE", 1},
                                     {"ENDERECO_CEDENTE", "RUA DA CONTA 1"}}),
                         Agencia(), QStringLiteral("1000001"));
    EXPECT_EQ(boleto.SacadoAvalista.Nome, QStringLiteral("AVALISTA S.A."));
    EXPECT_EQ(boleto.SacadoAvalista.NumeroCPFCGC, QStringLiteral("000000000000000"));
    EXPECT_EQ(boleto.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(boleto.Cedente.EnderecoCedente, QStringLiteral("RUA DA CONTA 1"));

    motor.PreencheBoleto(boleto, Linha(237), Agencia(), QStringLiteral("1000002"));
    EXPECT_EQ(boleto.SacadoAvalista.Nome, QString());
    EXPECT_EQ(boleto.SacadoAvalista.NumeroCPFCGC, QString());
    EXPECT_EQ(boleto.EspecieDocumento, edRecibo);
    EXPECT_EQ(boleto.Cedente.EnderecoCedente, QString());

    motor.PreencheBoleto(boleto, Linha(237, {{"ESPECIE_BOLETO", "DMI"}, {"BANCO_CORRESPONDENTE", 748}}),
                         Agencia(), QStringLiteral("1000003"));
    EXPECT_EQ(boleto.EspecieDocumento, edDuplicataMercantialIndicacao);
    // A correspondent bank always prints the guarantor.
    EXPECT_EQ(boleto.SacadoAvalista.NumeroCPFCGC, QStringLiteral("000000000000000"));
}

// ---- Observation template

TEST_F(MotorBoletoTest, PlaceholdersUnderBothFlags)
{
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE,
  CODIGO_REPRESENTANTE) VALUES (900, 3001, 77))"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (5, 4521)"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO) VALUES (6, 880)"));
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,
  SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA) VALUES (900, 6, 5))"));

    const QVariantMap valores{
        {"DESCONTO_ABATIMENTO", 1234.5},
        {"VALOR_MULTA", 20.0},
        {"DIAS_PROTESTO", 5},
        {"MULTA", 2.0},
        {"MORA_DIARIA", 0.333},
        {"PERCENTUAL_MORA_DIARIA", 0.0333},
        {"VALOR_DESCONTO", 12.345},
        {"DESCONTO", 1.5},
        {"DATA_DESCONTO", QDateTime(QDate(2025, 4, 20), QTime())},
        {"DATA_PROTESTO", "06/05/2025"},
    };
    struct Caso
    {
        const char* modelo;
        int flag;
        int opcao;
        QVariantMap mudancas;
        const char* esperado;
        int abatimento, protesto; // flags left set
    };
    const std::vector<Caso> casos = {
        {"NF <numero nota> PED <numero pedido> CLI <codigo cliente> AG <codigo agente>",
         0,
         0,
         {},
         "NF 4521 PED 880 CLI 3001 AG 77",
         0,
         0},
        {"<numero nota>/<numero pedido>", 0, 0, {{"SEQUENCIAL_TITULO_RECEBER", 901}}, "/", 0, 0},
        {"Abat. <valor abatimento>", 0, 0, {}, "Abat. 1.234,50", 1, 0},
        {"Abat.<valor abatimento>",
         1,
         0,
         {},
         "Abat. Conceder Abatimento de R$1.234,50 sobre o Valor do Título",
         1,
         0},
        {"Abat.<valor abatimento>", 1, 1, {}, "Abat.", 1, 0},
        {"Abat.<valor abatimento>", 1, 0, {{"DESCONTO_ABATIMENTO", 0}}, "Abat.", 1, 0},
        {"Protesto <dias protesto>", 0, 0, {}, "Protesto 5", 0, 1},
        {"<dias protesto>", 1, 0, {}, "Sujeito a Protesto após 5 dias do Vencimento", 0, 1},
        {"[<dias protesto>]", 1, 0, {{"DIAS_PROTESTO", QVariant()}}, "[]", 0, 1},
        {"Multa <multa>% (<percentual multa>%) R$ <valor multa> / <valor_multa>",
         0,
         0,
         {},
         "Multa 2,00% (2,00%) R$ 20,00 / 20,00",
         0,
         0},
        {"Mora <valor mora diaria> (<percentual mora diaria>%)", 1, 0, {}, "Mora 0,33 (0,03%)", 0, 0},
        {"Desc. <valor desconto> (<percentual desconto>%) até <data desconto>",
         0,
         0,
         {},
         "Desc. 12,35 (1,50%) até 20/04/2025",
         0,
         0},
        {"Protesto em <data protesto>.", 0, 0, {}, "Protesto em 06/05/2025.", 0, 0},
        {"Protesto em <data protesto>.", 0, 0, {{"DATA_PROTESTO", QVariant()}}, "Protesto em .", 0, 0},
        // A value that cannot be formatted leaves its placeholder; the rest is still replaced.
        {"<multa> e <valor multa>", 0, 0, {{"MULTA", "dois"}}, "<multa> e 20,00", 0, 0},
        {"Sem marcas", 1, 0, {}, "Sem marcas", 0, 0},
    };
    MotorBoleto motor(Contexto());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        QVariantMap v = valores;
        for (auto it = c.mudancas.cbegin(); it != c.mudancas.cend(); ++it)
            v.insert(it.key(), it.value());
        motor.ObservacaoValorAbatimento = 1;
        motor.ObservacaoDiasProtesto = 1;
        EXPECT_EQ(motor.SubstituiObservacao(U(c.modelo), c.flag, Linha(237, v), c.opcao), U(c.esperado));
        EXPECT_EQ(motor.ObservacaoValorAbatimento, c.abatimento);
        EXPECT_EQ(motor.ObservacaoDiasProtesto, c.protesto);
    }
}

TEST_F(MotorBoletoTest, TheAccountsOwnTemplateReplacesTheBanksOnlyWhenItUsesIt)
{
    Banco(237, QStringLiteral("Do banco <dias protesto>"));
    Conta(0, QStringLiteral("Da conta <dias protesto>"), 1);
    MotorBoleto motor(Contexto());
    TgbTitulo boleto;
    const LinhaBoleto linha = Linha(237, {{"DIAS_PROTESTO", 5}});
    motor.PreencheBoleto(boleto, linha, Agencia(), QStringLiteral("1000001"));
    EXPECT_EQ(boleto.Instrucoes, QStringList({QStringLiteral("  "), QStringLiteral("Do banco 5")}));
    EXPECT_EQ(boleto.GeraObsevacaoPadraoVariaveis, 0);
    EXPECT_EQ(motor.V_ObservacaoBoleto, QStringLiteral("Do banco <dias protesto>"));

    db.exec(QStringLiteral("UPDATE TARVO_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 1"));
    motor.PreencheBoleto(boleto, linha, Agencia(), QStringLiteral("1000001"));
    EXPECT_EQ(boleto.Instrucoes, QStringList({QStringLiteral("  "),
                                              U("Da conta Sujeito a Protesto após 5 dias do Vencimento")}));
    EXPECT_EQ(boleto.GeraObsevacaoPadraoVariaveis, 1);

    // The correspondent's bank gives the template; correspondent 320 adds no blank line.
    Banco(320, QStringLiteral("Do correspondente"));
    db.exec(QStringLiteral("UPDATE TARVO_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 0"));
    motor.PreencheBoleto(boleto, Linha(237, {{"BANCO_CORRESPONDENTE", 320}}), Agencia(),
                         QStringLiteral("1000001"));
    EXPECT_EQ(boleto.Instrucoes, QStringList({QStringLiteral("Do correspondente")}));
}

// ---- Instruction list

TEST_F(MotorBoletoTest, InstructionListsByMethodBankAndOption)
{
    const QString cnpj = QStringLiteral("C.N.P.J./CEDENTE - ") + QLatin1String(CnpjEmpresa);
    const QString b = QStringLiteral("  ");
    const QString rodape = QStringLiteral("(3001/77) (NF: 4521)");
    struct Caso
    {
        const char* nome;
        const char* metodo;
        int banco;
        int opcao;
        QVariantMap mudancas;
        bool modelo; // the bank has a template
        QStringList esperado;
        TEspecieDocumento especie;
    };
    const std::vector<Caso> casos = {
        {"B at 300.00",
         "METODO_B",
         237,
         0,
         {{"VALOR", 300.0}},
         false,
         {b, QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"), b, cnpj, b, b, b, rodape},
         edRecibo},
        {"B at 300.01",
         "METODO_B",
         237,
         0,
         {{"VALOR", 300.01}},
         false,
         {b, QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"), b, cnpj, b, b, b, rodape},
         edRecibo},
        {"B with a template",
         "METODO_B",
         237,
         0,
         {{"VALOR", 300.01}},
         true,
         {b, QStringLiteral("Modelo"), b, QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"), b,
          cnpj, b, rodape},
         edRecibo},
        {"B of another local company", "METODO_B", 237, 0, {{"EMPRESA_LOCAL", 2}}, false, {}, edRecibo},
        {"E for 453",
         "METODO_E",
         453,
         0,
         {},
         false,
         {QStringLiteral("Apos o vencimento cobrar 2%"),
          QStringLiteral("Sujeito a protesto apos 05 dias do vencimento")},
         edFatura},
        {"E for bank 1", "METODO_E", 1, 0, {}, false, {}, edFatura},
        {"E for another bank",
         "METODO_E",
         237,
         0,
         {{"MULTA", 2.5}},
         false,
         {QStringLiteral("Apos o vencimento cobrar 2,5%"),
          QStringLiteral("***Ordem de pagamento nao quita o boleto***"),
          QStringLiteral("Sujeito a protesto apos 03 dias do vencimento")},
         edFatura},
        {"E option 2",
         "METODO_E",
         237,
         2,
         {},
         false,
         {QStringLiteral("***Ordem de pagamento nao quita o boleto***"),
          QStringLiteral("Sujeito a protesto apos 03 dias do vencimento"),
          U("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO."),
          U("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.")},
         edFatura},
        {"E for correspondent 320",
         "METODO_E",
         237,
         0,
         {{"BANCO_CORRESPONDENTE", 320}, {"ESPECIE_BOLETO", "DM"}},
         false,
         {},
         edDuplicataMercantil},
        {"E with a template", "METODO_E", 237, 0, {}, true, {b, QStringLiteral("Modelo")}, edRecibo},
        {"H with 107",
         "METODO_H",
         107,
         0,
         {},
         false,
         {U("Após o vencimento cobrar R$2.000,00 diários, referentes a mora."),
          U("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.")},
         edFatura},
        {"H with 107, option 2",
         "METODO_H",
         107,
         2,
         {},
         false,
         {U("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto."),
          U("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO."),
          U("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.")},
         edFatura},
        {"H with another bank", "METODO_H", 237, 0, {}, false, {}, edRecibo},
    };
    for (int banco : {1, 107, 237, 320, 453})
        Banco(banco);
    TgbTitulo boleto;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET OBSERVACAO_BOLETO = :O"),
                {{"O", c.modelo ? QVariant(QStringLiteral("Modelo")) : QVariant()}});
        MotorBoleto motor(Contexto(QLatin1String(c.metodo), c.opcao));
        motor.PreencheBoleto(boleto, Linha(c.banco, c.mudancas), Agencia(), QStringLiteral("1000001"));
        EXPECT_EQ(boleto.Instrucoes, c.esperado);
        EXPECT_EQ(boleto.EspecieDocumento, c.especie);
    }
}

// ---- COM engine

TEST_F(MotorBoletoTest, ComEngineRefusesWithoutImageFolderOrWithAZeroOurNumber)
{
    ContextoBoleto contexto = Contexto();
    MotorBoleto semPasta(contexto);
    TgbTitulo boleto;
    EXPECT_EQ(
        MensagemErro([&] { semPasta.PreencheCobreBemX(boleto, Linha(237), Agencia(), QStringLiteral("1")); }),
        U("É necessário informar o caminho das imagens nos Parâmetros Financeiro!"));

    contexto.CAMINHO_IMAGENS_COBREBEMX = QStringLiteral("C:\\CobreBemX");
    MotorBoleto motor(contexto);
    for (const char* numero : {"0000000", "", "12A"}) {
        SCOPED_TRACE(numero);
        EXPECT_EQ(MensagemErro(
                      [&] { motor.PreencheCobreBemX(boleto, Linha(237), Agencia(), QLatin1String(numero)); }),
                  U("Nosso Número em branco ou Inválido (") + QLatin1String(numero) + QStringLiteral(")"));
    }
}

TEST_F(MotorBoletoTest, ComEngineValuesFillOurSlip)
{
    Banco(237, QStringLiteral("Juros de <valor mora diaria> ao dia. <valor abatimento>"));
    ContextoBoleto contexto = Contexto(QString(), 2); // the component always takes option 0
    contexto.CAMINHO_IMAGENS_COBREBEMX = QStringLiteral("C:\\CobreBemX");
    contexto.Calculo_Mora = QStringLiteral("METODO_C");
    contexto.Calculo_Multa = QStringLiteral("METODO_A");
    contexto.DESCONTO_ABATIMENTO_BOLETO = 1;
    MotorBoleto motor(contexto);
    TgbTitulo boleto;
    const DadosCobreBemX d = motor.PreencheCobreBemX(boleto,
                                                     Linha(237, {{"CODIGO_CEDENTE_FORMATADO", " 0012345-6 "},
                                                                 {"NUMERO_DOCUMENTO", "NF 4521/1"},
                                                                 {"DESCONTO_ABATIMENTO", 30.0}}),
                                                     Agencia(), QStringLiteral("00000000001"));
    EXPECT_EQ(d.CaminhoImagens, QStringLiteral("C:\\CobreBemX\\"));
    EXPECT_EQ(d.ArquivoLogotipo, QStringLiteral("C:\\CobreBemX\\BannerCBX.gif"));
    EXPECT_EQ(d.CodigoAgencia, QStringLiteral("3380-4"));
    EXPECT_EQ(d.NumeroContaCorrente, QStringLiteral("0076543-1"));
    EXPECT_EQ(d.CodigoCedente, QStringLiteral("0012345-6"));
    EXPECT_EQ(d.LayoutBoleto, QStringLiteral("CarnetReciboTopo"));
    EXPECT_EQ(d.NumeroDocumento, QStringLiteral("NF 4521-1"));
    EXPECT_EQ(d.DataVencimento, QStringLiteral("01/05/2025"));
    EXPECT_DOUBLE_EQ(d.PercentualJurosDiaAtraso, 1.5);
    EXPECT_DOUBLE_EQ(d.ValorJurosDiaAtraso, 0);
    EXPECT_DOUBLE_EQ(d.PercentualMultaAtraso, 2);
    EXPECT_DOUBLE_EQ(d.ValorMultaAtraso, 0);
    EXPECT_EQ(d.InstrucoesCaixa, U("Juros de 1,50 ao dia. 30,00"));
    EXPECT_DOUBLE_EQ(d.ValorDesconto, 0); // the template names the deduction

    EXPECT_EQ(boleto.Cedente.CodigoCedente, QStringLiteral("0012345"));
    EXPECT_EQ(boleto.Cedente.DigitoCodigoCedente, QStringLiteral("6"));
    EXPECT_EQ(boleto.Cedente.ContaBancaria.CodigoAgencia, QStringLiteral("3380"));
    EXPECT_EQ(boleto.Instrucoes, QStringList({U("Juros de 1,50 ao dia. 30,00")}));
    EXPECT_DOUBLE_EQ(boleto.ValorMoraJuros, 15); // the daily interest stays on the slip
    EXPECT_EQ(boleto.DataDocumento.date(), QDate::currentDate());
    EXPECT_EQ(motor.Contexto.OpcaoValor, 2);
    EXPECT_EQ(MensagemErro([&] { boleto.GetLinhaDigitavel(); }), QStringLiteral("<nenhum erro>"));

    EXPECT_EQ(d.Assunto, U("Boleto de Cobrança"));

    // The bank's own layout, and the slip printed without preview.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET HTML_BOLETO_COBREBEMX = '<html/>'"));
    int impressos = 0;
    boleto.Impressora = [&](print::Report&, const print::PrintSetup&) { ++impressos; };
    const DadosCobreBemX html = motor.ImprimeCobreBemX(boleto, Linha(237), Agencia(), QStringLiteral("2"));
    EXPECT_EQ(impressos, 1);
    EXPECT_EQ(html.LayoutBoleto, QStringLiteral("PadraoReciboPersonalizado"));
    EXPECT_EQ(html.HTMLReciboPersonalizado, QStringLiteral("<html/>"));
    EXPECT_EQ(html.CNPJSacado, QStringLiteral("45112908000125"));
    EXPECT_EQ(
        MensagemErro([&] { motor.ImprimeCobreBemX(boleto, Linha(237), Agencia(), QStringLiteral("0")); }),
        U("Nosso Número em branco ou Inválido (0)"));
    EXPECT_EQ(impressos, 1);
}

// ---- A demo title

TEST(MotorBoletoDemo, ADemoTitlesSlipIsWrittenAsAPdf)
{
    TestDb db;
    database::LoadDemo(db.session());
    QTemporaryDir temporaria;
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporaria.path().toUtf8());

    // The selection row of demo title 3001 on its Banco do Brasil account.
    db::Query q;
    q.SQL = QStringLiteral(
        R"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_BANCO, T.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT,
       T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, T.MORA_DIARIA, T.CODIGO_EMPRESA,
       T.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL, ROUND(T.VALOR * T.MULTA / 100, 2) VALOR_MULTA, E.MULTA,
       E.PERCENTUAL_MORA_DIARIA, B.CODIGO_EMPRESA_BANCO, B.DIGITO_EMPRESA_BANCO DIGITO_CEDENTE,
       B.CODIGO_EMPRESA_BANCO CODIGO_CEDENTE, '17' CARTEIRA, CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,
       CC.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, C.RAZAO_SOCIAL NOME_CLIENTE, C.TIPO_PESSOA TIPO_INSCRICAO,
       C.CGC CNPJ_CLIENTE, C.ENDERECO || ', ' || C.NUMERO ENDERECO, C.BAIRRO, C.CIDADE, C.UF,
       REPLACE(C.CEP, '-', '') CEP, 'DM' ESPECIE_BOLETO, 1 COBRANCA_REGISTRADA, 4 TIPO_IDENTIFICADOR_BOLETO,
       1 PARCELA, 1 IMPRIME_DIGITO_VERIFICADOR, 1 NOSSO_NUMERO_REGRA_PADRAO, AG.CODIGO_AGENCIA
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
 WHERE T.SEQUENCIAL_TITULO_RECEBER = 3001)");
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    const LinhaBoleto linha = LinhaBoleto::DaQuery(q);
    const LinhaBoleto agencia(
        QVariantMap{{"CODIGO_AGENCIA_DEFAULT", linha.Texto(QStringLiteral("CODIGO_AGENCIA"))}});

    MotorBoleto motor(LeContextoBoleto(linha.Valor(QStringLiteral("CODIGO_EMPRESA")), 0));
    TgbTitulo boleto;
    motor.PreencheBoleto(boleto, linha, agencia, QStringLiteral("31000001"));
    QString arquivo;
    QStringList mensagens;
    boleto.GerarPDF(QStringLiteral("X"), QStringLiteral("M"), arquivo, mensagens);
    ASSERT_TRUE(QFile::exists(arquivo));

    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(60000));
    const QString pagina = QString::fromUtf8(texto.readAllStandardOutput());
    for (const QString& esperado : {boleto.GetLinhaDigitavel(), linha.Texto(QStringLiteral("NOME_CLIENTE")),
                                    motor.Contexto.CEDENTE, QStringLiteral("4.800,00")})
        EXPECT_TRUE(pagina.contains(esperado)) << esperado.toStdString() << "\n" << pagina.toStdString();
    for (const QString& linhaModelo : mensagens)
        EXPECT_TRUE(pagina.contains(linhaModelo.trimmed())) << linhaModelo.toStdString();
    EXPECT_TRUE(mensagens.join(u' ').contains(QStringLiteral("Cliente 3001, representante 3001.")))
        << mensagens.join(u'|').toStdString();

    const QString destino =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("boleto_motor_demo.pdf"));
    QFile::remove(destino);
    EXPECT_TRUE(QFile::copy(arquivo, destino));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), destino, destino.chopped(4)});
    qputenv("TMPDIR", tmpAnterior);
}

} // namespace
