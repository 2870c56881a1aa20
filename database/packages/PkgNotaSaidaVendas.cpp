// TARVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO: a shipping list's order billed by mistake goes back
// to being open. Never commits: the manager's row transaction decides.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// The order's notes on the list: its own, and those of a re-delivery with this list.
const char* const kNotasDoPedido = R"(SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_PEDIDO = :P
   AND (N.SEQUENCIAL_ROMANEIO = :R
        OR EXISTS (SELECT 1 FROM TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE
                    WHERE CE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND CE.SEQUENCIAL_ROMANEIO = :R)))";

// The notes not yet handed to the authority (in typing, or without an electronic record).
const char* const kNotasEmDigitacao = R"(SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA N
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (%1) AND NVL(NF.SITUACAO, 'D') = 'D')";

// The receivable titles are deleted (a written-off one refuses it all); the notes still in typing
// go with their items, tax lines and electronic record, their boxes free again; a note already
// transmitted stays, no longer naming the order as billed; the order is open again.
void desfazerFaturamento(Engine& engine, const QVector<QVariant>& args)
{
    const QVariantMap binds{{QStringLiteral("R"), args.value(0)}, {QStringLiteral("P"), args.value(1)}};
    const QString notas = QLatin1String(kNotasDoPedido);
    const QString titulos =
        QStringLiteral("T.SEQUENCIAL_NOTA_SAIDA IN (%1) OR T.SEQUENCIAL_TITULO_RECEBER IN (SELECT "
                       "R2.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R2 "
                       "WHERE R2.SEQUENCIAL_NOTA_SAIDA IN (%1))")
            .arg(notas);
    recusaTitulosBaixados(engine, titulos, binds);
    apagaTitulos(engine, titulos, binds);

    const QString digitacao = QString::fromUtf8(kNotasEmDigitacao).arg(notas);
    const QString itens = QStringLiteral("SELECT I.SEQUENCIAL_ITEM_SAIDA_PRODUTO FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I "
                                         "WHERE I.SEQUENCIAL_NOTA_SAIDA IN (%1)")
                              .arg(digitacao);
    const QStringList apagar{
        QStringLiteral("UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET ID_ITEM_SAIDA_PRODUTO = NULL "
                       "WHERE ID_ITEM_SAIDA_PRODUTO IN (%1)")
            .arg(itens),
        QStringLiteral("DELETE FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO IN (%1)")
            .arg(itens),
        QStringLiteral("DELETE FROM TARVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)").arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)").arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL IN (SELECT N2.ID_NOTA_FISCAL FROM "
                       "TARVO_MAT.NOTA_SAIDA N2 WHERE N2.SEQUENCIAL_NOTA_SAIDA IN (%1))")
            .arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (SELECT N2.ID_NOTA_FISCAL FROM "
                       "TARVO_MAT.NOTA_SAIDA N2 WHERE N2.SEQUENCIAL_NOTA_SAIDA IN (%1))")
            .arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)").arg(digitacao),
        QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO_FATURADO = NULL "
                       "WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)")
            .arg(notas),
        QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = :P AND SITUACAO = 'F'"),
    };
    for (const QString& sql : apagar)
        query(engine, sql, binds);
}

} // namespace

void RegisterNotaSaidaVendas(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO"),
                          {ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { desfazerFaturamento(engine, args); });
}

} // namespace database::packages
