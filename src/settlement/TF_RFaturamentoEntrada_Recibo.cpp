/*
 * Reads one payable title from the database and returns it as a TituloNotaRural whose amounts,
 * dates and counts are already worded for printing. Three queries run in a fixed order: the first
 * gives the title's own data together with its invoice and settlement keys, and those keys drive
 * the other two. The second lists the due dates and amounts of the invoice's titles, and the third
 * lists the invoices and adds up their head counts. When the first finds no row, the other two are
 * not run and nothing is returned.
 */
#include "settlement/TF_RFaturamentoEntrada_Recibo.h"

#include "framework/Extenso.h"
#include "platform/db/Query.h"
#include "platform/print/ReportData.h"
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

#include <QStringList>

namespace {

// The outer SELECT exists because VALOR_VENCIMENTOS is computed inside, and only a level above can
// pass it by name to EXTENSO. Left joins keep the title's row when its company, supplier, bank or
// invoice is absent. For a title without invoice the inner SUM matches nothing and gives NULL, so
// NVL falls back to the title's own value. MIN leaves a single settlement when several payment
// lines point to the title. TRIM is needed because Oracle pads 'Month' with blanks to the longest
// month name.
const char* const kRecibo = R"(SELECT Q.*,
       TARVO.EXTENSO(Q.VALOR_VENCIMENTOS, Q.CODIGO_INDICE) VALOR_CONTRATO_EXTENSO
  FROM (SELECT T.SEQUENCIAL_TITULO_PAGAR,
               T.VALOR,
               T.SEQUENCIAL_NOTA_ENTRADA,
               NVL(T.CODIGO_INDICE, 1) CODIGO_INDICE,
               NVL(I.CIFRA, 'R$') SIFRAO,
               TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY') "Vencimento",
               TO_NUMBER(TO_CHAR(T.DATA_VENCIMENTO, 'DD')) DIA_VENCIMENTO,
               TRIM(TO_CHAR(T.DATA_VENCIMENTO, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
                 TO_CHAR(T.DATA_VENCIMENTO, 'YYYY') "Mes Ano Vencimento",
               TO_CHAR(T.DATA_EMISSAO, 'DD') || ' de ' ||
                 TRIM(TO_CHAR(T.DATA_EMISSAO, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
                 TO_CHAR(T.DATA_EMISSAO, 'YYYY') "Emissão",
               TARVO.EXTENSO(T.VALOR, NVL(T.CODIGO_INDICE, 1)) VALOR_EXTENSO,
               E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
               E.ENDERECO || DECODE(E.NUMERO, NULL, NULL, ', ' || E.NUMERO) FILIAL_EMPRESA,
               E.CIDADE || DECODE(E.CEP, NULL, NULL, ' ' || E.CEP) ENDERECO_EMPRESA,
               E.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_EMPRESA,
               E.FONE FONE_EMPRESA,
               E.CGC CGC_EMPRESA,
               E.CIDADE CIDADE_EMPRESA,
               E.UF UF_EMPRESA,
               E.CIDADE || ' - ' || E.UF CIDADE_UF_EMPRESA,
               NVL(F.RAZAO_SOCIAL, EN.NOME) RAZAO_SOCIAL_FORNECEDOR,
               EN.RG_INSCRICAO,
               NVL(EN.CPF_CNPJ, F.CGC) CPF_CNPJ,
               NVL(F.ENDERECO, EN.ENDERECO) ||
                 DECODE(NVL(F.NUMERO, EN.NUMERO), NULL, NULL, ', ' || NVL(F.NUMERO, EN.NUMERO)) ENDERECO,
               F.CONTA_CORRENTE_FORNECEDOR ||
                 DECODE(F.DIGITO_CONTA_CORRENTE, NULL, NULL, '-' || F.DIGITO_CONTA_CORRENTE) CONTA_CORRENTE_FORNECEDOR,
               F.CODIGO_AGENCIA || DECODE(F.DIGITO_AGENCIA, NULL, NULL, '-' || F.DIGITO_AGENCIA) CODIGO_AGENCIA,
               NVL(B.NOME, 'NÃO INFORMADO') DESCRICAO_BANCO,
               N.NOTA_ENTRADA,
               NVL((SELECT SUM(T2.VALOR) FROM TARVO_FIN.TITULO_PAGAR T2
                     WHERE T2.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA), T.VALOR) VALOR_VENCIMENTOS,
               (SELECT MIN(P.ID_ACERTO) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P
                 WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) ID_ACERTO,
               PAR.OBSERVACAO_NPR
          FROM TARVO_FIN.TITULO_PAGAR T
          LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = NVL(T.CODIGO_INDICE, 1)
          LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
          LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
          LEFT JOIN TARVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE
          LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO
          LEFT JOIN TARVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA
          LEFT JOIN TARVO_PEC.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = T.CODIGO_EMPRESA
         WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) Q)";

// The titles of the invoice (the title alone when it has none), in due order.
const char* const kVencimentos =
    R"(SELECT TO_CHAR(T.DATA_VENCIMENTO, 'DD/MON/YYYY', 'NLS_DATE_LANGUAGE=PORTUGUESE') VENCIMENTO,
       T.VALOR
  FROM TARVO_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
    OR (:SEQUENCIAL_NOTA_ENTRADA IS NULL AND T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR)";

// The settlement's live invoices (the title's invoice when no settlement pays through it).
const char* const kNotasAcerto = R"(SELECT NE.NOTA_ENTRADA, TO_CHAR(NE.DATA_EMISSAO, 'DD/MM/YYYY') EMISSAO,
       (SELECT SUM(IE.QUANTIDADE_CABECAS) FROM TARVO_PEC.ITEM_ESPECIE_NOTA IE
         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) CABECAS,
       DECODE(NE.SEQUENCIAL_NOTA_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, 1, 0) DO_TITULO
  FROM TARVO_MAT.NOTA_ENTRADA NE
 WHERE (NVL(NE.SITUACAO, 'F') NOT IN ('C', 'R')
        AND NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO
                                            WHERE ID_ACERTO = :ID_ACERTO
                                           UNION
                                           SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO_NOTA_FISCAL
                                            WHERE ID_ACERTO = :ID_ACERTO AND TIPO_NOTA IN ('F', 'C', 'P')))
    OR NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY NE.NOTA_ENTRADA)";

// Column names go through fromUtf8 because some aliases, such as "Emissão", have accents and must
// match the SQL text, which is decoded in the same way.
QString texto(const db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromUtf8(nome))->AsString().trimmed();
}

} // namespace

// Fills the title in three stages and keeps from the first query the currency sign and the two
// keys that the later stages need.
std::optional<TituloNotaRural> LeReciboNotaRural(qint64 sequencialTituloPagar)
{
    db::Query q;
    q.SQL = QString::fromUtf8(kRecibo);
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsLargeInt = sequencialTituloPagar;
    q.Open();
    // This test comes before any field is read, so an unknown title ends here without a
    // half-filled result.
    if (q.IsEmpty())
        return std::nullopt;

    TituloNotaRural t;
    t.chave = texto(q, "SEQUENCIAL_TITULO_PAGAR");
    t.vencimento = texto(q, "Vencimento");
    // The day travels as a number and the month and year as text: 31 with "Janeiro de 2027"
    // becomes "Trinta e Um dia(s) do mes de Janeiro de 2027". The language is fixed to Portuguese,
    // as are the month names in the query.
    t.vencimentoExtenso = TextoVencimento(q.FieldByName(QStringLiteral("DIA_VENCIMENTO"))->AsInteger(),
                                          texto(q, "Mes Ano Vencimento"), false);
    // This is the title's own amount, printed on the note. The contract uses valorVencimentos, the
    // sum over all titles of the same invoice.
    t.valor = q.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    t.valorExtenso = texto(q, "VALOR_EXTENSO");
    t.emissao = texto(q, "Emissão");
    t.razaoSocialEmpresa = texto(q, "RAZAO_SOCIAL_EMPRESA");
    t.filialEmpresa = texto(q, "FILIAL_EMPRESA");
    t.enderecoEmpresa = texto(q, "ENDERECO_EMPRESA");
    t.inscricaoEstadualEmpresa = texto(q, "INSCRICAO_ESTADUAL_EMPRESA");
    t.foneEmpresa = texto(q, "FONE_EMPRESA");
    t.cgcEmpresa = texto(q, "CGC_EMPRESA");
    t.cidadeEmpresa = texto(q, "CIDADE_EMPRESA");
    t.ufEmpresa = texto(q, "UF_EMPRESA");
    t.cidadeUfEmpresa = texto(q, "CIDADE_UF_EMPRESA");
    t.razaoSocialFornecedor = texto(q, "RAZAO_SOCIAL_FORNECEDOR");
    t.rgInscricao = texto(q, "RG_INSCRICAO");
    t.cpfCnpj = texto(q, "CPF_CNPJ");
    t.endereco = texto(q, "ENDERECO");
    t.contaCorrenteFornecedor = texto(q, "CONTA_CORRENTE_FORNECEDOR");
    t.codigoAgencia = texto(q, "CODIGO_AGENCIA");
    t.descricaoBanco = texto(q, "DESCRICAO_BANCO");
    t.notaEntrada = texto(q, "NOTA_ENTRADA");
    t.valorVencimentos = q.FieldByName(QStringLiteral("VALOR_VENCIMENTOS"))->AsFloat();
    t.valorContratoExtenso = texto(q, "VALOR_CONTRATO_EXTENSO");
    t.observacaoNpr = texto(q, "OBSERVACAO_NPR");
    const QString sifrao = texto(q, "SIFRAO");
    // Both keys stay variants so that a NULL reaches the next queries as NULL. kVencimentos tests
    // the invoice key with IS NULL to fall back to the title alone, and a zero in its place would
    // find no row.
    const QVariant nota = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
    const QVariant acerto = q.FieldByName(QStringLiteral("ID_ACERTO"))->Value();

    db::Query v;
    v.SQL = QString::fromUtf8(kVencimentos);
    v.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = nota;
    v.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsLargeInt = sequencialTituloPagar;
    v.Open();
    QStringList vencimentos;
    // Each title gives one piece made of its date, " - ", the sign and the amount. The sign is the
    // one read for the requested title, so it is repeated for every due date of the invoice.
    for (v.First(); !v.Eof(); v.Next())
        vencimentos << texto(v, "VENCIMENTO") + QStringLiteral(" - ") + sifrao + u' ' +
                           print::FormatValue(v.FieldByName(QStringLiteral("VALOR"))->AsFloat(),
                                              db::FieldType::Float, QStringLiteral("#,0.00;-#,0.00"));
    t.vencimentoContrato = vencimentos.join(QStringLiteral(" / "));

    // The head count is the title's invoice's, else that of all the settlement's invoices.
    db::Query n;
    // The title's own invoice is listed whatever its SITUACAO, while the settlement's other
    // invoices must pass the filter. With a NULL settlement key the two inner selects match
    // nothing and only the title's invoice can remain.
    n.SQL = QString::fromUtf8(kNotasAcerto);
    n.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = nota;
    n.ParamByName(QStringLiteral("ID_ACERTO"))->Value = acerto;
    n.Open();
    QStringList notas;
    qint64 daNota = 0, deTodas = 0;
    for (n.First(); !n.Eof(); n.Next()) {
        // One entry reads, for example, "1234 emitida em: 05/01/2027"; the contract's price clause
        // prints them all, separated by commas.
        notas << texto(n, "NOTA_ENTRADA") + QStringLiteral(" emitida em: ") + texto(n, "EMISSAO");
        const qint64 cabecas = n.FieldByName(QStringLiteral("CABECAS"))->AsLargeInt();
        // Both sums are kept in one pass, because whether the title's invoice has any heads is
        // known only after the last row.
        deTodas += cabecas;
        if (n.FieldByName(QStringLiteral("DO_TITULO"))->AsInteger() == 1)
            daNota += cabecas;
    }
    t.notaEntradaContrato = notas.join(QStringLiteral(", "));
    // If the title's invoice has 20 heads and another has 15, the sums are 20 and 35 and the
    // result is 20. If the title's invoice has none, the sums are 0 and 15 and the result is 15.
    t.cabecas = daNota > 0 ? daNota : deTodas;
    t.cabecasExtenso = QuantidadePorExtenso(t.cabecas);
    // The note prints figure and words in one field, such as 20 followed by its words in
    // parentheses, while the contract inserts the two separately in its own clause.
    t.cabecasExtensoNpr = QStringLiteral("%1 (%2)").arg(t.cabecas).arg(t.cabecasExtenso);
    return t;
}
