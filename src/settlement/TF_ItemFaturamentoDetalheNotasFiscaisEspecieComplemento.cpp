/*
 * Edits one species line of an invoice row, working directly on the line the invoice dialog holds.
 * Showing the window reads the invoice's category and settles whether the line is typed as
 * quantity times unit value or as a bare amount. Leaving a field refreshes what depends on it: the
 * species code fetches its description, and quantity and unit value produce the total. Saving
 * checks the quantity before the line is written, and closing repeats that check for a line still
 * being typed.
 */
#include "settlement/TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ControlesDialogo.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalheNotasFiscais.h"


QPointer<TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento>
    F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento;

using namespace controles_dialogo;
using namespace ordem_compra_detalhe;


TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento(
    QWidget* owner)
    : TF_DetailGrid5(owner), m_notas(qobject_cast<TF_ItemFaturamentoDetalheNotasFiscais*>(owner))
{
    setObjectName(QStringLiteral("F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento"));
    // The cast gives null for an owner of another class. Stopping here matters because the next
    // lines and Notas() dereference m_notas without testing it.
    if (!m_notas)
        throw platform::Exception(QStringLiteral("A espécie é lançada pela nota do acerto."));
    SetCaption(QStringLiteral("Detalhes do Acerto - Notas Fiscais - Espécie Complementadas"));
    resize(470, 200);
    // The data source is the invoice dialog's own, so what is typed here goes straight into its
    // species line and there is nothing to copy back on saving.
    DS_EspecieComplemento = m_notas->DS_EspecieComplemento;
    qPesquisaEspecieComplemento = novaConsulta(this, "qPesquisaEspecieComplemento", SqlPesquisaEspecieComplemento());

    lblEspecie = rotulo(this, "lblEspecie", QStringLiteral("Espécie"), 12, 52);
    edtEspecie = campo(this, "edtEspecie", DS_EspecieComplemento, "ID_ESPECIE_GADO", 12, 68, 70);
    spbEspecie = new ui::SpeedButton(this, QStringLiteral("spbEspecie"), QStringLiteral("..."),
                                     QStringLiteral("Pesquisa Espécie"));
    spbEspecie->SetBounds(84, 67, 23, 22);
    txtDescricaoEspecie = descricao(this, "txtDescricaoEspecie", DS_EspecieComplemento,
                                    QStringLiteral("DESCRICAO_ESPECIE"), 114, 71);
    lblQuantidade = rotulo(this, "lblQuantidade", QStringLiteral("Quantidade"), 12, 100);
    edtQuantidade = campo(this, "edtQuantidade", DS_EspecieComplemento, "QUANTIDADE", 12, 116, 90);
    lblValorUnitario = rotulo(this, "lblValorUnitario", QStringLiteral("Valor Unitário"), 114, 100);
    edtValorUnitario = campo(this, "edtValorUnitario", DS_EspecieComplemento, "VALOR_UNITARIO", 114, 116, 110);
    lblValorTotal = rotulo(this, "lblValorTotal", QStringLiteral("Valor Total"), 236, 100);
    edtValorTotal = campo(this, "edtValorTotal", DS_EspecieComplemento, "VALOR_TOTAL", 236, 116, 120);
    FirstTabField = edtEspecie;

    edtEspecie->OnExit = [this] { edtEspecieExit(); };
    enterPesquisa(edtEspecie, spbEspecie);
    spbEspecie->OnClick = [this] { spbEspecieClick(); };
    // Only these two fields trigger the calculation. The total has no exit handler, so an amount
    // typed into it for a complement stays until quantity or unit value is left again.
    edtQuantidade->OnExit = [this] { CalculaValorTotalEspecie(); };
    edtValorUnitario->OnExit = [this] { CalculaValorTotalEspecie(); };
}

TF_ItemFaturamentoDetalheNotasFiscais& TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::Notas() const
{
    return *m_notas;
}

QString TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::SqlPesquisaEspecieComplemento() const
{
    // The species of the settlement's lots, then the company's young-steer species for the incentive.
    return QStringLiteral(R"(SELECT /*PRG# 3331*/ X."Código", X."Descrição", X."Incentivo Precoce" FROM (
SELECT E.ID_ESPECIE_GADO "Código", E.DESCRICAO "Descrição", 0 "Incentivo Precoce"
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA
 WHERE AL.ID_ACERTO = :ID_ACERTO
 GROUP BY E.ID_ESPECIE_GADO, E.DESCRICAO
UNION ALL
SELECT E.ID_ESPECIE_GADO, E.DESCRICAO, 1
  FROM TARVO_PEC.PARAMETROS PA
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = PA.ID_ESPECIE_GADO_NOVILHO
 WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA) X
 WHERE (:ID_ESPECIE_GADO = 0 OR X."Código" = :ID_ESPECIE_GADO))");
}

// One statement serves both the check of a typed code and the search. Its last condition lets
// every row through for 0, while a code such as 12 narrows it to species 12. Settlement and
// company are reached through the invoice dialog and the item window.
QVariantMap TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::ParametrosPesquisaEspecie(
    const QVariant& especie) const
{
    TF_ItemFaturamentoDetalhe& item = Notas().Item();
    return {{QStringLiteral("ID_ACERTO"), item.Campo(QStringLiteral("ID_ACERTO"))},
            {QStringLiteral("CODIGO_EMPRESA"), item.Faturamento().Empresa()},
            {QStringLiteral("ID_ESPECIE_GADO"), especie}};
}

void TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::FormShow()
{
    // 1.
    TF_DetailGrid5::FormShow();
    db::Query& linha = *MainTable;
    bool complemento = false;
    // The first argument asks among all offered entry categories, not just the complement ones,
    // because the flag is what has to be found out. The description is not wanted here, hence the
    // null pointer.
    TF_ItemFaturamentoDetalheNotasFiscais::LeCategoria(
        false, Notas().Nota().FieldByName(QStringLiteral("CATEGORIA_NOTA_PROPRIA"))->Value(), nullptr,
        &complemento);
    CategoriaComplemento = complemento;
    if (CategoriaComplemento) {
        linha.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat = 0;
        linha.FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat = 0;
        // The total is open for typing only under a complement category. In the other branch it is
        // always derived, so it is locked there again.
        edtValorTotal->SetReadOnly(false);
        corEdicao(edtValorTotal, true);
        CalculaValorTotalEspecie();
        return;
    }
    // A new line starts at one head, so typing only the unit value already gives a usable total
    // and passes the quantity check. An existing line keeps its own quantity.
    if (linha.State() == db::DataSetState::Insert)
        linha.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat = 1;
    edtQuantidade->SetEnabled(true);
    corEdicao(edtQuantidade, true);
    edtValorTotal->SetReadOnly(true);
    corEdicao(edtValorTotal, false);
}

// Derives the total from the other two fields. 12 heads at 250.50 give 3006.00; with quantity 0
// the unit value is itself the total, so 800.00 stays 800.00 and the label changes to "Valor" to
// say so.
void TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::CalculaValorTotalEspecie()
{
    db::Query& linha = *MainTable;
    if (!editandoOuInserindo(&linha))
        return;
    auto campoDe = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)); };
    const bool mudou = campoDe("QUANTIDADE")->Modified() || campoDe("VALOR_UNITARIO")->Modified() ||
                       campoDe("VALOR_TOTAL")->Modified();
    // Passing through an existing line without changing an amount must not rewrite its stored
    // total. A line being inserted is calculated even when nothing is marked as modified.
    if (linha.State() != db::DataSetState::Insert && !mudou)
        return;
    // The cast drops any fraction for the calculation only; the field keeps what was typed.
    const qint64 quantidade = static_cast<qint64>(campoDe("QUANTIDADE")->AsFloat);
    const double unitario = campoDe("VALOR_UNITARIO")->AsFloat;
    if (quantidade != 0) {
        campoDe("VALOR_TOTAL")->AsFloat = double(quantidade) * unitario;
        lblValorUnitario->SetCaption(QStringLiteral("Valor Unitário"));
    } else {
        campoDe("VALOR_TOTAL")->AsFloat = unitario;
        lblValorUnitario->SetCaption(QStringLiteral("Valor"));
    }
}

// Keeps the description in step with the species code. An empty or zero code, or one that is not
// offered for this settlement, clears the description and leaves the code as typed.
void TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::edtEspecieExit()
{
    db::Query& linha = *MainTable;
    if (!editandoOuInserindo(&linha))
        return;
    const QVariant especie = linha.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value();
    db::Field* descricao = linha.FieldByName(QStringLiteral("DESCRICAO_ESPECIE"));
    if (vazioOuZero(especie)) {
        descricao->Clear();
        return;
    }
    // The query is closed first so that the following Open runs with the new parameter values.
    qPesquisaEspecieComplemento->Close();
    const QVariantMap parametros = ParametrosPesquisaEspecie(especie);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        qPesquisaEspecieComplemento->ParamByName(it.key())->Value = it.value();
    qPesquisaEspecieComplemento->Open();
    // Column 1 is the description. A species can come back twice, once from the lots and once as
    // the incentive species, but both rows carry the same text, so reading the first is enough.
    if (qPesquisaEspecieComplemento->IsEmpty())
        descricao->Clear();
    else
        descricao->AsString = qPesquisaEspecieComplemento->Fields(1)->AsString();
}

void TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::spbEspecieClick()
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(SqlPesquisaEspecieComplemento(), 1, 2, 1, pgWordSearch,
                                                     QString(), ParametrosPesquisaEspecie(0));
    if (escolha.isNull())
        return;
    // The line is put into edit only after a choice was made, so a cancelled search leaves it
    // untouched. The exit handler is then called by hand to fetch the description of the chosen
    // code.
    db::Query& linha = *MainTable;
    if (!editandoOuInserindo(&linha))
        linha.Edit();
    linha.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = escolha;
    edtEspecieExit();
}

// Quantity may be missing when the category is a complement one or the invoice row itself is of
// type "C". What remains to be refused is a zero or negative quantity on any other row.
bool TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::ValidaQuantidadeEspecie()
{
    if (CategoriaComplemento || MainTable->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat > 0)
        return true;
    if (Notas().TipoNota() == QLatin1String("C"))
        return true;
    atencao(QStringLiteral("Atenção! É necessário informar a quantidade, a Categoria Informada não é de Nota de "
                           "Complemento"));
    return false;
}

// The quantity check reads the field, so pending exit handling has to come before it. Abort ends
// the click before ChamaGrava and Close, which keeps the window open with the line as typed.
void TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::B_GravaClick()
{
    ExecutaOnExit();
    if (!ValidaQuantidadeEspecie())
        throw platform::Abort();
    ChamaGrava();
    Close();
}

// The base window decides first, and the quantity check can only turn its yes into a no.
void TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento::FormCloseQuery(bool& canClose)
{
    TF_DetailGrid5::FormCloseQuery(canClose);
    // A line left being typed is checked; a saved or dropped one is not.
    if (canClose && editandoOuInserindo(MainTable) && !ValidaQuantidadeEspecie())
        canClose = false;
}
