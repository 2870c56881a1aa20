/*
 * Builds the insert, update and delete texts for payment lines from lists of column names. The
 * insert's column and value lists come from one list, so they stay aligned when a window brings
 * extra columns. The function runs nothing itself: it hands back an object with the three texts,
 * whose parameters are named after the columns.
 */
#include "settlement/AtualizacaoFormaPagamento.h"

#include "platform/db/UpdateSql.h"

db::UpdateSql* AtualizacaoFormaPagamento(QObject* dono, const QString& programa,
                                         const QStringList& extrasInsercao,
                                         const QStringList& extrasAlteracao)
{
    const QString marca = QStringLiteral("/*PRG# ") + programa + QStringLiteral("*/");
    // These nine are written on every insert; the three missing from the update list below are the
    // key, ID_ACERTO and SITUACAO_PAGAMENTO.
    QStringList colunas{QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"),
                        QStringLiteral("ID_ACERTO"),
                        QStringLiteral("CODIGO_FORMA_PAGAMENTO"),
                        QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                        QStringLiteral("DATA"),
                        QStringLiteral("PERCENTAGEM"),
                        QStringLiteral("VALOR"),
                        QStringLiteral("CODIGO_EMPENHO"),
                        QStringLiteral("SITUACAO_PAGAMENTO")};
    // Both lists go into the insert, so a column must stand in one of them only, or the INSERT
    // would name it twice.
    colunas << extrasInsercao << extrasAlteracao;
    QStringList valores;
    // Goes through the columns in their order, because VALUES matches them by position. DATA has
    // to be bound as DD/MM/YYYY text, while the others are bound as they are.
    for (const QString& c : colunas)
        valores << (c == QLatin1String("DATA") ? QStringLiteral("TO_DATE(:DATA, 'DD/MM/YYYY')") : ':' + c);

    QStringList alteradas{QStringLiteral("CODIGO_FORMA_PAGAMENTO = :CODIGO_FORMA_PAGAMENTO"),
                          QStringLiteral("SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO"),
                          QStringLiteral("DATA = TO_DATE(:DATA, 'DD/MM/YYYY')"),
                          QStringLiteral("PERCENTAGEM = :PERCENTAGEM"),
                          QStringLiteral("VALOR = :VALOR"),
                          QStringLiteral("CODIGO_EMPENHO = :CODIGO_EMPENHO")};
    // An extra named OBS adds OBS and :OBS to the insert and "OBS = :OBS" to the update.
    for (const QString& c : extrasAlteracao)
        alteradas << c + QStringLiteral(" = :") + c;

    auto* upd = new db::UpdateSql(dono);
    upd->InsertSQL = QStringLiteral("INSERT %1 INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (%2) VALUES (%3)")
                         .arg(marca, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    // The row is found by the key's OLD_ parameter, the value it had before the edit, and the key
    // itself is not among the columns set.
    upd->ModifySQL = QStringLiteral("UPDATE %1 TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET %2 "
                                    "WHERE ID_ACERTO_FORMA_PAGAMENTO = :OLD_ID_ACERTO_FORMA_PAGAMENTO")
                         .arg(marca, alteradas.join(QStringLiteral(", ")));
    upd->DeleteSQL = QStringLiteral("DELETE %1 FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                    "WHERE ID_ACERTO_FORMA_PAGAMENTO = :OLD_ID_ACERTO_FORMA_PAGAMENTO")
                         .arg(marca);
    return upd;
}
