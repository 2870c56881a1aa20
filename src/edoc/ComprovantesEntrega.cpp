/*
 * Prints delivery receipts for the selected invoices and a list of stubs to be signed on delivery.
 * The constructor creates the queries and lays out three reports once; later, each BeforePrint
 * handler runs the queries and writes their values into labels found by name. A receipt page
 * stands for one slice of an invoice's items, printed as two copies and a receipt slip, and every
 * page adds its order to the CLAUSULA_IN table. The receipt's summary reads those orders back for
 * the traceability report, so it has to run after the pages. The stub list uses the same
 * CLAUSULA_IN key for invoice ids, which is why both prints clear it before they fill it.
 */
#include "edoc/ComprovantesEntrega.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/CodigoBarras.h"
#include "printouts/ElementosRelatorio.h"

#include <QSet>
#include <QStringList>
#include <optional>
#include <string_view>

using elementos_relatorio::Rotulo;

namespace {

// A field of the report's data, in the font of the printout's small texts.
void dado(print::ReportBand& b, const QRectF& rc, const char* campo, const char* formato = "", double pontos = 7,
          bool negrito = false, Qt::Alignment alinha = Qt::AlignLeft)
{
    // The vertical centring is added here, so callers pass only the horizontal alignment. Passing
    // another vertical flag would combine with it instead of replacing it.
    elementos_relatorio::Dado(b, rc, QLatin1String(campo), QLatin1String(formato), pontos, negrito,
                              alinha | Qt::AlignVCenter);
}

// Pages of the selected invoices that have an outgoing note and items. Rounding up is written
// as a whole division, so the page of a line is the same whether the division is exact or not.
const char* const kSqlQuebra = R"(SELECT X.ID_NOTA_FISCAL, X.QUEBRA, MAX(X.QUEBRA_FINAL) AS QUEBRA_FINAL,
       X.QUEBRA * :linhas - (:linhas - 1) AS inicio_selecao, X.QUEBRA * :linhas AS fim_selecao
  FROM (SELECT I.ID_NOTA_FISCAL,
               FLOOR((ROW_NUMBER() OVER (PARTITION BY I.ID_NOTA_FISCAL ORDER BY I.ID_ITEM_NOTA) + :linhas - 1) / :linhas)
                 AS QUEBRA,
               FLOOR((COUNT(*) OVER (PARTITION BY I.ID_NOTA_FISCAL) + :linhas - 1) / :linhas) AS QUEBRA_FINAL
          FROM TARVO_NFE.ITEM_NOTA I
         WHERE I.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
           AND EXISTS (SELECT 1 FROM TARVO_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL)) X
 GROUP BY X.ID_NOTA_FISCAL, X.QUEBRA
 ORDER BY X.ID_NOTA_FISCAL, X.QUEBRA)";

// The NF-e's item lines numbered from 1, each with the outgoing item it invoices: for "KG" the
// volumes are the outgoing boxes (1 when unknown) and the weight the invoiced quantity, for other
// units the other way round. Where the company shows composed products, an item shipped as boxes
// of a composed product prints that product, with the boxes' summed weight and their quantity
// divided among the product's compositions.
const char* const kSqlItens = R"(SELECT X.*,
       CASE WHEN X.COMPOSTO = 1 THEN X.QUANTIDADE_SAIDA
            WHEN X.UNIDADE = 'KG' THEN NVL(X.QUANTIDADE_SAIDA, 1) ELSE X.QUANTIDADE END AS VOLUMES,
       CASE WHEN X.COMPOSTO = 1 THEN X.PESO_SAIDA WHEN X.UNIDADE = 'KG' THEN X.QUANTIDADE ELSE X.PESO_SAIDA END
         AS PESO
  FROM (SELECT N.ID_NOTA_FISCAL, N.ID_ITEM_NOTA, N.CODIGO_PRODUTO, N.DESCRICAO, N.QUANTIDADE, N.VALOR_UNITARIO,
               ROW_NUMBER() OVER (ORDER BY N.ID_ITEM_NOTA) AS LINHA,
               CASE WHEN K.PAI IS NOT NULL THEN 1 ELSE 0 END AS COMPOSTO,
               NVL(K.PAI, NVL(P.SEQUENCIAL_PRODUTO, S.SEQUENCIAL_PRODUTO)) AS SEQUENCIAL_PRODUTO,
               UPPER(CASE WHEN K.PAI IS NOT NULL THEN NVL(PP.UNIDADE_PESO, NVL(P.CODIGO_UNIDADE_MEDIDA, 'UN'))
                          ELSE NVL(P.CODIGO_UNIDADE_MEDIDA, NVL(S.CODIGO_UNIDADE_MEDIDA, 'UN')) END) AS UNIDADE,
               CASE WHEN K.PAI IS NOT NULL THEN K.QUANTIDADE / GREATEST(NVL(PC.COMPOSICOES, 1), 1)
                    ELSE NVL(P.QUANTIDADE, S.QUANTIDADE) END AS QUANTIDADE_SAIDA,
               CASE WHEN K.PAI IS NOT NULL THEN K.PESO ELSE NVL(P.PESO, S.PESO) END AS PESO_SAIDA,
               NVL(P.VALOR_ICMS_ST, S.VALOR_ICMS_ST) AS ICMS_ST
          FROM TARVO_NFE.ITEM_NOTA N
          JOIN TARVO_NFE.NOTA_FISCAL NN ON NN.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
          LEFT JOIN TARVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = NN.CODIGO_EMPRESA
          LEFT JOIN TARVO_VEN.ITEM_SAIDA_PRODUTO P ON P.SEQUENCIAL_ITEM_SAIDA_PRODUTO = N.SEQUENCIAL_ITEM_SAIDA_PRODUTO
          LEFT JOIN TARVO_MAT.ITEM_NOTA_SERVICO S ON S.SEQUENCIAL_ITEM_NOTA_SERVICO = N.SEQUENCIAL_ITEM_NOTA_SERVICO
          LEFT JOIN (SELECT L.ID_ITEM_SAIDA_PRODUTO, MIN(L.SEQUENCIAL_PRODUTO_PAI) AS PAI, SUM(L.PESO) AS PESO,
                            SUM(L.QUANTIDADE) AS QUANTIDADE
                       FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                      WHERE L.SEQUENCIAL_PRODUTO_PAI IS NOT NULL
                      GROUP BY L.ID_ITEM_SAIDA_PRODUTO) K
            ON K.ID_ITEM_SAIDA_PRODUTO = P.SEQUENCIAL_ITEM_SAIDA_PRODUTO AND NVL(PA.EXIBE_PROD_PAI_COMPOSICAO, 0) = 1
          LEFT JOIN (SELECT C.SEQUENCIAL_PRODUTO, COUNT(*) AS COMPOSICOES FROM TARVO_VEN.COMPOSICAO C
                      GROUP BY C.SEQUENCIAL_PRODUTO) PC ON PC.SEQUENCIAL_PRODUTO = K.PAI
          LEFT JOIN TARVO_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = K.PAI
         WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal) X)";

// The invoice's item lines from the first to the last line asked. Automatic invoices (origin
// "A") print the sales order's data; manual ones (origin "M") their own items, with the order
// optional and the agent, species and terms taken from the note or its receivable title.
const char* const kSqlComprovante = R"(SELECT I.LINHA AS linha, NF.CODIGO_EMPRESA AS codigo_empresa,
       E.RAZAO_SOCIAL AS nome_empresa, NVL(NS.ESPECIE, NF.ESPECIE) AS especie,
       NVL(NS.NOTA_SAIDA, NF.NUMERO_DOCUMENTO) AS numero_nota,
       %1
         AS cpf_cnpj,
       C.CODIGO_CLIENTE AS codigo_cliente, C.NOME AS nome_cliente,
       C.NOME || ' (' || %1 || ')' AS nome_cpf_cnpj,
       C.NOME_FANTAZIA AS nome_fantasia, C.ENDERECO || ', ' || C.NUMERO AS endereco,
       C.CEP || ' - ' || C.BAIRRO AS cep_bairro, C.CIDADE || ' - ' || C.UF AS cidade_uf,
       NVL((SELECT LISTAGG(T.NUMERO, ' / ') WITHIN GROUP (ORDER BY T.ID_ENTIDADE_TELEFONE)
              FROM TARVO_VEN.ENTIDADE_TELEFONE T
             WHERE T.ID_ENTIDADE = C.ID_ENTIDADE AND T.TIPO_TELEFONE IN ('PR', 'CO')),
           CASE WHEN EN.CELULAR IS NULL THEN NVL(EN.FONE, C.FONE)
                WHEN NVL(EN.FONE, C.FONE) IS NULL THEN EN.CELULAR
                ELSE NVL(EN.FONE, C.FONE) || ' / ' || EN.CELULAR END) AS telefones,
       NS.DATA_EMISSAO AS data_emissao, NS.SEQUENCIAL_PEDIDO AS sequencial_pedido,
       NVL(PE.NUMERO_PEDIDO, NS.SEQUENCIAL_PEDIDO) AS pedido, CP.DESCRICAO AS categoria,
       R.CODIGO_REPRESENTANTE AS codigo_representante, R.RAZAO_SOCIAL AS nome_representante,
       EC.DESCRICAO AS especie_cobranca, CO.DESCRICAO AS condicao_pagamento,
       NVL(PR.CODIGO_PRODUTO, I.CODIGO_PRODUTO) AS codigo_produto,
       CASE WHEN I.COMPOSTO = 1 THEN PR.DESCRICAO ELSE NVL(I.DESCRICAO, PR.DESCRICAO) END AS descricao,
       I.VOLUMES AS volumes, I.PESO AS peso,
       I.UNIDADE AS unidade, I.VALOR_UNITARIO AS valor_unitario, NVL(I.ICMS_ST, 0) AS icms_st,
       -- The weight of a "KG" item and the volumes of any other are both the invoiced quantity.
       ROUND(I.QUANTIDADE * I.VALOR_UNITARIO + NVL(I.ICMS_ST, 0), 2) AS valor_total,
       1 AS itens,
       NVL(PE.ORDEM_CARREGAMENTO, RO.ORDEM_CARREGAMENTO) AS ordem_carregamento,
       MO.ID_ENTIDADE AS codigo_motorista, MO.NOME AS nome_motorista, RO.SEQUENCIAL_REGIAO_VENDA AS regiao,
       NVL(CASE WHEN NVL(NS.ORIGEM, 'A') <> 'M' THEN RO.PLACA_VEICULO END, NS.PLACA_VEICULO) AS placa,
       RO.SEQUENCIAL_ROMANEIO AS romaneio
  FROM (%2) I
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE
  LEFT JOIN TARVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_FIN.TITULO_RECEBER TR
    ON TR.SEQUENCIAL_TITULO_RECEBER = (SELECT MIN(RT.SEQUENCIAL_TITULO_RECEBER)
                                         FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT
                                        WHERE RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CP
    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NVL(PE.SEQUENCIAL_CATEGORIA_PEDIDO, NS.SEQUENCIAL_CATEGORIA_PEDIDO)
  LEFT JOIN TARVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = NVL(PE.CODIGO_REPRESENTANTE, TR.CODIGO_REPRESENTANTE)
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC
    ON EC.ID_ESPECIE_COBRANCA = NVL(PE.ID_ESPECIE_COBRANCA, NVL(NS.ID_ESPECIE_COBRANCA, TR.ID_ESPECIE_COBRANCA))
  LEFT JOIN TARVO_VEN.CONDICAO_PAGAMENTO CO
    ON CO.SEQUENCIAL_CONDICAO_PAGAMENTO = NVL(PE.SEQUENCIAL_CONDICAO_PAGAMENTO, NS.SEQUENCIAL_CONDICAO_PAGAMENTO)
  LEFT JOIN TARVO_VEN.ROMANEIO RO
    ON RO.SEQUENCIAL_ROMANEIO = CASE WHEN NVL(NS.ORIGEM, 'A') <> 'M' THEN NVL(PE.SEQUENCIAL_ROMANEIO, NS.SEQUENCIAL_ROMANEIO)
                                     ELSE NS.SEQUENCIAL_ROMANEIO END
  LEFT JOIN TARVO_VEN.ENTIDADE MO ON MO.ID_ENTIDADE = RO.ID_ENTIDADE_MOTORISTA
  LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.LINHA BETWEEN :inicio AND :fim
 ORDER BY I.LINHA)";

// The whole invoice's figures, whatever page is printing: the receipt's totals reconcile with
// the note's lines.
const char* const kSqlTotal = R"(SELECT COUNT(*) AS itens, SUM(X.volumes) AS volumes, SUM(X.peso) AS peso,
       SUM(X.valor_total) AS valor_total, MAX(X.nome_cliente) AS nome_cliente, MAX(X.cpf_cnpj) AS cpf_cnpj,
       MAX(X.documento) AS documento, MAX(X.data_emissao) AS data_emissao, MAX(X.pedido) AS pedido,
       'Recebemos de ' || MAX(X.nome_cliente) || ' (' || MAX(X.cpf_cnpj) || ') a importância de ' || 'R$ ' ||
       TO_CHAR(SUM(X.valor_total), 'FM999G999G999G990D00', 'NLS_NUMERIC_CHARACTERS = '',.''') AS dados_recibo
  FROM (SELECT I.VOLUMES AS volumes, I.PESO AS peso,
               ROUND(I.QUANTIDADE * I.VALOR_UNITARIO + NVL(I.ICMS_ST, 0), 2) AS valor_total,
               C.NOME AS nome_cliente,
               %1 AS cpf_cnpj,
               NVL(NS.ESPECIE, NF.ESPECIE) || ' ' || TO_CHAR(NVL(NS.NOTA_SAIDA, NF.NUMERO_DOCUMENTO)) AS documento,
               NS.DATA_EMISSAO AS data_emissao, NVL(PE.NUMERO_PEDIDO, NS.SEQUENCIAL_PEDIDO) AS pedido
          FROM (%2) I
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
          LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
          LEFT JOIN TARVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO) X)";

// Reaches the receivable titles through the invoice's outgoing note, earliest due date first. An
// invoice without titles gives no rows, and the receipt's due date line is then left blank.
const char* const kSqlTitulos = R"(SELECT T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
 WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal
 ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO)";

// The animals behind the boxes of the printed orders, where the company prints them.
const char* const kSqlRastreabilidade = R"(SELECT C.CODIGO_CLIENTE, C.NOME AS NOME_CLIENTE,
       %1
         AS CPF_CNPJ,
       C.CIDADE || ' - ' || C.UF AS CIDADE_UF, CO.DESCRICAO AS CONDICAO_PAGAMENTO,
       NVL(PE.NUMERO_PEDIDO, PE.SEQUENCIAL_PEDIDO) AS PEDIDO, NS.NOTA_SAIDA, NS.DATA_EMISSAO,
       G.DESCRICAO AS ESPECIE, RA.SEQUENCIA_ABATE, LA.DATA AS DATA_ABATE, L.QUANTIDADE,
       NVL(PR.CODIGO_PRODUTO, TO_CHAR(L.SEQUENCIAL_PRODUTO)) || ' - ' || PR.DESCRICAO AS PRODUTO,
       L.PESO, IP.VALOR_UNITARIO, ROUND(L.PESO * IP.VALOR_UNITARIO, 2) AS VALOR
  FROM TARVO_VEN.PEDIDO PE
  JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = PE.CODIGO_EMPRESA AND NVL(P.IMP_RASTREAB_COMPROV_ENTREGA, 0) = 1
  JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
  JOIN TARVO_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = L.ID_REGISTRO_ABATE
  LEFT JOIN TARVO_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
  LEFT JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = RA.ID_ESPECIE
  LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, IP.SEQUENCIAL_PRODUTO)
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS
    ON NS.SEQUENCIAL_NOTA_SAIDA = (SELECT MIN(N.SEQUENCIAL_NOTA_SAIDA) FROM TARVO_MAT.NOTA_SAIDA N
                                    WHERE N.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO AND N.ID_NOTA_FISCAL IS NOT NULL)
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.CONDICAO_PAGAMENTO CO ON CO.SEQUENCIAL_CONDICAO_PAGAMENTO = PE.SEQUENCIAL_CONDICAO_PAGAMENTO
 WHERE PE.SEQUENCIAL_PEDIDO IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 13)
 ORDER BY C.NOME, RA.SEQUENCIA_ABATE, L.ID_ITEM_PEDIDO_LOTE)";

// The NF-e of key 13: orders' invoices take plate and shipping list from the order.
const char* const kSqlCanhotos = R"(SELECT
       %1
         AS cpf_cnpj_cliente, C.NOME AS nome_cliente,
       NVL(NS.NOTA_SAIDA, NF.NUMERO_DOCUMENTO) AS numero_nota, NVL(NS.SERIE, NF.SERIE) AS serie,
       NS.DATA_EMISSAO AS data_emissao, NVL(NS.VALOR_TOTAL, NF.VALOR_TOTAL) AS valor_total,
       CASE WHEN PE.SEQUENCIAL_PEDIDO IS NOT NULL THEN NVL(RO.PLACA_VEICULO, NS.PLACA_VEICULO)
            ELSE NS.PLACA_VEICULO END AS placa,
       CASE WHEN PE.SEQUENCIAL_PEDIDO IS NOT NULL THEN NVL(PE.SEQUENCIAL_ROMANEIO, NS.SEQUENCIAL_ROMANEIO)
            ELSE NS.SEQUENCIAL_ROMANEIO END AS romaneio,
       NF.SITUACAO AS situacao, NF.CHAVE_ACESSO AS chave_acesso, E.RAZAO_SOCIAL AS nome_empresa,
       R.RAZAO_SOCIAL AS representante, NVL(PE.NUMERO_PEDIDO, NS.SEQUENCIAL_PEDIDO) AS pedido,
       EC.DESCRICAO AS especie_cobranca,
       'SÉRIE : ' || NVL(NS.SERIE, NF.SERIE) AS texto_serie,
       'No. ' || TO_CHAR(NVL(NS.NOTA_SAIDA, NF.NUMERO_DOCUMENTO)) AS texto_numero,
       TRIM(USER) AS usuario
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  LEFT JOIN TARVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = PE.SEQUENCIAL_ROMANEIO
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PE.CODIGO_REPRESENTANTE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = NVL(PE.ID_ESPECIE_COBRANCA, NS.ID_ESPECIE_COBRANCA)
 WHERE UPPER(NVL(NS.ESPECIE, NF.ESPECIE)) = 'NFE'
   AND NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 13)
 ORDER BY romaneio, NS.DATA_EMISSAO, numero_nota)";

// The customer's tax id as printed, by its digits (the register holds it with or without the mask).
const char* const kCpfCnpj =
    "CASE WHEN LENGTH(TRANSLATE(C.CPF_CNPJ, '0./- ', '0')) > 11 "
    "THEN TARVO.FORMATA_CNPJ(TRANSLATE(C.CPF_CNPJ, '0./- ', '0')) "
    "ELSE TARVO.FORMATA_CPF(TRANSLATE(C.CPF_CNPJ, '0./- ', '0')) END";

// Builds a named query without opening it; parameters and Open are left to the print handlers. The
// two shared SQL fragments are put in here, so the tax id mask and the item rules are the same in
// the page, total, traceability and stub queries that use them.
db::Query* consulta(QObject* dono, const char* nome, const char* sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    // The statements hold accented literals such as "importância", so they are read as UTF-8. The
    // fragments put into them are plain ASCII, which is why Latin-1 is enough for those. Both
    // fragments go in with one arg call, which fills every %1 and %2 in a single pass, and a
    // statement without markers is left alone.
    QString texto = QString::fromUtf8(sql);
    // %1 the customer's tax id, %2 the item lines.
    if (texto.contains(QLatin1String("%2")))
        texto = texto.arg(QLatin1String(kCpfCnpj), QLatin1String(kSqlItens));
    else if (texto.contains(QLatin1String("%1")))
        texto = texto.arg(QLatin1String(kCpfCnpj));
    q->SQL = texto;
    return q;
}

// A label the band's BeforePrint fills, by name.
print::ReportElement& campo(print::ReportBand& b, const QString& nome, const QRectF& r, double pontos = 7,
                            bool negrito = false, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The label starts with no text. Its name is the only link to the handlers, so it has to be
    // the same string that poe is later given.
    print::ReportElement& e = Rotulo(b, r, QString(), pontos, negrito, a);
    e.name = nome;
    return e;
}

// A name that is not in the band is skipped without a message, so a misspelt one shows up only as
// a label that never changes. A label also keeps its text from one page to the next, so a handler
// must write the empty values too.
void poe(print::ReportBand& b, const QString& nome, const QString& texto)
{
    if (print::ReportElement* e = b.Find(nome))
        e->text = texto;
}

// Reads from the row the query stands on, trimmed. A column the query does not have gives an empty
// string, just as a blank value does, so a renamed SQL alias leaves a gap in the printout and
// raises no error.
QString texto(const db::Query& q, const char* nome)
{
    db::Field* f = q.FindField(QLatin1String(nome));
    return f ? f->AsString().trimmed() : QString();
}

// A null or absent column gives an empty string and not a formatted zero, so on paper an unknown
// weight can be told from a weight of 0.
QString numero(const db::Query& q, const char* nome, const char* formato)
{
    db::Field* f = q.FindField(QLatin1String(nome));
    if (!f || f->IsNull())
        return {};
    return print::FormatValue(f->Value(), db::FieldType::Float, QLatin1String(formato));
}

// Null dates print as blank. The format is fixed to day, month and year, so the time part of a
// DATE column is dropped.
QString data(const db::Query& q, const char* nome)
{
    db::Field* f = q.FindField(QLatin1String(nome));
    if (!f || f->IsNull())
        return {};
    return print::FormatValue(f->Value(), db::FieldType::DateTime, QStringLiteral("dd/mm/yyyy"));
}

// "code - name", or whichever of the two there is.
QString codigoNome(const QString& codigo, const QString& nome)
{
    // With both parts empty the result is empty too, so the separator appears only between two
    // real values: "15" and "Silva" give "15 - Silva", while "15" alone stays "15".
    if (codigo.isEmpty())
        return nome;
    return nome.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + nome;
}

// Printed in place of the item count on the pages before an invoice's last one, to show that the
// invoice goes on.
const QString kContinua = QStringLiteral("...............");

// The receipt's page: two copies and the receipt slip fill the paper between the margins.
constexpr double kAlturaVia = 118;
// Two copies of 118 end at 236, so the slip starts 2 below them. Raising kAlturaVia means moving
// this down as well, or the slip will run into the second copy.
constexpr double kTopoRecibo = 238;
// This is the height of the whole detail band, so one record of the page query fills one sheet.
// The slip's frame is measured from it too: 277 - 238 - 1 = 38.
constexpr double kAlturaPagina = 277;
// The number of item rows drawn in each copy, and so the upper limit for the lines per page given
// to imprimeComprovante. The block below the rows moves down 3.6 for each row added: with 14 rows
// the due dates end at 106.4, above the signature line at 109, but with 15 they would end at 110
// and cross it.
constexpr int kLinhasVia = 13;
constexpr double kTopoItens = 41;
constexpr double kAlturaLinha = 3.6;

// One column of the receipt's item table. The same entry places the title, places the label of
// every row and tells preencheVia which value to write.
struct ColunaItem
{
    const char* titulo;
    // Serves both as the column's alias in kSqlComprovante and as the last part of the label's
    // name, so the two must be renamed together.
    const char* nome;
    double x, largura;
    // Marks more than alignment: preencheVia formats the columns that have it as numbers, so a
    // text column must leave it false.
    bool direita;
};

// Positions are measured from the left edge of the page. The totals line in montaVia repeats the
// places of "volumes", "peso" and "valor_total" as plain numbers, so moving one of those columns
// here means moving its total there.
const ColunaItem kColunasItem[] = {
    {"Produto", "codigo_produto", 2, 18, false},   {"Descrição", "descricao", 21, 67, false},
    {"Volumes", "volumes", 88, 16, true},          {"Peso", "peso", 105, 18, true},
    {"Un.", "unidade", 125, 8, false},             {"Vlr. Unit.", "valor_unitario", 133, 17, true},
    {"Total", "valor_total", 151, 19, true},       {"ICMS ST", "icms_st", 171, 17, true},
};

// Gives each cell its own name within the band, since both copies share one band: the weight in
// row 3 of the second copy is "v2_l3_peso". montaVia and preencheVia both build the name here,
// which keeps them in step.
QString nomeItem(int via, int linha, const char* coluna)
{
    return QStringLiteral("v%1_l%2_%3").arg(via).arg(linha).arg(QLatin1String(coluna));
}

// Names a label that occurs once in each copy, such as "v1_pedido" and "v2_pedido". The number in
// front keeps the two copies apart inside the one detail band.
QString nomeVia(int via, const char* nome)
{
    return QStringLiteral("v%1_%2").arg(via).arg(QLatin1String(nome));
}

} // namespace

// The three report datasets are bound to queries created in the same initializer list. Members are
// initialized in the order the class declares them, so the queries have to be declared before
// m_paginas, m_rastreabilidade and m_canhotos.
ComprovantesEntrega::ComprovantesEntrega(QObject* parent)
    : QObject(parent),
      Q_ComprovanteQuebra(consulta(this, "Q_ComprovanteQuebra", kSqlQuebra)),
      Q_Comprovante(consulta(this, "Q_Comprovante", kSqlComprovante)),
      Q_ComprovanteTotal(consulta(this, "Q_ComprovanteTotal", kSqlTotal)),
      Q_ComprovanteTitulos(consulta(this, "Q_ComprovanteTitulos", kSqlTitulos)),
      Q_ComprovanteRastreabilidade(consulta(this, "Q_ComprovanteRastreabilidade", kSqlRastreabilidade)),
      Q_Canhotos(consulta(this, "Q_Canhotos", kSqlCanhotos)), m_paginas(*Q_ComprovanteQuebra),
      m_rastreabilidade(*Q_ComprovanteRastreabilidade), m_canhotos(*Q_Canhotos)
{
    setObjectName(QStringLiteral("ComprovantesEntrega"));
    // The default way out for a finished report: a preview when tela is true, otherwise the
    // printer the user picks. When no printer is chosen nothing is printed and no error is raised.
    // Being a member, it can be replaced without touching the code that prepares the reports.
    Saida = [](print::Report& relatorio, bool tela) {
        if (tela) {
            VisualizaRelatorio(relatorio);
            return;
        }
        if (const std::optional<print::PrintSetup> destino = EscolheImpressora())
            relatorio.Print(*destino);
    };
    // The layouts are built once, here. Printing again only reruns the queries and rewrites the
    // label texts, so adding elements in a print handler would pile them up page after page.
    montaComprovante();
    montaRastreabilidade();
    montaCanhotos();
}

ComprovantesEntrega::~ComprovantesEntrega() = default;

// --- receipt ---------------------------------------------------------------------------------

void ComprovantesEntrega::montaComprovante()
{
    ppComprovante.Title = QStringLiteral("Comprovante de Entrega");
    // Each record of Q_ComprovanteQuebra is one page of one invoice, so this dataset drives the
    // paging. The item lines are not a report dataset at all: antesDaPagina fetches them for the
    // page at hand.
    ppComprovante.Data = &m_paginas;
    ppComprovante.PrintIfEmpty = false;
    ppComprovante.Detail.height = kAlturaPagina;
    montaVia(ppComprovante.Detail, 0, 1);
    montaVia(ppComprovante.Detail, kAlturaVia, 2);
    montaRecibo(ppComprovante.Detail, kTopoRecibo);
    ppComprovante.Detail.BeforePrint = [this](print::ReportBand& b) { antesDaPagina(b); };
    // The page is full: the summary, when it prints, starts on a page of its own.
    ppComprovante.Summary.height = 1;
    // The subreport is linked by address, so it may still be empty here; montaRastreabilidade
    // fills in its layout afterwards.
    ppComprovante.Summary.SubReports.append(&ppRastreabilidade);
    ppComprovante.Summary.BeforePrint = [this](print::ReportBand& b) { antesDoResumo(b); };
    // Each layout (the preview's, the printer's) collects the orders of its pages afresh.
    ppComprovante.BeforePrint = [this](print::Report&) {
        // Clearing the flag makes the next print load the logo again. m_pedidos mirrors the orders
        // already written to the key, so the set and the key must be cleared together: clearing
        // only the key would leave orders out of the traceability report, and clearing only the
        // set would insert them twice.
        m_logoCarregado = false;
        m_pedidos.clear();
        LimpaClausulaIn(kChaveComprovantes);
    };
}

// Draws one copy of the receipt with its top at y. The copies differ only in their position, their
// "1a. Via" or "2a. Via" mark and the number in their label names, so a change made here reaches
// both.
void ComprovantesEntrega::montaVia(print::ReportBand& b, double y, int via)
{
    auto nome = [via](const char* n) { return nomeVia(via, n); };
    // Adds a caption with its value label right after it. The yy argument counts from the top of
    // the copy, and y is added inside, unlike in the direct Rotulo and campo calls below, which
    // take positions in the band.
    auto par = [&](double x, double yy, double lr, double lv, const QString& r, const char* n) {
        Rotulo(b, {x, y + yy, lr, 4}, r, 7, true);
        campo(b, nome(n), {x + lr, y + yy, lv, 4});
    };
    // The frame is 3 shorter than the copy, which leaves a gap before whatever follows it on the
    // page.
    b.Add(print::ReportElement::Frame({0, y, 190, kAlturaVia - 3}, 0.3));
    Rotulo(b, {2, y + 1, 100, 6}, QStringLiteral("Comprovante de Entrega"), 11, true);
    Rotulo(b, {150, y + 1, 38, 6}, via == 1 ? QStringLiteral("1a. Via") : QStringLiteral("2a. Via"), 9, true,
           Qt::AlignRight | Qt::AlignVCenter);

    par(2, 8, 18, 120, QStringLiteral("Emitente:"), "empresa");
    par(150, 8, 8, 30, QStringLiteral("Pag."), "pagina");
    par(2, 12, 18, 98, QStringLiteral("Cliente:"), "cliente");
    par(120, 12, 18, 50, QStringLiteral("Fantasia:"), "fantasia");
    par(2, 16, 18, 98, QStringLiteral("Endereço:"), "endereco");
    par(120, 16, 18, 50, QStringLiteral("CEP/Bairro:"), "cep_bairro");
    par(2, 20, 18, 98, QStringLiteral("Cidade:"), "cidade");
    par(120, 20, 18, 50, QStringLiteral("Fones:"), "telefones");
    par(2, 24, 18, 38, QStringLiteral("Documento:"), "documento");
    par(60, 24, 14, 22, QStringLiteral("Emissão:"), "emissao");
    par(92, 24, 12, 20, QStringLiteral("Pedido:"), "pedido");
    par(120, 24, 18, 50, QStringLiteral("Categoria:"), "categoria");
    par(2, 28, 18, 72, QStringLiteral("Vendedor:"), "vendedor");
    par(92, 28, 22, 10, QStringLiteral("Ordem Carreg.:"), "ordem_carregamento");
    par(120, 28, 18, 50, QStringLiteral("Motorista:"), "motorista");
    par(2, 32, 18, 38, QStringLiteral("Região:"), "regiao");
    par(60, 32, 16, 30, QStringLiteral("Romaneio:"), "romaneio");
    par(120, 32, 18, 50, QStringLiteral("Placa:"), "placa");

    b.Add(print::ReportElement::Line(0, y + 37, 190, y + 37));
    for (const ColunaItem& c : kColunasItem)
        Rotulo(b, {c.x, y + 37, c.largura, 4}, QString::fromUtf8(c.titulo), 7, true,
               (c.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // All rows are created now, whatever an invoice holds, because the band has a fixed height.
    // Short pages get their unused rows blanked by preencheVia.
    for (int linha = 1; linha <= kLinhasVia; ++linha) {
        // Row 1 sits at the table's top and each further row is one line height lower. Row 13 of
        // the second copy is at 118 + 41 + 12 * 3.6 = 202.2.
        const double yl = y + kTopoItens + (linha - 1) * kAlturaLinha;
        for (const ColunaItem& c : kColunasItem)
            campo(b, nomeItem(via, linha, c.nome), {c.x, yl, c.largura, kAlturaLinha}, 7, false,
                  (c.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // The totals start just under the last row, so they follow kLinhasVia and kAlturaLinha. For
    // the first copy this is 41 + 13 * 3.6 + 1 = 88.8.
    const double yt = y + kTopoItens + kLinhasVia * kAlturaLinha + 1;
    b.Add(print::ReportElement::Line(0, yt, 190, yt));
    Rotulo(b, {2, yt + 1, 12, 4}, QStringLiteral("Itens:"), 7, true);
    campo(b, nome("itens"), {14, yt + 1, 20, 4});
    campo(b, nome("total_volumes"), {88, yt + 1, 16, 4}, 7, true, Qt::AlignRight | Qt::AlignVCenter);
    campo(b, nome("total_peso"), {105, yt + 1, 18, 4}, 7, true, Qt::AlignRight | Qt::AlignVCenter);
    campo(b, nome("total_valor"), {151, yt + 1, 19, 4}, 7, true, Qt::AlignRight | Qt::AlignVCenter);

    // yt already includes y and par adds it again, so it is taken off here. In the second copy yt
    // is 206.8, so par gets 94.8 and draws at 212.8.
    par(2, yt + 6 - y, 26, 50, QStringLiteral("Espécie Cobrança:"), "especie_cobranca");
    par(80, yt + 6 - y, 22, 86, QStringLiteral("Cond. Pagto:"), "condicao_pagamento");
    Rotulo(b, {2, yt + 10, 26, 4}, QStringLiteral("Vencimentos:"), 7, true);
    campo(b, nome("vencimentos"), {28, yt + 10, 160, 4});

    // Measured up from the bottom of the copy and not down from the totals, so the signature lines
    // stay put when the number of rows changes.
    const double ya = y + kAlturaVia - 9;
    for (const auto& [x, texto] : {std::pair{4.0, "Transportador / Entregador"}, std::pair{70.0, "Cliente"},
                                   std::pair{136.0, "Data"}}) {
        b.Add(print::ReportElement::Line(x, ya, x + 52, ya));
        Rotulo(b, {x, ya, 52, 4}, QString::fromUtf8(texto), 7, false, Qt::AlignCenter);
    }
}

// Draws the slip at the foot of the page, with its date and signature left open for handwriting.
// Its labels carry no copy number because there is a single slip on each page.
void ComprovantesEntrega::montaRecibo(print::ReportBand& b, double y)
{
    b.Add(print::ReportElement::Frame({0, y, 190, kAlturaPagina - y - 1}, 0.3));
    Rotulo(b, {2, y + 1, 30, 6}, QStringLiteral("RECIBO"), 11, true);
    Rotulo(b, {40, y + 2, 18, 4}, QStringLiteral("Documento:"), 7, true);
    campo(b, QStringLiteral("recibo_documento"), {58, y + 2, 30, 4});
    Rotulo(b, {90, y + 2, 14, 4}, QStringLiteral("Emissão:"), 7, true);
    campo(b, QStringLiteral("recibo_emissao"), {104, y + 2, 20, 4});
    Rotulo(b, {128, y + 2, 12, 4}, QStringLiteral("Pedido:"), 7, true);
    campo(b, QStringLiteral("recibo_pedido"), {140, y + 2, 48, 4});
    Rotulo(b, {2, y + 8, 17, 4}, QStringLiteral("Emitente:"), 7, true);
    campo(b, QStringLiteral("recibo_empresa"), {19, y + 8, 169, 4});
    campo(b, QStringLiteral("dados_recibo"), {2, y + 14, 186, 5}, 8);
    Rotulo(b, {2, y + 28, 60, 5}, QStringLiteral("Data: ____/____/________"), 8);
    b.Add(print::ReportElement::Line(96, y + 32, 186, y + 32));
    Rotulo(b, {96, y + 32, 90, 4}, QStringLiteral("Assinatura"), 7, false, Qt::AlignCenter);
}

void ComprovantesEntrega::antesDaPagina(print::ReportBand& b)
{
    // The page dataset stands on the record being printed, and its invoice id and line range steer
    // the queries below. With 13 lines a page, the second page has 2 * 13 - 12 = 14 as its first
    // line and 26 as its last. The range fits because the page query and the item query both
    // number the lines by ID_ITEM_NOTA.
    const QVariant nota = Q_ComprovanteQuebra->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value();
    // The query is closed before its parameters change, so that Open runs it again with the values
    // of this page.
    Q_Comprovante->Close();
    Q_Comprovante->ParamByName(QStringLiteral("id_nota_fiscal"))->Value = nota;
    Q_Comprovante->ParamByName(QStringLiteral("inicio"))->Value =
        Q_ComprovanteQuebra->FieldByName(QStringLiteral("inicio_selecao"))->Value();
    Q_Comprovante->ParamByName(QStringLiteral("fim"))->Value =
        Q_ComprovanteQuebra->FieldByName(QStringLiteral("fim_selecao"))->Value();
    Q_Comprovante->Open();
    Q_Comprovante->First();
    // The order comes from the outgoing note and not from the item line, so the first row is
    // enough. An invoice of several pages, or several invoices of one order, would bring the same
    // order again; the set lets it into the key only once. Notes without an order add nothing, so
    // they have no part in the traceability report.
    if (!Q_Comprovante->IsEmpty()) {
        db::Field* pedido = Q_Comprovante->FieldByName(QStringLiteral("sequencial_pedido"));
        if (!pedido->IsNull() && !m_pedidos.contains(pedido->AsFloat())) {
            m_pedidos.insert(pedido->AsFloat());
            InsereClausulaIn(kChaveComprovantes, pedido->Value());
        }
    }
    // The titles and totals belong to the whole invoice and take no line range. They must be open
    // before preencheVia and preencheRecibo run, since those only read.
    Q_ComprovanteTitulos->Close();
    Q_ComprovanteTitulos->ParamByName(QStringLiteral("id_nota_fiscal"))->Value = nota;
    Q_ComprovanteTitulos->Open();
    Q_ComprovanteTotal->Close();
    Q_ComprovanteTotal->ParamByName(QStringLiteral("id_nota_fiscal"))->Value = nota;
    Q_ComprovanteTotal->Open();

    // QUEBRA is this page's number and QUEBRA_FINAL the invoice's page count, so on a three-page
    // invoice this is true only for 3 of 3. The page number starts again with each invoice.
    const bool ultima = Q_ComprovanteQuebra->FieldByName(QStringLiteral("QUEBRA"))->AsInteger() ==
                        Q_ComprovanteQuebra->FieldByName(QStringLiteral("QUEBRA_FINAL"))->AsInteger();
    // Both copies and the slip are filled from the same open queries, so each of the three calls
    // rewinds the item query before reading it.
    preencheVia(b, 1, ultima);
    preencheVia(b, 2, ultima);
    preencheRecibo(b);
}

void ComprovantesEntrega::preencheVia(print::ReportBand& b, int via, bool ultima)
{
    const db::Query& q = *Q_Comprovante;
    auto poeVia = [&](const char* nome, const QString& valor) { poe(b, nomeVia(via, nome), valor); };
    // Filling the first copy leaves the query past its last row, so without this the heading of
    // the second copy would not be read from a valid row. q refers to the same query object and
    // therefore follows its cursor.
    Q_Comprovante->First();
    poeVia("empresa", codigoNome(texto(q, "codigo_empresa"), texto(q, "nome_empresa")));
    // Gives the page within the invoice, such as "2/3", not the page within the whole print.
    poeVia("pagina", Q_ComprovanteQuebra->FieldByName(QStringLiteral("QUEBRA"))->AsString() + QLatin1Char('/') +
                         Q_ComprovanteQuebra->FieldByName(QStringLiteral("QUEBRA_FINAL"))->AsString());
    poeVia("cliente", codigoNome(texto(q, "codigo_cliente"), texto(q, "nome_cpf_cnpj")));
    poeVia("fantasia", texto(q, "nome_fantasia"));
    poeVia("endereco", texto(q, "endereco"));
    poeVia("cep_bairro", texto(q, "cep_bairro"));
    poeVia("cidade", texto(q, "cidade_uf"));
    poeVia("telefones", texto(q, "telefones"));
    poeVia("documento", texto(q, "especie") + QLatin1Char(' ') + texto(q, "numero_nota"));
    poeVia("emissao", data(q, "data_emissao"));
    poeVia("pedido", texto(q, "pedido"));
    poeVia("categoria", texto(q, "categoria"));
    poeVia("vendedor", codigoNome(texto(q, "codigo_representante"), texto(q, "nome_representante")));
    poeVia("ordem_carregamento", texto(q, "ordem_carregamento"));
    poeVia("motorista", codigoNome(texto(q, "codigo_motorista"), texto(q, "nome_motorista")));
    poeVia("regiao", texto(q, "regiao"));
    poeVia("romaneio", texto(q, "romaneio"));
    poeVia("placa", texto(q, "placa"));
    poeVia("especie_cobranca", texto(q, "especie_cobranca"));
    poeVia("condicao_pagamento", texto(q, "condicao_pagamento"));

    int linha = 1;
    // The limit guards the labels: there are only kLinhasVia rows to write to. The counter lives
    // outside the loop because the blanking below carries on from where it stops.
    for (Q_Comprovante->First(); !Q_Comprovante->Eof() && linha <= kLinhasVia; Q_Comprovante->Next(), ++linha) {
        for (const ColunaItem& c : kColunasItem) {
            QString valor;
            const QString coluna = QLatin1String(c.nome);
            // Quantities keep three decimals and the other right-aligned columns, which are money,
            // keep two. Columns aligned to the left are copied as text.
            if (coluna == QLatin1String("volumes") || coluna == QLatin1String("peso"))
                valor = numero(q, c.nome, ",0.000");
            else if (c.direita)
                valor = numero(q, c.nome, ",0.00");
            else
                valor = texto(q, c.nome);
            poe(b, nomeItem(via, linha, c.nome), valor);
        }
    }
    // The labels still hold the previous page's rows. An invoice of 30 items at 13 lines a page
    // has only 4 on its third page, so rows 5 to 13 must be emptied or lines of page 2 would be
    // printed again.
    for (; linha <= kLinhasVia; ++linha)
        for (const ColunaItem& c : kColunasItem)
            poe(b, nomeItem(via, linha, c.nome), QString());

    // Only the invoice's last page carries the count and the totals.
    const db::Query& t = *Q_ComprovanteTotal;
    // The earlier pages show dots for the count and blanks for the sums. The blanks have to be
    // written as well, because the labels may still hold the totals of the invoice printed before.
    poeVia("itens", ultima ? texto(t, "itens") : kContinua);
    poeVia("total_volumes", ultima ? numero(t, "volumes", ",0.000") : QString());
    poeVia("total_peso", ultima ? numero(t, "peso", ",0.000") : QString());
    poeVia("total_valor", ultima ? numero(t, "valor_total", ",0.00") : QString());

    // Joins the titles into one line, each as number, due date and amount, separated by "; ". The
    // list is the same on every page of the invoice, and it is read again from the start for each
    // copy.
    QStringList vencimentos;
    for (Q_ComprovanteTitulos->First(); !Q_ComprovanteTitulos->Eof(); Q_ComprovanteTitulos->Next())
        vencimentos << texto(*Q_ComprovanteTitulos, "NUMERO_TITULO") + QLatin1Char(' ') +
                           data(*Q_ComprovanteTitulos, "DATA_VENCIMENTO") + QStringLiteral(" R$ ") +
                           numero(*Q_ComprovanteTitulos, "VALOR", ",0.00");
    poeVia("vencimentos", vencimentos.join(QStringLiteral("; ")));
}

// Fills the slip from the invoice's totals, so its amount is that of the whole invoice whatever
// page it is on. The sentence with the payer and the amount arrives ready-made from kSqlTotal.
// Only the company name comes from the item query, which must be rewound first because filling the
// copies moved it past the end.
void ComprovantesEntrega::preencheRecibo(print::ReportBand& b)
{
    const db::Query& t = *Q_ComprovanteTotal;
    Q_Comprovante->First();
    poe(b, QStringLiteral("recibo_documento"), texto(t, "documento"));
    poe(b, QStringLiteral("recibo_emissao"), data(t, "data_emissao"));
    poe(b, QStringLiteral("recibo_pedido"), texto(t, "pedido"));
    poe(b, QStringLiteral("recibo_empresa"), texto(*Q_Comprovante, "nome_empresa"));
    poe(b, QStringLiteral("dados_recibo"), texto(t, "dados_recibo"));
}

// --- traceability summary ----------------------------------------------------------------------

namespace {

// One column of the traceability table, used for the title in the customer header, for the value
// in the detail row and, where there is one, for the sum in the summary.
struct ColunaRastreio
{
    const char* titulo;
    const char* campo;
    double x, largura;
    // An entry with a format is also aligned to the right, in its title as well as in its data.
    // Giving a text column a format would therefore move it.
    const char* formato;
};

// The last column ends at 135 + 55 = 190, the width of the report's ruled lines, so widening one
// column means taking the space from another.
const ColunaRastreio kColunasRastreio[] = {
    {"Espécie", "ESPECIE", 0, 26, ""},          {"Seq. Abate", "SEQUENCIA_ABATE", 26, 16, "0"},
    {"Data Abate", "DATA_ABATE", 43, 18, ""},   {"Qtde.", "QUANTIDADE", 62, 14, ",0.000"},
    {"Peso", "PESO", 77, 18, ",0.000"},         {"Vlr. Unit.", "VALOR_UNITARIO", 96, 17, ",0.00"},
    {"Total", "VALOR", 114, 19, ",0.00"},       {"Produto", "PRODUTO", 135, 55, ""},
};

} // namespace

// Lays out the report that follows the receipts as their summary: a title with the logo, one group
// for each customer, a row for each box and a closing block to be signed. Its rows come from
// Q_ComprovanteRastreabilidade, which antesDoResumo opens.
void ComprovantesEntrega::montaRastreabilidade()
{
    print::Report& r = ppRastreabilidade;
    r.Data = &m_rastreabilidade;
    r.PrintIfEmpty = false;

    print::ReportBand& t = r.TitleBand;
    t.height = 22;
    // Only reserves the place with an empty image. The logo is fetched when the title prints, so
    // building the layout in the constructor does not depend on it.
    print::ReportElement& logo = t.Add(print::ReportElement::Picture({0, 0, 34, 18}, QImage()));
    logo.name = QStringLiteral("logo");
    Rotulo(t, {40, 2, 150, 7}, QStringLiteral("Comprovante de entrega de mercadorias"), 12, true);
    t.BeforePrint = [this](print::ReportBand& b) {
        carregaLogotipo();
        if (print::ReportElement* e = b.Find(QStringLiteral("logo")))
            e->image = m_logo;
    };

    print::ReportGroup cliente;
    cliente.key = QStringLiteral("CODIGO_CLIENTE");
    cliente.header.height = 19;
    using elementos_relatorio::Par;
    Par(cliente.header, 0, 1, 14, 100, QStringLiteral("Cliente:"), "NOME_CLIENTE", {}, 7);
    Par(cliente.header, 116, 1, 16, 58, QStringLiteral("CPF/CNPJ:"), "CPF_CNPJ", {}, 7);
    Par(cliente.header, 0, 5, 14, 60, QStringLiteral("Cidade:"), "CIDADE_UF", {}, 7);
    Par(cliente.header, 76, 5, 20, 94, QStringLiteral("Cond. Pagto:"), "CONDICAO_PAGAMENTO", {}, 7);
    Par(cliente.header, 0, 9, 14, 20, QStringLiteral("Pedido:"), "PEDIDO", {}, 7);
    Par(cliente.header, 40, 9, 17, 20, QStringLiteral("Nota Fiscal:"), "NOTA_SAIDA", {}, 7);
    Par(cliente.header, 80, 9, 14, 20, QStringLiteral("Emissão:"), "DATA_EMISSAO", QStringLiteral("dd/mm/yyyy"), 7);
    // The titles sit in the customer's header and not in a page header, so the table starts afresh
    // under each customer.
    for (const ColunaRastreio& c : kColunasRastreio)
        Rotulo(cliente.header, {c.x, 14.5, c.largura, 4}, QString::fromUtf8(c.titulo), 7, true,
               (*c.formato ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    cliente.header.Add(print::ReportElement::Line(0, 18.8, 190, 18.8));
    r.Groups.append(cliente);

    r.Detail.height = 4;
    // DATA_ABATE gets its date format here and not in the table, because a format there would also
    // align the column to the right. The alignment still goes by the table's entry.
    for (const ColunaRastreio& c : kColunasRastreio)
        dado(r.Detail, {c.x, 0, c.largura, 4}, c.campo,
             std::string_view(c.campo) == "DATA_ABATE" ? "dd/mm/yyyy" : c.formato, 7, false,
             *c.formato ? Qt::AlignRight : Qt::AlignLeft);

    print::ReportBand& s = r.Summary;
    s.height = 40;
    s.Add(print::ReportElement::Line(0, 0.5, 190, 0.5));
    Rotulo(s, {0, 1, 16, 4}, QStringLiteral("Cabeças:"), 7, true);
    // A named label and not a Total element: the number of heads is a count of different animals,
    // which no sum over the rows can give. antesDoResumo works it out and writes it.
    campo(s, QStringLiteral("cabecas"), {16, 1, 20, 4}, 7, true);
    // The sums take their position and format from the column table, so they stay under their
    // columns when those move. A field name missing from the table would simply get no total.
    for (const char* f : {"QUANTIDADE", "PESO", "VALOR"}) {
        for (const ColunaRastreio& c : kColunasRastreio) {
            if (std::string_view(c.campo) != f)
                continue;
            print::ReportElement& e = s.Add(print::ReportElement::Total({c.x, 1, c.largura, 4}, print::Aggregate::Sum,
                                                                        QLatin1String(c.campo), QLatin1String(c.formato)));
            e.font = print::ReportFont(7, true);
        }
    }
    Rotulo(s, {0, 12, 190, 5}, QStringLiteral("Recebi (emos) a Mercadoria em Perfeito Estado"), 9, true,
           Qt::AlignCenter);
    for (const auto& [x, legenda] : {std::pair{10.0, "Data"}, std::pair{70.0, "Assinatura"},
                                     std::pair{130.0, "Documento de Identificação"}}) {
        s.Add(print::ReportElement::Line(x, 32, x + 50, 32));
        Rotulo(s, {x, 32, 50, 4}, QString::fromUtf8(legenda), 7, false, Qt::AlignCenter);
    }
}

// Runs when the receipt reaches its summary, once the pages have put their orders into the key. It
// decides whether the traceability report prints and counts its heads beforehand.
void ComprovantesEntrega::antesDoResumo(print::ReportBand& b)
{
    // The query has no parameters: its rows depend on the orders now in the key, so it must be run
    // again for each layout. Rows left open from a preview would belong to the preview's pages.
    Q_ComprovanteRastreabilidade->Close();
    Q_ComprovanteRastreabilidade->Open();
    // There are no rows when no printed order has a traced box, or when the company's parameter
    // for this report is off. Hiding the band then avoids an extra sheet after the receipts.
    b.visible = !Q_ComprovanteRastreabilidade->IsEmpty();
    // One head per slaughtered animal, however many boxes it gave.
    QSet<QString> animais;
    // An animal is known by species, slaughter date and sequence together, because the sequence
    // alone can occur on another day. Three boxes with the same three values count as one head.
    // The bar between the parts keeps different values from running together into the same text.
    for (Q_ComprovanteRastreabilidade->First(); !Q_ComprovanteRastreabilidade->Eof(); Q_ComprovanteRastreabilidade->Next())
        animais.insert(texto(*Q_ComprovanteRastreabilidade, "ESPECIE") + QLatin1Char('|') +
                       texto(*Q_ComprovanteRastreabilidade, "DATA_ABATE") + QLatin1Char('|') +
                       texto(*Q_ComprovanteRastreabilidade, "SEQUENCIA_ABATE"));
    // Counting left the query at its end, so it goes back to the first row before the subreport
    // prints.
    Q_ComprovanteRastreabilidade->First();
    // The label belongs to the subreport's own summary and not to the band passed in, which is the
    // receipt's.
    poe(ppRastreabilidade.Summary, QStringLiteral("cabecas"), QString::number(animais.size()));
}

void ComprovantesEntrega::carregaLogotipo()
{
    // Once per print; a company without a readable logo prints without it.
    if (m_logoCarregado)
        return;
    // Set before the attempt, so a logo that fails to load is not asked for again during the same
    // print. The receipt's BeforePrint clears the flag.
    m_logoCarregado = true;
    try {
        m_logo = RetornaLogotipoEmpresa();
    } catch (...) {
        // Replaces the image of an earlier print, which would otherwise stay in m_logo and appear
        // in this one.
        m_logo = QImage();
    }
}

// --- stub list ----------------------------------------------------------------------------------

void ComprovantesEntrega::montaCanhotos()
{
    // One detail band is one stub, and a whole report is a list of them grouped by shipping list.
    // Unlike the receipt, most values here are bound to fields of Q_Canhotos, so the only thing a
    // handler has to fill is the bar code.
    print::Report& r = ppCanhotos;
    r.Title = QStringLiteral("Relação de Canhotos");
    r.Data = &m_canhotos;
    r.PrintIfEmpty = false;

    print::ReportBand& cab = r.PageHeader;
    cab.height = 12;
    Rotulo(cab, {0, 0, 120, 7}, QStringLiteral("Relação de Canhotos"), 13, true);
    dado(cab, {0, 7, 140, 4}, "nome_empresa", "", 8);
    cab.Add(print::ReportElement::System({140, 0, 50, 5}, print::SystemValue::PageNofM, QStringLiteral("Página "),
                                         Qt::AlignRight | Qt::AlignVCenter))
        .font = print::ReportFont(7);
    cab.Add(print::ReportElement::System({140, 5, 50, 5}, print::SystemValue::DateTime, {},
                                         Qt::AlignRight | Qt::AlignVCenter))
        .font = print::ReportFont(7);
    cab.Add(print::ReportElement::Line(0, 11.5, 190, 11.5, 0.3));

    print::ReportGroup romaneio;
    // The group breaks when the value changes from one row to the next, so kSqlCanhotos has to
    // sort by romaneio first. With another leading sort column the same shipping list would appear
    // under several headers.
    romaneio.key = QStringLiteral("romaneio");
    romaneio.header.height = 8;
    romaneio.reprintHeader = true;
    Rotulo(romaneio.header, {0, 2, 21, 5}, QStringLiteral("Romaneio:"), 9, true);
    dado(romaneio.header, {21, 2, 40, 5}, "romaneio", "", 9, true);
    r.Groups.append(romaneio);

    print::ReportBand& d = r.Detail;
    // The frame takes 1 to 42 of the 44, which leaves a strip between stubs to cut along.
    d.height = 44;
    d.Add(print::ReportElement::Frame({0, 1, 190, 41}, 0.3));
    d.Add(print::ReportElement::Line(32, 1, 32, 42));
    Rotulo(d, {0, 3, 32, 8}, QStringLiteral("NF-e"), 14, true, Qt::AlignCenter);
    dado(d, {0, 12, 32, 5}, "texto_serie", "", 8, true, Qt::AlignCenter);
    dado(d, {0, 18, 32, 5}, "texto_numero", "", 8, true, Qt::AlignCenter);
    dado(d, {0, 26, 32, 4}, "data_emissao", "dd/mm/yyyy", 7, false, Qt::AlignCenter);

    auto par = [&](double x, double y, double lr, double lv, const char* rot, const char* f, const char* formato = "") {
        Rotulo(d, {x, y, lr, 4}, QString::fromUtf8(rot), 7, true);
        dado(d, {x + lr, y, lv, 4}, f, formato);
    };
    par(34, 2, 14, 86, "Cliente:", "nome_cliente");
    par(34, 6, 16, 40, "CPF/CNPJ:", "cpf_cnpj_cliente");
    par(88, 6, 12, 30, "Pedido:", "pedido");
    par(34, 10, 24, 40, "Representante:", "representante");
    par(88, 10, 12, 30, "Placa:", "placa");
    par(34, 14, 20, 40, "Espécie Cob.:", "especie_cobranca");
    par(88, 14, 12, 30, "Valor:", "valor_total", ",0.00");

    // An empty picture that antesDoCanhoto fills for each row, finding it by its name. With
    // keepAspect off the bars stretch to the full 64 by 12, whatever size the image is drawn in.
    print::ReportElement& barras = d.Add(print::ReportElement::Picture({124, 2, 64, 12}, QImage()));
    barras.name = QStringLiteral("codigo_barras");
    barras.keepAspect = false;
    dado(d, {122, 14, 68, 4}, "chave_acesso", "", 5.5, false, Qt::AlignCenter);

    // The two boxes hold only their captions; the space under them is for the receiver to write in
    // the date and sign.
    d.Add(print::ReportElement::Frame({34, 20, 50, 20}));
    Rotulo(d, {35, 20, 48, 4}, QStringLiteral("DATA DE RECEBIMENTO"), 6, true);
    d.Add(print::ReportElement::Frame({86, 20, 102, 20}));
    Rotulo(d, {87, 20, 100, 4}, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 6, true);
    d.BeforePrint = [this](print::ReportBand& b) { antesDoCanhoto(b); };

    print::ReportBand& rodape = r.PageFooter;
    rodape.height = 6;
    rodape.Add(print::ReportElement::Line(0, 0.5, 190, 0.5));
    Rotulo(rodape, {0, 1, 14, 4}, QStringLiteral("Usuário:"), 7, true);
    // The name comes from the USER of the database session, so it is the database login that
    // opened the connection.
    dado(rodape, {14, 1, 60, 4}, "usuario");
}

void ComprovantesEntrega::antesDoCanhoto(print::ReportBand& b)
{
    // The dataset stands on the row being printed.
    print::ReportElement* barras = b.Find(QStringLiteral("codigo_barras"));
    // The access key is both the bar code's content and the text under it, which is bound to the
    // same field.
    const QString chave = texto(*Q_Canhotos, "chave_acesso");
    // A row without an access key must still set an image, because the element would otherwise
    // keep the bars of the stub before it.
    barras->image = chave.isEmpty() ? QImage() : sys::RenderBarcode(sys::BarcodeType::Code128, chave, 1, 50);
}

// --- printing -------------------------------------------------------------------------------------

void ComprovantesEntrega::imprimeComprovante(int linhas, bool tela)
{
    // The caller must have put the chosen invoice ids in CLAUSULA_IN under key 1. The query
    // divides by linhas, so it must be at least 1, and it must not exceed kLinhasVia, the rows a
    // copy can hold. With 13 lines and 30 items there are FLOOR((30 + 12) / 13) = 3 pages, and
    // item 14 falls on page FLOOR((14 + 12) / 13) = 2.
    Q_ComprovanteQuebra->Close();
    Q_ComprovanteQuebra->ParamByName(QStringLiteral("linhas"))->Value = linhas;
    Q_ComprovanteQuebra->Open();
    // Invoices without items or without an outgoing note give no pages. When that leaves nothing,
    // the method returns before Saida, so neither a preview nor the printer choice appears.
    if (Q_ComprovanteQuebra->IsEmpty())
        return;
    Saida(ppComprovante, tela);
}

// Prints the stubs of the invoices selected under key 1. Their ids are first copied to the key
// that kSqlCanhotos reads, which is 13, so kChaveComprovantes and the number written in the SQL
// have to stay the same.
void ComprovantesEntrega::imprimeRelacaoCanhotos(bool tela)
{
    // The receipt leaves order numbers under this key, and here the same numbers would be read as
    // invoice ids. Without the clearing, stubs of unrelated invoices could be printed.
    LimpaClausulaIn(kChaveComprovantes);
    // A local query without an owner, needed only for the copy and gone when the method ends.
    db::Query selecionadas;
    selecionadas.SQL = QStringLiteral("SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1 ORDER BY CI.NUMERO");
    selecionadas.Open();
    for (selecionadas.First(); !selecionadas.Eof(); selecionadas.Next())
        InsereClausulaIn(kChaveComprovantes, selecionadas.FieldByName(QStringLiteral("NUMERO"))->Value());
    // Closed and opened again only after the copy, so that it sees the new ids and not the rows of
    // an earlier print.
    Q_Canhotos->Close();
    Q_Canhotos->Open();
    // This can happen even with invoices selected, since the query keeps only those of species
    // "NFE" that have an outgoing note. Nothing is shown or printed then.
    if (Q_Canhotos->IsEmpty())
        return;
    Saida(ppCanhotos, tela);
}
