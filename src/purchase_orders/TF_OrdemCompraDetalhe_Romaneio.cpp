// The weighing list of the focused lot: the window's print component, the data sets the text
// layouts read (the lot header, the carcass lines and the summaries by species, weight class,
// typification and quality).
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/TextPrinter.h"
#include "printouts/RomaneioPadrao.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

// The carcasses with species, class, quality and typification, numbered in key order. Under
// layout I (:LAYOUT_I = 1) only those with a slaughter record, whose sequence they carry.
const QString kSqlPrincipal =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ ROW_NUMBER() OVER (ORDER BY X.ID_CARCACA_PESAGEM) AS "Item", X.*
  FROM (SELECT DISTINCT E.DESCRICAO AS "Espécie",
               C.CARCACA1 AS "Número Carcaça1", C.PESO1 AS "Peso",
               C.CARCACA2 AS "Número Carcaça2", C.PESO2 AS "Peso2",
               NVL(C.PESO1, 0) + NVL(C.PESO2, 0) AS "Total",
               ROUND((NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / 15, 2) AS "Peso@",
               T.SIGLA, T.DESCRICAO AS "Tipificação", Q.DESCRICAO AS "Qualidade", CL.DESCRICAO AS "Classificação",
               C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO,
               C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO,
               E.PESAGEM AS PESAGEM_UNICA,
               CASE WHEN :LAYOUT_I = 1 THEN RA.SEQUENCIA_ABATE ELSE 0 END AS "Sequência Abate",
               RA.SEQUENCIA_ABATE AS SEQUENCIA_ABATE_REGISTRO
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
           AND (:LAYOUT_I = 0 OR RA.ID_CARCACA_PESAGEM IS NOT NULL)) X
 ORDER BY X.ID_CARCACA_PESAGEM)");

// Whole animals: the carcasses in the range (ITEM 1) and the sanitary-slaughter animals.
const QString kSqlTotalizacao = QStringLiteral(R"(SELECT /*PRG# 3362*/ NVL(SUM(X.PESO), 0) AS "Total Final",
       COUNT(*) AS "Qtde Cabeças",
       ROUND(SUM(X.PESO) / NULLIF(COUNT(*), 0), 2) AS "Média",
       ROUND(SUM(X.PESO) / NULLIF(COUNT(*), 0) / 15, 2) AS "Média Arroba",
       TRUNC(NVL(SUM(X.PESO), 0) / 15, 2) AS "TOTAL@",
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

// The subquery put in place of %1 has to supply the alias X with TIPIFICACAO, PESO and QUANTIDADE.
// The grouping includes the id, so two typifications with the same description stay on separate
// lines.
const QString kSqlTotalTipificacao =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO, T.DESCRICAO, SUM(X.PESO) AS "Peso",
       SUM(X.QUANTIDADE) AS "Quantidade"
  FROM %1
  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIPIFICACAO
 GROUP BY T.ID_TIPIFICACAO_GADO, T.DESCRICAO
 ORDER BY T.DESCRICAO, T.ID_TIPIFICACAO_GADO)")
        .arg(SqlMetadesCarcacas(true));

const QString kSqlTotalQualidade =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ Q.DESCRICAO, SUM(X.QUANTIDADE) AS "Quantidade",
       SUM(X.PESO) AS "Peso", ROUND(SUM(X.PESO) / SUM(X.QUANTIDADE), 2) AS "Média"
  FROM %1
  JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUALIDADE
 GROUP BY Q.DESCRICAO
 ORDER BY Q.DESCRICAO)")
        .arg(SqlMetadesCarcacas(true));

// Every species of the lot at once: the species parameter stays 0.
const QString kSqlTotalLayoutD =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ E.DESCRICAO AS "Espécie", CL.DESCRICAO AS "Classificação",
       T.DESCRICAO AS "Tipificação", Q.DESCRICAO AS "Qualidade", SUM(X.QUANTIDADE) AS "Quantidade",
       SUM(X.PESO) AS "Peso",
       ROUND(SUM(X.PESO) / CASE WHEN SUM(X.QUANTIDADE) = 0.5 THEN 1 ELSE SUM(X.QUANTIDADE) END, 2) AS "Média"
  FROM %1
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = X.ID_CLASSIFICACAO_PESAGEM
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIPIFICACAO
  LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUALIDADE
 GROUP BY E.DESCRICAO, CL.DESCRICAO, T.DESCRICAO, Q.DESCRICAO
 ORDER BY E.DESCRICAO, CL.DESCRICAO, T.DESCRICAO, Q.DESCRICAO)")
        .arg(QString(SqlMetadesCarcacas(false))
                 .replace(QStringLiteral(":ID_ESPECIE_GADO"), QStringLiteral("0")));

// The carcasses of the species in the range under each price of their class among the lot's price
// lines, by class description; a class without a price line is left out. Several lines of one
// class at one price (one per typification or quality) count its carcasses once.
const QString kSqlClassificacaoPreco =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ CL.DESCRICAO, COUNT(*) AS "Quantidade",
       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) AS "Peso",
       TRUNC(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / 15, 3) AS "Total@",
       ROUND(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / COUNT(*), 2) AS "Média",
       TRUNC(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / 15 / COUNT(*), 3) AS "Média@",
       P.VALOR_UNITARIO AS "Valor@"
  FROM TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
  JOIN (SELECT DISTINCT LP.ID_CLASSIFICACAO_PESAGEM, LP.VALOR_UNITARIO
          FROM TARVO_PEC.LOTE_ABATE_PRECO LP
         WHERE LP.ID_LOTE_ABATE = :ID_LOTE_ABATE) P ON P.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
   AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
 GROUP BY CL.DESCRICAO, P.VALOR_UNITARIO
 ORDER BY CL.DESCRICAO, P.VALOR_UNITARIO)");

} // namespace

// Creates the queries of the weighing list through the function it is given, so the caller decides
// who owns them and how they are set up. Nothing is opened here. Only the query members of the
// result are filled; the print component, the head range, the date and the company are left to the
// caller.
TJanelaRomaneio
CriaConsultasRomaneio(const std::function<db::Query*(const char* nome, const QString& sql)>& cria)
{
    TJanelaRomaneio consultas;
    consultas.Q_PesagemCarcaca = cria("Q_PesagemCarcaca", SqlPesagemCarcaca());
    consultas.Q_Principal = cria("Q_Principal", kSqlPrincipal);
    // The configured layout decides, at each opening, which carcasses the lines hold.
    consultas.Q_Principal->BeforeOpen = [](db::Query& q) {
        // The setting is compared in upper case, so "layout_i" counts as well. Another value, or
        // none, gives 0: the lines then hold all carcasses of the lot and "Sequência Abate" is 0.
        const bool layoutI =
            BuscaValorConfig(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString().toUpper() ==
            QLatin1String("LAYOUT_I");
        q.ParamByName(QStringLiteral("LAYOUT_I"))->Value = layoutI ? 1 : 0;
    };
    consultas.Q_TotalEspecie = cria("Q_TotalEspecie", SqlEspeciesRomaneio());
    // The 1 or 0 in ITEM lets one query give two sets of totals. Carcasses of 300 and 270 kg plus
    // a sanitary animal of 240 kg give 810 kg, 3 head and an average of 270, or 18 arrobas of 15
    // kg. The item columns leave the sanitary animal out: 570 kg, 2 head, 285 on average, 19
    // arrobas. With no row at all the first averages are null, while the item averages are 0
    // because their divisor is at least 1.
    consultas.Q_Totalizacao = cria("Q_Totalizacao", kSqlTotalizacao);
    consultas.Q_CalcTotalClassif = cria("Q_CalcTotalClassif", SqlClassificacaoRomaneio());
    consultas.Q_TotalTipificacao = cria("Q_TotalTipificacao", kSqlTotalTipificacao);
    consultas.Q_TotalQualidade = cria("Q_TotalQualidade", kSqlTotalQualidade);
    // A group whose quantity adds up to 0.5 is divided by 1, so a single entry of 120 kg shows an
    // average of 120 and not 240. Other quantities divide as they are.
    consultas.Q_TotalLayout_D = cria("Q_TotalLayout_D", kSqlTotalLayoutD);
    // A class with two different prices appears once under each. Ten carcasses of a class priced
    // at 300 and at 310 give two lines of 10, so the quantities of this query do not add up to a
    // head count.
    consultas.Q_ClassificacaoPreco = cria("Q_ClassificacaoPreco", kSqlClassificacaoPreco);
    return consultas;
}

// Sets up the printer and the queries as members of the window; JanelaRomaneio hands out these
// same pointers, so this has to run before it.
void TF_OrdemCompraDetalhe::MontaConsultasRomaneio()
{
    // Design settings: 66 lines of 90 columns at 10 characters per inch, one copy, accents
    // transliterated, straight to the printer.
    RDprint1 = new print::TextPrinter(this);
    RDprint1->setObjectName(QStringLiteral("RDprint1"));
    // These settings belong together: 66 lines at six per inch make a page of 11 inches, and 90
    // columns at ten per inch take 9 inches of width. Changing one of them alone changes the page
    // the layouts print on.
    RDprint1->TamanhoQteLinhas = 66;
    RDprint1->TamanhoQteColunas = 90;
    RDprint1->TamanhoQteLPP = print::LinesPerInch::Seis;
    RDprint1->FonteTamanhoPadrao = print::Pitch::S10cpp;
    RDprint1->Transliterate = true;
    RDprint1->Preview = false;
    RDprint1->Copias = 1;

    // The window passes itself as owner of each query. The lambda is used only during this call,
    // so capturing the window is no lifetime concern.
    const TJanelaRomaneio consultas = CriaConsultasRomaneio(
        [this](const char* nome, const QString& sql) { return novaConsulta(this, nome, sql); });
    Q_PesagemCarcaca = consultas.Q_PesagemCarcaca;
    Q_Principal = consultas.Q_Principal;
    Q_TotalEspecie = consultas.Q_TotalEspecie;
    Q_Totalizacao = consultas.Q_Totalizacao;
    Q_CalcTotalClassif = consultas.Q_CalcTotalClassif;
    Q_TotalTipificacao = consultas.Q_TotalTipificacao;
    Q_TotalQualidade = consultas.Q_TotalQualidade;
    Q_TotalLayout_D = consultas.Q_TotalLayout_D;
    Q_ClassificacaoPreco = consultas.Q_ClassificacaoPreco;
    // The weighing list always reads the carcasses of the lot focused on the lots page.
    Q_Principal->BeforeOpen = [this, layout = Q_Principal->BeforeOpen](db::Query& q) {
        // Set at each opening, so it replaces a lot that was bound beforehand and follows the row
        // focused at that moment.
        q.ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value =
            valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
        // Assigning BeforeOpen replaces the handler CriaConsultasRomaneio had installed, so the
        // old one is copied into the lambda first and called here. Without this call :LAYOUT_I
        // would not be set from the configuration.
        layout(q);
    };
}

// Gathers what the print layouts need from this window into one value. The queries, the printer
// and the range stay the window's own, so the result must not be used after the window is gone.
TJanelaRomaneio TF_OrdemCompraDetalhe::JanelaRomaneio()
{
    // The company code comes from the order window's query; if the window or the query is absent
    // it stays null and the rest is still delivered.
    const QVariant empresa = F_OrdemCompra && F_OrdemCompra->Q_Empresa
                                 ? valorDe(F_OrdemCompra->Q_Empresa, QStringLiteral("CODIGO_EMPRESA"))
                                 : QVariant();
    // The values are matched to the members of TJanelaRomaneio by position. Nine of them are query
    // pointers, so two in the wrong order would still compile and would print one summary in place
    // of another. The head range goes by address: the receiver works on the window's
    // primeira_cabeca and ultima_cabeca, not on copies.
    return {RDprint1,           Q_PesagemCarcaca,   Q_Principal,      Q_TotalEspecie,  Q_Totalizacao,
            Q_CalcTotalClassif, Q_TotalTipificacao, Q_TotalQualidade, Q_TotalLayout_D, Q_ClassificacaoPreco,
            &primeira_cabeca,   &ultima_cabeca,     data_abate,       empresa};
}
