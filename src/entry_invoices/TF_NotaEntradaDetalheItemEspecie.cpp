/*
 * Builds and runs the dialog for one species item, whose edits are bound to the item's fields
 * through DS_Item. The exit handlers work on those fields rather than on the edits' text: leaving
 * the species looks up its description and unit, and leaving quantity or unit value recomputes the
 * total. FormShow links the dialog to the item first, then decides what may be typed and applies
 * the stored IPI code to the rate edit. Searching for a species ends in the same handler as typing
 * one, so both ways fill the same fields.
 */
#include "entry_invoices/TF_NotaEntradaDetalheItemEspecie.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalheItem_Controles.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

using namespace item_nota;
using namespace nota_entrada_detalhe;

QPointer<TF_NotaEntradaDetalheItemEspecie> F_NotaEntradaDetalheItemEspecie;

TF_NotaEntradaDetalheItemEspecie::TF_NotaEntradaDetalheItemEspecie(QWidget* owner)
    : TCF_NotaEntradaDetalheItem(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalheItemEspecie"));
    SetCaption(QStringLiteral("Detalhes dos Itens da Nota de Entrada"));
    setFixedSize(600, 436);

    // CampoCodigo hands the edit, button and description back through its last three arguments, so
    // it has to run before anything below uses DBEditEspecie or SpeedButtonEspecie.
    CampoCodigo(this, "Espécie Gado", "DBEditEspecie", DS_Item, "ID_ESPECIE_GADO", "DESCRICAO", 8, 64, 60, 300,
                DBEditEspecie, SpeedButtonEspecie, DBTextEspecie);

    DBEditQuantidade = Edicao(this, "Quantidade", "DBEditQuantidade", DS_Item, "QUANTIDADE", 8, 108, 96);
    DBEditValorUnitario = Edicao(this, "Valor Unitário", "DBEditValorUnitario", DS_Item, "VALOR_UNITARIO", 110, 108, 96);
    DBEditValorTotal = Edicao(this, "Valor Total", "DBEditValorTotal", DS_Item, "VALOR_TOTAL", 212, 108, 110);
    DBEditUnidade = Edicao(this, "Unidade", "DBEditUnidade", DS_Item, "CODIGO_UNIDADE_MEDIDA", 330, 108, 50);
    DBTextUnidade = new ui::DBText(this, QStringLiteral("DBTextUnidade"), DS_Item, QStringLiteral("DESC_UNIDADE_MEDIDA"));
    DBTextUnidade->SetBounds(386, 111, 206, 18);
    // The total comes from DBEditQuantidadeValorExit and the unit from the species lookup, so both
    // are display fields that the Tab key skips.
    for (ui::DBEdit* e : {DBEditValorTotal, DBEditUnidade}) {
        e->SetReadOnly(true);
        e->SetTabStop(false);
        CorEdicao(e, false);
    }
    for (ui::DBEdit* e : {DBEditQuantidade, DBEditValorUnitario, DBEditValorTotal})
        e->setAlignment(Qt::AlignRight);

    Rotulo(this, "Tributação", 8, 138);
    PageControl1->SetBounds(8, 154, 584, 272);

    // The settlement decides the IPI of a species item.
    MontaTributacao("Situação Tributaria", "REDUCAO_BASE_ICMS", "ALIQUOTA_IPI_NFE");
    for (ui::DBEdit* e : {DBEditSituacaoIPI, DBEditAliquotaIPI}) {
        e->SetReadOnly(true);
        CorEdicao(e, false);
    }
    // With the code edit read-only, an enabled button would still open a way to choose another
    // code.
    SpeedButtonSituacaoIPI->SetEnabled(false);
    SpeedButtonEspecie->OnClick = [this] { SpeedButtonEspecieClick(); };
    DBEditEspecie->OnExit = [this] { DBEditEspecieExit(); };
    TeclaPesquisa(DBEditEspecie, SpeedButtonEspecie, true);
    DBEditQuantidade->OnExit = [this] { DBEditQuantidadeValorExit(); };
    DBEditValorUnitario->OnExit = [this] { DBEditQuantidadeValorExit(); };

    FirstTabField = DBEditEspecie;
}

// The search window is created at the first search and reused through its global pointer
// afterwards.
QVariant TF_NotaEntradaDetalheItemEspecie::Pesquisa(const QString& sql, int campoPadrao, const QString& ordem)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, 1, campoPadrao, 1, pgWordSearch, ordem);
}

// The PIS/COFINS base is the item's whole total, with nothing deducted.
double TF_NotaEntradaDetalheItemEspecie::ValorBasePisCofins() const
{
    return Campo("VALOR_TOTAL")->AsFloat();
}

void TF_NotaEntradaDetalheItemEspecie::FormShow()
{
    LigaAoItem();
    TCF_NotaEntradaDetalheItem::FormShow();
    const TF_NotaEntradaDetalhe* detalhe = Detalhe();
    const bool alterando = MainTable && MainTable->State() == db::DataSetState::Edit;
    // Typing is blocked just when both conditions hold: the company has utiliza_nfe equal to 1 and
    // the record is in Edit. A new item (Insert) stays open even for such a company, and so does
    // an item shown without a detail window.
    AjustaSomenteLeitura(!(detalhe && detalhe->utiliza_nfe == 1 && alterando));
    PageControl1->SetActivePage(TabSheetICMS);
    // Called by hand so the rate edit matches the stored code at once, without waiting for the
    // user to leave the field.
    DBEditSituacaoIPIExit();
}

void TF_NotaEntradaDetalheItemEspecie::AjustaSomenteLeitura(bool editavel)
{
    for (ui::DBEdit* e : {DBEditEspecie, DBEditQuantidade, DBEditValorUnitario}) {
        e->SetReadOnly(!editavel);
        CorEdicao(e, editavel);
    }
    SpeedButtonEspecie->SetEnabled(editavel);
}

void TF_NotaEntradaDetalheItemEspecie::SpeedButtonEspecieClick()
{
    // Escolhe takes a pointer to a method of the base class, hence the cast. It is valid as long
    // as the method is called on this dialog, since the handler belongs to the derived class.
    Escolhe(DBEditEspecie,
            Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ ID_ESPECIE_GADO "Código", DESCRICAO "Espécie Gado", SEXO "Sexo"
  FROM TARVO_PEC.ESPECIE_GADO)"),
                     2, QStringLiteral("Espécie Gado")),
            static_cast<void (TCF_NotaEntradaDetalheItem::*)()>(&TF_NotaEntradaDetalheItemEspecie::DBEditEspecieExit));
}

void TF_NotaEntradaDetalheItemEspecie::DBEditEspecieExit()
{
    if (!MainTable || Vazio(Campo("ID_ESPECIE_GADO")->Value()))
        return;
    // The LEFT JOIN keeps a species whose unit is absent from the unit table: its description is
    // still found and just the unit's description comes back null.
    auto q = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ E.DESCRICAO, E.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO
  FROM TARVO_PEC.ESPECIE_GADO E
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = E.CODIGO_UNIDADE_MEDIDA
 WHERE E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"),
                            {{QStringLiteral("ID_ESPECIE_GADO"), Campo("ID_ESPECIE_GADO")->Value()}});
    const bool achou = !q->IsEmpty();
    // Two columns are called DESCRICAO, so the values are read by position: 0 is the species, 1
    // the unit code, 2 the unit's description. A code that finds no row clears all three fields
    // instead of leaving those of the previous species.
    Atribui(Campo("DESCRICAO"), achou ? q->Fields(0)->Value() : QVariant());
    Atribui(Campo("CODIGO_UNIDADE_MEDIDA"), achou ? q->Fields(1)->Value() : QVariant());
    Atribui(Campo("DESC_UNIDADE_MEDIDA"), achou ? q->Fields(2)->Value() : QVariant());
}

void TF_NotaEntradaDetalheItemEspecie::DBEditQuantidadeValorExit()
{
    // Focus also leaves these edits while the record is merely being browsed, when the total must
    // not be written.
    if (!MainTable || (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert))
        return;
    // For example, 12 at 150.00 gives 1800.00. The product is stored without rounding here.
    Atribui(Campo("VALOR_TOTAL"), Campo("VALOR_UNITARIO")->AsFloat() * Campo("QUANTIDADE")->AsFloat());
}

void TF_NotaEntradaDetalheItemEspecie::DBEditSituacaoIPIExit()
{
    if (!MainTable || Vazio(Campo("SITUACAO_TRIBUTARIA_IPI")->Value()))
        return;
    // AjustaSituacaoIPI works on the item's record, and its result decides whether the rate edit
    // is enabled and how it is coloured.
    const bool tributado = AjustaSituacaoIPI(*MainTable, "ALIQUOTA_IPI_NFE", false);
    DBEditAliquotaIPI->SetEnabled(tributado);
    CorEdicao(DBEditAliquotaIPI, tributado);
}
