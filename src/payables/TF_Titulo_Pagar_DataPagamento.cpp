// The payment-date dialog and the queries of the payment receipts. The payee of a title is its
// customer when it has one, else its supplier; the selected titles are key 0 of TARVO.CLAUSULA_IN.
#include "payables/TF_Titulo_Pagar_DataPagamento.h"

#include "framework/RotinasBanco.h"
#include "payables/RegrasTituloPagar.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>

// Runs the dialog that asks for a payment date and holds the queries the payment receipts are
// built from. The constructor creates each query and hooks the events that fill parameters and
// calculated fields. Q_Recibo yields the payees of the selected titles, and its current row tells
// Q_FormaPagamento whose movements to list. AbrePagamento totals one payee and ValorPago reads
// that total. The session's selection in TARVO.CLAUSULA_IN must therefore be in place before these
// queries open, and Q_Recibo must stand on the wanted payee before Q_FormaPagamento opens. The
// flag v_lista_valor_liquidado travels through the queries as a parameter and comes back as a
// column.
QPointer<TF_Titulo_Pagar_DataPagamento> F_Titulo_Pagar_DataPagamento;

namespace {

// The company as a report heading needs it, with several parts joined in SQL: a CIDADE of Santos
// and a UF of SP give CIDADE_UF "Santos - SP". The telephone leaves under the name FAX. A
// TIPO_PESSOA of 'J' formats CGC as a CNPJ; another value, or null, takes the ELSE branch and is
// formatted as a CPF.
const char* const kSqlEmpresaReport = R"(SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF,
       E.ENDERECO || ' ' || E.NUMERO "Filial", E.CIDADE || '-' || E.CEP "Endereço", E.CIDADE,
       E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FONE FAX, E.CGC,
       CASE WHEN E.TIPO_PESSOA = 'J' THEN TARVO.FORMATA_CNPJ(E.CGC) ELSE TARVO.FORMATA_CPF(E.CGC) END CGC_FORMATADO,
       E.INSCRICAO_ESTADUAL,
       TARVO.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF) INSCRICAO_ESTADUAL_FORMATADO
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// The same company row with its columns untouched, for use where address and number are wanted
// apart. AbreEmpresa feeds its parameter from the row Q_Empresa_Report found.
const char* const kSqlFirma = R"(SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.ENDERECO, E.NUMERO,
       E.CIDADE, E.CEP, E.UF, E.FONE, E.CGC, E.INSCRICAO_ESTADUAL
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// The selected titles of the session that the user's companies hold.
#define TITULOS_SELECIONADOS(V)                                                                                   \
    V ".SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM TARVO.CLAUSULA_IN C WHERE C.CHAVE = 0)\n"             \
    "   AND " V ".CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TARVO.EMPRESAS_PERMITIDAS P)"

// A day written out: "05 de Março de 2025".
#define DIA_POR_EXTENSO(D)                                                                                        \
    "TO_CHAR(" D ", 'DD') || ' de ' || TRIM(TO_CHAR(" D ", 'Month', 'NLS_DATE_LANGUAGE = PORTUGUESE')) || ' de ' " \
    "|| TO_CHAR(" D ", 'YYYY')"

// V must be a string literal, the alias in quotes, because the macro works by joining adjacent
// literals at compile time; a variable would not compile. The alias needs the columns TIPO_PESSOA
// and CNPJ. As the test is only for 'J', a null person type is formatted as a CPF.
#define CGC_FORMATADO(V)                                                                                          \
    "CASE WHEN " V ".TIPO_PESSOA = 'J' THEN TARVO.FORMATA_CNPJ(" V ".CNPJ) ELSE TARVO.FORMATA_CPF(" V ".CNPJ) END"

// Per title, on the server's day: the fine once the original due date has passed, the daily
// interest for the days since, the discount of a title whose net value differs from its value
// for the days from its due date to its write-off (or today), and the daily discount for the
// days still ahead of the original due date. Grouped by payee, company and settled flag; on the
// layouts printed per payment day only the titles paid that day.
const char* const kSqlRecibo =
    "SELECT /*PRG #4043*/ " DIA_POR_EXTENSO("NVL(:data, SYSDATE)") " ATUAL_EMISSAO,\n"
    "       X.CODIGO_EMPRESA, MAX(X.RAZAO_SOCIAL_EMPRESA) RAZAO_SOCIAL_EMPRESA, MAX(X.CIDADE_EMPRESA) CIDADE_EMPRESA,\n"
    "       MAX(X.TIPO_PESSOA) TIPO_PESSOA, X.CODIGO_FORNECEDOR, MAX(X.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,\n"
    "       MAX(X.ENDERECO) ENDERECO_FORNECEDOR, MAX(X.UF) UF, MAX(X.CIDADE) CIDADE_FORNECEDOR, MAX(X.CNPJ) CNPJ,\n"
    "       MAX(X.FONE) FONE, MAX(X.CODIGO_BANCO) CODIGO_BANCO, MAX(X.CODIGO_AGENCIA) CODIGO_AGENCIA,\n"
    "       MAX(X.CONTA_CORRENTE_FORNECEDOR) CONTA_CORRENTE_FORNECEDOR, MAX(X.CGC) CGC,\n"
    "       SUM(X.VALOR_LIQUIDO) VALOR_LIQUIDO, SUM(X.MULTA_DIA + X.MORA + X.VALOR_JUROS) ACRESCIMOS,\n"
    "       SUM(X.DESCONTO_DIA + X.ABATIMENTO + X.DESCONTO_ANTECIPADO) DESCONTOS,\n"
    "       TARVO_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(X.CODIGO_FORNECEDOR, :data) NUMERO_TITULO,\n"
    "       TRIM(TARVO_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(X.CODIGO_FORNECEDOR, :data)) EMISSAO,\n"
    "       TARVO_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(X.CODIGO_FORNECEDOR, :data) VENCIMENTO,\n"
    "       TRIM(TARVO_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(X.CODIGO_FORNECEDOR, :data)) OBSERVACAO,\n"
    "       SUM(X.VALOR) VALOR_TOTAL, SUM(SUM(X.VALOR)) OVER (PARTITION BY X.CODIGO_FORNECEDOR) VALOR_TITULO,\n"
    "       X.BAIXA_LIQUIDADA, 0 SEQUENCIAL_TITULO_PAGAR, :LISTA_VALOR_LIQUIDADO LISTA_VALOR_LIQUIDADO\n"
    "  FROM (SELECT V.*, " CGC_FORMATADO("V") " CGC,\n"
    "               CASE WHEN V.ATRASO > 0 THEN V.MULTA ELSE 0 END MULTA_DIA, V.ATRASO * V.MORA_DIARIA MORA,\n"
    "               CASE WHEN V.VALOR = V.VALOR_LIQUIDO THEN 0 ELSE V.DIAS * V.DESCONTO END DESCONTO_DIA,\n"
    "               V.ANTECIPACAO * V.DESCONTO_DIARIO DESCONTO_ANTECIPADO\n"
    "          FROM TARVO_FIN.V_TITULO_PAGAR V\n"
    "         WHERE " TITULOS_SELECIONADOS("V") "\n"
    "           AND (NVL((SELECT UPPER(TRIM(MAX(K.IMPRIME_RECIBO_PAGAR))) FROM TARVO.CONFIG_TARVO K), ' ')\n"
    "                  NOT IN ('LAYOUT_C', 'LAYOUT_D')\n"
    "                OR EXISTS (SELECT 1 FROM TARVO_FIN.PAGAMENTO_TITULO P\n"
    "                            WHERE P.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
    "                              AND TRUNC(P.DATA) = TRUNC(:data)))) X\n"
    " GROUP BY X.CODIGO_FORNECEDOR, X.CODIGO_EMPRESA, X.BAIXA_LIQUIDADA\n"
    " ORDER BY X.CODIGO_FORNECEDOR, X.CODIGO_EMPRESA, X.BAIXA_LIQUIDADA";

// What moved on a title: payments, invoice payments, a reversed payment (dated by the movement it
// reversed) and its reversal (taking it back on the reversal's date), and the numeric complements
// of the occurrences that rebate the title, which come as typed and are read by the code.
const char* const kSqlLancamentos = R"(SELECT P.SEQUENCIAL_TITULO_PAGAR, 1 ORDEM, P.DATA, TB.DESCRICAO,
       '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || NVL(M.DOCUMENTO, '0') DOCUMENTO, P.VALOR_LIQUIDO VALOR,
       CAST(NULL AS VARCHAR2(100)) COMPLEMENTO
  FROM TARVO_FIN.PAGAMENTO_TITULO P
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA
  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO
UNION ALL
SELECT F.SEQUENCIAL_TITULO_PAGAR, 2, F.DATA, TB.DESCRICAO, '(' || ES.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO,
       F.VALOR_LIQUIDO, NULL
  FROM TARVO_FIN.PAGAMENTO_FATURA F
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
UNION ALL
SELECT EP.SEQUENCIAL_TITULO_PAGAR, 3, NVL(M.DATA, E.DATA), TB.DESCRICAO,
       '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || NVL(M.DOCUMENTO, '0'), EP.VALOR_LIQUIDO, NULL
  FROM TARVO_FIN.ESTORNO_PAGAMENTO_TITULO EP
  JOIN TARVO_FIN.ESTORNO_PAGAMENTO E ON E.ID_ESTORNO_PAGAMENTO = EP.ID_ESTORNO_PAGAMENTO
  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = E.ID_MOVIMENTO_ESTORNADO
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = EP.CODIGO_TIPO_BAIXA
UNION ALL
SELECT EP.SEQUENCIAL_TITULO_PAGAR, 4, E.DATA, TB.DESCRICAO,
       '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || NVL(M.DOCUMENTO, '0'), -EP.VALOR_LIQUIDO, NULL
  FROM TARVO_FIN.ESTORNO_PAGAMENTO_TITULO EP
  JOIN TARVO_FIN.ESTORNO_PAGAMENTO E ON E.ID_ESTORNO_PAGAMENTO = EP.ID_ESTORNO_PAGAMENTO
  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = E.ID_MOVIMENTO_GERADO
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = EP.CODIGO_TIPO_BAIXA
UNION ALL
SELECT H.SEQUENCIAL_TITULO_PAGAR, 5, H.DATA, O.DESCRICAO, '(OCOR.)', NULL, H.COMPLEMENTO
  FROM TARVO_FIN.HISTORICO_OCORRENCIA H
  JOIN TARVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR
 WHERE O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1 AND O.CAMPO_MODIFICACAO = 'A')";

// The selected titles of one payee.
const char* const kSqlTitulosDoFavorecido = R"(SELECT T.SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM TARVO.CLAUSULA_IN C WHERE C.CHAVE = 0)
   AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :codigo_fornecedor)";

// Totals what moved on one payee's selected titles. It aggregates without GROUP BY, so it returns
// exactly one row even when nothing moved, with NVL turning the missing sum into 0. The two rows
// of a reversal cancel out: +500 on the reversed movement and -500 on the reversal add 0.
// Occurrence rows have a null VALOR, which SUM skips; their typed complements are joined with
// CHR(10) for Q_PagamentoCalcFields to add.
QString sqlPagamento()
{
    // The two-argument form of arg fills %1 and %2 in a single pass, so nothing inside the first
    // inserted query can be mistaken for the second marker. Chained calls would lose that
    // guarantee.
    return QStringLiteral("SELECT /*PRG #4043*/ NVL(SUM(L.VALOR), 0) VALOR_MOVIMENTOS,\n"
                          "       LISTAGG(L.COMPLEMENTO, CHR(10)) WITHIN GROUP (ORDER BY L.DATA) COMPLEMENTOS,\n"
                          "       :lista_valor_liquidado LISTA_VALOR_LIQUIDADO\n"
                          "  FROM (%1) S\n"
                          "  JOIN (%2) L ON L.SEQUENCIAL_TITULO_PAGAR = S.SEQUENCIAL_TITULO_PAGAR")
        .arg(QLatin1String(kSqlTitulosDoFavorecido), QLatin1String(kSqlLancamentos));
}

// Lists the same movements one per row, already worded for printing. RPAD both pads and cuts, so a
// type takes 30 characters and a document 35 whatever their length; the NVL is needed because
// Oracle's RPAD of a null is null. ORDEM settles movements with equal DATA, putting a payment (1)
// ahead of a reversal (4). VALOR_LANCAMENTO is null on occurrence rows, which is how
// Q_FormaPagamentoCalcFields knows to read COMPLEMENTO instead.
QString sqlFormaPagamento()
{
    // The amount is selected as VALOR_LANCAMENTO because the name VALOR belongs to the calculated
    // text field the constructor adds to this query.
    return QStringLiteral("SELECT /*PRG #4043*/ 'Tipo: ' || RPAD(NVL(L.DESCRICAO, ' '), 30) TIPO,\n"
                          "       'Documento: ' || RPAD(L.DOCUMENTO, 35) DOCUMENTO,\n"
                          "       'Data: ' || TO_CHAR(L.DATA, 'DD/MM/YYYY') DATA, L.VALOR VALOR_LANCAMENTO,\n"
                          "       L.COMPLEMENTO, :lista_valor_liquidado LISTA_VALOR_LIQUIDADO\n"
                          "  FROM (%1) S\n"
                          "  JOIN (%2) L ON L.SEQUENCIAL_TITULO_PAGAR = S.SEQUENCIAL_TITULO_PAGAR\n"
                          " ORDER BY L.DATA, L.ORDEM, L.DOCUMENTO")
        .arg(QLatin1String(kSqlTitulosDoFavorecido), QLatin1String(kSqlLancamentos));
}

// The settlement types a receipt lists: payable types of kind B, C or D.
#define TIPO_RECIBO(B) B ".PAGAR = 1 AND " B ".TIPO IN ('B', 'C', 'D')"

// Payments and invoice payments of the day; type 29 names no document. A title paid more than
// once, and an invoice payment always, carries the value in the payment's currency (the title's
// for an invoice payment: the first foreign currency when the title is in it, else the national).
const char* const kSqlHistoricoPagamento =
    "SELECT /*PRG #4044*/ Y.DATA_PAGAMENTO, Y.DATA_BAIXA, Y.TOTAL_VALOR_LIQUIDO, Y.QTD_BAIXAS,\n"
    "       CASE WHEN Y.CODIGO_TIPO_BAIXA = 29\n"
    "            THEN Y.DESCRICAO_TIPO || ' do Banco ' || Y.CODIGO_BANCO || ' - ' || Y.NOME_BANCO\n"
    "            ELSE Y.DESCRICAO_TIPO || ' Nº ' || Y.DOCUMENTO || ' do Banco ' || Y.CODIGO_BANCO || ' - ' || "
    "Y.NOME_BANCO END ||\n"
    "       CASE WHEN Y.QTD_BAIXAS > 1 OR Y.FATURA = 1\n"
    "            THEN ' no valor de ' || Y.CIFRA || TO_CHAR(Y.VALOR, 'FM999G999G999G990D00') END DESCRICAO,\n"
    "       Y.SEQUENCIAL_TITULO_PAGAR, Y.NUMERO_TITULO, Y.OBSERVACAO\n"
    "  FROM (SELECT X.DATA DATA_PAGAMENTO, T.DATA_BAIXA, SUM(X.VALOR) OVER () TOTAL_VALOR_LIQUIDO,\n"
    "               (SELECT COUNT(*) FROM TARVO_FIN.PAGAMENTO_TITULO P2\n"
    "                  JOIN TARVO_FIN.TIPO_BAIXA B2 ON B2.CODIGO_TIPO_BAIXA = P2.CODIGO_TIPO_BAIXA\n"
    "                 WHERE P2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND " TIPO_RECIBO("B2") ") +\n"
    "               (SELECT COUNT(*) FROM TARVO_FIN.PAGAMENTO_FATURA F2\n"
    "                  JOIN TARVO_FIN.TIPO_BAIXA B2 ON B2.CODIGO_TIPO_BAIXA = F2.CODIGO_TIPO_BAIXA\n"
    "                 WHERE F2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND " TIPO_RECIBO("B2") ") QTD_BAIXAS,\n"
    "               X.CODIGO_TIPO_BAIXA, X.DESCRICAO_TIPO, X.CODIGO_BANCO, X.NOME_BANCO,\n"
    "               NVL(X.DOCUMENTO, T.NUMERO_TITULO) DOCUMENTO, X.FATURA, X.VALOR, X.OBSERVACAO, X.ID,\n"
    "               CASE WHEN X.FATURA = 0 THEN X.CIFRA\n"
    "                    WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN IE.CIFRA ELSE INAC.CIFRA END CIFRA,\n"
    "               T.SEQUENCIAL_TITULO_PAGAR, 'Título No. ' || T.NUMERO_TITULO || ': ' NUMERO_TITULO\n"
    "          FROM (SELECT P.SEQUENCIAL_TITULO_PAGAR, P.DATA, P.CODIGO_TIPO_BAIXA, B.DESCRICAO DESCRICAO_TIPO,\n"
    "                       NVL(AG.CODIGO_BANCO, CC.CODIGO_BANCO) CODIGO_BANCO, BC.NOME NOME_BANCO, M.DOCUMENTO,\n"
    "                       I.CIFRA, P.VALOR_LIQUIDO VALOR, P.OBSERVACAO, 0 FATURA, P.ID_PAGAMENTO_TITULO ID\n"
    "                  FROM TARVO_FIN.PAGAMENTO_TITULO P\n"
    "                  JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
    "                  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M\n"
    "                    ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
    "                  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
    "                  LEFT JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "                  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = NVL(AG.CODIGO_BANCO, CC.CODIGO_BANCO)\n"
    "                  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO\n"
    "                 WHERE " TIPO_RECIBO("B") " AND TRUNC(P.DATA) = TRUNC(:Data)\n"
    "                UNION ALL\n"
    "                SELECT F.SEQUENCIAL_TITULO_PAGAR, F.DATA, F.CODIGO_TIPO_BAIXA, B.DESCRICAO, 0, '', NULL, NULL,\n"
    "                       F.VALOR_LIQUIDO, F.OBSERVACAO, 1, F.ID_PAGAMENTO_FATURA\n"
    "                  FROM TARVO_FIN.PAGAMENTO_FATURA F\n"
    "                  JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
    "                 WHERE " TIPO_RECIBO("B") " AND TRUNC(F.DATA) = TRUNC(:Data)) X\n"
    "          JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = X.SEQUENCIAL_TITULO_PAGAR\n"
    "          JOIN (SELECT NVL(MAX(K.MOEDA_NACIONAL), 1) MOEDA_NACIONAL, MAX(K.MOEDA_ESTRANGEIRA1) MOEDA_ESTRANGEIRA1\n"
    "                  FROM TARVO.CONFIG_TARVO K) CFG ON 1 = 1\n"
    "          LEFT JOIN TARVO_FIN.INDICE IE ON IE.CODIGO_INDICE = T.CODIGO_INDICE\n"
    "          LEFT JOIN TARVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL\n"
    "         WHERE " TITULOS_SELECIONADOS("T") "\n"
    "           AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :CODIGO_FORNECEDOR) Y\n"
    " ORDER BY Y.SEQUENCIAL_TITULO_PAGAR, Y.FATURA, Y.ID";

// Per title: the charges as the receipt's header lists them; a title whose net value differs
// from its value takes the fine and the discount for every day from its due date to its
// write-off (or today). The net line is the value with those additions and discounts.
const char* const kSqlReciboLayoutA =
    "SELECT /*PRG #4043*/ Y.*, Y.VALOR + Y.ACRESCIMOS - Y.DESCONTOS VALOR_LIQUIDO\n"
    "  FROM (SELECT X.*, X.MULTA + X.MORA + X.VALOR_JUROS ACRESCIMOS,\n"
    "               X.DESCONTO + X.ABATIMENTO + X.DESCONTO_DIARIO DESCONTOS\n"
    "          FROM (SELECT V.SEQUENCIAL_TITULO_PAGAR, V.VALOR, V.NUMERO_TITULO, V.ATRASO * V.MORA_DIARIA MORA,\n"
    "                       V.VALOR_JUROS, CASE WHEN V.VALOR = V.VALOR_LIQUIDO THEN 0 ELSE V.DIAS * V.MULTA END MULTA,\n"
    "                       CASE WHEN V.VALOR = V.VALOR_LIQUIDO THEN 0 ELSE V.DIAS * V.DESCONTO END DESCONTO,\n"
    "                       V.ABATIMENTO, V.ANTECIPACAO * V.DESCONTO_DIARIO DESCONTO_DIARIO, V.DIAS,\n"
    "                       V.DATA_VENCIMENTO, V.VALOR_LIQUIDO VALOR_LIQUIDO_TITULO, V.RAZAO_SOCIAL, V.ENDERECO,\n"
    "                       V.UF, V.CIDADE, V.CNPJ, V.FONE, V.CODIGO_BANCO, V.CODIGO_AGENCIA,\n"
    "                       V.CONTA_CORRENTE_FORNECEDOR, V.RAZAO_SOCIAL_EMPRESA, V.CIDADE_EMPRESA,\n"
    "                       UPPER(V.CIDADE_EMPRESA) || ', ' || " DIA_POR_EXTENSO("V.DATA_VENCIMENTO") " DATA_VENCIMENTO_DESC,\n"
    "                       'Recebemos de ' || UPPER(V.RAZAO_SOCIAL_EMPRESA) RECEBEMOS_DE,\n"
    "                       " CGC_FORMATADO("V") " CGC\n"
    "                  FROM TARVO_FIN.V_TITULO_PAGAR V\n"
    "                 WHERE " TITULOS_SELECIONADOS("V") ") X) Y\n"
    " ORDER BY Y.NUMERO_TITULO, Y.SEQUENCIAL_TITULO_PAGAR";

// Creates a query under the given owner, with its object name and text set but not opened.
// Parameters are left for the events or for whoever opens it.
db::Query* consulta(QObject* dono, const char* nome, const QString& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL = sql;
    return q;
}

} // namespace

// Turns the configured receipt name into a layout, ignoring case and outer blanks: " layout_c "
// becomes "LAYOUT_C" and gives C. Null, empty and unknown values all end in A. kSqlRecibo compares
// the same kind of names on its own, with LAYOUT_C and LAYOUT_D written in its text, so a further
// layout printed per payment day has to be added there as well as here.
LayoutRecibo LayoutReciboDe(const QVariant& configuracao)
{
    const QString layout = configuracao.toString().trimmed().toUpper();
    // Names are kept in capitals because the configured value has been upper-cased before the
    // comparison; an entry in lower case would never match.
    const struct
    {
        const char* nome;
        LayoutRecibo layout;
    } layouts[] = {{"LAYOUT_B", LayoutRecibo::B},
                   {"LAYOUT_C", LayoutRecibo::C},
                   {"LAYOUT_D", LayoutRecibo::D},
                   {"LAYOUT_E", LayoutRecibo::E},
                   {"LAYOUT_F", LayoutRecibo::F}};
    for (const auto& l : layouts)
        if (layout == QLatin1String(l.nome))
            return l.layout;
    // LAYOUT_A has no entry in the table and arrives here too, along with an unset configuration.
    return LayoutRecibo::A;
}

// Builds the controls and the queries but opens none of them. Q_Recibo and Q_FormaPagamento fill
// their own parameters in BeforeOpen, so they can be reopened directly; Q_Pagamento has no such
// event and relies on AbrePagamento.
TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    SetCaption(QStringLiteral("Informe a data"));
    resize(260, 130);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Data Pagamento"));
    Label1->SetBounds(16, 50, 110, 16);
    data_pagamento = new ui::DateEdit(this, QStringLiteral("data_pagamento"));
    data_pagamento->SetBounds(16, 68, 110, 22);

    Q_Empresa_Report = consulta(this, "Q_Empresa_Report", QLatin1String(kSqlEmpresaReport));
    Q_Firma = consulta(this, "Q_Firma", QLatin1String(kSqlFirma));
    Q_Recibo = consulta(this, "Q_Recibo", QString::fromUtf8(kSqlRecibo));
    Q_Recibo->BeforeOpen = [this](db::Query&) { Q_ReciboBeforeOpen(); };
    Q_Pagamento = consulta(this, "Q_Pagamento", sqlPagamento());
    // VALOR_PAGO is not in the SELECT. It has to be calculated here because the rebate complements
    // are free text that SQL leaves unread.
    Q_Pagamento->AddField(QStringLiteral("VALOR_PAGO"), db::FieldType::Float, db::FieldKind::Calculated);
    Q_Pagamento->OnCalcFields = [this](db::Query&) { Q_PagamentoCalcFields(); };
    Q_FormaPagamento = consulta(this, "Q_FormaPagamento", sqlFormaPagamento());
    // A text field, not a number: it holds the label and the formatted amount together, in up to
    // 40 characters.
    Q_FormaPagamento->AddField(QStringLiteral("VALOR"), db::FieldType::String, db::FieldKind::Calculated, 40);
    Q_FormaPagamento->BeforeOpen = [this](db::Query&) { Q_FormaPagamentoBeforeOpen(); };
    Q_FormaPagamento->OnCalcFields = [this](db::Query&) { Q_FormaPagamentoCalcFields(); };
    // No BeforeOpen is attached, so whoever opens this query must first set Data and
    // CODIGO_FORNECEDOR. The text is decoded as UTF-8 because it contains literals such as 'Título
    // No. '.
    Q_HistoricoPagamento = consulta(this, "Q_HistoricoPagamento", QString::fromUtf8(kSqlHistoricoPagamento));
    // Takes no parameters: it depends on the session's selected titles and permitted companies
    // alone, and gives one row per title instead of one per payee.
    Q_Recibo_layoutA = consulta(this, "Q_Recibo_layoutA", QString::fromUtf8(kSqlReciboLayoutA));

    // Comes last so that the queries already exist when the reports are created.
    CriaRelatorios();
}

TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() = default;

void TF_Titulo_Pagar_DataPagamento::FormCreate()
{
    TFilter::FormCreate();
    // The flag starts as "N". It is copied into the parameters when a query opens, so changing it
    // later affects only the openings that follow.
    v_lista_valor_liquidado = QStringLiteral("N");
}

// Closes the dialog with mrOk only when the field holds a real day. Otherwise the modal result is
// left alone, so the dialog stays open for another try. No range is applied here; that happens
// when Q_Recibo opens.
void TF_Titulo_Pagar_DataPagamento::B_OKClick()
{
    // Emptiness is tested first so that a blank field is refused without trying to convert it.
    bool valida = !data_pagamento->IsEmpty();
    if (valida) {
        try {
            valida = data_pagamento->Date().isValid();
        } catch (const std::exception&) {
            valida = false; // typed, but no day of the calendar
        }
    }
    if (!valida) {
        ui::MessageDlg(QStringLiteral("Informe uma data válida !"), ui::mtError, {ui::mbOK});
        if (data_pagamento->CanFocus())
            data_pagamento->SetFocus();
        return;
    }
    SetModalResult(ui::mrOk);
}

// Runs at each opening of Q_Recibo and gives it the typed day at midnight, or no date when the day
// is unusable. Without a date, ATUAL_EMISSAO falls back to SYSDATE, while LAYOUT_C and LAYOUT_D
// return no rows, since no payment date equals null.
void TF_Titulo_Pagar_DataPagamento::Q_ReciboBeforeOpen()
{
    QVariant data;
    try {
        const QDate dia = data_pagamento->Date();
        // The server's day is the reference, not the workstation's clock. The call sits inside the
        // try, so a standard exception raised by it also leaves the receipt without a date.
        const QDate hoje = RetornaDataHoraServidor().date();
        // Accepts days from 1 January 1970 up to 3650 days after the server's day, both ends
        // included. With the server on 10 March 2025 the last accepted day is 8 March 2035,
        // because two leap days fall in between.
        if (dia.isValid() && dia >= QDate(1970, 1, 1) && dia <= hoje.addDays(3650))
            data = QDateTime(dia, QTime(0, 0));
    } catch (const std::exception&) {
        // Not a date: the receipt goes without one.
    }
    Q_Recibo->ParamByName(QStringLiteral("data"))->Value = data;
    Q_Recibo->ParamByName(QStringLiteral("LISTA_VALOR_LIQUIDADO"))->Value = v_lista_valor_liquidado;
}

// Takes the payee from the row Q_Recibo stands on at this moment; moving Q_Recibo afterwards
// changes nothing until this query is reopened.
void TF_Titulo_Pagar_DataPagamento::Q_FormaPagamentoBeforeOpen()
{
    // Active is checked before the row is read. With Q_Recibo closed or empty the parameter is
    // null, and as a comparison with null is never true, the list comes out empty instead of
    // showing another payee's movements.
    Q_FormaPagamento->ParamByName(QStringLiteral("codigo_fornecedor"))->Value =
        Q_Recibo->Active() && !Q_Recibo->IsEmpty() ? Q_Recibo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()
                                                   : QVariant();
    Q_FormaPagamento->ParamByName(QStringLiteral("lista_valor_liquidado"))->Value = v_lista_valor_liquidado;
}

namespace {

// An occurrence's complement as the title's rebate reads it; text that is no number counts 0.
double complemento(const QString& texto)
{
    return NumeroComplemento(texto).value_or(0.0);
}

} // namespace

// Adds the rebates to the movements, so a rebate counts toward the amount paid. With
// VALOR_MOVIMENTOS at 1000 and complements reading as 50 and 25, VALOR_PAGO is 1075.
void TF_Titulo_Pagar_DataPagamento::Q_PagamentoCalcFields()
{
    db::Query& q = *Q_Pagamento;
    double total = q.FieldByName(QStringLiteral("VALOR_MOVIMENTOS"))->AsFloat();
    // The separator must stay the CHR(10) that sqlPagamento puts between complements. With no
    // complements the split still gives one empty piece, and a piece that is no number adds 0.
    for (const QString& c : q.FieldByName(QStringLiteral("COMPLEMENTOS"))->AsString().split(QLatin1Char('\n')))
        total += complemento(c);
    q.FieldByName(QStringLiteral("VALOR_PAGO"))->Value = total;
}

// Words the amount of one movement for the receipt. A reversal keeps its minus sign through the
// second half of the format, so taking back 500 prints as a negative amount.
void TF_Titulo_Pagar_DataPagamento::Q_FormaPagamentoCalcFields()
{
    db::Query& q = *Q_FormaPagamento;
    db::Field* lancamento = q.FieldByName(QStringLiteral("VALOR_LANCAMENTO"));
    // The choice rests on null, not on zero: a movement worth 0 is printed as 0, and only an
    // occurrence row, which has no amount of its own, falls back to its complement.
    const double valor = lancamento->IsNull() ? complemento(q.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString())
                                              : lancamento->AsFloat();
    q.FieldByName(QStringLiteral("VALOR"))->Value =
        QStringLiteral("Valor : ") + db::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), valor);
}

// Opens both company queries on one company. Each is closed before its parameter changes so that
// the new value takes effect on opening.
void TF_Titulo_Pagar_DataPagamento::AbreEmpresa(const QVariant& empresa)
{
    Q_Empresa_Report->Close();
    Q_Empresa_Report->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Empresa_Report->Open();
    Q_Firma->Close();
    // Q_Firma follows the row actually found, which is why Q_Empresa_Report must open first. When
    // the company does not exist the parameter is null and Q_Firma is empty as well.
    Q_Firma->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        Q_Empresa_Report->IsEmpty() ? QVariant() : Q_Empresa_Report->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_Firma->Open();
}

// Reopens the total for one payee, given as the customer code when the title has one and the
// supplier code otherwise. A null payee matches no title, yet the query still returns its single
// row, with a total of 0.
void TF_Titulo_Pagar_DataPagamento::AbrePagamento(const QVariant& favorecido)
{
    Q_Pagamento->Close();
    Q_Pagamento->ParamByName(QStringLiteral("codigo_fornecedor"))->Value = favorecido;
    Q_Pagamento->ParamByName(QStringLiteral("lista_valor_liquidado"))->Value = v_lista_valor_liquidado;
    Q_Pagamento->Open();
}

// Reads the total of the payee last passed to AbrePagamento. It returns 0 when that query has not
// been opened, so 0 alone does not tell an unpaid payee from a missing call.
double TF_Titulo_Pagar_DataPagamento::ValorPago() const
{
    if (!Q_Pagamento->Active() || Q_Pagamento->IsEmpty())
        return 0;
    return Q_Pagamento->FieldByName(QStringLiteral("VALOR_PAGO"))->AsFloat();
}

// Looks for the first row of Q_Recibo whose payee has nothing paid and returns that row's joined
// title numbers, not the payee's name. The result is empty when every payee has a payment or there
// are no rows. Q_Recibo must already be open. A payee with several companies or settled flags is
// checked once per row, each time against the total of all their selected titles.
std::optional<QString> TF_Titulo_Pagar_DataPagamento::FavorecidoSemPagamento()
{
    db::Query& r = *Q_Recibo;
    std::optional<QString> semPagamento;
    for (r.First(); !r.Eof() && !semPagamento; r.Next()) {
        AbrePagamento(r.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value());
        // Zero and negative both count as unpaid: amounts of +500 and -500 from a reversal, with
        // no other movement or rebate, total 0 and stop the search here.
        if (ValorPago() <= 0)
            semPagamento = r.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
    }
    // The search moves the cursor, so it is put back for whatever reads Q_Recibo next. Q_Pagamento
    // is not restored: it stays on the last payee checked and needs AbrePagamento again before
    // ValorPago is used for another.
    r.First();
    return semPagamento;
}
