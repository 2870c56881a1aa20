// Statements of the kinds read from TARVO_MAT.NOTA_SAIDA: outgoing invoices of a shipping list
// ("F"), manual outgoing invoices ("A") and returns of a purchase ("DE"); their referenced
// documents and duplicates.
#include "edoc/ConsultasNFe.h"
#include "edoc/ConsultasNFeComum.h"

namespace {

} // namespace

// The customer as recipient; `estrangeiro` is the condition of a foreign customer.
QString DestinoCliente(const QString& chave, const QString& estrangeiro)
{
    // The text stops after the last LEFT JOIN, with no WHERE, so that a caller can append its own
    // joins and filter; `chave` may therefore use an alias that only the appended text defines.
    // The 16 columns carry no names of their own and are matched by position, so their order must
    // stay the same as in the other recipient selects. When `estrangeiro` holds, the tax number
    // becomes a blank and city, state and country get the foreign values; if it is false or null,
    // the ELSE branches treat the customer as domestic.
    return QStringLiteral(R"(
  SELECT %1, CL.NOME,
         TARVO.COMPLETAR_IE(CL.INSCRICAO_ESTADUAL, CL.UF, CL.TIPO_PESSOA),
         SUBSTR(CL.CODIGO_SUFRAMA, 1, 9),
         CASE WHEN CL.TIPO_PESSOA = 'J' THEN '02' ELSE '03' END,
         CASE WHEN %2 THEN ' '
              ELSE LPAD(NVL(TARVO.SO_NUMERO(CL.CPF_CNPJ), '0'), CASE WHEN CL.TIPO_PESSOA = 'J' THEN 14 ELSE 11 END, '0') END,
         CL.ENDERECO, NVL(CL.NUMERO, 'SN'), CL.BAIRRO,
         CASE WHEN %2 THEN '9999999' ELSE TO_CHAR(CIC.CODIGO_IBGE) END,
         CASE WHEN %2 THEN 'EXTERIOR' ELSE INITCAP(CIC.DESCRICAO) END,
         CASE WHEN %2 THEN 'EX' ELSE CL.UF END,
         REPLACE(CL.CEP, '-', ''),
         CASE WHEN %2 THEN TO_CHAR(NULLIF(PSC.CODIGO_BACEN, -1)) ELSE '1058' END,
         CASE WHEN %2 THEN UPPER(PSC.DESCRICAO) ELSE 'BRASIL' END,
         %3
    FROM TARVO_FIN.CLIENTE CL
    LEFT JOIN TARVO_FIN.CEP CEC ON CEC.CEP = CL.CEP
    LEFT JOIN TARVO_FIN.CIDADE CIC ON CIC.ID_CIDADE = CEC.ID_CIDADE
    LEFT JOIN TARVO_FIS.PAIS PSC ON PSC.ID_PAIS = CL.ID_PAIS)")
        .arg(chave, estrangeiro, Telefone(QStringLiteral("CL.FONE")));
}

namespace {

// Outgoing invoices of the run (IN-list key 1) and their recipient: for a farming company an
// agricultural property, for a manual invoice a livestock property, else the customer
// (foreign customers of shipping lists as such).
QString NotasSaida(const QString& tipo)
{
    const bool avulsa = tipo == u"A";
    // Each branch for a customer or property joins EMPRESA as E because this condition reads it,
    // also where it appears only negated. It takes precedence over the livestock condition: an
    // invoice that fulfils both gets the agricultural property.
    const QString agricola =
        QStringLiteral("E.RAMO_ATIVIDADE = 'AGRI' AND NS.ID_PROPRIEDADE_AGRICOLA IS NOT NULL");
    // For kinds other than "A" the constant false condition leaves the livestock branch in the
    // statement but without rows, so the same text serves both kinds and NOT (%2) excludes nothing
    // from the customer branch.
    const QString pecuaria = avulsa ? QStringLiteral("NS.ID_PROPRIEDADE_RURAL IS NOT NULL") : QStringLiteral("1 = 0");
    // Body of the DEST subquery. Whichever text is chosen must deliver the same 16 columns in the
    // same order, because DEST takes its column names from ColunasDestino by position.
    QString destino;
    // A purchase return goes back to the supplier, so neither the customer nor the two properties
    // play a part in this kind.
    if (tipo == u"DE") {
        // The supplier is found through the entry invoices being returned. MAX reduces them to one
        // supplier, so the invoice cannot get several recipient rows: with entries of suppliers 12
        // and 40 the result is 40. Without a linked entry the subquery is null and DEST has no
        // row, but the header still shows the invoice because it joins DEST with LEFT JOIN. Name,
        // state registration and phone come from ENTIDADE, the tax number and address from
        // FORNECEDOR.
        destino = QStringLiteral(R"(
  SELECT NS.SEQUENCIAL_NOTA_SAIDA, ENT.NOME,
         TARVO.COMPLETAR_IE(ENT.RG_INSCRICAO, ENT.UF, ENT.TIPO_ENTIDADE), ' ',
         CASE WHEN F.TIPO_PESSOA = 'J' THEN '02' ELSE '03' END,
         LPAD(NVL(TARVO.SO_NUMERO(F.CGC), '0'), CASE WHEN F.TIPO_PESSOA = 'J' THEN 14 ELSE 11 END, '0'),
         F.ENDERECO, NVL(F.NUMERO, 'SN'), F.BAIRRO, TO_CHAR(CIF.CODIGO_IBGE), INITCAP(CIF.DESCRICAO), F.UF,
         REPLACE(F.CEP, '-', ''), '1058', 'BRASIL', %1
    FROM NOTAS NS
    JOIN TARVO_MAT.FORNECEDOR F
      ON F.CODIGO_FORNECEDOR = (SELECT MAX(NE.CODIGO_FORNECEDOR)
                                  FROM TARVO_MAT.NOTA_DEVOLUCAO ND
                                  JOIN TARVO_MAT.ENTRADA_NOTA_DEVOLUCAO EDV ON EDV.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO
                                  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = EDV.SEQUENCIAL_NOTA_ENTRADA
                                 WHERE ND.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)
    LEFT JOIN TARVO_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = F.ID_ENTIDADE
    LEFT JOIN TARVO_FIN.CEP CEF ON CEF.CEP = F.CEP
    LEFT JOIN TARVO_FIN.CIDADE CIF ON CIF.ID_CIDADE = CEF.ID_CIDADE)")
                      .arg(Telefone(QStringLiteral("ENT.FONE")));
    } else {
        // The arg call belongs to the appended literal only; DestinoCliente has already filled its
        // own markers. The appended JOIN defines the NS that the key refers to and limits the
        // customers to the invoices of the run. The three WHERE conditions exclude one another, so
        // UNION ALL cannot give an invoice a recipient from two branches. In the property branches
        // the name and tax number remain the customer's, while address, city and state
        // registration are the property's. Only kind "F" passes a real test for foreign customers,
        // TIPO_PESSOA = 'E'; for "A" they are handled as domestic.
        destino = DestinoCliente(QStringLiteral("NS.SEQUENCIAL_NOTA_SAIDA"),
                                 tipo == u"F" ? QStringLiteral("CL.TIPO_PESSOA = 'E'") : QStringLiteral("1 = 0")) +
                  QStringLiteral(R"(
    JOIN NOTAS NS ON NS.CODIGO_CLIENTE = CL.CODIGO_CLIENTE
    JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
   WHERE NOT (%1) AND NOT (%2)
  UNION ALL
  SELECT NS.SEQUENCIAL_NOTA_SAIDA, CL.NOME,
         TARVO.COMPLETAR_IE(AG.INSCRICAO_ESTADUAL, CIA.UF, 'J'), ' ',
         CASE WHEN CL.TIPO_PESSOA = 'J' THEN '02' ELSE '03' END,
         LPAD(NVL(TARVO.SO_NUMERO(CL.CPF_CNPJ), '0'), CASE WHEN CL.TIPO_PESSOA = 'J' THEN 14 ELSE 11 END, '0'),
         AG.ENDERECO, ' ', 'Sem bairro', TO_CHAR(CIA.CODIGO_IBGE), INITCAP(CIA.DESCRICAO), CIA.UF,
         REPLACE(AG.CEP, '-', ''), '1058', 'BRASIL', %3
    FROM NOTAS NS
    JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
    JOIN TARVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
    JOIN TARVO_AGR.PROPRIEDADE_RURAL AG ON AG.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_AGRICOLA
    LEFT JOIN TARVO_FIN.CEP CEA ON CEA.CEP = AG.CEP
    LEFT JOIN TARVO_FIN.CIDADE CIA ON CIA.ID_CIDADE = CEA.ID_CIDADE
   WHERE %1
  UNION ALL
  SELECT NS.SEQUENCIAL_NOTA_SAIDA, CL.NOME,
         TARVO.COMPLETAR_IE(PR.INSCRICAO_ESTADUAL, CIP.UF, 'P'), ' ',
         CASE WHEN CL.TIPO_PESSOA = 'J' THEN '02' ELSE '03' END,
         LPAD(NVL(TARVO.SO_NUMERO(CL.CPF_CNPJ), '0'), CASE WHEN CL.TIPO_PESSOA = 'J' THEN 14 ELSE 11 END, '0'),
         PR.ENDERECO, NVL(PR.NUMERO, 'SN'), PR.BAIRRO, TO_CHAR(CIP.CODIGO_IBGE), INITCAP(CIP.DESCRICAO), CIP.UF,
         REPLACE(PR.CEP, '-', ''), '1058', 'BRASIL', %4
    FROM NOTAS NS
    JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
    JOIN TARVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
    JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_RURAL
    LEFT JOIN TARVO_FIN.CEP CEP2 ON CEP2.CEP = PR.CEP
    LEFT JOIN TARVO_FIN.CIDADE CIP ON CIP.ID_CIDADE = CEP2.ID_CIDADE
   WHERE NOT (%1) AND %2)")
                      .arg(agricola, pecuaria, Telefone(QStringLiteral("CL.FONE")),
                           Telefone(QStringLiteral("NVL(CL.FONE, PR.TELEFONE)")));
    }
    // Only the WITH clause is returned, without a main SELECT, which CabecalhoSaida must append.
    // The invoice numbers have to be in CLAUSULA_IN under CHAVE = 1 before the statement runs;
    // with none there, the result is empty. Both subquery names, NOTAS and DEST, are used by the
    // appended text.
    return QStringLiteral(R"(
WITH NOTAS AS (
  SELECT N.* FROM TARVO_MAT.NOTA_SAIDA N
   WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)),
DEST (%1) AS (%2))")
        .arg(ColunasDestino(), destino);
}

// The carrier of an outgoing invoice: its own, or, when it has no tax number, the customer
// (freight paid by the customer) or the company (freight paid by the company).
QString TransportadoraSaida(const QString& transportadora, const QString& cliente, const QString& empresa,
                            const QString& nome)
{
    // The order of the WHEN lines decides the party: a carrier with a CNPJ wins whatever the
    // freight type is, and TIPO_FRETE counts only when the CNPJ is missing. With no carrier,
    // another freight type or a null value, NVL yields a blank. The arguments are SQL expressions
    // over the aliases of the header statement, not values. The text ends in a comma, so the
    // results can be put one after another but another column must follow the last one.
    return QStringLiteral(R"(
       NVL(CASE WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NULL THEN NULL
                WHEN TR.CNPJ IS NOT NULL THEN %1
                WHEN NS.TIPO_FRETE = 'F' THEN %2
                WHEN NS.TIPO_FRETE = 'C' THEN %3 END, ' ') AS %4,)")
        .arg(transportadora, cliente, empresa, nome);
}

// Builds the header statement by putting the fragments that differ between the kinds into one
// common SELECT behind the WITH clause of NotasSaida. A fragment that reads an alias depends on
// the joins chosen further down, so columns and joins have to be changed together. `marca` is an
// SQL comment placed directly after SELECT and has no effect on the rows.
QString CabecalhoSaida(const QString& tipo, const QString& marca)
{
    const bool avulsa = tipo == u"A";
    // Decides both the delivery columns and the joins behind them; the two choices must keep using
    // the same test, or the columns would name aliases that are not joined.
    const bool faturamento = tipo == u"F";
    // A template for two uses: arg returns a new string, so the carrier and the customer can each
    // fill it with their own type and number. The prefix before the bar tells a 14-digit number
    // from an 11-digit one. The number '123' becomes 'X04|00000000000123' for type 'J' and
    // 'X05|00000000123' for any other type; a missing number becomes all zeros.
    const QString cpfCnpj = QStringLiteral(
        "CASE WHEN %1 = 'J' THEN 'X04|' || LPAD(NVL(TARVO.SO_NUMERO(%2), '0'), 14, '0') "
        "ELSE 'X05|' || LPAD(NVL(TARVO.SO_NUMERO(%2), '0'), 11, '0') END");
    // The CASE for the tax number repeats the order of tests in TransportadoraSaida, so that
    // number, name, registration and address describe the same party; change both together. Its
    // fallback keeps the prefix and bar, 'X05| ', so the value has the same two parts in each
    // case. The company always counts as a 14-digit holder. When the customer stands in, city and
    // state are read from D, the recipient row. The plate loses hyphens, blanks and dots:
    // 'ABC-1234' becomes 'ABC1234'. The block ends in a comma because RNTC follows it in the
    // header.
    const QString transporte =
        QStringLiteral("       TR.SEQUENCIAL_TRANSPORTADORA,") +
        QStringLiteral(R"(
       CASE WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NULL THEN 'X05| '
            WHEN TR.CNPJ IS NOT NULL THEN %1
            WHEN NS.TIPO_FRETE = 'F' THEN %2
            WHEN NS.TIPO_FRETE = 'C' THEN 'X04|' || LPAD(NVL(TARVO.SO_NUMERO(E.CGC), '0'), 14, '0')
            ELSE 'X05| ' END AS CPF_CNPJ_TRANS,)")
            .arg(cpfCnpj.arg(QStringLiteral("TE.TIPO_ENTIDADE"), QStringLiteral("TR.CNPJ")),
                 cpfCnpj.arg(QStringLiteral("CL.TIPO_PESSOA"), QStringLiteral("CL.CPF_CNPJ"))) +
        TransportadoraSaida(QStringLiteral("TRIM(TR.RAZAO_SOCIAL)"), QStringLiteral("TRIM(CL.NOME)"),
                            QStringLiteral("TRIM(E.RAZAO_SOCIAL)"), QStringLiteral("xNome_TRANS")) +
        TransportadoraSaida(
            QStringLiteral("CASE WHEN TE.TIPO_ENTIDADE = 'J' THEN TARVO.COMPLETAR_IE(TE.RG_INSCRICAO, TE.UF, 'J') END"),
            QStringLiteral("CASE WHEN CL.TIPO_PESSOA = 'J' THEN TARVO.COMPLETAR_IE(CL.INSCRICAO_ESTADUAL, CL.UF, 'J') END"),
            QStringLiteral("TARVO.COMPLETAR_IE(E.INSCRICAO_ESTADUAL, E.UF, 'J')"), QStringLiteral("IE_TRANS")) +
        TransportadoraSaida(QStringLiteral("TRIM(TE.ENDERECO) || ' ' || TE.NUMERO"),
                            QStringLiteral("TRIM(CL.ENDERECO) || ' ' || CL.NUMERO"),
                            QStringLiteral("TRIM(E.ENDERECO) || ' ' || E.NUMERO"), QStringLiteral("xEnder_TRANS")) +
        TransportadoraSaida(QStringLiteral("CT.DESCRICAO"), QStringLiteral("D.XMUN"), QStringLiteral("E.CIDADE"),
                            QStringLiteral("xMun_TRANS")) +
        TransportadoraSaida(QStringLiteral("TE.UF"), QStringLiteral("D.UF"), QStringLiteral("E.UF"),
                            QStringLiteral("UF_TRANS")) +
        QStringLiteral(R"(
       NVL(REPLACE(REPLACE(REPLACE(NS.PLACA_VEICULO, '-', ''), ' ', ''), '.', ''), ' ') AS placa,
       NVL(NS.UF_PLACA, ' ') AS UF_placa,)");
    // The delivery place is reached through the order, which only kind "F" joins here; the other
    // kinds take the columns of LocalEntregaVazio instead. These columns read PE, LE and CIL from
    // `juncaoPedido`. NVL stands outside LPAD, so a missing CNPJ gives a blank and not 14 zeros.
    // The sequence number itself stays null when the order has no delivery place, while the street
    // number shows 'SN'.
    const QString localEntrega = faturamento ? QStringLiteral(R"(
       PE.SEQUENCIAL_LOCAL_ENTREGA AS sequencial_local_entrega,
       NVL(LPAD(TARVO.SO_NUMERO(LE.CNPJ), 14, '0'), ' ') AS CNPJentr,
       NVL(LE.ENDERECO, ' ') AS xLgrentr,
       NVL(LE.NUMERO, 'SN') AS nroentr,
       ' ' AS xCplentr,
       NVL(LE.BAIRRO, ' ') AS xBairroentr,
       NVL(TO_CHAR(CIL.CODIGO_IBGE), ' ') AS cMunentr,
       NVL(INITCAP(CIL.DESCRICAO), ' ') AS xMunentr,
       NVL(CIL.UF, ' ') AS UFentr,)")
                                             : LocalEntregaVazio();
    // Both variants must define CP, since the header reads the payment type from it: kind "F"
    // takes the payment condition of the order, the other kinds the one stored on the invoice.
    // LEFT JOIN keeps an invoice without an order or a condition, and indPag is then 0.
    const QString juncaoPedido = faturamento ? QStringLiteral(R"(
  LEFT JOIN TARVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_VEN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA
  LEFT JOIN TARVO_FIN.CEP CEL ON CEL.CEP = LE.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIL ON CIL.ID_CIDADE = CEL.ID_CIDADE
  LEFT JOIN TARVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PE.SEQUENCIAL_CONDICAO_PAGAMENTO)")
                                             : QStringLiteral(R"(
  LEFT JOIN TARVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = NS.SEQUENCIAL_CONDICAO_PAGAMENTO)");
    // A manual invoice has its discounts in separate rows. Summing them in a scalar subquery keeps
    // one header row per invoice, where a join would repeat it for each discount. Rows of 10.00
    // and 5.50 give 15.50; without rows SUM is null, which the NVL in the header turns into 0.
    const QString desconto =
        avulsa ? QStringLiteral("(SELECT SUM(D2.VALOR) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO D2 "
                                "WHERE D2.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)")
               : QStringLiteral("NS.DESCONTO_VALOR");
    // Only a manual invoice can be a complement, and its order category decides that. CAT comes
    // from a LEFT JOIN, so an invoice without a category falls to ELSE and gets '1'.
    const QString finalidade = avulsa ? QStringLiteral("CASE WHEN CAT.NOTA_COMPLEMENTO = 1 THEN '2' ELSE '1' END")
                                      : QStringLiteral("'1'");
    // The first arg call fills %1 to %9 and the second the then lowest markers, %10 to %13; they
    // cannot be swapped. The second call also scans the fragments already inserted, so none may
    // contain a percent sign followed by a digit. Oracle treats an empty string as null, hence a
    // single blank for an absent value. The amounts use a literal point, 1234.5 giving '1234.50',
    // whereas the freight remark in infCpl uses G and D and follows the session's number settings.
    // cDV is the 44th character of the same key that forms "id".
    return NotasSaida(tipo) + QStringLiteral(R"(
SELECT %1
       NS.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, NS.CODIGO_EMPRESA, NS.ID_NOTA_FISCAL, NULL AS ID_ACERTO,
       NS.ID_PROPRIEDADE_RURAL, NULL AS ID_ORDEM_COMPRA_GADO, NULL AS ID_ENTIDADE,
       NVL(TRIM(P.VERSAO_XML_NFE), ' ') AS versao,
       'NFe' || TARVO_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S') AS "id",
       TARVO.CODIGO_UF_IBGE(E.UF) AS cUF,
       LPAD(NS.SEQUENCIAL_NOTA_SAIDA, 9, '0') AS cNF,
       %13 AS natOp,
       NVL(CP.TIPO_CONDICAO, 0) AS indPag,
       '55' AS "mod",
       TO_NUMBER(NVL(TARVO.SO_NUMERO(NS.SERIE), '1')) AS serie,
       NS.NOTA_SAIDA AS nNF,
       TO_CHAR(NS.DATA_EMISSAO, 'YYYY-MM-DD') AS dEmi,
       NVL(TO_CHAR(NS.DATA_SAIDA, 'YYYY-MM-DD'), ' ') AS dSaiEnt,
       '1' AS tpNF,
       TO_CHAR(CI.CODIGO_IBGE) AS cMunFG,
       NVL(P.FORMATO_IMPRESSAO_DANFE, 1) AS tpImp,
       '1' AS tpEmis,
       SUBSTR(TARVO_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S'), 44, 1) AS cDV,
       NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2) AS tpAmb,
       %2 AS finNFe,
       '3' AS procEmi,
       NVL(TRIM(P.VERSAO_PROCESSO_EMISSAO_NFE), ' ') AS verProc,
       %3
       NVL(TRIM(E.INSCRICAO_MUNICIPAL), ' ') AS IM,
       CASE WHEN TRIM(E.INSCRICAO_MUNICIPAL) IS NULL THEN ' ' ELSE NVL(TRIM(E.CNAE), ' ') END AS CNAE,
       %4
%10
%5
       TO_CHAR(NVL(TARVO_FIS.BASE_ICMS(NS.SEQUENCIAL_NOTA_SAIDA), 0), 'FM999999999999990.00') AS vBC_ICMS,
       TO_CHAR(NVL(TARVO_FIS.VALOR_ICMS(NS.SEQUENCIAL_NOTA_SAIDA), 0), 'FM999999999999990.00') AS vICMS,
       TO_CHAR(NVL(TARVO_FIS.BASE_ICMS_SUBSTITUICAO(NS.SEQUENCIAL_NOTA_SAIDA), 0), 'FM999999999999990.00') AS vBCST_ICMS,
       TO_CHAR(NVL(TARVO_FIS.VALOR_ICMS_SUBSTITUICAO(NS.SEQUENCIAL_NOTA_SAIDA), 0), 'FM999999999999990.00') AS vST,
       TO_CHAR(NVL(NS.TOTAL_PRODUTOS, 0), 'FM999999999999990.00') AS vProd,
       CASE WHEN P.EXIBE_VALOR_FRETE_NFE = 0 THEN ' ' ELSE TO_CHAR(NVL(NS.FRETE, 0), 'FM999999999999990.00') END AS vFrete,
       ' ' AS vSeg,
       TO_CHAR(NVL(%6, 0), 'FM999999999999990.00') AS vDesc,
       ' ' AS vII,
       TO_CHAR(NVL(NS.VALOR_IPI, 0), 'FM999999999999990.00') AS vIPI,
       TO_CHAR(%11, 'FM999999999999990.00') AS vPIS,
       TO_CHAR(%12, 'FM999999999999990.00') AS vCOFINS,
       TO_CHAR(NVL(NS.DESPESAS_ACESSORIAS, 0), 'FM999999999999990.00') AS vOutro,
       TO_CHAR(NVL(NS.VALOR_TOTAL, 0), 'FM999999999999990.00') AS vNF,
       CASE WHEN NS.TIPO_FRETE = 'C' THEN '0' ELSE '1' END AS modFrete,
%7
       ' ' AS RNTC,
       NVL(TO_CHAR(NS.QUANTIDADE_VOLUMES), ' ') AS qVol,
       NVL(NS.ESPECIE_VOLUMES, ' ') AS esp,
       NVL(NS.MARCA, ' ') AS marca,
       ' ' AS nVol,
       CASE WHEN P.EXIBE_PESO_NFE_SAIDA = 0 THEN ' '
            ELSE NVL(TO_CHAR(NS.PESO_LIQUIDO, 'FM999999999999990.000'), ' ') END AS pesoL,
       CASE WHEN P.EXIBE_PESO_NFE_SAIDA = 0 THEN ' '
            ELSE NVL(TO_CHAR(NS.PESO_BRUTO, 'FM999999999999990.000'), ' ') END AS pesoB,
       ' ' AS nLacre,
       NS.SEQUENCIAL_ROMANEIO,
       ' ' AS infAdFisco,
       REPLACE(REPLACE(REPLACE(
         CASE WHEN P.EXIBE_VALOR_FRETE_NFE <> 0 AND NS.FRETE > 0
              THEN 'Vlr frete: ' || TRIM(TO_CHAR(NS.FRETE, '999G999G999D99')) || '. ' END ||
         CASE WHEN TRIM(NS.OBSERVACOES_CORPO) IS NOT NULL THEN TRIM(NS.OBSERVACOES_CORPO) || '. ' END ||
         CASE WHEN TRIM(NS.OBSERVACOES_ADICIONAIS) IS NOT NULL THEN TRIM(NS.OBSERVACOES_ADICIONAIS) || '. ' END,
         CHR(13), ''), CHR(10), ''), CHR(9), '') AS infCpl,
       NS.SEQUENCIAL_CATEGORIA_PEDIDO AS CATEGORIA,
       SUBSTR(NS.ESPECIE, 1, 3) AS ESPECIE,
       0 AS EMITENTE
  FROM NOTAS NS
%8
  LEFT JOIN DEST D ON D.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA
  LEFT JOIN TARVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA
%9
 ORDER BY NS.NOTA_SAIDA)")
        .arg(marca, finalidade, EmitenteCabecalho(), EnderecoEmitente(), localEntrega, desconto, transporte,
             JuncoesEmpresa(QStringLiteral("NS")), JuncaoTransportadora() + juncaoPedido)
        .arg(DestinatarioDest(), TributoSaida(3, QStringLiteral("NS.SEQUENCIAL_NOTA_SAIDA")),
             TributoSaida(4, QStringLiteral("NS.SEQUENCIAL_NOTA_SAIDA")),
             NaturezaOperacaoSaida(QStringLiteral("NS.SEQUENCIAL_NOTA_SAIDA")));
}

// The last columns of an outgoing item (the discount `desconto` and the taxes) and the rest of its
// statement, ordered by `ordem`.
QString FimItemSaida(const QString& ordem, const QString& desconto)
{
    // The caller must supply two subqueries: NF with exactly one row, so that CROSS JOIN does not
    // multiply the items, and ITENS with CLASSIFICACAO_PRODUTO and QUANTIDADE_NFE. `ordem` should
    // be the column the caller numbers nItem by, so the rows come out in that numbering. A zero or
    // null discount is written as a blank. A zero base reduction is a blank only if AMBIENTE is 2
    // or the tax situation ends in '90', as '090' does; otherwise it is written as '0.00'. The ST
    // reduction depends on its modality instead, and is blank when that is null.
    return QStringLiteral(R"(
       ' ' AS vFrete,
       ' ' AS vSeg,
       CASE WHEN NVL(%3, 0) = 0 THEN ' ' ELSE TO_CHAR(%3, 'FM999999999999990.00') END AS vDesc,
%1
  FROM ITENS I
  CROSS JOIN NF
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = I.CLASSIFICACAO_PRODUTO
 ORDER BY %2)")
        .arg(TributosItem(QStringLiteral("CASE WHEN NVL(I.REDUCAO_BASE_ICMS, 0) = 0 AND "
                                         "(NF.AMBIENTE = 2 OR SUBSTR(I.SITUACAO_TRIBUTARIA_ICMS, -2) = '90') "
                                         "THEN ' ' ELSE TO_CHAR(NVL(I.REDUCAO_BASE_ICMS, 0), 'FM99990.00') END"),
                          QStringLiteral("CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' ' "
                                         "ELSE TO_CHAR(NVL(I.REDUCAO_BASE_ICMS_ST, 0), 'FM99990.00') END"),
                          QStringLiteral("I.QUANTIDADE_NFE")),
             ordem, desconto);
}

// Items of a manual outgoing invoice, in item order.
const QString ItensAvulsa = QStringLiteral(R"(
WITH NF AS (
  SELECT NVL(TARVO_FIS.BASE_ICMS(:SEQUENCIAL_NOTA), 0) AS BASE_ICMS,
         %1 AS CRIA_TAG_O,
         NVL((SELECT P.IDENTIFICACAO_AMBIENTE_NFE FROM TARVO_MAT.NOTA_SAIDA NS
                JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
               WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA), 2) AS AMBIENTE
    FROM DUAL),
ITENS AS (
  SELECT I.*, PRO.CODIGO_PRODUTO, PRO.ID_CLASSIFICACAO_FISCAL AS CLASSIFICACAO_PRODUTO,
         NVL(PRO.UNIDADE_PESO, NVL(I.CODIGO_UNIDADE_MEDIDA, 'UN')) AS UNIDADE,
         CASE WHEN NVL(PRO.UNIDADE_PESO, NVL(I.CODIGO_UNIDADE_MEDIDA, 'UN')) = 'KG' THEN I.PESO ELSE I.QUANTIDADE END
           AS QUANTIDADE_NFE
    FROM TARVO_MAT.ITEM_NOTA_SERVICO I
    LEFT JOIN TARVO_VEN.PRODUTO PRO ON PRO.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
   WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA)
SELECT /*PRG# 8110*/
       ROW_NUMBER() OVER (ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO) AS nItem,
       ' ' AS infAdProd,
       NVL(I.CODIGO_PRODUTO, 'CFOP' || NVL(TARVO_VEN.CODIGO_NATUREZA(:SEQUENCIAL_NOTA), 0)) AS cProd,
       ' ' AS cEAN,
       SUBSTR(REPLACE(REPLACE(I.DESCRICAO || ' (' || TO_CHAR(I.QUANTIDADE) || ')', CHR(13), ''), CHR(10), ''), 1, 120)
         AS xProd,
       NVL(CF.CODIGO_NCM, NVL(I.CODIGO_NCM, ' ')) AS NCM,
       ' ' AS EX_TIPI,
       ' ' AS genero,
       NVL(TO_CHAR(TRUNC(I.CODIGO_NATUREZA_OPERACAO), 'FM9999'), ' ') AS CFOP,
       I.UNIDADE AS uCom,
       TO_CHAR(NVL(I.QUANTIDADE_NFE, 0), 'FM999999999990.0000') AS qCom,
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnCom,
       TO_CHAR(ROUND(NVL(I.QUANTIDADE_NFE, 0) * NVL(I.VALOR_UNITARIO, 0), 2), 'FM999999999999990.00') AS vProd,
       ' ' AS cEANtrib,
       I.UNIDADE AS uTrib,
       TO_CHAR(NVL(I.QUANTIDADE_NFE, 0), 'FM999999999990.0000') AS qTrib,
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnTrib,
%2)")
    .arg(CriaTagO(), FimItemSaida(QStringLiteral("I.SEQUENCIAL_ITEM_NOTA_SERVICO"), QStringLiteral("I.DESCONTO_VALOR")));

// Items of an outgoing invoice of a shipping list, with the fiscal price-table remark.
const QString ItensFaturamento = QStringLiteral(R"(
WITH NF AS (
  SELECT CASE WHEN NVL(TARVO_FIS.VALOR_ICMS(:SEQUENCIAL_NOTA), 0) = 0 THEN 0 ELSE 1 END AS BASE_ICMS,
         %1 AS CRIA_TAG_O,
         NVL((SELECT P.IDENTIFICACAO_AMBIENTE_NFE FROM TARVO_MAT.NOTA_SAIDA NS
                JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
               WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA), 2) AS AMBIENTE,
         (SELECT MAX(CL.TIPO_PESSOA) FROM TARVO_MAT.NOTA_SAIDA NS
            JOIN TARVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
           WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA) AS TIPO_CLIENTE
    FROM DUAL),
ITENS AS (
  SELECT I.*, PRO.CODIGO_PRODUTO, PRO.ID_CLASSIFICACAO_FISCAL AS CLASSIFICACAO_PRODUTO,
         PRO.DESCRICAO_EXPORTACAO, PRO.DESCRICAO_FATURAMENTO,
         CASE WHEN PRO.TIPO_UNIDADE = 'U' THEN I.QUANTIDADE
              ELSE NVL((SELECT SUM(L.PESO) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L
                         WHERE L.SEQUENCIAL_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO),
                       CASE WHEN I.CODIGO_UNIDADE_MEDIDA IS NULL THEN I.PESO ELSE I.QUANTIDADE END) END
           AS QUANTIDADE_NFE,
         (SELECT MAX(IP.PRECO) FROM TARVO_VEN.ITEM_PRECO IP
           WHERE IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND IP.PRECO > 0
             AND IP.ID_TABELA_PRECO = (SELECT MAX(CT.TABELA_PAUTA) FROM TARVO.CONFIG_TARVO CT)) AS PAUTA
    FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
    LEFT JOIN TARVO_VEN.PRODUTO PRO ON PRO.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
   WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA)
SELECT /*PRG #8110*/
       ROW_NUMBER() OVER (ORDER BY I.SEQUENCIAL_ITEM_SAIDA_PRODUTO) AS nItem,
       CASE WHEN I.VALOR_UNITARIO < I.PAUTA
            THEN 'Pauta Fiscal: Prod.: ' || I.CODIGO_PRODUTO || ' Valor Pauta: ' ||
                 TO_CHAR(I.PAUTA, 'FM999999999990.00') || '.'
            ELSE ' ' END AS infAdProd,
       NVL(I.CODIGO_PRODUTO, ' ') AS cProd,
       ' ' AS cEAN,
       SUBSTR(CASE WHEN NF.TIPO_CLIENTE = 'E' THEN I.DESCRICAO_EXPORTACAO ELSE I.DESCRICAO_FATURAMENTO END ||
              ' (' || TO_CHAR(I.QUANTIDADE) || ')', 1, 120) AS xProd,
       NVL(CF.CODIGO_NCM, ' ') AS NCM,
       ' ' AS EX_TIPI,
       ' ' AS genero,
       NVL(TO_CHAR(TRUNC(I.CODIGO_NATUREZA_OPERACAO), 'FM0000'), ' ') AS CFOP,
       NVL(I.CODIGO_UNIDADE_MEDIDA, 'UN') AS uCom,
       TO_CHAR(NVL(I.QUANTIDADE_NFE, 0), 'FM999999999990.0000') AS qCom,
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnCom,
       TO_CHAR(ROUND(NVL(I.QUANTIDADE_NFE, 0) * NVL(I.VALOR_UNITARIO, 0), 2), 'FM999999999999990.00') AS vProd,
       ' ' AS cEANtrib,
       NVL(I.CODIGO_UNIDADE_MEDIDA, 'UN') AS uTrib,
       TO_CHAR(NVL(I.QUANTIDADE_NFE, 0), 'FM999999999990.0000') AS qTrib,
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnTrib,
%2)")
    .arg(CriaTagO(),
         // The product at its quantity and unit value, and the percentage discount as the item's
         // discount: the items then add up to the invoice's products and discount.
         FimItemSaida(QStringLiteral("I.SEQUENCIAL_ITEM_SAIDA_PRODUTO"),
                      QStringLiteral("ROUND(NVL(I.QUANTIDADE_NFE, 0) * NVL(I.VALOR_UNITARIO, 0) * "
                                     "NVL(I.DESCONTO_PERCENTUAL, 0) / 100, 2)")));

// A referenced invoice: its stored key, or the company, month, series and number.
QString Referenciada(const QString& tipo, const QString& alias, const QString& numero, const QString& observacao)
{
    // Returns only a column list, so the caller writes SELECT and its marker in front and must
    // join the invoice under `alias` and its company as E. The stored key and the company, month,
    // series and number are all delivered side by side; a blank refNFe shows that there is no key.
    // An issue date in March 2024 gives AAMM '2403'. `tipo` is put between quotes here, but
    // `numero` and `observacao` are inserted as SQL expressions. Both halves of the UNION ALL in
    // ReferenciadasAvulsa rely on this one column order.
    return QStringLiteral(R"(
       NVL(%2.CHAVE_ACESSO_NFE, ' ') AS refNFe,
       TARVO.CODIGO_UF_IBGE(E.UF) AS cUF,
       TO_CHAR(%2.DATA_EMISSAO, 'YYMM') AS AAMM,
       LPAD(NVL(TARVO.SO_NUMERO(E.CGC), '0'), 14, '0') AS CNPJ,
       '01' AS "mod",
       TO_NUMBER(NVL(TARVO.SO_NUMERO(%2.SERIE), '1')) AS serie,
       %3 AS nNF,
       '%1' AS TIPO,
       %4 AS observacao)")
        .arg(tipo, alias, numero, observacao);
}

// Returns an SQL expression that the database evaluates for each row, not a finished sentence, so
// `numero` has to be a column or expression valid in the statement that receives it.
QString Observacao(const QString& alias, const QString& numero)
{
    // Number 123 issued on 5 March 2024 gives ' Nota fiscal Nro. 123 emitida em: 05/03/2024', with
    // a leading blank.
    return QStringLiteral("' Nota fiscal Nro. ' || %2 || ' emitida em: ' || TO_CHAR(%1.DATA_EMISSAO, 'DD/MM/YYYY')")
        .arg(alias, numero);
}

// Referenced documents of a manual invoice: the invoice it complements, and the entry invoice
// whose settlement returns through it (the entry return invoice of a natural person, else the
// settlement's own entry invoice).
const QString ReferenciadasAvulsa = QStringLiteral(R"(
SELECT /*PRG #8110*/ %1
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_MAT.NOTA_SAIDA R ON R.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL_REFERENCIA
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA
 WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA
UNION ALL
SELECT %2
  FROM TARVO_PEC.ACERTO AC
  JOIN TARVO_MAT.NOTA_ENTRADA R
    ON R.SEQUENCIAL_NOTA_ENTRADA = NVL(AC.SEQ_NOTA_ENTRADA_DEVOLUCAO, AC.SEQUENCIAL_NOTA_ENTRADA)
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA
 WHERE AC.SEQ_NOTA_SAIDA_DEVOLUCAO = :SEQUENCIAL_NOTA)")
    .arg(Referenciada(QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("R.NOTA_SAIDA"),
                      Observacao(QStringLiteral("R"), QStringLiteral("R.NOTA_SAIDA"))),
         Referenciada(QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("R.NOTA_ENTRADA"),
                      Observacao(QStringLiteral("R"), QStringLiteral("R.NOTA_ENTRADA"))));

// Referenced documents of a purchase return: the entry invoices it returns.
const QString ReferenciadasDevEntrada = QStringLiteral(R"(
SELECT /*PRG#8110*/ %1
  FROM TARVO_MAT.NOTA_DEVOLUCAO ND
  JOIN TARVO_MAT.ENTRADA_NOTA_DEVOLUCAO EDV ON EDV.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO
  JOIN TARVO_MAT.NOTA_ENTRADA R ON R.SEQUENCIAL_NOTA_ENTRADA = EDV.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA
 WHERE ND.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA
 ORDER BY R.NOTA_ENTRADA)")
    .arg(Referenciada(QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("R.NOTA_ENTRADA"),
                      QStringLiteral("' '")));

// Items of a purchase return: the returned species.
const QString ItensDevEntrada = ItensSimples(QStringLiteral(R"(
  SELECT I.ID_ITEM_NOTA_DEVOLUCAO AS ORDEM, TO_CHAR(I.ID_ESPECIE_GADO) AS CPROD, G.DESCRICAO AS XPROD,
         CAST(NULL AS VARCHAR2(10)) AS NCM, 'CB' AS UNIDADE, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL
    FROM TARVO_MAT.NOTA_DEVOLUCAO ND
    JOIN TARVO_PEC.ITEM_NOTA_DEVOLUCAO I ON I.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO
    LEFT JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
   WHERE ND.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA)"));

} // namespace

// The outgoing invoices that a customer return (an entry invoice) refers to.
QString ReferenciadasDevSaida()
{
    // Here :SEQUENCIAL_NOTA is bound to the entry invoice, unlike the other reference statements
    // of these kinds, which take the outgoing one. Each link in DEVOLUCAO_CLIENTE_NOTA gives a row
    // of type 'D', and a return without links gives none. The function is outside the unnamed
    // namespace so that other source files can link to it, while Referenciada and Observacao
    // remain private to this one.
    return QStringLiteral(R"(
SELECT /*PRG8110*/ %1
  FROM TARVO_VEN.DEVOLUCAO_CLIENTE DC
  JOIN TARVO_VEN.DEVOLUCAO_CLIENTE_NOTA DN ON DN.ID_DEVOLUCAO_CLIENTE = DC.ID_DEVOLUCAO_CLIENTE
  JOIN TARVO_MAT.NOTA_SAIDA R ON R.SEQUENCIAL_NOTA_SAIDA = DN.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA
 WHERE DC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA
 ORDER BY R.NOTA_SAIDA)")
        .arg(Referenciada(QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("R.NOTA_SAIDA"),
                          Observacao(QStringLiteral("R"), QStringLiteral("R.NOTA_SAIDA"))));
}

// Gives the customer recipient for entry invoices by reusing DestinoCliente, so both directions
// share one column list. The condition '1 = 0' means that the customer is written as domestic
// here, even with TIPO_PESSOA 'E'.
QString DestinoClienteEntrada()
{
    // The key names NE before the appended JOIN defines it, which works because both are parts of
    // one SELECT. There is no NOTAS subquery here, so the run's numbers are filtered directly
    // through CLAUSULA_IN with CHAVE = 1.
    return DestinoCliente(QStringLiteral("NE.SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("1 = 0")) +
           QStringLiteral(R"(
    JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.CODIGO_CLIENTE = CL.CODIGO_CLIENTE
   WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1))");
}

// Picks the three statements of a kind, in the order header, items, referenced documents. The
// header is built anew on each call. The item and reference texts are namespace constants built at
// program start, so do not call this from the initialiser of a static object in another source
// file: the constants might not exist yet. The header covers all invoices of the run, while the
// other two are executed for one invoice through :SEQUENCIAL_NOTA.
ConsultasTipoNFe ConsultasNFeSaida(const QString& tipo)
{
    // In ItensAvulsa the unit is the product's weight unit, else the item's unit, else 'UN', and
    // only 'KG' makes the weight the quantity. With 'KG', a weight of 150.5 and a count of 3, qCom
    // is '150.5000' and the description ends in '(3)'. An item without a product code gets 'CFOP'
    // and the invoice's nature code instead. Its references can hold rows of both types, 'C' and
    // 'D'.
    if (tipo == u"A")
        return {CabecalhoSaida(tipo, QStringLiteral("/*PRG# 8110*/")), ItensAvulsa, ReferenciadasAvulsa};
    // The third text is a null string because this kind has no statement for referenced documents.
    // In ItensFaturamento the quantity is the count for products of unit type 'U'; otherwise it is
    // the sum of the lot weights, and without lots the item's weight or, if it has a unit, its
    // count. Ten units at 2.50 with 4 percent off give vProd '25.00' and vDesc '1.00'. The
    // price-table remark appears only when the unit value is below the table price, so a product
    // without such a price has none.
    if (tipo == u"F")
        return {CabecalhoSaida(tipo, QStringLiteral("/*PRG #8110*/")), ItensFaturamento, QString()};
    // The items are read through NOTA_DEVOLUCAO, with the fixed unit 'CB' and a null NCM cast to
    // text so that the column has a character type. The references follow the same link table
    // NotasSaida uses to find the supplier, but without MAX: each linked entry invoice gives its
    // own row, and the remark is a blank.
    if (tipo == u"DE")
        return {CabecalhoSaida(tipo, QStringLiteral("/*PRG8110*/")), ItensDevEntrada, ReferenciadasDevEntrada};
    // An unknown kind is not reported as an error; the caller gets a default-built result and has
    // to recognise it. The comparisons are case-sensitive, so "a" or "de" also ends here.
    return {};
}

// The text is built on the first call and kept until the program ends, so the returned reference
// stays valid and later calls cost nothing. The caller binds :NFAT, which is returned unchanged in
// each row, and :SEQUENCIAL_NOTA, which occurs twice in the statement.
const QString& SqlTituloNFe()
{
    // A title belongs to the invoice through the relation table or through the invoice's order.
    // The two tests are joined by OR in one WHERE, so a title that meets both appears once; an
    // invoice without an order matches by relation only. Titles whose commission type has
    // COMPOSICAO 'R' are left out. Values are multiplied by the index of the issue date, or by 1
    // without one: 200 at index 1.1 gives VDup '220.00'. SOMA is a single row, so its totals
    // repeat on each duplicate. Sorting uses DATA_VENCIMENTO even where DVenc shows the original
    // due date.
    static const QString sql = QStringLiteral(R"(
WITH TITULOS AS (
  SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.DATA_VENCIMENTO_ORIGINAL,
         T.ID_ESPECIE_COBRANCA, NVL(T.PERCENTUAL_DESCONTO, 0) AS PERCENTUAL_DESCONTO,
         T.VALOR * NVL(TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO), 1) AS VALOR_CONVERTIDO
    FROM TARVO_FIN.TITULO_RECEBER T
   WHERE (T.SEQUENCIAL_TITULO_RECEBER IN
            (SELECT R.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
              WHERE R.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA)
          OR T.SEQUENCIAL_PEDIDO = (SELECT NS.SEQUENCIAL_PEDIDO FROM TARVO_MAT.NOTA_SAIDA NS
                                     WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA))
     AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.TIPO_COMISSAO TC
                      WHERE TC.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO AND TC.COMPOSICAO = 'R')),
SOMA AS (
  SELECT SUM(VALOR_CONVERTIDO) AS VORIG, SUM(VALOR_CONVERTIDO) * SUM(PERCENTUAL_DESCONTO) / 100 AS VDESC
    FROM TITULOS)
SELECT /*PRG #8110*/
       :NFAT AS NFAT,
       TO_CHAR(S.VORIG, 'FM999999999999990.00') AS VOrig,
       CASE WHEN NVL(S.VDESC, 0) = 0 THEN ' ' ELSE TO_CHAR(S.VDESC, 'FM999999999999990.00') END AS VDesc,
       TO_CHAR(S.VORIG - NVL(S.VDESC, 0), 'FM999999999999990.00') AS VLiq,
       T.NUMERO_TITULO AS NDup,
       TO_CHAR(CASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL ELSE T.DATA_VENCIMENTO END,
               'YYYY-MM-DD') AS DVenc,
       TO_CHAR(T.VALOR_CONVERTIDO, 'FM999999999999990.00') AS VDup
  FROM TITULOS T
  CROSS JOIN SOMA S
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO)");
    return sql;
}
