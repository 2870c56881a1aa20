/*
 * Runs the detail window of a cattle purchase order: which controls are enabled, which queries are
 * open for the order, and when pending rows are written. Control states take one path:
 * CondicoesOrdem gathers the facts, ControlesAtuais reads the present states, a Regras function
 * changes a copy, and AplicaControles sets what differs. FormShow loads the window in a fixed
 * order, because later steps read the parameters, user rights and lots opened by earlier ones.
 * Payments, lots and prices sit in queries of their own, which PostaPendentes, btnAcertoClick and
 * page changes write out.
 */
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraAdiantamento.h"
#include "purchase_orders/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_Acerto.h"
#include "settlement/TF_FaturamentoEntrada.h"

#include <QLabel>

// Other windows test this pointer before reading the order's queries; it becomes null by itself
// when the window is destroyed.
QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

using namespace ordem_compra_detalhe;

namespace {

// A flag counts as set at exactly 1; null, 0 and 2 all give false.
bool umValor(const QVariant& v)
{
    return !v.isNull() && v.toDouble() == 1;
}

const QString kSituacao = QStringLiteral("Situação");

} // namespace

// --- rules -------------------------------------------------------------------------------

void RegrasAtivaBotoes(const TCondicoesOrdem& c, TControlesOrdem& s)
{
    // The blocks run in order and later ones overrule earlier ones: situation, approval lock,
    // released lot, settlement. A member that no block touches keeps the state read from the
    // controls, so leaving one out of a branch means "do not change", not "disable".
    const QString& sit = c.situacao;
    // Null means no modification and a positive id means one is open. An id of 0 is neither, so a
    // closed order with 0 matches none of the branches below and keeps its present states.
    const bool semModificacao = c.idModificaOc.isNull();
    const bool comModificacao = !semModificacao && c.idModificaOc.toDouble() > 0;
    // Both are needed: the company works with approval and the user is an approver. With approval
    // switched off the approve button stays disabled even for an approver.
    const bool aprovador = c.aprovacaoOrdemCompra && c.aprovador;
    using F = TFiguraEstado;
    // Sets picture and hint of the three buttons together, so a branch cannot change one and
    // forget the other. The hints hold accented text and are decoded as UTF-8.
    auto figuras = [&s](F fechar, const char* hFechar, F cancelar, const char* hCancelar, F aprovar,
                        const char* hAprovar) {
        s.figuraFechar = fechar;
        s.hintFechar = QString::fromUtf8(hFechar);
        s.figuraCancelar = cancelar;
        s.hintCancelar = QString::fromUtf8(hCancelar);
        s.figuraAprovar = aprovar;
        s.hintAprovar = QString::fromUtf8(hAprovar);
    };

    // A pending order is open for editing, but it has to be closed before it can be approved. The
    // modify button is not decided here and keeps its state.
    if (sit == QLatin1String("PE")) {
        s.fechar = true, s.cancelar = true, s.aprovar = false;
        s.itemInclui = s.itemAltera = s.itemExclui = true;
        s.pagamentoBotoes = s.pagamentoEdicao = true;
        s.descontoBotoes = true;
        s.mercadoFuturo = true;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("FE") && semModificacao) {
        // On a closed order the close button turns into its own undo. Cancelling and the discount
        // tables depend on the user's rights from Q_Funcionario, so two users can see different
        // buttons on the same order.
        s.fechar = true, s.cancelar = c.cancelarOrdemCompra, s.aprovar = aprovador, s.modificar = false;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Retorna, "Desfazer fechamento", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("CA")) {
        // The cancel button is enabled here without asking for the cancel right, because on a
        // cancelled order it undoes the cancellation.
        s.fechar = false, s.cancelar = true, s.aprovar = false, s.modificar = false;
        s.descontoBotoes = true;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Retorna, "Desfazer cancelamento", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("AC")) {
        s.fechar = s.cancelar = s.aprovar = s.modificar = false;
        s.descontoBotoes = true;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("FE") && comModificacao) {
        // With a modification open, the closing cannot be undone and items may be changed again.
        // Where the company uses approval, the lock further down takes the item changes back.
        s.fechar = false, s.cancelar = c.cancelarOrdemCompra, s.aprovar = aprovador, s.modificar = false;
        s.itemInclui = s.itemAltera = s.itemExclui = true;
        s.pagamentoBotoes = true;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Desfazer fechamento", F::Cancelar, "Cancela Aprovação", F::Retorna,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("AP")) {
        s.fechar = false, s.cancelar = c.cancelarOrdemCompra, s.aprovar = aprovador, s.modificar = true;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Retorna,
                "Desfazer aprovação");
    } else if (sit == QLatin1String("RE")) {
        // With approval in use, the change and delete buttons set here do not last: "RE" also
        // enters the approval lock, which switches both off and leaves inclusion to
        // habilitaBotaoInclui.
        s.fechar = s.cancelar = s.aprovar = false, s.modificar = true;
        s.itemInclui = c.habilitaBotaoInclui;
        s.itemAltera = s.itemExclui = true;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    }

    // Approval lock.
    if (c.aprovacaoOrdemCompra &&
        (sit == QLatin1String("AP") || sit == QLatin1String("RE") || sit == QLatin1String("FE"))) {
        // Placed after the situation chain so that it wins over it. Adding items can still be
        // allowed on a locked order, but changing and deleting them cannot.
        s.itemInclui = c.habilitaBotaoInclui;
        s.itemAltera = s.itemExclui = false;
        s.partes = false;
        if (sit == QLatin1String("RE") || sit == QLatin1String("AP"))
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        s.datas = false;
        s.pagamentoEdicao = false;
        // This parameter has the last word on payment, dates and negotiation. When set,
        // negotiation and payment are locked and the dates are open; when not set, it is the other
        // way round.
        if (c.bloqNegociacaoAprovada) {
            s.negociacao = false;
            s.datas = true;
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        } else {
            s.negociacao = true;
            s.pagamentoBotoes = s.pagamentoEdicao = true;
        }
    }

    // A lot released for billing freezes the discount tables.
    if (c.existeLote && c.primeiroLoteLiberado)
        s.descontoBotoes = false;

    // Without billing from the order, the settlement button is left alone. With it, the button is
    // disabled until there is a priced lot and a settlement joined to a note row. After that it is
    // enabled for "AC" when the note number is missing or the settlement is closed; in other cases
    // it keeps its state.
    if (c.geraFaturamento) {
        if (!c.precosLoteCompletos || !c.existeAcertoComNota)
            s.acerto = false;
        else if (sit == QLatin1String("AC") && (c.acertoSemNota || c.acertoEncerrado))
            s.acerto = true;
    }
}

// The lock applied when the window opens. Unlike the lock inside RegrasAtivaBotoes it also covers
// "CA", closes freight and leaves the payment grid read-only whatever the negotiation parameter
// says.
void RegrasTravaAprovacaoShow(const TCondicoesOrdem& c, TControlesOrdem& s)
{
    const QString& sit = c.situacao;
    if (!c.aprovacaoOrdemCompra || !(sit == QLatin1String("AP") || sit == QLatin1String("RE") ||
                                     sit == QLatin1String("FE") || sit == QLatin1String("CA")))
        return;
    s.itemInclui = c.habilitaBotaoInclui;
    s.itemAltera = s.itemExclui = false;
    s.partes = false;
    s.frete = false;
    // The payment buttons close for "AP", and for "RE" when the current lot already has a
    // settlement. For "FE" and "CA" they keep their state unless the negotiation parameter below
    // locks them.
    if (c.loteAtualComAcerto && sit == QLatin1String("RE"))
        s.pagamentoBotoes = s.pagamentoEdicao = false;
    else if (sit == QLatin1String("AP"))
        s.pagamentoBotoes = s.pagamentoEdicao = false;
    s.datas = false;
    s.pagamentoEdicao = false;
    if (c.bloqNegociacaoAprovada) {
        s.negociacao = false;
        s.datas = true;
        s.pagamentoBotoes = s.pagamentoEdicao = false;
    } else {
        s.negociacao = true;
    }
}

// The lock for a change of situation while the window is open. Negotiation and freight are not
// decided here and keep their states.
void RegrasTravaAposAprovar(const TCondicoesOrdem& c, TControlesOrdem& s)
{
    if (!c.aprovacaoOrdemCompra)
        return;
    const QString& sit = c.situacao;
    if (sit == QLatin1String("AP") || sit == QLatin1String("RE")) {
        s.itemInclui = c.habilitaBotaoInclui;
        s.itemAltera = s.itemExclui = false;
        s.partes = false;
        if (c.loteAtualComAcerto && sit == QLatin1String("RE"))
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        else if (sit == QLatin1String("AP"))
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        s.datas = false;
        s.pagamentoEdicao = false;
    } else {
        // An order that is in neither "AP" nor "RE" gets its items, parties and dates back. The
        // payment grid stays read-only on this path too.
        s.itemInclui = s.itemAltera = s.itemExclui = true;
        s.partes = true;
        s.datas = true;
        s.pagamentoEdicao = false;
    }
}

// --- data helpers ------------------------------------------------------------------------

QVariant TF_OrdemCompraDetalhe::Campo(const QString& nome) const
{
    return valorDe(MainTable, nome);
}

// True for an existing order being changed and false for a new one being inserted. Code that must
// cover both asks editandoOuInserindo instead.
bool TF_OrdemCompraDetalhe::Editando() const
{
    return MainTable && MainTable->Active() && MainTable->State() == db::DataSetState::Edit;
}

// Reads a company switch from the order window's parameter query. A missing window, a missing
// query and a null column all come out as 0, so an unknown switch counts as off.
int TF_OrdemCompraDetalhe::ParametroCompra(const QString& coluna) const
{
    if (!F_OrdemCompra || !F_OrdemCompra->Q_Parametro_Compra)
        return 0;
    return valorDe(F_OrdemCompra->Q_Parametro_Compra, coluna).toInt();
}

// The same for this window's own Q_Parametros, which is not opened here: while it is closed or
// empty each parameter reads as 0. FormShow and B_NovoClick open it for the order's company.
int TF_OrdemCompraDetalhe::Parametro(const QString& coluna) const
{
    if (!Q_Parametros->Active() || Q_Parametros->IsEmpty())
        return 0;
    return valorDe(Q_Parametros, coluna).toInt();
}

// --- control states ----------------------------------------------------------------------

TCondicoesOrdem TF_OrdemCompraDetalhe::CondicoesOrdem(db::Query& M_Table)
{
    // Collects what the rules need, and is more than a read: it opens the parameter and employee
    // queries if they are closed, and reopens the lots of the order each time.
    TCondicoesOrdem c;
    c.situacao = valorDe(&M_Table, kSituacao + QStringLiteral("|SITUACAO")).toString();
    c.idModificaOc = valorDe(&M_Table, QStringLiteral("ID_MODIFICA_OC"));
    const QVariant ordem = valorDe(&M_Table, ordemSql());
    // An open query is taken as it is, even if it was opened for another company. Whoever changes
    // the order's company must reopen it.
    if (!Q_Parametros->Active())
        reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"),
               valorDe(&M_Table, QStringLiteral("Empresa|CODIGO_EMPRESA")));
    c.aprovacaoOrdemCompra = Parametro(QStringLiteral("APROVACAO_ORDEM_COMPRA")) == 1;
    c.bloqNegociacaoAprovada = Parametro(QStringLiteral("BLOQ_NEGOCIACAO_OC_APROVADA")) == 1;
    if (!Q_Funcionario->Active())
        reabre(Q_Funcionario, QStringLiteral("username"), RetornaUsuario());
    c.cancelarOrdemCompra = umValor(valorDe(Q_Funcionario, QStringLiteral("CANCELAR_ORDEM_COMPRA_GADO")));
    c.alteraTabDesconto = umValor(valorDe(Q_Funcionario, QStringLiteral("ALTERA_TAB_DESCONTO_GADO")));
    c.aprovador = UsuarioAprovador(M_Table);
    c.habilitaBotaoInclui = habilitaBotaoInclui();

    AbreLotes(ordem);
    c.existeLote = !Q_LoteAbate->IsEmpty();
    if (c.existeLote) {
        // The settlement flag belongs to the current lot and the release date to the first one.
        // The flag is read before moving, and the bookmark puts the user back on the same lot.
        const db::Bookmark atual = Q_LoteAbate->GetBookmark();
        c.loteAtualComAcerto = Q_LoteAbate->FieldByName(QStringLiteral("EXISTE_ACERTO"))->AsInteger == 1;
        Q_LoteAbate->First();
        c.primeiroLoteLiberado = !Q_LoteAbate->FieldByName(QStringLiteral("DATA_LIBERACAO_FAT"))->IsNull();
        Q_LoteAbate->GotoBookmark(atual);
    }

    c.geraFaturamento = gera_faturamento_ordem_compra == 1;
    if (c.geraFaturamento) {
        // True as soon as one price row of the order's lots has all five columns filled; it does
        // not ask this of each row.
        c.precosLoteCompletos = !primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3362*/ LP.ID_LOTE_ABATE_PRECO
  FROM TARVO_PEC.LOTE_ABATE_PRECO LP, TARVO_PEC.LOTE_ABATE LA
 WHERE LA.ID_LOTE_ABATE = LP.ID_LOTE_ABATE
   AND LA.ID_ORDEM_COMPRA_GADO = :ORDEM_COMPRA_GADO
   AND LP.VALOR_UNITARIO IS NOT NULL
   AND LP.ID_ESPECIE_GADO_NOTA IS NOT NULL
   AND LP.ESPECIE_PAUTA IS NOT NULL
   AND LP.DESCONTO IS NOT NULL
   AND LP.PESO_LIQUIDO IS NOT NULL)"),
                                               {{QStringLiteral("ORDEM_COMPRA_GADO"), ordem}})
                                     .isNull();
        if (c.precosLoteCompletos) {
            // One row per value of encerrado, and just the first is looked at. Oracle sorts nulls
            // last, so a row with note 120 comes before one without a note. acertoSemNota is
            // therefore true only when none of the joined settlement rows has a note number.
            auto acertos =
                abre(QStringLiteral("SELECT /*PRG# 3362*/ ac.encerrado,\n"
                                    "       MAX(anf.sequencial_nota_entrada) sequencial_nota_entrada\n"
                                    "  FROM tarvo_pec.acerto ac, tarvo_pec.acerto_nota_fiscal anf\n"
                                    " WHERE anf.id_acerto = ac.id_acerto \n"
                                    "   AND ac.id_ordem_compra_gado = :p_id_ordem_compra_gado\n"
                                    "GROUP BY ac.encerrado\n"
                                    "ORDER BY 2"),
                     {{QStringLiteral("p_id_ordem_compra_gado"), ordem}});
            c.existeAcertoComNota = !acertos->IsEmpty();
            if (c.existeAcertoComNota) {
                c.acertoSemNota = acertos->Fields(1)->IsNull();
                c.acertoEncerrado = acertos->Fields(0)->AsInteger == 1;
            }
        }
    }
    return c;
}

// Each member is read from one control that stands for its group: SpeedButton15 for both payment
// buttons, DBEdit2 for the parties, DBDateEmbarque for the two dates.
TControlesOrdem TF_OrdemCompraDetalhe::ControlesAtuais() const
{
    TControlesOrdem s;
    s.fechar = SpeedButton25->Enabled();
    s.cancelar = SpeedButton28->Enabled();
    s.aprovar = SpeedButton38->Enabled();
    s.modificar = btnModificar->Enabled();
    s.itemInclui = SpeedButton6->Enabled();
    s.itemAltera = SpeedButton11->Enabled();
    s.itemExclui = SpeedButton13->Enabled();
    s.pagamentoBotoes = SpeedButton15->Enabled();
    // Kept in a member by DefinePagamento rather than read back from the grid.
    s.pagamentoEdicao = m_pagamentoEdicao;
    s.descontoBotoes = btnIncluirTabelaDesconto->Enabled();
    s.mercadoFuturo = ckbNegociacaoMercadoFuturo->Enabled();
    s.partes = DBEdit2->Enabled();
    s.datas = DBDateEmbarque->Enabled();
    s.negociacao = cxDBRadioGroupNegociacao->Enabled();
    s.frete = DezoveDBRadioGroup1->Enabled();
    s.acerto = btnAcerto->Enabled();
    s.hintFechar = SpeedButton25->Hint();
    s.hintCancelar = SpeedButton28->Hint();
    s.hintAprovar = SpeedButton38->Hint();
    // The positions are close, cancel and approve, in the order AplicaControles stores them.
    s.figuraFechar = m_figuras[0];
    s.figuraCancelar = m_figuras[1];
    s.figuraAprovar = m_figuras[2];
    return s;
}

// Switches the whole group at once, while ControlesAtuais looks at DBEdit2 alone. A control added
// to this list therefore follows the state of that field.
void TF_OrdemCompraDetalhe::DefinePartes(bool habilita)
{
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{DBEdit1, DBEdit2, DBEdit3, SpeedButton12, SpeedButton9,
                                                 SpeedButton10, DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
        c->SetEnabled(habilita);
}

void TF_OrdemCompraDetalhe::DefineDatas(bool habilita)
{
    DBDateEmbarque->SetEnabled(habilita);
    DBDateAbate->SetEnabled(habilita);
}

void TF_OrdemCompraDetalhe::DefineNegociacao(bool habilita)
{
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             cxDBRadioGroup1, DBCheckBox2, cxDBRadioGroupNegociacao, DBEdit4, b_moeda})
        c->SetEnabled(habilita);
}

// Adding and removing payments is separate from editing them in the grid. The editing state is
// also recorded in the member, since that is what ControlesAtuais reports; the two must change
// together.
void TF_OrdemCompraDetalhe::DefinePagamento(bool botoes, bool edicao)
{
    SpeedButton15->SetEnabled(botoes);
    SpeedButton16->SetEnabled(botoes);
    m_pagamentoEdicao = edicao;
    grd_FormaPagamento->SetReadOnly(!edicao);
}

// The first argument must be the state read just before the rules ran. With an older one, a
// control changed in between could look unchanged and be left in the wrong state.
void TF_OrdemCompraDetalhe::AplicaControles(const TControlesOrdem& antes, const TControlesOrdem& s)
{
    // Only what the rules changed: a group read from one of its controls keeps the others'
    // own states (a scale lock on the producer leaves the broker alone).
    auto muda = [](bool de, bool para, const std::function<void(bool)>& aplica) {
        if (de != para)
            aplica(para);
    };
    auto um = [&muda](ui::ControlBase* c, bool de, bool para) {
        muda(de, para, [c](bool v) { c->SetEnabled(v); });
    };
    um(SpeedButton25, antes.fechar, s.fechar);
    um(SpeedButton28, antes.cancelar, s.cancelar);
    um(SpeedButton38, antes.aprovar, s.aprovar);
    um(btnModificar, antes.modificar, s.modificar);
    um(SpeedButton6, antes.itemInclui, s.itemInclui);
    um(SpeedButton11, antes.itemAltera, s.itemAltera);
    um(SpeedButton13, antes.itemExclui, s.itemExclui);
    // DefinePagamento sets both values, so a change in either passes the two on together.
    if (antes.pagamentoBotoes != s.pagamentoBotoes || antes.pagamentoEdicao != s.pagamentoEdicao)
        DefinePagamento(s.pagamentoBotoes, s.pagamentoEdicao);
    muda(antes.descontoBotoes, s.descontoBotoes, [this](bool v) {
        btnIncluirTabelaDesconto->SetEnabled(v);
        btnAlterarTabelaDesconto->SetEnabled(v);
    });
    um(ckbNegociacaoMercadoFuturo, antes.mercadoFuturo, s.mercadoFuturo);
    muda(antes.partes, s.partes, [this](bool v) { DefinePartes(v); });
    muda(antes.datas, s.datas, [this](bool v) { DefineDatas(v); });
    muda(antes.negociacao, s.negociacao, [this](bool v) { DefineNegociacao(v); });
    // The carrier field becomes read-only instead of disabled, while the radio group and the
    // search button are disabled.
    muda(antes.frete, s.frete, [this](bool v) {
        DezoveDBRadioGroup1->SetEnabled(v);
        DBEdit6->SetReadOnly(!v);
        b_transportadora->SetEnabled(v);
    });
    um(btnAcerto, antes.acerto, s.acerto);
    SpeedButton25->SetHint(s.hintFechar);
    SpeedButton28->SetHint(s.hintCancelar);
    SpeedButton38->SetHint(s.hintAprovar);
    m_figuras = {s.figuraFechar, s.figuraCancelar, s.figuraAprovar};
    // The pictures are taken from image labels of the order window. Without that window, or
    // without the label, the button gets an empty icon.
    auto figura = [](TFiguraEstado f) -> QIcon {
        if (!F_OrdemCompra)
            return {};
        QLabel* imagem = f == TFiguraEstado::Fechar     ? F_OrdemCompra->ImageFechar
                         : f == TFiguraEstado::Cancelar ? F_OrdemCompra->ImageCancelar
                         : f == TFiguraEstado::Aprovar  ? F_OrdemCompra->ImageAprovar
                                                        : F_OrdemCompra->ImageRetorna;
        return imagem ? QIcon(imagem->pixmap()) : QIcon();
    };
    SpeedButton25->SetGlyph(figura(s.figuraFechar));
    SpeedButton28->SetGlyph(figura(s.figuraCancelar));
    SpeedButton38->SetGlyph(figura(s.figuraAprovar));
}

// The rules work on a copy of the states just read. What they do not touch stays equal in both,
// and AplicaControles then leaves those controls alone.
void TF_OrdemCompraDetalhe::AtivaBotoes(db::Query& M_Table)
{
    AtivaMonitoramento();
    const TCondicoesOrdem c = CondicoesOrdem(M_Table);
    const TControlesOrdem antes = ControlesAtuais();
    TControlesOrdem s = antes;
    RegrasAtivaBotoes(c, s);
    AplicaControles(antes, s);
}

// Where the company does not use approval this call has no effect.
void TF_OrdemCompraDetalhe::HabilitaPartesOrdem(bool habilita)
{
    if (Parametro(QStringLiteral("APROVACAO_ORDEM_COMPRA")) == 1)
        DefinePartes(habilita);
}

// Decides whether items may still be added to an order in "AP" or "RE": one of the quota check and
// the negotiated species check must be switched on. Other situations return false, which also
// keeps inclusion closed for "FE" under the approval lock.
bool TF_OrdemCompraDetalhe::habilitaBotaoInclui()
{
    // The situation is read from the order window's list when there is one, and from this window's
    // table otherwise.
    db::Query* lista = F_OrdemCompra ? F_OrdemCompra->MainTable : MainTable;
    const QString sit = valorDe(lista, kSituacao + QStringLiteral("|SITUACAO")).toString();
    if (sit != QLatin1String("AP") && sit != QLatin1String("RE"))
        return false;
    if (ParametroCompra(QStringLiteral("VALIDAR_COTA_OC")) == 1)
        return true;
    return Parametro(QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC")) == 1;
}

// FormShow calls this after AtivaBotoes and after enabling freight, so that the approval lock is
// laid over both.
void TF_OrdemCompraDetalhe::TravaAprovacaoShow()
{
    if (!MainTable)
        return;
    TCondicoesOrdem c = CondicoesOrdem(*MainTable);
    const TControlesOrdem antes = ControlesAtuais();
    TControlesOrdem s = antes;
    RegrasTravaAprovacaoShow(c, s);
    AplicaControles(antes, s);
}

// Same steps as TravaAprovacaoShow with other rules: this set can also reopen items, parties and
// dates.
void TF_OrdemCompraDetalhe::TravaAposAprovar()
{
    if (!MainTable)
        return;
    const TCondicoesOrdem c = CondicoesOrdem(*MainTable);
    const TControlesOrdem antes = ControlesAtuais();
    TControlesOrdem s = antes;
    RegrasTravaAposAprovar(c, s);
    AplicaControles(antes, s);
}

void TF_OrdemCompraDetalhe::SomenteLeitura()
{
    HabilitaControles(this, false);
    // Has to come after the general switch-off, or the user could not leave the window by its
    // button.
    B_Sair->SetEnabled(true);
    for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui1, AdicionaGado1, ModificaGado1, ExcluiGado1})
        m->SetEnabled(false);
    DBCheckBox2->SetEnabled(false);
    cxDBRadioGroupNegociacao->SetEnabled(false);
    DBCheckBoxFunrural->SetEnabled(false);
    SpeedButton3->SetEnabled(false);
}

// "F" narrows the window to its lots page and blocks adding or deleting items, payment, dates and
// negotiation. "C" makes it read-only. Another mode changes nothing.
void TF_OrdemCompraDetalhe::RestricoesModo(const QString& modo)
{
    if (modo == QLatin1String("F")) {
        TabSheet5->SetTabVisible(false);
        TabSheet9->SetTabVisible(false);
        // FormShow later runs PageControl2Change in this mode, which acts on the active page; with
        // the lots page chosen here, that call loads the lots.
        PageControl2->SetActivePage(TabSheet12);
        SpeedButton6->SetEnabled(false);
        SpeedButton13->SetEnabled(false);
        DefinePagamento(false, false);
        DBCheckBoxProgramaBonus->SetEnabled(false);
        DefineDatas(false);
        DBCheckBox2->SetEnabled(false);
        cxDBRadioGroupNegociacao->SetEnabled(false);
    } else if (modo == QLatin1String("C")) {
        SomenteLeitura();
    }
}

// Two separate locks. An existing slaughter schedule freezes most of the party fields, while
// DBEdit1 and SpeedButton12 keep their state. A settlement found for the current lot makes the
// window read-only. The lots must already be open, otherwise the second test is skipped.
void TF_OrdemCompraDetalhe::TravaEscalaAcerto()
{
    if (F_OrdemCompra && F_OrdemCompra->VerificaExisteEscalaAbate()) {
        for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
                 DBEdit2, DBEdit3, SpeedButton9, SpeedButton10, DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
            c->SetEnabled(false);
    }
    if (Q_LoteAbate->Active() && !Q_LoteAbate->IsEmpty()) {
        reabre(Q_Consulta_Acerto, QStringLiteral("id_lote_abate"),
               Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value());
        if (!Q_Consulta_Acerto->IsEmpty()) {
            SomenteLeitura();
            // Passing the buttons' present state back changes only the grid, which becomes
            // read-only.
            DefinePagamento(SpeedButton15->Enabled(), false);
        }
    }
}

void TF_OrdemCompraDetalhe::AbreLotes(const QVariant& ordem)
{
    reabre(Q_LoteAbate, QStringLiteral("ID_ORDEM_COMPRA"), ordem);
}

// The qualified call runs the base class's save itself, not an override. Altera follows so that
// the user goes on editing after a save made in passing.
void TF_OrdemCompraDetalhe::GravaEAltera()
{
    TF_DetailGrid5::Grava();
    Altera();
}

void TF_OrdemCompraDetalhe::AtivaQuery()
{
    Q_Item_Ordem_Compra_Gado->Close();
    Q_Item_Ordem_Compra_Gado->Prepare();
    Q_Item_Ordem_Compra_Gado->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
    Q_Item_Ordem_Compra_Gado->Open();
}

void TF_OrdemCompraDetalhe::AtivaEntidade(const QVariant& codigo_entidade)
{
    reabre(Q_Entidade, QStringLiteral("ENTIDADE"), codigo_entidade);
}

// The settlement window receives nothing but the order id, so unsaved lots and prices are written
// out before it opens. Lots go first because each price row refers to a lot.
void TF_OrdemCompraDetalhe::btnAcertoClick()
{
    for (db::Query* q : {Q_LoteAbate, Q_LoteAbatePreco}) {
        if (editandoOuInserindo(q))
            q->Post();
        // A query without cached updates has already written its row in Post, so there is nothing
        // left to apply.
        if (q->Active() && q->CachedUpdates && q->UpdatesPending()) {
            q->ApplyUpdates();
            q->CommitUpdates();
        }
    }
    UsaELibera(F_Acerto, nullptr, [this](TF_Acerto& acerto) {
        acerto.FIdOrdemCompraGado = Campo(ordemSql()).toDouble();
        acerto.ShowModal();
    });
}

// --- life cycle --------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    ui::CreateForm(F_OrdemCompraAdiantamento, this);
    db::Query* lista = F_OrdemCompra ? F_OrdemCompra->MainTable : nullptr;
    // A new order gets the logged-in user as its buyer, provided the buyer panel is visible.
    // FindField is used so that a list without these columns is simply passed over. A user without
    // an employee record leaves the code null.
    if (Panel5->Visible() && lista && lista->Active() && lista->State() == db::DataSetState::Insert) {
        const QVariant codigo =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ CODIGO_FUNCIONARIO FROM TARVO_RH.FUNCIONARIO "
                                         "WHERE USERNAME = :USERNAME"),
                          {{QStringLiteral("USERNAME"), RetornaUsuario()}});
        if (db::Field* f = lista->FindField(QStringLiteral("Código Funcionário")))
            f->Value = codigo;
        if (db::Field* f = lista->FindField(QStringLiteral("Comprador Ordem Compra")))
            f->Value = BuscaCampo(QStringLiteral("TARVO_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                                  QStringLiteral("CODIGO_FUNCIONARIO"), QString(), codigo);
    }
    ui::CreateForm(F_OrdemCompraDetalhePrioridadeMonitoramento, this);
}

// The two helper windows made in FormCreate are freed before the base class cleans up. Each is
// tested first, since it may already be gone.
void TF_OrdemCompraDetalhe::FormDestroy()
{
    if (F_OrdemCompraAdiantamento)
        F_OrdemCompraAdiantamento->Free();
    if (F_OrdemCompraDetalhePrioridadeMonitoramento)
        F_OrdemCompraDetalhePrioridadeMonitoramento->Free();
    TF_DetailGrid5::FormDestroy();
}

void TF_OrdemCompraDetalhe::FormShow()
{
    // The data source must follow MainTable before the base class shows the form, so that the
    // bound controls start on the right order.
    if (MainTable && DS_OrdemCompra->DataSet() != MainTable)
        DS_OrdemCompra->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow();
    const QString modo = F_OrdemCompra ? F_OrdemCompra->form : QString();
    const QVariant ordem = Campo(ordemSql());
    const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));

    // 1-2
    if (Editando())
        AtualizaSituacaoOrdem();
    // Reset at each showing, so that nothing carries over from an order shown before.
    quantidade_inicial = 0;
    vLiberandoFaturamento = false;
    if (DezoveDBRadioGroup1->Enabled())
        RegraFrete();
    v_aliquota_funrural = 0;
    // Remembers the modification the order had on opening. FormClose compares it with the value
    // then: opened with null this is 0, and a later 812 is positive and different, so the approval
    // of the modification is generated.
    v_id_modifica_oc = Campo(QStringLiteral("ID_MODIFICA_OC")).toDouble();

    // 3-5
    reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), empresa);
    vAssessorAnterior = Campo(QStringLiteral("Código Assessor")).toString();
    AtualizaComissaoItens();
    const bool validade = Campo(QStringLiteral("utiliza_validade_oc|UTILIZA_VALIDADE_OC")).toInt() == 1;
    lblValidade->SetVisible(validade);
    DBDateValidade->SetVisible(validade);
    pnlOrdemRecebimento->SetVisible(BuscaValorConfig(QStringLiteral("UTILIZA_ORDEM_RECEBIMENTO")).toInt() ==
                                    1);
    AtivaVinculoRecebimento(false);
    // Must be read before AtivaBotoes runs further down, because CondicoesOrdem takes it from this
    // member.
    gera_faturamento_ordem_compra = BuscaValorConfig(QStringLiteral("GERA_FATURAMENTO_ORDEM_COMPRA")).toInt();
    DBCheckBoxFunrural->SetVisible(false);

    // 6-8
    if (F_OrdemCompra && F_OrdemCompra->Q_Parametro_Compra) {
        // The query belongs to the order window and may be open for another company. It is
        // reopened for this order's company before the ParametroCompra calls that follow. The
        // parameter is set by name if it exists and by position otherwise.
        db::Query* p = F_OrdemCompra->Q_Parametro_Compra;
        p->Close();
        if (p->FindParam(QStringLiteral("CODIGO_EMPRESA")))
            p->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
        else if (p->ParamCount() > 0)
            p->Params(0)->Value = empresa;
        p->Open();
    }
    // At most one of the two live weight pages is shown: with both parameters at 1 it is the page
    // by lot, and with the first at 0 neither appears.
    const bool pesoVivo = ParametroCompra(QStringLiteral("VISUALIZA_NEGOCIACAO_PESO_VIVO")) == 1;
    const bool porLote = ParametroCompra(QStringLiteral("NEGOCIACAO_PESO_VIVO_LOTE")) == 1;
    TabPesoVivo->SetTabVisible(pesoVivo && !porLote);
    TabPesoVivoLote->SetTabVisible(pesoVivo && porLote);
    reabre(Q_Funcionario, QStringLiteral("username"), RetornaUsuario());
    DBCheckBoxCompraTransferencia->SetVisible(
        ParametroCompra(QStringLiteral("VISUALIZA_COMPRA_TRANSFERENCIA")) == 1);
    if (modo == QLatin1String("O")) {
        MostraAbaPermissao();
    }

    // 9-10
    Q_Tipo_Entidade->Close();
    // B_NovoClick reopens this query without setting the parameters again, so it relies on the two
    // values given here.
    Q_Tipo_Entidade->ParamByName(QStringLiteral("ASSESSOR"))->Value = 6;
    Q_Tipo_Entidade->ParamByName(QStringLiteral("PROPRIETARIO"))->Value = 5;
    Q_Tipo_Entidade->Open();
    reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    AtivaQuery();
    reabre(Q_EspecieGado, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_EspecieGadoPauta, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    Visualizar1->SetShortCut(QKeySequence(valorDe(Q_Parametros, QStringLiteral("FUNCAO")).toString()));
    Visualizar1->SetEnabled(PodeLiberarAcerto(RetornaUsuario()));
    DBCheckBoxFunrural->SetCaption(Parametro(QStringLiteral("UTILIZA_ALIQUOTA_DESCONTO")) != 1
                                       ? QStringLiteral("Desconto Livre")
                                       : QStringLiteral("Funrural Livre"));
    DBCheckBoxDesconsideraDespesa->SetVisible(Parametro(QStringLiteral("IMPRIME_DESPESAS_ACESSORIAS_OC")) !=
                                              0);

    // 11-14
    if (modo == QLatin1String("O") && MainTable)
        AtivaBotoes(*MainTable);
    else if (modo == QLatin1String("C") || modo == QLatin1String("F"))
        RestricoesModo(modo);
    AbreLotes(ordem);
    if (db::Field* rotuloSituacao =
            MainTable ? MainTable->FindField(QStringLiteral("Descrição Situação")) : nullptr) {
        // The text shown is corrected only while the row can be written, since assigning a field
        // needs an edit state. "RE" is not in the table, so its text stays as stored.
        static const QHash<QString, QString> rotulos{{QStringLiteral("PE"), QStringLiteral("Pendente")},
                                                     {QStringLiteral("FE"), QStringLiteral("Fechado")},
                                                     {QStringLiteral("CA"), QStringLiteral("Cancelado")},
                                                     {QStringLiteral("AC"), QStringLiteral("Calculado")},
                                                     {QStringLiteral("AP"), QStringLiteral("Aprovado")}};
        const QString sit = Campo(kSituacao + QStringLiteral("|SITUACAO")).toString();
        if (rotulos.contains(sit) && rotuloSituacao->AsString() != rotulos.value(sit) &&
            editandoOuInserindo(MainTable))
            rotuloSituacao->AsString = rotulos.value(sit);
    }
    // An Oracle package variable keeps its value for the whole database session, beyond this
    // window. FormClose sets it back to 0, and the two calls must stay paired.
    executa(QStringLiteral("Begin\nTARVO_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros := 1;\nEnd;"));

    // 15-16
    if (gera_faturamento_ordem_compra != 0) {
        if (MainTable)
            AtivaBotoes(*MainTable);
    } else if (Editando()) {
        // Reached only where billing from the order is off and an existing order is being changed.
        // It reads the lots opened just above.
        TravaEscalaAcerto();
    }
    digita_funrural_ordem_compra =
        primeiroValor(QStringLiteral(" SELECT /*PRG# 3362*/ digita_funrural_ordem_compra \n"
                                     "   FROM tarvo_pec.parametros \n"
                                     "  WHERE codigo_empresa = :empresa "),
                      {{QStringLiteral("empresa"), empresa}})
            .toInt();
    if (ui::Column* funrural = cxGrid1DBBandedTableView1->ColumnByField(QStringLiteral("VALOR_DESCONTO_FUNRURAL")))
        funrural->SetVisible(digita_funrural_ordem_compra != 0);
    // Freight is opened first and the approval lock laid over it next; in the reverse order the
    // lock on freight would be lost.
    DezoveDBRadioGroup1->SetEnabled(true);
    TravaAprovacaoShow();

    // 17: bonus and Funrural display of the lot totals
    const bool bonus = ParametroCompra(QStringLiteral("PROGRAMA_BONUS")) == 1;
    const bool inss = Parametro(QStringLiteral("IMPRIME_INSS")) == 1;
    if (ui::Column* especie = cxGrid2DBTableView1->ColumnByField(QStringLiteral("ESPECIE")))
        especie->SetWidth(bonus ? 54 : 154);
    pnlBonus->SetVisible(bonus);
    lblValorBruto->SetCaption(bonus ? QStringLiteral("Valor Bruto") : QStringLiteral("Valor Total"));
    lblValorLiquido->SetVisible(bonus || inss);
    txtValorLiquido->SetVisible(bonus || inss);
    lblFunrural->SetVisible(inss);
    lblFunruralDescricao->SetVisible(inss);
    if (inss) {
        // An order marked as free shows 0 and no description. Otherwise the rate and its
        // description come from the company's parameters, and atualizaAliquotaFunrural runs after
        // both are in place.
        if (Campo(QStringLiteral("Funrural|FUNRURAL_LIVRE")).toInt() != 0) {
            lblFunrural->SetCaption(QStringLiteral("0"));
            lblFunruralDescricao->SetCaption(QString());
            lblFunruralDescricao->SetVisible(false);
        } else {
            lblFunrural->SetCaption(db::NumberText(
                valorDe(Q_Parametros, QStringLiteral("FUNRURAL_PESSOA_FISICA")).toDouble(), u','));
            lblFunruralDescricao->SetCaption(
                valorDe(Q_Parametros, QStringLiteral("DESCRICAO_FUNRURAL")).toString());
            atualizaAliquotaFunrural();
        }
    }

    // 18-19
    lblCAR->SetVisible(true);
    DBEditCAR->SetVisible(true);
    DBEditPropriedade->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Panel5->SetVisible(ParametroCompra(QStringLiteral("INFORMAR_COMPRADOR_OC")) == 1);
    if (DBEdit7->CanFocus())
        DBEdit7->SetFocus();
    else if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    ValidaPecuaristaShow();

    // 20-23
    if (ParametroCompra(QStringLiteral("CONTROLE_DESCONTO")) == 1) {
        tabTabelaDesconto->SetTabVisible(true);
        reabre(Q_TabelaDesconto, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    } else {
        tabTabelaDesconto->SetTabVisible(false);
    }
    pageControlItens->SetActivePage(tabItens);
    // Can be changed only while the order has no settlement in force. A null in cancelado counts
    // as not cancelled, so such a settlement blocks the box as well.
    DBCheckBoxDesconsideraDespesa->SetEnabled(
        primeiroValor(QStringLiteral(" select 1 \n"
                                     "   from tarvo_pec.acerto a \n"
                                     " where a.id_ordem_compra_gado = :id_ordem_compra_gado \n"
                                     "   and nvl(a.cancelado, 0) = 0 "),
                      {{QStringLiteral("id_ordem_compra_gado"), ordem}})
            .isNull());
    // An order without a broker, or a broker without a commission type, gives null here, and
    // digita_comissao ends up false. The member has to be set before DigitaValorComissao is
    // called.
    const QVariant metodo = primeiroValor(
        QStringLiteral(
            "SELECT T.METODO_CALCULO FROM TARVO_PEC.ASSESSOR_PECUARIO A, TARVO_PEC.TIPO_COMISSAO T \n"
            " WHERE A.ID_ENTIDADE = :ID_ENTIDADE \n"
            "   AND A.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO "),
        {{QStringLiteral("ID_ENTIDADE"), Campo(QStringLiteral("ID_ENTIDADE_ACESSOR"))}});
    digita_comissao = metodo.toString() == QLatin1String("F");
    DigitaValorComissao();
    tabContaBancaria->SetTabVisible(ParametroCompra(QStringLiteral("CONTA_BANCARIA_FAVORECIDO")) == 1);
    reabre(Q_AcertoContasBancarias, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    btn_NovoContaBancaria->SetEnabled(true);
    btn_ExcluiContaBancaria->SetEnabled(true);

    // 24-26
    if (modo == QLatin1String("F"))
        PageControl2Change();
    reabre(Q_PropriedadeRural, QStringLiteral("ID_PROPRIEDADE_RURAL"),
           Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")));
    VerificaCartaoAssinatura();
    AtivaMonitoramento();
    bool api = false;
    if (F_OrdemCompra && F_OrdemCompra->Q_Empresa)
        api = valorDe(F_OrdemCompra->Q_Empresa, QStringLiteral("UTILIZA_INTEG_API_BRELVANE")).toInt() == 1;
    tabApiIntegracao->SetTabVisible(api);
    PageControl2->SetActivePage(TabSheet2);
    gbNegociacaoMercadoFuturo->SetVisible(ParametroCompra(QStringLiteral("ACEITE_NEGOCIACAO_FUTURA")) == 1);
    HabilitaNegociacaoMercadoFuturo(Campo(QStringLiteral("NEGOCIACAO_MERCADO_FUTURO")).toInt() == 1);
    AtivaMonitoramento();
    AtualizaBotoesMonitoramento();

    // 27-29
    cxGrid2DBTableView1->SetEnabled(true);
    cxGrid1DBBandedTableView1->SetEnabled(true);
    DBCheckBoxRastreado->SetReadOnly(true);
    // Once cattle of the order have been slaughtered this choice is fixed. PageControl2Change sets
    // the same rule again on each page change.
    const bool abatido = F_OrdemCompra && F_OrdemCompra->VerificaExisteAbate();
    cxDBRadioGroup1->SetReadOnly(abatido);
    PageControl2->SetActivePage(TabSheet2);
    if (PageControl1->PageCount() > 1)
        PageControl1->SetActivePage(PageControl1->Pages(1));
    PageControl1->SetActivePage(TabGeral);
    TabSheet2->update();
    // A null PESO_MORTO converts to 0, so the live weight price page is visible for it too.
    tabPrecoPesoVivo->SetTabVisible(Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() == 0);
    PageControlPrecosLote->SetActivePage(tabCarcacasAbatidas);

    // 30-31
    if (TabPesoVivoLote->TabVisible())
        reabre(Q_LoteAbateNegociacao, QStringLiteral("id_ordem_compra"), ordem);
    const bool guia = ParametroCompra(QStringLiteral("INFORMAR_GUIA_RECOLHIMENTO")) == 1;
    TbS_GuiaRecolhimentoICMS->SetTabVisible(guia);
    if (guia)
        reabre(Qr_OrdemComprasGuia, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    // 32
    AtivaEdicaoItensPagamento();
    AtivaBotoesLoteAlcada();
}

void TF_OrdemCompraDetalhe::MostraAbaPermissao()
{
    // Equality on the trimmed, upper-case names: with LIKE an "_" in a name matched other users.
    auto permissao =
        abre(QStringLiteral(" select /*PRG# 3362*/ permissao_ordem_compra_gado from tarvo_rh.funcionario "
                            " where UPPER(TRIM(username)) = UPPER(TRIM(:username)) "),
             {{QStringLiteral("username"), RetornaUsuario()}});
    // A user without an employee record leaves the page as visible or hidden as it was.
    if (!permissao->IsEmpty())
        TabSheet12->SetTabVisible(permissao->Fields(0)->AsInteger == 1);
}

// Undoes the locks a previous order left behind. Controls are first enabled in general, then
// narrowed by AtivaBotoes, and the child queries are reopened for the new order.
void TF_OrdemCompraDetalhe::B_NovoClick()
{
    TF_DetailGrid5::B_NovoClick();
    MostraAbaPermissao();
    liberaDadosNegociacao(true);
    PageControl2->SetActivePage(TabSheet2);
    HabilitaControles(this, true);
    if (MainTable)
        AtivaBotoes(*MainTable);
    // Comes after AtivaBotoes, so these five entry fields stay open on a new order even if the
    // rules closed some of them.
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{DBEdit7, DBEdit1, DBEdit2, DBEDT_ResponsavelAbate, DBEdit3})
        c->SetEnabled(true);
    DBEdit1->SetFocus();
    if (DezoveDBRadioGroup1->Enabled())
        RegraFrete();
    const QVariant ordem = Campo(ordemSql());
    Q_Tipo_Entidade->Close();
    Q_Tipo_Entidade->Open();
    reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_EspecieGado, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_EspecieGadoPauta, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
    AtivaQuery();
    // The grid accepts typing on a new order, while the buttons keep the state the rules gave
    // them.
    DefinePagamento(SpeedButton15->Enabled(), true);
}

// With aplica the payments, lots and prices are posted and their caches written to the database.
// Without it rows are only posted, the live weight negotiation included, and no cache is applied
// here.
void TF_OrdemCompraDetalhe::PostaPendentes(bool aplica)
{
    if (!aplica) {
        // A payment row without a payment form is left unposted, so a line the user began and
        // never filled in is not stored.
        if (Q_Forma_Pagamento->Active() && editandoOuInserindo(Q_Forma_Pagamento) &&
            !Q_Forma_Pagamento->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->IsNull())
            Q_Forma_Pagamento->Post();
        if (Q_LoteAbatePreco->Active() && Q_LoteAbatePreco->State() == db::DataSetState::Edit)
            Q_LoteAbatePreco->Post();
        if (editandoOuInserindo(Q_LoteAbate))
            Q_LoteAbate->Post();
        if (Q_LoteAbateNegociacao->Active() && Q_LoteAbateNegociacao->State() == db::DataSetState::Edit)
            Q_LoteAbateNegociacao->Post();
        return;
    }
    // Lots come before prices because a price row refers to its lot.
    for (db::Query* q : {Q_Forma_Pagamento, Q_LoteAbate, Q_LoteAbatePreco}) {
        if (editandoOuInserindo(q))
            q->Post();
        if (q->Active() && q->CachedUpdates && q->UpdatesPending()) {
            q->ApplyUpdates();
            q->CommitUpdates();
        }
    }
}

// The order is saved first, because the rows written afterwards carry its id.
void TF_OrdemCompraDetalhe::B_GravaClick()
{
    TF_DetailGrid5::B_GravaClick();
    PostaPendentes(true);
}

// Moving the focus to the lot grid makes a field still being edited on that page give up its text
// before the window closes.
void TF_OrdemCompraDetalhe::B_SairClick()
{
    if (PageControl2->ActivePage() == TabSheet12 && cxGrid2DBTableView1->CanFocus())
        cxGrid2DBTableView1->SetFocus();
    TF_DetailGrid5::B_SairClick();
}

void TF_OrdemCompraDetalhe::FormKeyPress(QChar& Key)
{
    // The payment grid takes Enter itself: on to the next cell.
    if (grd_FormaPagamento->Focused()) {
        if (Key == QChar(13))
            grd_FormaPagamento->SelectNextColumn();
        // While the payment grid has the focus the base class does not see the key at all, so its
        // own handling of Enter cannot move the user out of the grid.
        return;
    }
    TF_DetailGrid5::FormKeyPress(Key);
}

// The base class decides first whether the window may close. If it answers caNone the window stays
// open, and nothing below may run, since that work belongs to a real close.
void TF_OrdemCompraDetalhe::FormClose(ui::CloseAction& Action)
{
    if (DBEdit1->Enabled() && editandoOuInserindo(MainTable) && DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid5::FormClose(Action);
    if (Action == ui::CloseAction::caNone)
        return;
    // Undoes the value 1 set in FormShow, which would otherwise stay in force for the rest of the
    // database session.
    executa(QStringLiteral("Begin\nTARVO_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros := 0;\nEnd;"));
    const QVariant ordem = Campo(ordemSql());

    // Looks for a price row whose stored net weight differs from the one worked out again. With
    // weight 500, weight discount 10, discount 2% and yield 90% the result is (500 - 10 - 10) *
    // 0.9 = 432. A null percentage counts as no discount or full yield. A null weight makes the
    // comparison null, and the row is not reported. The query is sorted, so the value returned is
    // the lowest lot id.
    const QVariant divergente = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3362*/ DISTINCT L.ID_LOTE_ABATE
  FROM TARVO_PEC.LOTE_ABATE_PRECO L
  JOIN TARVO_PEC.LOTE_ABATE A ON A.ID_LOTE_ABATE = L.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = L.ID_TIPIFICACAO_GADO
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND ROUND((L.PESO - L.DESCONTO_PESO - L.PESO * NVL(L.DESCONTO, 0) / 100) * NVL(L.PERCENTUAL_APROVEITAMENTO, 100) / 100, 3)
       <> L.PESO_LIQUIDO
 ORDER BY L.ID_LOTE_ABATE)"),
                                              {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    if (!divergente.isNull() &&
        ui::MessageDlg(
            QStringLiteral(
                "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?"),
            ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        Q_Atualiza_Pesos->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = divergente;
        Q_Atualiza_Pesos->ExecSQL();
    }

    PostaPendentes(false);

    // A null id converts to 0 and is skipped. The block runs only for a modification that was not
    // there when the window opened. Its commit also ends whatever transaction the session has
    // open.
    const QVariant modifica = Campo(QStringLiteral("ID_MODIFICA_OC"));
    if (modifica.toDouble() > 0 && modifica.toDouble() != v_id_modifica_oc) {
        executa(
            QStringLiteral(
                "Begin\n   tarvo_pec.pkg_ordem_compra_gado.gera_aprov_modificacao_oc(:id_ordem_compra_gado); "
                "commit;\nEnd;"),
            {{QStringLiteral("id_ordem_compra_gado"), ordem}});
        // Stored so that closing again with the same modification does not generate the approval a
        // second time.
        v_id_modifica_oc = modifica.toDouble();
    }
    AtualizaListaOrdens();
}

// Reloads the list so that it shows the saved order, then returns to the same row. An edit still
// open in the list is cancelled, so what is to be kept must be saved before this call.
void TF_OrdemCompraDetalhe::AtualizaListaOrdens()
{
    db::Query* lista = F_OrdemCompra ? F_OrdemCompra->MainTable : MainTable;
    if (!lista || !lista->Active())
        return;
    if (editandoOuInserindo(lista))
        lista->Cancel();
    // Read before the list is closed, since the current row is lost by then.
    const QVariant atual = valorDe(lista, ordemSql());
    // The key column carries one of two names, depending on the list's SELECT; with neither
    // present the list is reloaded without moving to the order.
    db::Field* chave = lista->FindField(QStringLiteral("ID_ORDEM_COMPRA_GADO"))
                           ? lista->FindField(QStringLiteral("ID_ORDEM_COMPRA_GADO"))
                           : lista->FindField(QStringLiteral("Número Ordem Compra"));
    lista->Close();
    lista->Open();
    if (chave && !atual.isNull())
        lista->Locate(chave->FieldName(), atual);
}

void TF_OrdemCompraDetalhe::PageControl2Change()
{
    // A price still being edited is written to the database first, because the page being opened
    // may reload the same rows.
    if (Q_LoteAbatePreco->Active() && Q_LoteAbatePreco->State() == db::DataSetState::Edit) {
        Q_LoteAbatePreco->Post();
        Q_LoteAbatePreco->ApplyUpdates();
        Q_LoteAbatePreco->CommitUpdates();
    }
    const QVariant ordem = Campo(ordemSql());
    ui::TabSheet* pagina = PageControl2->ActivePage();
    if (pagina == TabSheet2) {
        AtivaQuery();
    } else if (pagina == TabSheet9) {
        reabre(Q_Recebimento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
        // The cattle shown belong to the receipt the previous query stands on, so the receipts
        // must be opened first. Without cattle the three menu items are disabled.
        reabre(Q_GadoRecebido, QStringLiteral("ID_RECEBIMENTO_GADO"),
               valorDe(Q_Recebimento, QStringLiteral("ID_RECEBIMENTO_GADO")));
        const bool temGado = !Q_GadoRecebido->IsEmpty();
        AdicionaGado1->SetEnabled(temGado);
        ModificaGado1->SetEnabled(temGado);
        ExcluiGado1->SetEnabled(temGado);
    } else if (pagina == TabSheet5) {
        Ativa_Adiantamento();
    } else if (pagina == TabSheet12) {
        // A cancelled settlement does not count, and a null in cancelado means it is in force.
        const bool semAcerto =
            primeiroValor(QStringLiteral(" select /*PRG# 3362*/ 1 from tarvo_pec.acerto \n"
                                         " where id_ordem_compra_gado =  :id_ordem_compra_gado\n"
                                         "   and nvl(cancelado, 0) = 0"),
                          {{QStringLiteral("id_ordem_compra_gado"), ordem}})
                .isNull();
        // While no settlement is in force the order is saved before its lots are loaded, so that
        // they are read against its stored data. With one in force the order is not saved here.
        if (semAcerto && Editando())
            GravaEAltera();
        AbreLotes(ordem);
        PreparaPaginaLotes();
    }
    // Opened first and closed again if there has been a slaughter, so the state does not depend on
    // the page left behind.
    cxDBRadioGroup1->SetReadOnly(false);
    if (F_OrdemCompra && F_OrdemCompra->VerificaExisteAbate())
        cxDBRadioGroup1->SetReadOnly(true);
}

// The commission state is renewed on each page change, and the lot negotiation is loaded just when
// its page is the one shown.
void TF_OrdemCompraDetalhe::PageControl1Change()
{
    DigitaValorComissao();
    if (PageControl1->ActivePage() == TabPesoVivoLote)
        reabre(Q_LoteAbateNegociacao, QStringLiteral("id_ordem_compra"), Campo(ordemSql()));
}

// The instalment value, the available cash and its status are shown together with the cash button,
// and only where AlcadaCompra says so. Columns are looked up by field name, so one missing from
// the grid is passed over.
void TF_OrdemCompraDetalhe::pageControlItensChange()
{
    const bool alcada = AlcadaCompra();
    for (const char* c : {"VALOR_PARCELA", "CAIXA_DISPONIVEL", "STATUS_CX"})
        if (ui::Column* col = grd_FormaPagamento->ColumnByField(QLatin1String(c)))
            col->SetVisible(alcada);
    btnDisponibilidadeCaixa->SetVisible(alcada);
    AtivaEdicaoItensPagamento();
}
