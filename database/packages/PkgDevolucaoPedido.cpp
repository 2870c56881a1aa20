// TARVO_VEN.PKG_DEVOLUCAO_PEDIDO: a goods return recorded against its sales order, the returned
// quantity and discount of each of the order's products, and the instructions a return gives its
// titles, tied to the return so that it can find and undo them. Nothing here commits.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;

namespace {

// The range of an order item's discount, in percent.
constexpr double kDescontoMinimo = 0;
constexpr double kDescontoMaximo = 100;

// What the order's returns took of a product (:P order, :PR product).
const char* const kDevolvido = R"(SELECT NVL(SUM(I.QUANTIDADE_DEVOLVIDA), 0)
  FROM TARVO_VEN.ITEM_DEVOLUCAO_PEDIDO I
  JOIN TARVO_VEN.DEVOLUCAO_PEDIDO D ON D.ID_DEVOLUCAO_PEDIDO = I.ID_DEVOLUCAO_PEDIDO
 WHERE D.SEQUENCIAL_PEDIDO = :P AND I.SEQUENCIAL_PRODUTO = :PR)";

// A product as users read it: code and description, else its key.
QString nomeProduto(Engine& engine, const QVariant& produto)
{
    const db::sqlite::Result r = apoio::query(
        engine,
        QStringLiteral("SELECT CODIGO_PRODUTO, DESCRICAO FROM TARVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :PR"),
        {{QStringLiteral("PR"), produto}});
    if (r.rowCount() == 0)
        return QString::number(produto.toLongLong());
    return r.at(0, 0).toString().trimmed() + QStringLiteral(" - ") + r.at(0, 1).toString().trimmed();
}

// A number as the messages write it, with the decimal comma.
QString numero(double valor, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', casas);
}

} // namespace

void RegisterDevolucaoPedido(db::sqlite::PackageRegistry& registry)
{
    // RELACIONA_INSTRUCAO(return, instruction): the link, once; the caller's transaction holds it.
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO"),
                          {ParamMode::In, ParamMode::In}, [](Engine& engine, QVector<QVariant>& args) {
                              apoio::query(engine,
                                           QStringLiteral("INSERT INTO TARVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO "
                                                          "(ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_INSTRUCAO_RECEBER) "
                                                          "SELECT :D, :I FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
                                                          "TARVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE "
                                                          "ID_DEVOLUCAO_PEDIDO = :D AND "
                                                          "SEQUENCIAL_INSTRUCAO_RECEBER = :I)"),
                                           {{QStringLiteral("D"), args.value(0)}, {QStringLiteral("I"), args.value(1)}});
                          });
    // INCLUI_DEVOLUCAO(order, note, reason, abatement order, kind, OUT return): the return's row.
    registry.addProcedure(
        QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO"),
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::Out},
        [](Engine& engine, QVector<QVariant>& args) {
            args.resize(6);
            if (apoio::scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                              {{QStringLiteral("P"), args.value(0)}})
                    .toInt() == 0)
                apoio::raise(20401,
                             QStringLiteral("Pedido %1 não encontrado.").arg(args.value(0).toLongLong()));
            const QVariant id =
                apoio::scalar(engine, QStringLiteral("SELECT TARVO_VEN.SQ_DEVOLUCAO_PEDIDO.NEXTVAL FROM DUAL"));
            apoio::query(engine, QStringLiteral(R"(INSERT INTO TARVO_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO,
  SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA, CODIGO_MOTIVO_DEVOLUCAO, SEQUENCIAL_PEDIDO_ABATIMENTO, TIPO_DEVOLUCAO,
  DATA_DEVOLUCAO, USUARIO_DEVOLUCAO) VALUES (:ID, :P, :N, :M, :A, :T, SYSDATE, USER))"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("P"), args.value(0)},
                          {QStringLiteral("N"), args.value(1)},
                          {QStringLiteral("M"), args.value(2)},
                          {QStringLiteral("A"), args.value(3)},
                          {QStringLiteral("T"), args.value(4)}});
            args[5] = id;
        });
    // ATUALIZA_PEDIDO(return, order, reason, product, kind, discount, quantity, abatement order):
    // the product's returned quantity and discount on the return and on the order, whose returned
    // quantity is what all the order's returns took of the product. A product the order never
    // sold, a quantity of 0 or less or above what is left of it, or a discount out of range is
    // refused, naming the product; the caller's unit then records nothing.
    registry.addProcedure(
        QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO"),
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In,
         ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            args.resize(8);
            const QVariantMap v{{QStringLiteral("ID"), args.value(0)}, {QStringLiteral("P"), args.value(1)},
                                {QStringLiteral("M"), args.value(2)},  {QStringLiteral("PR"), args.value(3)},
                                {QStringLiteral("T"), args.value(4)},  {QStringLiteral("D"), args.value(5)},
                                {QStringLiteral("Q"), args.value(6)}};
            if (apoio::scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.DEVOLUCAO_PEDIDO WHERE "
                                                     "ID_DEVOLUCAO_PEDIDO = :ID"),
                              v)
                    .toInt() == 0)
                apoio::raise(20402,
                             QStringLiteral("Devolução %1 não encontrada.").arg(args.value(0).toLongLong()));
            // The order's items of the product stay locked until the caller's unit ends, so that
            // two workstations cannot both return what is left.
            const db::sqlite::Result itens = apoio::query(
                engine,
                QStringLiteral("SELECT NVL(QUANTIDADE, 0) FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P "
                               "AND SEQUENCIAL_PRODUTO = :PR FOR UPDATE"),
                v);
            const QString produto = nomeProduto(engine, args.value(3));
            if (itens.rowCount() == 0)
                apoio::raise(20403, QStringLiteral("O produto %1 não é item do pedido %2 e não pode ser devolvido.")
                                        .arg(produto)
                                        .arg(args.value(1).toLongLong()));
            const double quantidade = args.value(6).toDouble();
            if (args.value(6).isNull() || quantidade <= 0)
                apoio::raise(20404,
                             QStringLiteral("A quantidade devolvida do produto %1 deve ser maior que zero.").arg(produto));
            const QVariant desconto = args.value(5);
            if (!desconto.isNull() && (desconto.toDouble() < kDescontoMinimo || desconto.toDouble() > kDescontoMaximo))
                apoio::raise(20405, QStringLiteral("O desconto do produto %1 aceita valores de %2 a %3 (informado %4).")
                                        .arg(produto, numero(kDescontoMinimo, 2), numero(kDescontoMaximo, 2),
                                             numero(desconto.toDouble(), 2)));
            double vendido = 0;
            for (int i = 0; i < itens.rowCount(); ++i)
                vendido += itens.at(i, 0).toDouble();
            const double devolvido = apoio::scalar(engine, QString::fromUtf8(kDevolvido), v).toDouble();
            const double saldo = std::max(0.0, vendido - devolvido);
            // Compared as stored (three decimals), so that 33,333 + 66,667 fill 100 exactly.
            if (std::round(quantidade * 1000) > std::round(saldo * 1000))
                apoio::raise(20406, QStringLiteral("A quantidade devolvida do produto %1 (%2) é maior que o saldo do "
                                                   "pedido %3: vendido %4, já devolvido %5, saldo %6.")
                                        .arg(produto, numero(quantidade, 3))
                                        .arg(args.value(1).toLongLong())
                                        .arg(numero(vendido, 3), numero(devolvido, 3), numero(saldo, 3)));
            apoio::query(engine, QStringLiteral(R"(INSERT INTO TARVO_VEN.ITEM_DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO,
  SEQUENCIAL_PRODUTO, QUANTIDADE_DEVOLVIDA, DESCONTO) VALUES (:ID, :PR, :Q, :D))"),
                         v);
            apoio::query(engine, QStringLiteral(R"(UPDATE TARVO_VEN.ITEM_PEDIDO
   SET QUANTIDADE_DEVOLVIDA = (%1), DESCONTO = :D,
       CODIGO_MOTIVO_DEVOLUCAO = :M, TIPO_DEVOLUCAO = :T
 WHERE SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_PRODUTO = :PR)")
                                     .arg(QString::fromUtf8(kDevolvido)),
                         v);
        });
}

} // namespace database::packages
