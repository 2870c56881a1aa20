/*
 * Turns a service note into the TX2 lines of an RPS, with one layout for companies in Birigui and
 * another for the rest. The SQL functions hold the statements, and preparaFontesRPS puts them into
 * the caller's queries. That has to happen before textoRPS, which only binds the note id and opens
 * them. textoRPS reads the print data of the note's titles first, because the main query of either
 * layout takes it as a parameter. It then appends fields, printer line and e-mail lines to one
 * list, whose order is the order of the commands in the text.
 */
#include "edoc/NFSeTX2.h"

#include "edoc/EmailTX2.h"
#include "edoc/TextoTX2.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

namespace edoc {

namespace {

// The five taxes of the note's service items, summed item by item as each is rounded.
const char* const kImpostosItens = R"(SELECT I.SEQUENCIAL_NOTA_SAIDA,
               SUM(ROUND(I.BASE_CALCULO_PIS * I.ALIQUOTA_PERCENTUAL_PIS / 100, 2)) AS PIS,
               SUM(ROUND(I.BASE_CALCULO_COFINS * I.ALIQUOTA_PERCENTUAL_COFINS / 100, 2)) AS COFINS,
               SUM(ROUND(I.VALOR_TOTAL * I.CSLL / 100, 2)) AS CSLL,
               SUM(ROUND(I.VALOR_TOTAL * I.IRRF / 100, 2)) AS IRRF,
               SUM(ROUND(I.VALOR_TOTAL * I.INSS / 100, 2)) AS INSS,
               SUM(I.QUANTIDADE) AS QUANTIDADE, MAX(I.VALOR_UNITARIO) AS VALOR_UNITARIO,
               MAX(I.ALIQUOTA_ISSQN_NFE) AS ALIQUOTA_ISSQN_NFE,
               MAX(I.CODIGO_NATUREZA_OPERACAO) AS CODIGO_NATUREZA_OPERACAO
          FROM TARVO_MAT.ITEM_NOTA_SERVICO I
         GROUP BY I.SEQUENCIAL_NOTA_SAIDA)";

// The note, its company (city by the company's postal code), recipient and service items.
const char* const kOrigemRPS = R"(  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
  LEFT JOIN TARVO_NFE.PARAMETROS PN ON PN.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CEP CEE ON CEE.CEP = E.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIE ON CIE.ID_CIDADE = CEE.ID_CIDADE
  LEFT JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND V.TIPO_DOCUMENTO = 1
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE
  LEFT JOIN (%1) IT ON IT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
 WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal)";

// Puts the grouped item sums into the joins that both layouts share. The grouping gives one row
// per note, so the join does not multiply the note by its items. Rounding comes before summing:
// two items of 10.10 at 0.65% give 0.07 each and 0.14 together, where the rate on 20.20 would give
// 0.13. The text ends inside the WHERE clause, so that each layout can append its own AND
// condition. The left joins keep a note that lacks a recipient, items or parameters, with those
// columns null.
QString origemRPS()
{
    return QString::fromUtf8(kOrigemRPS).arg(QLatin1String(kImpostosItens));
}

// A null date becomes empty text, so its line is still written with nothing after the equals sign.
// Qt needs the capital MM here, since mm would mean minutes; the SQL masks write the month as mm.
QString dataFatura(const db::Field* data)
{
    return data->IsNull() ? QString() : data->AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Statement for companies outside Birigui. The NVL keeps a company with no city: comparing null
// with a name is never true, so its notes would match neither layout. A company without a
// parameters row falls to the ELSE branch and sends its own municipal registration. The print data
// and the observations are joined into one column here. The quoted aliases keep their letter case,
// which Oracle would otherwise turn to capitals.
QString sqlTagsNFSe()
{
    // TipoTributacao: 1 isenta, 2 imune, 3 não incidência no município, 4 não tributável, 5 retida,
    // 6 tributável dentro do município, 7 tributável fora do município.
    return QStringLiteral(R"(SELECT NS.NOTA_SAIDA AS "NumeroRps", NS.SERIE AS "SerieRps",
       TO_CHAR(NS.DATA_EMISSAO, 'dd/mm/yyyy') AS "DataEmissao", 6 AS "TipoTributacao",
       CIE.CODIGO_IBGE AS "CodigoCidadePrestacao", V.NOME_DEST AS "RazaoSocialTomador",
       V.LOGRADOURO_DEST AS "EnderecoTomador", V.NUMERO_DEST AS "NumeroTomador",
       V.MUNICIPIO_DEST AS "DescricaoCidadeTomador", V.CODIGO_MUNICIPIO_DEST AS "CodigoCidadeTomador",
       V.UF_DEST AS "UfTomador", V.PAIS_DEST AS "PaisTomador", V.TELEFONE_DEST AS "TelefoneTomador",
       V.CEP_DEST AS "CepTomador", V.BAIRRO_DEST AS "BairroTomador", V.CNPJ_CPF_DEST AS "CpfCnpjTomador",
       V.INSCRICAO_ESTADUAL_DEST AS "InscricaoEstadualTomador",
       CASE WHEN PN.IDENTIFICACAO_AMBIENTE_NFE = 2 THEN '555555' ELSE E.INSCRICAO_MUNICIPAL END AS "InscricaoMunicipalPrestador",
       E.RAZAO_SOCIAL AS "razaoSocialPrestador", NS.CODIGO_ATIVIDADE_SERVICO AS "CodigoTributacaoMunicipio",
       EN.INSCRICAO_MUNICIPAL AS "InscricaoMunicipalTomador", IT.PIS AS "ValorPis", IT.COFINS AS "ValorCofins",
       IT.CSLL AS "ValorCsll", IT.IRRF AS "ValorIr", IT.INSS AS "ValorInss", IT.QUANTIDADE AS "QuantidadeServicos",
       (SELECT MAX(INF.DESCRICAO) FROM TARVO_NFE.ITEM_NOTA INF
         WHERE INF.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL) AS "DiscriminacaoServico",
       IT.VALOR_UNITARIO AS "ValorUnitarioServico", IT.ALIQUOTA_ISSQN_NFE AS "AliquotaISS", 2 AS "IssRetido",
       NF.ID_NOTA_FISCAL AS "idIntegracao",
       :dados_impressao || '|Observacao=' || NS.OBSERVACOES_CORPO AS "dadosimpressao", NF.ID_NOTA_FISCAL
)") + origemRPS() +
           QStringLiteral("\n   AND NVL(UPPER(E.CIDADE), ' ') <> 'BIRIGUI'");
}

// Birigui's counterpart, with its own column names. The city condition is the reverse of the one
// in sqlTagsNFSe, so a given company is served by one statement only. Here the observations have a
// column of their own and the print data is passed through unchanged, so it may be null. Items and
// invoices are not in this row; textoBirigui adds them from their own queries.
QString sqlTagsNFSeBirigui()
{
    return QStringLiteral(R"(SELECT NS.NOTA_SAIDA AS "Numerort", NS.SERIE AS "codigoseriert",
       TO_CHAR(NS.DATA_EMISSAO, 'dd/mm/yyyy') AS "DataEmissaoRT", 0 AS "NumeroNfd", NS.SERIE AS "CodSerieDocumento",
       IT.CODIGO_NATUREZA_OPERACAO AS "CodNaturezaOperacao", CIE.CODIGO_IBGE AS "CodigoCidade",
       CASE WHEN PN.IDENTIFICACAO_AMBIENTE_NFE = 2 THEN '555555' ELSE E.INSCRICAO_MUNICIPAL END AS "InscricaoMunicipalEmissor",
       TO_CHAR(NS.DATA_EMISSAO, 'dd/mm/yyyy') AS "DataEmissao", V.NOME_DEST AS "RazaoTomador",
       V.NOME_DEST AS "NomeFantasiaTomador", V.LOGRADOURO_DEST AS "EnderecoTomador",
       V.NUMERO_DEST AS "NumeroEnderecoTomador", V.MUNICIPIO_DEST AS "CidadeTomador", V.UF_DEST AS "EstadoTomador",
       V.PAIS_DEST AS "PaisTomador", V.TELEFONE_DEST AS "FoneTomador", V.TELEFONE_DEST AS "FaxTomador",
       V.CEP_DEST AS "CepTomador", V.BAIRRO_DEST AS "BairroTomador", E.EMAIL_FINANCEIRO AS "EmailTomador",
       C.TIPO_PESSOA AS "tppessoa", V.CNPJ_CPF_DEST AS "CpfCnpjTomador",
       V.INSCRICAO_ESTADUAL_DEST AS "InscricaoEstadualTomador", EN.INSCRICAO_MUNICIPAL AS "InscricaoMunicipalTomador",
       NS.OBSERVACOES_CORPO AS "Observacao", '' AS "RazaoTransportadora", '' AS "CpfCnpjTransportadora",
       '' AS "EnderecoTransportadora", IT.PIS AS "Pis", IT.COFINS AS "Cofins", IT.CSLL AS "Csll", IT.IRRF AS "Irrf",
       IT.INSS AS "Inss", '' AS "DescDeducoesConstrucao", 0 AS "TotalDeducoesConstrucao",
       'True' AS "TributadoNoMunicipio", :DADOS_IMPRESSAO AS "DADOSIMPRESSAO", NF.ID_NOTA_FISCAL AS "idIntegracao",
       NF.ID_NOTA_FISCAL
)") + origemRPS() +
           QStringLiteral("\n   AND UPPER(E.CIDADE) = 'BIRIGUI'");
}

// One row per service item, in key order, so that building the same note again writes its services
// in the same sequence.
QString sqlItensNFSeBirigui()
{
    return QStringLiteral(R"(SELECT I.QUANTIDADE AS "Quantidade", I.DESCRICAO AS "Descricao",
       NS.CODIGO_ATIVIDADE_SERVICO AS "Codatividade", I.VALOR_UNITARIO AS "ValorUnitario",
       I.ALIQUOTA_ISSQN_NFE AS "Aliquota", 'False' AS "ImpostoRetido", I.SEQUENCIAL_ITEM_NOTA_SERVICO
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
 WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal
 ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO)");
}

// The window count repeats the number of titles on every row, so the first row already tells
// whether the note is paid in instalments. The number and the key settle the order of titles that
// fall due on the same day.
QString sqlFaturaNFSe()
{
    return QStringLiteral(R"(SELECT T.VALOR, T.NUMERO_TITULO, T.DATA_VENCIMENTO, COUNT(*) OVER () AS CONT,
       T.SEQUENCIAL_TITULO_RECEBER
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
 WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal
 ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER)");
}

// Joins the note's titles into one text of name=value pairs separated by bars. One title shows its
// due date; two titles of 100 and 150 show a total of 250 and the word Parcelado. The GROUP BY
// matters even for a single note: without it the aggregates would return a row when there are no
// titles, and textoRPS relies on getting none. The client's billing address is preferred, with the
// main address as the fallback.
QString sqlDadosImpressaoNFSe()
{
    // No row without titles: the note's print data then holds only its observations.
    return QStringLiteral(
        R"(SELECT 'NumeroFatura=' || MAX(T.NUMERO_TITULO) || '|ValorTotalLiquido=' || SUM(T.VALOR) ||
       '|DataVencimentoFatura=' ||
       CASE WHEN COUNT(*) = 1 THEN TO_CHAR(MAX(T.DATA_VENCIMENTO), 'dd/mm/yyyy') ELSE 'Parcelado' END ||
       '|PrestacaoServ=xxxxx' || '|ValorExtenso=' || TRIM(TARVO.EXTENSO(SUM(T.VALOR))) ||
       '|EndCobranca=' || NVL(MAX(C.ENDERECO_COBRANCA), MAX(C.ENDERECO)) AS DADOSIMPRESSAO, NS.ID_NOTA_FISCAL
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
 WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal
 GROUP BY NS.ID_NOTA_FISCAL)");
}

// Ignores case but not surrounding blanks, just like the UPPER comparison in the two main
// statements. The two tests have to agree, or the chosen layout would find no row for the note.
bool municipioBirigui(const QString& cidade)
{
    return cidade.toUpper() == QLatin1String("BIRIGUI");
}

// All five queries must exist, as the pointers are used unchecked. The statements depend only on
// their parameters, so one call serves any number of notes.
void preparaFontesRPS(const FontesRPS& fontes)
{
    fontes.tags->SQL = sqlTagsNFSe();
    fontes.tagsBirigui->SQL = sqlTagsNFSeBirigui();
    fontes.itensBirigui->SQL = sqlItensNFSeBirigui();
    fontes.fatura->SQL = sqlFaturaNFSe();
    fontes.dadosImpressao->SQL = sqlDadosImpressaoNFSe();
}

namespace {

// Closing first makes the query run again for the new note instead of keeping the previous rows.
// It is left open on its first row, and the caller closes it.
void abrePorNota(db::Query& q, double idNota)
{
    q.Close();
    q.ParamByName(QStringLiteral("id_nota_fiscal"))->AsFloat = idNota;
    q.Open();
}

// Writes the part of the text after INCLUIRRPS. The order differs from the general layout:
// SALVARRPS comes right after the note's own fields, and the invoice, service and e-mail lines
// follow it.
void textoBirigui(QStringList& texto, const FontesRPS& f, double idNota, const QVariant& dados,
                  const QString& linhaImpressora)
{
    db::Query& tags = *f.tagsBirigui;
    tags.Close();
    tags.ParamByName(QStringLiteral("DADOS_IMPRESSAO"))->Value = dados;
    tags.ParamByName(QStringLiteral("id_nota_fiscal"))->AsFloat = idNota;
    tags.Open();
    // A note the statement does not find adds no fields, but the commands around them are still
    // written.
    if (!tags.IsEmpty())
        adicionarCamposTX2(texto, tags);
    tags.Close();
    if (!linhaImpressora.isEmpty())
        texto << linhaImpressora;
    texto << QStringLiteral("SALVARRPS");
    abrePorNota(*f.fatura, idNota);
    // A single title is the note's own due date: the municipality wants invoices only for instalments.
    if (!f.fatura->IsEmpty() && f.fatura->FieldByName(QStringLiteral("CONT"))->AsInteger() > 1) {
        for (f.fatura->First(); !f.fatura->Eof(); f.fatura->Next())
            texto << QStringLiteral("INCLUIRFATURA")
                  << QStringLiteral("NumFatura=") +
                         f.fatura->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString()
                  << QStringLiteral("VencimentoFatura=") +
                         dataFatura(f.fatura->FieldByName(QStringLiteral("DATA_VENCIMENTO")))
                  << QStringLiteral("ValorFatura=") +
                         f.fatura->FieldByName(QStringLiteral("VALOR"))->AsString()
                  << QStringLiteral("SALVARFATURA");
    }
    f.fatura->Close();
    abrePorNota(*f.itensBirigui, idNota);
    for (; !f.itensBirigui->Eof(); f.itensBirigui->Next()) {
        texto << QStringLiteral("INCLUIRSERVICO");
        adicionarCamposTX2(texto, *f.itensBirigui);
        texto << QStringLiteral("SALVARSERVICO");
    }
    f.itensBirigui->Close();
    incluiEmailTx2NFSe(texto, idNota);
}

} // namespace

// Returns the whole text, or raises and returns nothing. The birigui flag has to match the
// company's city, since each main statement filters on it and the wrong one would yield no fields.
QStringList textoRPS(const FontesRPS& f, double idNota, bool birigui, const QString& linhaImpressora)
{
    QStringList texto{QStringLiteral("INCLUIRRPS")};
    try {
        abrePorNota(*f.dadosImpressao, idNota);
        // The value is copied out before the query closes, because it is bound to another query
        // afterwards.
        const QVariant dados =
            f.dadosImpressao->IsEmpty()
                ? QVariant()
                : QVariant(f.dadosImpressao->FieldByName(QStringLiteral("DADOSIMPRESSAO"))->Value);
        f.dadosImpressao->Close();
        // Covers both a note without titles, which leaves the variant invalid, and a row whose
        // text is null.
        const bool semDados = dados.isNull() || !dados.isValid();
        if (birigui) {
            // Birigui's print data has its own column, so a null is passed on as it is, not
            // replaced by a blank.
            textoBirigui(texto, f, idNota, semDados ? QVariant() : dados, linhaImpressora);
        } else {
            db::Query& tags = *f.tags;
            tags.Close();
            // Without titles the observations still go, behind a blank.
            tags.ParamByName(QStringLiteral("dados_impressao"))->Value =
                semDados ? QVariant(QStringLiteral(" ")) : dados;
            tags.ParamByName(QStringLiteral("id_nota_fiscal"))->AsFloat = idNota;
            tags.Open();
            if (!tags.IsEmpty())
                adicionarCamposTX2(texto, tags);
            if (!linhaImpressora.isEmpty())
                texto << linhaImpressora;
            incluiEmailTx2NFSe(texto, idNota);
            texto << QStringLiteral("SALVARRPS");
        }
    } catch (...) {
        // Closes the main query on failure too, then passes the same exception on to the caller.
        f.tags->Close();
        throw;
    }
    f.tags->Close();
    return texto;
}

// Gives the printer line, or empty text when the note should carry none. A missing or null
// preference and the value 0 give none, and so does 1 once padraoEscolhido is set. With 1 and
// padraoEscolhido unset, or with any other value such as 2, the line names the printer. Text that
// is not a number converts to 0 and so gives none. An empty printer name still yields a line,
// which the callers then add because it is not empty.
QString linhaImpressoraNFSe(bool temPreferencia, const QVariant& utiliza, bool padraoEscolhido,
                            const QString& impressora)
{
    if (!temPreferencia || utiliza.isNull() || !utiliza.isValid())
        return QString();
    const int valor = utiliza.toInt();
    if (valor == 0 || (valor == 1 && padraoEscolhido))
        return QString();
    return QStringLiteral("IMPRESSORA=") + impressora;
}

} // namespace edoc
