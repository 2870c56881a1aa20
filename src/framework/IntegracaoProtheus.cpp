/*
 * Runs the stored procedure that the integration tables name for a resource. The enum value
 * becomes a resource name, the name selects a configured procedure, and an anonymous block calls
 * it on the "Data_Base" session. The two query functions only report whether the integration or a
 * resource is enabled; ExecutaIntegracaoProtheus does not call them and shows a dialog when
 * nothing is configured, so a caller that wants silence asks first.
 */
#include "framework/IntegracaoProtheus.h"

#include "framework/TConexao.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

QString NomeRecursoProtheus(TRecursoIntegracaoProtheus recurso)
{
    // Entries follow the enum's order, because the value is the index: riQUARTEIO is 6 and gives
    // "QUARTEIO". A new enum value needs its name at the same position; a value beyond the table
    // gives an empty text.
    static const char* const nomes[] = {
        "GRUPO",      "FAMILIA",           "PRODUTO",         "RECEBIMENTOANIMAIS", "ACERTOPECUARISTA",
        "ABATE",      "QUARTEIO",          "DESOSSA",         "RECLASSIFICACAO",    "REPROCESSO",
        "INVENTARIO", "ROMANEIOEXPEDICAO", "DEVOLUCAOFISICA", "RECEPCAOPRODUTO"};
    const int i = int(recurso);
    return i >= 0 && i < int(std::size(nomes)) ? QString::fromLatin1(nomes[i]) : QString();
}

bool IntegracaoProtheusAtiva()
{
    // COUNT(*) returns one row even when nothing matches, so the first field is read without an
    // emptiness test.
    db::Query q;
    q.SQL = QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.integracao_api "
                           "WHERE INSTR(UPPER(nome), 'PROTHEUS') > 0 AND url IS NOT NULL");
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

bool RecursoIntegracaoHabilitado(const QString& nomeApi, const QString& nomeRecurso)
{
    return TConexao::RecursoHabilitado(nomeApi, nomeRecurso);
}

bool ExecutaIntegracaoProtheus(TRecursoIntegracaoProtheus recurso, const QString& chave, int operacao,
                               const QString& complemento)
{
    const QString nome = NomeRecursoProtheus(recurso);
    db::Query q;
    // Only the first row is used: when several matching APIs hold the resource, the lowest
    // id_integracao_recurso wins. An API without a url counts as not configured.
    q.SQL = QStringLiteral(R"(SELECT r.stored_procedure
  FROM TARVO_MAT.integracao_recurso r
  JOIN TARVO_MAT.integracao_api a ON a.id_integracao_api = r.id_integracao_api
 WHERE r.nome_recurso = :nome_recurso
   AND INSTR(UPPER(a.nome), 'PROTHEUS') > 0
   AND a.url IS NOT NULL
 ORDER BY r.id_integracao_recurso)");
    q.ParamByName(QStringLiteral("nome_recurso"))->AsString = nome;
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Recurso (") + nome +
                           QStringLiteral(") não lozalizado no Console de Integração. Por favor verifique."),
                       ui::mtInformation, {ui::mbOK});
        return false;
    }
    // Trimmed first because the pattern below accepts no blanks. It takes up to three dotted
    // parts: "A.B.C" passes, "A.B.C.D" does not.
    const QString procedimento = q.Fields(0)->AsString().trimmed();

    // The configured name goes into the block's text: only a plain, optionally qualified
    // procedure name is accepted there; every value is bound.
    static const QRegularExpression identificador(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*){0,2}$"));
    if (!identificador.match(procedimento).hasMatch()) {
        ui::MessageDlg(QStringLiteral("Procedimento de integração inválido para o recurso (") + nome +
                           QStringLiteral("). Por favor verifique o Console de Integração."),
                       ui::mtInformation, {ui::mbOK});
        return false;
    }
    // Any other operacao binds an empty text, and the procedure is still called.
    const QString letra = operacao == 0   ? QStringLiteral("I")
                          : operacao == 1 ? QStringLiteral("U")
                          : operacao == 2 ? QStringLiteral("D")
                                          : QString();
    // Only this resource's procedure takes a third argument. The same flag governs the block's
    // text and the bind list, which must name the same parameters; for the others complemento is
    // ignored.
    const bool comComplemento = recurso == riRECLASSIFICACAO;
    const QString bloco =
        QStringLiteral(" BEGIN \n   ") + procedimento + QStringLiteral("(:chave, :operacao") +
        (comComplemento ? QStringLiteral(", :complemento") : QString()) + QStringLiteral(");\nEND;");
    db::Binds valores;
    valores.set(QStringLiteral("chave"), chave);
    valores.set(QStringLiteral("operacao"), letra);
    if (comComplemento)
        valores.set(QStringLiteral("complemento"), complemento);
    // True means the block ran without raising; a platform::Exception from it ends here as a
    // message and false.
    try {
        db::Database::Get(QStringLiteral("Data_Base")).session().Execute(bloco, valores);
    } catch (const platform::Exception& e) {
        ui::MessageDlg(e.message(), ui::mtInformation, {ui::mbOK});
        return false;
    }
    return true;
}
