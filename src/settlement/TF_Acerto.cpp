#include "settlement/TF_Acerto.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

QPointer<TF_Acerto> F_Acerto;

TF_Acerto::TF_Acerto(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_Acerto"));
    SetCaption(QStringLiteral("Acerto"));
    resize(900, 480);
    MainTable->SQL = QStringLiteral(
        R"(SELECT /*PRG# 3378*/ A.ID_ACERTO, E.CODIGO_ENTIDADE AS CODIGO_PECUARISTA, E.NOME AS PECUARISTA,
       A.DATA, A.VALOR_FUNRURAL, A.VALOR_ADIANTAMENTO, A.VALOR_DESPESAS, A.ENCERRADO, A.CANCELADO,
       O.CODIGO_EMPRESA, O.COMPRA_TRANSFERENCIA,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE L WHERE L.ID_ACERTO = A.ID_ACERTO)
            THEN 0 ELSE 1 END AS RETORNO
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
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

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->AddColumn(QStringLiteral("ID_ACERTO"), QStringLiteral("Acerto"), 60);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_PECUARISTA"), QStringLiteral("Código"), 60);
    DBGrid1->AddColumn(QStringLiteral("PECUARISTA"), QStringLiteral("Pecuarista"), 220);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
    DBGrid1->AddColumn(QStringLiteral("VALOR_FUNRURAL"), QStringLiteral("Funrural"), 80);
    DBGrid1->AddColumn(QStringLiteral("VALOR_ADIANTAMENTO"), QStringLiteral("Adiantamento"), 90);
    DBGrid1->AddColumn(QStringLiteral("VALOR_DESPESAS"), QStringLiteral("Despesas"), 80);
    DBGrid1->AddColumn(QStringLiteral("ENCERRADO"), QStringLiteral("Encerrado"), 60)->CheckBox = true;
    DBGrid1->AddColumn(QStringLiteral("CANCELADO"), QStringLiteral("Cancelado"), 60)->CheckBox = true;
    DBGrid1->SetReadOnly(true);
    Grid = DBGrid1;
}

void TF_Acerto::FormShow()
{
    TF_EntryGrid5::FormShow();
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        MainTable->IsEmpty() ? QVariant() : MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_Parametros->Open();
}

void TF_Acerto::B_AtualizaClick()
{
    MainTable->Close();
    MainTable->Open();
}
