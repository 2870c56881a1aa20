// The order list's state buttons: what each order state allows from the list, and what each
// button does to the current order.
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TF_OrdemCompraJustificativaPreco.h"

#include <QLabel>

// Maps a state code to the look of the four buttons: enabled or not, acting as an undo or not, and
// the hint. podeAprovar affects the approval button in FE and AP. A code it does not know gives
// nullopt, which the caller takes as "leave the buttons as they are".
std::optional<BotoesSituacao> BotoesDaSituacao(const QString& situacao, bool podeAprovar)
{
    const QString fechar = QStringLiteral("Fecha Ordem Compra");
    const QString cancelar = QStringLiteral("Cancela Aprovação");
    const QString calcular = QStringLiteral("Calcula Ordem Compra");
    const QString aprovar = QStringLiteral("Aprova Ordem Compra");
    // Starts with all four disabled and showing their forward action, so the branches set just
    // what differs.
    BotoesSituacao b{
        {false, false, fechar}, {false, false, cancelar}, {false, false, calcular}, {false, false, aprovar}};
    if (situacao == QLatin1String("PE")) {
        b.fechar.habilitado = b.cancelar.habilitado = true;
    } else if (situacao == QLatin1String("FE")) {
        // A closed order can be reopened or approved but not cancelled; it has to go back to
        // pending before the cancel button is enabled.
        b.fechar = {true, true, QStringLiteral("Desfazer fechamento")};
        b.aprovar.habilitado = podeAprovar;
    } else if (situacao == QLatin1String("CA")) {
        b.cancelar = {true, true, QStringLiteral("Desfazer cancelamento")};
    } else if (situacao == QLatin1String("AP")) {
        // Undoing the approval is the one action left, and it asks for the same right as
        // approving. The closing cannot be undone until the approval is.
        b.aprovar = {podeAprovar, true, QStringLiteral("Desfazer aprovação")};
    } else if (situacao == QLatin1String("AC")) {
        // The button takes the undo look but remains disabled.
        b.calcular = {false, true, QStringLiteral("Desfazer calculo de acerto")};
    } else if (situacao != QLatin1String("RE")) {
        // RE is a known state that keeps the defaults, so all four buttons end up disabled; any
        // other code ends here.
        return std::nullopt;
    }
    return b;
}

// Brings the four buttons into line with the current row. The click handlers below call it at
// their end, because the row's state may have changed.
void TF_OrdemCompra::AtivaBotoes(db::Query& M_Table)
{
    // Without a row the buttons are disabled, while their hints and pictures stay as last set.
    if (!M_Table.Active() || M_Table.IsEmpty()) {
        for (ui::SpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
            b->SetEnabled(false);
        return;
    }
    // A missing column gives an empty code, which BotoesDaSituacao does not know, so the buttons
    // are left unchanged.
    const db::Field* campo = M_Table.FindField(QStringLiteral("Situação"));
    const QString situacao = campo ? campo->AsString() : QString();
    const bool aprovacao =
        Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("APROVACAO_ORDEM_COMPRA"))->AsInteger() == 1;
    // The approval right needs the company setting above and the current user named in the current
    // row of Q_Permissao. Case and surrounding blanks are ignored, so " maria" matches "MARIA".
    const bool permitido =
        Q_Permissao->Active() && !Q_Permissao->IsEmpty() &&
        Q_Permissao->FieldByName(QStringLiteral("USUARIO"))->AsString().trimmed().toUpper() ==
            RetornaUsuario().trimmed().toUpper();
    const std::optional<BotoesSituacao> botoes = BotoesDaSituacao(situacao, aprovacao && permitido);
    if (!botoes)
        return;
    const struct
    {
        ui::SpeedButton* botao;
        const BotaoSituacao& estado;
        QLabel* figura;
    } aplica[] = {{SpeedButton1, botoes->fechar, ImageFechar},
                  {SpeedButton2, botoes->cancelar, ImageCancelar},
                  {SpeedButton3, botoes->calcular, ImageCalcular},
                  {SpeedButton4, botoes->aprovar, ImageAprovar}};
    for (const auto& a : aplica) {
        a.botao->SetEnabled(a.estado.habilitado);
        a.botao->SetHint(a.estado.hint);
        // An action that undoes takes the shared return picture; the others take the picture of
        // their own button.
        a.botao->SetGlyph(QIcon((a.estado.desfaz ? ImageRetorna : a.figura)->pixmap()));
    }
}

// Puts the given values into the current row, posts it and applies the update. An empty map posts
// just the edits already pending. The update cache is not cleared here; OperacaoDaLinha does that
// when the whole operation has ended.
void TF_OrdemCompra::GravaLinhaSituacao(const QVariantMap& valores)
{
    db::Query& t = *MainTable;
    // The row follows a state the package already wrote: the save rules' stored-state check
    // would refuse it.
    QPointer<TF_OrdemCompraDetalhe> detalhe = F_OrdemCompraDetalhe;
    // The previous value is kept and put back, so a call made while the flag is already set does
    // not clear it for the outer one.
    const bool antes = detalhe && detalhe->v_atualizando_situacao;
    if (detalhe)
        detalhe->v_atualizando_situacao = true;
    auto restaura = [&] {
        // The QPointer is tested again because the form may have been destroyed during the post.
        if (detalhe)
            detalhe->v_atualizando_situacao = antes;
    };
    try {
        // A row already being edited is kept in that state, so its pending values go out in the
        // same post.
        if (t.State() != db::DataSetState::Edit && t.State() != db::DataSetState::Insert)
            t.Edit();
        // Keys with no matching column in the query are skipped, so callers can pass fields the
        // list may not carry.
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (db::Field* f = t.FindField(it.key()))
                ordem_compra_detalhe::atribui(f, it.value());
        t.Post();
        t.ApplyUpdates();
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}

// Wraps a state change of the current row. An exception cancels the cached changes and is passed
// on; a normal return, true or false, clears the cache and hands the result back.
bool TF_OrdemCompra::OperacaoDaLinha(const std::function<bool()>& operacao)
{
    // The row's cache is cleared only once the unit is committed; a unit rolled back takes the
    // row back to what it was.
    bool feito = false;
    try {
        feito = operacao();
    } catch (...) {
        MainTable->CancelUpdates();
        throw;
    }
    MainTable->CommitUpdates();
    return feito;
}

// Completes a closing with one of three results. An order with an item in state AM is closed with
// a written justification; without one it is closed plainly, or approved at once when the
// company's settings say so. Each completed path leaves the row in edit state, which
// SpeedButton1Click then cancels.
void TF_OrdemCompra::fecharOrdemCompraGado()
{
    db::Query& t = *MainTable;
    const QVariant ordem = t.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value();
    const bool acimaDaMargem =
        !ordem_compra_detalhe::abre(QStringLiteral(" select 1 Justificar "
                                                   "   from tarvo_pec.ordem_compra_gado o "
                                                   "   join tarvo_pec.item_ordem_compra_gado ic "
                                                   "     on ic.id_ordem_compra_gado = o.id_ordem_compra_gado "
                                                   "  where o.id_ordem_compra_gado = :id_ordem_compra_gado "
                                                   "    and ic.situacao = 'AM' "),
                                    {{QStringLiteral("id_ordem_compra_gado"), ordem}})
             ->IsEmpty();
    // Edits already pending are posted first, so they do not mix with the closing values.
    if (t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert)
        GravaLinhaSituacao({});
    t.Edit();
    // Common to the three results; the other paths copy it and add to it. The closing date is the
    // server's day at midnight, without the time.
    const QVariantMap fechada{
        {QStringLiteral("Situação"), QStringLiteral("FE")},
        {QStringLiteral("Descrição Situação"), QStringLiteral("Fechada")},
        {QStringLiteral("DATA_FECHAMENTO"), QDateTime(RetornaDataHoraServidor().date(), QTime(0, 0))},
        {QStringLiteral("USUARIO_FECHAMENTO"), RetornaUsuario()}};
    if (acimaDaMargem) {
        QString justificativa;
        UsaELibera(F_OrdemCompraJustificativaPreco, this, [&](TF_OrdemCompraJustificativaPreco& dialogo) {
            dialogo.ShowModal();
            // Copied out inside the callback, while the dialog is certain to exist.
            justificativa = dialogo.MemoJustificativa->Text();
        });
        // Refused: the caller's unit of work, closing included, is rolled back.
        if (justificativa.trimmed().isEmpty()) {
            // The text is trimmed for this test, so a reason made of blanks counts as none; the
            // accepted text is stored as typed.
            ordem_compra_detalhe::aviso(
                QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"));
            throw platform::Abort();
        }
        QVariantMap valores = fechada;
        valores.insert(QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA"), justificativa);
        GravaLinhaSituacao(valores);
        t.Edit();
        return;
    }
    auto parametros = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT NVL(VALIDAR_COTA_OC, 0) VALIDAR_COTA_OC, "
                       "       NVL(APROVACAO_PRECO_ACIMA_WF, 0) APROVACAO_PRECO_ACIMA_WF "
                       "  FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO "
                       " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        {{QStringLiteral("CODIGO_EMPRESA"), EmpresaLinha()}});
    // Both settings are required, VALIDAR_COTA_OC at 2 and APROVACAO_PRECO_ACIMA_WF at 1. A
    // company with no parameter row fails the test and gets the plain closing.
    const bool aprovaSozinha =
        !parametros->IsEmpty() &&
        parametros->FieldByName(QStringLiteral("VALIDAR_COTA_OC"))->AsInteger() == 2 &&
        parametros->FieldByName(QStringLiteral("APROVACAO_PRECO_ACIMA_WF"))->AsInteger() == 1;
    if (!aprovaSozinha) {
        GravaLinhaSituacao(fechada);
        t.Edit();
        return;
    }
    // Approved within the tolerance: through the package, as any approval, so that its date and
    // user are stamped; the row takes them, the closing ones too.
    ordem_compra_detalhe::executa(
        QStringLiteral("BEGIN\nTARVO_PEC.PKG_ORDEM_COMPRA_GADO.APROVAR(:ID_ORDEM_COMPRA_GADO);\nEND;"),
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    // Read back after the package has run, so the row shows the stored approval date and user
    // instead of values worked out here.
    auto gravada =
        ordem_compra_detalhe::abre(QStringLiteral("SELECT /*PRG# 3362*/ DATA_APROVACAO, USUARIO_APROVACAO "
                                                  "  FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                                  " WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                                   {{QStringLiteral("ID"), ordem}});
    // Starting from the closing values keeps the closing date and user; inserting an existing key
    // replaces its value, so the state changes from FE to AP.
    QVariantMap valores = fechada;
    valores.insert(QStringLiteral("Situação"), QStringLiteral("AP"));
    valores.insert(QStringLiteral("Descrição Situação"), QStringLiteral("Aprovada"));
    valores.insert(QStringLiteral("DATA_APROVACAO"),
                   gravada->FieldByName(QStringLiteral("DATA_APROVACAO"))->Value());
    valores.insert(QStringLiteral("USUARIO_APROVACAO"),
                   gravada->FieldByName(QStringLiteral("USUARIO_APROVACAO"))->Value());
    GravaLinhaSituacao(valores);
    t.Edit();
    InsereLog(ordem.toDouble(), QStringLiteral("AP"));
}

// Closes the current order, or reopens it when it is already closed. Fechar runs the operation and
// calls back with the resulting state, and the callback brings the row into line with it. The
// follow-up steps depend on fechou, which is set after fecharOrdemCompraGado has returned.
void TF_OrdemCompra::SpeedButton1Click()
{
    db::Query& t = *MainTable;
    if (!t.Active() || t.IsEmpty())
        return;
    // Taken before the operation, because the row's state has changed by the time it is needed
    // again.
    const bool desfaz = t.FieldByName(QStringLiteral("Situação"))->AsString() == QLatin1String("FE");
    if (desfaz && !ValidaPlanejamentos())
        return;
    const double ordem = t.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat();
    // Needs the company setting as well as the order's own flag.
    const bool mercadoFuturo =
        Q_Parametro_Compra->Active() && !Q_Parametro_Compra->IsEmpty() &&
        Q_Parametro_Compra->FieldByName(QStringLiteral("ACEITE_NEGOCIACAO_FUTURA"))->AsInteger() == 1 &&
        t.FieldByName(QStringLiteral("NEGOCIACAO_MERCADO_FUTURO"))->AsInteger() == 1;
    UsaELibera(F_OrdemCompraDetalhe, this, [&](TF_OrdemCompraDetalhe& detalhe) {
        validaFormaPagamento(ordem);
        bool fechou = false;
        const bool feito = OperacaoDaLinha([&] {
            return detalhe.Fechar(t, [&](const QString& situacao) {
                if (desfaz) {
                    // Reopening empties the closing date and user. For a future-market order the
                    // producer's answer is discarded too, and the negotiation returns to P, so it
                    // has to be answered again.
                    QVariantMap valores{{QStringLiteral("Situação"), QStringLiteral("PE")},
                                        {QStringLiteral("Descrição Situação"), QStringLiteral("Pendente")},
                                        {QStringLiteral("DATA_FECHAMENTO"), QVariant()},
                                        {QStringLiteral("USUARIO_FECHAMENTO"), QVariant()}};
                    if (mercadoFuturo) {
                        valores.insert(QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO"), QStringLiteral("P"));
                        valores.insert(QStringLiteral("DESCR_SIT_NEGOCIACAO_M_FUTURO"),
                                       QStringLiteral("Pendente"));
                        valores.insert(QStringLiteral("RESPOSTA_NEGOCIACAO_M_FUTURO"), QVariant());
                        valores.insert(QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO"), QVariant());
                    }
                    GravaLinhaSituacao(valores);
                    return;
                }
                // The row takes the closing values just for a reported FE; with any other state it
                // is left alone and fechou stays false.
                if (situacao != QLatin1String("FE"))
                    return;
                // The closing stands only with its routine: a setting it cannot run under, or a
                // refused justification, takes the order back to pending.
                if (!validarParametrizacaoAprovacaoPrecoAcimaTabela())
                    throw platform::Abort();
                fecharOrdemCompraGado();
                fechou = true;
            });
        });
        // The routine leaves the row in editing with nothing unsaved; the list browses.
        if (t.State() == db::DataSetState::Edit)
            t.Cancel();
        // A reopening also leaves here, since it never sets fechou; the steps below belong to a
        // new closing.
        if (!feito || !fechou)
            return;
        // AP straight after a closing means that fecharOrdemCompraGado approved the order itself,
        // and the webhook is called in that case alone.
        if (t.FieldByName(QStringLiteral("Situação"))->AsString() == QLatin1String("AP"))
            detalhe.AvisaWebhookOrdemCompra(QString::number(qint64(ordem)), QStringLiteral("I"));
        gerarAnexoParaAprovacao();
        if (mercadoFuturo)
            gravaPDFOrdemCompra(ordem);
    });
    AtivaBotoes(t);
}

// Works as a switch: a cancelled order returns to pending, any other becomes cancelled. Both
// directions empty the closing date and user, so a restored order has to be closed again.
void TF_OrdemCompra::SpeedButton2Click()
{
    db::Query& t = *MainTable;
    if (!t.Active() || t.IsEmpty())
        return;
    // Read before Cancelar runs, so the callback still knows which direction was asked for.
    const bool cancelada = t.FieldByName(QStringLiteral("Situação"))->AsString() == QLatin1String("CA");
    UsaELibera(F_OrdemCompraDetalhe, this, [&](TF_OrdemCompraDetalhe& detalhe) {
        OperacaoDaLinha([&] {
            return detalhe.Cancelar(t, [&](const QString&) {
                GravaLinhaSituacao(
                    {{QStringLiteral("Situação"), cancelada ? QStringLiteral("PE") : QStringLiteral("CA")},
                     {QStringLiteral("Descrição Situação"),
                      cancelada ? QStringLiteral("Pendente") : QStringLiteral("Cancelada")},
                     {QStringLiteral("DATA_FECHAMENTO"), QVariant()},
                     {QStringLiteral("USUARIO_FECHAMENTO"), QVariant()}});
            });
        });
    });
    AtivaBotoes(t);
}

// Approves the current order or takes its approval back. The user must first give the credentials
// again and then pass ConfereAprovador; failing either leaves the order untouched.
void TF_OrdemCompra::SpeedButton4Click()
{
    db::Query& t = *MainTable;
    if (!t.Active() || t.IsEmpty())
        return;
    if (!ReautenticaUsuario(this)) {
        ordem_compra_detalhe::aviso(QStringLiteral("Usuário e Senha não conferem!"));
        return;
    }
    const double ordem = t.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat();
    const bool aprovada = t.FieldByName(QStringLiteral("Situação"))->AsString() == QLatin1String("AP");
    UsaELibera(F_OrdemCompraDetalhe, this, [&](TF_OrdemCompraDetalhe& detalhe) {
        if (!detalhe.ConfereAprovador(t, objectName()))
            return;
        OperacaoDaLinha([&] {
            return detalhe.Aprovar(t, [&](const QString&) {
                if (!aprovada) {
                    // The approval date and user are fetched from the table after Aprovar has
                    // reported, so the row repeats what is stored.
                    auto gravada = ordem_compra_detalhe::abre(
                        QStringLiteral("SELECT /*PRG# 3362*/ DATA_APROVACAO, USUARIO_APROVACAO "
                                       "  FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                       " WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                        {{QStringLiteral("ID"), ordem}});
                    GravaLinhaSituacao(
                        {{QStringLiteral("Situação"), QStringLiteral("AP")},
                         {QStringLiteral("Descrição Situação"), QStringLiteral("Aprovada")},
                         {QStringLiteral("DATA_APROVACAO"),
                          gravada->FieldByName(QStringLiteral("DATA_APROVACAO"))->Value()},
                         {QStringLiteral("USUARIO_APROVACAO"),
                          gravada->FieldByName(QStringLiteral("USUARIO_APROVACAO"))->Value()}});
                } else {
                    // Undoing returns the order to closed, not to pending. The closing is stamped
                    // anew with the server's day and the current user, and the approval fields are
                    // emptied.
                    GravaLinhaSituacao({{QStringLiteral("Situação"), QStringLiteral("FE")},
                                        {QStringLiteral("Descrição Situação"), QStringLiteral("Fechada")},
                                        {QStringLiteral("DATA_FECHAMENTO"),
                                         QDateTime(RetornaDataHoraServidor().date(), QTime(0, 0))},
                                        {QStringLiteral("USUARIO_FECHAMENTO"), RetornaUsuario()},
                                        {QStringLiteral("DATA_APROVACAO"), QVariant()},
                                        {QStringLiteral("USUARIO_APROVACAO"), QVariant()}});
                }
                // The log entry is written inside the callback, after the row, so an exception
                // while writing the row leaves no entry. An undone approval is logged as CA.
                InsereLog(ordem, aprovada ? QStringLiteral("CA") : QStringLiteral("AP"));
            });
        });
    });
    AtivaBotoes(t);
}
