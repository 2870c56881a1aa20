/*
 * Keeps a table from trimmed names to callables and runs the one a setting names. A procedure must
 * be registered before it is called; a lookup that misses raises an exception, which the
 * configuration route turns into a message box.
 */
#include "framework/ProcedimentosImpressao.h"

#include "framework/RotinasBanco.h"
#include "platform/ui/Dialogs.h"

#include <QHash>

namespace {

QHash<QString, ProcedimentoImpressao>& registro()
{
    // Built on the first call, so registrations made while other units initialise their statics
    // find it ready.
    static QHash<QString, ProcedimentoImpressao> procedimentos;
    return procedimentos;
}

} // namespace

void RegistraProcedimentoImpressao(const QString& nome, ProcedimentoImpressao procedimento)
{
    registro().insert(nome.trimmed(), std::move(procedimento));
}

void RemoveProcedimentoImpressao(const QString& nome)
{
    registro().remove(nome.trimmed());
}

void ChamaProcedimentoImpressao(const QString& nome, const QVariantList& argumentos)
{
    const QString chave = nome.trimmed();
    if (chave.isEmpty())
        throw ErroCarregandoDll();
    const auto it = registro().constFind(chave);
    // An empty std::function stored under the name counts as unknown too.
    if (it == registro().constEnd() || !*it)
        throw ErroCarregandoDll();
    // A copy: the procedure may register or remove others while it runs.
    const ProcedimentoImpressao procedimento = *it;
    procedimento(argumentos);
}

bool ImprimePorConfiguracao(const QString& colunaConfig, const QVariantList& argumentos, const QString& mensagem)
{
    try {
        // A null setting becomes an empty name and so ends in the message.
        ChamaProcedimentoImpressao(BuscaValorConfig(colunaConfig).toString(), argumentos);
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg(mensagem, ui::mtError, {ui::mbOK});
        return false;
    }
    return true;
}
