#include "outgoing_invoices/returns/TF_MotivoDevolucao.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/returns/TF_MotivoDevolucaoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

QPointer<TF_MotivoDevolucao> F_MotivoDevolucao;

namespace {

QString simNao(int valor)
{
    return valor != 0 ? QStringLiteral("Sim") : QStringLiteral("Não");
}

} // namespace

TF_MotivoDevolucao::TF_MotivoDevolucao(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_MotivoDevolucao"));
    SetCaption(QStringLiteral("Motivo Devolução"));
    resize(640, 420);

    Q_MotivoDevolucao = new db::Query(this);
    Q_MotivoDevolucao->setObjectName(QStringLiteral("Q_MotivoDevolucao"));
    AddComponent(Q_MotivoDevolucao, ui::ComponentKind::Query);
    Q_MotivoDevolucao->SQL = QStringLiteral(R"(SELECT /*PRG#5134*/ M.CODIGO_MOTIVO_DEVOLUCAO_VENDA, M.DESCRICAO, M.QUEBRA_PESO,
       M.CONFIRMAR_MOTIVO, M.ID_SETOR_OCORRENCIA_DEVOLUCAO, M.ATIVO, M.GERA_ENTRADA_ESTOQUE, M.EFETUA_ABATIMENTO_TITULO,
       M.CODIGO_BAIXA_DEVOLUCAO, M.DEDUZIR_COTA_VENDA, M.GERA_DEBITO_COMISSAO_AGENTE, M.INSTRUCAO_COBRANCA_COM_ENVIO,
       M.INSTRUCAO_COBRANCA_SEM_ENVIO,
       DECODE(NVL(M.QUEBRA_PESO, 0), 0, 'Não', 'Sim') DESCRICAO_QUEBRA_PESO,
       DECODE(NVL(M.CONFIRMAR_MOTIVO, 0), 0, 'Não', 'Sim') DESCRICAO_CONFIRMAR
  FROM TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA M
 WHERE M.ATIVO = :ATIVO
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY M.CODIGO_MOTIVO_DEVOLUCAO_VENDA)");
    Upd_MotivoDevolucao = new db::UpdateSql(this);
    Upd_MotivoDevolucao->setObjectName(QStringLiteral("Upd_MotivoDevolucao"));
    Upd_MotivoDevolucao->InsertSQL = QStringLiteral(R"(INSERT /*PRG#5134*/ INTO TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA
  (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO, CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO, ATIVO)
VALUES (:CODIGO_MOTIVO_DEVOLUCAO_VENDA, :DESCRICAO, :QUEBRA_PESO, :CONFIRMAR_MOTIVO, :ID_SETOR_OCORRENCIA_DEVOLUCAO,
        :ATIVO))");
    Upd_MotivoDevolucao->ModifySQL = QStringLiteral(R"(UPDATE /*PRG#5134*/ TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA
   SET DESCRICAO = :DESCRICAO, QUEBRA_PESO = :QUEBRA_PESO, CONFIRMAR_MOTIVO = :CONFIRMAR_MOTIVO,
       ID_SETOR_OCORRENCIA_DEVOLUCAO = :ID_SETOR_OCORRENCIA_DEVOLUCAO, ATIVO = :ATIVO
 WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA)");
    Upd_MotivoDevolucao->DeleteSQL = QStringLiteral("DELETE /*PRG#5134*/ FROM TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA "
                                                    "WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA");
    Q_MotivoDevolucao->CachedUpdates = true;
    Q_MotivoDevolucao->UpdateObject = Upd_MotivoDevolucao;
    Q_MotivoDevolucao->BeforeOpen = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("ATIVO"))->AsInteger = Ativo();
    };
    Q_MotivoDevolucao->AfterInsert = [this](db::Query&) { Q_MotivoDevolucaoAfterInsert(); };
    Q_MotivoDevolucao->BeforePost = [this](db::Query&) { Q_MotivoDevolucaoBeforePost(); };
    DS_MotivoDevolucao = new db::DataSource(this);
    DS_MotivoDevolucao->SetDataSet(Q_MotivoDevolucao);
    MainTable = Q_MotivoDevolucao;

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel1->resize(width(), 48);
    Panel1->SetAlign(ui::Align::alTop);
    rdgAtivos = new ui::RadioGroup(Panel1, QStringLiteral("rdgAtivos"));
    rdgAtivos->SetItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    rdgAtivos->SetColumns(2);
    rdgAtivos->SetBounds(8, 2, 220, 42);
    rdgAtivos->SetItemIndex(0);
    rdgAtivos->OnClick = [this] { rdgAtivosClick(); };

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MotivoDevolucao);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), QStringLiteral("Código"), 60);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_QUEBRA_PESO"), QStringLiteral("Quebra de Peso"), 100);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_CONFIRMAR"), QStringLiteral("Confirmar Motivo"), 110);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { OnCliqueTitulo(coluna); };
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    Grid = DBGrid1;
    // The register prints its grid through the base's listing.
    B_Print->SetEnabled(true);

    ui::CreateForm(F_MotivoDevolucaoDetalhe, this);
}

TF_MotivoDevolucao::~TF_MotivoDevolucao()
{
    if (F_MotivoDevolucaoDetalhe)
        F_MotivoDevolucaoDetalhe->Free();
}

int TF_MotivoDevolucao::Ativo() const
{
    return rdgAtivos->ItemIndex() == 1 ? 0 : 1;
}

void TF_MotivoDevolucao::AbreLista()
{
    Q_MotivoDevolucao->Close();
    Q_MotivoDevolucao->Open();
}

void TF_MotivoDevolucao::FormShow()
{
    Q_MotivoDevolucao->Close();
    TF_EntryGrid2::FormShow();
    if (!Q_MotivoDevolucao->Active())
        AbreLista();
}

void TF_MotivoDevolucao::rdgAtivosClick()
{
    AbreLista();
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_MotivoDevolucao::Q_MotivoDevolucaoAfterInsert()
{
    db::Query& q = *Q_MotivoDevolucao;
    q.FieldByName(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"))->AsFloat =
        ProximoSequencial(QStringLiteral("Tarvo_Ven.Sq_Motivo_Devolucao_Venda"));
    q.FieldByName(QStringLiteral("QUEBRA_PESO"))->AsInteger = 0;
    q.FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO"))->AsString = simNao(0);
    q.FieldByName(QStringLiteral("CONFIRMAR_MOTIVO"))->AsInteger = 1;
    q.FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR"))->AsString = simNao(1);
    q.FieldByName(QStringLiteral("ATIVO"))->AsInteger = 1;
}

void TF_MotivoDevolucao::Q_MotivoDevolucaoBeforePost()
{
    db::Query& q = *Q_MotivoDevolucao;
    q.FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO"))->AsString =
        simNao(q.FieldByName(QStringLiteral("QUEBRA_PESO"))->AsInteger());
    q.FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR"))->AsString =
        simNao(q.FieldByName(QStringLiteral("CONFIRMAR_MOTIVO"))->AsInteger());
}

void TF_MotivoDevolucao::B_NovoClick()
{
    if (F_MotivoDevolucaoDetalhe)
        F_MotivoDevolucaoDetalhe->NovoRegistro(*Q_MotivoDevolucao);
}

void TF_MotivoDevolucao::B_AlteraClick()
{
    if (F_MotivoDevolucaoDetalhe && Q_MotivoDevolucao->Active() && !Q_MotivoDevolucao->IsEmpty())
        F_MotivoDevolucaoDetalhe->AlteraRegistro(*Q_MotivoDevolucao);
}

void TF_MotivoDevolucao::B_ExcluiClick()
{
    if (F_MotivoDevolucaoDetalhe && Q_MotivoDevolucao->Active() && !Q_MotivoDevolucao->IsEmpty())
        F_MotivoDevolucaoDetalhe->ExcluiRegistro(*Q_MotivoDevolucao);
}
