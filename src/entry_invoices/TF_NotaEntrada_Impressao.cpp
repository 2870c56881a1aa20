// Printing of the entry-invoice list: the NF-e text of the selected invoices and the
// installation's printout, and the data that printout reads from this window.
#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NFe.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "framework/JanelaTemporaria.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "settlement/ServicosAcerto.h"

namespace {

// The invoice with its supplier as producer, property and settlement, for the printed form.
const char* const kImpressaoNota = R"(SELECT /*PRG# 3336*/ N.*,
       TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO_IMPRESSAO,
       TO_CHAR(N.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA_IMPRESSAO,
       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_IMPRESSAO,
       TRIM(TO_CHAR(E.CODIGO_ENTIDADE, '00000000')) || ' - ' || E.NOME CODIGO_NOME_ENTIDADE,
       E.NOME NOME_ENTIDADE,
       E.TIPO_ENTIDADE,
       REPLACE(REPLACE(REPLACE(
         CASE WHEN E.TIPO_ENTIDADE = 'F' AND PC.POSSUI_CNPJ = 1 THEN NVL(P.CNPJ_PROPRIEDADE, PC.CNPJ)
              ELSE NVL(P.CNPJ_PROPRIEDADE, NVL(PC.CPF_CNPJ, E.CPF_CNPJ)) END,
         '.', ''), '-', ''), '/', '') CPF_CNPJ_ENTIDADE,
       NVL(P.ENDERECO, E.ENDERECO) ENDERECO_ENTIDADE,
       NVL(P.BAIRRO, E.BAIRRO) BAIRRO_ENTIDADE,
       NVL(P.CEP, E.CEP) CEP_ENTIDADE,
       NVL(CIP.DESCRICAO, CIE.DESCRICAO) CIDADE_ENTIDADE,
       NVL(CIP.UF, NVL(CIE.UF, E.UF)) UF_ENTIDADE,
       NVL(PC.INSCRICAO_PRODUTOR, E.RG_INSCRICAO) INSCRICAO_PRODUTOR,
       A.ID_ACERTO,
       A.VALOR_ADIANTAMENTO,
       A.VALOR_LIQUIDO,
       A.ENCERRADO,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ITEM_ESPECIE_NOTA IE
                          WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
            THEN 1 ELSE 0 END AUTOMATICA,
       TARVO_MAT.F_NATUREZA_OPERACAO(N.SEQUENCIAL_NOTA_ENTRADA) NATUREZA_OPERACAO,
       (SELECT NO.DESCRICAO FROM TARVO_MAT.NATUREZA_OPERACAO NO
         WHERE NO.CODIGO_NATUREZA_OPERACAO = TARVO_MAT.NATUREZA_DEVOLUCAO(N.SEQUENCIAL_NOTA_ENTRADA)) NATUREZA_DEVOLUCAO
  FROM TARVO_MAT.NOTA_ENTRADA N
  JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
  LEFT JOIN TARVO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = E.ID_ENTIDADE
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CEPP ON CEPP.CEP = P.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIP ON CIP.ID_CIDADE = CEPP.ID_CIDADE
  LEFT JOIN TARVO_FIN.CEP CEPE ON CEPE.CEP = E.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIE ON CIE.ID_CIDADE = CEPE.ID_CIDADE
  LEFT JOIN TARVO_PEC.ACERTO A ON A.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)";

// The cattle lines of the invoice, with the species as description and 'CBS' as the fixed unit.
// The inner join leaves out an item whose species is not registered.
const char* const kItemNota = R"(SELECT /*PRG# 3336*/ I.ID_ITEM_ESPECIE_NOTA, G.DESCRICAO, 'CBS' UNIDADE,
       I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL, I.ALIQUOTA_ICMS, I.CODIGO_SITUACAO_TRIBUTARIA
  FROM TARVO_PEC.ITEM_ESPECIE_NOTA I
  JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY I.ID_ITEM_ESPECIE_NOTA)";

// The free-text lines of the invoice. A unit code of '0' is returned as null, so it does not print
// as a unit.
const char* const kItemDescricaoNota = R"(SELECT /*PRG# 3336*/ I.ID_ITEM_DESCRICAO_NOTA, I.DESCRICAO,
       DECODE(I.CODIGO_UNIDADE_MEDIDA, '0', NULL, I.CODIGO_UNIDADE_MEDIDA) UNIDADE,
       I.PESO, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL_ITEM, I.ALIQUOTA_ICMS, I.REDUCAO_ICMS,
       I.CODIGO_SITUACAO_TRIBUTARIA, I.ALIQUOTA_IPI, I.VALOR_IPI
  FROM TARVO_PEC.ITEM_DESCRICAO_NOTA I
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY I.ID_ITEM_DESCRICAO_NOTA)";

// The settlement is found by its invoice, not by its own key. NFP holds at most 70 characters of
// the text for the lowest lot key alone: with lots 12 and 15, that of 12. The inner join to the
// purchase order means that a settlement without one returns no row.
const char* const kAcerto = R"(SELECT /*PRG# 3336*/ A.*, E.NOME NOME_PROPRIETARIO, P.DESCRICAO PROPRIEDADE,
       SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(
                (SELECT MIN(AL.ID_LOTE_ABATE) FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO)),
              1, 70) NFP
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
 WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND A.SITUACAO_ACERTO = 'C')";

// Dates in words, the producer and the head count of the settlement's lots.
const char* const kAcertoFormaPagamento = R"(SELECT /*PRG# 3336*/ F.*,
       TO_CHAR(F.DATA, 'DD') || ' de ' || RTRIM(TO_CHAR(F.DATA, 'MONTH', 'NLS_DATE_LANGUAGE=PORTUGUESE'))
         || ' de ' || TO_CHAR(F.DATA, 'YYYY') DATA_EXTENSO,
       E.NOME NOME_PECUARISTA, E.CPF_CNPJ, E.ENDERECO, E.RG_INSCRICAO,
       (SELECT SUM(LP.QUANTIDADE) FROM TARVO_PEC.ACERTO_LOTE AL
          JOIN TARVO_PEC.LOTE_ABATE_PRECO LP ON LP.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
         WHERE AL.ID_ACERTO = A.ID_ACERTO) CABECAS
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = F.ID_ACERTO
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE F.ID_ACERTO = :ID_ACERTO
   AND F.SITUACAO_PAGAMENTO = 'C'
 ORDER BY F.DATA, F.ID_ACERTO_FORMA_PAGAMENTO)";

// Reaches the payables through the settlement's payments, so a payment without a title drops out,
// as does a title whose kind has CONTABILIZAR other than 1. Oracle pads MONTH with blanks, hence
// the RTRIM, and the fixed language keeps the month independent of the session: 5 March 2024 gives
// "05 de MARÇO de 2024". CABECAS is the head count of the whole settlement repeated on each row,
// so it must not be added up over the rows.
const char* const kImprimeTitulo = R"(SELECT /*PRG# 3336*/ T.*,
       TO_CHAR(T.DATA_VENCIMENTO, 'DD') || ' de '
         || RTRIM(TO_CHAR(T.DATA_VENCIMENTO, 'MONTH', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de '
         || TO_CHAR(T.DATA_VENCIMENTO, 'YYYY') VENCIMENTO_EXTENSO,
       E.NOME NOME_PECUARISTA, E.CPF_CNPJ, E.ENDERECO, E.RG_INSCRICAO,
       (SELECT SUM(LP.QUANTIDADE) FROM TARVO_PEC.ACERTO_LOTE AL
          JOIN TARVO_PEC.LOTE_ABATE_PRECO LP ON LP.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
         WHERE AL.ID_ACERTO = A.ID_ACERTO) CABECAS
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = F.ID_ACERTO
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR
  JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE F.ID_ACERTO = :ID_ACERTO
   AND F.SITUACAO_PAGAMENTO = 'C'
   AND ET.CONTABILIZAR = 1
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR)";

// Carrier of the invoice ('PROPRIO' and '.' without one), freight mode 1 (plant) or 2 (supplier).
const char* const kTransportadora = R"(SELECT /*PRG# 3336*/
       NVL(T.RAZAO_SOCIAL, 'PROPRIO') RAZAO_SOCIAL, NVL(T.CNPJ, '.') CNPJ,
       NVL(E.ENDERECO, '.') ENDERECO, NVL(CI.DESCRICAO, '.') CIDADE, NVL(E.UF, '.') UF,
       NVL(E.RG_INSCRICAO, '.') INSCRICAO_ESTADUAL,
       DECODE(N.TIPO_FRETE, 'C', 1, 2) MODALIDADE_FRETE,
       NVL(N.PLACA_VEICULO, 'DVS') PLACA, N.UF_PLACA, N.PESO_BRUTO, N.PESO_LIQUIDO,
       N.ESPECIE_VOLUMES,
       NVL((SELECT SUM(I.QUANTIDADE) FROM TARVO_PEC.ITEM_ESPECIE_NOTA I
             WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA),
           (SELECT SUM(I.QUANTIDADE) FROM TARVO_PEC.ITEM_DESCRICAO_NOTA I
             WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)) QUANTIDADE
  FROM TARVO_MAT.NOTA_ENTRADA N
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE
  LEFT JOIN TARVO_FIN.CEP C ON C.CEP = E.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = C.ID_CIDADE
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)";

// The purchase order's carrier; 'DVS' (several) as plate when the order had more than one weighing.
const char* const kTranspOC = R"(SELECT /*PRG# 3336*/
       NVL(T.RAZAO_SOCIAL, 'PROPRIO') RAZAO_SOCIAL, NVL(T.CNPJ, '.') CNPJ,
       NVL(E.ENDERECO, '.') ENDERECO, NVL(E.UF, '.') UF, NVL(E.RG_INSCRICAO, '.') INSCRICAO_ESTADUAL,
       DECODE(O.TIPO_FRETE, 'C', 1, 2) MODALIDADE_FRETE,
       CASE WHEN (SELECT COUNT(*) FROM TARVO_PEC.PESAGEM_GADO PG
                   WHERE PG.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) > 1 THEN 'DVS' END PLACA,
       O.CABECA QUANTIDADE
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = O.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)";

// Number, due date and value of the invoice's titles of kind 'TIT'. The filter and order are those
// of kTituloPagar, which returns the whole title row; a change to which titles count belongs in
// both.
const char* const kFatura = R"(SELECT /*PRG# 3336*/ T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR
  FROM TARVO_FIN.TITULO_PAGAR T
  JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND ET.CODIGO_ESPECIE = 'TIT'
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR)";

// Producer invoices hang on the purchase order rather than on the entry invoice, so the caller
// needs the order's key before opening this.
const char* const kNotaFiscalProdutor = R"(SELECT /*PRG# 3336*/ N.*
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY N.NUMERO_NOTA_FISCAL_PRODUTOR)";

// One row per item of those producer invoices. The ICMS discount comes from the price table of the
// state where the property lies, and is 0 when the property, its postal code, its city or the
// table row is missing. The query counts on one table row per state and species: a second one
// would return the item twice and double its quantity in a sum.
const char* const kNotaFiscalProdutorEspecie = R"(SELECT /*PRG# 3336*/ N.NUMERO_NOTA_FISCAL_PRODUTOR,
       I.ID_ESPECIE_GADO, G.DESCRICAO, I.QUANTIDADE, I.VALOR, I.VALOR_ICMS,
       NVL(PG.DESCONTO_ICMS, 0) DESCONTO_ICMS
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
  JOIN TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I ON I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR
  LEFT JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP C ON C.CEP = P.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = C.ID_CIDADE
  LEFT JOIN TARVO_PEC.PAUTA_COMPRA_GADO PG ON PG.UF = TRIM(CI.UF) AND PG.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY N.NUMERO_NOTA_FISCAL_PRODUTOR, I.ID_ITEM_NOTA_FISCAL_PRODUTOR)";

// The producer invoices a settlement took; the printout narrows them at "/*FILTRO*/" and "/*FILTROA*/".
const char* const kNFPAcerto = R"(SELECT /*PRG# 3336*/ N.*
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 /*FILTRO*/
   AND (N.ID_ACERTO IS NULL OR N.ID_ACERTO = :ID_ACERTO /*FILTROA*/)
 ORDER BY N.NUMERO_NOTA_FISCAL_PRODUTOR)";

// The marker stands after a WHERE condition, so what replaces it must begin with AND. Left in
// place it is a plain SQL comment, and the query returns the items of the whole purchase order.
const char* const kNFPEspecieAcerto = R"(SELECT /*PRG# 3336*/ N.NUMERO_NOTA_FISCAL_PRODUTOR,
       I.ID_ESPECIE_GADO, G.DESCRICAO, I.QUANTIDADE, I.VALOR, I.VALOR_ICMS
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
  JOIN TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I ON I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR
  LEFT JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 /*FILTRO*/
 ORDER BY N.NUMERO_NOTA_FISCAL_PRODUTOR, I.ID_ITEM_NOTA_FISCAL_PRODUTOR)";

// Lots of the purchase order in lot number order; each row's ID_LOTE_ABATE is the key
// kLoteAbatePreco needs.
const char* const kLoteAbate = R"(SELECT /*PRG# 3336*/ L.*
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY L.NUMERO_LOTE)";

// Takes a single lot, so it has to be reopened for each lot of kLoteAbate. The left join keeps a
// price row whose species is not found, with a null description.
const char* const kLoteAbatePreco = R"(SELECT /*PRG# 3336*/ LP.*, G.DESCRICAO DESCRICAO_ESPECIE
  FROM TARVO_PEC.LOTE_ABATE_PRECO LP
  LEFT JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = LP.ID_ESPECIE_GADO
 WHERE LP.ID_LOTE_ABATE = :ID_LOTE_ABATE
 ORDER BY LP.ID_LOTE_ABATE_PRECO)";

// The whole price table of one state, by species name.
const char* const kPautaGado = R"(SELECT /*PRG# 3336*/ PG.*, G.DESCRICAO
  FROM TARVO_PEC.PAUTA_COMPRA_GADO PG
  JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = PG.ID_ESPECIE_GADO
 WHERE PG.UF = :UF
 ORDER BY G.DESCRICAO)";

// The same list as kPautaGado with a place for a further condition, again one that begins with
// AND.
const char* const kPautaGadoAcerto = R"(SELECT /*PRG# 3336*/ PG.*, G.DESCRICAO
  FROM TARVO_PEC.PAUTA_COMPRA_GADO PG
  JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = PG.ID_ESPECIE_GADO
 WHERE PG.UF = :UF
 /*FILTRO*/
 ORDER BY G.DESCRICAO)";

// Starts from the items of the invoice instead of from a state, and takes the state from the
// invoice itself. An item without a table row for its species and state is left out, and two items
// of one species give two rows.
const char* const kPautaGadoDevolucao = R"(SELECT /*PRG# 3336*/ PG.*, G.DESCRICAO
  FROM TARVO_PEC.ITEM_DESCRICAO_NOTA I
  JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  JOIN TARVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_PEC.PAUTA_COMPRA_GADO PG ON PG.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND PG.UF = TRIM(N.UF)
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY G.DESCRICAO)";

// Unlike kIpi, this also requires CODIGO_TIPO_TRIBUTACAO = 1, so an invoice can have lines of tax
// type 1 in kTributacao and still return nothing here.
const char* const kIcm = R"(SELECT /*PRG# 3336*/ T.*
  FROM TARVO_MAT.V_TRIBUTACAO_ENTRADA T
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND T.CODIGO_TIPO_IMPOSTO = 1
   AND T.CODIGO_TIPO_TRIBUTACAO = 1
 ORDER BY T.SEQUENCIAL_TRIBUTACAO_ENTRADA)";

// Lines of tax type 2, whatever their CODIGO_TIPO_TRIBUTACAO.
const char* const kIpi = R"(SELECT /*PRG# 3336*/ T.*
  FROM TARVO_MAT.V_TRIBUTACAO_ENTRADA T
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND T.CODIGO_TIPO_IMPOSTO = 2
 ORDER BY T.SEQUENCIAL_TRIBUTACAO_ENTRADA)";

// Whole codes print as "9999", the others with their decimal.
const char* const kTributacao = R"(SELECT /*PRG# 3336*/ T.*,
       CASE WHEN T.CODIGO_NATUREZA_OPERACAO = TRUNC(T.CODIGO_NATUREZA_OPERACAO)
            THEN TRIM(TO_CHAR(T.CODIGO_NATUREZA_OPERACAO, '9999'))
            ELSE TRIM(TO_CHAR(T.CODIGO_NATUREZA_OPERACAO, '9999.9')) END NATUREZA_FORMATADA
  FROM TARVO_MAT.V_TRIBUTACAO_ENTRADA T
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND T.CODIGO_TIPO_IMPOSTO IN (1, 2)
 ORDER BY T.CODIGO_TIPO_IMPOSTO, T.SEQUENCIAL_TRIBUTACAO_ENTRADA)";

// Sums without GROUP BY, so it returns exactly one row even for an invoice without these taxes:
// the remark is then filled and the amounts are null. IsEmpty() therefore says nothing about
// whether tax was withheld. When other taxes exist, a missing one comes out as 0. The Funrural
// rate is formatted as text: 1.5 gives "1.50%".
const char* const kImpostoRenda = R"(SELECT /*PRG# 3336*/
       SUM(DECODE(T.CODIGO_TIPO_IMPOSTO, 5, T.IMPOSTO_CREDITADO, 0)) VALOR_IRRF,
       SUM(DECODE(T.CODIGO_TIPO_IMPOSTO, 11, T.IMPOSTO_CREDITADO, 0)) VALOR_CSLL,
       SUM(DECODE(T.CODIGO_TIPO_IMPOSTO, 7, T.IMPOSTO_CREDITADO, 0)) VALOR_FUNRURAL,
       MAX(DECODE(T.CODIGO_TIPO_IMPOSTO, 7, TRIM(TO_CHAR(T.ALIQUOTA, '990.99')) || '%')) ALIQUOTA_FUNRURAL,
       SUM(DECODE(T.CODIGO_TIPO_IMPOSTO, 6, T.IMPOSTO_CREDITADO, 0)) VALOR_INSS,
       'Retenção de IRRF e CSLL conf. MP Nº232, de 30/12/2004 conforme art. 6º.' OBSERVACAO_RETENCAO
  FROM TARVO_MAT.TRIBUTACAO_ENTRADA T
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND T.CODIGO_TIPO_IMPOSTO IN (5, 6, 7, 11))";

// Full rows of the same 'TIT' titles that kFatura lists.
const char* const kTituloPagar = R"(SELECT /*PRG# 3336*/ T.*
  FROM TARVO_FIN.TITULO_PAGAR T
  JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND ET.CODIGO_ESPECIE = 'TIT'
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR)";

// All titles of the invoice without regard to kind; the left join keeps those that have no kind
// registered, with a null CODIGO_ESPECIE.
const char* const kTituloPagarGeral = R"(SELECT /*PRG# 3336*/ T.*, ET.CODIGO_ESPECIE
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR)";

// Titles tied to a settlement through its payments. It filters neither on SITUACAO_PAGAMENTO nor
// on CONTABILIZAR, so it can return titles that kImprimeTitulo leaves out.
const char* const kUpdateTitulo = R"(SELECT /*PRG# 3336*/ T.*
  FROM TARVO_FIN.TITULO_PAGAR T
  JOIN TARVO_PEC.ACERTO_FORMA_PAGAMENTO F ON F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
 WHERE F.ID_ACERTO = :ID_ACERTO
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR)";

// Depends on the company alone; of the queries AbreDadosImpressao opens, it is the one that has no
// invoice parameter.
const char* const kUFEmpresa = R"(SELECT /*PRG# 3336*/ E.UF
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// Remarks of the company's ICMS group for the nature of the invoice's ICMS line.
const char* const kGrupoICMS = R"(SELECT /*PRG# 3416*/ G.OBSERVACAO
  FROM TARVO_VEN.ITEM_GRUPO_ICMS G
 WHERE G.SEQUENCIAL_GRUPO_ICMS = :SEQUENCIAL_GRUPO_ICMS
   AND G.CODIGO_NATUREZA_OPERACAO = TARVO_MAT.NATUREZA_DEVOLUCAO(:SEQUENCIAL_NOTA_ENTRADA))";

// Net weight of the outgoing invoices of IN-list key 0, kept for the freight data.
const char* const kSomaPesoNotas = R"(SELECT /*PRG# 3336*/ SUM(ITEM_SAIDA_PRODUTO.PESO) SOMA_PESO_LIQUIDO
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO
 WHERE ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0))";

// A parameter the query names takes the value; the others are left.
void Atribui(db::Query& q, const char* nome, const QVariant& valor)
{
    // FindParam gives null for a name the query does not have, which is what lets one loop serve
    // queries with different parameters. Where a parameter is required, the code below uses
    // ParamByName instead.
    if (db::Param* p = q.FindParam(QString::fromLatin1(nome)))
        p->Value = valor;
}

} // namespace

// Gives each printing query its text and opens none of them. Six already exist as members and only
// receive their SQL; the others are created by NovaConsulta under the same name as the member that
// holds them. It must run before AbreDadosImpressao, VerificaTributacao or PreparaNota, which use
// these pointers without checking them.
void TF_NotaEntrada::CriaConsultasImpressao()
{
    // The texts are converted as UTF-8 because some carry accented letters, such as the retention
    // remark of kImpostoRenda.
    auto consulta = [this](const char* nome, const char* sql) { return NovaConsulta(nome, QString::fromUtf8(sql)); };
    Q_Impressao_Nota->SQL = QString::fromUtf8(kImpressaoNota);
    Q_AcertoFormaPagamento->SQL = QString::fromUtf8(kAcertoFormaPagamento);
    Q_NFPAcerto->SQL = QString::fromUtf8(kNFPAcerto);
    Q_PautaGadoAcerto->SQL = QString::fromUtf8(kPautaGadoAcerto);
    Q_NFPEspecieAcerto->SQL = QString::fromUtf8(kNFPEspecieAcerto);
    Q_SomaPesoNotas->SQL = QString::fromUtf8(kSomaPesoNotas);
    Q_ItemNota = consulta("Q_ItemNota", kItemNota);
    Q_ItemDescricaoNota = consulta("Q_ItemDescricaoNota", kItemDescricaoNota);
    Q_Acerto = consulta("Q_Acerto", kAcerto);
    Q_ImprimeTitulo = consulta("Q_ImprimeTitulo", kImprimeTitulo);
    // Shares its text with Q_TranspAvulsa, but each query has its own parameter and cursor, so
    // they can stand on different invoices.
    Q_Transportadora = consulta("Q_Transportadora", kTransportadora);
    Q_TranspOC = consulta("Q_TranspOC", kTranspOC);
    // The invoice's own carrier and plate.
    Q_TranspAvulsa = consulta("Q_TranspAvulsa", kTransportadora);
    Q_Fatura = consulta("Q_Fatura", kFatura);
    Q_NotaFiscalProdutor = consulta("Q_NotaFiscalProdutor", kNotaFiscalProdutor);
    Q_NotaFiscalProdutorEspecie = consulta("Q_NotaFiscalProdutorEspecie", kNotaFiscalProdutorEspecie);
    Q_LoteAbate = consulta("Q_LoteAbate", kLoteAbate);
    Q_LoteAbatePreco = consulta("Q_LoteAbatePreco", kLoteAbatePreco);
    Q_PautaGado = consulta("Q_PautaGado", kPautaGado);
    Q_PautaGadoDevolucao = consulta("Q_PautaGadoDevolucao", kPautaGadoDevolucao);
    Q_Icm = consulta("Q_Icm", kIcm);
    Q_Ipi = consulta("Q_Ipi", kIpi);
    Q_Tributacao = consulta("Q_Tributacao", kTributacao);
    Q_ImpostoRenda = consulta("Q_ImpostoRenda", kImpostoRenda);
    Q_Titulo_Pagar = consulta("Q_Titulo_Pagar", kTituloPagar);
    Q_TituloPagarGeral = consulta("Q_TituloPagarGeral", kTituloPagarGeral);
    Q_UpdateTitulo = consulta("Q_UpdateTitulo", kUpdateTitulo);
    Q_UFEmpresa = consulta("Q_UFEmpresa", kUFEmpresa);
    Q_GrupoICMS = consulta("Q_GrupoICMS", kGrupoICMS);
}

// True when the company's country has code 55. The join is an inner one, so an unknown company, or
// one without a country, counts as not Brazilian, and VerificaTributacao then lets its invoices
// through.
bool EmpresaBrasileira(double codigo_empresa)
{
    auto pais = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3336*/ 1
  FROM TARVO_FIS.EMPRESA E
  JOIN TARVO_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.CODIGO_PAIS = 55)"),
                               {{QStringLiteral("CODIGO_EMPRESA"), codigo_empresa}});
    return !pais->IsEmpty();
}

// Runs the NF-e generation for a single invoice in an F_NFe window that UsaELibera supplies for
// the duration of the lambda. The window is shown before the generation starts.
void GeraNFeNota(double sequencial, const QString& tipo)
{
    // The braces clear the array, so only the first slot holds an invoice key. The key arrives as
    // a double and is cut to an int, the type of the slots, so it has to be a whole number within
    // that range.
    TNronf nronf{};
    nronf[0] = int(sequencial);
    UsaELibera(F_NFe, nullptr, [&](TF_NFe& nfe) {
        nfe.Show();
        nfe.gerarNFe(nronf, 1, tipo, -1, 1);
    });
}

// Says whether the company has an ICMS group and warns the user when it has not, so the caller
// only needs to stop. The parameters are opened on each call, before the field is read.
bool TF_NotaEntrada::VerificaGrupoIcms()
{
    AbreParametros();
    db::Field* grupo = Q_Parametros->FieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"));
    // Zero means "no group" just as null does; both lead to the warning.
    if (!grupo->IsNull() && grupo->AsFloat() != 0)
        return true;
    AvisaGrupoIcmsNaoConfigurado(qint64(EmpresaSelecionada()));
    return false;
}

// Says whether the invoice has at least one line of tax type 1 or 2; one of either is enough. A
// company outside Brazil passes without the query being opened. The message takes the invoice
// number from the member numero_nota, not from an argument, so the caller must set it first. On
// the path that runs the query, Q_Tributacao is left open on this invoice.
bool TF_NotaEntrada::VerificaTributacao(double sequencial_nota_entrada, double codigo_empresa)
{
    if (!EmpresaBrasileira(codigo_empresa))
        return true;
    Q_Tributacao->Close();
    Q_Tributacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat = sequencial_nota_entrada;
    Q_Tributacao->Open();
    if (!Q_Tributacao->IsEmpty())
        return true;
    // The number is a double, and QString::number would write a large one in exponent form:
    // 1234567 would show as 1.23457e+06. The cast to qint64 prints all its digits.
    ui::MessageDlg(QStringLiteral("Não foi incluído a Tributação de ICMS/IPI para a nota ") +
                       QString::number(qint64(numero_nota)) + QStringLiteral(". Verifique!"),
                   ui::mtInformation, {ui::mbOK});
    return false;
}

// Moves the window's printing queries to one invoice and leaves them open for the printout to
// read. The queries that need a settlement, purchase order, lot or state key are not in the list
// and are not opened here.
void TF_NotaEntrada::AbreDadosImpressao(double sequencial_nota_entrada, double codigo_empresa)
{
    for (db::Query* q : {Q_Acerto, Q_Icm, Q_Ipi, Q_UFEmpresa, Q_Titulo_Pagar, Q_TranspAvulsa, Q_ImpostoRenda}) {
        q->Close();
        // Each query in the list names just one of these two parameters: Q_UFEmpresa the company,
        // the others the invoice. Atribui passes over the one that is absent, so both can be
        // offered to all.
        Atribui(*q, "SEQUENCIAL_NOTA_ENTRADA", sequencial_nota_entrada);
        Atribui(*q, "CODIGO_EMPRESA", codigo_empresa);
        q->Open();
    }
}

// Rebuilds the list's SQL from the text kept in Q_BacMainTable so that it returns one invoice.
// Only a local copy is edited, so the kept text still serves the full list, but MainTable itself
// stays narrowed afterwards.
void TF_NotaEntrada::ReduzANota(double sequencial_nota_entrada, double codigo_empresa)
{
    MainTable->Close();
    // The settlement's return notes are of origin 'D', which the list leaves out.
    QString sql = Q_BacMainTable->SQL.Text();
    sql.replace(QStringLiteral("N.ORIGEM IN ('F', 'E')"), QStringLiteral("N.ORIGEM IN ('F', 'E', 'D')"));
    // Unlike the markers in the queries above, this one is replaced by a whole WHERE clause, so it
    // has to stand where the kept text has none. The replacements match literally: a change of
    // spacing in the kept text would make them do nothing, without an error.
    sql.replace(QStringLiteral("/*FILTRO*/"), QStringLiteral("WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    MainTable->SQL = sql;
    // The company parameter is already part of the kept text; the invoice parameter exists only
    // because of the replacement above.
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = codigo_empresa;
    MainTable->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat = sequencial_nota_entrada;
    MainTable->Open();
}

// Brings the window to one given invoice without any choice by the user: company, parameters,
// printing queries, ICMS group remarks and finally the list. It prints nothing itself.
void TF_NotaEntrada::PreparaNota(double sequencial_nota_entrada, double codigo_empresa)
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox1->ReloadList();
    // The key is set after the lookup list has been reloaded from the reopened Q_Empresa, and
    // Locate then puts that query on the same company, so the combo box and the query agree.
    DBLookupComboBox1->SetKeyValue(codigo_empresa);
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), codigo_empresa);
    AbreParametros();
    AbreDadosImpressao(sequencial_nota_entrada, codigo_empresa);
    Q_GrupoICMS->Close();
    // The group comes from Q_Parametros, so the parameters must be opened first. It is passed as a
    // plain Value so that a null group stays null; the comparison then matches nothing and the
    // remarks are empty, where AsFloat would pass a number.
    Q_GrupoICMS->ParamByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"))->Value =
        Q_Parametros->FieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"))->Value();
    Q_GrupoICMS->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat = sequencial_nota_entrada;
    Q_GrupoICMS->Open();
    ReduzANota(sequencial_nota_entrada, codigo_empresa);
}

// Prints the selected invoices one after another: tax check, opening of the window's data, NF-e
// when it applies, then the installation's printout. Nothing is undone when a later invoice stops
// the run, so the earlier ones stay generated and printed.
void TF_NotaEntrada::B_PrintClick()
{
    // 1. and 2.
    if (!VerificaGrupoIcms())
        return;
    const double empresa = EmpresaSelecionada();
    const QList<int> linhas = DBGrid1->SelectedRows();
    // 3.
    if (linhas.isEmpty() || !MainTable->Active()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar a(s) nota(s) !"), ui::mtInformation,
                       {ui::mbOK});
        return;
    }
    // Read only now because it needs the list open. It comes from the list's current row and is
    // settled once for the whole selection, while the company passed on below is the one selected
    // in the window.
    const bool brasileira = EmpresaBrasileira(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());

    // The rows are read first: the NF-e run and the printout may reopen the list's queries.
    struct Linha
    {
        double chave, numero;
        int pessoaJuridica;
    };
    QList<Linha> notas;
    // Column positions are looked up once, so the loop can read each selected row by row and
    // column.
    const int chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Index();
    const int numero = MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->Index();
    const int pj = MainTable->FieldByName(QStringLiteral("ACERTO_PESSOA_JURIDICA"))->Index();
    // An empty ACERTO_PESSOA_JURIDICA turns into 0, so such an invoice is handled as one that is
    // not a legal person's settlement.
    for (int linha : linhas)
        notas.append({MainTable->ValueAt(linha, chave).toDouble(), MainTable->ValueAt(linha, numero).toDouble(),
                      MainTable->ValueAt(linha, pj).toInt()});

    // 4.
    for (const Linha& nota : notas) {
        // Must be set before the check, whose message names the invoice by this member.
        numero_nota = nota.numero;
        // Ends the whole run, not just this invoice: with three selected and the second lacking
        // its tax lines, the first is done and the third is not tried.
        if (brasileira && !VerificaTributacao(nota.chave, empresa))
            return;
        // Has to come before the printout, which receives this window and finds the queries
        // already on the current invoice.
        AbreDadosImpressao(nota.chave, empresa);
        // With utiliza_nfe 1 and an invoice that is not a legal person's settlement, tipo_ambiente
        // 1 generates the NF-e and skips the printout, while 2 does both. With utiliza_nfe 0 only
        // the printout runs. A legal person's settlement gets no NF-e here and is printed in each
        // of these cases.
        const bool nfe = utiliza_nfe == 1 && (tipo_ambiente == 1 || tipo_ambiente == 2);
        if (nota.pessoaJuridica == 0 && nfe)
            GeraNFeNota(nota.chave, QStringLiteral("FE"));
        // In NF-e production the emitter prints, except for a legal person's settlement.
        const bool pulaImpressao =
            utiliza_nfe != 0 && !(utiliza_nfe == 1 && tipo_ambiente == 2) && nota.pessoaJuridica != 1;
        if (pulaImpressao)
            continue;
        try {
            // The name of the procedure comes from the configuration, so each installation can
            // have its own printout. It receives this window as a QObject pointer and the invoice
            // key, in that order.
            ChamaProcedimentoImpressao(BuscaValorConfig(QStringLiteral("imprime_nota_servico_gado")).toString(),
                                       {QVariant::fromValue<QObject*>(this), nota.chave});
        } catch (const ErroCarregandoDll&) {
            ui::MessageDlg(QString::fromUtf8(kMsgImpressaoNotas), ui::mtError, {ui::mbOK});
        }
    }
}
