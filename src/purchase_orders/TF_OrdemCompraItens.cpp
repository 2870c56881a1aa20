/*
 * Edits one item of a purchase order through controls bound to a single data source, so the values
 * go straight into the current row of the items query. The constructor binds the controls to the
 * detail window's query, and FormShow switches them to MainTable if that is another one, then sets
 * what is visible and enabled from the order, its parameters and the broker's commission. Leaving
 * the breed or species field looks up its description, and the search buttons write the chosen
 * code and run the same lookup. The species lookup also refuses inactive species and fills in a
 * missing commission rate.
 */
#include "purchase_orders/TF_OrdemCompraItens.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

// A QPointer turns null when the dialog is destroyed, so code holding on to it can test whether
// the dialog still exists.
QPointer<TF_OrdemCompraItens> F_OrdemCompraItens;

namespace {

// These are column names of the items query, not captions: the first holds the species id and the
// second its description. They must match the query's aliases, accents included.
const QString kCodigo = QStringLiteral("Código");
const QString kEspecie = QStringLiteral("Espécie do Gado");

// The width follows the text but is at least 20, so a label asking for 12 gets 20 and one asking
// for 74 gets 74. For Label7 at x 180 the minimum ends at 200, just before the unit value box at
// 206.
ui::Label* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

ui::DBEdit* campo(QWidget* pai, const QString& nome, db::DataSource* ds, const QString& coluna, int x, int y,
                  int w)
{
    auto* e = new ui::DBEdit(pai, nome, ds, coluna);
    e->SetBounds(x, y, w, 21);
    return e;
}

} // namespace

TCF_OrdemCompraItens::TCF_OrdemCompraItens(QWidget* owner) : TF_DetailGrid5(owner) {}

TF_OrdemCompraItens::TF_OrdemCompraItens(QWidget* owner) : TCF_OrdemCompraItens(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraItens"));
    SetCaption(QStringLiteral("Itens da Compra de Gado"));
    resize(452, 256);
    DS_Item = new db::DataSource(this);
    DS_Item->setObjectName(QStringLiteral("DS_Item"));
    // The dialog can be built without a detail window; the data source then has no query until
    // FormShow gives it MainTable.
    if (TF_OrdemCompraDetalhe* d = Detalhe())
        DS_Item->SetDataSet(d->Q_Item_Ordem_Compra_Gado);

    Label1 = rotulo(this, QStringLiteral("Label1"), QStringLiteral("Raça"), 8, 48);
    DBEdit5 = campo(this, QStringLiteral("DBEdit5"), DS_Item, QStringLiteral("CODIGO_RACA"), 8, 64, 60);
    b_raca = new ui::SpeedButton(this, QStringLiteral("b_raca"), QStringLiteral("..."), QStringLiteral("Pesquisa Raça"));
    b_raca->SetBounds(70, 63, 23, 22);
    DBText1 = new ui::DBText(this, QStringLiteral("DBText1"), DS_Item, QStringLiteral("DESCRICAO_RACA"));
    DBText1->SetBounds(98, 67, 340, 15);

    Label2 = rotulo(this, QStringLiteral("Label2"), QStringLiteral("Espécie"), 8, 90);
    DBEdit1 = campo(this, QStringLiteral("DBEdit1"), DS_Item, kCodigo, 8, 106, 60);
    SpeedButton12 = new ui::SpeedButton(this, QStringLiteral("SpeedButton12"), QStringLiteral("..."),
                                        QStringLiteral("Pesquisa Espécie"));
    SpeedButton12->SetBounds(70, 105, 23, 22);
    DBText2 = new ui::DBText(this, QStringLiteral("DBText2"), DS_Item, kEspecie);
    DBText2->SetBounds(98, 109, 340, 15);

    Label3 = rotulo(this, QStringLiteral("Label3"), QStringLiteral("Quantidade"), 8, 132);
    DBEdit2 = campo(this, QStringLiteral("DBEdit2"), DS_Item, QStringLiteral("Quantidade"), 8, 148, 70);
    Label4 = rotulo(this, QStringLiteral("Label4"), QStringLiteral("Média de Peso"), 86, 132);
    DBEdit3 = campo(this, QStringLiteral("DBEdit3"), DS_Item, QStringLiteral("Média de Peso"), 86, 148, 90);
    Label7 = rotulo(this, QStringLiteral("Label7"), QStringLiteral("@"), 180, 151);
    Label5 = rotulo(this, QStringLiteral("Label5"), QStringLiteral("Valor Unitário"), 206, 132);
    DBEdit4 = campo(this, QStringLiteral("DBEdit4"), DS_Item, QStringLiteral("Valor Arroba"), 206, 148, 100);
    Label6 = rotulo(this, QStringLiteral("Label6"), QStringLiteral("Comissáo (%)"), 316, 132);
    DBEdit6 = campo(this, QStringLiteral("DBEdit6"), DS_Item, QStringLiteral("ALIQUOTA_COMISSAO"), 316, 148, 80);

    rdgFormaPagamento = new ui::DBRadioGroup(this, QStringLiteral("rdgFormaPagamento"),
                                             QStringLiteral("Forma de Pagamento"), DS_Item,
                                             QStringLiteral("FORMA_PAGAMENTO"));
    // Captions and stored values are paired by position, so both lists must keep the same order:
    // "A vista" stores VI and "A prazo" stores PR.
    rdgFormaPagamento->SetItems({QStringLiteral("A vista"), QStringLiteral("A prazo")});
    rdgFormaPagamento->SetValues({QStringLiteral("VI"), QStringLiteral("PR")});
    rdgFormaPagamento->SetColumns(2);
    rdgFormaPagamento->SetBounds(8, 176, 298, 52);

    lblJustificativa = rotulo(this, QStringLiteral("lblJustificativa"), QStringLiteral("Justificativa"), 8, 232);
    mmJustificativa = new ui::DBMemo(this, QStringLiteral("mmJustificativa"), DS_Item, QStringLiteral("JUSTIFICATIVA"));
    // The memo covers 248 to 332, below the normal form height of 256 except for a strip, which is
    // why FormShow raises the height to 344 when it is shown.
    mmJustificativa->SetBounds(8, 248, 430, 84);
    mmJustificativa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    b_raca->OnClick = [this] { b_racaClick(); };
    DBEdit5->OnExit = [this] { DBEdit5Exit(); };
    f3Pesquisa(DBEdit5, b_raca, true);
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    f3Pesquisa(DBEdit1, SpeedButton12, true);

    SetActiveControl(DBEdit5);
}

// Prefers the detail window that owns this dialog and falls back on the global one. The result can
// be null, so callers test it before use.
TF_OrdemCompraDetalhe* TF_OrdemCompraItens::Detalhe() const
{
    if (auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(parentWidget()))
        return d;
    return F_OrdemCompraDetalhe;
}

// The search window is created on first use and then kept for both searches. Callers treat a null
// result as nothing chosen and leave the item as it is.
QVariant TF_OrdemCompraItens::PesquisaCodigo(const QString& sql)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, 1, 3, 2, pgWordSearch, QString());
}

bool TF_OrdemCompraItens::JustificativaVisivel() const
{
    return mmJustificativa->Visible();
}

// Prepares the dialog for the current row each time it is shown. The commission settings have to
// be read before the enabling below, which depends on them, and they are kept for DBEdit1Exit.
void TF_OrdemCompraItens::FormShow()
{
    // Each bound control reads through DS_Item, so changing its query here moves them together to
    // the row that the base class works on.
    if (MainTable && DS_Item->DataSet() != MainTable)
        DS_Item->SetDataSet(MainTable);
    TCF_OrdemCompraItens::FormShow();
    TF_OrdemCompraDetalhe* d = Detalhe();
    db::Query* ordem = d ? d->MainTable : nullptr;
    db::Query* parametros = F_OrdemCompra ? F_OrdemCompra->Q_Parametro_Compra : nullptr;

    // 1-2
    Label7->SetCaption(valorDe(parametros, QStringLiteral("UNIDADE_COMPRA")).toString());
    comissao = d ? d->ComissaoEspecie(valorDe(ordem, QStringLiteral("Código Assessor")).toString())
                 : TComissaoEspecie();
    DBEdit6->SetVisible(comissao.utiliza == 1);
    Label6->SetVisible(comissao.utiliza == 1);

    // 3-4
    const bool alterando = MainTable && MainTable->State() == db::DataSetState::Edit;
    const bool novo = MainTable && MainTable->State() == db::DataSetState::Insert;
    const bool habilitaInclui = d && d->habilitaBotaoInclui();
    const int especieNegociada =
        d ? valorDe(d->Q_Parametros, QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC")).toInt() : 0;
    // A closed order counts as being modified only when it also carries a modification id above
    // zero.
    const bool modificacao = valorDe(ordem, QStringLiteral("Situação|SITUACAO")).toString() == QLatin1String("FE") &&
                             valorDe(ordem, QStringLiteral("ID_MODIFICA_OC")).toDouble() > 0;
    // Only an existing item can be locked. It is locked when the order is under modification, or
    // when the include button rule holds and the negotiated-species parameter is 0. With that
    // parameter at 1 and no modification, the fields stay open; a new item stays open in either
    // case.
    const bool travado = alterando && (modificacao || (habilitaInclui && especieNegociada == 0));
    // Breed, species, average weight and the new-item actions follow the lock. Head count and unit
    // value are not in the list, so they can still be changed on a locked item.
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{DBEdit5, b_raca, DBEdit1, SpeedButton12,
                                                                      DBEdit3, B_Novo})
        c->SetEnabled(!travado);
    Novo1->SetEnabled(!travado);
    if (travado) {
        DBEdit6->SetEnabled(false);
    } else {
        DBEdit2->SetEnabled(true);
        // The rate can be typed only if commission is in use and the settings allow changing it;
        // on a locked item it is disabled whatever they say.
        DBEdit6->SetEnabled(comissao.utiliza == 1 && comissao.permite_alterar_aliquota == 1);
    }

    // 5
    const bool justifica =
        habilitaInclui &&
        (novo || !valorDe(MainTable, QStringLiteral("JUSTIFICATIVA")).toString().trimmed().isEmpty());
    // The justification appears only under the include button rule, for a new item or for one that
    // already has a text. Blanks alone do not count, so an existing item holding just spaces gets
    // the small form.
    lblJustificativa->SetVisible(justifica);
    mmJustificativa->SetVisible(justifica);
    // The border keeps the size fixed, so the height is set as a fixed one.
    setFixedSize(width(), justifica ? 344 : 256);
}

void TF_OrdemCompraItens::B_NovoClick()
{
    // The breed field may be disabled by the lock, so focus moves there only if it can be taken,
    // and before the base class starts the new item.
    if (DBEdit5->CanFocus())
        DBEdit5->SetFocus();
    TCF_OrdemCompraItens::B_NovoClick();
}

// Checks the species just typed and completes the row from it. SpeedButton12Click calls it too, so
// typed and searched codes obey the same rules.
void TF_OrdemCompraItens::DBEdit1Exit()
{
    if (!MainTable)
        return;
    db::Field* especie = MainTable->FieldByName(kCodigo);
    db::Field* descricao = MainTable->FieldByName(kEspecie);
    // No species is an allowed state here: the old description is cleared, so it does not stay
    // beside an empty code, and no query is run.
    if (vazioOuZero(especie->Value())) {
        limpa(descricao);
        return;
    }
    auto linha = abre(QStringLiteral("SELECT /*PRG# 3362*/ DESCRICAO, ATIVO FROM TARVO_PEC.ESPECIE_GADO "
                                     "WHERE ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
                      {{QStringLiteral("ID_ESPECIE_GADO"), especie->Value()}});
    const QString nome = linha->IsEmpty() ? QString() : linha->Fields(0)->AsString();
    // An id that does not exist is refused just like an inactive species; the message then has no
    // name in it. The description is cleared before the refusal, because nothing after recusaCampo
    // runs.
    if (linha->IsEmpty() || linha->Fields(1)->AsInteger() == 0) {
        informacao(QStringLiteral("Atenção! Esta espécie ") + nome + QStringLiteral(" está inativado no sistema!"));
        limpa(descricao);
        // The field keeps the focus: its exit ends here.
        recusaCampo();
    }
    atribui(descricao, nome);
    db::Field* aliquota = MainTable->FieldByName(QStringLiteral("ALIQUOTA_COMISSAO"));
    // Only a missing or zero rate is filled in. A rate of 1.5 already in the row survives a change
    // of species, even if the new species has another rate.
    if (comissao.utiliza == 1 && (aliquota->IsNull() || aliquota->AsFloat() == 0)) {
        TF_OrdemCompraDetalhe* d = Detalhe();
        aliquota->AsFloat = d ? d->aliquotaComissaoEspecie(comissao.idEspecieComissao, especie->AsInteger())
                              : aliquotaComissaoEspecie(comissao.idEspecieComissao, especie->AsInteger());
    }
}

void TF_OrdemCompraItens::SpeedButton12Click()
{
    DBEdit1->SetFocus();
    const QVariant escolha = PesquisaCodigo(QStringLiteral(
        "SELECT /*PRG# 3362*/ ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" FROM TARVO_PEC.ESPECIE_GADO "
        "WHERE ATIVO = 1"));
    // Nothing chosen, or no row to write to, leaves the item untouched.
    if (escolha.isNull() || !MainTable)
        return;
    gravaEscolha(DBEdit1, MainTable->FieldByName(kCodigo), escolha);
    // Called directly because focus has not left the field, yet the description and rate must
    // match the new code.
    DBEdit1Exit();
}

void TF_OrdemCompraItens::DBEdit5Exit()
{
    if (!MainTable)
        return;
    const QVariant codigo = MainTable->FieldByName(QStringLiteral("CODIGO_RACA"))->Value();
    // Blank codes skip the lookup and give a null description. Unlike the species, the breed is
    // not checked for being active, and the field is not refused.
    const QVariant descricao = codigo.toString().trimmed().isEmpty()
                                   ? QVariant()
                                   : BuscaCampo(QStringLiteral("TARVO_PEC.RACA"), QStringLiteral("DESCRICAO"),
                                                QStringLiteral("CODIGO_RACA"), QString(), codigo);
    atribui(MainTable->FieldByName(QStringLiteral("DESCRICAO_RACA")), descricao);
}

// Works like the species search, except that its list is not limited to active entries.
void TF_OrdemCompraItens::b_racaClick()
{
    DBEdit5->SetFocus();
    const QVariant escolha = PesquisaCodigo(QStringLiteral(
        "SELECT /*PRG# 3362*/ CODIGO_RACA \"Código\", DESCRICAO \"Descrição\" FROM TARVO_PEC.RACA"));
    if (escolha.isNull() || !MainTable)
        return;
    gravaEscolha(DBEdit5, MainTable->FieldByName(QStringLiteral("CODIGO_RACA")), escolha);
    DBEdit5Exit();
}
