#include "bank_slips/ApoioBanco.h"

#include "bank_slips/TF_Banco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace banco {

const QVector<ColunaCheque>& ColunasCheque()
{
    static const QVector<ColunaCheque> colunas = [] {
        QVector<ColunaCheque> c{{QStringLiteral("QUANTIDADE_LINHAS"), 0},
                                {QStringLiteral("LARGURA"), 0},
                                {QStringLiteral("IMPRESSAO_OITAVOS"), 0},
                                {QStringLiteral("QUANTIDADE_CHEQUES"), 1}};
        for (const char* item : {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO"}) {
            const QString nome = QString::fromLatin1(item);
            c << ColunaCheque{QStringLiteral("LINHA_") + nome, 0} << ColunaCheque{QStringLiteral("COLUNA_") + nome, 0}
              << ColunaCheque{QStringLiteral("COLUNA_%1_CHEQUE2").arg(nome), 0}
              << ColunaCheque{QStringLiteral("COLUNA_%1_CHEQUE3").arg(nome), 0};
        }
        return c;
    }();
    return colunas;
}

db::DataSource* RegistroBanco()
{
    return F_Banco ? F_Banco->DS_MainTable : nullptr;
}

QVariant PrimeiroValor(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    q.SQL = sql;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

bool Editando(const db::Query* q)
{
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

} // namespace banco
