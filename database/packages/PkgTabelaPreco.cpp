// TARVO_VEN.PKG_TABELA_PRECO: the prices an order's item is held to. The installation's rules
// (per customer, region, agent, payment condition and weight) reduce here to the table's own
// row of the product and the row of its base table.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::ColumnType;
using db::sqlite::Engine;

namespace {

const QString kPrecoItem = QStringLiteral(
    "SELECT I.SEQUENCIAL_PRODUTO, I.PRECO, NVL(I.PRECO_MINIMO, I.PRECO), NVL(I.PRECO_LIBERADO, 0), "
    "NVL(I.PRECO_PROMOCAO, 0), I.PESO_MINIMO_NEGOCIADO FROM TARVO_VEN.ITEM_PRECO I "
    "WHERE I.SEQUENCIAL_TABELA_PRECO = :T AND I.SEQUENCIAL_PRODUTO = :P");

} // namespace

void RegisterTabelaPreco(db::sqlite::PackageRegistry& registry)
{
    // PPL_TABELA_PRECO(table, product, company, customer, payment condition, date, product line,
    // region, agent, collection species, commercial section, weight): one row of the product's
    // prices; the base columns are 0 or null when the table has no base table.
    const auto n = [](const char* nome) {
        return db::sqlite::TableColumn{QLatin1String(nome), int(ColumnType::Number)};
    };
    registry.addTableFunction(
        QStringLiteral("TARVO_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO"), 12, 12,
        {n("PRECO_MINIMO"), n("TABELA_PRECO_BASE"), n("SEQUENCIAL_PRODUTO_BASE"), n("NUMERO_TABELA_BASE"),
         n("PRECO_BASE"), n("PRECO_LIBERADO"), n("PRECO_PROMOCAO"), n("PRECO_TABELA"), n("PESO_MINIMO_NEGOCIADO")},
        [](Engine& engine, const QVector<QVariant>& args) {
            const QVariantMap item{{QStringLiteral("T"), args.value(0)}, {QStringLiteral("P"), args.value(1)}};
            const db::sqlite::Result r = apoio::query(engine, kPrecoItem, item);
            const auto valor = [&r](int coluna) { return r.rowCount() ? r.at(0, coluna) : QVariant(); };
            const db::sqlite::Result base = apoio::query(
                engine,
                QStringLiteral("SELECT NVL(T.SEQUENCIAL_TABELA_BASE, 0), B.NUMERO_TABELA FROM TARVO_VEN.TABELA_PRECO T "
                               "LEFT JOIN TARVO_VEN.TABELA_PRECO B ON B.SEQUENCIAL_TABELA_PRECO = "
                               "T.SEQUENCIAL_TABELA_BASE WHERE T.SEQUENCIAL_TABELA_PRECO = :T"),
                item);
            const QVariant tabelaBase = base.rowCount() ? base.at(0, 0) : QVariant(0);
            QVariant produtoBase, numeroBase, precoBase;
            if (tabelaBase.toDouble() != 0) {
                numeroBase = base.at(0, 1);
                const db::sqlite::Result b =
                    apoio::query(engine, kPrecoItem, {{QStringLiteral("T"), tabelaBase}, {QStringLiteral("P"), args.value(1)}});
                if (b.rowCount()) {
                    produtoBase = b.at(0, 0);
                    precoBase = b.at(0, 1);
                }
            }
            return QVector<QVector<QVariant>>{{valor(2), tabelaBase, produtoBase, numeroBase, precoBase, valor(3),
                                               valor(4), valor(1), valor(5)}};
        });
    // VALOR_UNITARIO_TABELA(table, product, product line, payment condition, customer, region): the
    // product's price in the table; null when the table does not hold it.
    registry.addFunction(QStringLiteral("TARVO_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA"), 6, 6,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const db::sqlite::Result r = apoio::query(
                                 engine, kPrecoItem, {{QStringLiteral("T"), args.value(0)}, {QStringLiteral("P"), args.value(1)}});
                             return r.rowCount() ? r.at(0, 1) : QVariant();
                         });
    // TARVO_VEN.NOTAS_PEDIDO(order): the numbers of the order's outgoing notes, in order, "/"
    // between them; null without any.
    registry.addFunction(QStringLiteral("TARVO_VEN.NOTAS_PEDIDO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             return apoio::juntar(
                                 apoio::query(engine,
                                              QStringLiteral("SELECT TO_CHAR(NVL(NOTA_SAIDA, NUMERO_NOTA)) FROM TARVO_MAT.NOTA_SAIDA "
                                                             "WHERE SEQUENCIAL_PEDIDO = :P ORDER BY NVL(NOTA_SAIDA, NUMERO_NOTA)"),
                                              {{QStringLiteral("P"), args.value(0)}}),
                                 QStringLiteral("/"));
                         });
}

} // namespace database::packages
