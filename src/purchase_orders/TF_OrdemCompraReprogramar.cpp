/*
 * Moves one order to new slaughter and shipping dates and shifts its instalments with it. The
 * button handler validates, asks for confirmation, checks the daily cash when the company uses
 * that control, and then does all the writing in one transaction. The steps share open queries, so
 * their order matters: Q_OrdemCompra is opened by the validation and read again during the write,
 * and Q_FormaPagamentoOLD must be opened before the update to hold the old due dates.
 */
#include "purchase_orders/TF_OrdemCompraReprogramar.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

const QString kLigaReplicacao = QStringLiteral("BEGIN\nTARVO.PKG_RPL.enable_replication_mode ;\nEND ;");
const QString kDesligaReplicacao = QStringLiteral("BEGIN\nTARVO.PKG_RPL.DISABLE_replication_mode ;\nEND ;");

// A blank edit yields a null QDate, which the validation recognises through isValid().
QDate DataDe(const ui::DateEdit* edit)
{
    return edit->IsEmpty() ? QDate() : edit->Date();
}

// The move is not replicated; the mode goes off again whatever happens in between.
class ModoReplicacao
{
public:
    // If this call throws, the object was never built and the destructor does not run, so the mode
    // is not switched off without having been switched on.
    ModoReplicacao() { executa(kLigaReplicacao); }
    ~ModoReplicacao()
    {
        // An exception leaving a destructor would end the program, above all while another one is
        // already unwinding the stack.
        try {
            executa(kDesligaReplicacao);
        } catch (const platform::Exception&) {
            // The failure that got us here is the one to report.
        }
    }
    // A copy would switch the mode off a second time, and too early for the object still in use.
    ModoReplicacao(const ModoReplicacao&) = delete;
    ModoReplicacao& operator=(const ModoReplicacao&) = delete;
};

} // namespace

TF_OrdemCompraReprogramar::TF_OrdemCompraReprogramar(QWidget* owner, double idOrdemCompraGado)
    : TF_Single_Form5(owner), FIDOrdemCompraGado(idOrdemCompraGado)
{
    setObjectName(QStringLiteral("F_OrdemCompraReprogramar"));
    SetCaption(QStringLiteral("Reprogramar para Nova Data de Abate"));
    resize(380, 150);
    btnReprogramar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnReprogramar"), QStringLiteral("&Reprogramar"),
                                         QStringLiteral("Reprogramar ordem de compra para outra data de abate"));
    btnReprogramar->OnClick = [this] { btnReprogramarClick(); };

    auto* painel = new ui::Panel(this, QStringLiteral("Panel1"));
    painel->SetBevelOuter(ui::Panel::Bevel::bvNone);
    painel->SetAlign(ui::Align::alClient);
    Label1 = new ui::Label(painel, QStringLiteral("Label1"), QStringLiteral("Nova Data de Abate"));
    Label1->SetBounds(12, 12, 150, 16);
    edtDataAbate = new ui::DateEdit(painel, QStringLiteral("edtDataAbate"));
    edtDataAbate->SetBounds(12, 30, 120, 22);
    Label2 = new ui::Label(painel, QStringLiteral("Label2"), QStringLiteral("Data Embarque"));
    Label2->SetBounds(160, 12, 150, 16);
    edtDataEmbarque = new ui::DateEdit(painel, QStringLiteral("edtDataEmbarque"));
    edtDataEmbarque->SetBounds(160, 30, 120, 22);
    // Both dates start blank, so the user has to enter them; the validation refuses a missing one.
    edtDataAbate->SetDate(QDate());
    edtDataEmbarque->SetDate(QDate());

    // The left join keeps the order's row when the company has no parameter row, and NVL then
    // turns the absent settings into 0. ABATE_INICIADO becomes 1 as soon as one slaughter record
    // exists for any lot of the order.
    Q_OrdemCompra = novaConsulta(this, "Q_OrdemCompra", QStringLiteral(R"(SELECT C.CODIGO_EMPRESA,
       NVL(P.ACEITE_NEGOCIACAO_FUTURA, 0) ACEITE_NEGOCIACAO_FUTURA,
       NVL(C.NEGOCIACAO_MERCADO_FUTURO, 0) NEGOCIACAO_MERCADO_FUTURO,
       NVL(C.SITUACAO_NEGOCIACAO_M_FUTURO, 'P') SITUACAO_NEGOCIACAO_M_FUTURO,
       CASE WHEN EXISTS (SELECT 1
                           FROM TARVO_PEC.REGISTRO_ABATE R
                           JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
                          WHERE L.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO) THEN 1 ELSE 0 END ABATE_INICIADO
  FROM TARVO_PEC.ORDEM_COMPRA_GADO C
  LEFT JOIN TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA
 WHERE C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"));
    Q_Parametro = novaConsulta(this, "Q_Parametro", QStringLiteral(R"(SELECT C.CODIGO_EMPRESA,
       NVL(P.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA
  FROM TARVO_PEC.ORDEM_COMPRA_GADO C
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA
 WHERE C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"));
    // Returns the stored due date (DATA) beside the one the move would give (NOVA_DATA). A new
    // slaughter date of 10 March with a payment form of 30 days gives 9 April, which then passes
    // through DIA_UTIL.
    Q_FormaPagamento = novaConsulta(this, "Q_FormaPagamento", QStringLiteral(R"(SELECT C.CODIGO_EMPRESA, F.DATA,
       F.VALOR_PARCELA,
       TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL(C.CODIGO_EMPRESA, :DATA_ABATE + NVL(FP.DIAS, 0)) NOVA_DATA
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO C ON C.ID_ORDEM_COMPRA_GADO = F.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY F.DATA)"));
    // Same rows without the projected date; its purpose is to keep the due dates as they were
    // before the update.
    Q_FormaPagamentoOLD = novaConsulta(this, "Q_FormaPagamentoOLD", QStringLiteral(R"(SELECT C.CODIGO_EMPRESA, F.DATA
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO C ON C.ID_ORDEM_COMPRA_GADO = F.ID_ORDEM_COMPRA_GADO
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY F.DATA)"));
    // TRUNC drops the time of the parameter, so the comparison is made with midnight of that day.
    Q_CaixaDisponivel = novaConsulta(this, "Q_CaixaDisponivel", QStringLiteral(R"(SELECT NVL(CAIXA_DISPONIVEL, 0) CAIXA_DISPONIVEL
  FROM TARVO_PEC.ALCADA_COMPRA_DIARIA
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND DATA = TRUNC(:DATA))"));
    // The order's dates and its instalments' due dates; run between the replication switches.
    Q_ExecutaAlteracao = novaConsulta(this, "Q_ExecutaAlteracao", QStringLiteral(R"(UPDATE TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
   SET DATA = CASE WHEN :ATIVA_ALCADA_COMPRA = 1
                   THEN TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL(:CODIGO_EMPRESA,
                          :DATA_ABATE + NVL((SELECT FP.DIAS FROM TARVO_MAT.FORMA_PAGAMENTO FP
                                              WHERE FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO), 0))
                   ELSE :DATA_ABATE + NVL((SELECT FP.DIAS FROM TARVO_MAT.FORMA_PAGAMENTO FP
                                            WHERE FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO), 0)
              END
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"));
}

// All conditions are worked out first and the first true one in the table is reported, so the
// position in the table is the priority of the message. The order is read again on each call, and
// its query stays open for the write.
bool TF_OrdemCompraReprogramar::ValidaReprogramacao()
{
    const QDate hoje = QDate::currentDate();
    const QDate abate = DataDe(edtDataAbate);
    const QDate embarque = DataDe(edtDataEmbarque);
    Q_OrdemCompra->Close();
    Q_OrdemCompra->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = FIDOrdemCompraGado;
    Q_OrdemCompra->Open();
    auto campo = [this](const char* nome) { return Q_OrdemCompra->FieldByName(QString::fromLatin1(nome)); };
    // Today itself is accepted for both dates, since the test is strictly less than. The
    // future-market rule needs all three conditions: the company setting, the order's flag and the
    // state A.
    const struct
    {
        bool falha;
        const char* mensagem;
    } regras[] = {
        {!abate.isValid(), "É obrigatório informar a Nova Data de Abate!"},
        {abate.isValid() && abate < hoje, "A Nova Data de Abate não pode ser menor que HOJE!"},
        {!embarque.isValid(), "É obrigatório informar a Data Embarque!"},
        {embarque.isValid() && embarque < hoje, "A Data Embarque não pode ser menor que HOJE!"},
        {campo("ABATE_INICIADO")->AsInteger() == 1,
         "Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"},
        {campo("ACEITE_NEGOCIACAO_FUTURA")->AsInteger() == 1 && campo("NEGOCIACAO_MERCADO_FUTURO")->AsInteger() == 1 &&
             campo("SITUACAO_NEGOCIACAO_M_FUTURO")->AsString() == QLatin1String("A"),
         "Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"},
    };
    for (const auto& r : regras)
        if (r.falha) {
            erro(QString::fromUtf8(r.mensagem));
            return false;
        }
    return true;
}

// Opened at two moments for different columns: before the move the cash check uses NOVA_DATA,
// after it AjustaSaldos uses DATA, which by then holds the new due dates.
void TF_OrdemCompraReprogramar::AbreFormas(const QDate& novaDataAbate)
{
    Q_FormaPagamento->Close();
    Q_FormaPagamento->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = FIDOrdemCompraGado;
    Q_FormaPagamento->ParamByName(QStringLiteral("DATA_ABATE"))->AsDateTime = novaDataAbate.startOfDay();
    Q_FormaPagamento->Open();
}

// Compares instalment by instalment and stops at the first without cover. An order with no
// instalments passes.
bool TF_OrdemCompraReprogramar::ValidaCaixaDisponivel(const QDate& novaDataAbate)
{
    AbreFormas(novaDataAbate);
    for (Q_FormaPagamento->First(); !Q_FormaPagamento->Eof(); Q_FormaPagamento->Next()) {
        const QVariant novaData = Q_FormaPagamento->FieldByName(QStringLiteral("NOVA_DATA"))->Value();
        Q_CaixaDisponivel->Close();
        Q_CaixaDisponivel->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
            Q_FormaPagamento->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
        Q_CaixaDisponivel->ParamByName(QStringLiteral("DATA"))->Value = novaData;
        Q_CaixaDisponivel->Open();
        // A day with no cash row is refused like a day with too little. An instalment of 5,000
        // fails against 4,999 available and passes against 5,000. The empty test comes first so
        // that the amount is read from an existing row.
        if (Q_CaixaDisponivel->IsEmpty() ||
            Q_FormaPagamento->FieldByName(QStringLiteral("VALOR_PARCELA"))->AsFloat() >
                Q_CaixaDisponivel->FieldByName(QStringLiteral("CAIXA_DISPONIVEL"))->AsFloat()) {
            aviso(QStringLiteral("Não foi possível realizar a repromagração porque não há \"Caixa Disponível\" em ") +
                  novaData.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("!"));
            return false;
        }
    }
    return true;
}

// Calls the balance routine once per row with that row's DATA, so the same code serves the old
// dates and the new ones, depending on the query passed in.
void TF_OrdemCompraReprogramar::AjustaSaldos(db::Query& formas)
{
    for (formas.First(); !formas.Eof(); formas.Next())
        executa(QStringLiteral("begin \n   TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA.AJUSTA_SALDO_NA_DATA(:CODIGO_EMPRESA, "
                               ":DATA_BASE); \nend; "),
                {{QStringLiteral("CODIGO_EMPRESA"), formas.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
                 {QStringLiteral("DATA_BASE"), formas.FieldByName(QStringLiteral("DATA"))->Value()}});
}

void TF_OrdemCompraReprogramar::btnReprogramarClick()
{
    if (!ValidaReprogramacao())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const QDate abate = DataDe(edtDataAbate);
    const QDate embarque = DataDe(edtDataEmbarque);
    Q_Parametro->Close();
    Q_Parametro->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = FIDOrdemCompraGado;
    Q_Parametro->Open();
    // Decides three things below: whether cash is checked, how the due dates are calculated and
    // whether balances are adjusted.
    const bool alcada = Q_Parametro->FieldByName(QStringLiteral("ATIVA_ALCADA_COMPRA"))->AsInteger() == 1;
    if (alcada) {
        if (!ValidaCaixaDisponivel(abate))
            return;
        // Opened before any write; after the update the old due dates could no longer be read from
        // the table.
        Q_FormaPagamentoOLD->Close();
        Q_FormaPagamentoOLD->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = FIDOrdemCompraGado;
        Q_FormaPagamentoOLD->Open();
    }

    // The move and the balances of the old and new dates stand or fall together.
    db::Database& banco = db::Database::Get(Q_ExecutaAlteracao->DatabaseName);
    // A transaction already in progress is joined instead of starting another, and the Commit or
    // Rollback below then ends it as well.
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        {
            // Lives for this inner block, so replication is back on before the balances are
            // adjusted. When a statement here throws, the mode is switched off before the handlers
            // roll back.
            ModoReplicacao replicacao;
            executa(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = :DATA_ABATE, "
                                   "DATA_EMBARQUE = :DATA_EMBARQUE WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                    {{QStringLiteral("DATA_ABATE"), abate.startOfDay()},
                     {QStringLiteral("DATA_EMBARQUE"), embarque.startOfDay()},
                     {QStringLiteral("ID_ORDEM_COMPRA_GADO"), FIDOrdemCompraGado}});
            auto p = [this](const char* nome) { return Q_ExecutaAlteracao->ParamByName(QString::fromLatin1(nome)); };
            p("DATA_ABATE")->AsDateTime = abate.startOfDay();
            p("ID_ORDEM_COMPRA_GADO")->AsFloat = FIDOrdemCompraGado;
            // Relies on Q_OrdemCompra still being open from ValidaReprogramacao.
            p("CODIGO_EMPRESA")->Value = Q_OrdemCompra->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
            // With 1 the update passes the due dates through DIA_UTIL, the same calculation the
            // cash check used; with 0 it adds the days and nothing more.
            p("ATIVA_ALCADA_COMPRA")->AsInteger = alcada ? 1 : 0;
            Q_ExecutaAlteracao->ExecSQL();
        }
        if (alcada) {
            // The old dates come from the rows read before the update. The payment forms are then
            // reopened so that DATA shows the dates just written, and those are adjusted in turn.
            AjustaSaldos(*Q_FormaPagamentoOLD);
            AbreFormas(abate);
            AjustaSaldos(*Q_FormaPagamento);
        }
        banco.Commit();
    } catch (const platform::Abort&) {
        // An Abort is rolled back and passed on without a message, unlike the other errors, which
        // are shown here.
        banco.Rollback();
        throw;
    } catch (const platform::Exception& e) {
        banco.Rollback();
        erro(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ") + e.message());
        // Leaves before the modal result is set, so the window stays open with the dates as typed.
        return;
    }
    // Reached after the commit alone, so mrOk tells the caller that the move is stored.
    SetModalResult(ui::mrOk);
}
