/*
 * Builds a printed slaughter report for one lot from a set of SQL texts and a tree of nested
 * report objects. The SQL functions supply the carcass rows and the summaries, doing the rounding
 * and most totals in the database so that the bands largely just place fields. The constructor
 * lays out the header, the carcass list and the sub-reports hung on the main summary. Printing
 * then runs through callbacks: the main one saves the closing figures and fills in the user and
 * logo, and the species block reopens its three detail queries for each species. Column names in
 * the SQL, the column tables and the bands must agree, since they are matched only by text.
 */
#include "printouts/RomaneioLayoutM.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "printouts/ElementosRelatorio.h"
#include "printouts/RomaneioPesagem.h"

#include <iterator>

using namespace elementos_relatorio;

namespace romaneio_layout_m {

namespace {

// The lot's price lines of the order's weight type (P, with the class CL and typification T).
const char* const kPrecosDoLote = R"(FROM TARVO_PEC.LOTE_ABATE_PRECO P
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
          LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
         WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND P.TIPO_PESO = DECODE(O.PESO_MORTO, 1, 'M', 'V'))";

// Half heads per typification or quality, sanitary-slaughter animals included.
QString PorMetades(const char* colunas, const char* tabela, const char* chave, const char* colunaMetade,
                   const char* filtro)
{
    // The six texts go in through a single arg call, which replaces all the markers in one pass,
    // so a percent sign inside an inserted fragment is not taken for another marker. The inner
    // join drops halves that have no typification or quality. Grouping is by description, so two
    // codes with the same description share a line.
    return QStringLiteral(R"(SELECT /*PRG# 3362*/ %1
  FROM %2
  JOIN %3 D ON D.%4 = X.%5
 WHERE %6
 GROUP BY D.DESCRICAO
 ORDER BY D.DESCRICAO)")
        .arg(QLatin1String(colunas), SqlMetadesCarcacas(true), QLatin1String(tabela), QLatin1String(chave),
             QLatin1String(colunaMetade), QLatin1String(filtro));
}

} // namespace

// Works in three levels: X gives one row per carcass, Z adds window totals for the lot and the
// species, and the outer select derives averages from them. Every row therefore carries the lot's
// totals, and any one row is enough to read them. A missing half weight counts as zero, or the sum
// would become null. Two carcasses totalling 1000 kg give 66.667 arrobas and an average of 33.334,
// since the average divides the already rounded arrobas.
const QString& SqlLayoutM()
{
    static const QString sql = QStringLiteral(R"(SELECT /*PRG# 3362*/ Z.*,
       ROUND(TRUNC(Z.TOTAL_GERAL / 15, 4), 3) AS TOTAL_GERAL_ARROBA,
       ROUND(ROUND(TRUNC(Z.TOTAL_GERAL / 15, 4), 3) / Z.QUANTIDADE_CABECA, 3) AS TOTAL_MEDIA_ARROBA,
       ROUND(TRUNC(Z.TOTAL_GERAL / Z.QUANTIDADE_CABECA, 4), 3) AS TOTAL_GERAL_MEDIA,
       ROUND(Z.PESO_KG_ESP / Z.QTD_ANIMAL_ESP, 3) AS MEDIA_KG_ESP,
       ROUND(TRUNC(Z.PESO_KG_ESP / 15, 4), 3) AS PESO_ARROBA_ESP,
       ROUND(ROUND(TRUNC(Z.PESO_KG_ESP / 15, 4), 3) / Z.QTD_ANIMAL_ESP, 3) AS MEDIA_ARROBA_ESP
  FROM (SELECT X.*,
               ROUND(TRUNC(X.PESO / 15, 4), 3) AS PESO_ARROBA,
               ROUND(TRUNC(X.PESO2 / 15, 4), 3) AS PESO_ARROBA2,
               ROUND(TRUNC(X.TOTAL / 15, 4), 3) AS TOTAL_ARROBA,
               MIN(X.ID_CARCACA_PESAGEM) OVER () AS PRIMEIRA_CABECA,
               MAX(X.ID_CARCACA_PESAGEM) OVER () AS ULTIMA_CABECA,
               ROW_NUMBER() OVER (ORDER BY X.ID_CARCACA_PESAGEM) AS NUMERO_CARCACA,
               SUM(X.TOTAL) OVER () AS TOTAL_GERAL,
               COUNT(*) OVER () AS QUANTIDADE_CABECA,
               COUNT(*) OVER (PARTITION BY X.ID_ESPECIE_GADO) AS QTD_ANIMAL_ESP,
               SUM(X.TOTAL) OVER (PARTITION BY X.ID_ESPECIE_GADO) AS PESO_KG_ESP
          FROM (SELECT L.OBSERVACOES,
                       D.SIGLA || ' - ' || D.DESCRICAO AS DESCRICAO_DESTINO,
                       TRIM(CASE WHEN TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE) IS NOT NULL
                                 THEN TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE)
                                 ELSE NVL(TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), EP.NOME)
                            END) AS PECUARISTA,
                       PR.DESCRICAO AS PROPRIEDADE,
                       PR.ENDERECO,
                       CI.DESCRICAO AS CIDADE,
                       CI.UF,
                       TO_CHAR(L.DATA_INICIO, 'DD/MM/YYYY') AS DATA_INICIO,
                       TO_CHAR(L.DATA_INICIO, 'HH24:MI') AS HORA_INICIO,
                       O.ID_ORDEM_COMPRA_GADO,
                       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE),
                              1, 200) AS ESPECIE,
                       NVL(C.PESO1, 0) AS PESO,
                       NVL(C.PESO2, 0) AS PESO2,
                       E.DESCRICAO AS DESCRICAO_ESPECIE,
                       NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS TOTAL,
                       C.ID_CARCACA_PESAGEM, C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO,
                       L.NUMERO_LOTE
                  FROM TARVO_PEC.CARCACA_PESAGEM C
                  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE
                  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                  LEFT JOIN TARVO_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
                  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
                  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
                  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
                  LEFT JOIN TARVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
                  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
                 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) X) Z
 ORDER BY Z.ID_CARCACA_PESAGEM)");
    return sql;
}

// Totals per species over the carcasses between the two limits, plus one head at its average
// weight for each sanitary-slaughter row. Its head count can therefore exceed the one in the
// carcass list. The arroba average comes straight from the kilos, so 1000 kg over 2 heads gives
// 33.333 here, where SqlLayoutM gives 33.334. The lot's bind is LOTE_ABATE in this query, not
// ID_LOTE_ABATE as in the others.
const QString& SqlTotalGeral()
{
    static const QString sql =
        QStringLiteral(R"(SELECT /*PRG# 3362*/ E.ID_ESPECIE_GADO, E.DESCRICAO, Y.PESO, Y.QUANTIDADE,
       ROUND(TRUNC(Y.PESO / Y.QUANTIDADE, 4), 3) AS MEDIA_KG,
       ROUND(TRUNC(Y.PESO / 15 / Y.QUANTIDADE, 4), 3) AS MEDIA_ARROBA,
       ROUND(TRUNC(Y.PESO / 15, 4), 3) AS ARROBA
  FROM (SELECT X.ID_ESPECIE_GADO, SUM(X.PESO) AS PESO, COUNT(*) AS QUANTIDADE
          FROM (SELECT C.ID_ESPECIE_GADO, NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS PESO
                  FROM TARVO_PEC.CARCACA_PESAGEM C
                 WHERE C.ID_LOTE_ABATE = :LOTE_ABATE
                   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
                UNION ALL
                SELECT S.ID_ESPECIE_GADO, NVL(S.PESO_MEDIO, 0)
                  FROM TARVO_PEC.ABATE_SANITARIO S
                 WHERE S.ID_LOTE_ABATE = :LOTE_ABATE) X
         GROUP BY X.ID_ESPECIE_GADO) Y
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = Y.ID_ESPECIE_GADO
 ORDER BY E.ID_ESPECIE_GADO)");
    return sql;
}

// One row per class and unit price, so a class bought at two prices takes two lines. MIN of
// PESO_INICIAL keeps the starting weight out of the grouping while still ordering the classes from
// light to heavy. The quantities come from price lines and may add up to zero; NULLIF then leaves
// the averages null instead of raising a division error. QUANTIDADE_ESPECIE repeats the species'
// head total on each row for the summary line.
const QString& SqlClassificacao()
{
    // Rendering typifications are no price class of the species.
    static const QString sql = QStringLiteral(R"(SELECT /*PRG# 3362*/ Y.*,
       ROUND(TRUNC(Y.PESO / 15, 4), 3) AS TOTAL_ARROBA,
       ROUND(Y.PESO / NULLIF(Y.QUANTIDADE, 0), 2) AS MEDIA,
       ROUND(ROUND(TRUNC(Y.PESO / 15, 4), 3) / NULLIF(Y.QUANTIDADE, 0), 3) AS MEDIA_ARROBA,
       SUM(Y.QUANTIDADE) OVER () AS QUANTIDADE_ESPECIE
  FROM (SELECT CL.DESCRICAO, P.VALOR_UNITARIO AS VALOR, MIN(CL.PESO_INICIAL) AS PESO_INICIAL,
               SUM(P.QUANTIDADE) AS QUANTIDADE, SUM(P.PESO_LIQUIDO) AS PESO
          %1
           AND P.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
           AND NVL(T.GRAXARIA, 0) = 0
         GROUP BY CL.DESCRICAO, P.VALOR_UNITARIO) Y
 ORDER BY Y.PESO_INICIAL, Y.DESCRICAO, Y.VALOR)")
                                   .arg(QLatin1String(kPrecosDoLote));
    return sql;
}

// Rendering typifications are left out here too; SqlCondenados lists the carcasses that have them.
// NVL keeps typifications whose flag was never filled in.
const QString& SqlTipificacao()
{
    static const QString sql = PorMetades("D.DESCRICAO, SUM(X.QUANTIDADE) AS QUANTIDADE, SUM(X.PESO) AS PESO",
                                          "TARVO_PEC.TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO", "TIPIFICACAO",
                                          "NVL(D.GRAXARIA, 0) = 0");
    return sql;
}

const QString& SqlQualidade()
{
    // MEDIA divides by the number of half rows, not by QUANTIDADE: two rows of half a head
    // weighing 120 and 124 kg average 122, not 244. The condition 1 = 1 only fills the WHERE that
    // the shared template requires.
    static const QString sql =
        PorMetades("D.DESCRICAO, SUM(X.QUANTIDADE) AS QUANTIDADE, SUM(X.PESO) AS PESO, "
                   "ROUND(TRUNC(SUM(X.PESO), 4) / COUNT(*), 3) AS MEDIA",
                   "TARVO_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA", "QUALIDADE", "1 = 1");
    return sql;
}

// An aggregate without GROUP BY returns exactly one row, and NVL turns its nulls into zero, so a
// lot without price lines still yields a row of zeros. Rendering typifications are not filtered
// out, so the total can exceed the sum of the class lines in the species blocks.
const QString& SqlTotalGeralClassi()
{
    static const QString sql = QStringLiteral(R"(SELECT /*PRG# 3362*/ NVL(SUM(P.QUANTIDADE), 0) AS QUANTIDADE,
       NVL(SUM(P.PESO_LIQUIDO), 0) AS PESO,
       ROUND(TRUNC(NVL(SUM(P.PESO_LIQUIDO), 0) / 15, 4), 3) AS ARROBA
          %1)")
                                   .arg(QLatin1String(kPrecosDoLote));
    return sql;
}

// The inner grouping includes the unit value because the price has to be constant within each sum.
// For example, 150 kg at 300 is 10 arrobas or 3000, and 75 kg at 280 is 5 arrobas or 1400, so the
// species is worth 4400. TOTAL adds the rounded species values, which makes it agree with the
// lines printed above it.
const QString& SqlAnimaisDetalhe()
{
    // Each unit value's arrobas priced and rounded on their own, then the species, then the lot.
    static const QString sql =
        QStringLiteral(R"(SELECT /*PRG# 3362*/ W.*, ROUND(SUM(W.VALOR) OVER (), 3) AS TOTAL
  FROM (SELECT V.ID_ESPECIE_GADO, E.DESCRICAO AS ESPECIE, ROUND(SUM(V.PRODUTO), 3) AS VALOR
          FROM (SELECT P.ID_ESPECIE_GADO, ROUND(SUM(P.PESO_LIQUIDO) / 15 * P.VALOR_UNITARIO, 3) AS PRODUTO
          %1
                 GROUP BY P.ID_ESPECIE_GADO, P.VALOR_UNITARIO) V
          JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = V.ID_ESPECIE_GADO
         GROUP BY V.ID_ESPECIE_GADO, E.DESCRICAO) W
 ORDER BY W.ID_ESPECIE_GADO)")
            .arg(QLatin1String(kPrecosDoLote));
    return sql;
}

// Counts whole carcasses whose own typification is marked for rendering. The left join keeps those
// without a weight class, with an empty class name. Typification is part of the grouping but has
// no printed column, so one class can show two lines with the same name. Each group has at least
// one carcass, so the average needs no guard against zero.
const QString& SqlCondenados()
{
    static const QString sql = QStringLiteral(R"(SELECT /*PRG# 3362*/ Y.*,
       ROUND(ROUND(TRUNC(Y.PESO / 15, 4), 3) / Y.QUANTIDADE, 3) AS MEDIA_ARROBA,
       ROUND(Y.PESO, 3) AS TOTAL_KG,
       SUM(Y.QUANTIDADE) OVER (PARTITION BY Y.ID_ESPECIE_GADO) AS QUANTIDADE_ESPECIE
  FROM (SELECT C.ID_ESPECIE_GADO, E.DESCRICAO AS ESPECIE, CL.DESCRICAO AS CLASSIFICACAO, CL.PESO_INICIAL,
               T.DESCRICAO AS TIPIFICACAO, COUNT(*) AS QUANTIDADE,
               SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) AS PESO
          FROM TARVO_PEC.CARCACA_PESAGEM C
          JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO
          JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND T.GRAXARIA = 1
         GROUP BY C.ID_ESPECIE_GADO, E.DESCRICAO, CL.DESCRICAO, CL.PESO_INICIAL, T.DESCRICAO) Y
 ORDER BY Y.ID_ESPECIE_GADO, Y.PESO_INICIAL, Y.CLASSIFICACAO)");
    return sql;
}

} // namespace romaneio_layout_m

namespace {

const QString kKg = QStringLiteral(",0.00");
const QString kArroba = QStringLiteral(",0.000");
// Head counts keep one decimal because the typification and quality tables count half heads.
const QString kCabecas = QStringLiteral("0000.0");
// Usable width for full-width rules; a column table plus its offset must stay within it.
constexpr double kLargura = 190;

// Each entry gives the heading, the field, the width and the number format. The widths add up to
// 186, which is why the rules of the species header and footer end at kLargura - 4; change them
// together.
const Coluna kColunasCarcaca[] = {
    {"Seq", "NUMERO_CARCACA", 16, "0"},     {"Produto", "DESCRICAO_ESPECIE", 54, ""},
    {"Peso A", "PESO", 28, ",0.00"},        {"Peso B", "PESO2", 28, ",0.00"},
    {"Peso Liquído", "TOTAL", 30, ",0.00"}, {"Peso @", "TOTAL_ARROBA", 30, ",0.000"},
};

// The widths add up to 184, the length of the rule above this table's total line.
const Coluna kColunasClassificacao[] = {
    {"Classificação", "DESCRICAO", 46, ""},
    {"Qtd", "QUANTIDADE", 18, "0000.0"},
    {"Peso", "PESO", 26, ",0.00"},
    {"Média", "MEDIA", 22, ",0.00"},
    {"Média@", "MEDIA_ARROBA", 22, ",0.000"},
    {"Valor@", "VALOR", 24, ",0.00"},
    {"Total@", "TOTAL_ARROBA", 26, ",0.000"},
};

const Coluna kColunasTipificacao[] = {
    {"Tipificação", "DESCRICAO", 64, ""},
    {"Qtd", "QUANTIDADE", 18, "0000.0"},
    {"Peso", "PESO", 26, ",0.00"},
};

const Coluna kColunasQualidade[] = {
    {"Qualidade", "DESCRICAO", 64, ""},
    {"Qtd", "QUANTIDADE", 18, "0000.0"},
    {"Peso", "PESO", 26, ",0.00"},
    {"Média", "MEDIA", 22, ",0.000"},
};

// The widths add up to 130, the length of the rule in the summary. The first two columns end at 64
// and 82, and the zero labels in MontaCondenados are placed by hand from those positions.
const Coluna kColunasCondenados[] = {
    {"Classificação", "CLASSIFICACAO", 64, ""},
    {"Qtd", "QUANTIDADE", 18, "0000.0"},
    {"Peso", "PESO", 26, ",0.00"},
    {"Media@", "MEDIA_ARROBA", 22, ",0.000"},
};

// The lot's closing figures, read from the first carcass row before the report walks the rows.
const struct
{
    const char* rotulo;
    const char* campo;
    // A reference to one of the format strings above, so those must stay alive as long as this
    // table.
    const QString& formato;
} kFechamento[] = {
    {"Qtd. de Animais:", "QUANTIDADE_CABECA", kCabecas},
    {"Total Kg:", "TOTAL_GERAL", kKg},
    {"Total @:", "TOTAL_GERAL_ARROBA", kArroba},
    {"Média por cabeça @:", "TOTAL_MEDIA_ARROBA", kArroba},
    {"Média Kg:", "TOTAL_GERAL_MEDIA", kArroba},
};

} // namespace

// Every query pointer is dereferenced here, so none may be null, and the queries must outlive this
// object because the callbacks go on using them. Those callbacks capture this and the sub-reports
// are linked by address, so the object has to stay where it was built.
TRomaneioLayoutM::TRomaneioLayoutM(const TConsultasLayoutM& consultas)
    : m_consultas(consultas), m_dados(*consultas.Q_LayoutM), m_dadosTotalGeral(*consultas.Q_TotalGeral),
      m_dadosClassificacao(*consultas.Q_Classificacao), m_dadosTipificacao(*consultas.Q_Tipificacao),
      m_dadosQualidade(*consultas.Q_Qualidade), m_dadosTotalClassi(*consultas.Q_TotalGeral_Classi),
      m_dadosAnimais(*consultas.Q_Animais_Detalhe), m_dadosCondenados(*consultas.Q_Condenados)
{
    print::Report& r = Report;
    r.Title = QStringLiteral("Romaneio de Abate");
    r.Margins = {10, 8, 10, 8};
    r.Data = &m_dados;
    r.BeforePrint = [this](print::Report&) { AntesDeImprimir(); };
    MontaCabecalho();
    MontaCarcacas();

    r.PageFooter.height = 7;
    r.PageFooter.Add(print::ReportElement::Line(0, 1, kLargura, 1));
    Rotulo(r.PageFooter, {0, 2, 16, 4}, QStringLiteral("Emissão:"), 7, true);
    r.PageFooter.Add(print::ReportElement::System({16, 2, 40, 4}, print::SystemValue::DateTime)).font =
        print::ReportFont(7);
    Rotulo(r.PageFooter, {70, 2, 26, 4}, QStringLiteral("Nome Usuário:"), 7, true);
    // Left empty and named so that AntesDeImprimir can find it and fill in the user at print time.
    Rotulo(r.PageFooter, {96, 2, 50, 4}, QString()).name = QStringLiteral("lblUsuario");
    Rotulo(r.PageFooter, {160, 2, 12, 4}, QStringLiteral("Pag.:"), 7, true,
           Qt::AlignRight | Qt::AlignVCenter);
    r.PageFooter.Add(print::ReportElement::System({172, 2, 18, 4}, print::SystemValue::PageNumber)).font =
        print::ReportFont(7);

    r.Summary.height = 2;
    // The order of this list is the order on paper: species blocks, lot total, value per species,
    // condemned carcasses, closing figures.
    r.Summary.SubReports << &m_totalGeral << &m_totalClassi << &m_animais << &m_condenados << &m_fechamento;
    MontaResumoEspecie();
    MontaTotais();
    MontaCondenados();
    MontaFechamento();
}

void TRomaneioLayoutM::MontaCabecalho()
{
    print::ReportBand& cab = Report.TitleBand;
    cab.height = 44;
    // Only reserves the space with an empty image; AntesDeImprimir looks the element up by this
    // name and loads the picture on the first print.
    print::ReportElement logo = print::ReportElement::Picture({0, 0, 32, 18}, QImage());
    logo.name = QStringLiteral("Logo");
    cab.Add(logo);
    Rotulo(cab, {36, 0, 118, 8}, QStringLiteral("Romaneio de Abate"), 14, true, Qt::AlignCenter);
    const struct
    {
        const char* rotulo;
        const char* campo;
        double x, y, larguraRotulo, larguraValor;
        const char* formato;
    } pares[] = {
        {"Pecuarista:", "PECUARISTA", 0, 20, 22, 96, ""},
        {"Lote:", "NUMERO_LOTE", 124, 20, 16, 50, ""},
        {"Propriedade:", "PROPRIEDADE", 0, 24.5, 22, 96, ""},
        {"OC:", "ID_ORDEM_COMPRA_GADO", 124, 24.5, 16, 50, ""},
        {"Cidade:", "CIDADE", 0, 29, 22, 70, ""},
        {"UF:", "UF", 94, 29, 8, 18, ""},
        {"Data:", "DATA_INICIO", 124, 29, 16, 22, ""},
        {"Hora:", "HORA_INICIO", 162, 29, 12, 16, ""},
        // The head count: the designed field's own column does not exist.
        {"Quantidade:", "QUANTIDADE_CABECA", 0, 33.5, 22, 30, "0000.0"},
        {"Espécie:", "ESPECIE", 56, 33.5, 16, 62, ""},
        {"Destino:", "DESCRICAO_DESTINO", 124, 33.5, 16, 50, ""},
        {"OBS:", "OBSERVACOES", 0, 38, 22, 168, ""},
    };
    for (const auto& p : pares)
        Par(cab, p.x, p.y, p.larguraRotulo, p.larguraValor, QString::fromUtf8(p.rotulo), p.campo,
            QString::fromUtf8(p.formato));
    cab.Add(print::ReportElement::Line(0, 43.5, kLargura, 43.5, 0.4));
}

// Lists the carcasses grouped by species. Colunas places the headings in the group header and the
// matching fields in the detail band from the same table, so the two stay aligned.
void TRomaneioLayoutM::MontaCarcacas()
{
    print::ReportGroup especie;
    especie.key = QStringLiteral("ID_ESPECIE_GADO");
    especie.header.height = 12;
    Dado(especie.header, {0, 1, 6, 5}, QStringLiteral("ID_ESPECIE_GADO"), {}, 9, true);
    Rotulo(especie.header, {6, 1, 4, 5}, QStringLiteral("-"), 9, true);
    Dado(especie.header, {10, 1, 100, 5}, QStringLiteral("DESCRICAO_ESPECIE"), {}, 9, true);
    Report.Detail.height = 4.5;
    Colunas(kColunasCarcaca, especie.header, 6.5, Report.Detail);
    especie.header.Add(print::ReportElement::Line(0, 11.5, kLargura - 4, 11.5));

    especie.footer.height = 16;
    especie.footer.Add(print::ReportElement::Line(0, 0.5, kLargura - 4, 0.5));
    // These fields are window totals already repeated on each row of the species, so the footer
    // reads them as they are instead of adding up the rows.
    const struct
    {
        const char* rotulo;
        const char* campo;
        const QString& formato;
        double x, y;
    } totais[] = {
        {"Qtd. de Animais:", "QTD_ANIMAL_ESP", kCabecas, 0, 1},
        {"Total Kg:", "PESO_KG_ESP", kKg, 64, 1},
        {"Total @:", "PESO_ARROBA_ESP", kArroba, 128, 1},
        {"Média por cabeça @:", "MEDIA_ARROBA_ESP", kArroba, 0, 6},
        {"Média Kg:", "MEDIA_KG_ESP", kArroba, 64, 6},
    };
    for (const auto& t : totais) {
        // Label and value take 32 + 28 = 60 of the 64 units between columns, leaving a gap of 4.
        Rotulo(especie.footer, {t.x, t.y, 32, 4.5}, QString::fromUtf8(t.rotulo), 7, true);
        Dado(especie.footer, {t.x + 32, t.y, 28, 4.5}, QString::fromUtf8(t.campo), t.formato, 7, true,
             Qt::AlignRight | Qt::AlignVCenter);
    }
    Report.Groups << especie;
}

void TRomaneioLayoutM::MontaResumoEspecie()
{
    // One block per species: its totals, then its classes, typifications and qualities.
    print::Report& s = m_totalGeral;
    s.Data = &m_dadosTotalGeral;
    s.PrintIfEmpty = false;
    print::ReportBand& d = s.Detail;
    d.height = 13;
    d.Add(print::ReportElement::Line(0, 2, kLargura, 2, 0.4));
    Dado(d, {0, 3, 6, 5}, QStringLiteral("ID_ESPECIE_GADO"), {}, 9, true);
    Rotulo(d, {6, 3, 4, 5}, QStringLiteral("-"), 9, true);
    Dado(d, {10, 3, 70, 5}, QStringLiteral("DESCRICAO"), {}, 9, true);
    const struct
    {
        const char* rotulo;
        const char* campo;
        const QString& formato;
        double x;
    } itens[] = {
        {"Qtd", "QUANTIDADE", kCabecas, 0},    {"Kg", "PESO", kKg, 38},
        {"Média Kg", "MEDIA_KG", kArroba, 76}, {"Média @", "MEDIA_ARROBA", kArroba, 114},
        {"Total @", "ARROBA", kArroba, 152},
    };
    for (const auto& i : itens) {
        Rotulo(d, {i.x, 8, 14, 4.5}, QString::fromUtf8(i.rotulo), 7, true);
        Dado(d, {i.x + 14, 8, 22, 4.5}, QString::fromUtf8(i.campo), i.formato, 7, false,
             Qt::AlignRight | Qt::AlignVCenter);
    }
    // Has to run before the band's sub-reports, which would otherwise read the rows of the
    // previous species.
    d.BeforePrint = [this](print::ReportBand&) { AbreResumosDaEspecie(); };
    d.SubReports << &m_classificacao << &m_tipificacao << &m_qualidade;

    m_classificacao.Data = &m_dadosClassificacao;
    TituloComColunas(m_classificacao, QStringLiteral("Classificação"), kColunasClassificacao);
    m_classificacao.Summary.height = 6;
    m_classificacao.Summary.Add(print::ReportElement::Line(0, 0.5, 184, 0.5));
    Rotulo(m_classificacao.Summary, {1, 1, 44, 4.5}, QStringLiteral("Total Produto:"), 7, true);
    // Creates the quantity cell without an aggregate, then points it at QUANTIDADE_ESPECIE, the
    // total the query already carries on every row. The lookup relies on Totais naming its cells
    // total_ plus the field name.
    Totais(kColunasClassificacao, {"QUANTIDADE"}, m_classificacao.Summary, 1, print::Aggregate::None);
    if (print::ReportElement* q = m_classificacao.Summary.Find(QStringLiteral("total_QUANTIDADE")))
        q->field = QStringLiteral("QUANTIDADE_ESPECIE");
    Totais(kColunasClassificacao, {"PESO", "TOTAL_ARROBA"}, m_classificacao.Summary, 1);

    m_tipificacao.Data = &m_dadosTipificacao;
    TituloComColunas(m_tipificacao, QStringLiteral("Tipificação"), kColunasTipificacao);
    m_qualidade.Data = &m_dadosQualidade;
    TituloComColunas(m_qualidade, QStringLiteral("Qualidade"), kColunasQualidade);
}

// Reopens the three detail queries for the species on the current row of Q_TotalGeral. That query
// must be open, with its lot and carcass limits already bound, because its parameters are the
// source of the values copied here.
void TRomaneioLayoutM::AbreResumosDaEspecie()
{
    const TConsultasLayoutM& c = m_consultas;
    const QVariant especie = c.Q_TotalGeral->FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value();
    const QVariant lote = c.Q_TotalGeral->ParamByName(QStringLiteral("LOTE_ABATE"))->Value;
    for (db::Query* q : {c.Q_Classificacao, c.Q_Tipificacao, c.Q_Qualidade}) {
        // Closed first so that the new parameter values take effect when the query opens again.
        q->Close();
        q->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
        q->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
        // The class query reads price lines and has no carcass limits to bind; the other two work
        // on carcass halves and take the same range as the species totals.
        if (q != c.Q_Classificacao) {
            for (const char* limite : {"PRIMEIRA_CABECA", "ULTIMA_CABECA"})
                q->ParamByName(QLatin1String(limite))->Value =
                    c.Q_TotalGeral->ParamByName(QLatin1String(limite))->Value;
        }
        q->Open();
    }
}

void TRomaneioLayoutM::MontaTotais()
{
    print::Report& t = m_totalClassi;
    t.Data = &m_dadosTotalClassi;
    t.Detail.height = 9;
    t.Detail.Add(print::ReportElement::Line(0, 2, kLargura, 2, 0.4));
    Rotulo(t.Detail, {0, 3.5, 30, 4.5}, QStringLiteral("Total Geral:"), 8, true);
    Dado(t.Detail, {30, 3.5, 24, 4.5}, QStringLiteral("QUANTIDADE"), kCabecas, 8, true,
         Qt::AlignRight | Qt::AlignVCenter);
    Dado(t.Detail, {58, 3.5, 34, 4.5}, QStringLiteral("PESO"), kKg, 8, true,
         Qt::AlignRight | Qt::AlignVCenter);
    Rotulo(t.Detail, {93, 3.5, 8, 4.5}, QStringLiteral("Kg"), 8, true);
    Dado(t.Detail, {104, 3.5, 34, 4.5}, QStringLiteral("ARROBA"), kArroba, 8, true,
         Qt::AlignRight | Qt::AlignVCenter);
    Rotulo(t.Detail, {139, 3.5, 8, 4.5}, QStringLiteral("@"), 8, true);

    print::Report& a = m_animais;
    a.Data = &m_dadosAnimais;
    a.TitleBand.height = 10;
    Rotulo(a.TitleBand, {0, 3, 60, 5}, QStringLiteral("Animal"), 8, true);
    Rotulo(a.TitleBand, {60, 3, 40, 5}, QStringLiteral("Valor T."), 8, true,
           Qt::AlignRight | Qt::AlignVCenter);
    a.TitleBand.Add(print::ReportElement::Line(0, 9.5, 100, 9.5));
    a.Detail.height = 4.5;
    Dado(a.Detail, {1, 0.25, 59, 4}, QStringLiteral("ESPECIE"));
    Dado(a.Detail, {60, 0.25, 40, 4}, QStringLiteral("VALOR"), kArroba, 7, false,
         Qt::AlignRight | Qt::AlignVCenter);
    a.Summary.height = 6;
    a.Summary.Add(print::ReportElement::Line(0, 0.5, 100, 0.5));
    Rotulo(a.Summary, {1, 1, 59, 4.5}, QStringLiteral("Total Romaneio"), 7, true);
    // TOTAL is the same on every row of the query, so the summary can print it without an
    // aggregate.
    Dado(a.Summary, {60, 1, 40, 4.5}, QStringLiteral("TOTAL"), kArroba, 7, true,
         Qt::AlignRight | Qt::AlignVCenter);
}

void TRomaneioLayoutM::MontaCondenados()
{
    print::Report& s = m_condenados;
    s.Data = &m_dadosCondenados;
    TituloComColunas(s, QStringLiteral("Condenados"), kColunasCondenados);
    print::ReportGroup especie;
    especie.key = QStringLiteral("ID_ESPECIE_GADO");
    especie.header.height = 5;
    Dado(especie.header, {1, 0.5, 100, 4.5}, QStringLiteral("ESPECIE"), {}, 7, true);
    s.Groups << especie;

    print::ReportBand& fim = s.Summary;
    fim.height = 6;
    fim.Add(print::ReportElement::Line(0, 0.5, 130, 0.5));
    Rotulo(fim, {1, 1, 60, 4.5}, QStringLiteral("Total Condenados:"), 7, true);
    Totais(kColunasCondenados, {"QUANTIDADE", "PESO"}, fim, 1);
    // With no condemned carcass the totals read as zero in the plant's own way.
    Rotulo(fim, {64.5, 1, 17, 4.5}, QStringLiteral("0"), 7, true, Qt::AlignRight | Qt::AlignVCenter).name =
        QStringLiteral("zero_QUANTIDADE");
    Rotulo(fim, {82.5, 1, 25, 4.5}, QStringLiteral("0,0"), 7, true, Qt::AlignRight | Qt::AlignVCenter).name =
        QStringLiteral("zero_PESO");
    // Decided at each print from the query's current state, setting both kinds of cell so that a
    // later print with other data is not left with the earlier choice. The name prefixes select
    // the cells, and the label and the rule match neither.
    fim.BeforePrint = [this](print::ReportBand& b) {
        const bool vazio = m_consultas.Q_Condenados->IsEmpty();
        for (print::ReportElement& e : b.elements) {
            if (e.name.startsWith(QLatin1String("total_")))
                e.visible = !vazio;
            else if (e.name.startsWith(QLatin1String("zero_")))
                e.visible = vazio;
        }
    };
}

void TRomaneioLayoutM::MontaFechamento()
{
    print::ReportBand& b = m_fechamento.TitleBand;
    // Five figures give 8 + 5 * 5 = 33. Lines start at 5 and step by 5, so the last begins at 25
    // and ends at 29.5. A new entry in kFechamento enlarges the band by itself.
    b.height = 8 + 5 * double(std::size(kFechamento));
    b.Add(print::ReportElement::Line(0, 3, kLargura, 3, 0.4));
    double y = 5;
    for (const auto& f : kFechamento) {
        Rotulo(b, {0, y, 36, 4.5}, QString::fromUtf8(f.rotulo), 8, true);
        Rotulo(b, {36, y, 30, 4.5}, QString(), 8, false, Qt::AlignRight | Qt::AlignVCenter).name =
            QStringLiteral("fecho_") + QLatin1String(f.campo);
        y += 5;
    }
    b.BeforePrint = [this](print::ReportBand& banda) {
        for (print::ReportElement& e : banda.elements)
            if (e.name.startsWith(QLatin1String("fecho_")))
                e.text = m_totaisLote.value(e.name.mid(6));
    };
}

// Runs before the first band. The closing figures are kept as formatted text because they print
// last, when the carcass query is no longer on its first row. Clearing the store first keeps an
// empty or closed query from showing the figures of an earlier print.
void TRomaneioLayoutM::AntesDeImprimir()
{
    m_totaisLote.clear();
    db::Query& linhas = *m_consultas.Q_LayoutM;
    if (linhas.Active() && !linhas.IsEmpty()) {
        linhas.First();
        for (const auto& f : kFechamento) {
            db::Field* campo = linhas.FieldByName(QLatin1String(f.campo));
            m_totaisLote.insert(QLatin1String(f.campo),
                                print::FormatValue(campo->Value(), campo->DataType(), f.formato));
        }
    }
    if (print::ReportElement* usuario = Report.PageFooter.Find(QStringLiteral("lblUsuario")))
        usuario->text = RetornaUsuario();
    if (!LogoCarregado) {
        // Set before the load, so the logo is requested once per object even if no image comes
        // back; the user name, by contrast, is read again at every print.
        LogoCarregado = true;
        if (print::ReportElement* logo = Report.TitleBand.Find(QStringLiteral("Logo")))
            logo->image = RetornaLogotipoEmpresa();
    }
}
