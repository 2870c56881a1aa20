/*
 * Lists the settlements of one purchase order and opens the detail window on the selected row. The
 * order id is bound each time the table opens, so FIdOrdemCompraGado has to be set before that.
 * FormShow then loads the parameters of the company in the current row, and the detail window
 * reads them back through F_Acerto. That window is handed MainTable itself, not a copy, and is
 * created and freed together with this one.
 */
#include "settlement/TF_Acerto.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "settlement/TF_AcertoDetalhe.h"

QPointer<TF_Acerto> F_Acerto;

namespace {

// IRRF (5) and CSLL (11) withheld on the settlement's entry invoice; 0 without the tax line.
QString impostoRetido(int tipo, const char* coluna)
{
    // A subquery instead of a join, so several tax lines do not multiply the settlement's rows:
    // lines of 10 and 5 give one value, 15. It refers to alias A, which the enclosing SELECT must
    // define.
    return QStringLiteral("NVL((SELECT SUM(T.IMPOSTO_CREDITADO) FROM TARVO_MAT.TRIBUTACAO_ENTRADA T\n"
                          "             WHERE T.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA\n"
                          "               AND T.CODIGO_TIPO_IMPOSTO = %1 AND T.CODIGO_TIPO_TRIBUTACAO = 1), 0) AS %2")
        .arg(tipo)
        .arg(QLatin1String(coluna));
}

} // namespace

TF_Acerto::TF_Acerto(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_Acerto"));
    SetCaption(QStringLiteral("Acerto"));
    resize(900, 480);
    // The join to LOTE_ABATE gives one row per lot and DISTINCT merges those that read alike: two
    // lots whose NFP text is "101" show once, "101" and "102" show as two rows of the same
    // settlement. The left joins keep settlements without invoice, lot or city. DEVOLUCAO is 1
    // when ACERTO_LOTE has no row for the settlement. The detail window binds its fields to these
    // column names, so renaming one here breaks it there.
    MainTable->SQL = QStringLiteral(R"(SELECT /*PRG# 3378*/ DISTINCT A.ID_ACERTO, A.ID_ORDEM_COMPRA_GADO, E.CODIGO_ENTIDADE,
       E.NOME AS PROPRIETARIO, A.DATA, A.USUARIO, A.ID_PROPRIEDADE_RURAL, PC.INSCRICAO_PRODUTOR, P.DESCRICAO,
       A.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, A.VALOR_BRUTO, A.ICMS_ORIGEM, A.ALIQUOTA_FUNRURAL,
       A.VALOR_ADIANTAMENTO, A.VALOR_FUNRURAL, A.VALOR_LIQUIDO, A.VALOR_DESPESAS, A.ENCERRADO, O.COMPRA_TRANSFERENCIA,
       O.CODIGO_EMPRESA AS "Empresa",
       SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(L.ID_LOTE_ABATE), 1, 70) AS "NFP",
       A.VALOR_LIQUIDO AS "Valor Total", A.SITUACAO_ACERTO, A.CANCELADO,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO)
            THEN 0 ELSE 1 END AS DEVOLUCAO,
       A.DATA_ICMS, A.CIDADE_ICMS, A.ESPECIE_ICMS, SUBSTR(A.DOCUMENTO_ICMS, 1, 400) AS DOCUMENTO_ICMS, A.SERIE_ICMS,
       NE.SITUACAO, C.UF,
       )") + impostoRetido(5, "VALOR_IRRF") +
                     QStringLiteral(",\n       ") + impostoRetido(11, "VALOR_CSLL") + QStringLiteral(R"(
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE
  LEFT JOIN TARVO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = E.ID_ENTIDADE
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = P.CEP
  LEFT JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND A.SITUACAO_ACERTO = 'C'
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY A.ID_ACERTO)");
    MainTable->BeforeOpen = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = FIdOrdemCompraGado;
    };

    Q_Parametros = new db::Query(this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros->SQL = QStringLiteral(
        "SELECT /*PRG# 3378*/ * FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    AddComponent(Q_Parametros, ui::ComponentKind::Query);

    B_Atualiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Atualiza"), QStringLiteral("A&tualiza"),
                                     QStringLiteral("Atualizar a lista"));
    ToolBar1->AddControl(B_Atualiza);
    B_Atualiza->OnClick = [this] { B_AtualizaClick(); };
    // The list only reads: settlements are made in the settlement windows.
    B_Novo->SetVisible(false);
    B_Exclui->SetVisible(false);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 84);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_ENTIDADE"), QStringLiteral("Pecuarista"), 70);
    DBGrid1->AddColumn(QStringLiteral("PROPRIETARIO"), QStringLiteral("Nome"), 260);
    DBGrid1->AddColumn(QStringLiteral("ID_PROPRIEDADE_RURAL"), QStringLiteral("Propriedade Rural"), 110);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), 260);
    DBGrid1->SetReadOnly(true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { CliqueTitulo(coluna); };
    // Double-click takes the same route as the alter button, guards included.
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    Grid = DBGrid1;

    ui::CreateForm(F_AcertoDetalhe, this);
}

TF_Acerto::~TF_Acerto()
{
    // Freed in the destructor body, while MainTable, which the detail's DS_Acerto may point to,
    // still exists. The test covers a detail window that has already gone.
    if (F_AcertoDetalhe)
        F_AcertoDetalhe->Free();
}

void TF_Acerto::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    // FieldByName needs each of these in the SELECT, so a column dropped there has to leave this
    // list too.
    for (const char* c : {"VALOR_BRUTO", "ICMS_ORIGEM", "VALOR_ADIANTAMENTO", "VALOR_LIQUIDO", "VALOR_DESPESAS",
                          "VALOR_FUNRURAL", "VALOR_IRRF", "VALOR_CSLL"})
        MainTable->FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral("##,###,##0.00");
    // Four decimals, because a rate of 1.2345 would read 1.23 in the format of the amounts.
    MainTable->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->DisplayFormat = QStringLiteral("##,###,##0.0000");
}

void TF_Acerto::FormShow()
{
    TF_EntryGrid5::FormShow();
    Q_Parametros->Close();
    // Comes after the base step because it reads the current row. An empty list binds null, which
    // equals no CODIGO_EMPRESA, so the query opens without rows.
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        MainTable->IsEmpty() ? QVariant() : MainTable->FieldByName(QStringLiteral("Empresa"))->Value();
    Q_Parametros->Open();
}

void TF_Acerto::B_AlteraClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty() || !F_AcertoDetalhe)
        return;
    F_AcertoDetalhe->AlteraRegistro(*MainTable);
}

void TF_Acerto::B_AtualizaClick()
{
    // Reopening passes through BeforeOpen and MainTableAfterOpen again, so the order id is rebound
    // and the formats are reapplied. Q_Parametros is not reloaded.
    MainTable->Close();
    MainTable->Open();
}
