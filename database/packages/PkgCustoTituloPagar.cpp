// The cost rows of payable titles the database writes: the entry invoice's distribution copied to
// its title (TARVO_MAT.PKG_NOTA_ENTRADA_CUSTO), an apportionment table spread over a title
// (TARVO_GER.PKG_TABELA_RATEIO_ITEM) and the ledger account of a head, company and cost object
// (TARVO_FIN.PROCURA_CONTA_EMPENHO). None of them commits: the caller's unit of work does.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

double centavos(double valor)
{
    return db::sqlite::functions::roundNumber(valor, 2);
}

void insereCusto(Engine& engine, const QVariant& titulo, const QVariant& empenho, const QVariant& objeto,
                 double valor, const QString& origem)
{
    query(engine,
          QStringLiteral(R"(INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,
       CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM)
VALUES (TARVO_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :T, :E, :O, :V, :G))"),
          {{QStringLiteral("T"), titulo},
           {QStringLiteral("E"), empenho},
           {QStringLiteral("O"), objeto},
           {QStringLiteral("V"), valor},
           {QStringLiteral("G"), origem}});
}

// The stored value of a title; raises when there is no such title.
double valorTitulo(Engine& engine, const QVariant& titulo)
{
    const db::sqlite::Result r =
        query(engine, QStringLiteral("SELECT NVL(VALOR, 0) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
              {{QStringLiteral("T"), titulo}});
    if (!r.rowCount())
        raise(20301, QStringLiteral("Título a pagar %1 não encontrado.").arg(titulo.toString()));
    return r.at(0, 0).toDouble();
}

} // namespace

void RegisterCustoTituloPagar(db::sqlite::PackageRegistry& registry)
{
    // The invoice's head and cost object carry the whole title value; the title's former rows go.
    registry.addProcedure(
        QStringLiteral("TARVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"),
        {ParamMode::In, ParamMode::In, ParamMode::In}, [](Engine& engine, QVector<QVariant>& args) {
            const QVariant nota = args.value(0);
            const QVariant titulo = args.value(1);
            const db::sqlite::Result n = query(
                engine,
                QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO FROM TARVO_MAT.NOTA_ENTRADA "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                {{QStringLiteral("N"), nota}});
            if (!n.rowCount())
                raise(20302, QStringLiteral("Nota de entrada %1 não encontrada.").arg(nota.toString()));
            const double valor = valorTitulo(engine, titulo);
            query(engine, QStringLiteral("DELETE FROM TARVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                  {{QStringLiteral("T"), titulo}});
            if (!n.at(0, 0).isNull())
                insereCusto(engine, titulo, n.at(0, 0), n.at(0, 1), centavos(valor), QStringLiteral("N"));
        });

    // The table's shares of what is still to distribute, in cents; the last share takes what the
    // rounding left, so the rows add up to the title.
    registry.addProcedure(
        QStringLiteral("TARVO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR"), {ParamMode::In, ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            const QVariant tabela = args.value(0);
            const QVariant titulo = args.value(1);
            const db::sqlite::Result itens = query(
                engine,
                QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM TARVO_GER.TABELA_RATEIO_ITEM "
                               "WHERE ID_TABELA_RATEIO = :R ORDER BY ID_TABELA_RATEIO_ITEM"),
                {{QStringLiteral("R"), tabela}});
            if (!itens.rowCount())
                raise(20303, QStringLiteral("Tabela de rateio %1 sem itens.").arg(tabela.toString()));
            double total = 0;
            for (int i = 0; i < itens.rowCount(); ++i)
                total += itens.at(i, 2).toDouble();
            if (centavos(total) != 100)
                raise(20304, QStringLiteral("Os percentuais da tabela de rateio %1 somam %2 e não 100.")
                                 .arg(tabela.toString())
                                 .arg(total));
            const double distribuido =
                scalar(engine,
                       QStringLiteral("SELECT NVL(SUM(VALOR), 0) FROM TARVO_FIN.CUSTO_TITULO_PAGAR "
                                      "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                       {{QStringLiteral("T"), titulo}})
                    .toDouble();
            const double aDistribuir = centavos(valorTitulo(engine, titulo) - distribuido);
            if (aDistribuir <= 0)
                return;
            double restante = aDistribuir;
            for (int i = 0; i < itens.rowCount(); ++i) {
                const bool ultimo = i + 1 == itens.rowCount();
                const double parte =
                    ultimo ? centavos(restante) : centavos(aDistribuir * itens.at(i, 2).toDouble() / 100);
                restante -= parte;
                insereCusto(engine, titulo, itens.at(i, 0), itens.at(i, 1), parte, QStringLiteral("T"));
            }
        });

    // CONTA of the account the head posts to for the company and cost object (no object: 0); the
    // head's row without an object when the object has none of its own.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PROCURA_CONTA_EMPENHO"), 3, 3,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            return scalar(engine, QStringLiteral(R"(SELECT C.CONTA
  FROM TARVO_GER.EMPENHO_CONTA EC
  JOIN TARVO_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = EC.CODIGO_CONTA_CONTABIL
 WHERE EC.CODIGO_EMPENHO = :E AND EC.CODIGO_EMPRESA = :C
   AND (NVL(EC.ID_OBJETO_CUSTO, 0) = NVL(:O, 0) OR EC.ID_OBJETO_CUSTO IS NULL)
 ORDER BY CASE WHEN NVL(EC.ID_OBJETO_CUSTO, 0) = NVL(:O, 0) THEN 0 ELSE 1 END
 FETCH FIRST 1 ROWS ONLY)"),
                          {{QStringLiteral("E"), args.value(0)},
                           {QStringLiteral("C"), args.value(1)},
                           {QStringLiteral("O"), args.value(2)}});
        });
}

} // namespace database::packages
