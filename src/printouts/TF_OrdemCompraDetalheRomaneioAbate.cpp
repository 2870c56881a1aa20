/*
 * Prints one slaughter lot as a landscape report: a line per registration, followed by three
 * sub-reports with the summary, the negotiation and the occurrences. The constructor assigns the
 * SQL and builds the whole layout once, from column tables that place captions, fields and totals
 * together. visualizarRomaneio then binds the lot to the four queries, refuses to go on if a
 * negotiation row has no Funrural rate, and opens the preview. When printing starts,
 * RelatorioBeforePrint formats the lot's figures from the first row into m_figuras, and the
 * summary bands copy them into their labels by name. Labels and figures are thus tied together by
 * text names that must agree.
 */
#include "printouts/TF_OrdemCompraDetalheRomaneioAbate.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <span>

// A QPointer turns null by itself when the window is destroyed, so it does not dangle after a
// close.
QPointer<TF_OrdemCompraDetalheRomaneioAbate> F_OrdemCompraDetalheRomaneioAbate;

// Shown by visualizarRomaneio when a negotiation row comes back with a null rate.
const QString kRomaneioSemAliquotaFunrural = QStringLiteral(
    "Alíquota do Funrural não configurada!\rInforme a alíquota de pessoa física e jurídica nos Parâmetros da "
    "empresa antes de visualizar o Romaneio Abate.");

namespace {

// Percent texts: two decimals, or "0" where the guard applies.
QString percentual(const char* valor, const char* guarda)
{
    // The guard decides whether the division is evaluated at all, which keeps a zero weight from
    // raising a divide error. The percent sign is joined after END and so follows both branches. A
    // loss of 150 on a farm weight of 6000 gives 2.5 and prints with two decimals and the
    // session's decimal sign; a farm weight of 0 gives "0 %".
    return QStringLiteral("CASE WHEN %1 THEN TO_CHAR(ROUND(%2, 2), 'FM999G999G990D00') ELSE '0' END || ' %'")
        .arg(QLatin1String(guarda), QLatin1String(valor));
}

// The lot's texts and totals are worked out once, in T, and carried on every registration.
const QString kRelatorio = QStringLiteral(R"(SELECT X.*,
       X.PESO_FAZENDA_LIQUIDO PESO_PROPRIEDADE_LIQUIDO,
       ROUND(X.QUEBRA / X.CABECAS, 2) MEDIA_QUEBRA,
       %1 PERCENTUAL_QUEBRA,
       %2 RENDIMENTO_FRIGORIFICO,
       %3 RENDIMENTO_PROPRIEDADE,
       ROUND(X.PESO_FAZENDA_LIQUIDO / X.CABECAS, 2) MEDIA_PROPRIEDADE,
       ROUND(X.PESO_LIQUIDO_BALANCAO / X.CABECAS, 2) MEDIA_FRIGORIFICO,
       ROUND(X.PESO_CARCACAS_LIQUIDO / X.CABECAS, 2) MEDIA_ABATE
  FROM (SELECT L.ID_ORDEM_COMPRA_GADO,
               L.DATA DATA_ABATE,
               L.SEQUENCIA,
               L.NUMERO_LOTE,
               NVL2(PRO.ID_ENTIDADE, LPAD(TO_CHAR(PRO.CODIGO_ENTIDADE), 8, '0') || ' - ' || PRO.NOME, NULL) FORNECEDOR,
               NVL2(ASS.ID_ENTIDADE, LPAD(TO_CHAR(ASS.CODIGO_ENTIDADE), 8, '0') || ' - ' || ASS.NOME, NULL) ASSESSOR,
               T.PROCEDENCIA,
               T.NF_PRODUTOR,
               T.GTA,
               R.SEQUENCIA_ABATE,
               NVL(C.PESO1, 0) + NVL(C.PESO2, 0) PESO_CARCACA,
               DECODE(R.SEXO, 'F', 'FÊMEA', 'MACHO') SEXO,
               NVL2(I.ID_IDADE, I.ID_IDADE || ' - ' || I.DESCRICAO, NULL) IDADE,
               TC.DESCRICAO TIPIFICACAO,
               NVL2(Q.ID_QUALIDADE_CARCACA, Q.ID_QUALIDADE_CARCACA || ' - ' || Q.DESCRICAO, NULL) QUALIDADE,
               CP.DESCRICAO CLASSIFICACAO_PESAGEM,
               TG.DESCRICAO DESTINO,
               CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.REGISTRO_ABATE_OCORRENCIA RO
                                  WHERE RO.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE) THEN 'Sim' ELSE 'Não' END OCORRENCIA,
               NVL2(AL.CODIGO_ALMOXARIFADO, AL.CODIGO_ALMOXARIFADO || ' - ' || AL.DESCRICAO, NULL) CAMARA,
               NVL(L.PESO_FAZENDA, 0) PESO_FAZENDA,
               NVL(V.PESO_BRUTO_BALANCAO, 0) PESO_BRUTO_BALANCAO,
               NVL(V.PESO_LIQUIDO_BALANCAO, 0) PESO_LIQUIDO_BALANCAO,
               NVL(V.DESCONTO_QUILOS, 0) DESCONTO_QUILOS,
               CASE WHEN L.PESO_FAZENDA > 0 THEN L.PESO_FAZENDA - NVL(V.DESCONTO_QUILOS, 0) ELSE 0 END PESO_FAZENDA_LIQUIDO,
               CASE WHEN L.PESO_FAZENDA > 0 THEN L.PESO_FAZENDA - NVL(V.PESO_BRUTO_BALANCAO, 0) ELSE 0 END QUEBRA,
               T.CABECAS,
               T.PESO_CARCACAS PESO_CARCACAS_LIQUIDO,
               T.PESO_CARCACAS_FRIGORIFICO
          FROM TARVO_PEC.REGISTRO_ABATE R
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_VEN.ENTIDADE PRO ON PRO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
          LEFT JOIN TARVO_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
          LEFT JOIN TARVO_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
          LEFT JOIN TARVO_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE
          LEFT JOIN TARVO_PEC.TIPIFICACAO_CARCACA TC ON TC.ID_TIPIFICACAO_CARCACA = C.ID_TIPIFICACAO_CARCACA
          LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q
                 ON Q.ID_QUALIDADE_CARCACA = NVL(R.ID_QUALIDADE, C.ID_QUALIDADE_CARCACA)
          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP ON CP.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
          LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO TG ON TG.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO
          LEFT JOIN TARVO_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = C.ID_ENDERECO_ALMOXARIFADO
          LEFT JOIN TARVO_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = EA.CODIGO_ALMOXARIFADO
          LEFT JOIN TARVO_PEC.V_CARCACA_PESAGEM_BALANCAO V ON V.ID_LOTE_ABATE = L.ID_LOTE_ABATE
          JOIN (SELECT R2.ID_LOTE_ABATE,
                       SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(R2.ID_LOTE_ABATE), 1, 200) PROCEDENCIA,
                       TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(R2.ID_LOTE_ABATE) NF_PRODUTOR,
                       TARVO_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(L2.ID_ORDEM_COMPRA_GADO, R2.ID_LOTE_ABATE, 0) GTA,
                       COUNT(*) CABECAS,
                       SUM(NVL(C2.PESO1, 0) + NVL(C2.PESO2, 0)) PESO_CARCACAS,
                       SUM(CASE WHEN NVL(T2.GRAXARIA, 0) = 0 THEN NVL(C2.PESO1, 0) + NVL(C2.PESO2, 0) ELSE 0 END)
                         PESO_CARCACAS_FRIGORIFICO
                  FROM TARVO_PEC.REGISTRO_ABATE R2
                  JOIN TARVO_PEC.LOTE_ABATE L2 ON L2.ID_LOTE_ABATE = R2.ID_LOTE_ABATE
                  LEFT JOIN TARVO_PEC.CARCACA_PESAGEM C2 ON C2.ID_CARCACA_PESAGEM = R2.ID_CARCACA_PESAGEM
                  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T2 ON T2.ID_TIPIFICACAO_GADO = R2.ID_TIPIFICACAO
                 WHERE R2.ID_LOTE_ABATE = :id_lote_abate
                 GROUP BY R2.ID_LOTE_ABATE, L2.ID_ORDEM_COMPRA_GADO) T ON T.ID_LOTE_ABATE = L.ID_LOTE_ABATE
         WHERE R.ID_LOTE_ABATE = :id_lote_abate) X
 ORDER BY X.SEQUENCIA_ABATE)")
                               .arg(percentual("X.QUEBRA / X.PESO_FAZENDA * 100", "X.PESO_FAZENDA > 0"),
                                    percentual("X.PESO_CARCACAS_FRIGORIFICO / X.PESO_LIQUIDO_BALANCAO * 100",
                                               "X.PESO_LIQUIDO_BALANCAO > 0"),
                                    percentual("X.PESO_CARCACAS_LIQUIDO / X.PESO_FAZENDA_LIQUIDO * 100",
                                               "X.PESO_FAZENDA > 0 AND X.PESO_FAZENDA_LIQUIDO > 0"));

// Takes the rows with weight type 'M' whatever the order's own basis, while the negotiation picks
// 'M' or 'V' by PESO_MORTO. The left joins keep a row whose species, destination or other code has
// no description, so its head and weight still enter the totals. The row id closes the sort so
// that equal descriptions keep a stable order.
const QString kResumoAbate = QStringLiteral(R"(SELECT E.DESCRICAO ESPECIE,
       TG.DESCRICAO DESTINO,
       CP.DESCRICAO CLASSIFICACAO,
       Q.DESCRICAO QUALIDADE,
       I.DESCRICAO IDADE,
       P.QUANTIDADE CABECAS,
       P.PESO_LIQUIDO PESO
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO TG ON TG.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP ON CP.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
  LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA
  LEFT JOIN TARVO_PEC.IDADE I ON I.ID_IDADE = P.ID_IDADE
 WHERE P.ID_LOTE_ABATE = :id_lote_abate
   AND P.TIPO_PESO = 'M'
 ORDER BY E.DESCRICAO, TG.DESCRICAO, CP.DESCRICAO, Q.DESCRICAO, I.DESCRICAO, P.ID_LOTE_ABATE_PRECO)");

// Values per arroba unless the company buys by the kilogram; money to the cent so the net value
// reconciles with the columns printed.
const QString kNegociacao = QStringLiteral(R"(SELECT N.*,
       ROUND(N.VALOR_BRUTO * N.ALIQUOTA / 100, 2) VALOR_FUNRURAL,
       ROUND(N.QUANTIDADE_CABECA * N.FUNDESA, 2) VALOR_FUNDESA,
       N.VALOR_BRUTO - ROUND(N.VALOR_BRUTO * N.ALIQUOTA / 100, 2) - ROUND(N.QUANTIDADE_CABECA * N.FUNDESA, 2)
         VALOR_LIQUIDO,
       'R$ ' || TO_CHAR(N.FUNDESA, 'FM90.00') FUNDESA_CABECA,
       TO_CHAR(N.ALIQUOTA, 'FM90.00') || '%' ALIQUOTA_FUNRURAL
  FROM (SELECT 'Negociação ' || DECODE(O.PESO_MORTO, 1, 'Peso de Carcaça (Morto)', 'Peso Vivo') DESCRICAO_NEGOCIACAO,
               TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(O.CODIGO_EMPRESA) UNIDADE,
               E.DESCRICAO ESPECIE,
               TG.DESCRICAO DESTINO,
               SUM(P.QUANTIDADE) QUANTIDADE_CABECA,
               SUM(P.PESO) PESO_BRUTO,
               SUM(P.DESCONTO_PESO) DESCONTO_PESO,
               SUM(P.PESO_LIQUIDO) PESO_LIQUIDO,
               P.VALOR_UNITARIO,
               ROUND(SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO
                         / DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(O.CODIGO_EMPRESA), 'KG', 1, 15)),
                     2) VALOR_BRUTO,
               TARVO_PEC.PKG_PARAMETROS.ALIQUTA_FUNRURAL_PECUARISTA(O.ID_ORDEM_COMPRA_GADO) ALIQUOTA,
               TARVO_PEC.PKG_PARAMETROS.VALOR_FUNDESA_CABECA(O.ID_ORDEM_COMPRA_GADO,
                                                            NVL(P.ID_ESPECIE_GADO_NOTA, P.ID_ESPECIE_GADO)) FUNDESA
          FROM TARVO_PEC.LOTE_ABATE_PRECO P
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = O.CODIGO_EMPRESA
          LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = NVL(P.ID_ESPECIE_GADO_NOTA, P.ID_ESPECIE_GADO)
          LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO TG ON TG.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
         WHERE P.ID_LOTE_ABATE = :id_lote_abate
           AND P.TIPO_PESO = DECODE(O.PESO_MORTO, 1, 'M', 'V')
           AND P.PESO > 0
           AND NVL(PA.AGRUPAR_ITENS_VALOR_UNITARIO, 0) = 1
         GROUP BY O.ID_ORDEM_COMPRA_GADO, O.CODIGO_EMPRESA, O.PESO_MORTO,
                  NVL(P.ID_ESPECIE_GADO_NOTA, P.ID_ESPECIE_GADO), E.DESCRICAO, P.VALOR_UNITARIO,
                  P.ID_TIPIFICACAO_GADO, TG.DESCRICAO) N
 ORDER BY N.ESPECIE, N.DESTINO, N.VALOR_UNITARIO)");

// One row per occurrence, so a registration with two of them is listed twice. Only kinds with
// DESCONTO_KG above zero come in, but the kilograms printed are those stored on the occurrence
// itself. The carcass list's OCORRENCIA column has no such filter, so it can say "Sim" for a
// registration that does not appear here.
const QString kOcorrencias = QStringLiteral(R"(SELECT R.SEQUENCIA_ABATE,
       E.DESCRICAO ESPECIE,
       OQ.TIPO_OCORRENCIA,
       OQ.ID_OCORRENCIA_QUALIDADE || ' - ' || OQ.DESCRICAO OCORRENCIA,
       RO.DESCONTO_QUILOS
  FROM TARVO_PEC.REGISTRO_ABATE R
  JOIN TARVO_PEC.REGISTRO_ABATE_OCORRENCIA RO ON RO.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
  JOIN TARVO_PEC.OCORRENCIA_QUALIDADE OQ ON OQ.ID_OCORRENCIA_QUALIDADE = RO.ID_OCORRENCIA_QUALIDADE
  LEFT JOIN TARVO_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = NVL(R.ID_ESPECIE, C.ID_ESPECIE_GADO)
 WHERE R.ID_LOTE_ABATE = :id_lote_abate
   AND OQ.DESCONTO_KG > 0
 ORDER BY R.SEQUENCIA_ABATE, RO.ID_REGISTRO_ABATE_OCORRENCIA)");

// One entry drives a column's caption, detail field, alignment and total, so moving or resizing a
// column is a change in its table alone. The horizontal position is not stored: it is the sum of
// the widths before it.
struct Coluna
{
    // UTF-8 text, because captions carry accents; it is read with fromUtf8.
    const char* titulo;
    // Must equal the column alias in the query behind the band. It also forms the caption's
    // element name and is what Totais compares.
    const char* campo;
    // In the report's units, the same as the margins. The widths of a table should add up to the
    // length of the lines drawn for its section.
    double largura;
    const char* formato; // a number format puts the column to the right, "0" in the middle
};

// Texts to the left with some room after a number, numbers to the right, sequences centred.
Qt::Alignment Alinhamento(const Coluna& c)
{
    // Only the exact text "0" is centred; ",0" is a different format and goes to the right with
    // the other numbers.
    const QLatin1String formato(c.formato);
    return (formato.isEmpty()               ? Qt::AlignLeft
            : formato == QLatin1String("0") ? Qt::AlignHCenter
                                            : Qt::AlignRight) |
           Qt::AlignVCenter;
}

QRectF Celula(const Coluna& c, double x, double y, double altura)
{
    // The inset is wider on the left of a text so it does not touch the number before it. In the
    // carcass list "Peso" starts at 14 and is 24 wide, so its cell runs from 14.5 to 37.5; "Sexo"
    // starts at 38 and its cell from 40 to 55.5.
    return *c.formato ? QRectF(x + 0.5, y, c.largura - 1, altura) : QRectF(x + 2, y, c.largura - 2.5, altura);
}

// Captions over the columns, side by side, and their fields in the detail.
void Colunas(std::span<const Coluna> colunas, print::ReportBand& titulos, double yTitulo,
             print::ReportBand& detalhe)
{
    double x = 0;
    for (const Coluna& c : colunas) {
        print::ReportElement& titulo = titulos.Add(print::ReportElement::Label(
            Celula(c, x, yTitulo, 4.5), QString::fromUtf8(c.titulo), Alinhamento(c)));
        titulo.font = print::ReportFont(7, true);
        // The name lets a caption be found and rewritten at print time, as
        // NegociacaoTitleBeforePrint does for the price, Funrural and Fundesa columns.
        titulo.name = QStringLiteral("titulo_") + QLatin1String(c.campo);
        // The field uses the same Celula and Alinhamento as its caption, which keeps the two
        // aligned. At 0.25 down and 4 high it fits the detail bands' height of 4.5.
        detalhe
            .Add(print::ReportElement::Data(Celula(c, x, 0.25, 4), QString::fromUtf8(c.campo),
                                            QString::fromUtf8(c.formato), Alinhamento(c)))
            .font = print::ReportFont(7);
        // Advances by the full width, not the inset cell, so the insets do not pile up across the
        // columns.
        x += c.largura;
    }
}

// Totals under the columns whose field is named, at the columns' places.
void Totais(std::span<const Coluna> colunas, std::initializer_list<const char*> campos,
            print::ReportBand& banda, double y)
{
    // Columns without a total still advance x; skipping them would shift the totals after them to
    // the left.
    double x = 0;
    for (const Coluna& c : colunas) {
        for (const char* campo : campos) {
            // The match is by exact field name. A name in campos that no column has adds nothing
            // and raises no error, so a renamed field loses its total silently.
            if (qstrcmp(campo, c.campo) == 0)
                banda
                    .Add(print::ReportElement::Total(Celula(c, x, y, 4.5), print::Aggregate::Sum,
                                                     QString::fromUtf8(c.campo),
                                                     QString::fromUtf8(c.formato)))
                    .font = print::ReportFont(7, true);
        }
        x += c.largura;
    }
}

// Returns the element just added so that the caller can name it, as is done for the labels filled
// at print time.
print::ReportElement& Rotulo(print::ReportBand& banda, const QRectF& rect, const QString& texto,
                             double pontos = 7, bool negrito = false,
                             Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter)
{
    print::ReportElement& e = banda.Add(print::ReportElement::Label(rect, texto, alinha));
    e.font = print::ReportFont(pontos, negrito);
    return e;
}

// A label the print fills with one of the lot's figures.
void Figura(print::ReportBand& banda, const QRectF& rect, const char* campo)
{
    // The text is left empty and the prefix marks the label for PoeFiguras. What follows the
    // prefix must be an entry of kFiguras, otherwise the label prints blank.
    Rotulo(banda, rect, QString(), 7, false, Qt::AlignRight | Qt::AlignVCenter).name =
        QStringLiteral("lote_") + QLatin1String(campo);
}

// A caption and a field of the list's header on one line.
void Par(print::ReportBand& banda, double x, double y, double larguraRotulo, double larguraValor,
         const QString& rotulo, const char* campo, const QString& formato = {})
{
    // The value starts where the caption's width ends, so larguraRotulo must hold the caption in
    // bold 8 point. The first pair, for instance, has its caption at 36 with width 23 and its date
    // at 59.
    Rotulo(banda, {x, y, larguraRotulo, 4.5}, rotulo, 8, true);
    banda
        .Add(print::ReportElement::Data({x + larguraRotulo, y, larguraValor, 4.5}, QLatin1String(campo),
                                        formato))
        .font = print::ReportFont(8);
}

// The widths add up to 277, the length of the lines in the header and footer. The fields come from
// QRelatorio, one row per registration.
const Coluna kColunasCarcaca[] = {
    {"Seq.", "SEQUENCIA_ABATE", 14, "0"},
    {"Peso", "PESO_CARCACA", 24, ",0.00"},
    {"Sexo", "SEXO", 18, ""},
    {"Idade", "IDADE", 32, ""},
    {"Tipificação", "TIPIFICACAO", 32, ""},
    {"Qualidade", "QUALIDADE", 36, ""},
    {"Classificação", "CLASSIFICACAO_PESAGEM", 34, ""},
    {"Ocorrência", "OCORRENCIA", 20, ""},
    {"Destino", "DESTINO", 30, ""},
    {"Câmara", "CAMARA", 37, ""},
};

// The widths add up to 262, the length of the lines drawn in MontaResumo; change both together.
const Coluna kColunasResumo[] = {
    {"Espécie", "ESPECIE", 44, ""},
    {"Destino", "DESTINO", 38, ""},
    {"Classificação", "CLASSIFICACAO", 44, ""},
    {"Qualidade", "QUALIDADE", 44, ""},
    {"Idade", "IDADE", 38, ""},
    {"Cabeças", "CABECAS", 24, ",0"},
    {"Peso", "PESO", 30, ",0.00"},
};

// The widths add up to 277. The captions of VALOR_UNITARIO, VALOR_FUNRURAL and VALOR_FUNDESA are
// defaults, replaced at print time by ones carrying the unit, the rate and the amount per head.
const Coluna kColunasNegociacao[] = {
    {"Espécie", "ESPECIE", 34, ""},
    {"Destino", "DESTINO", 28, ""},
    {"Cabeças", "QUANTIDADE_CABECA", 16, ",0"},
    {"Peso Bruto", "PESO_BRUTO", 24, ",0.00"},
    {"Ocorrências (Kg)", "DESCONTO_PESO", 24, ",0.00"},
    {"Peso Líquido", "PESO_LIQUIDO", 24, ",0.00"},
    {"Valor", "VALOR_UNITARIO", 22, ",0.00"},
    {"Total Bruto", "VALOR_BRUTO", 26, ",0.00"},
    {"Funrural", "VALOR_FUNRURAL", 26, ",0.00"},
    {"Fundesa", "VALOR_FUNDESA", 26, ",0.00"},
    {"Valor Líquido", "VALOR_LIQUIDO", 27, ",0.00"},
};

// The widths add up to 224, the length of this section's lines. The last column starts at 194, a
// place MontaOcorrencias relies on for the carcass weight under the total.
const Coluna kColunasOcorrencias[] = {
    {"Seq.", "SEQUENCIA_ABATE", 14, "0"},
    {"Espécie", "ESPECIE", 40, ""},
    {"Ocorrência", "TIPO_OCORRENCIA", 50, ""},
    {"Descrição", "OCORRENCIA", 90, ""},
    {"Desconto (Kg)", "DESCONTO_QUILOS", 30, ",0.00"},
};

// The lot's figures the summaries print, and how.
const struct
{
    // An alias of the main query and at the same time the key in m_figuras. A new Figura label
    // needs its field listed here too.
    const char* campo;
    const char* formato; // empty: a text the query already formatted
} kFiguras[] = {
    {"PESO_FAZENDA", ",0.00"},
    {"PESO_BRUTO_BALANCAO", ",0.00"},
    {"PESO_LIQUIDO_BALANCAO", ",0.00"},
    {"PESO_PROPRIEDADE_LIQUIDO", ",0.00"},
    {"QUEBRA", ",0.00"},
    {"MEDIA_QUEBRA", ",0.00"},
    {"PERCENTUAL_QUEBRA", ""},
    {"CABECAS", ",0"},
    {"PESO_CARCACAS_LIQUIDO", ",0.00"},
    {"RENDIMENTO_FRIGORIFICO", ""},
    {"RENDIMENTO_PROPRIEDADE", ""},
    {"MEDIA_PROPRIEDADE", ",0.00"},
    {"MEDIA_FRIGORIFICO", ",0.00"},
    {"MEDIA_ABATE", ",0.00"},
};

} // namespace

// The four dataset adapters wrap the queries, so the queries have to be created before them.
// Nothing is opened here: the SQL and the layout are fixed once, and the lot arrives later through
// visualizarRomaneio.
TF_OrdemCompraDetalheRomaneioAbate::TF_OrdemCompraDetalheRomaneioAbate(QWidget* owner)
    : TF_Print_Form5(owner), QRelatorio(new db::Query(this)), Q_ResumoAbate(new db::Query(this)),
      Q_Negociacao(new db::Query(this)), Q_Ocorrencias(new db::Query(this)), m_dadosRelatorio(*QRelatorio),
      m_dadosResumo(*Q_ResumoAbate), m_dadosNegociacao(*Q_Negociacao), m_dadosOcorrencias(*Q_Ocorrencias)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalheRomaneioAbate"));
    SetCaption(QStringLiteral("Romaneio Abate"));
    QRelatorio->setObjectName(QStringLiteral("QRelatorio"));
    // One row per registration. Subquery T groups the lot's registrations, so CABECAS is at least
    // 1 on any row returned and the averages cannot divide by zero. With farm weight 6000,
    // discount 100, gross scale weight 5850 and carcasses of 3000, the net farm weight is 5900,
    // the loss 150 and the farm yield 3000 / 5900, or 50.85. The plant yield leaves out carcasses
    // whose destination is flagged GRAXARIA; the farm yield counts them.
    QRelatorio->SQL = kRelatorio;
    Q_ResumoAbate->setObjectName(QStringLiteral("Q_ResumoAbate"));
    Q_ResumoAbate->SQL = kResumoAbate;
    Q_Negociacao->setObjectName(QStringLiteral("Q_Negociacao"));
    // Returns no rows unless the company groups items by unit price. Weight is divided by 15
    // unless the unit is 'KG': 3000 kg at 300 gives 200 x 300 = 60000.00. With a rate of 1.5 and
    // 20 head at 2.00, Funrural is 900.00, Fundesa 40.00 and the net value 59060.00. Rounding is
    // done per row, so the column sums agree with the printed lines.
    Q_Negociacao->SQL = kNegociacao;
    Q_Ocorrencias->setObjectName(QStringLiteral("Q_Ocorrencias"));
    Q_Ocorrencias->SQL = kOcorrencias;
    MainTable = QRelatorio;
    // Points at the member report, whose lifetime is the window's own.
    ppRelatorio = &Relatorio;
    // Runs last in the constructor, after the queries and adapters it refers to are in place.
    MontaRelatorio();
}

TF_OrdemCompraDetalheRomaneioAbate::~TF_OrdemCompraDetalheRomaneioAbate() = default;

// Entry point of the window, and usable again for another lot because the four queries are closed
// and reopened. A missing rate leaves through an exception, so code after the call does not run in
// that case.
void TF_OrdemCompraDetalheRomaneioAbate::visualizarRomaneio(double id_lote_abate)
{
    for (db::Query* q : {QRelatorio, Q_ResumoAbate, Q_Negociacao, Q_Ocorrencias}) {
        q->Close();
        // All four queries name their parameter id_lote_abate, which is what allows one loop to
        // bind them. The main query uses it twice, for the rows and for the totals in T.
        q->ParamByName(QStringLiteral("id_lote_abate"))->AsFloat = id_lote_abate;
        q->Open();
    }
    // The negotiation's Funrural comes from the settings only: none configured, nothing is shown.
    for (Q_Negociacao->First(); !Q_Negociacao->Eof(); Q_Negociacao->Next()) {
        // Null means no rate; a rate of 0 is a value and passes. When the negotiation has no rows
        // the loop does not run, so the list is shown even where no rate exists.
        if (Q_Negociacao->FieldByName(QStringLiteral("ALIQUOTA"))->IsNull()) {
            // Closes all four, so that a refused lot leaves no open data behind in the window.
            for (db::Query* q : {QRelatorio, Q_ResumoAbate, Q_Negociacao, Q_Ocorrencias})
                q->Close();
            ui::MessageDlg(kRomaneioSemAliquotaFunrural, ui::mtWarning, ui::MsgDlgButtons{ui::mbOK});
            // Thrown after the message so that neither the preview below nor the caller's next
            // steps go on.
            throw platform::Abort();
        }
    }
    // The lambda captures this and hands over the member report, so the window has to outlive the
    // preview.
    UsaELibera(F_Preview, this, [this](TF_Preview& preview) { preview.Execute(Relatorio); });
}

// Builds the layout without reading any data. Elements whose content depends on the lot or the
// moment of printing are created empty and named, and the BeforePrint handlers find them by those
// names.
void TF_OrdemCompraDetalheRomaneioAbate::MontaRelatorio()
{
    print::Report& r = Relatorio;
    r.Title = QStringLiteral("Romaneio Abate");
    r.Orientation = QPageLayout::Landscape;
    // The side margins of 10 leave 277 of the 297 of a landscape A4 page, the width the
    // full-length lines and the carcass columns use.
    r.Margins = {10, 8, 10, 8};
    r.Data = &m_dadosRelatorio;
    // Fills the figures, the issue date and the logo at the start of each print, not when the
    // layout is built.
    r.BeforePrint = [this](print::Report&) { RelatorioBeforePrint(); };

    print::ReportBand& cab = r.PageHeader;
    cab.height = 33;
    // Starts with an empty image; RelatorioBeforePrint finds it by the name "Logo" and sets the
    // picture.
    print::ReportElement logo = print::ReportElement::Picture({0, 0, 32, 20}, QImage());
    logo.name = QStringLiteral("Logo");
    cab.Add(logo);
    Rotulo(cab, {36, 0, 205, 8}, QStringLiteral("Romaneio Abate"), 14, true, Qt::AlignCenter);
    // The header fields read the main query's current row. They are the lot's own data, alike on
    // all its rows, so the page they print on makes no difference.
    Par(cab, 36, 10, 23, 24, QStringLiteral("Data Abate"), "DATA_ABATE", QStringLiteral("dd/mm/yyyy"));
    Par(cab, 88, 10, 10, 20, QStringLiteral("Lote"), "NUMERO_LOTE");
    Par(cab, 122, 10, 32, 18, QStringLiteral("Ordem de Compra"), "ID_ORDEM_COMPRA_GADO");
    Par(cab, 176, 10, 20, 20, QStringLiteral("Sequência"), "SEQUENCIA");
    Par(cab, 36, 15, 23, 100, QStringLiteral("Fornecedor"), "FORNECEDOR");
    Par(cab, 160, 15, 33, 84, QStringLiteral("Assessor Pecuário"), "ASSESSOR");
    Par(cab, 36, 20, 23, 218, QStringLiteral("Município"), "PROCEDENCIA");
    Par(cab, 36, 25, 23, 100, QStringLiteral("NF Produtor"), "NF_PRODUTOR");
    Par(cab, 160, 25, 33, 84, QStringLiteral("GTA"), "GTA");
    cab.Add(print::ReportElement::Line(0, 31.5, 277, 31.5, 0.4));

    // The captions head the carcass lines on each page they run on, not the summaries' pages.
    print::ReportGroup carcacas;
    // A lot belongs to one order, so this key does not change within the report and the group
    // never breaks. It exists to carry the captions.
    carcacas.key = QStringLiteral("ID_ORDEM_COMPRA_GADO");
    carcacas.reprintHeader = true;
    carcacas.header.height = 6;
    r.Detail.height = 4.5;
    Colunas(kColunasCarcaca, carcacas.header, 0.5, r.Detail);
    carcacas.header.Add(print::ReportElement::Line(0, 5.5, 277, 5.5));
    // The group is appended by value, so it has to be complete by now; later changes to the local
    // variable would not reach the report.
    r.Groups << carcacas;

    r.PageFooter.height = 7;
    r.PageFooter.Add(print::ReportElement::Line(0, 1, 277, 1));
    Rotulo(r.PageFooter, {0, 2, 16, 4}, QStringLiteral("Emissão:"), 7, true);
    // Left blank under the name "Emissao" for RelatorioBeforePrint to fill.
    Rotulo(r.PageFooter, {16, 2, 40, 4}, QString()).name = QStringLiteral("Emissao");
    Rotulo(r.PageFooter, {240, 2, 12, 4}, QStringLiteral("Pag.:"), 7, true,
           Qt::AlignRight | Qt::AlignVCenter);
    r.PageFooter.Add(print::ReportElement::System({253, 2, 24, 4}, print::SystemValue::PageNumber)).font =
        print::ReportFont(7);

    r.Summary.height = 2;
    // The order here is the print order. The addresses of member reports are stored, so they can
    // be filled in by the three calls that follow.
    r.Summary.SubReports << &m_resumo << &m_negociacao << &m_ocorrencias;
    MontaResumo();
    MontaNegociacao();
    MontaOcorrencias();
}

// Lists the summary rows and closes with a grid of lot figures. The rows come from Q_ResumoAbate,
// but the grid's figures come from the main query through m_figuras.
void TF_OrdemCompraDetalheRomaneioAbate::MontaResumo()
{
    print::Report& s = m_resumo;
    s.Data = &m_dadosResumo;
    s.TitleBand.height = 13;
    Rotulo(s.TitleBand, {0, 2, 100, 6}, QStringLiteral("Resumo do Abate"), 10, true);
    s.TitleBand.Add(print::ReportElement::Line(0, 12.5, 262, 12.5));
    s.Detail.height = 4.5;
    Colunas(kColunasResumo, s.TitleBand, 8, s.Detail);

    print::ReportBand& fim = s.Summary;
    // Must hold the frame below, which starts at 14.5 and ends at 40.5.
    fim.height = 42;
    fim.Add(print::ReportElement::Line(0, 0.5, 262, 0.5));
    Rotulo(fim, {0.5, 1, 40, 4.5}, QStringLiteral("Total"), 7, true);
    Totais(kColunasResumo, {"CABECAS", "PESO"}, fim, 1);

    // "Resumo": the scale weights, average net weights and yields of farm, plant and slaughter.
    Rotulo(fim, {0, 9, 60, 5}, QStringLiteral("Resumo"), 9, true);
    fim.Add(print::ReportElement::Frame({0, 14.5, 150, 26}));
    // Left edges of the three figure columns. Each label is 35 wide, so the last one ends at 148,
    // inside the frame's 150.
    const double colunas[] = {40, 76, 113};
    const char* titulos[] = {"Propriedade", "Frigorífico", "Abate"};
    for (int i = 0; i < 3; ++i)
        Rotulo(fim, {colunas[i], 15, 35, 4.5}, QString::fromUtf8(titulos[i]), 7, true,
               Qt::AlignRight | Qt::AlignVCenter);
    const struct
    {
        const char* rotulo;
        // One field per column, in the order of titulos; a null entry leaves that cell of the grid
        // empty.
        const char* campos[3];
    } linhas[] = {
        {"Peso Balança", {"PESO_FAZENDA", "PESO_BRUTO_BALANCAO", nullptr}},
        {"Média Peso Liquido", {"MEDIA_PROPRIEDADE", "MEDIA_FRIGORIFICO", "MEDIA_ABATE"}},
        {"Rendimento/Quebra", {"RENDIMENTO_PROPRIEDADE", "RENDIMENTO_FRIGORIFICO", nullptr}},
    };
    // The three rows fall at 20, 25 and 30. The head count line is placed at a fixed 35, so a
    // fourth row here would print over it.
    double y = 20;
    for (const auto& l : linhas) {
        Rotulo(fim, {1, y, 38, 4.5}, QString::fromUtf8(l.rotulo), 7, true);
        for (int i = 0; i < 3; ++i)
            if (l.campos[i])
                Figura(fim, {colunas[i], y, 35, 4.5}, l.campos[i]);
        y += 5;
    }
    Rotulo(fim, {1, 35, 38, 4.5}, QStringLiteral("Cabeças"), 7, true);
    Figura(fim, {colunas[0], 35, 35, 4.5}, "CABECAS");
    Rotulo(fim, {colunas[1] + 3, 35, 35, 4.5}, QStringLiteral("Peso Carcaça"), 7, true);
    Figura(fim, {colunas[2], 35, 35, 4.5}, "PESO_CARCACAS_LIQUIDO");
    fim.BeforePrint = [this](print::ReportBand& b) { PoeFiguras(b); };
}

// Builds the negotiation section, whose captions are partly provisional: they receive the unit,
// the rate and the amount per head just before the title prints.
void TF_OrdemCompraDetalheRomaneioAbate::MontaNegociacao()
{
    print::Report& s = m_negociacao;
    s.Data = &m_dadosNegociacao;
    // Leaves out the whole section, title and total included, when the query has no rows, as
    // happens for a company that does not group by unit price. The other two sub-reports do not
    // set this.
    s.PrintIfEmpty = false;
    s.TitleBand.height = 15;
    // Created empty; the title handler writes the negotiation's description into it.
    Rotulo(s.TitleBand, {0, 3, 200, 6}, QString(), 10, true).name = QStringLiteral("lblNegociacao");
    s.TitleBand.Add(print::ReportElement::Line(0, 14.5, 277, 14.5));
    s.Detail.height = 4.5;
    Colunas(kColunasNegociacao, s.TitleBand, 10, s.Detail);
    s.TitleBand.BeforePrint = [this](print::ReportBand& b) { NegociacaoTitleBeforePrint(b); };

    print::ReportBand& fim = s.Summary;
    fim.height = 7;
    fim.Add(print::ReportElement::Line(0, 0.5, 277, 0.5));
    Rotulo(fim, {0.5, 1, 40, 4.5}, QStringLiteral("Total"), 7, true);
    // The unit price is the one numeric column without a total, since adding prices of different
    // rows would mean nothing.
    Totais(kColunasNegociacao,
           {"QUANTIDADE_CABECA", "PESO_BRUTO", "DESCONTO_PESO", "PESO_LIQUIDO", "VALOR_BRUTO",
            "VALOR_FUNRURAL", "VALOR_FUNDESA", "VALOR_LIQUIDO"},
           fim, 1);
}

// Rewrites the section heading and three captions from the query's current row. It works by
// element names, so "lblNegociacao" and the "titulo_" names must stay as MontaNegociacao and
// Colunas set them.
void TF_OrdemCompraDetalheRomaneioAbate::NegociacaoTitleBeforePrint(print::ReportBand& b)
{
    // The title prints with the negotiation at its first row.
    auto campo = [this](const char* nome) {
        return Q_Negociacao->IsEmpty() ? QString()
                                       : Q_Negociacao->FieldByName(QLatin1String(nome))->AsString();
    };
    auto poe = [&b](const char* nome, const QString& texto) {
        // A name that is not in the band is ignored, so a removed column does not break the title.
        if (print::ReportElement* e = b.Find(QLatin1String(nome)))
            e->text = texto;
    };
    poe("lblNegociacao", campo("DESCRICAO_NEGOCIACAO"));
    // With unit 'KG' the caption becomes "Valor (KG)". The next two work alike: a rate of 1.5
    // gives "Funrural 1.50%", with a point whatever the session's settings, because the query's
    // format has a literal one.
    poe("titulo_VALOR_UNITARIO", QStringLiteral("Valor (") + campo("UNIDADE") + QLatin1Char(')'));
    poe("titulo_VALOR_FUNRURAL", QStringLiteral("Funrural ") + campo("ALIQUOTA_FUNRURAL"));
    poe("titulo_VALOR_FUNDESA", QStringLiteral("Fundesa ") + campo("FUNDESA_CABECA"));
}

// Lists the weight discounts and ends with the lot's loss and net weights, so it draws on both
// Q_Ocorrencias and m_figuras.
void TF_OrdemCompraDetalheRomaneioAbate::MontaOcorrencias()
{
    print::Report& s = m_ocorrencias;
    s.Data = &m_dadosOcorrencias;
    s.TitleBand.height = 15;
    Rotulo(s.TitleBand, {0, 4, 100, 6}, QStringLiteral("Ocorrências Abate"), 10, true);
    s.TitleBand.Add(print::ReportElement::Line(0, 14.5, 224, 14.5));
    s.Detail.height = 4.5;
    Colunas(kColunasOcorrencias, s.TitleBand, 10, s.Detail);

    print::ReportBand& fim = s.Summary;
    fim.height = 36;
    fim.Add(print::ReportElement::Line(0, 0.5, 224, 0.5));
    Rotulo(fim, {0.5, 1, 40, 4.5}, QStringLiteral("Total Desconto (Kg)"), 7, true);
    Totais(kColunasOcorrencias, {"DESCONTO_QUILOS"}, fim, 1);
    Rotulo(fim, {0.5, 6, 40, 4.5}, QStringLiteral("Peso Carcaça"), 7, true);
    // Sits exactly under the discount total: that column starts at 194, and its inset cell is
    // 194.5 with width 29.
    Figura(fim, {194.5, 6, 29, 4.5}, "PESO_CARCACAS_LIQUIDO");

    // The weight loss between farm and plant, and the net weights at farm, plant and slaughter.
    const struct
    {
        const char* bloco;
        // Left edge of the block. Frames are 90 wide, so the blocks at 0 and 100 leave a gap of
        // 10.
        double x;
        const char* rotulos[3];
        // Paired by position with rotulos; all three are required here, as the loop does not test
        // for null.
        const char* campos[3];
    } blocos[] = {
        {"Quebra",
         0,
         {"Peso", "Média/Cabeça", "Percentual"},
         {"QUEBRA", "MEDIA_QUEBRA", "PERCENTUAL_QUEBRA"}},
        {"Peso Liquido",
         100,
         {"Propriedade", "Frigorífico", "Carcaças"},
         {"PESO_PROPRIEDADE_LIQUIDO", "PESO_LIQUIDO_BALANCAO", "PESO_CARCACAS_LIQUIDO"}},
    };
    for (const auto& b : blocos) {
        Rotulo(fim, {b.x, 13, 60, 5}, QString::fromUtf8(b.bloco), 9, true);
        // Runs from 18.5 to 34.5, within the band's 36, and encloses the three rows at 19, 24 and
        // 29.
        fim.Add(print::ReportElement::Frame({b.x, 18.5, 90, 16}));
        for (int i = 0; i < 3; ++i) {
            Rotulo(fim, {b.x + 1, 19.0 + i * 5, 40, 4.5}, QString::fromUtf8(b.rotulos[i]), 7, true);
            Figura(fim, {b.x + 50, 19.0 + i * 5, 38, 4.5}, b.campos[i]);
        }
    }
    fim.BeforePrint = [this](print::ReportBand& b) { PoeFiguras(b); };
}

// Prepares what the bands need before any of them prints. Clearing the map first keeps the figures
// of a lot shown earlier from appearing when the query is closed or empty; the labels are blank
// then.
void TF_OrdemCompraDetalheRomaneioAbate::RelatorioBeforePrint()
{
    // Read before the walk moves the list's rows: every row carries the same lot figures.
    m_figuras.clear();
    if (QRelatorio->Active() && !QRelatorio->IsEmpty()) {
        QRelatorio->First();
        for (const auto& f : kFiguras) {
            db::Field* campo = QRelatorio->FieldByName(QLatin1String(f.campo));
            // Numbers are formatted here with the field's own type, while entries with an empty
            // format, such as PERCENTUAL_QUEBRA, are texts from the query and are taken unchanged.
            m_figuras.insert(
                QLatin1String(f.campo),
                *f.formato ? print::FormatValue(campo->Value(), campo->DataType(), QLatin1String(f.formato))
                           : campo->AsString());
        }
    }
    // A print date already set on the report is kept; otherwise the current time is used.
    const QDateTime emissao =
        Relatorio.PrintDate.isValid() ? Relatorio.PrintDate : QDateTime::currentDateTime();
    if (print::ReportElement* e = Relatorio.PageFooter.Find(QStringLiteral("Emissao")))
        e->text = emissao.toString(QStringLiteral("dd/MM/yyyy h:mm"));
    if (print::ReportElement* logo = Relatorio.PageHeader.Find(QStringLiteral("Logo")))
        logo->image = RetornaLogotipoEmpresa();
}

// Handler of the closing bands of the summary and occurrences sections. It depends on
// RelatorioBeforePrint having filled m_figuras, and touches only labels made by Figura.
void TF_OrdemCompraDetalheRomaneioAbate::PoeFiguras(print::ReportBand& banda)
{
    // Must match the prefix Figura writes. The rest of the name is the key: "lote_QUEBRA" looks up
    // "QUEBRA", and a key not in the map gives an empty text.
    const QString prefixo = QStringLiteral("lote_");
    for (print::ReportElement& e : banda.elements)
        if (e.name.startsWith(prefixo))
            e.text = m_figuras.value(e.name.mid(prefixo.size()));
}
