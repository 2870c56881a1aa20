// The rules a payment row passes before it is saved, as one table: each case a row of a paying bank
// and launch form against a title of 100.00 with 60.00 in its other rows.
#include "payables/RegrasModalidadeTitulo.h"

#include "TestDb.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Colunas = std::vector<std::pair<const char*, QVariant>>;

struct Caso
{
    const char* nome;
    Colunas linha;
    bool validarCnpjCpf;
    QString recusa; // "" passes
    Colunas depois = {};
    bool cnab240 = false;
};

TEST(RegrasModalidadeTitulo, EachBankAndFormPassesOrIsRefusedWithItsText)
{
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
                           "SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (1, 1, 10)"));
    const QString obrigatorios45 = QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são "
                                                  "obrigatórios para a modalidade 45.\r\nFavor Verificar!");
    const QString semBanco = QStringLiteral("É necessário informar o Banco! ");
    const QVariant nulo;
    const Colunas pix237{{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "03"},
                         {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "20"}};
    const auto com = [](Colunas base, const Colunas& mais) {
        base.insert(base.end(), mais.begin(), mais.end());
        return base;
    };
    const Caso casos[] = {
        {"237 45 CPF key of 11", com(pix237, {{"CHAVE_PIX", "52998224725"}}), false, "", {{"TIPO_CONTA", "01"}}},
        {"237 45 key of 12", com(pix237, {{"CHAVE_PIX", "529982247251"}}), false,
         "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."},
        {"237 45 no account type", com(pix237, {{"CHAVE_PIX", "52998224725"}, {"TIPO_CONTA", nulo}}), false,
         obrigatorios45},
        {"237 45 type without key", com(pix237, {{"CHAVE_PIX", nulo}}), false,
         "O tipo de chave está marcado, necessário informar a chave pix."},
        {"341 45 no account type",
         {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "02"},
          {"CHAVE_PIX", "a@b.com"}, {"FINALIDADE_DOC", "20"}},
         false, ""},
        {"341 45 account 2", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "02"},
                              {"CHAVE_PIX", "a@b.com"}, {"FINALIDADE_DOC", "20"}, {"TIPO_CONTA", "2"}},
         false, "", {{"TIPO_CONTA", "02"}}},
        {"341 45 mail without @", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"},
                                   {"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "ab.com"}, {"FINALIDADE_DOC", "20"}, {"TIPO_CONTA", "2"}},
         false, "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.", {{"TIPO_CONTA", "02"}}},
        {"341 47 without code", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "47"}, {"FINALIDADE_DOC", "20"}},
         false, "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!"},
        {"check off", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"RAZAO_SOCIAL_FAVORECIDO", "X"},
                       {"CNPJ_CPF_FAVORECIDO", "123"}},
         false, ""},
        {"BB 01 checked", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"RAZAO_SOCIAL_FAVORECIDO", "X"},
                           {"CNPJ_CPF_FAVORECIDO", "123"}},
         true, "CPF do Favorecido inválido !"},
        {"BB 01 company", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"TIPO_PESSOA_FAVORECIDO", "J"},
                           {"CNPJ_CPF_FAVORECIDO", "11222333000180"}},
         true, "CNPJ do Favorecido inválido !"},
        {"BB 01 valid CPF", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"},
                             {"CNPJ_CPF_FAVORECIDO", "529.982.247-25"}},
         true, ""},
        {"BB 16 not checked", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "16"},
                               {"CNPJ_CPF_FAVORECIDO", "123"}},
         true, ""},
        {"one cent over", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 40.01}}, false,
         "O valor a pagar não pode ser maior que o valor do título!"},
        {"the exact remainder", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 40.0}}, false, ""},
        {"a row of 0", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 0}}, false,
         "Atenção! O Valor da modalidade de pagamento deve ser maior que zero."},
        {"a negative row", {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", -30}}, false,
         "Atenção! O Valor da modalidade de pagamento deve ser maior que zero."},
        {"slip of the updated value", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "31"},
                                       {"VALOR_DOCUMENTO", 104.5}},
         false, ""},
        {"slip of another value", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "31"},
                                   {"VALOR_DOCUMENTO", 104.49}},
         false, "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"},
        {"Santander's slip of another value", {{"CODIGO_BANCO_MODALIDADE", 33}, {"MODALIDADE_PAGAMENTO", "31"},
                                               {"CODIGO_BANCO_FORNECEDOR", 33}, {"VALOR_DOCUMENTO", 7}},
         false, ""},
        {"HSBC 03 with 399", {{"CODIGO_BANCO_MODALIDADE", 399}, {"MODALIDADE_PAGAMENTO", "03"},
                              {"CODIGO_BANCO_FORNECEDOR", 399}},
         false, "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"},
        {"HSBC 01 with 237", {{"CODIGO_BANCO_MODALIDADE", 399}, {"MODALIDADE_PAGAMENTO", "01"},
                              {"CODIGO_BANCO_FORNECEDOR", 237}},
         false, "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"},
        {"Unibanco 02 elsewhere", {{"CODIGO_BANCO_MODALIDADE", 409}, {"MODALIDADE_PAGAMENTO", "02"},
                                   {"CODIGO_BANCO_FORNECEDOR", 341}},
         false, "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."},
        {"Bradesco slip account 1234-5", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "31"},
                                          {"CODIGO_BANCO_FORNECEDOR", 237}, {"CONTA_CORRENTE_FORNECEDOR", "1234-5"}},
         false,
         "Atenção! A Conta Corrente informada(1234-5) possui caracteres especiais. Verifique o cadastro de Entidades!"},
        {"Bradesco slip plain account", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "31"},
                                         {"CODIGO_BANCO_FORNECEDOR", 237}, {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
                                         {"CONTA_CORRENTE_FORNECEDOR", "12345678"}},
         false, "", {{"DIGITO_AGENCIA_FORNECEDOR", "3"}, {"DIGITO_CONTA_FORNECEDOR", "4"}}},
        {"no paying bank", {{"MODALIDADE_PAGAMENTO", "01"}}, false, semBanco},
        {"Santander 01 loses its bar code", {{"CODIGO_BANCO_MODALIDADE", 33}, {"MODALIDADE_PAGAMENTO", "01"},
                                             {"CODIGO_BARRA_BOLETO", "123"}},
         false, "", {{"CODIGO_BARRA_BOLETO", nulo}}},
        {"CNAB 240 11 without code", {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "11"}}, false,
         "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.", {{"CODIGO_BANCO", "237"}}, true},
        {"CNAB 240 11 without due date", {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "11"},
                                          {"CODIGO_BARRA_BOLETO", "8"}},
         false, "Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.", {}, true},
        {"CNAB 240 11 without payment date", {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "11"},
                                              {"CODIGO_BARRA_BOLETO", "8"}, {"DATA_VENCIMENTO_BOLETO", QDate(2026, 1, 5)}},
         false, "Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.", {}, true},
        {"Sicoob 17 drops the INSS code", {{"CODIGO_BANCO_MODALIDADE", 756}, {"MODALIDADE_PAGAMENTO", "17"},
                                           {"ID_PARAMETRO_PAGAMENTO_INSS", 3}, {"NUMERO_REFERENCIA_TRIBUTO", "9"}},
         false, "", {{"ID_PARAMETRO_PAGAMENTO_INSS", nulo}, {"NUMERO_REFERENCIA_TRIBUTO", nulo}, {"CODIGO_BANCO", "756"}}},
    };
    const modalidade::ValoresDoTitulo titulo{
        .valor = 100, .valorAberto = 100, .valorAtualizado = 104.5, .valorLiquido = 100, .outrasLinhas = 60};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Query q;
        q.SQL = QStringLiteral("SELECT M.*, CAST(NULL AS VARCHAR2(250)) DESCRICAO_PARAMETRO_PAG_INSS, "
                               "CAST(NULL AS NUMBER(10)) CODIGO_PARAMETRO_PAG_INSS "
                               "FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE M");
        q.CachedUpdates = true;
        q.Open();
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR"))->Value = 10;
        for (const auto& [coluna, valor] : c.linha)
            q.FieldByName(QLatin1String(coluna))->Value = valor;
        int grade = 0;
        const auto recusa = modalidade::ConfereLinhaModalidade(
            q, titulo, {.validarCnpjCpf = c.validarCnpjCpf, .cnab240 = c.cnab240, .escreveGrade = [&grade] { ++grade; }});
        EXPECT_EQ(recusa ? recusa->texto : QString(), c.recusa);
        for (const auto& [coluna, valor] : c.depois) {
            db::Field* f = q.FieldByName(QLatin1String(coluna));
            if (valor.isNull())
                EXPECT_TRUE(f->IsNull()) << coluna;
            else
                EXPECT_EQ(f->AsString(), valor.toString()) << coluna;
        }
        q.CancelUpdates();
    }
}

} // namespace
