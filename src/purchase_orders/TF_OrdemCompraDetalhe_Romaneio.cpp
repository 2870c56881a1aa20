// The weighing list of the focused lot: the window's print component, the data sets the text
// layouts read (the lot header, the carcass lines and the summaries by species, weight class,
// typification and quality), and the print button that chooses the layout.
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

// One row per rural property whose received cattle lie in the lot's pens. The producer is the
// supplier of the settlement's invoice, else the receipt's owner; the property the settlement's,
// else the receipt's. Complement notes and cancelled invoices name no producer.
const QString kSqlPesagemCarcaca = QStringLiteral(R"(SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE AS "Lote",
       SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) AS "Curral",
       L.ID_ORDEM_COMPRA_GADO AS "Ordem Compra",
       L.OBSERVACOES,
       D.SIGLA || ' - ' || D.DESCRICAO AS DESCRICAO_DESTINO,
       EN.CODIGO_ENTIDADE AS "Código Pecuarista",
       PR.ID_PROPRIEDADE_RURAL AS id_propriedade_rural,
       PR.DESCRICAO AS "Propriedade Rural",
       CI.DESCRICAO AS "Cidade",
       CI.UF,
       EN.NOME AS "Pecuarista",
       TO_CHAR(L.DATA_INICIO, 'HH24:MI') AS HORA_INICIO,
       TO_CHAR(L.DATA_FIM, 'HH24:MI') AS HORA_FIM,
       TO_CHAR(L.DATA_INICIO, 'DD/MM/YYYY') AS DATA_INICIO,
       TO_CHAR(L.DATA_FIM, 'DD/MM/YYYY') AS DATA_FIM,
       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, X.ID_PROPRIEDADE_RURAL,
                                                       L.ID_LOTE_ABATE), 1, 200) AS "Espécie",
       X.CABECAS AS "Cabeças",
       L.SEQUENCIA AS "Sequência",
       O.DATA_ABATE,
       (SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) AS "Pesadas",
       L.NUMERO_LOTE,
       L.SEQUENCIA
  FROM (SELECT R.ID_PROPRIEDADE_RURAL, SUM(IR.QUANTIDADE) AS CABECAS, MIN(R.ID_RECEBIMENTO_GADO) AS RECEBIMENTO
          FROM TARVO_PEC.LOTE_ABATE LA
          JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
          JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO
         WHERE LA.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL LC
                        WHERE LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
                          AND LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO)
         GROUP BY R.ID_PROPRIEDADE_RURAL) X
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = :ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = X.RECEBIMENTO
  LEFT JOIN TARVO_PEC.ACERTO A
    ON A.ID_ACERTO = (SELECT MAX(AL.ID_ACERTO)
                        FROM TARVO_PEC.ACERTO_LOTE AL
                        JOIN TARVO_PEC.ACERTO AC ON AC.ID_ACERTO = AL.ID_ACERTO
                       WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                         AND NVL(AC.CANCELADO, 0) = 0)
  LEFT JOIN TARVO_VEN.ENTIDADE EN
    ON EN.ID_ENTIDADE = NVL((SELECT F.ID_ENTIDADE
                               FROM TARVO_PEC.ACERTO_NOTA_FISCAL AN
                               JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA
                               JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
                              WHERE AN.ID_ACERTO = A.ID_ACERTO
                                AND NVL(AN.TIPO_NOTA, '-') <> 'C'
                                AND NVL(NE.SITUACAO, '-') <> 'C'
                              ORDER BY AN.ID_ACERTO_NOTA_FISCAL
                              FETCH FIRST 1 ROWS ONLY), R.ID_ENTIDADE_PROPRIETARIO)
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NVL(A.ID_PROPRIEDADE_RURAL, X.ID_PROPRIEDADE_RURAL)
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
  LEFT JOIN TARVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
 ORDER BY X.RECEBIMENTO)");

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

// The carcasses of the lot in the range and of the species (0: all), as sides of half a head
// (side B under its own typification, and its own quality when qualidadeB), and the animals of
// sanitary slaughter as whole heads of their average weight.
QString metades(bool qualidadeB)
{
    return QStringLiteral(
               R"((SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_TIPIFICACAO_GADO AS TIPIFICACAO,
               C.ID_QUALIDADE_CARCACA AS QUALIDADE, NVL(C.PESO1, 0) AS PESO, 0.5 AS QUANTIDADE
          FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
           AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
        UNION ALL
        SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, NVL(C.ID_TIPIFICACAO_GADO_B, C.ID_TIPIFICACAO_GADO),
               %1, NVL(C.PESO2, 0), 0.5
          FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
           AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
        UNION ALL
        SELECT S.ID_ESPECIE_GADO, NULL, S.ID_TIPIFICACAO_GADO, S.ID_QUALIDADE_CARCACA, NVL(S.PESO_MEDIO, 0), 1
          FROM TARVO_PEC.ABATE_SANITARIO S
         WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND (:ID_ESPECIE_GADO = 0 OR S.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)) X)")
        .arg(qualidadeB ? QStringLiteral("NVL(C.ID_QUALIDADE_CARCACA_B, C.ID_QUALIDADE_CARCACA)")
                        : QStringLiteral("C.ID_QUALIDADE_CARCACA"));
}

const QString kSqlTotalEspecie = QStringLiteral(R"(SELECT /*PRG# 3362*/ E.ID_ESPECIE_GADO, E.DESCRICAO
  FROM TARVO_PEC.ESPECIE_GADO E
 WHERE E.ID_ESPECIE_GADO IN (SELECT C.ID_ESPECIE_GADO
                               FROM TARVO_PEC.CARCACA_PESAGEM C
                              WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
                                AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
                             UNION
                             SELECT S.ID_ESPECIE_GADO
                               FROM TARVO_PEC.ABATE_SANITARIO S
                              WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE)
 ORDER BY E.ID_ESPECIE_GADO)");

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

// Carcasses only, per weight-class description.
const QString kSqlCalcTotalClassif =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ CL.DESCRICAO, COUNT(*) AS "Quantidade",
       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) AS "Peso",
       ROUND(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / COUNT(*), 2) AS "Média"
  FROM TARVO_PEC.CARCACA_PESAGEM C
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM
 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
   AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
 GROUP BY CL.DESCRICAO
 ORDER BY CL.DESCRICAO DESC)");

const QString kSqlTotalTipificacao =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO, T.DESCRICAO, SUM(X.PESO) AS "Peso",
       SUM(X.QUANTIDADE) AS "Quantidade"
  FROM %1
  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIPIFICACAO
 GROUP BY T.ID_TIPIFICACAO_GADO, T.DESCRICAO
 ORDER BY T.DESCRICAO, T.ID_TIPIFICACAO_GADO)")
        .arg(metades(true));

const QString kSqlTotalQualidade =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ Q.DESCRICAO, SUM(X.QUANTIDADE) AS "Quantidade",
       SUM(X.PESO) AS "Peso", ROUND(SUM(X.PESO) / SUM(X.QUANTIDADE), 2) AS "Média"
  FROM %1
  JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUALIDADE
 GROUP BY Q.DESCRICAO
 ORDER BY Q.DESCRICAO)")
        .arg(metades(true));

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
        .arg(QString(metades(false)).replace(QStringLiteral(":ID_ESPECIE_GADO"), QStringLiteral("0")));

} // namespace

TJanelaRomaneio
CriaConsultasRomaneio(const std::function<db::Query*(const char* nome, const QString& sql)>& cria)
{
    TJanelaRomaneio consultas;
    consultas.Q_PesagemCarcaca = cria("Q_PesagemCarcaca", kSqlPesagemCarcaca);
    consultas.Q_Principal = cria("Q_Principal", kSqlPrincipal);
    // The configured layout decides, at each opening, which carcasses the lines hold.
    consultas.Q_Principal->BeforeOpen = [](db::Query& q) {
        const bool layoutI =
            BuscaValorConfig(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString().toUpper() ==
            QLatin1String("LAYOUT_I");
        q.ParamByName(QStringLiteral("LAYOUT_I"))->Value = layoutI ? 1 : 0;
    };
    consultas.Q_TotalEspecie = cria("Q_TotalEspecie", kSqlTotalEspecie);
    consultas.Q_Totalizacao = cria("Q_Totalizacao", kSqlTotalizacao);
    consultas.Q_CalcTotalClassif = cria("Q_CalcTotalClassif", kSqlCalcTotalClassif);
    consultas.Q_TotalTipificacao = cria("Q_TotalTipificacao", kSqlTotalTipificacao);
    consultas.Q_TotalQualidade = cria("Q_TotalQualidade", kSqlTotalQualidade);
    consultas.Q_TotalLayout_D = cria("Q_TotalLayout_D", kSqlTotalLayoutD);
    return consultas;
}

void TF_OrdemCompraDetalhe::MontaConsultasRomaneio()
{
    // Design settings: 66 lines of 90 columns at 10 characters per inch, one copy, accents
    // transliterated, straight to the printer.
    RDprint1 = new print::TextPrinter(this);
    RDprint1->setObjectName(QStringLiteral("RDprint1"));
    RDprint1->TamanhoQteLinhas = 66;
    RDprint1->TamanhoQteColunas = 90;
    RDprint1->TamanhoQteLPP = print::LinesPerInch::Seis;
    RDprint1->FonteTamanhoPadrao = print::Pitch::S10cpp;
    RDprint1->Transliterate = true;
    RDprint1->Preview = false;
    RDprint1->Copias = 1;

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
    // The weighing list always reads the carcasses of the lot focused on the lots page.
    Q_Principal->BeforeOpen = [this, layout = Q_Principal->BeforeOpen](db::Query& q) {
        q.ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value =
            valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
        layout(q);
    };
}

TJanelaRomaneio TF_OrdemCompraDetalhe::JanelaRomaneio()
{
    const QVariant empresa = F_OrdemCompra && F_OrdemCompra->Q_Empresa
                                 ? valorDe(F_OrdemCompra->Q_Empresa, QStringLiteral("CODIGO_EMPRESA"))
                                 : QVariant();
    return {RDprint1,           Q_PesagemCarcaca,   Q_Principal,      Q_TotalEspecie,  Q_Totalizacao,
            Q_CalcTotalClassif, Q_TotalTipificacao, Q_TotalQualidade, Q_TotalLayout_D, &primeira_cabeca,
            &ultima_cabeca,     data_abate,         empresa};
}

void TF_OrdemCompraDetalhe::SpeedButton3Click()
{
    PostaPendentes(true);
    const QString layout =
        BuscaValorConfig(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString().toUpper();
    // "LAYOUT_H", "LAYOUT_M" and "LAYOUT_N" (the designed reports) and the text layouts I, J, L and
    // G print through their own routines, wired with them; until then they print nothing here.
    static const QStringList kOutros{QStringLiteral("LAYOUT_H"), QStringLiteral("LAYOUT_I"),
                                     QStringLiteral("LAYOUT_J"), QStringLiteral("LAYOUT_L"),
                                     QStringLiteral("LAYOUT_M"), QStringLiteral("LAYOUT_N"),
                                     QStringLiteral("LAYOUT_G")};
    if (kOutros.contains(layout))
        return;

    data_abate = Campo(QStringLiteral("Data Abate|DATA_ABATE")).toDateTime();
    Q_Principal->Close();
    Q_Principal->Open();
    if (Q_Principal->IsEmpty()) {
        informacao(QStringLiteral("Não há dados para impressão do relatório!"));
        return;
    }
    Q_Principal->Last();
    ultima_cabeca = Q_Principal->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM"))->AsFloat;

    RDprint1->TamanhoQteLinhas = 66;
    RDprint1->TamanhoQteColunas = 90;
    RDprint1->TamanhoQteLPP = print::LinesPerInch::Seis;
    RDprint1->UsaGerenciadorImpr = true;
    RDprint1->Abrir();
    try {
        TJanelaRomaneio janela = JanelaRomaneio();
        if (layout == QLatin1String("LAYOUT_K"))
            ImprimeRomaneioLayoutK(janela);
        else
            ImprimeRomaneioPadrao(janela);
        RDprint1->Setup();
        RDprint1->Fechar();
    } catch (...) {
        // A half list never reaches the printer.
        RDprint1->Abortar();
        throw;
    }
}
