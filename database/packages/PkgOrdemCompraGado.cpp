// TARVO_PEC.PKG_ORDEM_COMPRA_GADO: the state changes of a cattle purchase order, its state
// labels, the modification of an approved order, the link to a receipt order and the price
// lines of a lot negotiated by live weight.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// Registers the order's procedures under one prefix and runs them as SQL on the caller's engine.
// The state changes are data: each row of the transition table becomes a procedure, and a single
// routine checks the current state and then writes the row's columns. The other procedures carry
// their own statements. ID_MODIFICA_OC on the order links the modification steps: the log sets it,
// the approval request reads it, and APROVAR closes that modification and clears it. Checks that
// can refuse come before the first write, and nothing here commits.
const QString kPkg = QStringLiteral("TARVO_PEC.PKG_ORDEM_COMPRA_GADO.");

// Walks the table for an exact, case-sensitive match. An unknown code gives a null string, which
// DESCRICAO_SITUACAO turns into a SQL null and which leaves the label blank in a refusal message.
QString descricaoSituacao(const QString& situacao)
{
    struct Rotulo
    {
        const char* codigo;
        const char* texto;
    };
    static const Rotulo rotulos[] = {
        {"PE", "Pendente"}, {"FE", "Fechado"},   {"AP", "Aprovado"},
        {"RE", "Recebido"}, {"AC", "Calculado"}, {"CA", "Cancelado"},
    };
    for (const Rotulo& r : rotulos)
        if (situacao == QLatin1String(r.codigo))
            return QString::fromUtf8(r.texto);
    return QString();
}

// Raises 20001 when the order does not exist, so a caller that gets a value back knows the row is
// there. Two callers drop the result and use it for that check alone. An existing order with a
// null state gives an empty string.
QString situacaoDaOrdem(Engine& engine, const QVariant& id)
{
    const db::sqlite::Result r = query(
        engine,
        QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
        {{QStringLiteral("ID"), id}});
    if (r.rowCount() == 0)
        raise(20001, QStringLiteral("Ordem de Compra %1 não encontrada.").arg(id.toLongLong()));
    return r.at(0, 0).toString();
}

// The SET list is spliced into the statement as text, which is what lets it hold SYSDATE, USER and
// TRUNC. It must therefore be fixed SQL from the transition table and never a value received from
// a caller; only the id is bound.
void gravaSituacao(Engine& engine, const QVariant& id, const QString& sets)
{
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET %1 WHERE ID_ORDEM_COMPRA_GADO = :ID")
              .arg(sets),
          {{QStringLiteral("ID"), id}});
}

// One state change: the states it leaves from, the state it leaves behind, the columns it sets.
struct Transicao
{
    // Suffix of the registered procedure name. It is also compared with CANCELAR, APROVAR and
    // CALCULAR to switch on their extra handling, so renaming a row means changing those
    // comparisons too.
    const char* nome;
    const char* origem;   // required state, or empty
    const char* proibida; // state it refuses, or empty
    // UTF-8 text, decoded when the refusal is raised; a message may leave out %2.
    const char* recusa;   // message when refused (%1 the order, %2 the current label)
    const char* colunas;  // SET list, SITUACAO included
};

// Each row fills either the required or the refused state, not both. A row with a refused state
// accepts every other one. The undo rows go to a fixed state and do not recall the earlier one:
// DESFAZER_CANCELAR leaves 'PE' whatever the order was before, and DESFAZER_APROVAR leaves 'FE'
// with a new closing date and user. The registered procedures keep references to these rows, so
// the table must live as long as the program.
const Transicao kTransicoes[] = {
    {"FECHAR", "", "FE", "A Ordem de Compra %1 já está Fechada.",
     "SITUACAO = 'FE', DATA_FECHAMENTO = TRUNC(SYSDATE), USUARIO_FECHAMENTO = USER"},
    {"DESFAZER_FECHAR", "FE", "", "A Ordem de Compra %1 não está Fechada (situação %2).",
     "SITUACAO = 'PE', DATA_FECHAMENTO = NULL, USUARIO_FECHAMENTO = NULL"},
    {"CANCELAR", "", "CA", "A Ordem de Compra %1 já está Cancelada.",
     "SITUACAO = 'CA', DATA_FECHAMENTO = NULL, USUARIO_FECHAMENTO = NULL"},
    {"DESFAZER_CANCELAR", "CA", "", "A Ordem de Compra %1 não está Cancelada (situação %2).",
     "SITUACAO = 'PE'"},
    {"CALCULAR", "", "AC", "A Ordem de Compra %1 já está Calculada.", "SITUACAO = 'AC'"},
    {"DESFAZER_CALCULAR", "AC", "", "A Ordem de Compra %1 não está Calculada (situação %2).",
     "SITUACAO = 'RE'"},
    {"APROVAR", "", "AP", "A Ordem de Compra %1 já está Aprovada.",
     "SITUACAO = 'AP', DATA_APROVACAO = SYSDATE, USUARIO_APROVACAO = USER, ID_MODIFICA_OC = NULL"},
    {"DESFAZER_APROVAR", "AP", "", "A Ordem de Compra %1 não está Aprovada (situação %2).",
     "SITUACAO = 'FE', DATA_APROVACAO = NULL, USUARIO_APROVACAO = NULL, "
     "DATA_FECHAMENTO = TRUNC(SYSDATE), USUARIO_FECHAMENTO = USER"},
};

// Runs one row of the table: read the state, refuse if the row does not allow it, do the extra
// work of CANCELAR or APROVAR, then write the columns. The write comes last because it replaces
// what the earlier steps read.
void executaTransicao(Engine& engine, const Transicao& t, const QVariant& id)
{
    const QString atual = situacaoDaOrdem(engine, id);
    // An empty text switches its half of the test off. FECHAR on an 'FE' order has no required
    // state but meets its refused one, so it is refused; DESFAZER_FECHAR on an 'AP' order is
    // refused because 'AP' is not the required 'FE', and the message ends in "(situação
    // Aprovado)".
    const bool recusada = (*t.origem && atual != QLatin1String(t.origem)) ||
                          (*t.proibida && atual == QLatin1String(t.proibida));
    // Plain replacement leaves a message without %2 as it is, where QString::arg would warn about
    // the missing placeholder.
    if (recusada)
        raise(20002, QString::fromUtf8(t.recusa)
                         .replace(QLatin1String("%1"), QString::number(id.toLongLong()))
                         .replace(QLatin1String("%2"), descricaoSituacao(atual)));
    // An order with cattle receipts or producer invoices cannot be cancelled, since those rows
    // would go on pointing at it; they have to be removed first.
    if (QLatin1String(t.nome) == QLatin1String("CANCELAR")) {
        // Both counts are added in one query, so a single row in either table is enough to refuse.
        const QVariant lancados = scalar(
            engine,
            QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM TARVO_PEC.RECEBIMENTO_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID) + "
                "       (SELECT COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_ORDEM_COMPRA_GADO = "
                ":ID) FROM DUAL"),
            {{QStringLiteral("ID"), id}});
        if (lancados.toLongLong() > 0)
            raise(20007,
                  QString::fromUtf8(
                      "Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para esta "
                      "Ordem de Compra,antes de Cancelar a Ordem de Compra é necessário que o "
                      "Recebimento e/ou Notas Fiscais sejam excluídos!"));
    }
    // This must run before the final write: the subquery finds the modification through
    // ID_MODIFICA_OC, which the APROVAR columns set to null. On a first approval the link is null,
    // no row matches and nothing is updated.
    if (QLatin1String(t.nome) == QLatin1String("APROVAR")) {
        // Approving again closes the open modification of the order.
        query(
            engine,
            QStringLiteral("UPDATE TARVO_PEC.MODIFICA_OC SET SITUACAO = 'P', DATA_APROVACAO = SYSDATE, "
                           "USUARIO_APROVACAO = USER "
                           " WHERE ID_MODIFICA_OC = (SELECT ID_MODIFICA_OC FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                           "                          WHERE ID_ORDEM_COMPRA_GADO = :ID)"),
            {{QStringLiteral("ID"), id}});
    }
    gravaSituacao(engine, id, QString::fromUtf8(t.colunas));
}

// Opens a modification and copies the order's items and payment terms into it as they stand now,
// so the values from before the change are kept. It has to be called before the order is edited.
void geraLogModificacao(Engine& engine, const QVariant& id)
{
    const QVariant aberta =
        scalar(engine,
               QStringLiteral(
                   "SELECT ID_MODIFICA_OC FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
               {{QStringLiteral("ID"), id}});
    // Called only for its error: it makes an unknown order raise instead of passing for one
    // without an open modification.
    situacaoDaOrdem(engine, id);
    if (!aberta.isNull())
        return; // one open modification at a time
    // Drawn once and shared by the header, both copies and the link on the order; another NEXTVAL
    // would give them different ids.
    const QVariant novo = scalar(engine, QStringLiteral("SELECT TARVO_PEC.SQ_MODIFICA_OC.NEXTVAL FROM DUAL"));
    const QVariantMap binds{{QStringLiteral("ID"), id}, {QStringLiteral("M"), novo}};
    query(engine,
          QStringLiteral("INSERT INTO TARVO_PEC.MODIFICA_OC (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO, SITUACAO, "
                         "DATA, USUARIO) "
                         "VALUES (:M, :ID, 'A', SYSDATE, USER)"),
          binds);
    // INSERT from SELECT copies each item under the new id; an order without items just adds no
    // rows.
    query(engine,
          QStringLiteral(
              "INSERT INTO TARVO_PEC.MODIFICA_OC_ITEM (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO, "
              "ID_ITEM_ORDEM_COMPRA_GADO, "
              "       ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA) "
              "SELECT :M, ID_ORDEM_COMPRA_GADO, ID_ITEM_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE, "
              "PESO_MEDIO, "
              "       VALOR_ARROBA FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
          binds);
    query(engine,
          QStringLiteral("INSERT INTO TARVO_PEC.MODIFICA_OC_PRAZO (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO, "
                         "       ID_FORMA_PAGAMEN_ORDEM_COMPRA, CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, DATA) "
                         "SELECT :M, ID_ORDEM_COMPRA_GADO, ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                         "CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, DATA "
                         "  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :ID"),
          binds);
    // This link is what makes the next call return early and what lets the approval request and
    // APROVAR find the modification. APROVAR clears it, after which a new one can be opened.
    query(engine,
          QStringLiteral(
              "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_MODIFICA_OC = :M WHERE ID_ORDEM_COMPRA_GADO = :ID"),
          binds);
}

// Ties a receipt order to a purchase order and moves its cattle receipts over. Both kinds of order
// are rows of the same table, told apart by TIPO_REGISTRO, so both ids refer to
// ID_ORDEM_COMPRA_GADO.
void vinculaOrdemRecebimento(Engine& engine, const QVariant& id, const QVariant& recebimento)
{
    situacaoDaOrdem(engine, id);
    const QVariantMap binds{{QStringLiteral("ID"), id}, {QStringLiteral("R"), recebimento}};
    const QVariant tipo =
        scalar(engine,
               QStringLiteral(
                   "SELECT TIPO_REGISTRO FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :R"),
               binds);
    // A row of another type is reported as not found, as is one whose type is null.
    if (tipo.toString() != QLatin1String("R"))
        raise(20003, QStringLiteral("Ordem de Recebimento %1 não encontrada.").arg(recebimento.toLongLong()));
    // A receipt order belongs to one purchase order at a time. Leaving out :ID lets the same link
    // be made again without an error, and MIN gives null when no other order holds it.
    const QVariant outra =
        scalar(engine,
               QStringLiteral("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                              " WHERE ID_ORDEM_RECEBIMENTO = :R AND ID_ORDEM_COMPRA_GADO <> :ID"),
               binds);
    if (!outra.isNull())
        raise(20004, QStringLiteral("Ordem de Recebimento %1 já vinculada à Ordem de Compra %2.")
                         .arg(recebimento.toLongLong())
                         .arg(outra.toLongLong()));
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_RECEBIMENTO = :R WHERE "
                         "ID_ORDEM_COMPRA_GADO = :ID"),
          binds);
    // The receipts change owner here; until now they carried the receipt order's id in the same
    // column.
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET ID_ORDEM_COMPRA_GADO = :ID WHERE "
                         "ID_ORDEM_COMPRA_GADO = :R"),
          binds);
}

// Reverses the link. The receipt order's id is read first because the last statement erases it and
// the receipts need it to go back; an order without a link is left untouched.
void desvinculaOrdemRecebimento(Engine& engine, const QVariant& id)
{
    const QVariant recebimento = scalar(
        engine,
        QStringLiteral(
            "SELECT ID_ORDEM_RECEBIMENTO FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
        {{QStringLiteral("ID"), id}});
    if (recebimento.isNull())
        return;
    const QVariantMap binds{{QStringLiteral("ID"), id}, {QStringLiteral("R"), recebimento}};
    // The receipts the order holds go back to the receipt order they came with.
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET ID_ORDEM_COMPRA_GADO = :R WHERE "
                         "ID_ORDEM_COMPRA_GADO = :ID"),
          binds);
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_RECEBIMENTO = NULL WHERE "
                         "ID_ORDEM_COMPRA_GADO = :ID"),
          binds);
}

// Live-weight price lines of a lot: one per species of the order, the farm weight shared by
// head count and the negotiated yield applied, priced at the item's negotiated value.
void geraPrecosLote(Engine& engine, const QVariant& lote)
{
    const QVariantMap binds{{QStringLiteral("L"), lote}};
    // Columns read below: 0 the order, 1 the farm weight, 2 the yield in percent, 3 the billing
    // release date. A null weight or yield counts as 0 and gives lines with zero weights, not an
    // error.
    const db::sqlite::Result l = query(engine,
                                       QStringLiteral("SELECT ID_ORDEM_COMPRA_GADO, NVL(PESO_FAZENDA, 0), "
                                                      "NVL(RENDIMENTO_NEGOCIADO, 0), DATA_LIBERACAO_FAT "
                                                      "  FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L"),
                                       binds);
    if (l.rowCount() == 0)
        raise(20005, QStringLiteral("Lote de Abate %1 não encontrado.").arg(lote.toLongLong()));
    // Once the lot is released for billing its price lines are frozen, so the refusal must come
    // before the delete.
    if (!l.at(0, 3).isNull())
        raise(20006, QStringLiteral("Lote de Abate %1 liberado para faturamento.").arg(lote.toLongLong()));
    // Only the 'V' lines are replaced, which makes the procedure repeatable and leaves lines of
    // other weight types alone.
    query(
        engine,
        QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L AND TIPO_PESO = 'V'"),
        binds);
    // Each order item with a positive quantity gives one line. With a farm weight of 10000, a
    // yield of 50 and items of 30 and 20 head, the total is 50: the first line gets 10000 * 30 /
    // 50 = 6000 and a net 3000, the second 4000 and 2000. The net weight is worked out from the
    // unrounded share, and each line is rounded by itself, so the sum may differ slightly from the
    // farm weight. T.TOTAL > 0 keeps the division from meeting zero.
    query(engine,
          QStringLiteral(
              "INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, "
              "ID_ESPECIE_GADO, "
              "       ID_ESPECIE_GADO_NOTA, ESPECIE_PAUTA, QUANTIDADE, QUANTIDADE_ACERTO, PESO, "
              "       PERCENTUAL_APROVEITAMENTO, PESO_LIQUIDO, VALOR_UNITARIO_ORIGINAL, VALOR_UNITARIO) "
              "SELECT TARVO_PEC.SQ_LOTE_ABATE_PRECO.NEXTVAL, :L, 'V', I.ID_ESPECIE_GADO, I.ID_ESPECIE_GADO, "
              "       I.ID_ESPECIE_GADO, I.QUANTIDADE, I.QUANTIDADE, ROUND(:P * I.QUANTIDADE / T.TOTAL, 3), "
              ":R, "
              "       ROUND(:P * I.QUANTIDADE / T.TOTAL * :R / 100, 3), I.VALOR_ARROBA, I.VALOR_ARROBA "
              "  FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I, "
              "       (SELECT SUM(QUANTIDADE) TOTAL FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO "
              "         WHERE ID_ORDEM_COMPRA_GADO = :O) T "
              " WHERE I.ID_ORDEM_COMPRA_GADO = :O AND T.TOTAL > 0 AND I.QUANTIDADE > 0"),
          {{QStringLiteral("L"), lote},
           {QStringLiteral("O"), l.at(0, 0)},
           {QStringLiteral("P"), l.at(0, 1)},
           {QStringLiteral("R"), l.at(0, 2)}});
}

} // namespace

void RegisterOrdemCompraGado(db::sqlite::PackageRegistry& registry)
{
    for (const Transicao& t : kTransicoes) {
        // CALCULAR also takes the company; the state change does not depend on it.
        const bool comEmpresa = QLatin1String(t.nome) == QLatin1String("CALCULAR");
        QVector<ParamMode> modes{ParamMode::In};
        if (comEmpresa)
            modes.push_back(ParamMode::In);
        // The lambda captures a reference to the table row, not to a local copy, so it stays valid
        // after this function returns.
        registry.addProcedure(
            kPkg + QLatin1String(t.nome), modes,
            [&t](Engine& engine, QVector<QVariant>& args) { executaTransicao(engine, t, args.value(0)); });
    }
    registry.addFunction(
        kPkg + QStringLiteral("DESCRICAO_SITUACAO"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const QString d = descricaoSituacao(args.value(0).toString());
            // An unknown code answers SQL null instead of an empty text.
            return d.isEmpty() ? QVariant() : QVariant(d);
        },
        true);
    registry.addProcedure(
        kPkg + QStringLiteral("GERA_LOG_MODIFICAO_OC"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraLogModificacao(engine, args.value(0)); });
    // Moves the modification from 'A' to 'S'; APROVAR later sets 'P' without asking for 'S' first.
    // An order with no open modification matches no row and raises nothing.
    registry.addProcedure(
        kPkg + QStringLiteral("GERA_APROV_MODIFICACAO_OC"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            // The open modification now waits for approval.
            query(engine,
                  QStringLiteral(
                      "UPDATE TARVO_PEC.MODIFICA_OC SET SITUACAO = 'S', DATA_SOLICITACAO = SYSDATE "
                      " WHERE ID_MODIFICA_OC = (SELECT ID_MODIFICA_OC FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                      "                          WHERE ID_ORDEM_COMPRA_GADO = :ID)"),
                  {{QStringLiteral("ID"), args.value(0)}});
        });
    registry.addProcedure(kPkg + QStringLiteral("VINCULAR_ORDEM_RECEBIMENTO"), {ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) {
                              vinculaOrdemRecebimento(engine, args.value(0), args.value(1));
                          });
    registry.addProcedure(
        kPkg + QStringLiteral("DESVINCULAR_ORDEM_RECEBIMENTO"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { desvinculaOrdemRecebimento(engine, args.value(0)); });
    registry.addProcedure(
        kPkg + QStringLiteral("GERAR_LOTE_ABATE_PRECO_LOTE"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraPrecosLote(engine, args.value(0)); });
}

} // namespace database::packages
