/*
 * Edits one other-tax line of an entry invoice, computing the tax from base and rate or letting it
 * be typed, depending on the tax type. The constructor builds unbound controls, and Vincula then
 * ties them to the invoice window's other-tax data, so it has to be called before the dialog is
 * used. Leaving the tax field drives the rest: it refuses types the company may not enter, fetches
 * the name, and locks or unlocks the value. Leaving base or rate recomputes the value for the
 * types that are not typed.
 */
#include "entry_invoices/TF_NotaEntradaDetalheOutraTributacao.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

using namespace nota_entrada_detalhe;

QPointer<TF_NotaEntradaDetalheOutraTributacao> F_NotaEntradaDetalheOutraTributacao;

// The same five types are written out again in the SQL of b_impostoClick, so a change here must be
// made there too, or the search and the check on typed codes will disagree.
bool ImpostoSomenteAutomatico(int tipoImposto)
{
    return tipoImposto == 1 || tipoImposto == 2 || tipoImposto == 3 || tipoImposto == 4 || tipoImposto == 11;
}

// The answer is used in two places that must agree: DBEditImpostoExit opens the value for typing,
// and DBEditBaseAliquotaExit then refrains from computing it.
bool ImpostoComValorDigitado(int tipoImposto)
{
    return tipoImposto == 5 || tipoImposto == 6;
}

namespace {

// The type whose base DBEditImpostoExit fills from the invoice's total.
constexpr int kFunrural = 7;

} // namespace

TF_NotaEntradaDetalheOutraTributacao::TF_NotaEntradaDetalheOutraTributacao(QWidget* owner)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalheOutraTributacao"));
    SetCaption(QStringLiteral("Detalhes do Imposto"));
    resize(450, 190);
    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);

    DBEditImposto = EdicaoComTitulo(corpo, "DBEditImposto", "Imposto", 8, 8, 60);
    b_imposto = new ui::SpeedButton(corpo, QStringLiteral("b_imposto"), QStringLiteral("..."),
                                    QStringLiteral("Consulta Imposto"));
    b_imposto->SetBounds(70, 24, 24, 22);
    DBTextImposto = new ui::DBText(corpo, QStringLiteral("DBTextImposto"));
    DBTextImposto->SetBounds(100, 27, 330, 18);
    DBEditBaseCalculo = EdicaoComTitulo(corpo, "DBEditBaseCalculo", "Base Cálculo", 8, 54, 110);
    DBEditAliquota = EdicaoComTitulo(corpo, "DBEditAliquota", "Alíquota", 126, 54, 80);
    auto* porcento = new ui::Label(corpo, QStringLiteral("LabelPercentual"), QStringLiteral("%"));
    porcento->SetBounds(210, 73, 16, 16);
    DBEditValor = EdicaoComTitulo(corpo, "DBEditValor", "Valor", 232, 54, 110);
    for (ui::DBEdit* e : {DBEditBaseCalculo, DBEditAliquota, DBEditValor})
        e->setAlignment(Qt::AlignRight);

    b_imposto->OnClick = [this] { b_impostoClick(); };
    TeclaPesquisa(DBEditImposto, b_imposto, true);
    DBEditImposto->OnExit = [this] { DBEditImpostoExit(); };
    DBEditBaseCalculo->OnExit = [this] { DBEditBaseAliquotaExit(); };
    DBEditAliquota->OnExit = [this] { DBEditBaseAliquotaExit(); };
    FirstTabField = DBEditImposto;
}

// Keeps the invoice window and binds each edit to its field. b_impostoClick and the Funrural
// branch use m_detalhe without testing it, so they rely on this call and on the window still being
// open.
void TF_NotaEntradaDetalheOutraTributacao::Vincula(TF_NotaEntradaDetalhe& detalhe)
{
    m_detalhe = &detalhe;
    Liga(
        {
            {&DBEditImposto->DataLink, "CODIGO_TIPO_IMPOSTO"},
            {&DBTextImposto->DataLink, "NOME_IMPOSTO"},
            {&DBEditBaseCalculo->DataLink, "BASE_CALCULO"},
            {&DBEditAliquota->DataLink, "ALIQUOTA"},
            {&DBEditValor->DataLink, "IMPOSTO_CREDITADO"},
        },
        detalhe.DS_Outra_Tributacao);
}

// Reads the bound field, not the edit's text, and uses MainTable untested: callers check it first.
int TF_NotaEntradaDetalheOutraTributacao::TipoImposto() const
{
    return MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->AsInteger();
}

// False as well when no invoice window is linked or it has been destroyed, because the QPointer
// then reads as null.
bool TF_NotaEntradaDetalheOutraTributacao::EmiteNfe() const
{
    return m_detalhe && m_detalhe->utiliza_nfe == 1;
}

void TF_NotaEntradaDetalheOutraTributacao::FormShow()
{
    TF_DetailGrid5::FormShow();
    // The value starts locked whatever the tax type. Focus is put on the tax field, and leaving
    // that field during an edit or insert unlocks the value for the types that need it.
    DBEditValor->SetEnabled(false);
    CorEdicao(DBEditValor, false);
    if (DBEditImposto->CanFocus())
        DBEditImposto->SetFocus();
}

void TF_NotaEntradaDetalheOutraTributacao::b_impostoClick()
{
    QString sql = QStringLiteral(R"(SELECT /*PRG# 3337*/ T.CODIGO_TIPO_IMPOSTO "Código", T.DESCRICAO "Nome"
  FROM TARVO_FIS.TIPO_IMPOSTO T
  JOIN TARVO_FIS.PAIS_TIPO_IMPOSTO PT ON PT.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO
  JOIN TARVO_FIS.PAIS P ON P.ID_PAIS = PT.ID_PAIS
 WHERE T.ENTRADA = 1
   AND P.CODIGO_PAIS = :CODIGO_PAIS)");
    // The condition is appended as plain text, so the statement above must go on ending inside its
    // WHERE clause.
    if (EmiteNfe())
        sql += QStringLiteral("\n   AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 11)");
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql, 1, 2, 1, pgSingle, QString(), {{QStringLiteral("CODIGO_PAIS"), m_detalhe->CodigoPais()}});
    // A null choice leaves the line as it was.
    if (escolha.isNull())
        return;
    // The record must be in an editing state before the field is assigned, and DBEditImpostoExit
    // would return at once if it were still in Browse.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->Value = escolha;
    DBEditImposto->SetText(escolha.toString());
    // Assigning the code does not leave the field, so the handler is called directly to fill the
    // name and the base and set the value's lock.
    DBEditImpostoExit();
}

void TF_NotaEntradaDetalheOutraTributacao::DBEditImpostoExit()
{
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    const int tipo = TipoImposto();
    // The search list already omits these types for an NF-e company, but a code can also be typed
    // straight into the edit, so it is checked again here.
    if (EmiteNfe() && ImpostoSomenteAutomatico(tipo)) {
        if (DBEditImposto->CanFocus())
            DBEditImposto->SetFocus();
        Recusa(QStringLiteral(
            "O imposto selecionado não pode ser incluído manualmente, ele deve ser parametrizado no "
            "sistema para gerar automaticamente!"));
    }
    auto nome = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_FIS.TIPO_IMPOSTO "
                                              "WHERE CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO"),
                               {{QStringLiteral("CODIGO_TIPO_IMPOSTO"), tipo}});
    // An unknown code clears the name, so the previous tax's name does not stay beside it.
    Atribui(MainTable->FieldByName(QStringLiteral("NOME_IMPOSTO")),
            nome->IsEmpty() ? QVariant() : nome->Fields(0)->Value());
    // The invoice total replaces whatever base was there, each time the tax field is left with
    // this type. The tax itself is recomputed when base or rate is left.
    if (tipo == kFunrural)
        MainTable->FieldByName(QStringLiteral("BASE_CALCULO"))->Value =
            m_detalhe->MainTable->FieldByName(QStringLiteral("VALOR_TOTAL"))->Value();
    const bool digitado = ImpostoComValorDigitado(tipo);
    // A typed value does not derive from a rate, so a rate left over from another type is zeroed.
    if (digitado)
        MainTable->FieldByName(QStringLiteral("ALIQUOTA"))->AsFloat = 0;
    DBEditValor->SetEnabled(digitado);
    CorEdicao(DBEditValor, digitado);
}

void TF_NotaEntradaDetalheOutraTributacao::DBEditBaseAliquotaExit()
{
    // Without the test on the type, the zero rate set for typed taxes would overwrite the typed
    // value with 0.
    if (!MainTable || MainTable->State() == db::DataSetState::Browse ||
        ImpostoComValorDigitado(TipoImposto()))
        return;
    const double aliquota = MainTable->FieldByName(QStringLiteral("ALIQUOTA"))->AsFloat();
    const double base = MainTable->FieldByName(QStringLiteral("BASE_CALCULO"))->AsFloat();
    // The rate is a percentage: 1.5 on a base of 2000.00 gives 1.5 / 100 * 2000.00 = 30.00. The
    // result is not rounded here.
    MainTable->FieldByName(QStringLiteral("IMPOSTO_CREDITADO"))->AsFloat = aliquota / 100 * base;
}
