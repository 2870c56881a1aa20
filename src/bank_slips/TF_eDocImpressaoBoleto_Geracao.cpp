// Slip generation of the slip generator window: the slip selection by title or by invoice, the
// our-number, filling and rendering each slip, storing it with its lines and typed line, the
// customer's e-mail and the final merged print.
#include "bank_slips/FaixaNossoNumero.h"
#include "bank_slips/HomologacaoBoleto.h"
#include "bank_slips/MotorBoleto.h"
#include "bank_slips/NossoNumeroTitulo.h"
#include "bank_slips/TF_Rel_DivergenciaHomologacao.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "bank_slips/TgbTitulo.h"
#include "edoc/TF_eDoc.h"
#include "framework/RotinasArquivos.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The columns both selection texts share; `%CGC%` and `%COBRANCA%` are the two places where
// the texts differ in how they read the customer.
const char* const kColunas =
    R"(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, T.NUMERO_TITULO_BANCO, T.DESCONTO, T.DATA_DESCONTO,
       T.MORA_DIARIA, T.SEQ_CONTA_CORRESPONDENTE, T.BANCO_CORRESPONDENTE, T.SUPPLIER_CODIGO_AUTORIZACAO,
       T.ID_INTEGRACAO_PLUGBOLETO, 'Brasil' SacadoEnderecoPais,
       NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(NF.NUMERO_PEDIDO), 'N', TO_CHAR(NF.NOTA_SAIDA)), T.NUMERO_TITULO) NUMERO_TITULO,
       NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(NF.NUMERO_PEDIDO), 'N', TO_CHAR(NF.NOTA_SAIDA)), T.NUMERO_TITULO) NUMERO_DOCUMENTO,
       CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE
            WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL
            ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO,
       NVL(CASE WHEN :OPCAO_VALOR = 0 THEN T.VALOR
                WHEN :OPCAO_VALOR = 1 THEN TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER,
                     CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN SYSDATE ELSE :DATA_BASE END)
                ELSE TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) END, 0) VALOR,
       T.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL, EMP.CODIGO_EMPRESA, EMP.CGC CNPJ, EMP.RAZAO_SOCIAL NOME_EMPRESA,
       EMP.EMAIL_FINANCEIRO,
       CLI.RAZAO_SOCIAL NOME_CLIENTE, CLI.TIPO_PESSOA TIPO_INSCRICAO, %CGC% CNPJ_CLIENTE,
       CASE WHEN %COBRANCA% THEN CLI.ENDERECO_COBRANCA || ', ' || CLI.NUMERO_COBRANCA
            ELSE CLI.ENDERECO || ', ' || CLI.NUMERO END ENDERECO,
       %BAIRRO% BAIRRO,
       TARVO.SO_NUMERO(CASE WHEN %COBRANCA% THEN CLI.CEP_COBRANCA ELSE CLI.CEP END) CEP,
       NVL(CID.DESCRICAO, CLI.CIDADE) CIDADE, NVL(CID.UF, CLI.UF) UF, T.CODIGO_CLIENTE,
       T.CODIGO_CLIENTE || '/' || T.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,
       NVL(E.NAO_EMITE_BOLETO_FATURAMENTO, 0) NAO_EMITE_BOLETO_FATURAMENTO,
       B.CODIGO_BANCO, B.NUMERO_DOCUMENTO_BOLETO, E.IMPRESSAO_VENCIMENTO_FAT, E.PERCENTUAL_MORA_DIARIA,
       CASE WHEN T.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN BC.LOCAL_PAGAMENTO ELSE B.LOCAL_PAGAMENTO END LOCAL_PAGAMENTO,
       E.CODIGO_CARTEIRA CARTEIRA, CTR.CARTEIRA_IMPRESSAO, CTR.ESPECIE_BOLETO,
       NVL(CTR.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA, CTR.DIAS_PROTESTO,
       CT.NOME_CEDENTE, CT.IMPRIME_ENDERECO_CEDENTE,
       CASE WHEN CT.IMPRIME_ENDERECO_CEDENTE = 1 THEN CT.ENDERECO_CEDENTE
            WHEN %EMP_CT% EMP_CT.ENDERECO IS NOT NULL THEN EMP_CT.ENDERECO
            ELSE EMP.ENDERECO END ENDERECO_CEDENTE,
       %COMPLEMENTO% COMPLEMENTO_CEDENTE,
       CT.NOME_BENEFICIARIO,
       NVL(CTC.IMPRIME_SACADOR_AVALISTA, CT.IMPRIME_SACADOR_AVALISTA) IMPRIME_SACADOR_AVALISTA,
       NVL(CTC.SACADOR_AVALISTA, CT.SACADOR_AVALISTA) SACADOR_AVALISTA,
       NVL(NVL(CTC.SACADOR_AVALISTA_CNPJ, CT.SACADOR_AVALISTA_CNPJ), EMP.CGC) SACADOR_AVALISTA_CNPJ,
       CT.USO_BANCO_COBRANCA, CT.IMPRIME_DIGITO_VERIFICADOR, CT.NOSSO_NUMERO_REGRA_PADRAO, CT.ACEITE_COBRANCA,
       CT.CODIGO_EMPRESA_BANCO, CT.IDENTIFICACAO_EMPRESA_COBRANCA,
       CT.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, CT.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,
       CT.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, CT.ID_TIPO_CONTA TIPO_CONTA, NVL(CT.UTILIZA_COBREBEMX, 0) UTILIZA_COBREBEMX,
       NVL((SELECT CB.TIPO_IMPRESSAO_PLUGBOLETO FROM TARVO_FIN.CONTA_CORRENTE CB
             WHERE CB.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE), 0) TIPO_IMPRESSAO_PLUGBOLETO,
       CT.LINHA_DIGITAVEL_RECIB_PAGADOR, NVL(CT.CIP, '000') CIP,
       CT.NOSSO_NUMERO_INI, CT.NOSSO_NUMERO_FIM, CT.PREFIXO_BOLETO, CT.QUANTIDADE_RESTA_MSG, CT.FLAG_MENSAGEM,
       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.CODIGO_EMPRESA_BANCO ELSE CT.CODIGO_CEDENTE END CODIGO_CEDENTE,
       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.DIGITO_EMPRESA_BANCO ELSE CT.DIGITO_CEDENTE END DIGITO_CEDENTE,
       %DAYCOVAL%
       CT.CODIGO_CONVENIO_PAGAMENTO,
       NVL(NVL(CTC.BOLETO_RESPONSABILIDADE, CT.BOLETO_RESPONSABILIDADE), 'B') BOLETO_RESPONSABILIDADE,
       E.MULTA,
       CASE WHEN CLI.UTILIZA_MORA_DIARIA = 1 THEN CLI.PERCENTUAL_MORA_DIARIA ELSE E.PERCENTUAL_MORA_DIARIA END / 100 MORA,
       ROUND(T.VALOR * T.MULTA / 100, 2) VALOR_MULTA,
       NVL((SELECT SUM(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END *
                       NVL(%VALOR_COMPLEMENTO%, 0))
              FROM TARVO_FIN.INSTRUCAO_TITULO IT
              JOIN TARVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA
             WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
               AND IC.CAMPO_MODIFICACAO = 'A'
               AND IC.TIPO_COMPLEMENTO = 'N'
               %NAO_ENVIAR%), 0) DESCONTO_ABATIMENTO,
       NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO, NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,
       %PARCELA% PARCELA,
       NF.NOTA_SAIDA, NF.SEQUENCIAL_NOTA_SAIDA, E.ID_ESPECIE_COBRANCA, NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO,
       VP.VALOR_MINIMO_BOLETO, VP.TAXA_ADICIONAL)";

// The joins both texts share after the title, the customer and the invoice.
const char* const kJuncoes = R"(
  %ESPECIE% TARVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_FIN.CEP CEPC ON CEPC.CEP = CASE WHEN %COBRANCA% THEN CLI.CEP_COBRANCA ELSE CLI.CEP END
  LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEPC.ID_CIDADE
  LEFT JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CTC ON CTC.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = CTC.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.CARTEIRA CTR ON CTR.CODIGO_CARTEIRA = E.CODIGO_CARTEIRA
  LEFT JOIN TARVO_FIS.EMPRESA EMP_CT ON EMP_CT.CODIGO_EMPRESA = CT.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.PARAMETROS_COBRANCA PC ON PC.SEQUENCIAL_CONTA_CORRENTE = CT.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
 WHERE %COBRANCA_CO%
   AND T.DATA_BAIXA IS NULL)";

// The derived columns both texts add around the selection.
const char* const kExterno = R"(SELECT /*PRG# 9070*/ T.*,
       CASE WHEN T.DIAS_PROTESTO > 0 THEN TO_CHAR(T.DATA_VENCIMENTO + T.DIAS_PROTESTO, 'DD/MM/RRRR') END DATA_PROTESTO,
       ROUND(T.VALOR * T.DESCONTO / 100, 2) VALOR_DESCONTO,
       TO_CHAR(T.DATA_VENCIMENTO, 'DDD') || SUBSTR(TO_CHAR(T.DATA_VENCIMENTO, 'YYYY'), 4, 1) VENCIMENTO_JULIANO,
       TARVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(T.CODIGO_BANCO, T.CODIGO_CEDENTE || T.DIGITO_CEDENTE) CODIGO_CEDENTE_FORMATADO
  FROM (SELECT DISTINCT %COLUNAS%
  FROM TARVO_FIN.TITULO_RECEBER T
%ORIGEM%%JUNCOES%
/*CRITERIO-00(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 10) /*CRITERIO-00(F)*/
/*CRITERIO-01(I)*/ AND NF.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 9) /*CRITERIO-01(F)*/
%TITULO%) T)";

// By title: the invoices of the title (of its link, or every invoice of the linked order), one
// per title, outer-joined; the bank outer-joined.
const char* const kOrigemTitulo = R"(  JOIN TARVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, MIN(NS.NOTA_SAIDA) NOTA_SAIDA,
                    MIN(NS.SEQUENCIAL_NOTA_SAIDA) SEQUENCIAL_NOTA_SAIDA, MIN(P.NUMERO_PEDIDO) NUMERO_PEDIDO
               FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
               JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
                                            OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND NS.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO)
               LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(R.SEQUENCIAL_PEDIDO, NS.SEQUENCIAL_PEDIDO)
              WHERE 1 = 1
/*CRITERIO-01(I)*/ AND NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 9) /*CRITERIO-01(F)*/
              GROUP BY R.SEQUENCIAL_TITULO_RECEBER) NF ON NF.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO)";

// By invoice: the title's link and invoice by inner joins, the order outer-joined, the bank
// by an inner join.
const char* const kOrigemNota = R"(  JOIN TARVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  JOIN (SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO
          FROM TARVO_MAT.NOTA_SAIDA NS
          LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO) NF
    ON NF.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO)";

// The generator's two selections (by title, key 10; by invoice, key 9) and the registration
// service's slip data of one title, with or without the collection-species condition.
enum class Selecao { Titulo, Nota, PlugBoleto, PlugBoletoCobranca, PlugBoletoLista };

// Builds one selection text by filling the markers of the shared templates. The order of the
// replacements matters: the texts put in for %BAIRRO% and %COMPLEMENTO% contain %COBRANCA% and
// %EMP_CT% themselves, so those inner markers have to be replaced later. A marker left behind
// would reach the database as invalid SQL. The columns and the joins are completed separately and
// only then placed in the outer query.
QString TextoSelecao(Selecao selecao)
{
    // Only Selecao::Nota takes the by-invoice variants. The three service selections share the
    // by-title origin and differ from the printed slip just where plug is tested. The list is one
    // of those three, but it gets no filter on a single title.
    const bool porNota = selecao == Selecao::Nota;
    const bool lista = selecao == Selecao::PlugBoletoLista;
    const bool plug = selecao == Selecao::PlugBoleto || selecao == Selecao::PlugBoletoCobranca || lista;
    QString colunas = QString::fromUtf8(kColunas);
    // The length test relies on Oracle treating an empty string as NULL: a blank billing address
    // gives a NULL length, the condition is not true, and the CASE falls to the main address. In
    // this variant a number alone is enough: a null street with number '120' trims to '120',
    // length 3, and selects the billing columns.
    const QString cobrancaTitulo =
        QStringLiteral("LENGTH(TRIM(CLI.ENDERECO_COBRANCA || ' ' || CLI.NUMERO_COBRANCA)) > 0");
    // By invoice the street alone decides, so the same null street with number '120' keeps the
    // main address. The condition also drives the postal code and, through the join on CEP, the
    // city and state, so all of them come from the same address.
    const QString cobrancaNota = QStringLiteral("LENGTH(TRIM(CLI.ENDERECO_COBRANCA)) > 0");
    // By title the tax number loses its points, slash and hyphen; by invoice it stays as the
    // customer record holds it. Code that reads CNPJ_CLIENTE has to accept both forms.
    colunas.replace(QStringLiteral("%CGC%"),
                    porNota
                        ? QStringLiteral("CLI.CGC")
                        : QStringLiteral("REPLACE(REPLACE(REPLACE(CLI.CGC, '.', ''), '/', ''), '-', '')"));
    // The service's request names the district of the address it sends; the printed slip keeps
    // the main one.
    colunas.replace(QStringLiteral("%BAIRRO%"),
                    plug ? QStringLiteral("CASE WHEN %COBRANCA% THEN CLI.BAIRRO_COBRANCA ELSE CLI.BAIRRO END")
                         : QStringLiteral("CLI.BAIRRO"));
    // The service takes the postal code, city and state of the account's company (else the
    // title's); the printed slip prefers the account's own address.
    colunas.replace(QStringLiteral("%COMPLEMENTO%"),
                    plug ? QStringLiteral(R"(CASE WHEN EMP_CT.CEP IS NOT NULL THEN EMP_CT.CEP || ' ' || EMP_CT.CIDADE || ' ' || EMP_CT.UF
            ELSE EMP.CEP || ' ' || EMP.CIDADE || ' ' || EMP.UF END)")
                         : QStringLiteral(R"(CASE WHEN CT.IMPRIME_ENDERECO_CEDENTE = 1 THEN CT.CEP_CEDENTE || ' ' || CT.CIDADE_CEDENTE || ' ' || CT.UF_CEDENTE
            WHEN %EMP_CT% EMP_CT.ENDERECO IS NOT NULL THEN EMP_CT.CEP || ' ' || EMP_CT.CIDADE || ' ' || EMP_CT.UF
            ELSE EMP.CEP || ' ' || EMP.CIDADE || ' ' || EMP.UF END)"));
    // The by-invoice text always prints the title company's address.
    colunas.replace(QStringLiteral("%EMP_CT%"), porNota ? QStringLiteral("1 = 0 AND") : QString());
    // The marker stands on a line of its own without a comma, so each replacement must end with
    // one. The invoice text reads these values from the collection parameters of the account, the
    // others from the account itself; the aliases are the same so that the reader of the row does
    // not need to know which text ran.
    colunas.replace(
        QStringLiteral("%DAYCOVAL%"),
        porNota ? QStringLiteral(
                      "PC.CODIGO_OPERACAO OPERACAO_DAYCOVAL, PC.CODIGO_CEDENTE CODIGO_CEDENTE_DAYCOVAL, "
                      "PC.DIGITO_CEDENTE DIGITO_CEDENTE_DAYCOVAL,")
                : QStringLiteral(
                      "CT.CODIGO_OPERACAO OPERACAO_DAYCOVAL, CT.CODIGO_CEDENTE CODIGO_CEDENTE_DAYCOVAL, "
                      "CT.DIGITO_CEDENTE DIGITO_CEDENTE_DAYCOVAL,"));
    // The amounts go into a signed sum: type 'S' counts as negative and the other types as
    // positive, so an 'S' of 10 and another instruction of 25 give a DESCONTO_ABATIMENTO of 15.
    // Instructions with no amount count as 0.
    colunas.replace(QStringLiteral("%VALOR_COMPLEMENTO%"), SqlValorComplemento(QStringLiteral("IT.COMPLEMENTO")));
    // Outside the invoice text, an instruction that the title's bank marks as NAO_ENVIAR is left
    // out of the sum. By invoice it is counted, so the two texts can give different deductions for
    // the same title.
    colunas.replace(QStringLiteral("%NAO_ENVIAR%"),
                    porNota
                        ? QString()
                        : QStringLiteral("AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.INSTRUCAO_BANCO IB "
                                         "WHERE IB.CODIGO_BANCO = T.CODIGO_BANCO "
                                         "AND IB.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA "
                                         "AND IB.NAO_ENVIAR = 1)"));
    // Bank 756 gets the fixed instalment '001' except in the invoice text. TO_CHAR keeps both
    // branches of the CASE as text, because Oracle does not accept a character branch beside a
    // numeric one.
    colunas.replace(QStringLiteral("%PARCELA%"),
                    porNota
                        ? QStringLiteral("TO_CHAR(TARVO_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER))")
                        : QStringLiteral("CASE WHEN B.CODIGO_BANCO = 756 THEN '001' "
                                         "ELSE TO_CHAR(TARVO_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER)) END"));
    const QString cobranca = porNota ? cobrancaNota : cobrancaTitulo;
    // This comes after the district was filled in, because the service's version of that column
    // brings its own %COBRANCA%. The joins get the same condition below; a different one there
    // would pair one address with the city of the other.
    colunas.replace(QStringLiteral("%COBRANCA%"), cobranca);
    QString juncoes = QString::fromUtf8(kJuncoes);
    juncoes.replace(QStringLiteral("%COBRANCA%"), cobranca);
    // The options dialog registers the title whatever its species; every other selection
    // takes collection titles only.
    const bool qualquerEspecie = selecao == Selecao::PlugBoleto;
    // This choice and the condition on E.TIPO below belong together. With the outer join but
    // E.TIPO = 'CO' still in the WHERE, a title without a species would be dropped again, since
    // its E columns are null.
    juncoes.replace(QStringLiteral("%ESPECIE%"),
                    qualquerEspecie ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"));
    // '1 = 1' keeps the WHERE clause valid when there is no species condition: what follows, from
    // DATA_BAIXA to the sections and the title filter, begins with AND.
    juncoes.replace(QStringLiteral("%COBRANCA_CO%"),
                    qualquerEspecie ? QStringLiteral("1 = 1") : QStringLiteral("E.TIPO = 'CO'"));
    // The outer query exists so that its columns can use aliases computed inside. For a due date
    // of 10/03/2025, DIAS_PROTESTO 5 gives DATA_PROTESTO 15/03/2025, and VENCIMENTO_JULIANO is day
    // 069 followed by the last digit of the year, '0695'.
    QString texto = QString::fromUtf8(kExterno);
    texto.replace(QStringLiteral("%COLUNAS%"), colunas);
    texto.replace(QStringLiteral("%ORIGEM%"), QString::fromUtf8(porNota ? kOrigemNota : kOrigemTitulo));
    // The joins template begins with a line break and the origin ends without one. That break is
    // what separates the bank join from the species join, as the two markers touch each other.
    texto.replace(QStringLiteral("%JUNCOES%"), juncoes);
    // A service request for one title filters by its own parameter and therefore does not need the
    // key lists in CLAUSULA_IN; both sections are switched off for it below. The list gets no such
    // filter.
    texto.replace(QStringLiteral("%TITULO%"),
                  plug && !lista ? QStringLiteral("   AND T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER\n")
                                 : QString());
    // A list keeps both sections for its caller to switch.
    if (plug && !lista)
        texto = AtivaSecaoTexto(texto, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    // Every variant still carries the parameters DATA_BASE and OPCAO_VALOR, which whoever runs the
    // text has to bind.
    return texto;
}

// Cuts a text to the first 70 characters and returns a shorter one whole: 75 characters become 70,
// 40 stay 40. It is applied to the instruction lines and the place of payment before they are
// stored.
QString Primeiros70(const QString& texto)
{
    return texto.left(70);
}

} // namespace

// With somenteCobranca the title must have a species of type 'CO', otherwise the query returns no
// row for it; without it the species may be of another type or absent. The caller binds
// TITULO_RECEBER as well as OPCAO_VALOR and DATA_BASE, and a settled title gives no row in either
// case.
QString SqlParametrosPlugBoleto(bool somenteCobranca)
{
    return TextoSelecao(somenteCobranca ? Selecao::PlugBoletoCobranca : Selecao::PlugBoleto);
}

// The text comes with both criteria sections in place and without TITULO_RECEBER. The caller has
// to choose the section it wants, fill the matching key in CLAUSULA_IN, and bind OPCAO_VALOR and
// DATA_BASE.
QString SqlParametrosPlugBoletoLista()
{
    return TextoSelecao(Selecao::PlugBoletoLista);
}

// Starting from DUAL with an outer join gives a row even when the account does not exist, and the
// bank's note is used in that case. With UTILIZA_OBSERVACAO_BOLETO at 1 the account's note is
// taken even if it is null; there is no fallback to the bank then.
QString SqlObsBanco()
{
    return QStringLiteral(R"(SELECT CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO
            ELSE (SELECT B.OBSERVACAO_BOLETO FROM TARVO_FIN.BANCO B WHERE B.CODIGO_BANCO = :BANCO) END OBSERVACAO_BOLETO
  FROM DUAL
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE)");
}

// Returns an SQL expression that turns a typed amount into a number. With a comma, the points are
// thousands separators: '1.234,56' becomes '1234,56'. Without a comma, a point is the decimal
// mark: '12.50' becomes '12,50'. Both results need a session whose decimal character is the comma.
// A null column gives null, and text that is not a number makes the query fail.
QString SqlValorComplemento(const QString& coluna)
{
    return QStringLiteral("CASE WHEN INSTR(%1, ',') > 0 THEN TO_NUMBER(REPLACE(TRIM(%1), '.', '')) "
                          "ELSE TO_NUMBER(REPLACE(TRIM(%1), '.', ',')) END")
        .arg(coluna);
}

QString SqlParametrosFinanceiroBoleto()
{
    return QStringLiteral(R"(SELECT IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX
  FROM TARVO_FIN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)");
}

QString SqlParametrosBoleto()
{
    return QStringLiteral(R"(SELECT VALOR_MINIMO_BOLETO, TAXA_ADICIONAL, DESCONTO_ABATIMENTO_BOLETO
  FROM TARVO_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :codigo_empresa)");
}

// Under METODO_E the issuer's data come from another company: 1 reads company 3, 2 reads company
// 4, and the rest read themselves. MAX keeps the subquery to one value; with no configuration row
// it is null, the comparison is not true, and the company is used unchanged.
QString SqlDadosCedente()
{
    return QStringLiteral(R"(SELECT E.RAZAO_SOCIAL CEDENTE, E.CGC, E.ENDERECO, E.CEP, E.BAIRRO, E.CIDADE, E.UF
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = CASE WHEN (SELECT MAX(CALCULO_FATURAMENTO) FROM TARVO.CONFIG_TARVO) = 'METODO_E'
                               THEN DECODE(:EMPRESA, 1, 3, 2, 4, :EMPRESA) ELSE :EMPRESA END)");
}

// Each half of the union fills only its own columns and leaves the others null, and MAX folds the
// two into one row. Agency 1234 from the default account and 5678 from the correspondent one come
// back side by side. Without a correspondent account the second half is empty and its columns stay
// null, but there is still exactly one row. POSTO_AGENCIA is filled by both halves, so the greater
// of the two is returned.
QString SqlAgenciaBoleto()
{
    return QStringLiteral(R"(SELECT MAX(CODIGO_AGENCIA_DEFAULT) CODIGO_AGENCIA_DEFAULT,
       MAX(DIGITO_AGENCIA_DEFAULT) DIGITO_AGENCIA_DEFAULT,
       MAX(NUMERO_CONTA_DEFAULT) NUMERO_CONTA_DEFAULT,
       MAX(DIGITO_CONTA_DEFAULT) DIGITO_CONTA_DEFAULT,
       MAX(PREFIXO_BOLETO_DEFAULT) PREFIXO_BOLETO_DEFAULT,
       MAX(CODIGO_AGENCIA_CORRESPONDENTE) CODIGO_AGENCIA_CORRESPONDENTE,
       MAX(DIGITO_AGENCIA_CORRESPONDENTE) DIGITO_AGENCIA_CORRESPONDENTE,
       MAX(NUMERO_CONTA_CORRESPONDENTE) NUMERO_CONTA_CORRESPONDENTE,
       MAX(DIGITO_CONTA_CORRESPONDENTE) DIGITO_CONTA_CORRESPONDENTE,
       MAX(PREFIXO_BOLETO_CORRESPONDENTE) PREFIXO_BOLETO_CORRESPONDENTE,
       MAX(POSTO_AGENCIA) POSTO_AGENCIA
  FROM (SELECT NVL(A.CODIGO_AGENCIA, C.AGENCIA) CODIGO_AGENCIA_DEFAULT, A.DIGITO_AGENCIA DIGITO_AGENCIA_DEFAULT,
               C.NUMERO_CONTA NUMERO_CONTA_DEFAULT, C.DIGITO DIGITO_CONTA_DEFAULT, C.PREFIXO_BOLETO PREFIXO_BOLETO_DEFAULT,
               NULL CODIGO_AGENCIA_CORRESPONDENTE, NULL DIGITO_AGENCIA_CORRESPONDENTE,
               NULL NUMERO_CONTA_CORRESPONDENTE, NULL DIGITO_CONTA_CORRESPONDENTE, NULL PREFIXO_BOLETO_CORRESPONDENTE,
               C.POSTO_AGENCIA
          FROM TARVO_FIN.CONTA_CORRENTE C
          LEFT JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
        UNION ALL
        SELECT NULL, NULL, NULL, NULL, NULL,
               NVL(A.CODIGO_AGENCIA, C.AGENCIA), A.DIGITO_AGENCIA, C.NUMERO_CONTA, C.DIGITO, C.PREFIXO_BOLETO,
               C.POSTO_AGENCIA
          FROM TARVO_FIN.CONTA_CORRENTE C
          LEFT JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE))");
}

QString SqlSolicitaPlugBoleto()
{
    return QStringLiteral(R"(SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_PLUGBOLETO
  FROM TARVO_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER)");
}

// An unknown account gives an empty string. So does a null key, because in SQL nothing is equal to
// NULL and the query finds no row.
QString TipoRemessaConta(const QVariant& sequencialContaCorrente)
{
    db::Query q;
    q.SQL = QStringLiteral(
        "SELECT C.TIPO_REMESSA FROM TARVO_FIN.CONTA_CORRENTE C WHERE C.SEQUENCIAL_CONTA_CORRENTE = :C");
    q.ParamByName(QStringLiteral("C"))->Value = sequencialContaCorrente;
    q.Open();
    return q.IsEmpty() ? QString() : QString(q.Fields(0)->AsString());
}

// Looks only at the account written on the title. The slip selection falls back to the bank's
// account when the title has none; here such a title gives an empty string, as does a title that
// does not exist.
QString TipoRemessaTitulo(double sequencialTituloReceber)
{
    const auto conta = ConsultaComParametros(
        QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE FROM TARVO_FIN.TITULO_RECEBER "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
        {{QStringLiteral("T"), sequencialTituloReceber}});
    return conta->IsEmpty() || conta->Fields(0)->IsNull() ? QString() : TipoRemessaConta(conta->Fields(0)->Value());
}

// Produces the eight instruction lines that are stored with the slip. A note that is not blank
// replaces the slip's own instructions completely; the two are never mixed. The result has eight
// entries in both cases, matching the columns LINHA_INSTRUCAO_1 to LINHA_INSTRUCAO_8.
QStringList LinhasInstrucaoBoleto(const QString& observacao, const QStringList& instrucoes)
{
    QStringList linhas;
    if (!observacao.trimmed().isEmpty()) {
        QString resto = observacao;
        // Line breaks are removed first because only the point ends a line here. A sentence typed
        // over two rows therefore stays one entry.
        resto.remove(QLatin1Char('\r'));
        resto.remove(QLatin1Char('\n'));
        for (int i = 0; i < 8; ++i) {
            const qsizetype p = resto.indexOf(QLatin1Char('.'));
            if (p < 0) {
                // Without a further point the remaining positions are filled with empty lines, so
                // the list still reaches eight. 'Multa de 2%. Não receber após 30 dias.' gives two
                // sentences and six empty lines.
                linhas << QString();
                continue;
            }
            // The point stays with its sentence. Trimming comes before the cut, so the blank after
            // the previous point does not use up one of the 70 characters.
            linhas << Primeiros70(resto.left(p + 1).trimmed());
            resto.remove(0, p + 1);
        }
        return linhas;
    }
    // value(i) returns an empty string past the end of the list, so fewer than eight instructions
    // are padded, and those after the eighth are not stored.
    for (int i = 0; i < 8; ++i)
        linhas << Primeiros70(instrucoes.value(i));
    return linhas;
}

// Has to run before GerarBoleto, which uses these queries and gbBoleto without checking them. The
// queries are created with the window as owner, while gbBoleto belongs to its unique_ptr.
void TF_eDocImpressaoBoleto::CriaGeracao()
{
    Q_Impressao_Boleto_Laser = new db::Query(this);
    Q_Impressao_Boleto_Laser->setObjectName(QStringLiteral("Q_Impressao_Boleto_Laser"));
    // Both texts are built once and kept as templates with their sections unswitched. GerarBoleto
    // works on a copy, so a run by title does not affect a later run by invoice.
    sql_boleto_laser = TextoSelecao(Selecao::Titulo);
    sql_boleto_avulso = TextoSelecao(Selecao::Nota);
    Q_Impressao_Boleto_Laser->SQL = sql_boleto_laser;

    Q_ParametrosFinanceiro = new db::Query(this);
    Q_ParametrosFinanceiro->setObjectName(QStringLiteral("Q_ParametrosFinanceiro"));
    Q_ParametrosFinanceiro->SQL = SqlParametrosFinanceiroBoleto();

    Q_Parametros = new db::Query(this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros->SQL = SqlParametrosBoleto();

    Q_DadosCedente = new db::Query(this);
    Q_DadosCedente->setObjectName(QStringLiteral("Q_DadosCedente"));
    Q_DadosCedente->SQL = SqlDadosCedente();

    Q_AgenciaBoleto = new db::Query(this);
    Q_AgenciaBoleto->setObjectName(QStringLiteral("Q_AgenciaBoleto"));
    Q_AgenciaBoleto->SQL = SqlAgenciaBoleto();

    // A single slip object serves all titles of a run and is filled again for each of them.
    // Whatever is needed from it has to be read before the next title is filled.
    gbBoleto = std::make_unique<TgbTitulo>();
    Calculo_Mora = BuscaValorConfig(QStringLiteral("CALCULO_MORA")).toString();
    Calculo_Multa = BuscaValorConfig(QStringLiteral("CALCULO_MULTA")).toString();
    db::Query metodo;
    metodo.SQL = QStringLiteral("SELECT /*PRG# 9070*/ calculo_faturamento FROM tarvo.config_tarvo");
    metodo.Open();
    // If the configuration table has no row the method stays empty; the Eof test avoids reading a
    // field of a row that is not there.
    Metodo_Faturamento = metodo.Eof() ? QString() : metodo.Fields(0)->AsString();
}

// Does not return: both paths end in an exception, and callers rely on this by going straight on
// without a check. Called from the receivable-title window, the message travels in the exception
// for that window to show; otherwise it is shown here and a silent Abort ends the run.
void TF_eDocImpressaoBoleto::Recusa(const QString& mensagem)
{
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw platform::Exception(mensagem);
    ui::MessageDlg(mensagem, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

// Tells whether the electronic-document window is open on one of the requested pages. The pointers
// are tested first because the window and its tabs may not exist; the result is then false and the
// by-title selection is used.
bool TF_eDocImpressaoBoleto::TelaEDocNaPagina(bool nfe, bool nfse) const
{
    if (!F_eDoc || !F_eDoc->isVisible())
        return false;
    return (nfe && F_eDoc->TabSheetNFe && F_eDoc->TabSheetNFe->isVisible()) ||
           (nfse && F_eDoc->TabSheetNFSe && F_eDoc->TabSheetNFSe->isVisible());
}

// Turns the window's operation into the codes GerarBoleto expects, with the face value, today as
// base date, no justification and no forced regeneration. Origin 'M' makes the run read its titles
// from key 10 of CLAUSULA_IN, origin 'A' its invoices from key 9, so the list under the right key
// has to be filled before the call.
bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar,
                                                    bool SomenteLinhaDigitavel)
{
    const QDate hoje = QDate::currentDate();
    // Viewing from the service-invoice page goes by title, and so does not enter the branches for
    // origin 'A', such as the species rule that suppresses the slip at billing.
    if (TelaEDocNaPagina(false, true) && Operacao == opVisualizar)
        return GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, hoje, QString(), false, Enviar,
                           SomenteLinhaDigitavel);
    // 'I' accepts a stored slip without notifying the customer; 'N' sends the notification for a
    // stored slip too. A slip generated on the way goes through the notification step with either
    // code.
    return GerarBoleto(QStringLiteral("A"),
                       Operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N"), 0, hoje,
                       QString(), false, Enviar, SomenteLinhaDigitavel);
}

// Goes through the selected titles and for each one either reuses the stored slip or fills,
// renders, stores and announces a new one; the files listed on the way are merged at the end. The
// result is that of the last title handled, unless the final print runs and replaces it. A refusal
// leaves by exception, and slips stored for earlier titles are not undone by this method.
bool TF_eDocImpressaoBoleto::GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor,
                                         const QDate& DataBase, const QString& Justificativa, bool regerar,
                                         bool Enviar, bool SomenteLinhaDigitavel)
{
    QStringList boletos;
    QStringList mensagens;
    bool imprimeFinal = false;
    bool resultado = false;
    db::Query& Q = *Q_Impressao_Boleto_Laser;
    Q.Close();
    VDivergenciaHomologacao = false;

    // The page in view chooses the text, and Origem chooses the section within it. These are
    // independent: a view from the service-invoice page uses the by-invoice joins with the list of
    // titles.
    QString sql = TelaEDocNaPagina(true, true) ? sql_boleto_avulso : sql_boleto_laser;
    const QStringList secoes{QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")};
    // Both sections are switched off first and then just one is switched on, so the key list of
    // the other criterion, perhaps left from an earlier run, does not narrow this one.
    sql = AtivaSecaoTexto(sql, secoes, false);
    // The ORDER BY can be appended because the text ends with the alias T of the outer query;
    // t.nota_saida is therefore a result column. By origin 'A' the titles of one invoice stay
    // together in the print.
    if (Origem == QLatin1String("A"))
        sql = AtivaSecaoTexto(sql, {QStringLiteral("CRITERIO-01")}, true) +
              QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
    else
        sql = AtivaSecaoTexto(sql, {QStringLiteral("CRITERIO-00")}, true) +
              QStringLiteral(" ORDER BY t.sequencial_titulo_receber ");
    Q.SQL = sql;
    Q.ParamByName(QStringLiteral("DATA_BASE"))->Value = QDateTime(DataBase, QTime(0, 0));
    // 0 takes the title's face value, 1 the open amount and 2 the amount updated to DATA_BASE.
    // With 2 the base date also replaces the due date, ahead of the species' rule on the original
    // due date. With 1 the base date counts only for titles whose CODIGO_INDICE is neither null
    // nor 1; the others use SYSDATE.
    Q.ParamByName(QStringLiteral("OPCAO_VALOR"))->Value = OpcaoValor;
    Q.Open();
    Q.First();
    // Recusa throws, so everything below can rely on a current row.
    if (Q.Eof())
        Recusa(QStringLiteral("Não há boletos a serem impressos!"));

    if (!DllCarregavel(QStringLiteral("PDFSplitMerge.DLL")) || !DllCarregavel(QStringLiteral("pdfkit.dll"))) {
        const QString texto =
            QStringLiteral("É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por "
                           "favor, contacte o Setor de T.I. ");
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw platform::Exception(texto);
        // Outside the title window the message only informs: the run goes on after it, while the
        // title window gets an exception and stops.
        ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    }

    // The company parameters and the issuer are read once, from the first row, and stay in force
    // for the whole run. The issuer is looked up by EMPRESA_LOCAL, not by the company code that
    // the two parameter queries use.
    const QVariant empresa = Q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_ParametrosFinanceiro->Close();
    Q_ParametrosFinanceiro->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_ParametrosFinanceiro->Open();
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))->Value = empresa;
    Q_Parametros->Open();
    Q_DadosCedente->Close();
    Q_DadosCedente->ParamByName(QStringLiteral("EMPRESA"))->Value =
        Q.FieldByName(QStringLiteral("EMPRESA_LOCAL"))->Value();
    Q_DadosCedente->Open();

    // One engine serves the whole run and keeps values between titles, which is why its agency,
    // post and note texts are cleared inside the loop.
    MotorBoleto motor(LeContextoBoleto(empresa, OpcaoValor));
    QVariantList processados;
    bool listado = false;
    bool enviaEmail = Enviar;

    // Q.Next() stands in the loop header so that the continue for a repeated title still moves on;
    // inside the body it would be skipped and the loop would not end.
    for (; !Q.Eof(); Q.Next()) {
        const LinhaBoleto linha = LinhaBoleto::DaQuery(Q);
        const QVariant titulo = linha.Valor(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        // The customer's instruction rows must not give a title two slips.
        if (processados.contains(titulo))
            continue;
        processados << titulo;

        // The selection turns a null status into 'A', so only a title with an explicit different
        // status is refused. A run that only needs the typed line is allowed through.
        if (linha.Texto(QStringLiteral("SITUACAO_APROVACAO")) != QLatin1String("A") && !SomenteLinhaDigitavel)
            Recusa(QStringLiteral(
                "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas "
                "de Saída não autorizada!"));

        // A title with a supplier authorization code skips the bank and account checks and,
        // further down, has its stored slip reused even when regeneration was asked for.
        const bool semCodigoSupplier =
            linha.Texto(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO")).trimmed().isEmpty();
        // Every title needs its bank and account: a later title without them would give a slip
        // with no bank.
        if (semCodigoSupplier) {
            if (linha.Nulo(QStringLiteral("CODIGO_BANCO")))
                Recusa(QStringLiteral("O título referente a nota ") +
                       linha.Texto(QStringLiteral("NOTA_SAIDA")) +
                       QStringLiteral(" não esta relacionado a nenhum banco!"));
            // The selection has already tried the title's own account and then the bank's, so null
            // here means that neither was found.
            if (linha.Nulo(QStringLiteral("CONTA_CORRENTE_DEFAULT")))
                Recusa(QStringLiteral(
                    "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste "
                    "banco!"));
        }

        // The species does not want a slip at billing: nothing is sent by e-mail and the file
        // stays out of the merged print. The slip itself is still loaded or generated below, so it
        // is available later.
        if (Origem == QLatin1String("A") && Enviar &&
            linha.Inteiro(QStringLiteral("NAO_EMITE_BOLETO_FATURAMENTO")) == 1) {
            enviaEmail = false;
            listado = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1) {
            // This has to be asked before the slip is generated, since GravaBoleto inserts a row
            // in this same table. Afterwards each title would count as already having a slip and
            // nothing would be listed.
            db::Query existe;
            existe.SQL = QStringLiteral(
                "SELECT 1 FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = "
                ":SEQ_BOLETO");
            existe.ParamByName(QStringLiteral("SEQ_BOLETO"))->Value = titulo;
            existe.Open();
            listado = existe.Eof();
            imprimeFinal = listado;
            enviaEmail = Enviar;
        } else if (FEnviaBoletoApenasSeNaoExistir == 0) {
            listado = true;
            imprimeFinal = true;
            enviaEmail = Enviar;
        }

        // These values belong to one title. Left in place, the agency or note of the previous
        // title could be taken for this one, and they are also handed to the homologation check.
        motor.V_DadosAgenciaBoleto.clear();
        motor.V_PostoAgencia.clear();
        motor.V_ObservacaoBoleto.clear();
        // With the flag dropped, the stored slip is tried first; a title with a supplier code is
        // generated only when there is none.
        if (!semCodigoSupplier)
            regerar = false;

        QString arquivo;
        bool gerar = regerar;
        if (!regerar) {
            // A non-empty result means that a stored slip exists. Any operation but 'N' is then
            // finished successfully; 'N' still has to notify the customer; an empty result leads
            // to generation.
            arquivo = carregarBoleto(titulo.toDouble());
            if (Operacao != QLatin1String("N") && !arquivo.isEmpty()) {
                resultado = true;
            } else if (Operacao == QLatin1String("N") && !arquivo.isEmpty()) {
                if (GerarNotificacaoEnvioBoleto(titulo.toDouble(), enviaEmail)) {
                    resultado = true;
                } else {
                    // A failed notification also cancels the final print, so the user does not get
                    // the merged slips as if the sending had worked.
                    resultado = false;
                    imprimeFinal = false;
                    regerar = false;
                }
            } else {
                gerar = true;
            }
        }

        if (gerar) {
            const QVariant bancoTitulo = linha.Valor(QStringLiteral("CODIGO_BANCO"));
            const QVariant bancoCorrespondente = linha.Valor(QStringLiteral("BANCO_CORRESPONDENTE"));
            const QVariant contaCorrespondente = linha.Valor(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
            const QVariant contaDefault = linha.Valor(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"));
            // The query is reused for each title, so it is closed before its parameters change. A
            // null correspondent account just leaves the correspondent columns empty.
            Q_AgenciaBoleto->Close();
            Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value = contaDefault;
            Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->Value =
                contaCorrespondente;
            Q_AgenciaBoleto->Open();
            const LinhaBoleto agencia = LinhaBoleto::DaQuery(*Q_AgenciaBoleto);

            NumeroBoletoTitulo = NossoNumeroTitulo(titulo);

            // Bank and account are switched together: with a correspondent bank, the number range
            // checked is that of the correspondent account, otherwise that of the title's bank and
            // the default account. Mixing the pair would check the number against a range of
            // another account.
            const bool temCorrespondente = !bancoCorrespondente.isNull() && bancoCorrespondente.isValid();
            VerificaFaixaNossoNumero(temCorrespondente ? bancoCorrespondente : bancoTitulo,
                                     temCorrespondente ? contaCorrespondente : contaDefault);

            // The slip gets a local copy, taken after the range check. For a CobreBemX account at
            // bank 104 the copy loses its first character, '1234' becoming '234', while
            // NumeroBoletoTitulo keeps the full number.
            QString nossoNumero = NumeroBoletoTitulo;
            if (linha.Inteiro(QStringLiteral("UTILIZA_COBREBEMX")) == 1 &&
                linha.Inteiro(QStringLiteral("CODIGO_BANCO")) == 104)
                nossoNumero = nossoNumero.mid(1);
            // The slip's own refusals (agreement, our-number, value) follow the caller's error mode.
            QString linhaDigitavel;
            // The order of the handlers counts. Abort and database errors pass unchanged; only the
            // remaining exceptions are turned into a refusal. If Abort reached the last handler, a
            // message already shown would be followed by a second one. The typed line is read
            // inside the block so that an error there is treated the same way.
            try {
                if (linha.Inteiro(QStringLiteral("UTILIZA_COBREBEMX")) == 1)
                    motor.PreencheCobreBemX(*gbBoleto, linha, agencia, nossoNumero);
                else
                    motor.PreencheBoleto(*gbBoleto, linha, agencia, nossoNumero);
                linhaDigitavel = gbBoleto->GetLinhaDigitavel();
            } catch (const platform::Abort&) {
                throw;
            } catch (const platform::DatabaseError&) {
                throw;
            } catch (const platform::Exception& e) {
                Recusa(e.message());
            }
            // Only the stored copy is cut to 70 characters; the slip object keeps its full text
            // for rendering.
            const QString localPagamento = Primeiros70(gbBoleto->LocalPagamento);
            QString observacao;
            {
                // The note is looked up under the correspondent bank when the slip has one,
                // otherwise under the title's bank, but with the default account in both cases.
                const QString correspondente = gbBoleto->Cedente.ContaBancaria.BancoCorrespondente;
                const ObservacaoBanco obs =
                    LeObservacaoBanco(correspondente.isEmpty() ? linha.Valor(QStringLiteral("CODIGO_BANCO"))
                                                               : QVariant(correspondente),
                                      linha.Valor(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")));
                // A null note leaves observacao empty, and LinhasInstrucaoBoleto then falls back
                // to the instructions of the filled slip.
                if (!obs.nula) {
                    // This substitution only serves the lines to be stored. The two counters are
                    // saved before it and put back after it, so the engine goes on with the values
                    // the filling left.
                    const int abatimento = motor.ObservacaoValorAbatimento;
                    const int protesto = motor.ObservacaoDiasProtesto;
                    observacao = motor.SubstituiObservacao(obs.OBSERVACAO_BOLETO,
                                                           obs.GERAR_OBS_PADRAO_VARIAVEIS, linha, OpcaoValor);
                    motor.ObservacaoValorAbatimento = abatimento;
                    motor.ObservacaoDiasProtesto = protesto;
                }
            }
            const QStringList linhas = LinhasInstrucaoBoleto(observacao, gbBoleto->Instrucoes);

            bool recusado = false;
            // The homologation check runs only when the title window started the generation. It
            // works on the open queries, with Q still on the current title, and on the engine's
            // texts, so it has to come after the filling and before anything is rendered or
            // stored.
            if (ImpressaoBoletoPelaTelaTituloReceber) {
                VDivergenciaHomologacao = false;
                TGeradorHomologacao gerador;
                gerador.Q_Impressao_Boleto_Laser = &Q;
                gerador.Q_ParametrosFinanceiro = Q_ParametrosFinanceiro;
                gerador.Q_Parametros = Q_Parametros;
                gerador.V_ObservacaoBoleto = motor.V_ObservacaoBoleto;
                gerador.V_PostoAgencia = motor.V_PostoAgencia;
                gerador.V_DadosAgenciaBoleto = motor.V_DadosAgenciaBoleto;
                // An error in the check is held back, not thrown at once, so that a divergence
                // already recorded can still be reported. It is thrown again after the report.
                std::exception_ptr falha;
                try {
                    ProcessaChaveHomologacao(gerador);
                } catch (...) {
                    falha = std::current_exception();
                }
                if (ExisteDivergenciaHomologacao()) {
                    ui::MessageDlg(QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a "
                                                  "parametrização homologada foi alterada!"),
                                   ui::mtError, {ui::mbOK});
                    TF_Rel_DivergenciaHomologacao* relatorio = nullptr;
                    ui::CreateForm(F_Rel_DivergenciaHomologacao, this);
                    relatorio = F_Rel_DivergenciaHomologacao;
                    // The form is freed on both paths; a failing report must not leave it behind
                    // when the exception moves on.
                    try {
                        relatorio->Pr_ImprimeDivergenciaHomologacao();
                    } catch (...) {
                        relatorio->Free();
                        throw;
                    }
                    relatorio->Free();
                    // The member tells the calling window that the title was refused because of a
                    // divergence; the local flag skips rendering, storing and notifying for this
                    // title.
                    VDivergenciaHomologacao = true;
                    recusado = true;
                }
                if (falha)
                    std::rethrow_exception(falha);
            }

            if (!recusado && linha.Inteiro(QStringLiteral("UTILIZA_COBREBEMX")) == 1)
                gbBoleto->Imprimir();
            if (!recusado) {
                // The messages are stored with the slip, so those of the previous title must be
                // gone before this one is rendered.
                mensagens.clear();
                gbBoleto->GerarPDF(QStringLiteral("X"), Origem, arquivo, mensagens);
                // The slip is stored before the customer is notified, so a failure while storing
                // sends nothing. The amount stored is the one the selection calculated for the
                // chosen value option.
                GravaBoleto(arquivo, Origem, mensagens, localPagamento, linhas, linhaDigitavel, Justificativa,
                            linha.Valor(QStringLiteral("VALOR")), titulo);
                resultado = true;
                // For origins other than 'A' the new file is passed along and the outcome of the
                // notification does not change the result. For 'A' a failed notification makes the
                // result false and cancels the final print.
                bool notificou = true;
                if (Origem != QLatin1String("A"))
                    GerarNotificacaoEnvioBoleto(titulo.toDouble(), arquivo, enviaEmail);
                else
                    notificou = GerarNotificacaoEnvioBoleto(titulo.toDouble(), enviaEmail);
                if (!notificou) {
                    imprimeFinal = false;
                    resultado = false;
                }
            } else {
                arquivo.clear();
            }
        }

        if (listado)
            boletos << arquivo;
    }

    // The merged print is left out during billing, when Faturamento is not 0. When it runs, its
    // outcome replaces the result of the titles.
    if (imprimeFinal && Faturamento == 0)
        resultado = ImprimeBoletosGerados(boletos);
    return resultado;
}

// Stores the rendered file in one of two places: on the Serasa item when the window works for one,
// otherwise as a new slip row of the title together with the title's typed line.
void TF_eDocImpressaoBoleto::GravaBoleto(const QString& arquivo, const QString& Origem,
                                         const QStringList& mensagens, const QString& localPagamento,
                                         const QStringList& linhas, const QString& linhaDigitavel,
                                         const QString& Justificativa, const QVariant& valor,
                                         const QVariant& titulo)
{
    // The file is read completely before the database is touched, so an unreadable file raises an
    // error and leaves no row without a document.
    QFile pdf(arquivo);
    if (!pdf.open(QIODevice::ReadOnly))
        throw platform::Exception(QStringLiteral("Não foi possível ler o boleto gerado %1.").arg(arquivo));
    const QByteArray conteudo = pdf.readAll();
    // Only the file name is stored, without the folder, since the content itself goes into the
    // row.
    const QString nome = QFileInfo(arquivo).fileName();

    // A Serasa item holds its slip in its own row, which is overwritten each time. The early
    // return means that neither the title's slip table nor its typed line changes, and
    // AposGravarBoleto is not called.
    if (ID_SERASA_PEFIN_ITEM != 0) {
        db::Query item;
        item.SQL = QStringLiteral(R"(UPDATE TARVO_FIN.SERASA_PEFIN_ITEM
   SET BOLETO_IMPRESSO = :BOLETO_IMPRESSO, NOME_ARQUIVO = :NOME_ARQUIVO, LINHA_DIGITAVEL = :LINHA_DIGITAVEL,
       LINHA_INSTRUCAO_1 = :LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2 = :LINHA_INSTRUCAO_2,
       LINHA_INSTRUCAO_3 = :LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4 = :LINHA_INSTRUCAO_4,
       LINHA_INSTRUCAO_5 = :LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6 = :LINHA_INSTRUCAO_6,
       LINHA_INSTRUCAO_7 = :LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8 = :LINHA_INSTRUCAO_8,
       LOCAL_PAGAMENTO = :LOCAL_PAGAMENTO
 WHERE ID_SERASA_PEFIN_ITEM = :ID_SERASA_PEFIN_ITEM)");
        item.ParamByName(QStringLiteral("BOLETO_IMPRESSO"))->AsBlob = conteudo;
        item.ParamByName(QStringLiteral("NOME_ARQUIVO"))->Value = nome;
        item.ParamByName(QStringLiteral("LINHA_DIGITAVEL"))->Value = linhaDigitavel;
        // The list counts from 0 and the columns from 1, so linhas[0] goes to LINHA_INSTRUCAO_1
        // and linhas[7] to LINHA_INSTRUCAO_8.
        for (int i = 0; i < 8; ++i)
            item.ParamByName(QStringLiteral("LINHA_INSTRUCAO_%1").arg(i + 1))->Value = linhas.value(i);
        item.ParamByName(QStringLiteral("LOCAL_PAGAMENTO"))->Value = localPagamento;
        item.ParamByName(QStringLiteral("ID_SERASA_PEFIN_ITEM"))->Value = ID_SERASA_PEFIN_ITEM;
        item.ExecSQL();
        return;
    }

    // The slip row and the title's typed line are one unit: a failure leaves neither.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        // Each generation adds a row and leaves the earlier slips of the title as they are, so the
        // table keeps one row per slip generated, each with its origin and justification.
        db::Query insere;
        insere.SQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER_BOLETO
  (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO,
   ORIGEM, VALOR_BOLETO, LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4,
   LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8, MENSAGEM_COMPLETA, JUSTIFICATIVA)
VALUES (TARVO_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO, :BOLETO_IMPRESSO, USER,
   SYSDATE, :ORIGEM, :VALOR_BOLETO, :LINHA_INSTRUCAO_1, :LINHA_INSTRUCAO_2, :LINHA_INSTRUCAO_3, :LINHA_INSTRUCAO_4,
   :LINHA_INSTRUCAO_5, :LINHA_INSTRUCAO_6, :LINHA_INSTRUCAO_7, :LINHA_INSTRUCAO_8, :MENSAGEM_COMPLETA,
   :JUSTIFICATIVA))");
        insere.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value = titulo;
        insere.ParamByName(QStringLiteral("NOME_ARQUIVO"))->Value = nome;
        insere.ParamByName(QStringLiteral("BOLETO_IMPRESSO"))->AsBlob = conteudo;
        insere.ParamByName(QStringLiteral("ORIGEM"))->Value = Origem;
        insere.ParamByName(QStringLiteral("VALOR_BOLETO"))->Value = valor;
        for (int i = 0; i < 8; ++i)
            insere.ParamByName(QStringLiteral("LINHA_INSTRUCAO_%1").arg(i + 1))->Value = linhas.value(i);
        insere.ParamByName(QStringLiteral("MENSAGEM_COMPLETA"))->Value = mensagens.join(QLatin1Char('\n'));
        insere.ParamByName(QStringLiteral("JUSTIFICATIVA"))->Value = Justificativa;
        insere.ExecSQL();
        // The callback is optional and runs inside the unit, between the insert and the update. An
        // exception from it therefore undoes the slip row as well.
        if (AposGravarBoleto)
            AposGravarBoleto();
        // The title holds a single typed line, so this replaces the one of an earlier slip; it
        // then belongs to the row just inserted.
        db::Query linha;
        linha.SQL =
            QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA_DIGITAVEL "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER");
        linha.ParamByName(QStringLiteral("LINHA_DIGITAVEL"))->Value = linhaDigitavel;
        linha.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value = titulo;
        linha.ExecSQL();
    });
}
