// TARVO_PEC.PKG_LOTE_ABATE: texts of a slaughter lot (pens, producer, property, species of the
// receipts allocated to it, producer invoices), its release for billing, its place in the day's slaughter
// sequence and the closing of its weighing; and TARVO_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE, the lot's
// transit documents, read like its invoices.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QStringList>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// Answers questions about a slaughter lot as joined texts and changes its release, sequence and
// closing, all by SQL on TARVO_PEC.LOTE_ABATE and the tables around it. RegisterLoteAbate binds
// the database names to lambdas; the text functions run a query and pass its rows to juntar with a
// separator, several of them through textoDoLote or documentosDoLote. The procedures call leLote
// first, so an unknown lot raises 20020 before anything is written. No state is kept here: what
// LIBERAR_FATURAMENTO writes in the lot's row is what a second release trips over and what
// DESFAZER_LIBERACAO_FATURAMENTO clears.
const QString kPkg = QStringLiteral("TARVO_PEC.PKG_LOTE_ABATE.");

// A text of the receipts whose items lie in the lot's pens, through the join given.
QVariant textoDoLote(Engine& engine, const QString& coluna, const QString& join, const QVariant& lote)
{
    return juntar(
        query(engine,
              QStringLiteral(
                  "SELECT %1 FROM TARVO_PEC.LOTE_ABATE_CURRAL C "
                  "  JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = "
                  "C.ID_ITEM_RECEBIMENTO_GADO "
                  "  JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO %2 "
                  " WHERE C.ID_LOTE_ABATE = :L ORDER BY C.ID_LOTE_ABATE_CURRAL")
                  .arg(coluna, join),
              {{QStringLiteral("L"), lote}}),
        QStringLiteral(", "));
}

// The second argument is optional: when it is left out, args.value(1) is an invalid QVariant,
// toInt gives 0 and the pens are listed without counts.
QVariant currais(Engine& engine, const QVector<QVariant>& args)
{
    // With 1 each pen shows its head count.
    const bool comQuantidade = args.value(1).toInt() == 1;
    // Pen 3 with 12 head reads "3 (12)" when :Q is 1 and "3" otherwise; a null quantity reads
    // "(0)". Rows without a pen number are left out, so they leave no empty entry between the
    // separators.
    return juntar(
        query(engine,
              QStringLiteral(
                  "SELECT CASE WHEN :Q = 1 THEN C.NUMERO_CURRAL || ' (' || NVL(C.QUANTIDADE, 0) || ')' "
                  "            ELSE C.NUMERO_CURRAL END "
                  "  FROM TARVO_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = :L AND C.NUMERO_CURRAL IS "
                  "NOT NULL "
                  " ORDER BY C.NUMERO_CURRAL"),
              {{QStringLiteral("L"), args.value(0)}, {QStringLiteral("Q"), comQuantidade ? 1 : 0}}),
        QStringLiteral(", "));
}

// A lot's row together with the company and production line of its purchase order, as leLote reads
// it.
struct Lote
{
    // The order of these fields is that of leLote's SELECT, because its return fills them by
    // position; a column added or moved there must move here too. A null liberado means that
    // neither release date is set.
    QVariant ordem, data, empresa, linha, sequencia, liberado;
};

// Reads one lot and doubles as the existence check of the procedures, some of which call it only
// for the error it raises.
Lote leLote(Engine& engine, const QVariant& id)
{
    // The release date falls back to DATA_LIBERACAO_FAT_WF, so a lot released by either column
    // counts as released. The join to the order is an inner one: a lot whose purchase order is
    // missing gives no row and is reported as not found.
    const db::sqlite::Result r = query(
        engine,
        QStringLiteral(
            "SELECT L.ID_ORDEM_COMPRA_GADO, L.DATA, O.CODIGO_EMPRESA, O.ID_LINHA_PRODUCAO, L.SEQUENCIA, "
            "       NVL(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF) "
            "  FROM TARVO_PEC.LOTE_ABATE L JOIN TARVO_PEC.ORDEM_COMPRA_GADO O "
            "    ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE L.ID_LOTE_ABATE = :L"),
        {{QStringLiteral("L"), id}});
    // This test has to come before the return, which reads row 0 without looking again.
    if (r.rowCount() == 0)
        raise(20020, QStringLiteral("Lote de Abate %1 não encontrado.").arg(id.toLongLong()));
    return {r.at(0, 0), r.at(0, 1), r.at(0, 2), r.at(0, 3), r.at(0, 4), r.at(0, 5)};
}

// Moves the lot one place earlier (-1) or later (+1) among the lots of its day, company and line.
void moveNaSequencia(Engine& engine, const QVector<QVariant>& args, int sentido)
{
    // The arguments come in the order lot, date, company, production line.
    const QVariant lote = args.value(0);
    // The result is dropped on purpose: the call is here to raise 20020 for an unknown lot, which
    // would otherwise pass for one that merely has no place to move to.
    leLote(engine, lote);
    const QVariant linha = args.value(3).toLongLong() == 0 ? QVariant() : args.value(3);
    // Only lots in situation 'A', or with none, take part. Lot number and id break ties between
    // equal sequences, so the order is the same on each call. The day is compared with TRUNC(:D),
    // so a time in the argument does no harm.
    const db::sqlite::Result lotes =
        query(engine,
              QStringLiteral(
                  "SELECT L.ID_LOTE_ABATE, L.SEQUENCIA FROM TARVO_PEC.LOTE_ABATE L "
                  "  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
                  " WHERE L.DATA = TRUNC(:D) AND O.CODIGO_EMPRESA = :E "
                  "   AND (:LINHA IS NULL OR O.ID_LINHA_PRODUCAO = :LINHA) AND NVL(L.SITUACAO, 'A') = 'A' "
                  " ORDER BY L.SEQUENCIA, L.NUMERO_LOTE, L.ID_LOTE_ABATE"),
              {{QStringLiteral("D"), asDate(args.value(1))},
               {QStringLiteral("E"), args.value(2)},
               {QStringLiteral("LINHA"), linha}});
    // Stays -1 when the lot is not in the list, for instance because the date, company or line
    // given is not its own or its situation is another.
    int posicao = -1;
    for (int i = 0; i < lotes.rowCount(); ++i)
        if (lotes.at(i, 0).toLongLong() == lote.toLongLong())
            posicao = i;
    // The position needs its own test below: for a lot not in the list, moving later gives -1 + 1
    // = 0, which looks like a valid neighbour.
    const int outro = posicao + sentido;
    if (posicao < 0 || outro < 0 || outro >= lotes.rowCount())
        return; // already first or last: nothing to move
    // Renumber the day 1..n with the two lots swapped, so equal or empty sequences also move.
    for (int i = 0; i < lotes.rowCount(); ++i) {
        // With lots A, B, C and C moved earlier, posicao is 2 and outro is 1; i = 0, 1, 2 picks
        // rows 0, 2, 1, so A gets 1, C gets 2 and B gets 3.
        const int origem = i == posicao ? outro : i == outro ? posicao : i;
        // Each listed lot is written, not just the two swapped. The numbers run over the filtered
        // list, so with a line given they count from 1 within that line.
        query(engine,
              QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SEQUENCIA = :S WHERE ID_LOTE_ABATE = :L"),
              {{QStringLiteral("S"), i + 1}, {QStringLiteral("L"), lotes.at(origem, 0)}});
    }
}

// Numbers of a lot's transit documents (GTA) or of its producer invoices: those of the receipts
// penned in it, and those of its order that name no receipt.
QVariant documentosDoLote(Engine& engine, const QVariant& lote, bool gta)
{
    // Documents are reached through the lot's purchase order, so one that names no receipt appears
    // for each lot of that order, while one with a receipt appears only where that receipt is
    // penned. A null ESPECIE counts as an invoice: without the NVL the comparison with 'GTA' would
    // be null and the row would be lost.
    return juntar(
        query(engine,
              QStringLiteral(
                  "SELECT TO_CHAR(N.NUMERO_NOTA_FISCAL_PRODUTOR) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N "
                  "  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO "
                  " WHERE L.ID_LOTE_ABATE = :L AND %1 "
                  "   AND (N.ID_RECEBIMENTO_GADO IS NULL OR N.ID_RECEBIMENTO_GADO IN "
                  "        (SELECT I.ID_RECEBIMENTO_GADO FROM TARVO_PEC.LOTE_ABATE_CURRAL C "
                  "           JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I "
                  "             ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO "
                  "          WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE)) "
                  " ORDER BY N.NUMERO_NOTA_FISCAL_PRODUTOR")
                  .arg(gta ? QLatin1String("N.ESPECIE = 'GTA'")
                           : QLatin1String("NVL(N.ESPECIE, ' ') <> 'GTA'")),
              {{QStringLiteral("L"), lote}}),
        QStringLiteral(", "));
}

} // namespace

// The two numbers after a function's name are the least and the most arguments it takes; CURRAIS
// is the one here where they differ.
void RegisterLoteAbate(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(kPkg + QStringLiteral("CURRAIS"), 1, 2,
                         [](Engine& engine, const QVector<QVariant>& args) { return currais(engine, args); });
    // Goes by the owners of the receipts penned in the lot, so it can name several, whereas
    // NOME_PECUARISTA takes a purchase order and gives the owner written on it.
    registry.addFunction(kPkg + QStringLiteral("NOME_PECUARISTA_LOTE"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return textoDoLote(
                                 engine, QStringLiteral("E.NOME"),
                                 QStringLiteral("JOIN TARVO_VEN.ENTIDADE E "
                                                "ON E.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO"),
                                 args.value(0));
                         });
    // The argument is a purchase order id, not a lot id.
    registry.addFunction(
        kPkg + QStringLiteral("NOME_PECUARISTA"), 1, 1, [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(
                engine,
                QStringLiteral("SELECT E.NOME FROM TARVO_PEC.ORDEM_COMPRA_GADO O "
                               "  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO "
                               " WHERE O.ID_ORDEM_COMPRA_GADO = :O"),
                {{QStringLiteral("O"), args.value(0)}});
        });
    // The properties come from the lot's receipts; PROPRIEDADE_RURAL below reads the one on the
    // purchase order instead.
    registry.addFunction(kPkg + QStringLiteral("PROPRIEDADE_RURAL_LOTE"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return textoDoLote(
                                 engine, QStringLiteral("P.DESCRICAO"),
                                 QStringLiteral("JOIN TARVO_PEC.PROPRIEDADE_RURAL P "
                                                "ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL"),
                                 args.value(0));
                         });
    // Takes a purchase order id, like NOME_PECUARISTA.
    registry.addFunction(
        kPkg + QStringLiteral("PROPRIEDADE_RURAL"), 1, 1, [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(
                engine,
                QStringLiteral(
                    "SELECT P.DESCRICAO FROM TARVO_PEC.ORDEM_COMPRA_GADO O "
                    "  JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
                    " WHERE O.ID_ORDEM_COMPRA_GADO = :O"),
                {{QStringLiteral("O"), args.value(0)}});
        });
    // Counts the lot's weighed carcasses whose grading has GRAXARIA = 1; COUNT makes this 0, not
    // null, for a lot without any.
    registry.addFunction(
        kPkg + QStringLiteral("QUANTIDADE_GRAXARIA"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(
                engine,
                QStringLiteral(
                    "SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM C "
                    "  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO "
                    " WHERE C.ID_LOTE_ABATE = :L AND T.GRAXARIA = 1"),
                {{QStringLiteral("L"), args.value(0)}});
        });
    registry.addFunction(
        kPkg + QStringLiteral("OBSERVACAO_CURRAIS"), 1, 1, [](Engine& engine, const QVector<QVariant>& args) {
            // The observation is a column of the receipt, which the shared query already joins, so
            // no further join is given.
            return textoDoLote(engine, QStringLiteral("R.OBSERVACAO"), QString(), args.value(0));
        });

    // Producer-invoice numbers of a lot and of a settlement (the invoices it took); GTA documents
    // are no invoices.
    registry.addFunction(kPkg + QStringLiteral("NOTAS_FISCAIS"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             // False asks for everything that is not a GTA, including documents
                             // without a kind.
                             return documentosDoLote(engine, args.value(0), false);
                         });
    registry.addFunction(kPkg + QStringLiteral("NOTAS_FISCAIS_ACERTO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             // Selects by the settlement written on the invoice itself, so neither
                             // lot nor pens matter here.
                             return juntar(
                                 query(engine,
                                       QStringLiteral("SELECT TO_CHAR(NUMERO_NOTA_FISCAL_PRODUTOR) "
                                                      "  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR "
                                                      " WHERE ID_ACERTO = :A AND NVL(ESPECIE, ' ') <> 'GTA' "
                                                      " ORDER BY NUMERO_NOTA_FISCAL_PRODUTOR"),
                                       {{QStringLiteral("A"), args.value(0)}}),
                                 QStringLiteral(", "));
                         });

    // The slaughter-registration package's transit documents of a lot (arguments: the order, the
    // lot and a flag the slaughter list passes as 0).
    registry.addFunction(QStringLiteral("TARVO_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE"), 3, 3,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             // The lot is the second argument here, unlike in the other functions,
                             // where it comes first.
                             return documentosDoLote(engine, args.value(1), true);
                         });

    registry.addProcedure(kPkg + QStringLiteral("LIBERAR_FATURAMENTO"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) {
                              const Lote l = leLote(engine, args.value(0));
                              // Checked before the update so that a second release cannot
                              // overwrite the date and user of the first. A date in either release
                              // column is enough to raise 20021.
                              if (!l.liberado.isNull())
                                  raise(20021,
                                        QStringLiteral("Lote de Abate %1 já liberado para faturamento.")
                                            .arg(args.value(0).toLongLong()));
                              query(engine,
                                    QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = "
                                                   "SYSDATE, USUARIO_LIBERACAO_FAT = USER "
                                                   " WHERE ID_LOTE_ABATE = :L"),
                                    {{QStringLiteral("L"), args.value(0)}});
                          });
    registry.addProcedure(
        kPkg + QStringLiteral("DESFAZER_LIBERACAO_FATURAMENTO"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            leLote(engine, args.value(0));
            // MIN turns the search into a single value: null when no live settlement holds the
            // lot, otherwise the lowest id, so with settlements 12 and 15 the message names 12. A
            // null CANCELADO counts as not cancelled.
            const QVariant acerto =
                scalar(engine,
                       QStringLiteral("SELECT MIN(A.ID_ACERTO) FROM TARVO_PEC.ACERTO A "
                                      "  JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO "
                                      " WHERE AL.ID_LOTE_ABATE = :L AND NVL(A.CANCELADO, 0) = 0"),
                       {{QStringLiteral("L"), args.value(0)}});
            // A lot already settled keeps its release until the settlement is cancelled, since
            // this raises before the update.
            if (!acerto.isNull())
                raise(20022, QStringLiteral("Lote de Abate %1 possui o acerto %2; desfaça o acerto antes.")
                                 .arg(args.value(0).toLongLong())
                                 .arg(acerto.toLongLong()));
            // Both dates must be cleared: leLote falls back to the WF one, and if it stayed,
            // LIBERAR_FATURAMENTO would go on refusing the lot as already released.
            query(engine,
                  QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = NULL, "
                                 "DATA_LIBERACAO_FAT_WF = NULL, "
                                 "       USUARIO_LIBERACAO_FAT = NULL WHERE ID_LOTE_ABATE = :L"),
                  {{QStringLiteral("L"), args.value(0)}});
        });
    // Lot, date, company and line, as moveNaSequencia reads them; both moves share this signature
    // and differ only in direction.
    const QVector<ParamMode> quatro{ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In};
    registry.addProcedure(kPkg + QStringLiteral("ADIANTA_ABATE"), quatro,
                          [](Engine& engine, QVector<QVariant>& args) { moveNaSequencia(engine, args, -1); });
    registry.addProcedure(kPkg + QStringLiteral("RETARDA_ABATE"), quatro,
                          [](Engine& engine, QVector<QVariant>& args) { moveNaSequencia(engine, args, +1); });
    registry.addProcedure(kPkg + QStringLiteral("ENCERRAR_PESAGEM"), {ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) {
                              leLote(engine, args.value(0));
                              // Closing again renews the closing date and user, but NVL keeps a
                              // DATA_FECHAMENTO or DATA_FIM that is already set.
                              query(engine,
                                    QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = "
                                                   "SYSDATE, USUARIO_ENCERRAMENTO = USER, "
                                                   "       DATA_FECHAMENTO = NVL(DATA_FECHAMENTO, SYSDATE), "
                                                   "DATA_FIM = NVL(DATA_FIM, SYSDATE) "
                                                   " WHERE ID_LOTE_ABATE = :L"),
                                    {{QStringLiteral("L"), args.value(0)}});
                          });

    // The due dates of the payment lines of the lot's settlements (cancelled ones left out), earliest
    // first, as "DD/MM/YYYY" joined by " - "; null when the lot has none.
    registry.addFunction(kPkg + QStringLiteral("VENCIMENTO_ACERTO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             // Sorting uses the date and not the formatted text, which would put
                             // 02/03/2024 before 15/01/2024. A settlement that covers several lots
                             // gives its due dates to each of them.
                             return juntar(
                                 query(engine,
                                       QStringLiteral("SELECT TO_CHAR(F.DATA, 'DD/MM/YYYY') "
                                                      "  FROM TARVO_PEC.ACERTO_LOTE AL "
                                                      "  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO "
                                                      "  JOIN TARVO_PEC.ACERTO_FORMA_PAGAMENTO F "
                                                      "    ON F.ID_ACERTO = A.ID_ACERTO "
                                                      " WHERE AL.ID_LOTE_ABATE = :L AND NVL(A.CANCELADO, 0) = 0 "
                                                      "   AND F.DATA IS NOT NULL "
                                                      " ORDER BY TRUNC(F.DATA)"),
                                       {{QStringLiteral("L"), args.value(0)}}),
                                 QStringLiteral(" - "));
                         });
}

} // namespace database::packages
