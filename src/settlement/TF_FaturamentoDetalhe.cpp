/*
 * Runs the settlement window of one cattle purchase order. MostraFaturamentoDetalhe creates it,
 * hands over the caller's order row and settings, shows it modally and frees it. The constructor
 * builds the queries without opening them; FormShow opens them in order of dependence: company
 * parameters, the order's payment forms, then the settlement list. From there the events of
 * Q_Acerto keep formats, category, documents and buttons in step with the current settlement.
 * Edits are held as cached updates until they are applied through Upd_Acerto. Closing is refused
 * while a mandatory advance has not been used.
 */
#include "settlement/TF_FaturamentoDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QKeySequence>
#include <QPalette>

// Becomes null when the window is destroyed, which the cleanup in MostraFaturamentoDetalhe tests
// before freeing.
QPointer<TF_FaturamentoDetalhe> F_FaturamentoDetalhe;

using namespace ordem_compra_detalhe;

namespace {

// Columns, joins and conditions both selects of the settlement list share.
const char* const kAcertoColunas = R"(SELECT DISTINCT A.ID_ACERTO, A.ID_ORDEM_COMPRA_GADO, A.DATA, A.USUARIO, A.ID_PROPRIEDADE_RURAL,
               A.SITUACAO_ACERTO, A.ENCERRADO, A.CANCELADO, A.ACERTO_PESSOA_JURIDICA, A.SEQUENCIAL_NOTA_ENTRADA,
               A.SEQUENCIAL_NOTA_COMPLEMENTO, A.SEQ_NOTA_ENTRADA_DEVOLUCAO, A.SEQ_NOTA_SAIDA_DEVOLUCAO,
               A.NOTA_FISCAL_PRODUTOR, A.ID_NOTA_FISCAL_PRODUTOR, A.VALOR_BRUTO, A.ICMS_ORIGEM, A.ICMS_ORIGEM_FRETE,
               A.ALIQUOTA_FUNRURAL, A.VALOR_FUNRURAL, A.VALOR_ADIANTAMENTO, A.ADIANTAMENTO_COMPRA, A.VALOR_DESPESAS,
               A.VALOR_LIQUIDO, A.VALOR_BONUS_FIDELIDADE, A.VALOR_BONUS_QUALIDADE, A.BONUS_FIDELIDADE,
               A.BONUS_QUALIDADE, A.ALIQUOTA_FUNDEPEC, A.DATA_ICMS, A.CIDADE_ICMS, A.ESPECIE_ICMS, A.SERIE_ICMS,
               A.DOCUMENTO_ICMS, A.DEVOLUCAO_FINANCEIRA, A.SUBTOTALIZA,
               E.CODIGO_ENTIDADE, E.NOME AS PROPRIETARIO, PC.INSCRICAO_PRODUTOR, PR.DESCRICAO,
               SUBSTR(TARVO_PEC.PKG_ACERTO.CONCATENA_NOTA_ENTRADA_ACERTO(A.ID_ACERTO), 1, 100) AS NOTA_ENTRADA,
)";
// Goes into both halves of the union, so a column added here appears in both at the same position.
// VALOR_FUNDEPEC shows the first positive of Fundesa and Fundeinfra, else Fundepec: with Fundesa 0
// and Fundeinfra 12 it shows 12. A null amount fails the "> 0" test and falls through to the next
// case.
const char* const kAcertoColunasFinais = R"(               NFP.NUMERO_NOTA_FISCAL_PRODUTOR,
               'Série: ' || NFP.SERIE || ' Emissão: ' || TO_CHAR(NFP.DATA_EMISSAO, 'DD/MM/YYYY') || ' Valor Total: '
                 || ' Total: ' || TO_CHAR(NFP.VALOR_TOTAL) AS DESCRICAO_NFP,
               O.CODIGO_INDICE, A.SEQUENCIAL_CATEGORIA_ENTRADA AS SEQ_CATEGORIA_ENTRADA_ACERTO,
               NVL(A.VALOR_INCENTIVO, 0) AS VALOR_INCENTIVO,
               CASE WHEN A.VALOR_FUNDESA > 0 THEN A.VALOR_FUNDESA
                    WHEN A.VALOR_FUNDEINFRA > 0 THEN A.VALOR_FUNDEINFRA ELSE A.VALOR_FUNDEPEC END AS VALOR_FUNDEPEC,
               NVL(A.VALOR_FUNDESA, 0) AS VALOR_FUNDESA, NVL(A.VALOR_FUNDEINFRA, 0) AS VALOR_FUNDEINFRA,
               NVL(A.ALIQUOTA_FUNDEINFRA, 0) AS ALIQUOTA_FUNDEINFRA, F.CODIGO_FORNECEDOR,
)";
// Ends inside the WHERE clause, so the text placed after it must go on with AND. The left joins
// keep settlements that lack a producer's invoice, a postal code or a supplier record; a
// settlement without its rural property or that property's entity is dropped. The 'C' filter
// matches the status Q_AcertoAfterInsert gives a new settlement.
const char* const kAcertoJuncoes = R"(          LEFT JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR NFP ON NFP.ID_NOTA_FISCAL_PRODUTOR = A.ID_NOTA_FISCAL_PRODUTOR
          JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
          JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE
          LEFT JOIN TARVO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = E.ID_ENTIDADE
          LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
          LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
          LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE
         WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
           AND A.SITUACAO_ACERTO = 'C'
)";
// These tests look at the order, not at the single settlement: the list stays empty until the
// order has a producer's invoice and at least one slaughter lot released for billing.
const char* const kAcertoCondicoes = R"(           AND EXISTS (SELECT 1 FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N WHERE N.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO)
           AND EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE L
                        WHERE L.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO AND L.DATA_LIBERACAO_FAT IS NOT NULL))";

// The settlements of the order: those with the plant's own entry invoice, then those without.
const char* const kSqlAcerto = R"(SELECT /*PRG# 3321*/ X.*,
       NVL(X.TOTAL_PRECO_OC, 0) + NVL(X.ICMS_ORIGEM, 0) + NVL(X.VALOR_BONUS_QUALIDADE, 0)
         + NVL(X.VALOR_BONUS_FIDELIDADE, 0) + NVL(X.VALOR_INCENTIVO, 0) AS CUSTO_TOTAL,
       NVL(X.TOTAL_PRECO_OC, 0) + NVL(X.ICMS_ORIGEM, 0) + NVL(X.VALOR_BONUS_QUALIDADE, 0)
         + NVL(X.VALOR_BONUS_FIDELIDADE, 0) + NVL(X.VALOR_INCENTIVO, 0)
         - NVL(X.VALOR_FUNDESA, 0) - NVL(X.VALOR_FUNDEINFRA, 0) - NVL(X.VALOR_FUNRURAL, 0) AS CUSTO_LIQUIDO,
       X.VALOR_LIQUIDO AS VALOR_LIQUIDO_TELA
  FROM (%1               SUBSTR(NVL(TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS_ACERTO(A.ID_ACERTO),
                          TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS((SELECT MIN(L.ID_LOTE_ABATE)
                                                                    FROM TARVO_PEC.ACERTO_LOTE L
                                                                   WHERE L.ID_ACERTO = A.ID_ACERTO))), 1, 70) AS NFP,
               A.VALOR_LIQUIDO AS "Valor Total",
               CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE L WHERE L.ID_ACERTO = A.ID_ACERTO)
                    THEN 0 ELSE 1 END AS DEVOLUCAO,
               CASE WHEN A.ENCERRADO = 1 THEN 'C' ELSE NE.SITUACAO END AS SITUACAO,
               CI.UF,
               (SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM TARVO_MAT.TRIBUTACAO_ENTRADA T
                  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA
                 WHERE N.ID_ACERTO = A.ID_ACERTO AND T.CODIGO_TIPO_IMPOSTO = 5 AND T.CODIGO_TIPO_TRIBUTACAO = 1) AS VALOR_IRRF,
               (SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM TARVO_MAT.TRIBUTACAO_ENTRADA T
                  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA
                 WHERE N.ID_ACERTO = A.ID_ACERTO AND T.CODIGO_TIPO_IMPOSTO = 11 AND T.CODIGO_TIPO_TRIBUTACAO = 1) AS VALOR_CSLL,
               NE.ID_NOTA_FISCAL, NE.SERIE AS SERIE_NOTA_ENTRADA, NE.ESPECIE AS ESPECIE_NOTA_ENTRADA,
               NE.VALOR_TOTAL AS VALOR_TOTAL_NOTA_ENTRADA, NE.SEQUENCIAL_CATEGORIA_ENTRADA,
               CAT.DESCRICAO AS DESCRICAO_CATEGORIA, NE.DATA_ENTRADA, NE.FORMA_PGTO_SEFAZ,
               NC.NOTA_ENTRADA AS NOTA_ENTRADA_COMPLEMENTO, NC.SERIE AS SERIE_NOTA_COMPLEMENTO,
               NC.ESPECIE AS ESPECIE_NOTA_COMPLEMENTO, NC.VALOR_TOTAL AS VALOR_TOTAL_NOTA_COMPLEMENTO,
%2               (SELECT SUM(P.PESO_LIQUIDO * P.VALOR_UNITARIO
                           / CASE WHEN TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(O.CODIGO_EMPRESA) = '@'
                                  THEN 15 ELSE 1 END)
                  FROM TARVO_PEC.ACERTO_LOTE L
                  JOIN TARVO_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                 WHERE L.ID_ACERTO = A.ID_ACERTO
                   AND P.TIPO_PESO = CASE WHEN O.PESO_MORTO = 1 THEN 'M' ELSE 'V' END) AS TOTAL_PRECO_OC
          FROM TARVO_PEC.ACERTO A
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
          LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA CAT
            ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
          LEFT JOIN TARVO_MAT.NOTA_ENTRADA NC ON NC.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_COMPLEMENTO
%3           AND EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
                        WHERE ANF.ID_ACERTO = A.ID_ACERTO AND ANF.TIPO_NOTA = 'F'
                          AND ANF.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA)
%4
        UNION ALL
        %1               SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS((SELECT MIN(L.ID_LOTE_ABATE)
                                                                FROM TARVO_PEC.LOTE_ABATE L
                                                               WHERE L.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO)),
                      1, 70) AS NFP,
               A.VALOR_LIQUIDO AS "Valor Total",
               CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE L WHERE L.ID_ACERTO = A.ID_ACERTO)
                    THEN 0 ELSE 1 END AS DEVOLUCAO,
               CASE WHEN A.ENCERRADO = 1 THEN 'C' ELSE ' ' END AS SITUACAO,
               CI.UF, 0 AS VALOR_IRRF, 0 AS VALOR_CSLL,
               0 AS ID_NOTA_FISCAL, '' AS SERIE_NOTA_ENTRADA, '' AS ESPECIE_NOTA_ENTRADA,
               0 AS VALOR_TOTAL_NOTA_ENTRADA, 0 AS SEQUENCIAL_CATEGORIA_ENTRADA,
               '' AS DESCRICAO_CATEGORIA, A.DATA AS DATA_ENTRADA, '0' AS FORMA_PGTO_SEFAZ,
               0 AS NOTA_ENTRADA_COMPLEMENTO, '' AS SERIE_NOTA_COMPLEMENTO,
               '' AS ESPECIE_NOTA_COMPLEMENTO, 0 AS VALOR_TOTAL_NOTA_COMPLEMENTO,
%2               (SELECT SUM(P.PESO_LIQUIDO * P.VALOR_UNITARIO
                           / CASE WHEN TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(O.CODIGO_EMPRESA) = '@'
                                  THEN 15 ELSE 1 END)
                  FROM TARVO_PEC.LOTE_ABATE L
                  JOIN TARVO_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                 WHERE L.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
                   AND P.TIPO_PESO = CASE WHEN O.PESO_MORTO = 1 THEN 'M' ELSE 'V' END) AS TOTAL_PRECO_OC
          FROM TARVO_PEC.ACERTO A
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
%3           AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
                            WHERE ANF.ID_ACERTO = A.ID_ACERTO AND ANF.TIPO_NOTA = 'F'
                              AND ANF.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA)
%4) X
 ORDER BY X.ID_ACERTO)";

// Builds the list from two halves that exclude each other: one requires a type 'F' link to the
// settlement's own entry invoice, the other requires that no such link exists. This is why UNION
// ALL does not list a settlement twice. The first half prices the settlement's own lots, the
// second the lots of the whole order. With '@' as purchase unit the price is per 15 kg: 300 kg at
// 200 gives 300 * 200 / 15 = 4000.
QString sqlAcerto()
{
    // The four texts go in with one arg call, which fills each marker in both halves. CUSTO_TOTAL
    // adds ICMS, both bonuses and the incentive to the price; CUSTO_LIQUIDO then takes off
    // Fundesa, Fundeinfra and Funrural. With a price of 4000, ICMS of 100 and Funrural of 60, the
    // two are 4100 and 4040.
    return QString::fromUtf8(kSqlAcerto)
        .arg(QString::fromUtf8(kAcertoColunas), QString::fromUtf8(kAcertoColunasFinais),
             QString::fromUtf8(kAcertoJuncoes), QString::fromUtf8(kAcertoCondicoes));
}

// One row of settings per company, plus two values the database works out for the order, so the
// query has to be reopened when either changes. With DESCONTAR_FUNDEINFRA = 1, the Fundepec
// caption and rate are replaced by those of Fundeinfra. Otherwise the caption is 'Fundesa' when
// Fundepec is not deducted, while the rate stays that of Fundepec.
const char* const kSqlParametros = R"(SELECT /*PRG# 3321*/ P.CODIGO_EMPRESA, P.UTILIZA_VALIDADE_OC, P.HABILITADO_UE,
       P.FILTRA_ORDEM_FECHADA, P.APROVACAO_ORDEM_COMPRA, P.BLOQ_NEGOCIACAO_OC_APROVADA, P.IMPRIME_DESPESAS_ACESSORIAS_OC,
       NVL(P.ATIVA_ALCADA_COMPRA, 0) AS ATIVA_ALCADA_COMPRA, P.DIAS_LIMITE_ABATE, P.UTILIZA_ALIQUOTA_DESCONTO,
       P.DESCRICAO_FUNRURAL, P.EMPENHO_ADIANTAMENTO_ICMS, P.EMPENHO_TRANSFERENCIA, P.UTILIZA_MOTIVO_RECLASSIFICACAO,
       P.COTA_ABATE_DATA_DIGITACAO, P.IMPRIME_INSS, P.FUNCAO, P.IMPR_FRETE_COMISS_DESPESA_GTA, P.PESAGEM_ITEM_RECEBIMENTO,
       P.UTILIZA_WORKFLOW_PRECO_ACERTO, P.FORMA_CONTROLE_WORKFLOW_ACERTO, P.VALIDAR_ESPECIE_NEGOCIADA_OC,
       P.FUNRURAL_PESSOA_FISICA, P.FUNRURAL_PESSOA_JURIDICA,
       CASE WHEN P.DESCONTAR_FUNDEINFRA = 1 THEN P.DESCRICAO_CAMPO_FUNDEINFRA
            WHEN P.DESCONTAR_FUNDEPEC = 0 THEN 'Fundesa' ELSE P.DESCRICAO_CAMPO_FUNDEPEC END AS DESCRICAO_CAMPO_FUNDEPEC,
       P.DESCRICAO_CAMPO_FUNDEINFRA, P.INFORMAR_ANIMAIS_MORTOS, P.DIGITA_FUNRURAL_ORDEM_COMPRA,
       P.UTILIZA_DESCLASSIFICACAO_BANDA, P.FECHAMENTO_ESCALA_ABATE, P.TIPIFICACAO_MORTOS, P.TIPIFICACAO_SEQUESTRO,
       P.SERIE, P.SOMA_DEVOLUCAO_NOTA_ENTRADA, P.TFSA_UTILIZA, P.DESTACA_FUNRURAL_NOTA, P.GERA_ICMS_NFP,
       P.RATEAR_ICMS_ITENS, P.RATEAR_ITENS_VALOR_UN, P.AGRUPAR_ITENS_VALOR_UNITARIO, P.UNIDADE_MEDIDA_NOTA_ENTRADA,
       P.IMPRIME_DESPESAS_ACESSORIAS, P.DESCONTAR_FUNDEPEC,
       CASE WHEN P.DESCONTAR_FUNDEINFRA = 1 THEN P.ALIQUOTA_FUNDEINFRA ELSE P.ALIQUOTA_FUNDEPEC END AS ALIQUOTA_FUNDEPEC,
       P.DESCONTAR_FUNDEINFRA, P.ALIQUOTA_FUNDEINFRA, P.FUNDESA_CALCULAR, P.FORMA_CALCULO_VENCIMENTO,
       P.ESPECIE_TRANSFERENCIA, P.EMPENHO_FUNRURAL, P.EMPENHO_ADIANTAMENTO, P.ESPECIE_NAO_CONTABILIZAR,
       P.CATEGORIA_A_VISTA, P.CATEGORIA_A_PRAZO, P.CATEGORIA_DEVOLUCAO_ENTRADA, P.CATEGORIA_DEVOLUCAO_SAIDA,
       P.NATUREZA_DEV_DENTRO_ESTADO, P.NATUREZA_DEV_FORA_ESTADO, P.NATUREZA_DENTRO_ESTADO, P.NATUREZA_FORA_ESTADO,
       P.NATUREZA_TRANSF_FORA_UF, P.OBRIGATORIO_DESC_ADIANTAMENTO, P.DATA_ENTRADA_INFERIOR_SAIDA,
       P.DEDUZ_ADIANTAMENTO_NOTA_GADO, P.CODIGO_OCORRENCIA_DEV_PFISICA, P.OBS_OCORRENCIA_DEV_PFISICA,
       P.DESTINATARIO_NF_DEVOLUCAO_PJ, P.FINALIDADE_EMISSAO_DEV_VALOR, P.UTILIZA_NOVILHO_PRECOCE,
       P.ID_ESPECIE_GADO_NOVILHO, P.MODELO_NPR, P.OBSERVACAO_NPR, P.OBSERVACAO_CORPO_NOTA, P.OBSERVACAO_ADICIONAL,
       P.DEVOLUCAO_FINANCEIRA_DEFAULT, P.DESCONTO_PF, P.SEQUENCIAL_GRUPO_ICMS, P.VALOR_TFSA_CABECA,
       P.CODIGO_OCORRENCIA_TFSA, P.VALOR_FUNDESA_CABECA,
       TARVO_PEC.PKG_ACERTO.IMPRIME_DESPESAS_ACESSORIAS(:id_ordem_compra_gado) AS IMPRIME_DESPESAS_ACESSORIAS_ACERTO,
       TARVO_PEC.PKG_ACERTO.TFSA_UTILIZA(:id_ordem_compra_gado) AS TFSA_UTILIZA_ACERTO
  FROM TARVO_PEC.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// Closes the query, sets the given parameters and opens it again, so it is read with the new
// values. Parameters missing from the map keep their former value, and a null variant is passed on
// as null.
void reabreCom(db::Query* q, const QVariantMap& params)
{
    q->Close();
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key())->Value = it.value();
    q->Open();
}

// Changes only how the fields are displayed. A column the query does not have is skipped, so the
// name lists may be wider than the select.
void formata(db::Query& q, const QStringList& campos, const QString& formato)
{
    for (const QString& nome : campos)
        if (db::Field* f = q.FindField(nome))
            f->DisplayFormat = formato;
}

} // namespace

// Builds the queries before anything else, because the grid and the payment-means controls are
// bound to data sources that MontaConsultas creates. Nothing is read for the order here, as the
// order arrives only after construction.
TF_FaturamentoDetalhe::TF_FaturamentoDetalhe(QWidget* owner) : TCF_FaturamentoDetalhe(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoDetalhe"));
    MontaConsultas();

    DBGrid1->SetDataSource(DS_Acerto);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 102);
    DBGrid1->AddColumn(QStringLiteral("PROPRIETARIO"), QStringLiteral("Pecuarista"), 500);
    DBGrid1->AddColumn(QStringLiteral("INSCRICAO_PRODUTOR"), QStringLiteral("Inscrição Produtor"), 144);
    // This column is the settlement's VALOR_LIQUIDO under another alias, not a separately computed
    // total.
    DBGrid1->AddColumn(QStringLiteral("Valor Total"), QStringLiteral("Valor Total"), 159);
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };

    MontaGradeDocumentos();
    CriaBotoesNotasDevolucao();
    JanelasDevolucao = JanelasNotaDevolucaoDoModulo();

    // The combo lists the means from Q_PgtoSEFAZ but stores the chosen code in the one-row
    // Q_CodSEFAZ, so picking one does not touch the settlement record.
    DBLKPgtoSEFAZ->SetListSource(DS_PgtoSEFAZ);
    DBLKPgtoSEFAZ->SetKeyField(QStringLiteral("CODIGO"));
    DBLKPgtoSEFAZ->SetListField(QStringLiteral("DESCRICAO_COMPLETA"));
    DBLKPgtoSEFAZ->SetDataSource(DS_CodSEFAZ);
    DBLKPgtoSEFAZ->SetDataField(QStringLiteral("COD_SEFAZ"));
    dbeDescricaoMeioPagamento->SetDataSource(DS_CodSEFAZ);
    dbeDescricaoMeioPagamento->SetDataField(QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"));

    // Handlers.
    for (ui::SpeedButton* b : {SpeedButton4, SpeedButton5, SpeedButton6})
        b->OnClick = [this, b] { SpeedButton4Click(b); };
    // Buttons and menu items share one handler, which receives the sender to tell the actions
    // apart. The pointer is captured by value because the loop variable is gone by the time of the
    // click.
    for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui1})
        m->OnClick = [this, m] { SpeedButton4Click(m); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    Imprime1->OnClick = [this] { SpeedButton8Click(); };
    Parametros1->OnClick = [this] { SpeedButton1Click(); };
    Atalhos1->OnClick = [this] { Atalhos1Click(); };
    cxDateEdit1->OnExit = [this] { cxDateEdit1Exit(); };
    edtCategoriaEntrada->OnExit = [this] { edtCategoriaEntradaExit(); };
    // The key goes in by reference, so the handler is able to change it for the caller.
    edtCategoriaEntrada->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        edtCategoriaEntradaKeyDown(key, shift);
    };
    spbCategoriaEntrada->OnClick = [this] { spbCategoriaEntradaClick(); };
    // The same handler hangs on exit, select and change, so one choice may run it more than once
    // and it must bear repetition.
    DBLKPgtoSEFAZ->OnExit = [this] { DBLKPgtoSEFAZExit(); };
    DBLKPgtoSEFAZ->OnSelect = [this] { DBLKPgtoSEFAZExit(); };
    DBLKPgtoSEFAZ->OnChange = [this] { DBLKPgtoSEFAZExit(); };
    MontaEncerramento();
}

TF_FaturamentoDetalhe::~TF_FaturamentoDetalhe() = default;

// Creates the queries and data sources with this window as owner and ties the settlement events to
// their handlers. None of the queries is opened here; the parameters are set when each one is
// opened.
void TF_FaturamentoDetalhe::MontaConsultas()
{
    auto consulta = [this](const char* nome, const QString& sql) { return novaConsulta(this, nome, sql); };
    // Pairs a query with a named data source owned by the window, for the controls that show its
    // rows.
    auto fonte = [this](db::Query* q, const char* nome) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QLatin1String(nome));
        ds->SetDataSet(q);
        return ds;
    };

    // The list joins many tables and a union, so its rows are written back through the explicit
    // statements of Upd_Acerto.
    Q_Acerto = consulta("Q_Acerto", sqlAcerto());
    Upd_Acerto = new db::UpdateSql(this);
    Upd_Acerto->setObjectName(QStringLiteral("Upd_Acerto"));
    // SEQUENCIAL_CATEGORIA_ENTRADA is fed from SEQ_CATEGORIA_ENTRADA_ACERTO because in the list
    // the plain name belongs to the entry invoice's category. Swapping the two would store the
    // invoice's category as the settlement's own. The row is found by the key under its OLD_ name.
    Upd_Acerto->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ACERTO
   SET DATA = :DATA, USUARIO = :USUARIO, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL, VALOR_BRUTO = :VALOR_BRUTO,
       ICMS_ORIGEM = :ICMS_ORIGEM, ICMS_ORIGEM_FRETE = :ICMS_ORIGEM_FRETE, ALIQUOTA_FUNRURAL = :ALIQUOTA_FUNRURAL,
       VALOR_FUNRURAL = :VALOR_FUNRURAL, VALOR_ADIANTAMENTO = :VALOR_ADIANTAMENTO, VALOR_LIQUIDO = :VALOR_LIQUIDO,
       VALOR_DESPESAS = :VALOR_DESPESAS, DATA_ICMS = :DATA_ICMS, CIDADE_ICMS = :CIDADE_ICMS,
       ESPECIE_ICMS = :ESPECIE_ICMS, DOCUMENTO_ICMS = :DOCUMENTO_ICMS, SERIE_ICMS = :SERIE_ICMS,
       ADIANTAMENTO_COMPRA = :ADIANTAMENTO_COMPRA, VALOR_BONUS_FIDELIDADE = :VALOR_BONUS_FIDELIDADE,
       VALOR_BONUS_QUALIDADE = :VALOR_BONUS_QUALIDADE, BONUS_FIDELIDADE = :BONUS_FIDELIDADE,
       BONUS_QUALIDADE = :BONUS_QUALIDADE, ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR,
       SEQUENCIAL_CATEGORIA_ENTRADA = :SEQ_CATEGORIA_ENTRADA_ACERTO, VALOR_INCENTIVO = NVL(:VALOR_INCENTIVO, 0),
       ALIQUOTA_FUNDEPEC = :ALIQUOTA_FUNDEPEC, VALOR_FUNDEPEC = :VALOR_FUNDEPEC,
       DEVOLUCAO_FINANCEIRA = :DEVOLUCAO_FINANCEIRA
 WHERE ID_ACERTO = :OLD_ID_ACERTO)");
    // The order, status, legal-person flag, subtotal flag and entry invoice number are written at
    // insertion; the update statement leaves them as they are. A parameter here must have the name
    // of a column in the list's select.
    Upd_Acerto->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA, USUARIO,
       ID_PROPRIEDADE_RURAL, SEQUENCIAL_NOTA_ENTRADA, VALOR_BRUTO, ICMS_ORIGEM, ICMS_ORIGEM_FRETE, ALIQUOTA_FUNRURAL,
       VALOR_FUNRURAL, VALOR_ADIANTAMENTO, VALOR_LIQUIDO, VALOR_DESPESAS, SITUACAO_ACERTO, DATA_ICMS, CIDADE_ICMS,
       ESPECIE_ICMS, DOCUMENTO_ICMS, SERIE_ICMS, ADIANTAMENTO_COMPRA, ACERTO_PESSOA_JURIDICA, VALOR_BONUS_FIDELIDADE,
       VALOR_BONUS_QUALIDADE, BONUS_FIDELIDADE, BONUS_QUALIDADE, ID_NOTA_FISCAL_PRODUTOR, SUBTOTALIZA)
VALUES (:ID_ACERTO, :ID_ORDEM_COMPRA_GADO, :DATA, :USUARIO, :ID_PROPRIEDADE_RURAL, :SEQUENCIAL_NOTA_ENTRADA,
       :VALOR_BRUTO, :ICMS_ORIGEM, :ICMS_ORIGEM_FRETE, :ALIQUOTA_FUNRURAL, :VALOR_FUNRURAL, :VALOR_ADIANTAMENTO,
       :VALOR_LIQUIDO, :VALOR_DESPESAS, :SITUACAO_ACERTO, :DATA_ICMS, :CIDADE_ICMS, :ESPECIE_ICMS, :DOCUMENTO_ICMS,
       :SERIE_ICMS, :ADIANTAMENTO_COMPRA, :ACERTO_PESSOA_JURIDICA, :VALOR_BONUS_FIDELIDADE, :VALOR_BONUS_QUALIDADE,
       :BONUS_FIDELIDADE, :BONUS_QUALIDADE, :ID_NOTA_FISCAL_PRODUTOR, :SUBTOTALIZA))");
    // No delete statement: settlements are deleted by explicit statements in one transaction.
    Q_Acerto->CachedUpdates = true;
    // With cached updates a post stays in memory; the statements of Upd_Acerto run when the
    // updates are applied.
    Q_Acerto->UpdateObject = Upd_Acerto;
    Q_Acerto->AfterOpen = [this](db::Query&) { Q_AcertoAfterOpen(); };
    // Q_AcertoAfterInsert runs on OnNewRecord, in spite of its name, so it fills the defaults
    // while the new record is being set up.
    Q_Acerto->OnNewRecord = [this](db::Query&) { Q_AcertoAfterInsert(); };
    Q_Acerto->AfterScroll = [this](db::Query&) { Q_AcertoAfterScroll(); };
    Q_Acerto->BeforePost = [this](db::Query&) { Q_AcertoBeforePost(); };
    Q_Acerto->AfterPost = [this](db::Query&) { Q_AcertoAfterPost(); };
    Q_Acerto->BeforeDelete = [this](db::Query&) { Q_AcertoBeforeDelete(); };
    Q_Acerto->AfterDelete = [this](db::Query&) { Q_AcertoAfterDelete(); };
    // A failed apply is raised to the saving transaction, which rolls back and keeps the user's values.
    DS_Acerto = fonte(Q_Acerto, "DS_Acerto");

    Q_Parametros = consulta("Q_Parametros", QString::fromUtf8(kSqlParametros));
    // Shows when each of the order's payment forms would fall due, counted from the date FormShow
    // chooses; null days count as 0. With 30 days the text is the date 30 days later. A null
    // starting date gives an empty due date, since adding to null gives null in Oracle.
    Q_FormaPagamentoOC = consulta("Q_FormaPagamentoOC", QStringLiteral(R"(SELECT /*PRG# 3321*/ F.ID_FORMA_PAGAMEN_ORDEM_COMPRA,
       F.CODIGO_FORMA_PAGAMENTO, FP.DESCRICAO, F.PORCENTAGEM, F.SEQUENCIAL_ESPECIE_TITULO, F.FORMA_PAGAMENTO,
       TO_CHAR(:DATA_FATURAMENTO + NVL(FP.DIAS, 0), 'DD/MM/YYYY') AS "Data_Vencimento"
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
  JOIN TARVO_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY F.ID_FORMA_PAGAMEN_ORDEM_COMPRA)"));
    // Answers whether an entity has a given type: no row means that it does not.
    Q_Entidade = consulta("Q_Entidade", QStringLiteral(R"(SELECT /*PRG# 3321*/ R.ID_ENTIDADE, T.ID_TIPO_ENTIDADE, T.DESCRICAO
  FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE R
  JOIN TARVO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE
 WHERE R.ID_ENTIDADE = :ID_ENTIDADE
   AND T.CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_ENTIDADE)"));
    Q_NotaEntrada = consulta("Q_NotaEntrada", QStringLiteral(R"(SELECT /*PRG# 3321*/ SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES,
       OBSERVACOES_ADICIONAIS
  FROM TARVO_MAT.NOTA_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"));
    Q_NotaEntrada->CachedUpdates = true;
    Q_NotaEntradaParametro = consulta("Q_NotaEntradaParametro",
                                      QStringLiteral("SELECT /*PRG# 3321*/ MASCARA_NUMERO_DOCUMENTO FROM "
                                                     "TARVO_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_Parametro = consulta("Q_Parametro", QStringLiteral("SELECT /*PRG# 3321*/ PROGRAMA_BONUS FROM "
                                                         "TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = "
                                                         ":CODIGO_EMPRESA"));
    // Lists the producer's invoices of the order whose header disagrees with their items, so an
    // empty result means they agree. A header base of 1000 over items of 600 and 390 is listed,
    // because the items reach 990. The comparison is exact, and NVL makes missing amounts count as
    // 0 instead of dropping the row from the test.
    Q_ValidaICMSNFP = consulta("Q_ValidaICMSNFP", QStringLiteral(R"(SELECT /*PRG# 3321*/ N.ID_NOTA_FISCAL_PRODUTOR
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND (NVL(N.BASE_CALCULO_ICMS, 0) <> (SELECT NVL(SUM(I.VALOR), 0) FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I
                                         WHERE I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR)
     OR NVL(N.VALOR_ICMS, 0) <> (SELECT NVL(SUM(I.VALOR_ICMS), 0) FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I
                                  WHERE I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR)))"));

    Q_SituacaoLote = consulta("Q_SituacaoLote", QStringLiteral("SELECT /*PRG# 3321*/ ID_LOTE_ABATE, INTEGRAL FROM "
                                                               "TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE"));

    // DESCRICAO_COMPLETA joins code and description and is the text shown in the combo; CODIGO is
    // the key it stores.
    Q_PgtoSEFAZ = consulta("Q_PgtoSEFAZ", QStringLiteral(R"(SELECT /*PRG# 3321*/ CODIGO, DESCRICAO,
       CODIGO || ' - ' || DESCRICAO AS DESCRICAO_COMPLETA
  FROM TARVO_FIN.V_MEIO_PAGAMENTO_NFE
 ORDER BY CODIGO)"));
    DS_PgtoSEFAZ = fonte(Q_PgtoSEFAZ, "DS_PgtoSEFAZ");
    // A one-row holder of the chosen means; never written to the database.
    Q_CodSEFAZ = consulta("Q_CodSEFAZ", QStringLiteral("SELECT /*PRG# 3321*/ TO_CHAR(:COD_SEFAZ) AS COD_SEFAZ, "
                                                       "TO_CHAR(:DESC_MEIO_PAGAMENTO_SEFAZ) AS "
                                                       "DESC_MEIO_PAGAMENTO_SEFAZ FROM DUAL"));
    // Cached updates let the row selected from DUAL be edited in memory, though there is no table
    // behind it.
    Q_CodSEFAZ->CachedUpdates = true;
    DS_CodSEFAZ = fonte(Q_CodSEFAZ, "DS_CodSEFAZ");

    MontaDocumentos();

    // Lists the advances picked for the order. A row of type FINANCEIRO is not joined to the
    // advances table and counts as both payable title and deductible. For the others the stored
    // key is compared as text with the payable title's number, or with the advance's own number
    // where no title exists. The head's code is padded to eight digits, so 123 shows as 00000123
    // before its description.
    Q_TempAdiantamentoNotaEntrada = consulta("Q_TempAdiantamentoNotaEntrada", QStringLiteral(R"(SELECT /*PRG# 3321*/
       T.CODIGO_EMPENHO, T.VALOR, LPAD(TO_CHAR(T.CODIGO_EMPENHO), 8, '0') || ' - ' || E.DESCRICAO AS "Empenho", T.TIPO,
       T.ID_ADIANTAMENTO_COMPRA_GADO,
       CASE WHEN T.TIPO = 'FINANCEIRO' OR A.SEQUENCIAL_TITULO_PAGAR IS NOT NULL THEN 1 ELSE 0 END AS TITULO_PAGAR,
       CASE WHEN T.TIPO = 'FINANCEIRO' THEN 1 ELSE A.DEDUZ_ACERTO_FINAL END AS DEDUZ_ACERTO
  FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
    ON T.TIPO <> 'FINANCEIRO'
   AND T.ID_ADIANTAMENTO_COMPRA_GADO = TO_CHAR(NVL(A.SEQUENCIAL_TITULO_PAGAR, A.ID_ADIANTAMENTO_COMPRA_GADO))
 WHERE T.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado)"));

    // VALOR is what is left of the order's advances: each one less what is already picked in the
    // temporary table and less what entry invoices have used. An advance of 1000 with 300 picked
    // and 200 used leaves 500. VALOR_UTILIZADO adds up the used amounts apart from the Funrural
    // head. Null heads are compared as -1, so two missing heads match. Without advances VALOR is
    // null, while VALOR_UTILIZADO is 0.
    Q_ValidacaoAdiantamentos = consulta("Q_ValidacaoAdiantamentos", QStringLiteral(R"(SELECT /*PRG# 3321*/
       (SELECT SUM(AD.VALOR
                   - NVL((SELECT SUM(T.VALOR) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
                           WHERE NVL(T.CODIGO_EMPENHO, -1) = NVL(AD.CODIGO_EMPENHO, -1)
                             AND T.ID_ORDEM_COMPRA_GADO = AD.ID_ORDEM_COMPRA_GADO
                             AND T.ID_ADIANTAMENTO_COMPRA_GADO =
                                 TO_CHAR(NVL(AD.SEQUENCIAL_TITULO_PAGAR, AD.ID_ADIANTAMENTO_COMPRA_GADO))), 0)
                   - NVL((SELECT SUM(N.VALOR) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
                            JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
                            JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO
                           WHERE A.ID_ORDEM_COMPRA_GADO = AD.ID_ORDEM_COMPRA_GADO
                             AND NVL(N.CODIGO_EMPENHO, -1) = NVL(AD.CODIGO_EMPENHO, -1)
                             AND (N.ID_ADIANTAMENTO_COMPRA_GADO = AD.ID_ADIANTAMENTO_COMPRA_GADO
                                  OR N.SEQUENCIAL_TITULO_PAGAR = AD.SEQUENCIAL_TITULO_PAGAR)), 0))
          FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO AD
         WHERE AD.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) AS VALOR,
       (SELECT NVL(SUM(N.VALOR), 0) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
          JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
          JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO
          LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA
         WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
           AND NVL(N.CODIGO_EMPENHO, -1) <> NVL(P.EMPENHO_FUNRURAL, -1)) AS VALOR_UTILIZADO
  FROM DUAL)"));
}

// Shows the window modally for the order the list stands on and frees it on both the normal and
// the failing path.
void MostraFaturamentoDetalhe(TF_FaturamentoEntrada& lista)
{
    ui::CreateForm(F_FaturamentoDetalhe);
    // Tests the pointer first, because the window may already be gone when the cleanup runs.
    const auto libera = [] {
        if (F_FaturamentoDetalhe)
            F_FaturamentoDetalhe->Free();
    };
    try {
        // The caller's own table is shared, not copied, so the window reads whatever row that
        // table stands on. These assignments must come before ShowModal, since FormShow reads the
        // order, the company and the shortcut.
        F_FaturamentoDetalhe->OrdemAtual = lista.MainTable;
        F_FaturamentoDetalhe->EmpresaSelecionada = lista.EmpresaSelecionada();
        F_FaturamentoDetalhe->DevolucaoFinanceiraDefault =
            valorDe(lista.Q_ParametrosMateriais, QStringLiteral("DEVOLUCAO_FINANCEIRA_DEFAULT"));
        F_FaturamentoDetalhe->FuncaoAtalhos = valorDe(lista.Q_Parametros, QStringLiteral("FUNCAO")).toString();
        F_FaturamentoDetalhe->ShowModal();
    } catch (...) {
        libera();
        throw;
    }
    libera();
}

// --- the main window's row ----------------------------------------------------------------------

QVariant TF_FaturamentoDetalhe::Ordem(const QString& coluna) const
{
    // The order's values come from the caller's current row by column name; the numeric helpers
    // below turn a null into 0.
    return valorDe(OrdemAtual, coluna);
}

double TF_FaturamentoDetalhe::OrdemCompra() const
{
    return Ordem(ordemSql()).toDouble();
}

double TF_FaturamentoDetalhe::Empresa() const
{
    // The company selected in the list wins; 0 means none is selected, and then the order's own
    // company counts.
    return EmpresaSelecionada != 0 ? EmpresaSelecionada : Ordem(QStringLiteral("Empresa|CODIGO_EMPRESA")).toDouble();
}

// Gives a value of the current settlement, or null while the list is closed or empty. Callers can
// therefore ask without testing first: turned into a number, the null reads as 0, so a missing
// settlement counts as not closed and without value.
QVariant TF_FaturamentoDetalhe::Acerto(const QString& coluna) const
{
    if (!Q_Acerto->Active() || Q_Acerto->IsEmpty())
        return {};
    return Q_Acerto->FieldByName(coluna)->Value();
}

// --- creation and showing ------------------------------------------------------------------------

void TF_FaturamentoDetalhe::FormCreate()
{
    TCF_FaturamentoDetalhe::FormCreate();
    // The order is known only once the caller has handed over its list, so the parameter and
    // payment-form queries open when the window is shown.
    MontaBonusObservacoes();
    // Both hooks go through ItemDetalhe, so the item window comes into being only when an item is
    // first added or changed.
    NovoRegistroItem = [this](db::Query& q) { ItemDetalhe().NovoRegistro(q); };
    AlteraRegistroItem = [this](db::Query& q) { ItemDetalhe().AlteraRegistro(q); };
}

// Creates the item window on first use with this window as owner. It is destroyed along with this
// one, the global pointer then turns null, and the next settlement window makes its own.
TF_ItemFaturamentoDetalhe& TF_FaturamentoDetalhe::ItemDetalhe()
{
    if (!F_ItemFaturamentoDetalhe)
        ui::CreateForm(F_ItemFaturamentoDetalhe, this);
    return *F_ItemFaturamentoDetalhe;
}

// Loads the window for the order handed over. The parameters come first, because the due date, the
// default category and the entry date depend on them. The settlement list is opened before the
// category, buttons and payment means, which read its current row.
void TF_FaturamentoDetalhe::FormShow()
{
    // After the showing, also a failed one, each exit of the category field reads its description again.
    m_mostrando = true;
    m_categoriaDescrita = -1;
    // The destructor clears m_mostrando however the method ends, by a normal return or by an
    // exception.
    struct Fim
    {
        bool& mostrando;
        ~Fim() { mostrando = false; }
    } fim{m_mostrando};
    DS_Cabecalho->SetDataSet(OrdemAtual);
    // A null order or company arrives here as 0, and the result may then be empty. The uses of
    // Q_Parametros in this method test for that.
    reabreCom(Q_Parametros, {{QStringLiteral("CODIGO_EMPRESA"), Empresa()},
                             {QStringLiteral("id_ordem_compra_gado"), OrdemCompra()}});
    // Without a parameter row the setting is an empty text, which leads to the shipping date
    // below.
    const QString formaVencimento = Q_Parametros->IsEmpty()
                                        ? QString()
                                        : Q_Parametros->FieldByName(QStringLiteral("FORMA_CALCULO_VENCIMENTO"))->AsString();
    // Starting date of the order's payment forms: "A" takes the slaughter date, "F" the billing
    // date in the field, or null if that is empty, and any other setting the shipping date.
    QVariant dataFaturamento;
    if (formaVencimento == QLatin1String("A"))
        dataFaturamento = Ordem(QStringLiteral("Data Abate|DATA_ABATE"));
    else if (formaVencimento == QLatin1String("F"))
        dataFaturamento = cxDateEdit1->IsEmpty() ? QVariant() : QVariant(QDateTime(cxDateEdit1->Date(), QTime()));
    else
        dataFaturamento = Ordem(QStringLiteral("Data Embarque|DATA_EMBARQUE"));
    reabreCom(Q_FormaPagamentoOC, {{QStringLiteral("DATA_FATURAMENTO"), dataFaturamento},
                                   {QStringLiteral("ID_ORDEM_COMPRA_GADO"), OrdemCompra()}});
    // The remarks window of a settlement is created here by its own issue.

    TCF_FaturamentoDetalhe::FormShow();
    // The document mask (Q_NotaEntradaParametro) and the producer as supplier (Q_Entidade) are
    // read where they are used; the invoice's remarks (Q_NotaEntrada) with the remarks window.

    ui::Label* legendas[] = {lblNaoEmitidas, lblEmitidas, lblCanceladas, lblDenegadas};
    // Paired by position with the four labels above; reordering one array without the other would
    // put captions and colours on the wrong labels.
    const char* situacoes[] = {"D", "A", "C", "R"};
    for (int i = 0; i < 4; ++i) {
        // A new procedure object for each label, so the parameters of one call do not pile up on
        // the next.
        db::StoredProc proc;
        proc.StoredProcName = QStringLiteral("TARVO_NFE.DESCRICAO_SITUACAO_TELAS");
        // The same parameter carries the status code in and brings the caption out, so the caption
        // has to be read after ExecProc.
        proc.AddParam(QStringLiteral("situacao"), db::ParamType::InputOutput, db::FieldType::String)->Value =
            QString::fromLatin1(situacoes[i]);
        proc.AddParam(QStringLiteral("cor_label"), db::ParamType::Output, db::FieldType::String);
        proc.ExecProc();
        legendas[i]->SetCaption(proc.ParamByName(QStringLiteral("situacao"))->AsString());
        const QColor cor = CorDaTela(proc.ParamByName(QStringLiteral("cor_label"))->AsString());
        QPalette p = legendas[i]->palette();
        // Black stands in when the colour text from the database does not give a valid colour.
        p.setColor(QPalette::WindowText, cor.isValid() ? cor : QColor(Qt::black));
        legendas[i]->setPalette(p);
    }

    vMetodoPisCofins = BuscaValorConfig(QStringLiteral("METODO_PIS_COFINS")).toString().trimmed();
    Atalhos1->SetShortCut(QKeySequence::fromString(FuncaoAtalhos));

    auto venda = abre(QStringLiteral("SELECT /*PRG# 3321*/ UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR "
                                     "FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                      {{QStringLiteral("CODIGO_EMPRESA"), Empresa()}});
    // The fields are read by position in the order of the select. A company without a sales
    // parameter row gets 0 in all three.
    utiliza_nfe = venda->IsEmpty() ? 0 : venda->Fields(0)->AsInteger;
    tipo_ambiente = venda->IsEmpty() ? 0 : venda->Fields(1)->AsInteger;
    tipo_emissor = venda->IsEmpty() ? 0 : venda->Fields(2)->AsInteger;
    // The Funrural rate of a settlement is never drawn at random: it comes from the company's settings.
    gerando_acerto = false;
    adiantamento = 0;
    adiantamento_compra = 0;

    // Opening the list also runs its open and scroll handlers, so formats, documents and the close
    // button are handled there.
    AtivaQueryAcerto();

    // Q_Parametros was read above for this company and order; nothing since writes to them.
    reabreCom(Q_CodSEFAZ, {{QStringLiteral("COD_SEFAZ"), QVariant()},
                           {QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"), QVariant()}});
    // Puts the one-row holder into edit state, which the assignments of code and description
    // further down need.
    Q_CodSEFAZ->Edit();
    Q_PgtoSEFAZ->Close();
    Q_PgtoSEFAZ->Open();

    // The settlement's own category comes first, then the company's CATEGORIA_A_PRAZO. With
    // neither, the field keeps what it shows.
    const QVariant categoria = Acerto(QStringLiteral("SEQ_CATEGORIA_ENTRADA_ACERTO"));
    if (!categoria.isNull())
        edtCategoriaEntrada->SetValue(categoria.toDouble());
    else if (!Q_Parametros->IsEmpty())
        edtCategoriaEntrada->SetValue(Q_Parametros->FieldByName(QStringLiteral("CATEGORIA_A_PRAZO"))->AsFloat);
    // Called by hand because the value was set by code, without the user leaving the field.
    edtCategoriaEntradaExit();
    desconto_pf = 0;
    HabilitaBotoes();

    // The date comes from the server, so a wrong clock on the workstation does not get into the
    // settlement.
    const QDate hoje = RetornaDataHoraServidor().date();
    cxDateEdit1->SetDate(hoje);
    // Derives the entry date from the date just set; it reads Q_Parametros, which is open by now.
    cxDateEdit1Exit();

    // The settlement's documents were read as its list opened on its first row.
    if (!Q_ExibeNF->Active() ||
        Q_ExibeNF->ParamByName(QStringLiteral("id_acerto"))->Value() != Acerto(QStringLiteral("ID_ACERTO")))
        ReabreExibeNF();
    // Has to follow the opening of the list, because the bonus button is enabled only while there
    // is no settlement.
    AtualizaBonus();
    AtualizaBotaoEncerrar();

    // For an existing settlement the means of payment are taken from its entry invoice; without
    // one the holder keeps the nulls set above.
    if (!Q_Acerto->IsEmpty()) {
        QString codigo, descricao;
        BuscaFormaPgtoSefazNotaEntrada(Acerto(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toDouble(), codigo, descricao);
        Q_CodSEFAZ->FieldByName(QStringLiteral("COD_SEFAZ"))->AsString = codigo;
        Q_CodSEFAZ->FieldByName(QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"))->AsString = descricao;
    }
    DBLKPgtoSEFAZExit();
}

// Shows the bonus button when both the order and the company take part in the programme. The
// company's setting sits behind the && in a lambda, so it is queried only when the order takes
// part.
void TF_FaturamentoDetalhe::AtualizaBonus()
{
    const bool programa =
        Ordem(QStringLiteral("PARTICIPA_PROGRAMA_BONUS")).toDouble() == 1 &&
        [this] {
            reabre(Q_Parametro, QStringLiteral("CODIGO_EMPRESA"), Empresa());
            return !Q_Parametro->IsEmpty() && Q_Parametro->Fields(0)->AsFloat() == 1;
        }();
    B_Bonus->SetVisible(programa);
    B_Bonus->SetEnabled(Q_Acerto->IsEmpty());
}

// Rereads the settlements and returns to the one that was current. The controls are detached
// meanwhile, so they do not follow the cursor through the reopening.
void TF_FaturamentoDetalhe::AtivaQueryAcerto()
{
    // Must be read before Close, as a closed list gives null. The null also serves for the first
    // opening, when there is nothing to return to.
    const QVariant atual = Acerto(QStringLiteral("ID_ACERTO"));
    Q_Acerto->DisableControls();
    try {
        Q_Acerto->Close();
        Q_Acerto->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = OrdemCompra();
        Q_Acerto->Open();
        if (!atual.isNull())
            Q_Acerto->Locate(QStringLiteral("ID_ACERTO"), atual);
    } catch (...) {
        // Balances DisableControls when the reopening fails; otherwise the controls would stay
        // detached from the list.
        Q_Acerto->EnableControls();
        throw;
    }
    Q_Acerto->EnableControls();
}

// Runs at each opening of the list. It sets the display formats again and adjusts the controls
// that depend on whether a settlement exists.
void TF_FaturamentoDetalhe::Q_AcertoAfterOpen()
{
    formata(*Q_Acerto,
            {QStringLiteral("VALOR_BRUTO"), QStringLiteral("ICMS_ORIGEM"), QStringLiteral("VALOR_ADIANTAMENTO"),
             QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("VALOR_LIQUIDO_TELA"), QStringLiteral("VALOR_FUNRURAL"),
             QStringLiteral("VALOR_FUNDEPEC"), QStringLiteral("VALOR_BONUS_FIDELIDADE"),
             QStringLiteral("VALOR_BONUS_QUALIDADE"), QStringLiteral("Valor Total"), QStringLiteral("VALOR_INCENTIVO"),
             QStringLiteral("CUSTO_LIQUIDO"), QStringLiteral("CUSTO_TOTAL"), QStringLiteral("VALOR_FUNDEINFRA"),
             QStringLiteral("VALOR_FUNDESA"), QStringLiteral("TOTAL_PRECO_OC")},
            QStringLiteral("R$ ##,###,##0.00"));
    formata(*Q_Acerto, {QStringLiteral("ALIQUOTA_FUNRURAL"), QStringLiteral("ALIQUOTA_FUNDEINFRA")},
            QStringLiteral("##,###,##0.00 %"));
    // The Fundepec rate is shown with four decimals, where the other rates have two.
    formata(*Q_Acerto, {QStringLiteral("ALIQUOTA_FUNDEPEC")}, QStringLiteral("##,###,##0.0000"));
    formata(*Q_Acerto,
            {QStringLiteral("VALOR_DESPESAS"), QStringLiteral("VALOR_IRRF"), QStringLiteral("VALOR_CSLL"),
             QStringLiteral("BONUS_FIDELIDADE"), QStringLiteral("BONUS_QUALIDADE")},
            QStringLiteral("##,###,##0.00"));
    // An empty list gives null, which reads as 0 and leaves the box unchecked.
    CheckBox1->SetChecked(Acerto(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 1);
    // The means of payment can be chosen only before a settlement exists; afterwards the controls
    // just show them.
    const bool semAcerto = Q_Acerto->IsEmpty();
    DBLKPgtoSEFAZ->SetEnabled(semAcerto);
    dbeDescricaoMeioPagamento->SetEnabled(semAcerto);
    DBLKPgtoSEFAZExit();
}

// Fills a new settlement with its key, order, dates, user and zeros, so the calculations start
// from numbers and not from nulls.
void TF_FaturamentoDetalhe::Q_AcertoAfterInsert()
{
    auto campo = [this](const char* nome) { return Q_Acerto->FieldByName(QLatin1String(nome)); };
    // The number is drawn from the sequence when the record is started, not when it is saved, so
    // an abandoned record leaves a gap.
    campo("ID_ACERTO")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO"));
    campo("ID_ORDEM_COMPRA_GADO")->AsFloat = OrdemCompra();
    if (!cxDateEdit1->IsEmpty())
        campo("DATA")->AsDateTime = QDateTime(cxDateEdit1->Date(), QTime());
    // Fills the column for display; neither statement of Upd_Acerto stores DATA_ENTRADA.
    if (!cxDateEdit2->IsEmpty())
        campo("DATA_ENTRADA")->AsDateTime = QDateTime(cxDateEdit2->Date(), QTime());
    campo("USUARIO")->AsString = RetornaUsuario();
    // The list selects only status 'C', so a settlement saved with another status would not appear
    // when the list is reopened.
    campo("SITUACAO_ACERTO")->AsString = QStringLiteral("C");
    for (const char* zero : {"VALOR_BRUTO", "ICMS_ORIGEM", "ALIQUOTA_FUNRURAL", "ALIQUOTA_FUNDEPEC", "VALOR_ADIANTAMENTO",
                             "VALOR_LIQUIDO", "VALOR_DESPESAS", "ADIANTAMENTO_COMPRA", "SUBTOTALIZA", "VALOR_INCENTIVO"})
        campo(zero)->AsFloat = 0;
    // Uses the default that MostraFaturamentoDetalhe took from the materials parameters before the
    // window was shown.
    campo("DEVOLUCAO_FINANCEIRA")->Value = DevolucaoFinanceiraDefault;
    campo("ACERTO_PESSOA_JURIDICA")->AsInteger = CheckBox1->Checked() ? 1 : 0;
}

// Brings the category field, the documents and the close button in line with the settlement the
// cursor has reached.
void TF_FaturamentoDetalhe::Q_AcertoAfterScroll()
{
    // Settlements from the half without an entry invoice have an empty description, so for them
    // the category field keeps its content.
    if (!Acerto(QStringLiteral("DESCRICAO_CATEGORIA")).toString().isEmpty()) {
        const QVariant propria = Acerto(QStringLiteral("SEQ_CATEGORIA_ENTRADA_ACERTO"));
        // The settlement's own category wins over the invoice's. With 5 on the settlement and 8 on
        // the invoice the field shows 5; with a null on the settlement it shows 8.
        edtCategoriaEntrada->SetValue(
            (propria.isNull() ? Acerto(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")) : propria).toDouble());
        edtCategoriaEntradaExit();
    }
    ReabreExibeNF();
    AtualizaBotaoEncerrar();
}

void TF_FaturamentoDetalhe::Q_AcertoAfterDelete()
{
    gerando_acerto = false;
    // The bonus can be worked on again once the last settlement has been deleted.
    B_Bonus->SetEnabled(Q_Acerto->IsEmpty());
}

// Passes the current settlement's key to the documents query, or null when there is no settlement.
void TF_FaturamentoDetalhe::ReabreExibeNF()
{
    reabre(Q_ExibeNF, QStringLiteral("id_acerto"), Acerto(QStringLiteral("ID_ACERTO")));
}

// Switches the actions that need a settlement. SpeedButton4 and Adiciona1 are left out on purpose
// of this list, as their state is not touched here; it has to run again whenever the list becomes
// empty or stops being so.
void TF_FaturamentoDetalhe::HabilitaBotoes()
{
    const bool comAcerto = Q_Acerto->Active() && !Q_Acerto->IsEmpty();
    for (ui::SpeedButton* b : {SpeedButton5, SpeedButton6, SpeedButton8})
        b->SetEnabled(comAcerto);
    Modifica1->SetEnabled(comAcerto);
    Exclui1->SetEnabled(comAcerto);
    Imprime1->SetEnabled(comAcerto);
    // Closing, the e-document manager and the producer's e-mail work on an existing settlement.
    B_Encerrar->SetEnabled(comAcerto);
    SpeedButton15->SetEnabled(comAcerto);
    btnEnviaEmailPecuarista->SetEnabled(comAcerto);
}

// One button serves both directions, and its caption follows the current settlement. Without a
// settlement the value reads as 0, so it offers to close.
void TF_FaturamentoDetalhe::AtualizaBotaoEncerrar()
{
    if (Acerto(QStringLiteral("ENCERRADO")).toDouble() != 1) {
        B_Encerrar->SetCaption(QStringLiteral("&Encerrar"));
        B_Encerrar->SetHint(QStringLiteral("Encerra Acerto"));
    } else {
        B_Encerrar->SetCaption(QStringLiteral("&Liberar"));
        B_Encerrar->SetHint(QStringLiteral("Libera Acerto"));
    }
}

// Picks the text colour of a row by its state. A closed settlement that is not cancelled and has
// slaughter lots is green, and a closed and cancelled one gets its own colour. An open one, or a
// closed one without lots, keeps the default.
void TF_FaturamentoDetalhe::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column&, ui::CellStyle& style)
{
    // The current row of a focused grid is white whatever its state, so the method returns before
    // the state colours apply.
    if (row.IsCurrent() && DBGrid1->hasFocus()) {
        style.Foreground = Qt::white;
        return;
    }
    const bool encerrado = row.Value(QStringLiteral("ENCERRADO")).toDouble() == 1;
    const double cancelado = row.Value(QStringLiteral("CANCELADO")).toDouble();
    if (encerrado && cancelado == 0 && row.Value(QStringLiteral("DEVOLUCAO")).toDouble() == 0)
        style.Foreground = QColor(0, 128, 0);
    else if (encerrado && cancelado == 1)
        style.Foreground = CorDaTela(QStringLiteral("277905"));
}

// Makes the entry date follow the billing date: the same day, or the day before when
// DATA_ENTRADA_INFERIOR_SAIDA is 1, so the 10th gives the 9th. An empty date leaves the entry date
// as it is.
void TF_FaturamentoDetalhe::cxDateEdit1Exit()
{
    if (cxDateEdit1->IsEmpty())
        return;
    const bool diaAnterior = !Q_Parametros->IsEmpty() &&
                             Q_Parametros->FieldByName(QStringLiteral("DATA_ENTRADA_INFERIOR_SAIDA"))->AsFloat == 1;
    cxDateEdit2->SetDate(cxDateEdit1->Date().addDays(diaAnterior ? -1 : 0));
}

// --- closing -------------------------------------------------------------------------------------

void TF_FaturamentoDetalhe::FormCloseQuery(bool& canClose)
{
    // The base class decides first. The window's own checks run only if it agrees, and the
    // legal-person check only if the advance check passes, so the user is not asked further after
    // a refusal.
    TCF_FaturamentoDetalhe::FormCloseQuery(canClose);
    if (canClose)
        canClose = VerificaAdiantamentoAoFechar() && VerificarAcertoPessoaJuridica();
}

void TF_FaturamentoDetalhe::FormClose(ui::CloseAction& Action)
{
    // Advances picked in the temporary table last for one showing of the window; they are removed
    // before the base class closes it.
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA"));
    TCF_FaturamentoDetalhe::FormClose(Action);
}

void TF_FaturamentoDetalhe::FormDestroy()
{
    // The remarks and item windows are owned by this one and go with it.
    LiberaObservacoes();
    TCF_FaturamentoDetalhe::FormDestroy();
}

// Lets the window close unless the order has advances, the current settlement has a gross value,
// no advance has been used on an entry invoice and the company makes the deduction mandatory. The
// tests run in that order, and the first one that does not hold ends the check with true.
bool TF_FaturamentoDetalhe::VerificaAdiantamentoAoFechar()
{
    const double ordem = OrdemCompra();
    if (primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ NVL(SUM(VALOR), 0) FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO "
                                     "WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                      {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}})
            .toDouble() <= 0)
        return true;
    // Also covers an order without settlements, as the missing value reads as 0.
    if (Acerto(QStringLiteral("VALOR_BRUTO")).toDouble() <= 0)
        return true;
    // Adds up the advances used by the entry invoices of the order's settlements; any positive
    // amount is enough, it need not cover the whole advance.
    if (primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(SUM(N.VALOR), 0)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"),
                      {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}})
            .toDouble() > 0)
        return true;
    // Without a parameter row the deduction counts as not mandatory.
    if (Q_Parametros->IsEmpty() ||
        Q_Parametros->FieldByName(QStringLiteral("OBRIGATORIO_DESC_ADIANTAMENTO"))->AsFloat != 1)
        return true;
    // Yes removes the settlement, any other answer keeps it.
    if (ui::MessageBox(QStringLiteral("ATENÇÃO: Esta Ordem de Compra possui Adiantamento e o(s) Acerto(s) não "
                                      "possui(em). Deseja Cancelar?"),
                       QStringLiteral("Atenção"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        ExcluiAcerto();
    // The list is read again after either answer, and the closing is refused both times, so the
    // user sees the current state and has to close again.
    AtivaQueryAcerto();
    return false;
}
