// Supplier Pay financing around the issue of outgoing invoices: the pre-authorisation revalidated
// before the send, the billing and the slips asked after it, the billing cancelled with the invoice.
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"

namespace {

// Form 2 of the credit analysis is the Supplier Pay financing. With filtrarAutorizada 1 an
// invoice counts once authorised, and an FS-DA one while still in processing when its
// credit-analysis type bills such invoices.
const char kSupplierPayClientes[] = R"(SELECT NF.ID_NOTA_FISCAL,
       NF.ESPECIE || ' ' || NF.NUMERO_DOCUMENTO AS DOCUMENTO
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  JOIN TARVO_FIN.TIPO_ANALISE_CREDITO TAC ON TAC.FORMA_ANALISE_CREDITO = C.FORMA_ANALISE_CREDITO
 WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
   AND C.FORMA_ANALISE_CREDITO = 2
   AND (:filtrarAutorizada = 0
        OR (NF.SITUACAO = 'A' AND NVL(NF.FORMA_EMISSAO, 0) <> 5)
        OR (NF.SITUACAO = 'A' AND NF.FORMA_EMISSAO = 5 AND NVL(TAC.SUPPLIER_ENVIO_NFE_FSDA, 0) = 0)
        OR (NF.SITUACAO IN ('P', 'A') AND NF.FORMA_EMISSAO = 5 AND TAC.SUPPLIER_ENVIO_NFE_FSDA = 1))
 ORDER BY NF.ID_NOTA_FISCAL)";

// Returns a row only while a billing is still to be cancelled: the order has a transaction code,
// the invoice has its cancellation date and SUPPLIER_PAY_DATA_CANCELADA is empty. Once that last
// date is filled, a repeated call finds nothing. The inner join also leaves out an invoice without
// an order.
const char kSupplierNotaCancelamento[] = R"(SELECT NF.ID_NOTA_FISCAL
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
 WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND P.SUPPLIER_CODIGO_TRANSACAO IS NOT NULL
   AND NF.DATA_CANCELAMENTO IS NOT NULL
   AND P.SUPPLIER_PAY_DATA_CANCELADA IS NULL
   AND C.FORMA_ANALISE_CREDITO = 2)";

const QColor kVerde = Qt::darkGreen;

db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// One package step for one invoice, a unit of its own unless the caller's is open.
void executaPasso(db::Query& passo, double idNota)
{
    // The same prepared query serves one invoice after another, so its parameter is set again just
    // before each execution.
    UnidadeDeTrabalho(banco(), [&] {
        passo.ParamByName(QStringLiteral("p_id_nota_fiscal"))->AsFloat = idNota;
        passo.ExecSQL();
    });
}

QString mensagemUsuario(const std::exception& e)
{
    return RetornaMensagemErroPkg(MensagemErro(e));
}

} // namespace

// Has to run before any other method here, as it creates the queries they use. It also sets up the
// slip queries through montaBoletosNotas, so one call prepares both.
void TF_eDoc::montaSupplierPay()
{
    // Only the procedure name goes into the text; the invoice stays a bound parameter.
    // "enviarfaturamento" gives "BEGIN
    // TARVO_VEN.PKG_SUPPLIER_PAY.enviarfaturamento(:p_id_nota_fiscal); END;".
    auto passo = [this](const char* nome, const char* procedimento) {
        return CriaConsulta(this, QLatin1String(nome),
                            QStringLiteral("BEGIN TARVO_VEN.PKG_SUPPLIER_PAY.%1(:p_id_nota_fiscal); END;")
                                .arg(QLatin1String(procedimento)));
    };
    Q_SupplierPayClientes =
        CriaConsulta(this, QStringLiteral("Q_SupplierPayClientes"), QString::fromUtf8(kSupplierPayClientes));
    Q_SupplierNotaCancelamento = CriaConsulta(this, QStringLiteral("Q_SupplierNotaCancelamento"),
                                              QString::fromUtf8(kSupplierNotaCancelamento));
    Q_SupplierPayPreAutorizacao = passo("Q_SupplierPayPreAutorizacao", "revalidarpreautorizacao");
    Q_SupplierPayFaturamento = passo("Q_SupplierPayFaturamento", "enviarfaturamento");
    Q_SupplierPayBoletos = passo("Q_SupplierPayBoletos", "solicitarboletos");
    Q_SupplierPayCancelamento = passo("Q_SupplierPayCancelamento", "cancelarfaturamento");
    montaBoletosNotas();
}

// Lists the Supplier Pay invoices among those stored under key 1, which must be filled beforehand.
// With 0 the situation is ignored; with 1 the conditions on situation and issue form apply.
// Closing first makes the query run again, so changes of situation since the last step are seen.
void TF_eDoc::abreSupplierPayClientes(int filtrarAutorizada)
{
    Q_SupplierPayClientes->Close();
    Q_SupplierPayClientes->ParamByName(QStringLiteral("filtrarAutorizada"))->AsInteger = filtrarAutorizada;
    Q_SupplierPayClientes->Open();
}

// Runs before the send, when no invoice is authorised yet, and therefore asks for the list without
// the situation filter. The first refusal throws, so the invoices after it are not checked and the
// caller must not go on sending.
void TF_eDoc::ValidaPreAutorizacaoSupplierPay()
{
    abreSupplierPayClientes(0);
    if (Q_SupplierPayClientes->IsEmpty())
        return;
    for (Q_SupplierPayClientes->First(); !Q_SupplierPayClientes->Eof(); Q_SupplierPayClientes->Next()) {
        exibirLog(QStringLiteral("Supplier Pay - Validando Pré-Autorizações...") +
                  Q_SupplierPayClientes->FieldByName(QStringLiteral("DOCUMENTO"))->AsString());
        try {
            executaPasso(*Q_SupplierPayPreAutorizacao,
                         Q_SupplierPayClientes->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat());
        } catch (const std::exception& e) {
            // Nothing of the lot has gone out yet: the send stops here.
            throw platform::Exception(mensagemUsuario(e));
        }
        exibirLog(QString(), kVerde);
        exibirLog(QStringLiteral("Supplier Pay - Pré-Autorizações - Ok"), kVerde);
    }
}

// Each invoice is billed separately and a failure does not stop the rest. If the second of three
// fails, the first and third are still billed, while the second is set back to processing and its
// message is shown in red.
void TF_eDoc::EnviaFaturamentoSupplierPay()
{
    abreSupplierPayClientes(1);
    for (Q_SupplierPayClientes->First(); !Q_SupplierPayClientes->Eof(); Q_SupplierPayClientes->Next()) {
        // Read before the try because the handler needs the same id to change the situation.
        const double id = Q_SupplierPayClientes->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat();
        exibirLog(QStringLiteral("Supplier Pay - Enviando Faturamento ...") +
                  Q_SupplierPayClientes->FieldByName(QStringLiteral("DOCUMENTO"))->AsString());
        try {
            executaPasso(*Q_SupplierPayFaturamento, id);
            exibirLog(QStringLiteral("Supplier Pay - Faturamento OK"), kVerde);
        } catch (const std::exception& e) {
            // An invoice not billed goes back to processing, for the resolve to bill it again.
            edoc::setarSituacaoNFeProcessamento(id);
            exibirLog(mensagemUsuario(e), Qt::red);
        }
    }
}

// A refused slip request is only logged. Unlike a failed billing it does not touch the situation
// of the invoice, and the loop goes on to the next one.
void TF_eDoc::SolicitaBoletosSupplierPay()
{
    // The list is read again instead of reusing that of the billing, so an invoice whose situation
    // has changed in between is judged by its new one.
    abreSupplierPayClientes(1);
    for (Q_SupplierPayClientes->First(); !Q_SupplierPayClientes->Eof(); Q_SupplierPayClientes->Next()) {
        exibirLog(QStringLiteral("Supplier Pay - Solicitando Boletos ...") +
                  Q_SupplierPayClientes->FieldByName(QStringLiteral("DOCUMENTO"))->AsString());
        try {
            executaPasso(*Q_SupplierPayBoletos,
                         Q_SupplierPayClientes->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat());
            exibirLog(QStringLiteral("Supplier Pay - Boletos Ok"), kVerde);
        } catch (const std::exception& e) {
            exibirLog(mensagemUsuario(e), Qt::red);
        }
    }
}

// Expects the cancellation date to be stored on the invoice already; without it the query finds
// nothing and the call returns quietly. The same happens for an invoice not financed this way, so
// callers need not test for that first.
void TF_eDoc::CancelaFaturamentoSupplierPay(double id_nota_fiscal)
{
    Q_SupplierNotaCancelamento->Close();
    Q_SupplierNotaCancelamento->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat = id_nota_fiscal;
    Q_SupplierNotaCancelamento->Open();
    // The answer is kept in a flag so the query can be closed before the package runs.
    const bool pendente = !Q_SupplierNotaCancelamento->IsEmpty();
    Q_SupplierNotaCancelamento->Close();
    if (!pendente)
        return;
    exibirLog(QStringLiteral("Supplier Pay - Solicitando Cancelamento ..."));
    try {
        // Inside a caller's unit of work the commit is the caller's.
        executaPasso(*Q_SupplierPayCancelamento, id_nota_fiscal);
    } catch (const std::exception& e) {
        // The message is taken from the original error before the situation is changed. The caller
        // then receives that message as an exception, so unlike the billing and the slips a failed
        // cancellation interrupts it.
        const QString mensagem = mensagemUsuario(e);
        edoc::setarSituacaoNFeProcessamento(id_nota_fiscal);
        throw platform::Exception(mensagem);
    }
    // Reached only when the package call ended without an error, since the handler above rethrows.
    exibirLog(QStringLiteral("Supplier Pay - Cancelamento Ok"), kVerde);
}
