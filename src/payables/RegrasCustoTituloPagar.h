#pragma once
// Rules of the cost distribution of a payable title that need no window: the head's ledger account
// and what it says of the cost object, the total against the title, who may change the rows, the
// minimum term, the entry invoice's hold on its title's rows and the checks a row passes before it
// is written. The entry-invoice windows read the same account through these functions.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Query;
} // namespace db

// --- the head's ledger account (unified chart) -------------------------------------------------

// The account whose CONTA is the head, of the company or of a company whose branch it is, with its
// cost-centre flag (an account without one asks for a cost centre when it has linked objects), the
// number of linked objects, and the single linked object and its description when there is one.
// Parameters codigo_empenho and codigo_empresa.
QString SqlContaContabilEmpenho(const QString& marca);

struct ContaContabilEmpenho
{
    bool existe = false;
    int possuiCentroCusto = 0;
    int possuiObjetoCusto = 0;
    QVariant codigoObjetoCusto;
    QVariant codigoContaContabil;
    QVariant conta;
    QVariant descricao; // of the single linked object
};
// Reads the account from an opened query of SqlContaContabilEmpenho.
ContaContabilEmpenho ContaContabilDe(const db::Query& q);
ContaContabilEmpenho LeContaContabilEmpenho(const QVariant& empenho, const QVariant& empresa);

// What the account says of a row's cost object.
enum class ObjetoDaConta {
    Fixo,  // one linked object with a cost centre: that object, locked
    Livre, // typed or searched
    Nenhum // no cost centre: no object
};
ObjetoDaConta RegraObjetoConta(const ContaContabilEmpenho& conta);

// --- the total --------------------------------------------------------------------------------

// The title value and the sum of its rows compared as the window shows them, in cents; an empty
// text when they agree, else the two-line refusal.
QString ConfereRateio(double valorTitulo, double somaCustos);

// --- who may change the rows -------------------------------------------------------------------

enum class AcaoDistribuicao { Adicionar = 0, Alterar = 1, Excluir = 2 };
struct DireitosDistribuicao
{
    QVariant permiteExcluirDistribFin; // null: the user has no employee row
    QVariant alterarDistribuicao;
};
// The refusal of the user's action on the rows of a title, or an empty text.
QString RecusaDistribuicao(AcaoDistribuicao acao, const DireitosDistribuicao& direitos, bool aprovacaoPagamento,
                           const QString& situacaoAprovacao, const QString& origem);

// --- the minimum term ----------------------------------------------------------------------------

// The company's minimum while the title is unpaid, else 0; a head's own minimum (null: none, or
// below 0) replaces it.
int LimiteDiasVencimento(int minimoEmpresa, bool baixado, const QVariant& minimoEmpenho);

// --- the entry invoice's hold ------------------------------------------------------------------

// True when the rows of the title belong to its entry invoice: an "M" title of an "M" invoice
// entered on or after the configured day.
bool CustoPresoNotaEntrada(const db::Query& titulo);
QString MensagemCustoPresoNotaEntrada();

// The parameters of `parametros` the statement names (the checks share one set of values).
QVariantMap ParametrosUsados(const QString& sql, const QVariantMap& parametros);

// --- the checks of a row before it is written ---------------------------------------------------

// Runs the checks of a cost row of `custo` for the title of `titulo` in their order; each refusal
// shows its message and aborts. Fills ID_HISTORICO and may clear the object the account does not
// take. `unificado`: the chart mode of the dialog.
void VerificaCustoTituloPagar(db::Query& custo, const db::Query& titulo, int unificado);
