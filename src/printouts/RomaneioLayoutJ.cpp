/*
 * Prints a lot's slaughter statement as fixed-column text, in two variants that differ in their
 * column tables and in where part of the page header comes from. Both entry points go through one
 * routine that sets up and opens the printer, has the document composed, and then prints it,
 * writes it to a file or aborts. Composing reads the header values first, then writes the carcass
 * lines, the summary and its total line. A printed line is an array of items interpreted against
 * the current row of a query, so the field names in the tables must match the aliases of the
 * statement they are used with.
 */
#include "printouts/RomaneioLayoutJ.h"

#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/TextPrinter.h"
#include "printouts/RomaneioPesagem.h"

#include <span>

namespace {

using print::TextStyle;

// Sets both the paper width and the length of the dashed rules. The widest lines, those of layout
// J, end at column 89, so there is next to no room for another column.
constexpr int kColunas = 90;

// The lot's carcasses that have a species, weight class, quality and typification, of an order whose
// company has its livestock parameters: what both the carcass lines and the summary count.
const QString kCarcacasDoLote = QStringLiteral(R"(TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
  JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA
  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA)");

// The order's company, owner, broker and property, and who prints it when.
const QString kSqlCabecalho = QStringLiteral(R"(SELECT /*PRG# 3362*/ EM.RAZAO_SOCIAL AS RAZAO_EMPRESA,
       L.NUMERO_LOTE AS LOTE,
       TRUNC(SYSDATE) AS DATA_IMPRESSA,
       O.DATA_ABATE,
       PROP.NOME AS "Pecuarista",
       TRIM(USER) AS USUARIO,
       ASS.NOME AS ASSESSOR,
       PR.DESCRICAO AS FAZENDA,
       CI.DESCRICAO AS CIDADE,
       O.ID_ORDEM_COMPRA_GADO AS CONTRATO
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.ENTIDADE PROP ON PROP.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE)");

// In slaughter order, carcasses without a slaughter record last; the weights less the carcass's
// discount percentage.
const QString kSqlCarcacas = QStringLiteral(R"(SELECT /*PRG# 3362*/ X.SEQUENCIA_ABATE, X.ESPECIE,
       X.PESO1, X.PESO2, X.PESO_TOTAL,
       ROUND(X.PESO1 - X.PESO1 * X.DESCONTO / 100, 2) AS PESO1_DESCONTADO,
       ROUND(X.PESO2 - X.PESO2 * X.DESCONTO / 100, 2) AS PESO2_DESCONTADO,
       ROUND(X.PESO_TOTAL - X.PESO_TOTAL * X.DESCONTO / 100, 2) AS PESO_TOTAL_DESCONTADO,
       ROUND(ROUND(X.PESO_TOTAL - X.PESO_TOTAL * X.DESCONTO / 100, 2) / 15, 2) AS PESO_ARROBA,
       X.CLASSIFICACAO, X.FAIXA_PESO
  FROM (SELECT R.SEQUENCIA_ABATE, C.ID_CARCACA_PESAGEM, E.DESCRICAO AS ESPECIE,
               NVL(C.PESO1, 0) AS PESO1, NVL(C.PESO2, 0) AS PESO2,
               NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS PESO_TOTAL,
               NVL(C.PERCENTUAL_DESCONTO_PESO, 0) AS DESCONTO,
               T.DESCRICAO AS CLASSIFICACAO, CL.DESCRICAO AS FAIXA_PESO
          FROM %1
          LEFT JOIN TARVO_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) X
 ORDER BY X.SEQUENCIA_ABATE, X.ID_CARCACA_PESAGEM)")
                                 .arg(kCarcacasDoLote);

// One line per species, weight class, typification and discount, each row also holding the totals
// of the lot; the weight loss rounded per line, the totals summing the lines.
const QString kSqlResumo = QStringLiteral(R"(SELECT /*PRG# 3362*/ G.*,
       SUM(G.QTDE_CABECAS) OVER () AS QTDE_CABECAS_TOTAL,
       SUM(G.PESO_BRUTO) OVER () AS PESO_BRUTO_TOTAL,
       SUM(G.PESO_LIQUIDO) OVER () AS PESO_LIQUIDO_TOTAL,
       SUM(G.PESO_BRUTO) OVER () - SUM(G.PESO_LIQUIDO) OVER () AS QUEBRA_PESO_TOTAL,
       ROUND(SUM(G.PESO_LIQUIDO) OVER () / SUM(G.QTDE_CABECAS) OVER (), 2) AS MEDIA_KG_TOTAL
  FROM (SELECT S.*, S.PESO_BRUTO - S.QUEBRA_PESO AS PESO_LIQUIDO,
               ROUND((S.PESO_BRUTO - S.QUEBRA_PESO) / S.QTDE_CABECAS, 2) AS MEDIA_KG,
               ROUND(ROUND((S.PESO_BRUTO - S.QUEBRA_PESO) / S.QTDE_CABECAS, 2) / 15, 2) AS MEDIA_KG_ARROBA
          FROM (SELECT E.DESCRICAO AS ESPECIE, CL.DESCRICAO AS CLASSIFICACAO, T.DESCRICAO AS DESTINO,
                       NVL(C.PERCENTUAL_DESCONTO_PESO, 0) AS PERCENTUAL_DESCONTO_PESO,
                       COUNT(*) AS QTDE_CABECAS,
                       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) AS PESO_BRUTO,
                       ROUND(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) * NVL(C.PERCENTUAL_DESCONTO_PESO, 0) / 100, 2)
                         AS QUEBRA_PESO
                  FROM %1
                 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
                 GROUP BY E.DESCRICAO, CL.DESCRICAO, T.DESCRICAO, NVL(C.PERCENTUAL_DESCONTO_PESO, 0)) S) G
 ORDER BY G.ESPECIE, G.CLASSIFICACAO, G.DESTINO, G.PERCENTUAL_DESCONTO_PESO)")
                               .arg(kCarcacasDoLote);

// One text of a line: a title, or a field of the current row cut to its first characters or in a
// digit pattern, the weight in arrobas (/ 15) when asked.
struct TItem
{
    // The enumerators share their names with the builder functions below; the TItem:: prefix tells
    // them apart.
    enum TTipo { Rotulo, Texto, Numero, Arrobas } tipo;
    int coluna;
    const char* texto; // the title, or the field
    // Digit pattern of Numero and Arrobas items; null for the other two kinds, which don't use it.
    const char* padrao;
    // Counts only for Texto items: numbers rely on their pattern to keep to their column.
    int largura; // 0: the whole text
    bool negrito;
};
using TLinha = std::span<const TItem>;

constexpr bool kNegrito = true;

// This and the three builders after it fill in the members a kind doesn't use, so a table entry
// states just what matters for its kind.
constexpr TItem Rotulo(int coluna, const char* titulo, bool negrito = false)
{
    return {TItem::Rotulo, coluna, titulo, nullptr, 0, negrito};
}
constexpr TItem Texto(int coluna, const char* campo, int largura)
{
    return {TItem::Texto, coluna, campo, nullptr, largura, false};
}
constexpr TItem Numero(int coluna, const char* campo, const char* padrao, bool negrito = false)
{
    return {TItem::Numero, coluna, campo, padrao, 0, negrito};
}
// For weights the statement gives in kilos alone; the division takes place when the line is
// written, so 450 kg shows as 30.00.
constexpr TItem Arrobas(int coluna, const char* campo, const char* padrao)
{
    return {TItem::Arrobas, coluna, campo, padrao, 0, false};
}

// The columns both layouts open their carcass lines with.
const TItem kTitulosCarcaca[] = {Rotulo(1, "SEQ"), Rotulo(5, "DESCRICAO"), Rotulo(15, "BANDA1"),
                                 Rotulo(22, "BANDA2"), Rotulo(29, "PESO")};
// These take columns 1 to 34, and both variants go on at 36 on the same line. ESPECIE is cut to 10
// characters because the first side's weight starts at column 15, right after it.
const TItem kCarcaca[] = {Numero(1, "SEQUENCIA_ABATE", "000"), Texto(5, "ESPECIE", 10),
                          Numero(15, "PESO1", "000.00"), Numero(22, "PESO2", "000.00"),
                          Numero(29, "PESO_TOTAL", "000.00")};

// What a twin sets apart: where the producer, farm and city come from, and its own columns.
struct TVarianteAbate
{
    // When true, LeCabecalho runs a second statement and replaces three values of the first.
    bool cabecalhoDoLote; // from the lot header statement, else from the order
    // The spans own nothing: they point at the constant arrays below, which must last as long as
    // the variant.
    TLinha titulosCarcaca;
    TLinha carcaca;
    TLinha titulosResumo;
    TLinha resumo;
    TLinha total;
};

// Layout J: the discounted weights in bold, the typification under "DESTINO".
const TItem kTitulosCarcacaJ[] = {Rotulo(36, "BANDA1", kNegrito), Rotulo(43, "BANDA2", kNegrito),
                                  Rotulo(50, "PESO", kNegrito),   Rotulo(57, "@/CAB"),
                                  Rotulo(63, "DESTINO"),          Rotulo(73, "CLASSIFICACAO")};
// In the carcass statement the field CLASSIFICACAO holds the typification and FAIXA_PESO the
// weight class, hence their places under "DESTINO" and "CLASSIFICACAO". For a carcass of 300 kg
// with a 2 percent discount, PESO_TOTAL_DESCONTADO is 294.00 and PESO_ARROBA 294 / 15 = 19.60.
const TItem kCarcacaJ[] = {Numero(36, "PESO1_DESCONTADO", "000.00", kNegrito),
                           Numero(43, "PESO2_DESCONTADO", "000.00", kNegrito),
                           Numero(50, "PESO_TOTAL_DESCONTADO", "000.00", kNegrito),
                           Numero(57, "PESO_ARROBA", "00.00"),
                           Texto(63, "CLASSIFICACAO", 9),
                           Texto(73, "FAIXA_PESO", 17)};
// The columns are repeated by hand in the titles, the rows and the totals; moving one means
// changing all three tables.
const TItem kTitulosResumoJ[] = {
    Rotulo(1, "ESPECIE"),       Rotulo(9, "DESTINO"),     Rotulo(19, "CLASSIFICACAO"),
    Rotulo(37, "CBCS"),         Rotulo(42, "PESO BRUTO"), Rotulo(54, "QUEBRA"),
    Rotulo(62, "PESO LIQUIDO"), Rotulo(76, "MED. KG"),    Rotulo(84, "MED. @")};
// Here CLASSIFICACAO is the weight class and DESTINO the typification, unlike in the carcass
// statement. A row of 10 heads, 3000 kg gross and 2 percent discount shows a loss of 60.00,
// 2940.00 net, an average of 294.00 kg and 19.60 arrobas.
const TItem kResumoJ[] = {Texto(1, "ESPECIE", 8),
                          Texto(9, "DESTINO", 9),
                          Texto(19, "CLASSIFICACAO", 17),
                          Numero(37, "QTDE_CABECAS", "0000"),
                          Numero(42, "PESO_BRUTO", "0000.00"),
                          Numero(54, "QUEBRA_PESO", "000.00"),
                          Numero(62, "PESO_LIQUIDO", "0000.00"),
                          Numero(76, "MEDIA_KG", "000.00"),
                          Numero(84, "MEDIA_KG_ARROBA", "00.00")};
// Takes fields ending in _TOTAL, which each summary row repeats, so one row is enough to write the
// line. The average is the net total over the total of heads, not a mean of the averages above it.
const TItem kTotalJ[] = {Rotulo(19, "TOTAL:", kNegrito),
                         Numero(37, "QTDE_CABECAS_TOTAL", "0000"),
                         Numero(42, "PESO_BRUTO_TOTAL", "0000.00"),
                         Numero(54, "QUEBRA_PESO_TOTAL", "000.00"),
                         Numero(62, "PESO_LIQUIDO_TOTAL", "0000.00"),
                         Numero(76, "MEDIA_KG_TOTAL", "000.00")};
// The members are given by position, and five of them have the same type: swapping two would still
// compile and print values under the wrong titles.
const TVarianteAbate kLayoutJ{false, kTitulosCarcacaJ, kCarcacaJ, kTitulosResumoJ, kResumoJ, kTotalJ};

// Layout I: no discounted weights and no typification; the summary in arrobas of the gross weight.
const TItem kTitulosCarcacaI[] = {Rotulo(36, "@/CAB"), Rotulo(44, "CLASSIFICACAO")};
// PESO_ARROBA is worked out after the carcass's discount, while the kilos printed before it on the
// line are gross.
const TItem kCarcacaI[] = {Numero(36, "PESO_ARROBA", "00.00"), Texto(44, "FAIXA_PESO", 17)};
const TItem kTitulosResumoI[] = {
    Rotulo(1, "ESPECIE"), Rotulo(9, "CLASSIFICACAO"), Rotulo(27, "CBCS"),  Rotulo(32, "PESO BRUTO"),
    Rotulo(46, "@"),      Rotulo(54, "MED. KG"),      Rotulo(62, "MED. @")};
// The rows come from the same statement as in layout J, still grouped by typification and
// discount. As neither is shown here, two lines may carry the same species and class.
const TItem kResumoI[] = {Texto(1, "ESPECIE", 8),
                          Texto(9, "CLASSIFICACAO", 17),
                          Numero(27, "QTDE_CABECAS", "0000"),
                          Numero(32, "PESO_BRUTO", "0000.00"),
                          Arrobas(46, "PESO_BRUTO", "00.00"),
                          Numero(54, "MEDIA_KG", "000.00"),
                          Numero(62, "MEDIA_KG_ARROBA", "00.00")};
// The statement has no totals in arrobas, so they are derived from the kilos: 4500 kg gross gives
// 300.00, and an average of 294 kg gives 19.60.
const TItem kTotalI[] = {Rotulo(9, "TOTAL:", kNegrito),
                         Numero(27, "QTDE_CABECAS_TOTAL", "0000"),
                         Numero(32, "PESO_BRUTO_TOTAL", "0000.00"),
                         Arrobas(46, "PESO_BRUTO_TOTAL", "00.00"),
                         Numero(54, "MEDIA_KG_TOTAL", "000.00"),
                         Arrobas(62, "MEDIA_KG_TOTAL", "00.00")};
// Same member order as kLayoutJ; true brings the producer, farm and city from the lot.
const TVarianteAbate kLayoutI{true, kTitulosCarcacaI, kCarcacaI, kTitulosResumoI, kResumoI, kTotalI};

// The items of a line; the fields are read from the current row (none for titles).
void EscreveLinha(TPaginaRomaneio& pagina, const db::Query* linha, TLinha itens)
{
    // Doesn't move to the next line, which lets the caller write the shared columns and the
    // variant's own on one line with two calls.
    for (const TItem& item : itens) {
        const QString nome = QString::fromUtf8(item.texto);
        // Looked up only when a case asks for it. Titles never do, so they can be written with a
        // null row; an item of another kind would dereference that null pointer.
        auto campo = [&] { return linha->FieldByName(nome); };
        // A null pattern becomes an empty string, which the kinds without a pattern then ignore.
        const QString padrao = QString::fromUtf8(item.padrao);
        QString valor;
        switch (item.tipo) {
        case TItem::Rotulo:
            valor = nome;
            break;
        case TItem::Texto:
            valor = campo()->AsString;
            if (item.largura > 0)
                valor = valor.left(item.largura);
            break;
        case TItem::Numero:
            valor = db::FormatFloat(padrao, campo()->AsFloat);
            break;
        case TItem::Arrobas:
            valor = db::FormatFloat(padrao, campo()->AsFloat / 15);
            break;
        }
        // Bold is set for the single item, so one line can mix gross weights in plain type with
        // discounted ones in bold.
        pagina.Escreve(item.coluna, valor,
                       item.negrito ? print::TextStyles(TextStyle::Bold) : print::TextStyles());
    }
}

// The statement must name its lot parameter :ID_LOTE_ABATE. The text has to be in place before the
// parameter is looked up and given its value, and both before opening.
void Abre(db::Query& consulta, const QString& sql, double lote)
{
    consulta.SQL = sql;
    consulta.ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
    consulta.Open();
}

// The page header's values, read once for the document.
struct TCabecalhoAbate
{
    // Held as finished text, so the header can be written again on a new page without going back
    // to the database.
    QString empresa, lote, dataAbate, dataImpressa, pecuarista, usuario, fazenda, cidade, assessor, contrato;
};

// The values come from the order's statement; for the variant that asks for it, three of them are
// then replaced by the lot's own.
TCabecalhoAbate LeCabecalho(double lote, bool cabecalhoDoLote)
{
    db::Query q;
    Abre(q, kSqlCabecalho, lote);
    auto texto = [&](const char* campo) -> QString {
        return q.FieldByName(QString::fromUtf8(campo))->AsString;
    };
    // A null date gives an empty text. Qt reads "MM" as the month and "mm" as minutes, so the
    // capitals matter.
    auto data = [&](const char* campo) {
        const db::Field* f = q.FieldByName(QString::fromUtf8(campo));
        const QDateTime valor = f->AsDateTime;
        return f->IsNull() ? QString() : valor.toString(QStringLiteral("dd/MM/yyyy"));
    };
    TCabecalhoAbate c;
    c.empresa = texto("RAZAO_EMPRESA");
    // Padded to five digits: lot 123 shows as 00123.
    c.lote = db::FormatFloat(QStringLiteral("00000"), q.FieldByName(QStringLiteral("LOTE"))->AsFloat);
    c.dataAbate = data("DATA_ABATE");
    c.dataImpressa = data("DATA_IMPRESSA");
    // Spelled as the statement's quoted alias, in mixed case unlike its neighbours.
    c.pecuarista = texto("Pecuarista");
    c.usuario = texto("USUARIO");
    c.fazenda = texto("FAZENDA");
    c.cidade = texto("CIDADE");
    c.assessor = texto("ASSESSOR");
    c.contrato = texto("CONTRATO");
    // Only these three are overwritten; the company, dates, user, broker and contract stay as the
    // order's statement gave them.
    if (cabecalhoDoLote) {
        // The lot's own producer, farm and city, whichever window is open on whichever lot.
        db::Query doLote;
        Abre(doLote, SqlPesagemCarcaca(), lote);
        const TCabecalhoRomaneio cabecalho(doLote, QDateTime());
        c.pecuarista = cabecalho.Valor(TCampoCabecalho::Pecuarista);
        c.fazenda = cabecalho.Valor(TCampoCabecalho::Propriedade);
        c.cidade = cabecalho.Valor(TCampoCabecalho::Cidade);
    }
    return c;
}

// Lines 1 to 7 of every page; the writing goes on at line 8.
void EscreveCabecalho(TPaginaRomaneio& pagina, const TCabecalhoAbate& c)
{
    pagina.linha = 1;
    pagina.deslocamento = 0;
    pagina.Escreve(2, c.empresa, TextStyle::Expanded);
    pagina.Proxima();
    pagina.Escreve(25, QStringLiteral("ROMANEIO DE ABATE"), TextStyle::Expanded);
    struct TRotulo
    {
        int coluna;
        const char* rotulo;
        int colunaValor;
        // Points into the header passed in, so the table is good only during this call.
        const QString* valor;
        int largura;
    };
    // Cutting the left values to 36 characters ends them at column 48, clear of the second label
    // at 50. The city, cut to 24, ends at column 86, inside the 90. An empty {} fills up the rows
    // that have just two items.
    const TRotulo linhas[][3] = {
        {{1, "LOTE......:", 13, &c.lote, 0},
         {20, "DATA:", 27, &c.dataAbate, 0},
         {50, "IMPRESSO EM:", 63, &c.dataImpressa, 0}},
        {{1, "PECUARISTA:", 13, &c.pecuarista, 36}, {50, "USUARIO....:", 63, &c.usuario, 0}, {}},
        {{1, "FAZENDA...:", 13, &c.fazenda, 36}, {50, "CIDADE.....:", 63, &c.cidade, 24}, {}},
        {{1, "COMPRADOR.:", 13, &c.assessor, 36}, {50, "CONTRATO...:", 63, &c.contrato, 0}, {}},
    };
    for (const auto& itens : linhas) {
        pagina.Proxima();
        for (const TRotulo& item : itens) {
            // The {} entries have a null label; this test keeps their null value pointer from
            // being dereferenced below.
            if (!item.rotulo)
                continue;
            pagina.Escreve(item.coluna, QString::fromUtf8(item.rotulo));
            pagina.Escreve(item.colunaValor, item.largura > 0 ? item.valor->left(item.largura) : *item.valor);
        }
    }
    pagina.Proxima();
    pagina.Tracejado(kColunas);
    pagina.Proxima();
}

// Writes the whole document on a printer that must already be open; ending or aborting it is left
// to the caller. An exception thrown by a query or by the page passes straight through.
void Compoe(print::TextPrinter& impressora, double lote, const TVarianteAbate& variante)
{
    const TCabecalhoAbate cabecalho = LeCabecalho(lote, variante.cabecalhoDoLote);
    TPaginaRomaneio pagina(impressora);
    pagina.Inicia();
    // The callback holds references to the page and the header values, both locals that last until
    // the document is composed. It is set before the direct call that writes the first page's
    // header.
    pagina.CabecalhoPagina = [&] { EscreveCabecalho(pagina, cabecalho); };
    pagina.CabecalhoPagina();

    // The column titles on the first page only.
    db::Query carcacas;
    Abre(carcacas, kSqlCarcacas, lote);
    // Two calls for one printed line: the shared titles, then the variant's.
    EscreveLinha(pagina, nullptr, kTitulosCarcaca);
    EscreveLinha(pagina, nullptr, variante.titulosCarcaca);
    pagina.Proxima();
    pagina.Tracejado(kColunas);
    pagina.Proxima();
    for (carcacas.First(); !carcacas.Eof(); carcacas.Next()) {
        EscreveLinha(pagina, &carcacas, kCarcaca);
        EscreveLinha(pagina, &carcacas, variante.carcaca);
        pagina.Proxima();
        // Checked once the line is written and the position moved on, so the next carcass, or the
        // closing dashes, starts on a line already tested.
        pagina.Quebra();
    }
    pagina.Tracejado(kColunas);
    pagina.Proxima();

    db::Query resumo;
    // Opened apart from the carcasses because it groups the same lot differently; both statements
    // draw on the same joins, so they count the same animals.
    Abre(resumo, kSqlResumo, lote);
    // One check covers the heading and the titles; the rows are checked one by one in the loop.
    pagina.Quebra();
    pagina.Proxima();
    pagina.Escreve(36, QStringLiteral("RESUMO DO ROMANEIO"), TextStyle::Bold);
    pagina.Proxima();
    EscreveLinha(pagina, nullptr, variante.titulosResumo);
    pagina.Proxima();
    for (resumo.First(); !resumo.Eof(); resumo.Next()) {
        // Here the check comes before the row, unlike in the carcass loop, as the titles have just
        // moved the position without one.
        pagina.Quebra();
        EscreveLinha(pagina, &resumo, variante.resumo);
        pagina.Proxima();
    }
    pagina.Tracejado(kColunas);
    pagina.Proxima();
    // Checked again after the dashes for the total line, which is read from the summary query once
    // its loop is over; the query must still be open then.
    pagina.Quebra();
    // The totals repeat on every row; a lot without carcasses totals zeros.
    EscreveLinha(pagina, &resumo, variante.total);
}

// Shared by both layouts. With imprime the document goes to the printer and arquivo is ignored;
// without it the same text goes to the file arquivo.
void ImprimeRomaneioAbate(print::TextPrinter& impressora, bool imprime, const QString& arquivo, double lote,
                          const TVarianteAbate& variante)
{
    // The page is set up before opening. At 6 lines an inch, 66 lines make 11 inches; at 12
    // characters an inch, 90 columns take 7.5 inches.
    impressora.TamanhoQteLinhas = 66;
    impressora.TamanhoQteColunas = kColunas;
    impressora.UsaGerenciadorImpr = true;
    impressora.TamanhoQteLPP = print::LinesPerInch::Seis;
    impressora.FonteTamanhoPadrao = print::Pitch::S12cpp;
    // Outside the try: if opening fails, the exception goes to the caller without Abortar being
    // called for a document that never began.
    impressora.Abrir();
    try {
        Compoe(impressora, lote, variante);
        // The choice comes after composing, so the printed and the written document have the same
        // content.
        if (imprime)
            impressora.Setup();
        else
            impressora.gerarTXT(arquivo);
        impressora.Fechar();
    } catch (...) {
        // A half document is neither printed nor written.
        impressora.Abortar();
        // Passes the original exception on, so the caller learns that nothing came out and why.
        throw;
    }
}

} // namespace

// The producer, farm and city come from the order, and the lines show the weights before and after
// the discount.
void ImprimeRomaneioLayoutJ(print::TextPrinter& impressora, bool imprime, const QString& arquivo, double lote)
{
    ImprimeRomaneioAbate(impressora, imprime, arquivo, lote, kLayoutJ);
}

// Differs from layout J in nothing but the variant passed: the producer, farm and city come from
// the lot, and the columns are fewer.
void ImprimeRomaneioLayoutI(print::TextPrinter& impressora, bool imprime, const QString& arquivo, double lote)
{
    ImprimeRomaneioAbate(impressora, imprime, arquivo, lote, kLayoutI);
}
