/*
 * Prints a lot's carcass weighings in two columns per page, then summaries by type with totals for
 * each group and a grand total. TRomaneioG draws on a TPaginaRomaneio: its constructor opens the
 * header query and hooks itself to the page break, and Imprime writes header, carcasses and
 * summaries in that order. The page's line and column offset, with m_contador and m_direita, tell
 * where the next row goes, and a page break puts them back to the left column. Numbering, row
 * counts and totals come from SQL with each row, so the loops only compare counters.
 */
#include "printouts/RomaneioLayoutG.h"

#include "framework/RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

namespace {

const QString kSqlCabecalho =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ O.DATA_ABATE, A.NOME AS ASSESSOR, P.NOME AS "Pecuarista",
       L.NUMERO_LOTE AS LOTE, TO_CHAR(L.DATA_INICIO, 'HH24:MI') AS HORA_INICIO,
       TO_CHAR(L.DATA_FIM, 'HH24:MI') AS HORA_FIM
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
  LEFT JOIN TARVO_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE)");

// The lot's carcasses having species, class, quality and typification: the type (species, then the
// class when the quality is "NORMAL", else the quality), the grade, and the group: 0 not condemned,
// 1 condemned, null neither.
const QString kCarcacas =
    QStringLiteral(R"(SELECT C.ID_CARCACA_PESAGEM, C.ID_TIPIFICACAO_GADO, T.DESCRICAO AS TIPIFICACAO,
       T.CONDENACAO, T.DESCONTO,
       SUBSTR(E.DESCRICAO || ' ' || CASE WHEN Q.DESCRICAO = 'NORMAL' THEN CL.DESCRICAO ELSE Q.DESCRICAO END, 1, 18) AS TIPO,
       C.PESO1, C.PESO2, NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS TOTAL,
       CASE WHEN Q.DESCRICAO = 'NORMAL' AND (T.CONDENACAO = 0 OR T.DESCONTO = 0) THEN 0
            WHEN Q.DESCRICAO = 'REGULAR' AND (T.CONDENACAO = 0 OR T.DESCONTO = 0) THEN 1
            WHEN Q.DESCRICAO = 'FRACO' AND (T.CONDENACAO = 0 OR T.DESCONTO = 0) THEN 2
            WHEN T.DESCRICAO = 'TF' AND T.CONDENACAO = 1 AND T.DESCONTO > 0 THEN 3
            WHEN T.DESCRICAO = 'CONSERVA' AND T.CONDENACAO = 1 AND T.DESCONTO > 0 THEN 4
            ELSE 5 END AS ORDENACAO,
       CASE WHEN T.CONDENACAO = 0 OR T.DESCONTO = 0 THEN 0
            WHEN T.CONDENACAO = 1 AND T.DESCONTO > 0 THEN 1 END AS CONDENADO
  FROM TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
  JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA
  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO
 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE)");

// Labelled in 20 characters, a condemning typification named after the type; numbered by grade,
// label and weight, the heaviest first.
const QString kSqlCarcacas = QStringLiteral(R"(SELECT /*PRG# 3362*/ X.*,
       ROW_NUMBER() OVER (ORDER BY X.ORDENACAO, X."Espécie", X.TOTAL DESC, X.ID_CARCACA_PESAGEM) AS NUMERO_CARCACA,
       COUNT(*) OVER () AS MAIOR_CARCACA
  FROM (SELECT B.*, B.PESO1 AS "Peso", B.PESO2 AS "Peso2",
               RPAD(B.TIPO || CASE WHEN B.CONDENACAO = 1 AND B.DESCONTO <> 0 THEN ' ' || B.TIPIFICACAO END, 20)
                 AS "Espécie"
          FROM (%1) B) X
 ORDER BY X.ORDENACAO, X."Espécie", X.TOTAL DESC, X.ID_CARCACA_PESAGEM)")
                                 .arg(kCarcacas);

// One row per type, group, grade and, when condemned, typification; weights and averages to one
// decimal, with the sums of each group and of all.
const QString kSqlResumo =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ Y.ESPECIE, Y.CONDENADO, Y.ORDENACAO, Y.PESO, Y.QUANTIDADE,
       ROUND(Y.PESO / Y.QUANTIDADE, 1) AS MEDIA,
       COUNT(*) OVER (PARTITION BY Y.CONDENADO) AS TOTAL_LINHA,
       SUM(Y.PESO) OVER (PARTITION BY Y.CONDENADO) AS PESO_GRUPO,
       SUM(Y.QUANTIDADE) OVER (PARTITION BY Y.CONDENADO) AS QUANTIDADE_GRUPO,
       ROUND(SUM(Y.PESO) OVER (PARTITION BY Y.CONDENADO) / SUM(Y.QUANTIDADE) OVER (PARTITION BY Y.CONDENADO), 1)
         AS MEDIA_GRUPO,
       SUM(Y.PESO) OVER () AS PESO_TOTAL,
       SUM(Y.QUANTIDADE) OVER () AS QUANTIDADE_TOTAL,
       ROUND(SUM(Y.PESO) OVER () / SUM(Y.QUANTIDADE) OVER (), 1) AS MEDIA_TOTAL,
       COUNT(*) OVER () AS ULTIMA_LINHA
  FROM (SELECT CASE WHEN B.CONDENADO = 1 THEN SUBSTR(B.TIPO || '-' || B.TIPIFICACAO, 1, 18) ELSE B.TIPO END AS ESPECIE,
               B.CONDENADO, B.ORDENACAO, ROUND(SUM(B.TOTAL), 1) AS PESO, COUNT(*) AS QUANTIDADE
          FROM (%1) B
         WHERE B.CONDENADO IS NOT NULL
         GROUP BY CASE WHEN B.CONDENADO = 1 THEN SUBSTR(B.TIPO || '-' || B.TIPIFICACAO, 1, 18) ELSE B.TIPO END,
                  B.CONDENADO, B.ORDENACAO, CASE WHEN B.CONDENADO = 1 THEN B.ID_TIPIFICACAO_GADO END) Y
 ORDER BY Y.CONDENADO, Y.ORDENACAO, Y.ESPECIE)")
        .arg(kCarcacas);

constexpr auto kComp17 = print::TextStyle::Comp17;
constexpr auto kExpandido = print::TextStyle::Expanded;
constexpr int kLinhasColuna = 56;     // rows of a column: lines 9 to 64
constexpr int kColunaDireita = 40;    // column offset of the right column
constexpr int kLinhaCabecalhoFim = 6; // the line after the page header

QString texto(const db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromUtf8(campo))->AsString;
}

double numero(const db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromUtf8(campo))->AsFloat;
}

void abre(db::Query& q, const QString& sql, double lote)
{
    q.SQL = sql;
    q.ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
    q.Open();
}

// The row of the last page from which the right column takes the rest: the left column has the
// larger half of what is left for that page.
int divisaoUltimaPagina(int linhas)
{
    // For 150 rows: 112 per page, 2 pages, 150 - 112 = 38 left over and 150 - 19 = 131, so page 2
    // has rows 113 to 131 on the left and 132 to 150 on the right. With 151 the left column gets
    // 20 and the right 19. linhas has to be at least 1.
    const int porPagina = 2 * kLinhasColuna;
    const int paginas = linhas / porPagina + (linhas % porPagina > 0 ? 1 : 0);
    const int resto = linhas - porPagina * (paginas - 1);
    return linhas - resto / 2;
}

// A layout G document on one page model.
class TRomaneioG
{
public:
    TRomaneioG(TPaginaRomaneio& pagina, double lote, const QString& padraoQuantidade)
        : m_pagina(pagina), m_lote(lote), m_padraoQuantidade(padraoQuantidade)
    {
        // Opened before the callback is set: if the query fails here the destructor does not run,
        // and the page would keep a callback into a dead object.
        abre(m_cabecalho, kSqlCabecalho, lote);
        // The lambda holds this, so the object must not be copied or moved while the page can call
        // it. A break in the middle of a loop thus lands in the left column of a page whose header
        // is written.
        m_pagina.CabecalhoPagina = [this] {
            m_contador = 1;
            m_pagina.deslocamento = 0;
            m_direita = false;
            Cabecalho();
        };
    }
    // The page can outlive this object, also when an exception ends the printing, so the callback
    // is removed.
    ~TRomaneioG() { m_pagina.CabecalhoPagina = nullptr; }
    TRomaneioG(const TRomaneioG&) = delete;
    TRomaneioG& operator=(const TRomaneioG&) = delete;

    void Imprime()
    {
        m_pagina.Inicia();
        Cabecalho();
        Carcacas();
        Resumo();
    }

private:
    void Cabecalho();
    void Carcacas();
    void Resumo();
    // A summary line in condensed type: the label, then animals, weight and average.
    void LinhaResumo(const QString& rotulo, double quantidade, double peso, double media);

    TPaginaRomaneio& m_pagina;
    double m_lote;
    QString m_padraoQuantidade;
    db::Query m_cabecalho;
    int m_contador = 1; // rows of the current column, from 1
    // True while rows go to the right column; it stops a second move to the right on the same
    // page, so a full right column leads to a page break.
    bool m_direita = false;
};

void TRomaneioG::Cabecalho()
{
    const db::Query& c = m_cabecalho;
    // A value at column 14 stops before the label at 60.
    auto linha = [&](int n, const char* rotulo, const QString& valor, const char* rotuloDireito,
                     const QString& valorDireito) {
        m_pagina.linha = n;
        m_pagina.Escreve(1, QString::fromUtf8(rotulo));
        // With a label on the right the value keeps 45 characters, columns 14 to 58, and column 59
        // stays blank; without one it is written whole.
        m_pagina.Escreve(14, rotuloDireito ? valor.left(60 - 14 - 1) : valor);
        if (rotuloDireito) {
            m_pagina.Escreve(60, QString::fromUtf8(rotuloDireito));
            m_pagina.Escreve(70, valorDireito);
        }
    };
    m_pagina.linha = 1;
    m_pagina.Escreve(20, QStringLiteral("RELATORIO DE PESAGENS"), kExpandido);
    const QDateTime abate = c.FieldByName(QStringLiteral("DATA_ABATE"))->AsDateTime;
    linha(3, "DATA......:", abate.isValid() ? abate.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
          "LOTE...:", db::FormatFloat(QStringLiteral("0000"), numero(c, "LOTE")));
    // Without a recorded start the time stays blank: nothing stands for an unknown hour.
    linha(4, "FORNECEDOR:", texto(c, "ASSESSOR"), "INICIO.:", texto(c, "HORA_INICIO"));
    // A lot without a recorded end gives an empty text: the label is dropped with it, and the
    // producer's name is no longer cut.
    const QString fim = texto(c, "HORA_FIM");
    linha(5, "PECUARISTA:", texto(c, "Pecuarista"), fim.isEmpty() ? nullptr : "TERMINO:", fim);
    m_pagina.linha = kLinhaCabecalhoFim;
}

void TRomaneioG::Carcacas()
{
    db::Query q;
    abre(q, kSqlCarcacas, m_lote);
    TPaginaRomaneio& p = m_pagina;
    const QString igual40 = ReplicaCaractere(QLatin1Char('='), 40);
    auto peso = [&](const char* campo) { return db::FormatFloat(QStringLiteral("000.0"), numero(q, campo)); };

    m_contador = 1;
    p.deslocamento = 0;
    m_direita = false;
    int indice = 1;
    int rodape = 0;
    int paginaRodape = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const int linhas = int(numero(q, "MAIOR_CARCACA"));
        if (m_contador == 1) {
            p.linha = kLinhaCabecalhoFim;
            p.Escreve(p.deslocamento + 1, igual40);
            p.Proxima();
            p.Escreve(p.deslocamento + 1, QStringLiteral("SEQ  PRODUTO             PESO KGS"), kComp17);
            p.Proxima();
            p.Escreve(p.deslocamento + 1, igual40);
            p.Proxima();
        }
        // With the label padded to 20 this is at least 46 characters (3 + 2 + 20 + 5 + 3 + 5 + 3 +
        // 5) where the columns are 40 apart, hence the condensed type.
        p.Escreve(p.deslocamento + 1,
                  db::FormatFloat(QStringLiteral("000"), numero(q, "NUMERO_CARCACA")) + QStringLiteral("  ") +
                      texto(q, "Espécie").left(20) + peso("Peso") + QStringLiteral(" + ") + peso("Peso2") +
                      QStringLiteral(" = ") + peso("TOTAL"),
                  kComp17);
        ++m_contador;
        // m_contador is already one past the rows written. With 5 rows the left column takes 3:
        // after the third it is 4, above 5 / 2 + 5 % 2 = 3, and the rest goes right. In lists
        // longer than a page the first test does not fire: full pages turn at the break line, the
        // last one at the row divisaoUltimaPagina gives.
        if (!m_direita && (linhas / 2 + linhas % 2 < m_contador || p.linha >= TPaginaRomaneio::LinhaQuebra ||
                           indice == divisaoUltimaPagina(linhas))) {
            // Each left column overwrites these, so the last page's values remain. The right
            // column there is never longer than the left, so the line under the left one clears
            // both.
            rodape = p.linha + 1;
            paginaRodape = p.Impressora().CurrentPage();
            // Moves off the break line before Quebra runs below; a full left column would
            // otherwise start a new page and leave the right half empty.
            p.linha = 8;
            m_contador = 1;
            p.deslocamento = kColunaDireita;
            m_direita = true;
        }
        p.Quebra();
        p.Proxima();
        ++indice;
    }
    if (rodape == 0)
        return;
    // A full left column leaves no line for the closing one on its page: it goes under the next
    // page's header, which the break after a full right column has opened already.
    if (rodape > TPaginaRomaneio::LinhaQuebra) {
        // With 111 rows the left column is full and the right has 55, so no break has happened and
        // one is forced by moving to the break line. With 112 the right column was full too and
        // the loop has already opened the next page.
        if (p.Impressora().CurrentPage() == paginaRodape) {
            p.linha = TPaginaRomaneio::LinhaQuebra;
            p.Quebra();
        }
        rodape = kLinhaCabecalhoFim;
    }
    p.linha = rodape;
    p.deslocamento = 0;
    p.Escreve(1, ReplicaCaractere(QLatin1Char('='), 80));
}

void TRomaneioG::LinhaResumo(const QString& rotulo, double quantidade, double peso, double media)
{
    m_pagina.Escreve(1, rotulo, kComp17);
    m_pagina.Escreve(25, db::FormatFloat(m_padraoQuantidade, quantidade), kComp17);
    m_pagina.Escreve(41, db::FormatFloat(QStringLiteral("00000.0"), peso), kComp17);
    m_pagina.Escreve(60, db::FormatFloat(QStringLiteral("0000.0"), media), kComp17);
}

void TRomaneioG::Resumo()
{
    TPaginaRomaneio& p = m_pagina;
    const QString igual80 = ReplicaCaractere(QLatin1Char('='), 80);
    p.Quebra();
    db::Query q;
    abre(q, kSqlResumo, m_lote);
    p.Proxima();
    p.deslocamento = 0;
    // Counts the rows of the current group: 1 calls for a heading and TOTAL_LINHA for the totals,
    // which set it to 0 so that the increment below makes the next row a first one again.
    int contadorGrupo = 1;
    int indice = 1;
    for (q.First(); !q.Eof(); q.Next()) {
        p.Quebra();
        if (contadorGrupo == 1) {
            // The heading takes four lines before the group's first row, which must not fall past
            // the page's last line.
            if (p.linha + 4 >= TPaginaRomaneio::LinhaQuebra) {
                p.linha = TPaginaRomaneio::LinhaQuebra;
                p.Quebra();
            }
            if (numero(q, "CONDENADO") == 1)
                p.Escreve(10, QStringLiteral("RESUMO DE ANIMAIS SEQUESTRADOS"), kExpandido);
            else
                p.Escreve(20, QStringLiteral("RESUMO DE PESAGENS"), kExpandido);
            p.Proxima();
            p.Escreve(1, igual80);
            p.Proxima();
            p.Escreve(1, QStringLiteral("TIPO"), kComp17);
            p.Escreve(21, QStringLiteral("QTD.ANIMAIS"), kComp17);
            p.Escreve(41, QStringLiteral("PESO KGS"), kComp17);
            p.Escreve(60, QStringLiteral(" MEDIA"), kComp17);
            p.Proxima();
            p.Escreve(1, igual80);
            p.Proxima();
        }
        LinhaResumo(texto(q, "ESPECIE"), numero(q, "QUANTIDADE"), numero(q, "PESO"), numero(q, "MEDIA"));
        if (contadorGrupo == int(numero(q, "TOTAL_LINHA"))) {
            p.Proxima();
            p.Escreve(1, ReplicaCaractere(QLatin1Char('-'), 80));
            p.Proxima();
            // Sums row weights already rounded to one decimal, so it agrees with the printed
            // lines: two rows of 100.04 kg print as 100.0 and total 200.0, not 200.1.
            LinhaResumo(QStringLiteral("TOTAIS:"), numero(q, "QUANTIDADE_GRUPO"), numero(q, "PESO_GRUPO"),
                        numero(q, "MEDIA_GRUPO"));
            p.Proxima();
            p.Escreve(1, igual80);
            contadorGrupo = 0;
        }
        if (p.linha + 1 >= TPaginaRomaneio::LinhaQuebra) {
            p.Proxima();
            p.Quebra();
        }
        // Covers both groups. Carcasses that fall in neither are in the list above but not in this
        // count or weight.
        if (indice == int(numero(q, "ULTIMA_LINHA"))) {
            p.Proxima();
            LinhaResumo(QStringLiteral("TOTAL GERAL:"), numero(q, "QUANTIDADE_TOTAL"),
                        numero(q, "PESO_TOTAL"), numero(q, "MEDIA_TOTAL"));
            p.Proxima();
            p.Escreve(1, ReplicaCaractere(QLatin1Char('*'), 80));
        }
        ++contadorGrupo;
        p.Proxima();
        ++indice;
    }
}

} // namespace

// The temporary ends with the statement, which takes its callback off pagina before control
// returns to the caller.
void ImprimeRomaneioLayoutG(TPaginaRomaneio& pagina, double lote, const QString& padraoQuantidade)
{
    TRomaneioG(pagina, lote, padraoQuantidade).Imprime();
}

// For a caller without a page model of its own; the printer is neither opened nor closed here.
void ImprimeRomaneioLayoutG(print::TextPrinter& impressora, double lote)
{
    TPaginaRomaneio pagina(impressora);
    ImprimeRomaneioLayoutG(pagina, lote);
}
