// The "Documento" page's money: the values derived while typing, the net value, the due-date
// and discount-date checks, the currency with its daily quotation and the exchange closing. The
// rules themselves live in RegrasValorTituloPagar; this file wires them to the edits.
#include "payables/RegrasValorTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

namespace {

// True in Edit or Insert, the two states in which a field of the row may be written. Leaving a
// control fires its handler while a title is only being browsed too, so writes in the handlers
// below sit behind this test.
bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

// A null control, or one that cannot take the focus now, is passed over, so callers may ask for
// the focus without testing first.
void foca(ui::ControlBase* controle)
{
    if (controle && controle->CanFocus())
        controle->SetFocus();
}

} // namespace

// Ties the exit of each money or date edit to its rule. A rule writes its derived fields into
// MainTable first and Calcula_Valor_Liquido follows, because the net value is worked out from the
// row as the rule left it. The controls must exist before this runs, since their handlers are
// assigned here.
void TF_Titulo_Pagar_Detalhe::CriaValores()
{
    DBEditJurosMulta->OnExit = [this] {
        RegraJurosMulta(*MainTable);
        Calcula_Valor_Liquido();
    };
    DBEditJurosMora->OnExit = [this] {
        if (!editando(*MainTable))
            return;
        RegraJurosMora(*MainTable);
        Calcula_Valor_Liquido();
    };
    DBEditValorJuros->OnExit = [this] {
        if (!editando(*MainTable))
            return;
        RegraValorJuros(*MainTable);
        Calcula_Valor_Liquido();
    };
    DBEditMoraDiaria->OnExit = [this] { Calcula_Valor_Liquido(); };
    DBEditDescontoDiario->OnExit = [this] {
        if (!editando(*MainTable))
            return;
        RegraDescontoDiario(*MainTable);
        Calcula_Valor_Liquido();
    };
    DBEditDesconto->OnExit = [this] { SaiDesconto(false); };
    DBComboTipoDesconto->OnExit = [this] { SaiDesconto(true); };
    DBEditMulta->OnExit = [this] {
        VerificaDataDesconto();
        Calcula_Valor_Liquido();
    };
    DBDateEdit4->OnExit = [this] {
        VerificaDataDesconto();
        Calcula_Valor_Liquido();
    };
    DBEditTaxaBoleto->OnExit = [this] {
        if (editando(*MainTable) && MainTable->FieldByName(QStringLiteral("TAXA_BOLETO"))->AsFloat() != 0)
            Calcula_Valor_Liquido();
    };
    DBDateEdit2->OnExit = [this] { SaiVencimentoOriginal(); };
    DBDateEdit3->OnExit = [this] { SaiVencimento(); };
    DBEditValorFechamentoCambio->OnExit = [this] { RegrasValor(); };
    DBEditMoeda->OnExit = [this] { DBEditMoedaExit(); };
}

// Refreshes VALOR_ATUALIZADO from the database, then derives VALOR_LIQUIDO from the row in memory.
// The database function receives only the title's key and the server's day, so amounts typed but
// not yet posted are not passed to it. They count in the net value alone, as that rule is handed
// the row itself.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    db::Query& t = *MainTable;
    auto atualizado = ConsultaComParametros(
        QStringLiteral("select /* PRG #4044 */ TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, "
                       "TRUNC(SYSDATE) )  valor_atualizado FROM TARVO_FIN.TITULO_PAGAR T "
                       "WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
    if (!editando(t))
        return;
    // A title not yet stored has no updated value of its own.
    if (!atualizado->IsEmpty())
        t.FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->Value = atualizado->Fields(0)->Value();
    t.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->Value = RetornaValorLiquido(t, QDate::currentDate());
}

// Serves two controls: tipo is false when the discount amount was left and true when its type was.
// Leaving the type never changes whether the type itself is enabled. Should the rule ask for more
// than one focus, the last control able to take it keeps it.
void TF_Titulo_Pagar_Detalhe::SaiDesconto(bool tipo)
{
    if (!editando(*MainTable))
        return;
    const EstadoDesconto e = RegraDesconto(*MainTable, tipo);
    // Enabling goes before the focus requests: foca skips a control that cannot take the focus
    // yet.
    Habilita(DBDateEdit4, e.habilitaLimite);
    if (!tipo)
        HabilitaTipoDesconto(e.habilitaLimite);
    if (e.focaTipo)
        foca(DBComboTipoDesconto);
    if (e.focaLimite)
        foca(DBDateEdit4);
    if (e.focaDiario)
        foca(DBEditDescontoDiario);
    Calcula_Valor_Liquido();
}

// An accepted date leaves the row untouched. A refused one is cleared and the user is taken back
// to the edit, whether the check came from the discount date, the penalty or a new due date.
void TF_Titulo_Pagar_Detalhe::VerificaDataDesconto()
{
    db::Query& t = *MainTable;
    db::Field* limite = t.FieldByName(QStringLiteral("DATA_DESCONTO"));
    if (DataDescontoAceita(t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Value(), limite->Value()))
        return;
    ui::MessageDlg(kDataDescontoMaiorVencimento, ui::mtInformation, {ui::mbOK});
    // The check can also fail while the row is only browsed, and clearing the date is a write.
    if (!editando(t))
        t.Edit();
    limite->Clear();
    foca(DBDateEdit4);
}

// Proposes the original due date as the due date, only while the latter is empty. With an original
// of 10 May, an empty due date becomes 10 May, but one already set to 20 May stays.
void TF_Titulo_Pagar_Detalhe::SaiVencimentoOriginal()
{
    db::Query& t = *MainTable;
    if (!DBDateEdit3->CanFocus() || !t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->IsNull())
        return;
    db::Field* original = t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    if (original->IsNull() || !editando(t))
        return;
    t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Value = original->Value();
}

void TF_Titulo_Pagar_Detalhe::SaiVencimento()
{
    db::Query& t = *MainTable;
    // Without a due date there is nothing to hold the discount date against, so the user goes back
    // to the edit first.
    if (t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->IsNull()) {
        ui::MessageDlg(kInformeVencimento, ui::mtInformation, {ui::mbOK});
        foca(DBDateEdit3);
        return;
    }
    // Moving the due date can make a discount date accepted earlier unacceptable, so it is checked
    // again here.
    if (!t.FieldByName(QStringLiteral("DATA_DESCONTO"))->IsNull())
        VerificaDataDesconto();
}

// Runs the value rules in a fixed order: cost, penalty interest, net value, then late interest and
// the net value again, so that the second result includes what the late-interest rule wrote. Only
// a title being inserted goes on to the currency conversion.
void TF_Titulo_Pagar_Detalhe::RegrasValor()
{
    db::Query& t = *MainTable;
    // 1, 2
    GeraCustoTituloPagar();
    RegraJurosMulta(t);
    Calcula_Valor_Liquido();
    if (editando(t)) {
        RegraJurosMora(t);
        Calcula_Valor_Liquido();
    }
    // 3: a new title's amounts in the national and the foreign currency
    if (t.State() != db::DataSetState::Insert)
        return;
    const QVariant indice = t.FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
    // The quotation wanted is that of the issue day, despite the parameter's name; the invalid
    // QTime makes it midnight.
    const QDateTime emissao(t.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime().date(), QTime());
    // With ORIGEM 'T' the exchange value already in the row is kept; otherwise the issue day's
    // quotation replaces it. A row holding 5.10 on a day quoted at 5.25 gives 5.10 and 5.25 for
    // 'T', and 5.25 twice for another origin.
    auto cotacao = ConsultaComParametros(
        QStringLiteral("SELECT DECODE(:ORIGEM, 'T', :VALOR, TARVO_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE)) VALOR_CAMBIO, "
                       "TARVO_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE) COTACAO_HOJE FROM DUAL"),
        {{QStringLiteral("ORIGEM"), t.FieldByName(QStringLiteral("ORIGEM"))->Value()},
         {QStringLiteral("VALOR"), t.FieldByName(QStringLiteral("VALOR_CAMBIO"))->Value()},
         {QStringLiteral("CODIGO_INDICE"), indice},
         {QStringLiteral("HOJE"), emissao}});
    // The query above has already taken VALOR_CAMBIO as it was before the conversion, and its two
    // results are written afterwards, so they are the values that remain.
    ConverteValorNovoTitulo(t, RetornaCotacaoIndice(indice), RetornaCotacaoIndice(1));
    t.FieldByName(QStringLiteral("VALOR_CAMBIO"))->Value = cotacao->FieldByName(QStringLiteral("VALOR_CAMBIO"))->Value();
    t.FieldByName(QStringLiteral("COTACAO_HOJE"))->Value = cotacao->FieldByName(QStringLiteral("COTACAO_HOJE"))->Value();
}

// An empty currency stops everything here while editing. When browsing, that test is skipped and
// the masks, quotation and panels are still brought into line with the row.
void TF_Titulo_Pagar_Detalhe::DBEditMoedaExit()
{
    db::Query& t = *MainTable;
    // 1
    if (editando(t)) {
        if (DBEditMoeda->text().trimmed().isEmpty()) {
            ui::MessageDlg(kMoedaInvalida, ui::mtWarning, {ui::mbOK});
            foca(DBEditMoeda);
            return;
        }
        t.FieldByName(QStringLiteral("DESCRICAO_INDICE"))->Value =
            BuscaCampo(QStringLiteral("TARVO_FIN.indice"), QStringLiteral("Descricao"), QStringLiteral("CODIGO_INDICE"),
                       QString(), t.FieldByName(QStringLiteral("CODIGO_INDICE"))->Value());
    }
    const QString mascara = t.FieldByName(QStringLiteral("VALOR"))->DisplayFormat;
    for (const char* nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        t.FieldByName(QLatin1String(nome))->DisplayFormat = mascara;
    // 2
    const bool terceira = MoedaTerceira();
    // The quotation is written only in edit, but its label follows the currency in any state.
    if (terceira && editando(t))
        t.FieldByName(QStringLiteral("COTACAO_DIA"))->Value =
            CotacaoDiaIndice(t.FieldByName(QStringLiteral("CODIGO_INDICE"))->Value());
    DBTextCotacaoDia->SetVisible(terceira);
    // 3
    VerificaFechamentoCambio();
    // 4
    const QVariant indice = t.FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
    // Both sides are compared as numbers, so a text "1" equals a numeric 1. A title without a
    // currency is not treated as foreign.
    const bool estrangeira = !indice.isNull() && indice.toDouble() != BuscaValorConfig(QStringLiteral("MOEDA_NACIONAL")).toDouble();
    ExibePainelMoeda(estrangeira);
    if (estrangeira)
        pMoedaEstrangeira->SetCaption(RetornaCifraMoeda(indice));
}

// True for a currency that is neither the national one nor the first foreign one. If those were 1
// and 2, index 3 would be a third currency and 2 would not, though 2 still brings up the foreign
// panels.
bool TF_Titulo_Pagar_Detalhe::MoedaTerceira() const
{
    const QVariant indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
    if (indice.isNull())
        return false;
    const double codigo = indice.toDouble();
    return codigo != BuscaValorConfig(QStringLiteral("MOEDA_NACIONAL")).toDouble() &&
           codigo != BuscaValorConfig(QStringLiteral("MOEDA_ESTRANGEIRA1")).toDouble();
}

void TF_Titulo_Pagar_Detalhe::VerificaFechamentoCambio()
{
    db::Query& t = *MainTable;
    bool exibe = false;
    try {
        auto q = ConsultaComParametros(QStringLiteral("SELECT /*PRG #4044*/ moeda_nacional FROM tarvo.config_tarvo"));
        exibe = !q->IsEmpty() && t.FieldByName(QStringLiteral("CODIGO_INDICE"))->AsFloat() != q->Fields(0)->AsFloat();
    } catch (const std::exception&) {
        // The panel stays hidden when the configuration cannot be read.
        exibe = false;
    }
    pnlFechamentoCambio->SetVisible(exibe);
    if (exibe)
        return;
    // The reset state is an empty date with an amount of exactly 0. A null amount does not match
    // it and is stored as 0.
    db::Field* data = t.FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO"));
    db::Field* valor = t.FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"));
    // Only a change puts the row in edit, so that showing a national title leaves nothing to save.
    if (data->IsNull() && valor->AsFloat() == 0 && !valor->IsNull())
        return;
    if (!editando(t))
        t.Edit();
    data->Clear();
    valor->Value = 0;
}

void TF_Titulo_Pagar_Detalhe::ExibePainelMoeda(bool exibe)
{
    // Each panel is its title over its values; both move together.
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{pCotacao, pResumoCotacao, pMoedaEstrangeira, pResumoEstrangeira})
        c->SetVisible(exibe);
    // Only the left and the width change; the top and height stay. A negative width keeps the
    // present one.
    const auto poe = [](ui::ControlBase* c, int esquerda, int largura) {
        QWidget* w = c->Widget();
        c->SetBounds(esquerda, w->y(), largura < 0 ? w->width() : largura, w->height());
    };
    if (!exibe) {
        // With the foreign panels hidden, the national ones keep their left and widen to 608.
        for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{LabelMoedaNacional, pResumoNacional})
            poe(c, c->Widget()->x(), 608);
        return;
    }
    // Raised in this order, the national pair ends on top wherever panels overlap.
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{pCotacao, pResumoCotacao, pMoedaEstrangeira,
                                                                      pResumoEstrangeira, LabelMoedaNacional,
                                                                      pResumoNacional})
        c->Widget()->raise();
    poe(pCotacao, 602, -1);
    poe(pResumoCotacao, 602, -1);
    poe(pMoedaEstrangeira, 680, -1);
    poe(pResumoEstrangeira, 680, -1);
    // From 185, a width of 409 ends at 594, 8 short of the quotation panels at 602.
    poe(LabelMoedaNacional, 185, 409);
    poe(pResumoNacional, 185, 409);
    poe(pLegenda, 0, -1);
}
