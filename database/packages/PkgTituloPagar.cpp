// Payable titles: the due-date release below the minimum term, the compensated part of advance
// titles, their descriptions and net values, the number of a new title of an invoice and the refunds
// of supplier advances.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using namespace apoio;

namespace {

QVariant zeroSeNulo(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

} // namespace

void RegisterTituloPagar(db::sqlite::PackageRegistry& registry)
{
    // LiberacaoVencimentoPagar(empresa, fornecedor, numero_titulo, usuario, vencimento): 1 when
    // that due date of that title was released for the user, else 0.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"), 5, 5,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             db::sqlite::Binds binds;
                             binds.set(QStringLiteral("EMPRESA"), args.value(0));
                             binds.set(QStringLiteral("FORNECEDOR"), args.value(1));
                             binds.set(QStringLiteral("TITULO"), args.value(2));
                             binds.set(QStringLiteral("USUARIO"), args.value(3));
                             binds.set(QStringLiteral("VENCIMENTO"), args.value(4));
                             const auto r = engine.execute(QStringLiteral(R"(SELECT COUNT(*)
  FROM TARVO_FIN.LIBERACAO_VENCIMENTO_PAGAR
 WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_FORNECEDOR = :FORNECEDOR AND NUMERO_TITULO = :TITULO
   AND UPPER(TRIM(USUARIO_LIBERADO)) = UPPER(TRIM(:USUARIO))
   AND TRUNC(DATA_VENCIMENTO) = TRUNC(:VENCIMENTO))"),
                                                           binds);
                             return r.at(0, 0).toInt() > 0 ? 1 : 0;
                         });
    // What of an advance title was already deducted on entry invoices.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return zeroSeNulo(scalar(engine,
                                                      QStringLiteral("SELECT SUM(VALOR) FROM "
                                                                     "TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA "
                                                                     "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                                                      {{QStringLiteral("T"), args.value(0)}}));
                         });
    registry.addFunction(
        QStringLiteral("TARVO_FIN.DESCRICAO_TITULO"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(engine,
                          QStringLiteral(R"(SELECT NVL(E.CODIGO_ESPECIE || ' ', '') || T.NUMERO_TITULO ||
       NVL(' - ' || F.RAZAO_SOCIAL, '')
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :T)"),
                          {{QStringLiteral("T"), args.value(0)}});
        });
    // Net value: the title's value less what advances already compensated of it.
    registry.addFunction(QStringLiteral("TARVO_FIN.VALOR_LIQUIDO_PAGAR"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine,
                                           QStringLiteral(R"(SELECT NVL(T.VALOR, 0) - NVL((SELECT SUM(A.VALOR)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA A WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0)
  FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :T)"),
                                           {{QStringLiteral("T"), args.value(0)}});
                         });
    // The amount refunded of a supplier advance: what its refunding receivables received.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return zeroSeNulo(scalar(engine,
                                                      QStringLiteral(R"(SELECT SUM(NVL(R.VALOR_RECEBIDO, 0))
  FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO A
  JOIN TARVO_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = A.SEQUENCIAL_TITULO_RECEBER
 WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :A)"),
                                                      {{QStringLiteral("A"), args.value(0)}}));
                         });
    // COMPLEMENTO_TITULO(invoice, setting, range number, OUT number): the invoice's number (the range's
    // last number when the setting is 1), a slash and the next instalment of its titles.
    registry.addProcedure(
        QStringLiteral("TARVO_FIN.COMPLEMENTO_TITULO"),
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::Out},
        [](Engine& engine, QVector<QVariant>& args) {
            args.resize(4);
            const Result r = query(engine, QStringLiteral(R"(SELECT N.NOTA_ENTRADA,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
  FROM TARVO_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N)"),
                                   {{QStringLiteral("N"), args.value(0)}});
            if (r.rowCount() == 0)
                raise(20140,
                      QStringLiteral("Nota de Entrada %1 não encontrada.").arg(args.value(0).toLongLong()));
            const QVariant numero =
                args.value(1).toInt() == 1 && !args.value(2).isNull() ? args.value(2) : r.at(0, 0);
            args[3] = QStringLiteral("%1/%2").arg(numero.toLongLong()).arg(r.at(0, 1).toInt() + 1);
        });
}

} // namespace database::packages
