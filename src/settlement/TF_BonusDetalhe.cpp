/*
 * Edits one bonus of the list together with its rows per slaughter lot, which are held in a query
 * of their own. A lot row refers to the key of its bonus, so GravaBonus stores the bonus before
 * the grid is entered or a row is added, then puts it back into edit. Lot rows do not wait for the
 * bonus to be saved again: each post or delete is followed by gravaJa. Closing the form posts a
 * lot row that is still open.
 */
#include "settlement/TF_BonusDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

QPointer<TF_BonusDetalhe> F_BonusDetalhe;

namespace {

const QString kJustificativa = QStringLiteral("É necessário informar a justificativa! ");

} // namespace

TF_BonusDetalhe::TF_BonusDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_BonusDetalhe"));
    SetCaption(QStringLiteral("Detalhes Bônus"));
    resize(800, 480);
    DS_Bonus = new db::DataSource(this);

    // The captions hold accented letters and are read as UTF-8; the object names are plain ASCII.
    // The form owns the labels, so no pointer is kept.
    auto rotulo = [this](const char* nome, const char* texto, int x, int y) {
        (new ui::Label(this, QString::fromLatin1(nome), QString::fromUtf8(texto)))->SetBounds(x, y, 120, 16);
    };
    rotulo("Label1", "Ordem de Compra", 12, 44);
    edtOrdemCompra = new ui::DBEdit(this, QStringLiteral("edtOrdemCompra"), DS_Bonus, QStringLiteral("ID_ORDEM_COMPRA_GADO"));
    edtOrdemCompra->SetBounds(12, 62, 110, 22);
    edtOrdemCompra->SetReadOnly(true);
    edtOrdemCompra->SetTabStop(false);
    rotulo("Label2", "Bônus Fidelidade", 136, 44);
    edtBonusFidelidade = new ui::DBEdit(this, QStringLiteral("edtBonusFidelidade"), DS_Bonus, QStringLiteral("BONUS_FIDELIDADE"));
    edtBonusFidelidade->SetBounds(136, 62, 120, 22);
    rotulo("Label3", "Justificativa", 12, 92);
    memJustificativa = new ui::DBMemo(this, QStringLiteral("memJustificativa"), DS_Bonus, QStringLiteral("JUSTIFICATIVA"));
    memJustificativa->SetBounds(12, 110, 776, 70);

    // NUMERO_LOTE comes from the joined lot and is there for display. The OLD columns and the user
    // and date of change are read too, but the insert and update below write none of them.
    Q_BonusLote = novaConsulta(this, "Q_BonusLote", QStringLiteral(R"(SELECT /*PRG# 8411*/ BL.ID_BONUS_PECUARISTA_LOTE,
       BL.ID_BONUS_PECUARISTA, BL.ID_LOTE_ABATE, L.NUMERO_LOTE, BL.BONUS_ACABAMENTO, BL.BONUS_PESO, BL.BONUS_IDADE,
       BL.BONUS_UE, BL.JUSTIFICATIVA, BL.BONUS_PESO_OLD, BL.BONUS_ACABAMENTO_OLD, BL.BONUS_IDADE_OLD, BL.BONUS_UE_OLD,
       BL.USUARIO_ALTERACAO, BL.DATA_ALTERACAO
  FROM TARVO_PEC.BONUS_PECUARISTA_LOTE BL
  LEFT JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = BL.ID_LOTE_ABATE
 WHERE BL.ID_BONUS_PECUARISTA = :ID_BONUS_PECUARISTA
 ORDER BY BL.ID_BONUS_PECUARISTA_LOTE)"));
    Upd_BonusLote = new db::UpdateSql(this);
    Upd_BonusLote->setObjectName(QStringLiteral("Upd_BonusLote"));
    Upd_BonusLote->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 8411*/ INTO TARVO_PEC.BONUS_PECUARISTA_LOTE
  (ID_BONUS_PECUARISTA_LOTE, ID_BONUS_PECUARISTA, ID_LOTE_ABATE, BONUS_ACABAMENTO, BONUS_PESO, BONUS_IDADE, BONUS_UE,
   JUSTIFICATIVA)
VALUES (:ID_BONUS_PECUARISTA_LOTE, :ID_BONUS_PECUARISTA, :ID_LOTE_ABATE, :BONUS_ACABAMENTO, :BONUS_PESO, :BONUS_IDADE,
   :BONUS_UE, :JUSTIFICATIVA))");
    // ID_BONUS_PECUARISTA is left out, so an altered row cannot move to another bonus.
    Upd_BonusLote->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 8411*/ TARVO_PEC.BONUS_PECUARISTA_LOTE
   SET ID_LOTE_ABATE = :ID_LOTE_ABATE, BONUS_ACABAMENTO = :BONUS_ACABAMENTO, BONUS_PESO = :BONUS_PESO,
       BONUS_IDADE = :BONUS_IDADE, BONUS_UE = :BONUS_UE, JUSTIFICATIVA = :JUSTIFICATIVA
 WHERE ID_BONUS_PECUARISTA_LOTE = :OLD_ID_BONUS_PECUARISTA_LOTE)");
    Upd_BonusLote->DeleteSQL = QStringLiteral("DELETE /*PRG# 8411*/ FROM TARVO_PEC.BONUS_PECUARISTA_LOTE "
                                              "WHERE ID_BONUS_PECUARISTA_LOTE = :OLD_ID_BONUS_PECUARISTA_LOTE");
    // With cached updates a post alone changes only the local copy. That is why gravaJa is hooked
    // to both AfterPost and AfterDelete.
    Q_BonusLote->CachedUpdates = true;
    Q_BonusLote->UpdateObject = Upd_BonusLote;
    Q_BonusLote->AfterOpen = [this](db::Query&) { Q_BonusLoteAfterOpen(); };
    Q_BonusLote->AfterInsert = [this](db::Query&) { Q_BonusLoteAfterInsert(); };
    Q_BonusLote->BeforePost = [this](db::Query&) { Q_BonusLoteBeforePost(); };
    Q_BonusLote->AfterPost = [](db::Query& q) { gravaJa(q); };
    Q_BonusLote->AfterDelete = [](db::Query& q) { gravaJa(q); };
    DS_BonusLote = new db::DataSource(this);
    DS_BonusLote->SetDataSet(Q_BonusLote);

    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Bônus Lote"));
    GroupBox1->SetBounds(8, 190, 784, 280);
    cxGrid1 = new ui::DbGrid(GroupBox1, QStringLiteral("cxGrid1"), DS_BonusLote);
    cxGrid1->SetBounds(8, 20, 624, 250);
    // The only column with a button, so the click handler can ignore which column it is given and
    // go straight to the lot search.
    cxGrid1->AddColumn(QStringLiteral("NUMERO_LOTE"), QStringLiteral("Lote"), 70)->Button = true;
    cxGrid1->AddColumn(QStringLiteral("BONUS_ACABAMENTO"), QStringLiteral("Bônus Acabamento"), 125);
    cxGrid1->AddColumn(QStringLiteral("BONUS_PESO"), QStringLiteral("Bônus Peso"), 80);
    cxGrid1->AddColumn(QStringLiteral("BONUS_IDADE"), QStringLiteral("Bônus Idade"), 80);
    cxGrid1->AddColumn(QStringLiteral("BONUS_UE"), QStringLiteral("Bônus U.E."), 80);
    cxGrid1->AddColumn(QStringLiteral("JUSTIFICATIVA"), QStringLiteral("Justificativa"), 160);
    cxGrid1->OnEnter = [this] { cxGrid1Enter(); };
    cxGrid1->OnButtonClick = [this](ui::Column&) { PesquisaLote(); };
    SpeedButton1 = new ui::SpeedButton(GroupBox1, QStringLiteral("SpeedButton1"), QStringLiteral("Inclui Item na Oferta"),
                                       QStringLiteral("Inclui Item na Oferta"));
    SpeedButton1->SetBounds(638, 20, 140, 24);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2 = new ui::SpeedButton(GroupBox1, QStringLiteral("SpeedButton2"), QStringLiteral("Exclui Item da Oferta"),
                                       QStringLiteral("Exclui Item da Oferta"));
    SpeedButton2->SetBounds(638, 48, 140, 24);
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    FirstTabField = edtBonusFidelidade;
}

void TF_BonusDetalhe::Vincula(db::Query& bonus)
{
    // Only the address is kept, so the dataset must outlive this form's use of it. TF_Bonus calls
    // this once, right after creating the form.
    DS_Bonus->SetDataSet(&bonus);
}

void TF_BonusDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Done at each showing, because the same form is reused for different bonuses.
    AbreLotes();
}

void TF_BonusDetalhe::AbreLotes()
{
    Q_BonusLote->Close();
    // The parameter is set while the query is closed. Without a MainTable it is null, and as a
    // comparison with null matches nothing in SQL, the grid opens empty.
    Q_BonusLote->ParamByName(QStringLiteral("ID_BONUS_PECUARISTA"))->Value =
        MainTable ? MainTable->FieldByName(QStringLiteral("ID_BONUS_PECUARISTA"))->Value() : QVariant();
    Q_BonusLote->Open();
}

void TF_BonusDetalhe::Q_BonusLoteAfterOpen()
{
    for (const char* c : {"BONUS_PESO", "BONUS_IDADE", "BONUS_UE"})
        Q_BonusLote->FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral("##,###,##0.00");
}

void TF_BonusDetalhe::Q_BonusLoteAfterInsert()
{
    Q_BonusLote->FieldByName(QStringLiteral("ID_BONUS_PECUARISTA_LOTE"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_BONUS_PECUARISTA_LOTE"));
    // Links the new row to the bonus on screen, which SpeedButton1Click has stored beforehand.
    Q_BonusLote->FieldByName(QStringLiteral("ID_BONUS_PECUARISTA"))->Value =
        MainTable->FieldByName(QStringLiteral("ID_BONUS_PECUARISTA"))->Value();
}

void TF_BonusDetalhe::Q_BonusLoteBeforePost()
{
    // Only altered lot rows need a justification. A new row may be posted with the text empty; if
    // it is edited later, an empty or blank text stops the post.
    if (Q_BonusLote->State() != db::DataSetState::Edit ||
        !Q_BonusLote->FieldByName(QStringLiteral("JUSTIFICATIVA"))->AsString().trimmed().isEmpty())
        return;
    ui::MessageDlg(kJustificativa, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

void TF_BonusDetalhe::GravaBonus()
{
    // Nothing is pending in browse state, so the bonus is neither saved nor put into edit.
    if (!MainTable || !editandoOuInserindo(MainTable))
        return;
    ExecutaOnExit();
    Grava();
    // Saving ends the edit state, so it is started again and the user can go on changing the
    // bonus.
    MainTable->Edit();
    // A bonus stored just now has no lot rows yet; the list follows its key.
    if (Q_BonusLote->ParamByName(QStringLiteral("ID_BONUS_PECUARISTA"))->Value() !=
        MainTable->FieldByName(QStringLiteral("ID_BONUS_PECUARISTA"))->Value())
        AbreLotes();
}

void TF_BonusDetalhe::cxGrid1Enter()
{
    GravaBonus();
    // Checked after GravaBonus, which may have reopened the list. Entering the grid puts the
    // current row into edit, so from then on posting that row needs a justification.
    if (Q_BonusLote->Active() && !Q_BonusLote->IsEmpty() && !editandoOuInserindo(Q_BonusLote))
        Q_BonusLote->Edit();
}

void TF_BonusDetalhe::SpeedButton1Click()
{
    GravaBonus();
    // A row still being edited is posted first. If its justification is missing, the throw from
    // BeforePost ends the method and no new row is appended.
    if (editandoOuInserindo(Q_BonusLote))
        Q_BonusLote->Post();
    Q_BonusLote->Append();
}

void TF_BonusDetalhe::SpeedButton2Click()
{
    if (!Q_BonusLote->Active() || Q_BonusLote->IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, {ui::mbYes, ui::mbNo}) ==
        ui::mrYes)
        Q_BonusLote->Delete();
}

void TF_BonusDetalhe::PesquisaLote()
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // Offers only the lots of this form's order. The value that comes back is used as
    // ID_LOTE_ABATE, not as the lot number the user sees.
    const QVariant lote = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG# 8411*/ ID_LOTE_ABATE \"Número\", ID_ORDEM_COMPRA_GADO \"Ordem Compra\", "
                       "NUMERO_LOTE \"Lote\", SEQUENCIA \"Sequencia\" FROM TARVO_PEC.LOTE_ABATE "
                       "WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
        1, 3, 1, pgWordSearch, QString(), {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), OrdemCompra}});
    if (lote.isNull())
        return;
    // A row just appended is already in insert state and must stay there, so Edit is called only
    // for a row at rest.
    if (!editandoOuInserindo(Q_BonusLote))
        Q_BonusLote->Edit();
    Q_BonusLote->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
    // The join is evaluated only when the query opens, so the number is fetched separately to show
    // the new lot in the grid at once.
    Q_BonusLote->FieldByName(QStringLiteral("NUMERO_LOTE"))->Value =
        primeiroValor(QStringLiteral("SELECT /*PRG# 8411*/ NUMERO_LOTE FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L"),
                      {{QStringLiteral("L"), lote}});
}

void TF_BonusDetalhe::FormClose(ui::CloseAction& Action)
{
    // The open row is posted before the base class closes the form. When a justification is
    // missing, the throw leaves this method and the base close is not reached.
    if (Q_BonusLote->Active() && editandoOuInserindo(Q_BonusLote))
        Q_BonusLote->Post();
    // The form is shown again later, so focus is moved out of the grid, whose OnEnter would store
    // the bonus and start editing a lot row.
    edtBonusFidelidade->SetFocus();
    TF_DetailGrid5::FormClose(Action);
}
