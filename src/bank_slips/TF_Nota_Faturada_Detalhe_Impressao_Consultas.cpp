// The queries of the slip printing of invoiced notes: the invoice lists (a shipping list's, a
// commission agents' list, one hand-entered invoice), the text road's and the laser road's slip
// selections in their shipping-list and hand-entered forms, and the helper queries of a run.
#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace {

// The open collection titles of the invoices. A shipping list reaches its titles through the
// invoices' orders and takes the species of the order; a hand-entered invoice reaches them
// through the invoice, with its order outer-joined, and takes the species of the title.
const char* const kOrigemRomaneio = R"(  FROM TARVO_MAT.NOTA_SAIDA nota_saida
  JOIN TARVO_VEN.PEDIDO pedido ON pedido.SEQUENCIAL_PEDIDO = nota_saida.SEQUENCIAL_PEDIDO
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER rel ON rel.SEQUENCIAL_PEDIDO = pedido.SEQUENCIAL_PEDIDO
  JOIN TARVO_FIN.TITULO_RECEBER titulo_receber ON titulo_receber.SEQUENCIAL_TITULO_RECEBER = rel.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_FIN.ESPECIE_COBRANCA especie ON especie.ID_ESPECIE_COBRANCA = pedido.ID_ESPECIE_COBRANCA
)";

// Offers the same aliases as kOrigemRomaneio (nota_saida, rel, titulo_receber, pedido, especie),
// so the statements below can take either one. Here every pedido column is null for an invoice
// without an order: an inner join or WHERE condition resting on pedido would cancel the outer join
// and lose those titles. The text ends in a line break because the templates go on right after it.
const char* const kOrigemAvulsa = R"(  FROM TARVO_MAT.NOTA_SAIDA nota_saida
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER rel ON rel.SEQUENCIAL_NOTA_SAIDA = nota_saida.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER titulo_receber ON titulo_receber.SEQUENCIAL_TITULO_RECEBER = rel.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_VEN.PEDIDO pedido ON pedido.SEQUENCIAL_PEDIDO = nota_saida.SEQUENCIAL_PEDIDO
  JOIN TARVO_FIN.ESPECIE_COBRANCA especie ON especie.ID_ESPECIE_COBRANCA = titulo_receber.ID_ESPECIE_COBRANCA
)";

// Opens the WHERE clause of each statement it is placed in, so a condition that follows it has to
// start with AND. A title counts as open while it has no DATA_BAIXA. The test needs the
// titulo_receber and especie aliases, which both sources supply.
const char* const kTituloAberto = " WHERE titulo_receber.DATA_BAIXA IS NULL AND especie.TIPO = 'CO'\n";

// The orders of the shipping list :romaneio placed through an agent of composition "R" who is
// the customer itself.
const char* const kMarchant = R"((SELECT COUNT(*)
          FROM TARVO_VEN.PEDIDO pm
          JOIN TARVO_FIN.REPRESENTANTE rep ON rep.CODIGO_REPRESENTANTE = pm.CODIGO_REPRESENTANTE
          JOIN TARVO_FIN.TIPO_COMISSAO tc ON tc.ID_TIPO_COMISSAO = rep.ID_TIPO_COMISSAO
          JOIN TARVO_FIN.CLIENTE cm ON cm.CODIGO_CLIENTE = pm.CODIGO_CLIENTE
         WHERE pm.SEQUENCIAL_ROMANEIO = :romaneio AND tc.COMPOSICAO = 'R' AND rep.ID_ENTIDADE = cm.ID_ENTIDADE))";

// The customer's billing address when it has one, else its main one.
const char* const kCobranca = "LENGTH(TRIM(cliente.ENDERECO_COBRANCA)) > 0";

// Romaneio and Marchant share source, filter and bind, and differ only in whose customer is shown
// and in one extra column. Avulsa changes the source, the filter and the name of the bind.
enum class Lista { Romaneio, Marchant, Avulsa };

// Yields one row per invoice, however many titles it has: N groups the open titles by invoice, and
// the outer joins fetch the descriptive columns for the representative title. An invoice with
// titles 501 and 502 gives one row with TITULO 501. SITUACAO is the highest letter, and 'I' sorts
// after 'G', so a single printed title shows the whole invoice as Impresso; with no situation on
// its titles the column is null. An invoice without an open collection title does not appear.
QString SqlNota(Lista lista)
{
    // The aliases inside N are separate from the outer ones of the same name, which is why the
    // tables are joined again outside. City and state come from the postal code's city, and from
    // the customer's own columns when the code or its city is unknown; the outer joins keep such
    // invoices in the list. MORA is a fraction, not a percentage: a rate of 0.2 comes out as
    // 0.002.
    QString sql = QStringLiteral(R"(SELECT /*PRG# 4493*/ N.CODIGO_BANCO, nota_saida.SEQUENCIAL_NOTA_SAIDA, nota_saida.NOTA_SAIDA,
       nota_saida.VALOR_TOTAL, nota_saida.DATA_EMISSAO, cliente.CGC, cliente.INSCRICAO_ESTADUAL, cliente.RAZAO_SOCIAL,
       CASE WHEN %COBRANCA% THEN cliente.ENDERECO_COBRANCA ELSE cliente.ENDERECO END ENDERECO,
       CASE WHEN %COBRANCA% THEN cliente.CEP_COBRANCA ELSE cliente.CEP END CEP,
       NVL(cidade.DESCRICAO, cliente.CIDADE) DESCRICAO, NVL(cidade.UF, cliente.UF) UF,
       DECODE(N.SITUACAO, 'G', 'Gerado', 'I', 'Impresso', NULL) SITUACAO,
       CASE WHEN cliente.UTILIZA_MORA_DIARIA = 1 THEN cliente.PERCENTUAL_MORA_DIARIA
            ELSE especie.PERCENTUAL_MORA_DIARIA END / 100 MORA,
       %MARCHANT% MARCHANT, %DISTRIBUIR% DISTRIBUIR%CATEGORIA%
  FROM (SELECT nota_saida.SEQUENCIAL_NOTA_SAIDA, MIN(titulo_receber.CODIGO_BANCO) CODIGO_BANCO,
               MIN(titulo_receber.SEQUENCIAL_TITULO_RECEBER) TITULO, MAX(titulo_receber.SITUACAO) SITUACAO,
               MIN(especie.ID_ESPECIE_COBRANCA) ID_ESPECIE_COBRANCA
%ORIGEM%%ABERTO%%FILTRO%
         GROUP BY nota_saida.SEQUENCIAL_NOTA_SAIDA) N
  JOIN TARVO_MAT.NOTA_SAIDA nota_saida ON nota_saida.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER titulo_receber ON titulo_receber.SEQUENCIAL_TITULO_RECEBER = N.TITULO
  JOIN TARVO_FIN.ESPECIE_COBRANCA especie ON especie.ID_ESPECIE_COBRANCA = N.ID_ESPECIE_COBRANCA
  JOIN TARVO_FIN.CLIENTE cliente ON cliente.CODIGO_CLIENTE = %CLIENTE%.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.CEP cep ON cep.CEP = CASE WHEN %COBRANCA% THEN cliente.CEP_COBRANCA ELSE cliente.CEP END
  LEFT JOIN TARVO_FIN.CIDADE cidade ON cidade.ID_CIDADE = cep.ID_CIDADE
  LEFT JOIN TARVO_VEN.ROMANEIO romaneio ON romaneio.SEQUENCIAL_ROMANEIO = nota_saida.SEQUENCIAL_ROMANEIO
 ORDER BY nota_saida.NOTA_SAIDA)");
    const bool avulsa = lista == Lista::Avulsa;
    sql.replace(QStringLiteral("%ORIGEM%"), QString::fromUtf8(avulsa ? kOrigemAvulsa : kOrigemRomaneio));
    sql.replace(QStringLiteral("%ABERTO%"), QString::fromUtf8(kTituloAberto));
    // The filter sits inside N, before the grouping, so only titles of the wanted invoices are
    // grouped. A shipping list is matched through its orders, while DISTRIBUIR is read through the
    // invoice's own SEQUENCIAL_ROMANEIO in the outer query.
    sql.replace(QStringLiteral("%FILTRO%"),
                avulsa ? QStringLiteral("   AND nota_saida.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida")
                       : QStringLiteral("   AND pedido.SEQUENCIAL_ROMANEIO = :romaneio"));
    // The count depends on the shipping list alone, so it repeats the same number on every row. A
    // hand-entered invoice gets a constant instead, because kMarchant would bring in a :romaneio
    // bind that this form has no value for.
    sql.replace(QStringLiteral("%MARCHANT%"), avulsa ? QStringLiteral("0") : QString::fromUtf8(kMarchant));
    // An invoice with no shipping list, or with one whose DISTRIBUIR is null, reads 'N' thanks to
    // the outer join and the NVL.
    sql.replace(QStringLiteral("%DISTRIBUIR%"),
                avulsa ? QStringLiteral("'N'") : QStringLiteral("NVL(romaneio.DISTRIBUIR, 'N')"));
    // The comma belongs to the inserted text, since the marker stands directly after the
    // DISTRIBUIR column: an empty replacement leaves a valid select list, whereas a comma in the
    // template would not.
    sql.replace(QStringLiteral("%CATEGORIA%"), lista == Lista::Marchant
                                                   ? QStringLiteral(", nota_saida.SEQUENCIAL_CATEGORIA_PEDIDO")
                                                   : QString());
    // A commission agents' list bills the agent: its invoices name the customer the goods went to.
    sql.replace(QStringLiteral("%CLIENTE%"),
                lista == Lista::Marchant ? QStringLiteral("nota_saida") : QStringLiteral("titulo_receber"));
    // In Oracle a null or all-blank address trims to null, its LENGTH is null and the comparison
    // is unknown, so each CASE falls to its ELSE branch, the main address. The same test picks the
    // address, the postal code and the postal code used for the city lookup, which keeps the three
    // consistent.
    sql.replace(QStringLiteral("%COBRANCA%"), QString::fromUtf8(kCobranca));
    return sql;
}

// The title's value, corrected by its index at :data_base (a title without index or of index 1
// keeps its value).
const char* const kValorIndice =
    "titulo_receber.VALOR * CASE WHEN NVL(titulo_receber.CODIGO_INDICE, 1) <> 1 "
    "THEN TARVO_FIN.VALOR_INDICE(titulo_receber.CODIGO_INDICE, :data_base) ELSE 1 END";

// The text road: the rows the bank's print procedure prints, one per open collection title of
// the chosen invoices of the species' bank :banco (every bank for 0). The caller appends the
// condition on the invoices (nota_saida) and the order.
QString SqlImpressaoBoleto(bool avulsa)
{
    // The statement ends inside its own WHERE clause, so the appended invoice condition has to
    // begin with AND; SqlImpressaoBoletoLaser, by contrast, expects a new WHERE. The first slip
    // number is only a bind handed back as a column. The due date is the original one when the
    // species says 'O', else the current one. The discount is taken from the corrected value:
    // 1000.00 with DESCONTO 5 gives ROUND(1000 * 5 / 100, 2) = 50.00.
    QString sql = QStringLiteral(R"(SELECT /*PRG# 4493*/ :numero_primeiro_boleto numero_primeiro_boleto,
       titulo_receber.SEQUENCIAL_TITULO_RECEBER, titulo_receber.DATA_EMISSAO, titulo_receber.NUMERO_TITULO,
       titulo_receber.NUMERO_TITULO_BANCO,
       DECODE(especie.IMPRESSAO_VENCIMENTO_FAT, 'O', titulo_receber.DATA_VENCIMENTO_ORIGINAL,
              titulo_receber.DATA_VENCIMENTO) DATA_VENCIMENTO,
       %VALOR% VALOR,
       ROUND(%VALOR% * titulo_receber.DESCONTO / 100, 2) VALOR_DESCONTO,
       titulo_receber.DATA_DESCONTO, titulo_receber.MORA_DIARIA,
       empresa.CODIGO_EMPRESA, empresa.CGC CNPJ, empresa.RAZAO_SOCIAL NOME_EMPRESA,
       cliente.RAZAO_SOCIAL, TARVO.FORMATA_CNPJ(cliente.CGC) CNPJ_CLIENTE,
       %ENDERECO% || ' - ' || %BAIRRO% ENDERECO_BAIRRO_CLIENTE,
       'CEP: ' || %CEP% || ' - ' || NVL(cidade.DESCRICAO, cliente.CIDADE) CEP_CIDADE_CLIENTE,
       %ENDERECO% ENDERECO, %BAIRRO% BAIRRO, %CEP% CEP,
       cliente.RAZAO_SOCIAL || ' - ' || TARVO.FORMATA_CNPJ(cliente.CGC) NOME_CGC_CLIENTE,
       titulo_receber.CODIGO_CLIENTE || '/' || %REPRESENTANTE% CODIGO_CLIENTE_REPRESENTANTE,
       NVL(cidade.UF, cliente.UF) UF, %REPRESENTANTE% CODIGO_REPRESENTANTE, titulo_receber.CODIGO_CLIENTE,
       NVL(cidade.DESCRICAO, cliente.CIDADE) CIDADE,
       parametros.VALOR_MINIMO_BOLETO, parametros.TAXA_ADICIONAL, ' ' INSTRUCAO, ' ' OBSERVACAO_ESPECIE,
       CASE WHEN cliente.UTILIZA_MORA_DIARIA = 1 THEN cliente.PERCENTUAL_MORA_DIARIA
            ELSE especie.PERCENTUAL_MORA_DIARIA END / 100 MORA
%ORIGEM%  JOIN TARVO_FIN.CLIENTE cliente ON cliente.CODIGO_CLIENTE = titulo_receber.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIS.EMPRESA empresa ON empresa.CODIGO_EMPRESA = titulo_receber.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.PARAMETROS parametros ON parametros.CODIGO_EMPRESA = titulo_receber.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CEP cep ON cep.CEP = CASE WHEN %COBRANCA% THEN cliente.CEP_COBRANCA ELSE cliente.CEP END
  LEFT JOIN TARVO_FIN.CIDADE cidade ON cidade.ID_CIDADE = cep.ID_CIDADE
%ABERTO%   AND (:banco = 0 OR especie.CODIGO_BANCO = :banco) )");
    // The source also decides whose species rules the row: the order's for a shipping list, the
    // title's for a hand-entered invoice. The :banco test, the due date rule and the fallback rate
    // of MORA all read that species.
    sql.replace(QStringLiteral("%ORIGEM%"), QString::fromUtf8(avulsa ? kOrigemAvulsa : kOrigemRomaneio));
    sql.replace(QStringLiteral("%ABERTO%"), QString::fromUtf8(kTituloAberto));
    // Inserted without parentheses into a longer product for VALOR_DESCONTO, which works only
    // while the expression is itself a product. A sum here would have just its last term
    // multiplied by the discount.
    sql.replace(QStringLiteral("%VALOR%"), QString::fromUtf8(kValorIndice));
    // This text brings in new %COBRANCA% markers, so it must go in before that marker is replaced.
    // The closing END keeps the CASE whole when the template joins more text to it: ENDERECO "RUA
    // A", NUMERO "120" and BAIRRO "CENTRO" give "RUA A, 120 - CENTRO".
    sql.replace(QStringLiteral("%ENDERECO%"),
                QStringLiteral("CASE WHEN %COBRANCA% THEN cliente.ENDERECO_COBRANCA || ', ' || cliente.NUMERO_COBRANCA "
                               "ELSE cliente.ENDERECO || ', ' || cliente.NUMERO END"));
    sql.replace(QStringLiteral("%BAIRRO%"),
                QStringLiteral("CASE WHEN %COBRANCA% THEN cliente.BAIRRO_COBRANCA ELSE cliente.BAIRRO END"));
    // Prints the customer's own postal code, not the one of the joined cep table, so it is still
    // there when that table does not know the code.
    sql.replace(QStringLiteral("%CEP%"),
                QStringLiteral("CASE WHEN %COBRANCA% THEN cliente.CEP_COBRANCA ELSE cliente.CEP END"));
    // The shipping list's agent is the order's; a hand-entered invoice's is the title's.
    sql.replace(QStringLiteral("%REPRESENTANTE%"), avulsa ? QStringLiteral("titulo_receber.CODIGO_REPRESENTANTE")
                                                          : QStringLiteral("pedido.CODIGO_REPRESENTANTE"));
    // Has to stay the last replacement: the address, district and postal code texts inserted above
    // contain this marker, and an earlier pass would leave it unresolved in the SQL.
    sql.replace(QStringLiteral("%COBRANCA%"), QString::fromUtf8(kCobranca));
    return sql;
}

// The laser road: one row per open collection title of the chosen invoices of the bank :BANCO
// (every bank for 0), with what our slip, the COM engine and the range check need. The caller
// appends the condition on the invoices (t.sequencial_nota_saida) and the order.
QString SqlImpressaoBoletoLaser(bool avulsa)
{
    // The inner select T works out the value, due date and assignor code, and the outer one
    // derives further columns from them by alias. Because T is closed, the caller's text begins
    // with WHERE and names columns as t.something. VENCIMENTO_JULIANO is the day of the year in
    // three digits plus the last digit of the year: 15 February 2024 gives 046 and 4, so 0464.
    // DISTINCT folds identical rows that several relation rows of one title would produce.
    QString sql = QStringLiteral(R"(SELECT /*PRG# 4493*/ T.*,
       ROUND(T.VALOR * T.DESCONTO / 100, 2) VALOR_DESCONTO,
       TO_CHAR(T.DATA_VENCIMENTO, 'DDD') || SUBSTR(TO_CHAR(T.DATA_VENCIMENTO, 'YYYY'), 4, 1) VENCIMENTO_JULIANO,
       TARVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(T.CODIGO_BANCO, T.CODIGO_CEDENTE || T.DIGITO_CEDENTE) CODIGO_CEDENTE_FORMATADO
  FROM (SELECT DISTINCT titulo_receber.SEQUENCIAL_TITULO_RECEBER, B.CODIGO_BANCO,
       CT.NOME_CEDENTE, CT.IMPRIME_ENDERECO_CEDENTE,
       CASE WHEN CT.IMPRIME_ENDERECO_CEDENTE = 1
            THEN CT.ENDERECO_CEDENTE || ',' || CT.NUMERO_CEDENTE || ' - ' || CT.BAIRRO_CEDENTE || ' - ' ||
                 CT.CIDADE_CEDENTE || ' - ' || CT.UF_CEDENTE || ' - CEP: ' || CT.CEP_CEDENTE
            ELSE empresa.ENDERECO END ENDERECO_CEDENTE,
       CT.USO_BANCO_COBRANCA, CT.IMPRIME_DIGITO_VERIFICADOR, CT.ACEITE_COBRANCA, CT.CODIGO_EMPRESA_BANCO,
       CT.IDENTIFICACAO_EMPRESA_COBRANCA, CT.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT,
       CT.NUMERO_CONTA CONTA_CORRENTE_DEFAULT, CT.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, CT.ID_TIPO_CONTA TIPO_CONTA,
       NVL(CT.UTILIZA_COBREBEMX, 0) UTILIZA_COBREBEMX, NVL(CT.CIP, '000') CIP,
       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.CODIGO_EMPRESA_BANCO ELSE CT.CODIGO_CEDENTE END CODIGO_CEDENTE,
       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.DIGITO_EMPRESA_BANCO ELSE CT.DIGITO_CEDENTE END DIGITO_CEDENTE,
       CASE WHEN titulo_receber.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CTC.IMPRIME_SACADOR_AVALISTA
            ELSE CT.IMPRIME_SACADOR_AVALISTA END IMPRIME_SACADOR_AVALISTA,
       CASE WHEN titulo_receber.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CTC.SACADOR_AVALISTA
            ELSE CT.SACADOR_AVALISTA END SACADOR_AVALISTA,
       CASE WHEN titulo_receber.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN BC.LOCAL_PAGAMENTO
            ELSE B.LOCAL_PAGAMENTO END LOCAL_PAGAMENTO,
       NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(pedido.NUMERO_PEDIDO), 'N', TO_CHAR(nota_saida.NOTA_SAIDA)),
           titulo_receber.NUMERO_TITULO) NUMERO_TITULO,
       NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO,
                  'P', (SELECT TO_CHAR(MIN(pp.NUMERO_PEDIDO)) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER rp
                          JOIN TARVO_VEN.PEDIDO pp ON pp.SEQUENCIAL_PEDIDO = rp.SEQUENCIAL_PEDIDO
                         WHERE rp.SEQUENCIAL_TITULO_RECEBER = titulo_receber.SEQUENCIAL_TITULO_RECEBER),
                  'N', (SELECT TO_CHAR(MIN(nn.NOTA_SAIDA)) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER rn
                          JOIN TARVO_MAT.NOTA_SAIDA nn ON nn.SEQUENCIAL_NOTA_SAIDA = rn.SEQUENCIAL_NOTA_SAIDA
                         WHERE rn.SEQUENCIAL_TITULO_RECEBER = titulo_receber.SEQUENCIAL_TITULO_RECEBER)),
           titulo_receber.NUMERO_TITULO) NUMERO_DOCUMENTO,
       titulo_receber.NUMERO_TITULO_BANCO, titulo_receber.DATA_EMISSAO,
       DECODE(especie.IMPRESSAO_VENCIMENTO_FAT, 'O', titulo_receber.DATA_VENCIMENTO_ORIGINAL,
              titulo_receber.DATA_VENCIMENTO) DATA_VENCIMENTO,
       TO_CHAR(DECODE(especie.IMPRESSAO_VENCIMENTO_FAT, 'O', titulo_receber.DATA_VENCIMENTO_ORIGINAL,
                      titulo_receber.DATA_VENCIMENTO), 'DDMMYY') DATA_VENCIMENTO_HSBC,
       CASE WHEN :OPCAO_VALOR = 0 THEN %VALOR%
            ELSE TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(titulo_receber.SEQUENCIAL_TITULO_RECEBER,
                 CASE WHEN NVL(titulo_receber.CODIGO_INDICE, 1) = 1 THEN SYSDATE ELSE :DATA_BASE END) END VALOR,
       titulo_receber.DESCONTO, titulo_receber.DATA_DESCONTO, titulo_receber.MORA_DIARIA,
       titulo_receber.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL,
       cliente.RAZAO_SOCIAL, cliente.RAZAO_SOCIAL NOME_CLIENTE,
       REPLACE(REPLACE(REPLACE(cliente.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE,
       cliente.TIPO_PESSOA TIPO_INSCRICAO,
       CASE WHEN %COBRANCA% THEN cliente.ENDERECO_COBRANCA || ', ' || cliente.NUMERO_COBRANCA
            ELSE cliente.ENDERECO || ', ' || cliente.NUMERO END ENDERECO,
       CASE WHEN %COBRANCA% THEN cliente.BAIRRO_COBRANCA ELSE cliente.BAIRRO END BAIRRO,
       TARVO.SO_NUMERO(CASE WHEN %COBRANCA% THEN cliente.CEP_COBRANCA ELSE cliente.CEP END) CEP,
       NVL(cidade.UF, cliente.UF) UF, NVL(cidade.DESCRICAO, cliente.CIDADE) CIDADE, titulo_receber.CODIGO_CLIENTE,
       titulo_receber.CODIGO_CLIENTE || '/' || %REPRESENTANTE% CODIGO_CLIENTE_REPRESENTANTE,
       empresa.CODIGO_EMPRESA, empresa.CGC CNPJ, empresa.RAZAO_SOCIAL NOME_EMPRESA, empresa.EMAIL_FINANCEIRO,
       CT.CEP_CEDENTE || ' ' || CT.CIDADE_CEDENTE || ' ' || CT.UF_CEDENTE COMPLEMENTO_CEDENTE,
       especie.MULTA, especie.ID_ESPECIE_COBRANCA, NVL(especie.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO,
       NVL(especie.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA, especie.CODIGO_CARTEIRA CARTEIRA,
       CTR.CARTEIRA_IMPRESSAO, CTR.ESPECIE_BOLETO, NVL(CTR.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA,
       nota_saida.NOTA_SAIDA, nota_saida.SEQUENCIAL_NOTA_SAIDA,
       titulo_receber.SEQ_CONTA_CORRESPONDENTE, titulo_receber.BANCO_CORRESPONDENTE,
       TARVO_FIN.PARCELA(titulo_receber.SEQUENCIAL_TITULO_RECEBER) PARCELA,
       NVL((SELECT SUM(%VALOR_COMPLEMENTO%)
              FROM TARVO_FIN.INSTRUCAO_TITULO it
              JOIN TARVO_FIN.INSTRUCAO_COBRANCA ic ON ic.CODIGO_INSTRUCAO_COBRANCA = it.CODIGO_INSTRUCAO_COBRANCA
             WHERE it.SEQUENCIAL_TITULO_RECEBER = titulo_receber.SEQUENCIAL_TITULO_RECEBER
               AND ic.CAMPO_MODIFICACAO = 'A'%COMPLEMENTO_NUMERICO%), 0) DESCONTO_ABATIMENTO,
       ROUND(titulo_receber.VALOR * titulo_receber.MULTA / 100, 2) VALOR_MULTA
%ORIGEM%  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = titulo_receber.CODIGO_BANCO
  JOIN TARVO_FIN.CLIENTE cliente ON cliente.CODIGO_CLIENTE = titulo_receber.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CT
    ON CT.SEQUENCIAL_CONTA_CORRENTE = NVL(titulo_receber.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CTC ON CTC.SEQUENCIAL_CONTA_CORRENTE = titulo_receber.SEQ_CONTA_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = CTC.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.CARTEIRA CTR ON CTR.CODIGO_CARTEIRA = especie.CODIGO_CARTEIRA
  LEFT JOIN TARVO_FIS.EMPRESA empresa ON empresa.CODIGO_EMPRESA = titulo_receber.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CEP cep ON cep.CEP = CASE WHEN %COBRANCA% THEN cliente.CEP_COBRANCA ELSE cliente.CEP END
  LEFT JOIN TARVO_FIN.CIDADE cidade ON cidade.ID_CIDADE = cep.ID_CIDADE
%ABERTO%   AND (:BANCO = 0 OR B.CODIGO_BANCO = :BANCO)) T)");
    // Here the bank is the title's own, not the species' as on the text road. CT is the title's
    // account or, failing that, the bank's default one; its outer join keeps a title with neither,
    // so that B_LaserClick can find the null CONTA_CORRENTE_DEFAULT and stop the run. CTC and BC
    // are the correspondent account and its bank, and they replace the guarantor and payment place
    // columns once the title has a correspondent account, even where their own values are null.
    sql.replace(QStringLiteral("%ORIGEM%"), QString::fromUtf8(avulsa ? kOrigemAvulsa : kOrigemRomaneio));
    // The closing bank condition and the end of T follow this text in the template, so what it
    // inserts must leave the WHERE clause open for an AND.
    sql.replace(QStringLiteral("%ABERTO%"), QString::fromUtf8(kTituloAberto));
    // The template already uses :DATA_BASE, the spelling B_LaserClick sets, so the shared
    // expression is brought to the same name. It applies when :OPCAO_VALOR is 0; any other option
    // takes the open balance instead. VALOR_MULTA does not use it: the fine is worked out on the
    // title's uncorrected value, so 200.00 at 2 gives 4.00.
    sql.replace(QStringLiteral("%VALOR%"), QString::fromUtf8(kValorIndice).replace(QStringLiteral(":data_base"),
                                                                                    QStringLiteral(":DATA_BASE")));
    // For a shipping list pedido is inner-joined, so the order is there to read; for a
    // hand-entered invoice it may be missing, and the title's own column does not depend on it.
    sql.replace(QStringLiteral("%REPRESENTANTE%"), avulsa ? QStringLiteral("titulo_receber.CODIGO_REPRESENTANTE")
                                                          : QStringLiteral("pedido.CODIGO_REPRESENTANTE"));
    // The replacement of %VALOR% above leaves this marker alone because its closing percent sign
    // comes later. The sum covers instructions with CAMPO_MODIFICACAO 'A', and the NVL around it
    // makes a title without such instructions read 0 rather than null.
    sql.replace(QStringLiteral("%VALOR_COMPLEMENTO%"), SqlValorComplemento(QStringLiteral("it.COMPLEMENTO")));
    // A shipping list's abatements are the numeric complements only.
    sql.replace(QStringLiteral("%COMPLEMENTO_NUMERICO%"),
                avulsa ? QString() : QStringLiteral(" AND ic.TIPO_COMPLEMENTO = 'N'"));
    sql.replace(QStringLiteral("%COBRANCA%"), QString::fromUtf8(kCobranca));
    return sql;
}

} // namespace

// Tells whether a shipping list has at least one order placed by an agent who is the customer
// itself, or is marked 'C' for distribution. Either is enough. A number that matches no shipping
// list gives false.
bool RomaneioDistribuido(double sequencialRomaneio)
{
    db::Query q;
    // The count takes the place of %1 and is correlated to the list only through the bind, not
    // through R.
    q.SQL = QStringLiteral("SELECT /*PRG# 4493*/ %1 MARCHANT, NVL(R.DISTRIBUIR, 'N') DISTRIBUIR\n"
                           "  FROM TARVO_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :romaneio")
                .arg(QString::fromUtf8(kMarchant));
    // The name occurs twice in the statement, inside kMarchant and in the outer WHERE, and both
    // must mean the same list.
    q.ParamByName(QStringLiteral("romaneio"))->Value = sequencialRomaneio;
    q.Open();
    // The emptiness test comes first so that the fields are read only when there is a row. A null
    // DISTRIBUIR arrives as 'N' and therefore does not count.
    return !q.IsEmpty() && (q.FieldByName(QStringLiteral("MARCHANT"))->AsFloat > 0 ||
                            q.FieldByName(QStringLiteral("DISTRIBUIR"))->AsString == QLatin1String("C"));
}

// Gives each dataset of the window its name and statement. The paired queries come from one
// builder with a different flag, so a change to a template reaches both the shipping-list and the
// hand-entered form, and has to be valid for both sources.
void TF_Nota_Faturada_Detalhe_Impressao::CriaConsultas()
{
    Q_Nota = CriaConsulta(this, QStringLiteral("Q_Nota"), SqlNota(Lista::Romaneio));
    // The format is set in the hook because it belongs to a field of the opened result; this way
    // it is applied again after every reopening, not just the first.
    Q_Nota->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral("###,###,##0.00");
    };
    DS_Nota = new db::DataSource(this);
    DS_Nota->SetDataSet(Q_Nota);
    Q_NotaMarchant = CriaConsulta(this, QStringLiteral("Q_NotaMarchant"), SqlNota(Lista::Marchant));
    // Takes :sequencial_nota_saida, where the two lists above take :romaneio. Setting the wrong
    // one would leave the filter without its value.
    Q_Nota_Avulsa = CriaConsulta(this, QStringLiteral("Q_Nota_Avulsa"), SqlNota(Lista::Avulsa));

    // Both text-road queries hold an unfinished selection: without an appended invoice condition
    // they cover every open collection title of the bank.
    Q_Impressao_Boleto = CriaConsulta(this, QStringLiteral("Q_Impressao_Boleto"), SqlImpressaoBoleto(false));
    Q_Impressao_Boleto_Avulsa =
        CriaConsulta(this, QStringLiteral("Q_Impressao_Boleto_Avulsa"), SqlImpressaoBoleto(true));
    // B_LaserClick runs both laser forms on this object, replacing its text with the chosen base
    // statement plus the invoice filter, so its SQL should not be taken to be the shipping-list
    // form afterwards.
    Q_Impressao_Boleto_Laser =
        CriaConsulta(this, QStringLiteral("Q_Impressao_Boleto_Laser"), SqlImpressaoBoletoLaser(false));
    Q_Impressao_Boleto_Avulsa_Laser =
        CriaConsulta(this, QStringLiteral("Q_Impressao_Boleto_Avulsa_Laser"), SqlImpressaoBoletoLaser(true));

    // Finds the title with the highest sequence among those whose bank number has exactly 11
    // characters; highest refers to the title's sequence, not to the number itself. With no such
    // title MAX is null and the query returns no row.
    Q_SequenciaBoleto = CriaConsulta(this, QStringLiteral("Q_SequenciaBoleto"),
                                     QStringLiteral(R"(SELECT /*PRG# 4493*/ T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO
  FROM TARVO_FIN.TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER = (SELECT MAX(S.SEQUENCIAL_TITULO_RECEBER) FROM TARVO_FIN.TITULO_RECEBER S
                                       WHERE LENGTH(S.NUMERO_TITULO_BANCO) = 11))"));
    // This query and the next two depend on a company, and ImprimeTituloLaser reopens them for
    // every title, since one run can hold titles of several companies.
    Q_Parametros = CriaConsulta(this, QStringLiteral("Q_Parametros"), SqlParametrosBoleto());
    Q_ParametrosFinanceiro =
        CriaConsulta(this, QStringLiteral("Q_ParametrosFinanceiro"), SqlParametrosFinanceiroBoleto());
    Q_DadosCedente = CriaConsulta(this, QStringLiteral("Q_DadosCedente"), SqlDadosCedente());
    // Takes the title's account together with its correspondent account, which may be null.
    Q_AgenciaBoleto = CriaConsulta(this, QStringLiteral("Q_AgenciaBoleto"), SqlAgenciaBoleto());
    // The account's own observation unless it is only blanks and line breaks, else the bank's.
    Q_Observacao_Banco = CriaConsulta(this, QStringLiteral("Q_Observacao_Banco"),
                                      QStringLiteral(R"(SELECT /*PRG# 4493*/
       CASE WHEN TARVO.RETIRA_ESPACOS_ENTER(CC.OBSERVACAO_BOLETO) IS NOT NULL THEN CC.OBSERVACAO_BOLETO
            ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO
  FROM DUAL
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = :BANCO)"));
    // Index correction applies to a shipping list with an order on a price table of another
    // index, or to a hand-entered invoice with a title of another index.
    Q_Indice = CriaConsulta(this, QStringLiteral("Q_Indice"), QStringLiteral(R"(SELECT /*PRG# 4493*/ 1 INDICE
  FROM DUAL
 WHERE (:nota = 'F' AND EXISTS (SELECT 1 FROM TARVO_VEN.PEDIDO P
                                  JOIN TARVO_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO
                                 WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio
                                   AND NVL(TP.CODIGO_INDICE, 1) <> 1))
    OR (:nota = 'A' AND EXISTS (SELECT 1 FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                                  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
                                 WHERE R.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
                                   AND NVL(T.CODIGO_INDICE, 1) <> 1)))"));
}
