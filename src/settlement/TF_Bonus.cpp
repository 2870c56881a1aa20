/*
 * Lists the bonuses of one purchase order and company, and opens a detail form that edits the same
 * MainTable. Order and company are read from the settlement window when it is the owner, and must
 * be known before the detail form is created, since the order is copied into it. The detail form
 * lives as long as this window and is reused for each new, alter or delete. Keys and the
 * justification rule are applied by the dataset events here, so they hold wherever the post comes
 * from.
 */
#include "settlement/TF_Bonus.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "settlement/TF_BonusDetalhe.h"
#include "settlement/TF_FaturamentoDetalhe.h"

QPointer<TF_Bonus> F_Bonus;

namespace {

const QString kJustificativa = QStringLiteral("É necessário informar a justificativa! ");

} // namespace

TF_Bonus::TF_Bonus(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_Bonus"));
    SetCaption(QStringLiteral("Bônus"));
    resize(560, 420);
    B_Localiza->SetVisible(false);
    B_Print->SetVisible(false);
    // With another kind of owner the cast gives null and both values stay 0.
    if (auto* fat = qobject_cast<TF_FaturamentoDetalhe*>(owner)) {
        OrdemCompra = fat->OrdemCompra();
        Empresa = fat->Empresa();
    }

    // Order 0 switches the order filter off: 0 lists the bonuses of all orders of the company, 57
    // only those of order 57.
    MainTable->SQL = QStringLiteral(R"(SELECT /*PRG# 8411*/ B.ID_BONUS_PECUARISTA, B.ID_ORDEM_COMPRA_GADO, B.BONUS_FIDELIDADE,
       B.JUSTIFICATIVA
  FROM TARVO_PEC.BONUS_PECUARISTA B
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = B.ID_ORDEM_COMPRA_GADO
 WHERE O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND (:ID_ORDEM_COMPRA_GADO = 0 OR B.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY B.ID_BONUS_PECUARISTA)");
    UPD_MainTable->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 8411*/ INTO TARVO_PEC.BONUS_PECUARISTA
  (ID_BONUS_PECUARISTA, ID_ORDEM_COMPRA_GADO, BONUS_FIDELIDADE, JUSTIFICATIVA)
VALUES (:ID_BONUS_PECUARISTA, :ID_ORDEM_COMPRA_GADO, :BONUS_FIDELIDADE, :JUSTIFICATIVA))");
    // The order is not among the updated columns, so a bonus stays with the order it was inserted
    // for.
    UPD_MainTable->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 8411*/ TARVO_PEC.BONUS_PECUARISTA
   SET BONUS_FIDELIDADE = :BONUS_FIDELIDADE, JUSTIFICATIVA = :JUSTIFICATIVA
 WHERE ID_BONUS_PECUARISTA = :OLD_ID_BONUS_PECUARISTA)");
    UPD_MainTable->DeleteSQL = QStringLiteral(
        "DELETE /*PRG# 8411*/ FROM TARVO_PEC.BONUS_PECUARISTA WHERE ID_BONUS_PECUARISTA = :OLD_ID_BONUS_PECUARISTA");
    MainTable->BeforeOpen = [this](db::Query& q) {
        const QVariant empresa = cbEmpresa->KeyValue();
        // The combo has no key until a company is set in it; the company taken from the owner
        // stands in until then.
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa.isNull() ? QVariant(Empresa) : empresa;
        q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = OrdemCompra;
    };
    MainTable->AfterInsert = [this](db::Query&) { MainTableAfterInsert(); };
    MainTable->BeforePost = [this](db::Query&) { MainTableBeforePost(); };

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel1->resize(width(), 32);
    Panel1->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Empresa"));
    Label1->SetBounds(8, 8, 60, 16);
    cbEmpresa = new ui::LookupComboBox(Panel1, QStringLiteral("cbEmpresa"));
    cbEmpresa->SetBounds(70, 4, 380, 22);
    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    // Only companies for which the permission function returns 1 reach the combo. The code is
    // padded to two digits, so company 3 reads as (03) and its name.
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG# 8411*/ CODIGO_EMPRESA,
       '(' || LPAD(TO_CHAR(CODIGO_EMPRESA), 2, '0') || ') ' || RAZAO_SOCIAL AS DESCRICAO
  FROM TARVO_FIS.EMPRESA
 WHERE TARVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1
 ORDER BY RAZAO_SOCIAL)");
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);
    cbEmpresa->SetListSource(DS_Empresa);
    cbEmpresa->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    cbEmpresa->SetListField(QStringLiteral("DESCRICAO"));

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->AddColumn(QStringLiteral("ID_ORDEM_COMPRA_GADO"), QStringLiteral("Ordem Compra"), 110);
    DBGrid1->AddColumn(QStringLiteral("BONUS_FIDELIDADE"), QStringLiteral("Bônus Fidelidade"), 140);
    DBGrid1->SetReadOnly(true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { CliqueTitulo(coluna); };
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    Grid = DBGrid1;

    // Created once, after OrdemCompra is set. The order is copied as a value, so a later change to
    // it here would not reach the detail form.
    ui::CreateForm(F_BonusDetalhe, this);
    F_BonusDetalhe->OrdemCompra = OrdemCompra;
    F_BonusDetalhe->Vincula(*MainTable);
}

TF_Bonus::~TF_Bonus()
{
    // The QPointer is null if the detail form has already been destroyed, which avoids freeing it
    // twice.
    if (F_BonusDetalhe)
        F_BonusDetalhe->Free();
}

void TF_Bonus::FormShow()
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    cbEmpresa->ReloadList();
    // The key is set after the list is reloaded, so that the combo can find its company among the
    // rows. MainTable is closed next because its parameters are read only when it opens.
    cbEmpresa->SetKeyValue(Empresa);
    MainTable->Close();
    TF_EntryGrid5::FormShow();
}

void TF_Bonus::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    MainTable->FieldByName(QStringLiteral("BONUS_FIDELIDADE"))->DisplayFormat = QStringLiteral("##,###,##0.00");
}

void TF_Bonus::MainTableAfterInsert()
{
    MainTable->FieldByName(QStringLiteral("ID_BONUS_PECUARISTA"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_BONUS_PECUARISTA"));
    // The order shown read-only in the detail form is filled in here, not by the user.
    MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = OrdemCompra;
}

void TF_Bonus::MainTableBeforePost()
{
    // Text made only of spaces counts as missing. The check covers new and altered bonuses alike,
    // and the throw keeps the post from going on.
    if (!MainTable->FieldByName(QStringLiteral("JUSTIFICATIVA"))->AsString().trimmed().isEmpty())
        return;
    ui::MessageDlg(kJustificativa, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

void TF_Bonus::B_NovoClick()
{
    // No row is needed for a new bonus, unlike the two methods below, which work on the current
    // one.
    if (F_BonusDetalhe)
        F_BonusDetalhe->NovoRegistro(*MainTable);
}

void TF_Bonus::B_AlteraClick()
{
    if (F_BonusDetalhe && MainTable->Active() && !MainTable->IsEmpty())
        F_BonusDetalhe->AlteraRegistro(*MainTable);
}

void TF_Bonus::B_ExcluiClick()
{
    if (F_BonusDetalhe && MainTable->Active() && !MainTable->IsEmpty())
        F_BonusDetalhe->ExcluiRegistro(*MainTable);
}
