/*
 * Writes the weighing list of one lot through a print component handed in by the caller, to a text
 * file or to the printer after the set-up dialog. The default list collects its queries in a
 * TJanelaRomaneio and hands it with the column layout to ImprimeRomaneio; layout G leaves its
 * queries to the function that draws it. Both entry points size the page with Prepara before they
 * pass their drawing code to Gera, which opens the component, runs the drawing, delivers the
 * result and closes, or aborts on an exception.
 */
#include "printouts/RomaneioArquivo.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/TextPrinter.h"
#include "printouts/RomaneioLayoutG.h"
#include "printouts/RomaneioPadrao.h"

#include <memory>

namespace {

// The carcasses in key order: every one with slaughter sequence 0, or under layout I
// (:LAYOUT_I = 1) only those with a slaughter record, with its sequence.
const QString kSqlPrincipal = QStringLiteral(R"(SELECT DISTINCT E.DESCRICAO AS "Espécie",
       C.CARCACA1 AS "Número Carcaça1", C.PESO1 AS "Peso",
       C.CARCACA2 AS "Número Carcaça2", C.PESO2 AS "Peso2",
       NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS "Total",
       T.SIGLA, T.DESCRICAO AS "Tipificação", Q.DESCRICAO AS "Qualidade", CL.DESCRICAO AS "Classificação",
       C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO,
       C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO,
       E.PESAGEM AS PESAGEM_UNICA,
       CASE WHEN :LAYOUT_I = 1 THEN RA.SEQUENCIA_ABATE ELSE 0 END AS "Sequência Abate"
  FROM TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
  JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA
  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO
  LEFT JOIN (SELECT R.ID_CARCACA_PESAGEM, MIN(R.SEQUENCIA_ABATE) AS SEQUENCIA_ABATE
               FROM TARVO_PEC.REGISTRO_ABATE R
              WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE
              GROUP BY R.ID_CARCACA_PESAGEM) RA ON RA.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM
 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND (:LAYOUT_I = 0 OR RA.ID_CARCACA_PESAGEM IS NOT NULL)
 ORDER BY C.ID_CARCACA_PESAGEM)");

// Whole animals: the carcasses in the range (ITEM 1) and the sanitary-slaughter animals. The
// columns carry the names the shared summary blocks read.
const QString kSqlTotalizacao = QStringLiteral(R"(SELECT /*PRG# 3362*/ NVL(SUM(X.PESO), 0) AS "Total Final",
       COUNT(*) AS "Qtde Cabeças",
       ROUND(SUM(X.PESO) / NULLIF(COUNT(*), 0), 2) AS "Média",
       ROUND(SUM(X.PESO) / NULLIF(COUNT(*), 0) / 15, 2) AS "Média Arroba",
       NVL(SUM(X.ITEM), 0) AS QTDE_CABECAS_ITENS,
       NVL(SUM(X.PESO * X.ITEM), 0) AS TOTAL_FINAL_ITENS,
       ROUND(NVL(SUM(X.PESO * X.ITEM), 0) / GREATEST(NVL(SUM(X.ITEM), 0), 1), 2) AS MEDIA_ITENS,
       ROUND(NVL(SUM(X.PESO * X.ITEM), 0) / GREATEST(NVL(SUM(X.ITEM), 0), 1) / 15, 2) AS MEDIA_ARROBA_ITEM
  FROM (SELECT NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS PESO, 1 AS ITEM
          FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :LOTE_ABATE
           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
           AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
        UNION ALL
        SELECT NVL(S.PESO_MEDIO, 0), 0
          FROM TARVO_PEC.ABATE_SANITARIO S
         WHERE S.ID_LOTE_ABATE = :LOTE_ABATE
           AND (:ID_ESPECIE_GADO = 0 OR S.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)) X)");

// One whole head per carcass under its own typification and quality (its sides are not shared
// out), and one per sanitary-slaughter animal: a derived table X.
const QString kAnimais = QStringLiteral(
    R"((SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_TIPIFICACAO_GADO AS TIPIFICACAO,
               C.ID_QUALIDADE_CARCACA AS QUALIDADE, NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS PESO, 1 AS QUANTIDADE
          FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
           AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
        UNION ALL
        SELECT S.ID_ESPECIE_GADO, NULL, S.ID_TIPIFICACAO_GADO, S.ID_QUALIDADE_CARCACA, NVL(S.PESO_MEDIO, 0), 1
          FROM TARVO_PEC.ABATE_SANITARIO S
         WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND (:ID_ESPECIE_GADO = 0 OR S.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)) X)");

// Built from kAnimais, which has to stay defined above it: constants of one source are initialised
// in order. Grouping by the key as well as the description keeps two typifications with the same
// description on separate rows. The inner join leaves out an animal without a typification, so
// these counts can add up to less than the lot's heads.
const QString kSqlTotalTipificacao =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO, T.DESCRICAO, SUM(X.PESO) AS "Peso",
       SUM(X.QUANTIDADE) AS "Quantidade"
  FROM %1
  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIPIFICACAO
 GROUP BY T.ID_TIPIFICACAO_GADO, T.DESCRICAO
 ORDER BY T.DESCRICAO, T.ID_TIPIFICACAO_GADO)")
        .arg(kAnimais);

// Groups by description alone, so qualities that share one are merged. The divisor is never zero,
// since a group exists only through rows that count 1 each: carcasses of 250 and 270.5 kg give
// 520.5 / 2 = 260.25.
const QString kSqlTotalQualidade =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ Q.DESCRICAO, SUM(X.QUANTIDADE) AS "Quantidade",
       SUM(X.PESO) AS "Peso", ROUND(SUM(X.PESO) / SUM(X.QUANTIDADE), 2) AS "Média"
  FROM %1
  JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUALIDADE
 GROUP BY Q.DESCRICAO
 ORDER BY Q.DESCRICAO)")
        .arg(kAnimais);

// Every species of the lot at once: the species parameter stays 0.
const QString kSqlTotalLayoutD =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ E.DESCRICAO AS "Espécie", CL.DESCRICAO AS "Classificação",
       T.DESCRICAO AS "Tipificação", Q.DESCRICAO AS "Qualidade", SUM(X.QUANTIDADE) AS "Quantidade",
       SUM(X.PESO) AS "Peso", ROUND(SUM(X.PESO) / SUM(X.QUANTIDADE), 2) AS "Média"
  FROM %1
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = X.ID_CLASSIFICACAO_PESAGEM
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIPIFICACAO
  LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUALIDADE
 GROUP BY E.DESCRICAO, CL.DESCRICAO, T.DESCRICAO, Q.DESCRICAO)")
        .arg(QString(kAnimais).replace(QStringLiteral(":ID_ESPECIE_GADO"), QStringLiteral("0")));

using C = TCampoCabecalho;

// No "SEQUENCIA:" item: the order, state, date and time move up, the destination gets a line.
const TItemCabecalho kLinha1[] = {{"PECUARISTA:", 1, 14, C::Pecuarista}, {"LOTE:", 65, 70, C::Lote}};
const TItemCabecalho kLinha2[] = {{"PROPRIEDADE:", 1, 14, C::Propriedade}, {"OC:", 65, 70, C::OrdemCompra}};
const TItemCabecalho kLinha3[] = {{"CIDADE:", 1, 14, C::Cidade}, {"UF:", 65, 70, C::UF}};
// Three items share this line: the quantity has columns 14 to 34 before DATA: starts at 35, and
// the date 41 to 64 before HORA: at 65.
const TItemCabecalho kLinha4[] = {
    {"QUANTIDADE:", 1, 14, C::Quantidade}, {"DATA:", 35, 41, C::Data}, {"HORA:", 65, 70, C::Hora}};
const TItemCabecalho kLinha5[] = {{"ESPECIE:", 1, 14, C::Especie}};
const TItemCabecalho kLinha6[] = {{"DESTINO:", 1, 14, C::Destino}};
const TLinhaCabecalho kCabecalho[] = {kLinha1, kLinha2, kLinha3, kLinha4, kLinha5, kLinha6};

// The typification code at column 69 with no slaughter sequence; whole counts, and no thousands
// separators in the weights.
const TVarianteRomaneio kArquivoPadrao{kCabecalho,
                                       {1, 9, 32, 40, 47, 49, 58, 10, 69, 10, 0},
                                       {.qtdeCabecas = "00000",
                                        .totalFinal = "########0.00",
                                        .totalFinalLargo = "########0.00",
                                        .media = "########0.00",
                                        .qtdeClasse = "0000",
                                        .qtdeClasseLarga = "0000",
                                        .pesoEstreito = "########0.00",
                                        .pesoLargo = "########0.00",
                                        .qtdeMeias = "0000",
                                        .qtdePecas = "00000"}};

// 66 lines at six per inch through the spooler, as the printed lists.
void Prepara(print::TextPrinter& impressora, int colunas)
{
    // 66 lines at 6 per inch make a page of 11 inches; changing one without the other changes the
    // form length.
    impressora.TamanhoQteLinhas = 66;
    impressora.TamanhoQteColunas = colunas;
    impressora.TamanhoQteLPP = print::LinesPerInch::Seis;
    impressora.UsaGerenciadorImpr = true;
}

// The drawing is finished before anything is delivered, so a failure halfway leaves only an
// aborted document. arquivo is read only when imprimir is false. escreve must draw on this same
// impressora, which nothing here checks.
template <class Escreve>
void Gera(print::TextPrinter& impressora, bool imprimir, const QString& arquivo, Escreve escreve)
{
    // Outside the try: when the opening itself fails, Abortar is not called and the exception goes
    // straight to the caller.
    impressora.Abrir();
    try {
        escreve();
        if (imprimir)
            impressora.Setup();
        else
            impressora.gerarTXT(arquivo);
        // Still inside the try, so a failure in the set-up, in the writing of the file or in the
        // closing also ends in Abortar.
        impressora.Fechar();
    } catch (...) {
        // A half list is neither printed nor written.
        impressora.Abortar();
        throw;
    }
}

} // namespace

// Everything janela points at, the queries and the two range ends, is local to this function and
// has to live until ImprimeRomaneio returns. The two carcass queries are bound and opened here;
// the totals queries only receive their SQL.
void GeraArquivoRomaneioPadrao(print::TextPrinter& RDprint, bool Imprimir, const QString& NomeArquivo,
                               const QVariant& CodigoEmpresa, double IdLoteAbate)
{
    // Held by pointer because the vector moves its elements as it grows: the raw addresses already
    // stored in janela stay valid, which queries stored by value would not allow.
    std::vector<std::unique_ptr<db::Query>> consultas;
    auto cria = [&](const QString& sql) {
        consultas.push_back(std::make_unique<db::Query>());
        consultas.back()->SQL = sql;
        return consultas.back().get();
    };
    double primeira = 0;
    double ultima = 0;
    TJanelaRomaneio janela;
    janela.RDprint1 = &RDprint;
    janela.Q_PesagemCarcaca = cria(SqlPesagemCarcaca());
    janela.Q_Principal = cria(kSqlPrincipal);
    janela.Q_TotalEspecie = cria(SqlEspeciesRomaneio());
    janela.Q_Totalizacao = cria(kSqlTotalizacao);
    janela.Q_CalcTotalClassif = cria(SqlClassificacaoRomaneio());
    janela.Q_TotalTipificacao = cria(kSqlTotalTipificacao);
    janela.Q_TotalQualidade = cria(kSqlTotalQualidade);
    janela.Q_TotalLayout_D = cria(kSqlTotalLayoutD);
    janela.primeira_cabeca = &primeira;
    janela.ultima_cabeca = &ultima;
    janela.codigoEmpresa = CodigoEmpresa;

    // Compared in upper case, so layout_i counts too; any other value, an empty one included,
    // gives the list with sequence 0.
    const bool layoutI = BuscaValorConfig(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString().toUpper() ==
                         QLatin1String("LAYOUT_I");
    for (db::Query* q : {janela.Q_PesagemCarcaca, janela.Q_Principal})
        q->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = IdLoteAbate;
    // With 1, a carcass without a slaughter record drops out and one with several takes the lowest
    // sequence, 12 out of 12 and 15; with 0 the outer join drops no carcass.
    janela.Q_Principal->ParamByName(QStringLiteral("LAYOUT_I"))->Value = layoutI ? 1 : 0;
    // Opened before RDprint is touched: a database error here leaves the component as the caller
    // handed it over.
    janela.Q_PesagemCarcaca->Open();
    janela.Q_Principal->Open();

    Prepara(RDprint, 90);
    // The range always runs from the first to the last carcass line (ultima 0: the last line).
    Gera(RDprint, Imprimir, NomeArquivo, [&] { ImprimeRomaneio(janela, kArquivoPadrao); });
}

void GeraArquivoRomaneioLayoutG(print::TextPrinter& RDprint, bool Imprimir, const QString& NomeArquivo,
                                double IdLoteAbate)
{
    Prepara(RDprint, 80);
    // Unlike the default list, this layout runs its queries inside the drawing, with the component
    // already open, so a database error goes through Abortar.
    Gera(RDprint, Imprimir, NomeArquivo, [&] {
        // The page model is created after the opening and destroyed before the file or the
        // printing is produced.
        TPaginaRomaneio pagina(RDprint);
        // Animal counts in the summary are padded to four digits: 7 prints as 0007.
        ImprimeRomaneioLayoutG(pagina, IdLoteAbate, QStringLiteral("0000"));
    });
}
