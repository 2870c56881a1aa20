/*
 * Builds a dialog for one tax line and keeps its edits consistent with the chosen tax and kind.
 * The constructor lays out the controls, Vincula ties them to columns of the data source it
 * receives, and FormShow makes sure the row has a valid tax type before the rules run.
 * AbilitaDesabilita is the single place where those rules live: it reads tax and kind from
 * MainTable, opens or closes the edits and clears what no longer applies. Leaving the rate edit
 * recomputes the tax from base and rate.
 */
#include "entry_invoices/TF_NotaEntradaDetalheTributacao.h"

#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QRadioButton>

using namespace nota_entrada_detalhe;

namespace {

// These four must stay equal to the strings given to SetValues in the constructor, since the rules
// compare the stored column with them.
constexpr int kICMS = 1;
constexpr int kIPI = 2;
constexpr int kTributado = 1;
constexpr int kSubstituicao = 5;

ui::SpeedButton* percentual(QWidget* pai, const char* nome, int x, int y)
{
    // A flat "%" beside the rate: clicking it saves the line, as the tool bar's save does.
    auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("%"));
    // Text only, flat and out of the tab order, so tabbing moves from one edit to the next without
    // stopping on the "%".
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->SetFlat(true);
    b->SetTabStop(false);
    // The 16 pixels bring the button down from the caller's y, which is the one also given to the
    // edit whose title sits on top.
    b->SetBounds(x, y + 16, 20, 22);
    return b;
}

} // namespace

TF_NotaEntradaDetalheTributacao::TF_NotaEntradaDetalheTributacao(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalheTributacao"));
    SetCaption(QStringLiteral("Tributação ICMS/IPI"));
    resize(470, 350);
    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);

    // Items and values are paired by position: "IPI" is the second item and stores "2".
    RadioGroupTipoImposto =
        new ui::DBRadioGroup(corpo, QStringLiteral("RadioGroupTipoImposto"), QStringLiteral("Tipo Imposto"));
    RadioGroupTipoImposto->SetItems({QStringLiteral("ICMS"), QStringLiteral("IPI")});
    RadioGroupTipoImposto->SetValues({QStringLiteral("1"), QStringLiteral("2")});
    RadioGroupTipoImposto->SetBounds(8, 8, 130, 150);
    RadioGroupTipo = new ui::DBRadioGroup(corpo, QStringLiteral("RadioGroupTipo"), QStringLiteral("Tipo"));
    RadioGroupTipo->SetItems({QStringLiteral("Tributado"), QStringLiteral("Isentas"),
                              QStringLiteral("Outras"), QStringLiteral("Diferença"),
                              QStringLiteral("Substituição Tributária")});
    // The fifth value, "5", belongs to "Substituição Tributária"; AbilitaDesabilita finds that
    // button by its place in this list, so the order here matters.
    RadioGroupTipo->SetValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4"), QStringLiteral("5")});
    RadioGroupTipo->SetBounds(146, 8, 200, 150);

    DBEditBaseCalculo = EdicaoComTitulo(corpo, "DBEditBaseCalculo", "Base Cálculo", 8, 166, 110);
    DBEditAliquota = EdicaoComTitulo(corpo, "DBEditAliquota", "Alíquota", 126, 166, 80);
    LabelPercentualAliquota = percentual(corpo, "LabelPercentualAliquota", 208, 166);
    DBEditValorImposto = EdicaoComTitulo(corpo, "DBEditValorImposto", "Valor Imposto", 234, 166, 110);
    DBEditAliquotaCorrespondente =
        EdicaoComTitulo(corpo, "DBEditAliquotaCorrespondente", "Alíquota Correspondente", 8, 210, 110);
    LabelPercentualCorrespondente = percentual(corpo, "LabelPercentualCorrespondente", 120, 210);
    DBEditObservacoes = EdicaoComTitulo(corpo, "DBEditObservacoes", "Observações", 8, 254, 440);
    for (ui::DBEdit* e :
         {DBEditBaseCalculo, DBEditAliquota, DBEditValorImposto, DBEditAliquotaCorrespondente})
        e->setAlignment(Qt::AlignRight);

    // Either choice changes which edits are open, so both groups run the same rule.
    RadioGroupTipoImposto->OnClick = [this] { AbilitaDesabilita(); };
    RadioGroupTipo->OnClick = [this] { AbilitaDesabilita(); };
    DBEditAliquota->OnExit = [this] { DBEditAliquotaExit(); };
    for (ui::SpeedButton* b : {LabelPercentualAliquota, LabelPercentualCorrespondente})
        b->OnClick = [this] { B_GravaClick(); };
    FirstTabField = DBEditBaseCalculo;
}

void TF_NotaEntradaDetalheTributacao::Vincula(db::DataSource* fonte)
{
    // Column names must exist in the data source's query; a control added to the dialog needs its
    // pair here to show and store anything.
    Liga(
        {
            {&RadioGroupTipoImposto->DataLink, "CODIGO_TIPO_IMPOSTO"},
            {&RadioGroupTipo->DataLink, "CODIGO_TIPO_TRIBUTACAO"},
            {&DBEditBaseCalculo->DataLink, "BASE_CALCULO"},
            {&DBEditAliquota->DataLink, "ALIQUOTA"},
            {&DBEditValorImposto->DataLink, "IMPOSTO_CREDITADO"},
            {&DBEditAliquotaCorrespondente->DataLink, "ALIQUOTA_ICMS_CORRESP"},
            {&DBEditObservacoes->DataLink, "OBSERVACOES"},
        },
        fonte);
}

void TF_NotaEntradaDetalheTributacao::FormShow()
{
    TF_DetailGrid2::FormShow();
    if (DBEditBaseCalculo->CanFocus())
        DBEditBaseCalculo->SetFocus();
    // A row without a known tax type gets ICMS and "Tributado" before the rules run, because
    // AbilitaDesabilita returns without doing anything for any other type.
    db::Field* tipo = MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"));
    if (tipo->AsInteger() != kICMS && tipo->AsInteger() != kIPI) {
        if (MainTable->State() == db::DataSetState::Browse)
            MainTable->Edit();
        tipo->AsInteger = kICMS;
        MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))->AsInteger = kTributado;
    }
    AbilitaDesabilita();
}

// Runs on show and on every click of the two groups. Tax type is settled first and the kind
// second, as the kind's branch overrides what the type's branch opened.
void TF_NotaEntradaDetalheTributacao::AbilitaDesabilita()
{
    if (!MainTable || !MainTable->Active())
        return;
    const int tipo = MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->AsInteger();
    db::Field* tributacao = MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
    if (tipo != kICMS && tipo != kIPI)
        return;
    auto abre = [](ui::DBEdit* e, bool aberto) {
        e->SetEnabled(aberto);
        CorEdicao(e, aberto);
    };
    // Puts a browsing row into edit before it writes, so the rule also works when the user has
    // only opened the line.
    auto escreve = [this](const char* campo, const QVariant& valor) {
        if (MainTable->State() == db::DataSetState::Browse)
            MainTable->Edit();
        Atribui(MainTable->FieldByName(QString::fromLatin1(campo)), valor);
    };
    // Button indexes start at 0, so the kind stored as 5 is button 4.
    QRadioButton* substituicao = RadioGroupTipo->Buttons(kSubstituicao - 1);
    if (tipo == kICMS) {
        abre(DBEditAliquotaCorrespondente, true);
        substituicao->setEnabled(true);
    } else {
        // IPI has no tax substitution.
        substituicao->setEnabled(false);
        if (tributacao->AsInteger() == kSubstituicao)
            escreve("CODIGO_TIPO_TRIBUTACAO", kTributado);
    }
    // Read only after the IPI branch may have rewritten it: an IPI line found with kind 5 is
    // already 1 here and follows the taxed branch. A null kind counts as 0.
    const int kind = tributacao->IsNull() ? 0 : tributacao->AsInteger();
    if (kind == kTributado) {
        abre(DBEditAliquota, true);
        abre(DBEditValorImposto, true);
        // Closes again what the ICMS branch opened above, and the next line empties the column so
        // no corresponding rate stays on a taxed line.
        abre(DBEditAliquotaCorrespondente, false);
        escreve("ALIQUOTA_ICMS_CORRESP", QVariant());
    } else if (kind >= 2 && kind <= 4) {
        // Exempt, other and difference lines carry no tax of their own.
        abre(DBEditAliquota, false);
        abre(DBEditValorImposto, false);
        escreve("ALIQUOTA", 0);
        escreve("IMPOSTO_CREDITADO", 0);
        abre(DBEditAliquotaCorrespondente, true);
    } else if (tipo == kICMS) {
        // Tax substitution, or no kind chosen yet: the value is typed.
        abre(DBEditAliquota, false);
        abre(DBEditValorImposto, true);
        abre(DBEditAliquotaCorrespondente, false);
    }
}

void TF_NotaEntradaDetalheTributacao::DBEditAliquotaExit()
{
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    const double base = MainTable->FieldByName(QStringLiteral("BASE_CALCULO"))->AsFloat();
    const double aliquota = MainTable->FieldByName(QStringLiteral("ALIQUOTA"))->AsFloat();
    // Base 1000 at rate 18 gives 1000 * 18 / 100 = 180. The product is stored without rounding
    // here, and it replaces a tax value typed earlier.
    MainTable->FieldByName(QStringLiteral("IMPOSTO_CREDITADO"))->AsFloat = base * aliquota / 100;
}
