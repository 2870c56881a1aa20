// The receipt side of the order: the link to a receipt order registered before the order
// existed, and the producer and property the cattle are received from when they differ.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

// The two captions also hold the state of the button: VinculaOrdemRecebimento compares the caption
// with kDesfazer to choose between linking and unlinking. Set it only from these constants.
const QString kVincular = QStringLiteral("Vincular Recebimento");
const QString kDesfazer = QStringLiteral("Desfazer Vínculo");

} // namespace

// Connects the receipt controls to their handlers. Each of the three search buttons writes the
// choice into the record and then calls the exit handler of its field, so a picked value passes
// the same checks as a typed one.
void TF_OrdemCompraDetalhe::LigaRecebimento()
{
    bPesquisaOrdemRecebimento->OnClick = [this] { bPesquisaOrdemRecebimentoClick(); };
    DBEditOrdemRecebimento->OnExit = [this] { DBEditOrdemRecebimentoExit(); };
    b_vincularOrdemRecebimento->OnClick = [this] { b_vincularOrdemRecebimentoClick(); };
    btnPecuaristaReceb->OnClick = [this] { btnPecuaristaRecebClick(); };
    edtPecuaristaReceb->OnExit = [this] { edtPecuaristaRecebExit(); };
    f3Pesquisa(edtPecuaristaReceb, btnPecuaristaReceb, false);
    btnPropriedadeReceb->OnClick = [this] { btnPropriedadeRecebClick(); };
    edtPropriedadeReceb->OnExit = [this] { edtPropriedadeRecebExit(); };
    f3Pesquisa(edtPropriedadeReceb, btnPropriedadeReceb, false);
}

// --- receipt-order link ----------------------------------------------------------------------

bool TF_OrdemCompraDetalhe::AtivaVinculoRecebimento(bool avisar)
{
    // Here true means the link is locked. A hidden panel gives false, and VinculaOrdemRecebimento
    // makes the same test itself before it does anything.
    if (!pnlOrdemRecebimento->Visible())
        return false;
    // The controls are enabled first, because an earlier call, perhaps for another order, may have
    // left them disabled.
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             b_vincularOrdemRecebimento, DBEditOrdemRecebimento, bPesquisaOrdemRecebimento})
        c->SetEnabled(true);
    const QVariantMap ordem{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql())}};
    // The link is read from the table, not from the record on screen, which may hold a receipt
    // number that was typed but not linked. The caption therefore follows the stored link.
    const QVariant vinculada =
        primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ ID_ORDEM_RECEBIMENTO FROM "
                                     "TARVO_PEC.ORDEM_COMPRA_GADO "
                                     " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                      ordem);
    b_vincularOrdemRecebimento->SetCaption(vinculada.isNull() ? kVincular : kDesfazer);
    // One lot released for invoicing is enough to lock the link of the whole order.
    const bool liberada =
        !primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_PEC.LOTE_ABATE "
                                      " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO "
                                      "   AND DATA_LIBERACAO_FAT IS NOT NULL FETCH FIRST 1 ROWS ONLY"),
                       ordem)
             .isNull();
    if (!liberada)
        return false;
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             b_vincularOrdemRecebimento, DBEditOrdemRecebimento, bPesquisaOrdemRecebimento})
        c->SetEnabled(false);
    // The caller chooses whether the user is told: a click needs an explanation, while a plain
    // refresh of the controls can stay silent.
    if (avisar)
        aviso(QStringLiteral("Operação não permitida! Ordem de Compra Liberada para Faturamento!"));
    return true;
}

// Links or unlinks according to the button's caption, so AtivaVinculoRecebimento should have set
// it from the database just before. The database work is done by the package; this method keeps
// the button and the loaded record in step with it.
void TF_OrdemCompraDetalhe::VinculaOrdemRecebimento()
{
    if (!pnlOrdemRecebimento->Visible())
        return;
    const QVariant ordem = Campo(ordemSql());
    if (b_vincularOrdemRecebimento->Caption() == kDesfazer) {
        try {
            executa(QStringLiteral(" begin \n"
                                   "  "
                                   "tarvo_pec.pkg_ordem_compra_gado.desvincular_ordem_recebimento(:p_id_"
                                   "ordem_compra_gado);\n"
                                   " end; "),
                    {{QStringLiteral("p_id_ordem_compra_gado"), ordem}});
            // The caption changes only after the procedure has returned without an exception.
            b_vincularOrdemRecebimento->SetCaption(kVincular);
            EditaOrdem();
            // The open record still carries the old receipt number. Clearing it, and then running
            // the exit handler to empty the origin, makes the screen match the unlinked order.
            limpa(MainTable->FieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")));
            DBEditOrdemRecebimentoExit();
        } catch (...) {
            b_vincularOrdemRecebimento->SetCaption(kDesfazer);
            throw;
        }
        return;
    }
    const QVariant recebimento = Campo(QStringLiteral("ID_ORDEM_RECEBIMENTO"));
    // Neither an empty number nor 0 names a receipt order, so the procedure is not called, and the
    // focus goes back to the field if it can take it.
    if (vazioOuZero(recebimento)) {
        aviso(QStringLiteral("Informe a Ordem de Recebimento!"));
        if (DBEditOrdemRecebimento->CanFocus())
            DBEditOrdemRecebimento->SetFocus();
        return;
    }
    try {
        executa(
            QStringLiteral(
                " begin \n"
                "  tarvo_pec.pkg_ordem_compra_gado.vincular_ordem_recebimento(:p_id_ordem_compra_gado, \n"
                "                                                             :p_id_ordem_recebimento ); \n"
                " end; "),
            {{QStringLiteral("p_id_ordem_compra_gado"), ordem},
             {QStringLiteral("p_id_ordem_recebimento"), recebimento}});
        b_vincularOrdemRecebimento->SetCaption(kDesfazer);
    } catch (...) {
        // The caption again offers the action that failed, so the next click repeats it; the
        // exception goes on to the caller.
        b_vincularOrdemRecebimento->SetCaption(kVincular);
        throw;
    }
}

// Receipt orders are kept in the same table as the purchase orders and told apart by TIPO_REGISTRO
// = 'R'. One is offered as long as no row points to it through ID_ORDEM_RECEBIMENTO.
void TF_OrdemCompraDetalhe::bPesquisaOrdemRecebimentoClick()
{
    DBEditOrdemRecebimento->SetFocus();
    // Receipt orders no order has linked yet; the owner's name is the origin of type "C".
    const QVariant escolha = PesquisaGlobal5(
        QStringLiteral(
            "SELECT o.id_ordem_compra_gado \"Código\"       ,decode(o.tipo_procedencia,'C', e.nome, "
            "o.procedencia) \"Procedência\"   FROM tarvo_pec.ordem_compra_gado o       LEFT JOIN "
            "tarvo_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario WHERE o.tipo_registro = "
            "'R'    AND NOT EXISTS (SELECT 1                      FROM tarvo_pec.ordem_compra_gado oc   "
            "                  WHERE oc.id_ordem_recebimento = o.id_ordem_compra_gado) "),
        2);
    // A cancelled search leaves before EditaOrdem, so the order is not touched.
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(DBEditOrdemRecebimento, MainTable->FieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")),
                 escolha);
    DBEditOrdemRecebimentoExit();
}

// Shows the origin of the receipt order whose number is in the record. An empty number or 0 is not
// looked up and leaves the origin empty.
void TF_OrdemCompraDetalhe::DBEditOrdemRecebimentoExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant recebimento = Campo(QStringLiteral("ID_ORDEM_RECEBIMENTO"));
    db::Field* procedencia = MainTable->FieldByName(QStringLiteral("PROCEDENCIA_ORDEM_RECEBIMENTO"));
    const QVariant encontrada =
        vazioOuZero(recebimento)
            ? QVariant()
            : BuscaCampo(QStringLiteral("TARVO_PEC.ORDEM_COMPRA_GADO"), QStringLiteral("PROCEDENCIA"),
                         QStringLiteral("ID_ORDEM_COMPRA_GADO"), QString(), recebimento);
    // When the origin is already right the method stops before EditaOrdem, so merely passing
    // through the field does not start an edit of the order.
    if (procedencia->Value() == encontrada)
        return;
    EditaOrdem();
    atribui(procedencia, encontrada);
}

void TF_OrdemCompraDetalhe::b_vincularOrdemRecebimentoClick()
{
    // A receipt order still being typed counts.
    DS_OrdemCompra->UpdateRecord();
    // Besides testing for released lots, this call sets the caption from the stored link, which
    // VinculaOrdemRecebimento then reads. Swapping the two calls would let an outdated caption
    // choose the action.
    if (AtivaVinculoRecebimento(true))
        return;
    VinculaOrdemRecebimento();
    const QVariant ordem = Campo(ordemSql());
    // Linking and unlinking happen in the database, so the receipt queries are read again.
    // Q_Recebimento comes first because its ID_RECEBIMENTO_GADO is the key for Q_GadoRecebido.
    reabre(Q_Recebimento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_GadoRecebido, QStringLiteral("ID_RECEBIMENTO_GADO"),
           valorDe(Q_Recebimento, QStringLiteral("ID_RECEBIMENTO_GADO")));
    reabre(Q_EspecieGado, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
}

// --- receiving producer and property ---------------------------------------------------------

void TF_OrdemCompraDetalhe::btnPecuaristaRecebClick()
{
    edtPecuaristaReceb->SetFocus();
    const QVariant escolha =
        PesquisaGlobal5(sqlEntidadesDoTipo(true, valorDe(Q_Tipo_Entidade, QStringLiteral("Proprietario"))));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(edtPecuaristaReceb, MainTable->FieldByName(QStringLiteral("CODIGO_ENTIDADE_RECEB")),
                 escolha);
    edtPecuaristaRecebExit();
}

// Turns the typed producer code into an id, then tests that the producer is active and has the
// owner role, and only then fills in the name. The id is what the property search and its
// validation use afterwards.
void TF_OrdemCompraDetalhe::edtPecuaristaRecebExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    EditaOrdem();
    db::Field* codigo = MainTable->FieldByName(QStringLiteral("CODIGO_ENTIDADE_RECEB"));
    db::Field* id = MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB"));
    db::Field* nome = MainTable->FieldByName(QStringLiteral("NOME_ENTIDADE_RECEB"));
    // A blank code is not looked up. A code of 0 passes this test but is treated as empty by the
    // next one, which clears name and id.
    if (!codigo->AsString().trimmed().isEmpty()) {
        AtivaEntidade(codigo->Value());
        atribui(id, idDaEntidade(Q_Entidade));
    }
    // The receiving producer is optional: leaving the field empty is accepted and removes what an
    // earlier code had filled in.
    if (vazioOuZero(codigo->Value())) {
        limpa(nome);
        limpa(id);
        return;
    }
    if (EntidadeAtiva(id->AsFloat()) != 1) {
        erro(QStringLiteral(
            "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
            "Entidades! "));
        // No return follows recusaCampo, here or below, so the rest of the method counts on it not
        // coming back.
        recusaCampo();
    }
    if (!EntidadeComPapel(id->Value(), "Proprietario")) {
        informacao(QStringLiteral("O Código selecionado não é um pecuarista válido! "));
        limpa(nome);
        recusaCampo();
    }
    // Q_Entidade still holds the entity found for this code: a code that is neither empty nor 0
    // has gone through AtivaEntidade above.
    atribui(nome, Q_Entidade->FieldByName(QStringLiteral("NOME"))->Value());
}

void TF_OrdemCompraDetalhe::btnPropriedadeRecebClick()
{
    edtPropriedadeReceb->SetFocus();
    // The list of properties is built for the receiving producer's id, so without a producer there
    // is nothing to list.
    if (vazioOuZero(Campo(QStringLiteral("CODIGO_ENTIDADE_RECEB")))) {
        aviso(QStringLiteral("Informe o pecuarista!!"));
        throw platform::Abort();
    }
    const QVariant escolha =
        PesquisaGlobal5(sqlPropriedadesLivres(Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB"))));
    if (escolha.isNull())
        return;
    EditaOrdem();
    gravaEscolha(edtPropriedadeReceb, MainTable->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")),
                 escolha);
    edtPropriedadeRecebExit();
}

// Checks the property against the receiving producer and against blocking, and looks up its
// description last. A description on screen therefore belongs to a property that passed; an empty
// or 0 property is accepted without one.
void TF_OrdemCompraDetalhe::edtPropriedadeRecebExit()
{
    if (!MainTable || !MainTable->Active())
        return;
    EditaOrdem();
    const QVariant propriedade = Campo(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"));
    db::Field* descricao = MainTable->FieldByName(QStringLiteral("DESC_PROPRIEDADE_RECEBIMENTO"));
    // A refused property keeps its typed id, without a description.
    limpa(descricao);
    if (vazioOuZero(propriedade))
        return;
    // The check against the producer belongs to the order window and is skipped when that window
    // does not exist; the test for a blocked property runs in either case.
    if (F_OrdemCompra &&
        !F_OrdemCompra->ValidaPropriedade(Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB")).toDouble(),
                                          propriedade.toDouble()))
        recusaCampo();
    if (PropriedadeBloqueada(propriedade))
        recusaCampo();
    atribui(descricao, BuscaCampo(QStringLiteral("TARVO_PEC.PROPRIEDADE_RURAL"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("ID_PROPRIEDADE_RURAL"), QString(), propriedade));
}
