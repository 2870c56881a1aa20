/*
 * Writes the SQL for a lot's carcass listing and its two summaries, and lays out the banded report
 * that prints them. The column tables tie the two halves together by text: each entry names a
 * title, a field, a width and a format, so a field name must match an alias of the statement
 * behind that band. The constructor builds the main report and hangs both summaries as subreports
 * in its closing band. It neither sets SQL nor opens a query; the caller does both, binding the
 * parameters the statements name.
 */
#include "printouts/RomaneioLayoutH.h"

#include "framework/RotinasBanco.h"
#include "printouts/ElementosRelatorio.h"

using namespace elementos_relatorio;

namespace {

// Species ranked as the plant sorts its categories; any other after them.
const char* const kOrdemEspecie =
    "DECODE(UPPER(E.DESCRICAO), 'NOVILLOS', 1, 'TOROS', 2, 'VAQUILLAS', 3, 'VACAS', 4, 5)";

const QString kPeso = QStringLiteral(",0.00");
const QString kCabecas = QStringLiteral(",0.0");

// The widths add up to 190, the length of the rules drawn across the page, so a column can grow
// only if another shrinks. "ESPÉCIE" carries its accent because the statement quotes that alias.
const Coluna kColunasCarcaca[] = {
    {"Categoria", "ESPÉCIE", 34, ""},    {"CG", "SIGLA", 12, ""},
    {"Banda Um", "SEQBANDA1", 18, ""},   {"Kilos", "PESO", 22, ",0.00"},
    {"Banda Dois", "SEQBANDA2", 18, ""}, {"Kilos", "PESO2", 22, ",0.00"},
    {"Total", "TOTAL", 24, ",0.00"},     {"Desde", "PESO_INICIAL", 20, ",0.00"},
    {"Até", "PESO_FINAL", 20, ",0.00"},
};

// Also 190 wide in total. MEDIA comes ready from the statement, as an average can't be had by
// adding up the rows.
const Coluna kColunasResumo[] = {
    {"Classificação Kg", "CLASSIFICACAO", 50, ""},
    {"CG", "SIGLA", 16, ""},
    {"Qualidade", "QUALIDADE", 44, ""},
    {"Quantidade", "QUANTIDADE", 26, ",0.0"},
    {"Peso", "PESO", 28, ",0.00"},
    {"Média", "MEDIA", 26, ",0.00"},
};

// The widths add up to 154, which is why the rule above this summary's totals stops at 154 and not
// at 190.
const Coluna kColunasResumo2[] = {
    {"Espécie", "ESPECIE", 60, ""},
    {"Quantidade", "QUANTIDADE", 30, ",0.0"},
    {"Peso", "PESO", 34, ",0.00"},
    {"Média", "MEDIA", 30, ",0.00"},
};

} // namespace

// Returns a reference to text built once, on the first call; a caller that wants a variant must
// work on a copy, as SqlSobreLotesRelatorio does.
const QString& SqlRomaneioAbate()
{
    // ROW_NUMBER counts the carcasses by weighing id, and the bands follow from that number:
    // carcass 3 gets 2 * 3 - 1 = "0005" and 2 * 3 = "0006". The window MAX and SUMs repeat the
    // lot's totals on each row, so the page header can show the head count from whichever row is
    // current. The LEFT JOINs keep carcasses that lack a species, class, typification or quality.
    // A range end above 999.98 comes out as 0, so 999.99 gives 0 while 300 stays 300.
    static const QString sql = QStringLiteral(R"(SELECT /*PRG# 3362*/ X.*,
       LPAD(TO_CHAR(2 * X.NUMERO_CARCACA - 1), 4, '0') AS SEQBANDA1,
       LPAD(TO_CHAR(2 * X.NUMERO_CARCACA), 4, '0') AS SEQBANDA2,
       MAX(X.NUMERO_CARCACA) OVER () AS QUANTIDADE_CABECA,
       SUM(X.PESO) OVER () AS PESO_TOTAL1,
       SUM(X.PESO2) OVER () AS PESO_TOTAL2,
       SUM(X.TOTAL) OVER () AS TOTAL_GERAL
  FROM (SELECT ES.NOME AS ESTABELECIMENTO,
               EP.NOME,
               USER AS USUARIO,
               TRUNC(SYSDATE) AS DATA_IMPRESSA,
               SUBSTR(CASE WHEN TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE) IS NOT NULL
                           THEN TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE)
                           WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN EA.NOME
                           ELSE NVL(TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), EP.NOME)
                      END, 1, 100) AS PECUARISTA,
               PR.DESCRICAO AS PROPRIEDADE,
               PR.ENDERECO,
               CI.DESCRICAO AS CIDADE,
               L.DATA AS DATA_ABATE,
               TO_CHAR(L.DATA_FIM, 'HH24:MI') AS HORA_FIM,
               O.DATA_COMPRA,
               O.ID_ORDEM_COMPRA_GADO,
               IX.DESCRICAO AS MOEDA,
               TO_CHAR(NVL(PR.DISTANCIA_ASFALTO, 0) + NVL(PR.DISTANCIA_TERRA, 0)) || 'Km' AS DISTANCIA,
               RPAD(E.DESCRICAO || CASE WHEN T.CONDENACAO = 1 AND NVL(T.DESCONTO, 0) <> 0
                                        THEN ' ' || T.DESCRICAO END, 20) AS "ESPÉCIE",
               NVL(C.PESO1, 0) AS PESO,
               NVL(C.PESO2, 0) AS PESO2,
               E.DESCRICAO AS DESCRICAO_ESPECIE,
               NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS TOTAL,
               T.SIGLA,
               T.DESCRICAO AS "TIPIFICAÇÃO",
               CL.PESO_INICIAL,
               CASE WHEN CL.PESO_FINAL > 999.98 THEN 0 ELSE CL.PESO_FINAL END AS PESO_FINAL,
               Q.DESCRICAO AS "QUALIDADE",
               CL.DESCRICAO AS "CLASSIFICAÇÃO",
               C.ID_CARCACA_PESAGEM, C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM,
               C.ID_TIPIFICACAO_GADO, C.ID_QUALIDADE_CARCACA,
               L.NUMERO_LOTE,
               E.PESAGEM AS PESAGEM_UNICA,
               SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE, 1), 1, 60) AS CURRAL,
               %1 AS ORDEM,
               ROW_NUMBER() OVER (ORDER BY C.ID_CARCACA_PESAGEM, C.CARCACA1) AS NUMERO_CARCACA
          FROM TARVO_PEC.CARCACA_PESAGEM C
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
          LEFT JOIN TARVO_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
          LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
          LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
          LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
          LEFT JOIN TARVO_FIN.INDICE IX ON IX.CODIGO_INDICE = O.CODIGO_INDICE
          LEFT JOIN TARVO_PEC.ESTABELECIMENTO_ROMANEIO ES ON ES.CODIGO_EMPRESA = O.CODIGO_EMPRESA
          LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
          LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO
          LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA
          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) X
 ORDER BY X.NUMERO_CARCACA)")
                                   .arg(QLatin1String(kOrdemEspecie));
    // PECUARISTA takes the first source that applies: the lot's own name from the package, the
    // broker when the order has no owner, the order's name from the package, then the owner. The
    // %1 in the text is filled by arg(), so a literal % followed by a digit can't be added to the
    // statement without being taken for a placeholder.
    return sql;
}

// Three UNION ALL branches feed one grouping, and the separation flag lets through either the
// first two (one row a side) or the last (one row a carcass). With sides of 120 and 118 kg,
// separation gives 0.5 head of 120 and 0.5 of 118; under different typifications they average 240
// and 236, under the same one they make 1 head of 238. Side B falls back to side A's typification
// and quality when its own are null. A group holds at least half a head, so the averages never
// divide by zero.
const QString& SqlResumoRomaneioAbate()
{
    // Where the company separates the sides each is half a head of its own weight, side B under its
    // own typification and quality; elsewhere each carcass is one head of both sides.
    static const QString sql =
        QStringLiteral(R"(SELECT /*PRG# 3362*/ Z.*,
       ROUND(Z.PESO / Z.QUANTIDADE, 2) AS MEDIA,
       ROUND(Z.PESO_ESPECIE / Z.QUANTIDADE_ESPECIE, 2) AS MEDIA_ESPECIE,
       ROUND(Z.PESO_TOTAL / Z.QUANTIDADE_TOTAL, 2) AS MEDIA_TOTAL
  FROM (SELECT Y.*,
               SUM(Y.QUANTIDADE) OVER (PARTITION BY Y.ID_ESPECIE_GADO) AS QUANTIDADE_ESPECIE,
               SUM(Y.PESO) OVER (PARTITION BY Y.ID_ESPECIE_GADO) AS PESO_ESPECIE,
               SUM(Y.QUANTIDADE) OVER () AS QUANTIDADE_TOTAL,
               SUM(Y.PESO) OVER () AS PESO_TOTAL
          FROM (SELECT E.ID_ESPECIE_GADO, E.DESCRICAO AS ESPECIE, %1 AS ORDEM,
                       CL.DESCRICAO AS CLASSIFICACAO, CL.PESO_INICIAL, T.SIGLA, T.DESCRICAO AS TIPIFICACAO,
                       Q.DESCRICAO AS QUALIDADE, SUM(X.QUANTIDADE) AS QUANTIDADE, SUM(X.PESO) AS PESO
                  FROM (SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_TIPIFICACAO_GADO AS TIPIFICACAO,
                               C.ID_QUALIDADE_CARCACA AS QUALIDADE, NVL(C.PESO1, 0) AS PESO, 0.5 AS QUANTIDADE
                          FROM TARVO_PEC.CARCACA_PESAGEM C
                         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND B.SEPARA = 1
                        UNION ALL
                        SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM,
                               NVL(C.ID_TIPIFICACAO_GADO_B, C.ID_TIPIFICACAO_GADO),
                               NVL(C.ID_QUALIDADE_CARCACA_B, C.ID_QUALIDADE_CARCACA), NVL(C.PESO2, 0), 0.5
                          FROM TARVO_PEC.CARCACA_PESAGEM C
                         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND B.SEPARA = 1
                        UNION ALL
                        SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_TIPIFICACAO_GADO,
                               C.ID_QUALIDADE_CARCACA, NVL(C.PESO1, 0) + NVL(C.PESO2, 0), 1
                          FROM TARVO_PEC.CARCACA_PESAGEM C
                         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND B.SEPARA = 0) X
                  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ID_ESPECIE_GADO
                  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = X.ID_CLASSIFICACAO_PESAGEM
                  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIPIFICACAO
                  LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUALIDADE
                 GROUP BY E.ID_ESPECIE_GADO, E.DESCRICAO, CL.DESCRICAO, CL.PESO_INICIAL, T.SIGLA, T.DESCRICAO,
                          Q.DESCRICAO) Y) Z
 ORDER BY Z.ORDEM, Z.ID_ESPECIE_GADO, Z.SIGLA, Z.PESO_INICIAL DESC, Z.QUALIDADE)")
            .arg(QLatin1String(kOrdemEspecie))
            .replace(
                QStringLiteral("B.SEPARA"),
                QStringLiteral(
                    R"((SELECT CASE WHEN NVL(MAX(P.UTILIZA_DESCLASSIFICACAO_BANDA), 0) = 1 THEN 1 ELSE 0 END
                                    FROM TARVO_PEC.LOTE_ABATE LB
                                    JOIN TARVO_PEC.ORDEM_COMPRA_GADO OB ON OB.ID_ORDEM_COMPRA_GADO = LB.ID_ORDEM_COMPRA_GADO
                                    JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = OB.CODIGO_EMPRESA
                                   WHERE LB.ID_LOTE_ABATE = :ID_LOTE_ABATE))"));
    // B.SEPARA is no real column but a marker, swapped for a subquery that reads the company's
    // setting. The MAX makes that subquery return one row even without a PARAMETROS record, and
    // NVL then turns its null into 0, meaning whole carcasses. Averages for the species and the
    // lot are taken from summed weights and heads: 2 heads of 500 kg and 1 of 220 give 720 / 3 =
    // 240, not the 235 that averaging 250 and 220 would give.
    return sql;
}

// Counts one head a carcass whether or not the company separates the sides. Like the first summary
// it joins the species with an inner join, so carcasses without one drop out of both, and the two
// head totals agree because the half heads pair up.
const QString& SqlResumoRomaneioAbate2()
{
    static const QString sql = QStringLiteral(R"(SELECT /*PRG# 3362*/ Z.*,
       ROUND(Z.PESO / Z.QUANTIDADE, 2) AS MEDIA,
       ROUND(Z.PESO_TOTAL / Z.QUANTIDADE_TOTAL, 2) AS MEDIA_TOTAL
  FROM (SELECT Y.*, SUM(Y.QUANTIDADE) OVER () AS QUANTIDADE_TOTAL, SUM(Y.PESO) OVER () AS PESO_TOTAL
          FROM (SELECT E.ID_ESPECIE_GADO, E.DESCRICAO AS ESPECIE, %1 AS ORDEM, COUNT(*) AS QUANTIDADE,
                       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) AS PESO
                  FROM TARVO_PEC.CARCACA_PESAGEM C
                  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
                 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
                 GROUP BY E.ID_ESPECIE_GADO, E.DESCRICAO) Y) Z
 ORDER BY Z.ORDEM, Z.ID_ESPECIE_GADO)")
                                   .arg(QLatin1String(kOrdemEspecie));
    return sql;
}

// Works purely on the text: the condition must be spelled with exactly this name and spacing, or
// it stays as it was. The alias before it survives, so "C.ID_LOTE_ABATE = :ID_LOTE_ABATE" becomes
// "C.ID_LOTE_ABATE IN (...)". The first summary has the condition in its setting subquery as well,
// where MAX then separates the sides if one of the lots' companies does. The result needs
// :FILTRA_LOTE_ABATE and :ID_ORDEM_COMPRA_GADO bound in place of :ID_LOTE_ABATE.
QString SqlSobreLotesRelatorio(const QString& sqlDoLote)
{
    // replace() edits in place, hence the copy: the argument is a shared static. Both arms of the
    // UNION test the flag, so one of them yields no rows; over several lots the carcass numbering
    // runs on from one to the next.
    return QString(sqlDoLote)
        .replace(QStringLiteral("ID_LOTE_ABATE = :ID_LOTE_ABATE"),
                 QStringLiteral(R"(ID_LOTE_ABATE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI
                                     WHERE CI.CHAVE = 1 AND :FILTRA_LOTE_ABATE = 1
                                    UNION
                                    SELECT LR.ID_LOTE_ABATE FROM TARVO_PEC.LOTE_ABATE LR
                                     WHERE LR.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
                                       AND :FILTRA_LOTE_ABATE = 0))"));
}

// The report keeps the addresses of this object's own members (its data and the two subreports),
// so the object has to stay where it was built; the deleted copy operations guard that.
TRomaneioLayoutH::TRomaneioLayoutH(db::Query& romaneio, db::Query& resumo, db::Query& resumo2)
    : m_dados(romaneio), m_dadosResumo(resumo), m_dadosResumo2(resumo2)
{
    print::Report& r = Report;
    r.Title = QStringLiteral("Romaneio de Abate");
    r.Margins = {10, 8, 10, 8};
    r.Data = &m_dados;
    // The user name and logo are filled in when printing starts, not at construction. Both
    // elements are found by name, so renaming "lblUsuario" or "Logo" where they are created would
    // silently leave them blank.
    r.BeforePrint = [](print::Report& relatorio) {
        if (print::ReportElement* usuario = relatorio.PageFooter.Find(QStringLiteral("lblUsuario")))
            usuario->text = QStringLiteral("Usuário: ") + RetornaUsuario();
        if (print::ReportElement* logo = relatorio.PageHeader.Find(QStringLiteral("Logo")))
            logo->image = RetornaLogotipoEmpresa();
    };
    // Places the detail band's fields too, from the same column table as the titles; only the
    // height of that band is left to set below.
    MontaCabecalho();

    r.Detail.height = 4.5;
    r.PageFooter.height = 7;
    r.PageFooter.Add(print::ReportElement::Line(0, 1, 190, 1));
    // Created without text, as a place for BeforePrint to fill.
    Rotulo(r.PageFooter, {0, 2, 70, 4}, QString()).name = QStringLiteral("lblUsuario");
    Rotulo(r.PageFooter, {80, 2, 16, 4}, QStringLiteral("Emissão:"), 7, true);
    r.PageFooter.Add(print::ReportElement::System({96, 2, 40, 4}, print::SystemValue::DateTime)).font =
        print::ReportFont(7);
    r.PageFooter
        .Add(print::ReportElement::System({150, 2, 40, 4}, print::SystemValue::PageNumber,
                                          QStringLiteral("Pag.: "), Qt::AlignRight | Qt::AlignVCenter))
        .font = print::ReportFont(7);

    r.Summary.height = 8;
    r.Summary.Add(print::ReportElement::Line(0, 0.5, 190, 0.5));
    Rotulo(r.Summary, {1, 1.5, 40, 4.5}, QStringLiteral("TOTAL"), 8, true);
    // Reuses the column table of the titles, so a total stays under its column when a width
    // changes.
    Totais(kColunasCarcaca, {"PESO", "PESO2", "TOTAL"}, r.Summary, 1.5);
    // The order here is the printing order. The subreports are still empty at this point; it is
    // their addresses that are stored, and the two calls below fill them before anything prints.
    r.Summary.SubReports << &m_resumo << &m_resumo2;
    MontaResumo();
    MontaResumo2();
}

void TRomaneioLayoutH::MontaCabecalho()
{
    print::ReportBand& cab = Report.PageHeader;
    cab.height = 48;
    print::ReportElement logo = print::ReportElement::Picture({0, 0, 32, 18}, QImage());
    logo.name = QStringLiteral("Logo");
    cab.Add(logo);
    Rotulo(cab, {36, 0, 118, 8}, QStringLiteral("Romaneio de Abate"), 14, true, Qt::AlignCenter);
    Par(cab, 120, 10, 28, 42, QStringLiteral("Estabelecimento:"), "ESTABELECIMENTO");
    // Rows pairing a left and a right field. Only the right one has a format, so the date row,
    // which needs one on the left, is written after the loop.
    const struct
    {
        const char* rotuloEsquerda;
        const char* campoEsquerda;
        const char* rotuloDireita;
        const char* campoDireita;
        const char* formatoDireita;
    } linhas[] = {
        {"Pecuarista:", "PECUARISTA", "Lote:", "NUMERO_LOTE", ""},
        {"Propriedade:", "PROPRIEDADE", "OC:", "ID_ORDEM_COMPRA_GADO", ""},
        {"Endereço:", "ENDERECO", "Moeda:", "MOEDA", ""},
        {"Cidade:", "CIDADE", "Quantidade:", "QUANTIDADE_CABECA", ""},
    };
    // The four rows stand at 20, 24.5, 29 and 33.5, leaving y at 38 for the date row. The rule at
    // 42 follows right below it, so another row here means moving the rule, the column titles and
    // the band height down.
    double y = 20;
    for (const auto& l : linhas) {
        Par(cab, 0, y, 28, 90, QString::fromUtf8(l.rotuloEsquerda), l.campoEsquerda);
        Par(cab, 120, y, 22, 48, QString::fromUtf8(l.rotuloDireita), l.campoDireita,
            QString::fromUtf8(l.formatoDireita));
        y += 4.5;
    }
    Par(cab, 0, y, 28, 90, QStringLiteral("Data de Abate:"), "DATA_ABATE", QStringLiteral("dd/mm/yyyy"));
    Par(cab, 120, y, 22, 48, QStringLiteral("Curral:"), "CURRAL");
    cab.Add(print::ReportElement::Line(0, 42, 190, 42, 0.4));
    Colunas(kColunasCarcaca, cab, 42.5, Report.Detail);
    cab.Add(print::ReportElement::Line(0, 47.5, 190, 47.5));
}

// The grouping relies on the statement's ORDER BY, which sorts by ORDEM and then by
// ID_ESPECIE_GADO: rows of one species must arrive together or its header and footer would print
// more than once.
void TRomaneioLayoutH::MontaResumo()
{
    print::Report& s = m_resumo;
    s.Data = &m_dadosResumo;
    TituloComColunas(s, QStringLiteral("Resumo por Classificação"), kColunasResumo, 10);

    print::ReportGroup especie;
    especie.key = QStringLiteral("ID_ESPECIE_GADO");
    especie.header.height = 5;
    Dado(especie.header, {1, 0.5, 100, 4.5}, QStringLiteral("ESPECIE"), {}, 8, true);
    especie.footer.height = 6;
    especie.footer.Add(print::ReportElement::Line(0, 0.5, 190, 0.5));
    Rotulo(especie.footer, {1, 1, 60, 4.5}, QStringLiteral("Total da Espécie"), 7, true);
    // The species totals under the summary's columns.
    print::ReportBand coluna;
    // A scratch band that is never printed itself, used as a pattern for two sets of totals.
    // Aggregate::None is needed because the statement already repeats the total on each row:
    // summing 12 heads over three rows would show 36.
    Totais(kColunasResumo, {"QUANTIDADE", "PESO", "MEDIA"}, coluna, 1, print::Aggregate::None);
    // Takes copies, so the pattern keeps its bare field names; the loop for the grand total can
    // then make QUANTIDADE_TOTAL instead of QUANTIDADE_ESPECIE_TOTAL.
    for (print::ReportElement e : coluna.elements) {
        e.field += QStringLiteral("_ESPECIE");
        especie.footer.Add(e);
    }
    // Added once both bands are complete, since the local group ends with this method.
    s.Groups << especie;

    s.Summary.height = 7;
    s.Summary.Add(print::ReportElement::Line(0, 0.5, 190, 0.5, 0.4));
    Rotulo(s.Summary, {1, 1.5, 60, 4.5}, QStringLiteral("Total Geral"), 7, true);
    for (print::ReportElement e : coluna.elements) {
        e.field += QStringLiteral("_TOTAL");
        // The pattern was laid out at 1; this lowers the totals to the height of their label.
        e.rect.moveTop(1.5);
        s.Summary.Add(e);
    }
}

void TRomaneioLayoutH::MontaResumo2()
{
    print::Report& s = m_resumo2;
    s.Data = &m_dadosResumo2;
    TituloComColunas(s, QStringLiteral("Resumo por Espécie"), kColunasResumo2, 10);

    print::ReportBand& fim = s.Summary;
    fim.height = 16;
    fim.Add(print::ReportElement::Line(0, 0.5, 154, 0.5));
    // The lot's totals are printed as labelled lines, not under the columns. The formats are
    // references to this source's constants, which outlive the table.
    const struct
    {
        const char* rotulo;
        const char* campo;
        const QString& formato;
    } linhas[] = {
        {"Quantidade de Animais", "QUANTIDADE_TOTAL", kCabecas},
        {"Total Kg", "PESO_TOTAL", kPeso},
        {"Média Kg", "MEDIA_TOTAL", kPeso},
    };
    // The lines fall at 1, 6 and 11, and the last ends at 15.5, just inside the band's 16; a
    // fourth needs a taller band.
    double y = 1;
    for (const auto& l : linhas) {
        Rotulo(fim, {1, y, 60, 4.5}, QString::fromUtf8(l.rotulo), 7, true);
        Dado(fim, {60, y, 34, 4.5}, QString::fromUtf8(l.campo), l.formato, 7, true,
             Qt::AlignRight | Qt::AlignVCenter);
        y += 5;
    }
}
