#pragma once
// The cached-update statements of a payment-line grid (TARVO_PEC.ACERTO_FORMA_PAGAMENTO):
// every window writes the same columns, under its own program tag, plus the few it owns.
#include <QStringList>

class QObject;

namespace db {
class UpdateSql;
}

// extrasInsercao are written only when a line is added; extrasAlteracao on both.
db::UpdateSql* AtualizacaoFormaPagamento(QObject* dono, const QString& programa,
                                         const QStringList& extrasInsercao = {},
                                         const QStringList& extrasAlteracao = {});
