// TARVO_NFE.PKG_NOTA_FISCAL.GERAR_NFE and TARVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE: the NF-e record of
// a note rebuilt from its origin (outgoing, service, entry, settlement or return note): the header
// takes the origin note's number, series, species, date and total again and loses its items, and
// each origin item is written back as an item of the record. None commits: the caller's block does.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// The origin note of each origin word: the table and its key as NOTA_FISCAL.SEQUENCIAL_NOTA holds it.
QString notaDeOrigem(const QString& origem)
{
    static const QStringList saida{QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("DE")};
    return saida.contains(origem)
               ? QStringLiteral("SELECT NOTA_SAIDA NUMERO, SERIE, ESPECIE, DATA_EMISSAO, VALOR_TOTAL "
                                "FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ")
               : QStringLiteral("SELECT NOTA_ENTRADA NUMERO, SERIE, ESPECIE, DATA_EMISSAO, VALOR_TOTAL "
                                "FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ");
}

// One origin item by its key: its note's key, quantity, unit value, total and product. 'FE' notes
// carry both species kinds; the caller names each kind ('FEA' species, 'FEM' descriptions).
QString itemDeOrigem(const QString& origem)
{
    if (origem == QLatin1String("F"))
        return QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
                              "TO_CHAR(SEQUENCIAL_PRODUTO) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO "
                              "WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO = :ITEM");
    if (origem == QLatin1String("A"))
        return QStringLiteral(
            "SELECT SEQUENCIAL_NOTA_SAIDA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, DESCRICAO "
            "FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = :ITEM");
    if (origem == QLatin1String("ES"))
        return QStringLiteral(
            "SELECT SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
            "CODIGO_MATERIAL FROM TARVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM");
    if (origem == QLatin1String("FEA"))
        return QStringLiteral(
            "SELECT SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
            "TO_CHAR(ID_ESPECIE_GADO) FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE ID_ITEM_ESPECIE_NOTA = :ITEM");
    if (origem == QLatin1String("FEM"))
        return QStringLiteral(
            "SELECT SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL_ITEM, "
            "DESCRICAO FROM TARVO_PEC.ITEM_DESCRICAO_NOTA WHERE ID_ITEM_DESCRICAO_NOTA = :ITEM");
    if (origem == QLatin1String("DS"))
        return QStringLiteral(
            "SELECT D.SEQUENCIAL_NOTA_ENTRADA, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL, "
            "TO_CHAR(I.SEQUENCIAL_PRODUTO) FROM TARVO_VEN.DEVOLUCAO_CLIENTE_ITEM I "
            "JOIN TARVO_VEN.DEVOLUCAO_CLIENTE D ON D.ID_DEVOLUCAO_CLIENTE = I.ID_DEVOLUCAO_CLIENTE "
            "WHERE I.ID_DEVOLUCAO_CLIENTE_ITEM = :ITEM");
    if (origem == QLatin1String("DE"))
        return QStringLiteral(
            "SELECT N.SEQUENCIAL_NOTA_SAIDA, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL, "
            "TO_CHAR(I.ID_ESPECIE_GADO) FROM TARVO_PEC.ITEM_NOTA_DEVOLUCAO I "
            "JOIN TARVO_MAT.NOTA_DEVOLUCAO N ON N.ID_NOTA_DEVOLUCAO = I.ID_NOTA_DEVOLUCAO "
            "WHERE I.ID_ITEM_NOTA_DEVOLUCAO = :ITEM");
    raise(20161, QStringLiteral("Origem de nota inválida para a NFe: %1").arg(origem));
}

// The NF-e record of an origin note; 'FEA' and 'FEM' items belong to 'FE' notes as well.
QVariant notaFiscal(Engine& engine, const QVariant& sequencial, const QString& origem)
{
    const QVariant id =
        scalar(engine,
               QStringLiteral("SELECT ID_NOTA_FISCAL FROM TARVO_NFE.NOTA_FISCAL WHERE SEQUENCIAL_NOTA = :SEQ "
                              "AND (ORIGEM = :ORIGEM OR (ORIGEM = 'FE' AND :ORIGEM IN ('FEA', 'FEM'))) "
                              "ORDER BY ID_NOTA_FISCAL FETCH FIRST 1 ROWS ONLY"),
               {{QStringLiteral("SEQ"), sequencial}, {QStringLiteral("ORIGEM"), origem}});
    if (id.isNull())
        raise(20160, QStringLiteral("NFe não encontrada para a nota %1 de origem %2.")
                         .arg(sequencial.toLongLong())
                         .arg(origem));
    return id;
}

void gerarNfe(Engine& engine, const QVariant& sequencial, const QString& origem)
{
    const QVariant id = notaFiscal(engine, sequencial, origem);
    const db::sqlite::Result nota =
        query(engine, notaDeOrigem(origem), {{QStringLiteral("SEQ"), sequencial}});
    if (!nota.rowCount())
        raise(20162, QStringLiteral("Nota de origem %1 não encontrada.").arg(sequencial.toLongLong()));
    query(engine,
          QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = :NUMERO, SERIE = :SERIE, "
                         "ESPECIE = :ESPECIE, "
                         "DATA_EMISSAO = :EMISSAO, VALOR_TOTAL = :VALOR WHERE ID_NOTA_FISCAL = :ID"),
          {{QStringLiteral("NUMERO"), nota.at(0, 0)},
           {QStringLiteral("SERIE"), nota.at(0, 1)},
           {QStringLiteral("ESPECIE"), nota.at(0, 2)},
           {QStringLiteral("EMISSAO"), nota.at(0, 3)},
           {QStringLiteral("VALOR"), nota.at(0, 4)},
           {QStringLiteral("ID"), id}});
    query(engine, QStringLiteral("DELETE FROM TARVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :ID"),
          {{QStringLiteral("ID"), id}});
}

void gerarItemNfe(Engine& engine, const QVariant& item, const QString& origem)
{
    const db::sqlite::Result r = query(engine, itemDeOrigem(origem), {{QStringLiteral("ITEM"), item}});
    if (!r.rowCount())
        raise(20163,
              QStringLiteral("Item %1 de origem %2 não encontrado.").arg(item.toLongLong()).arg(origem));
    const QVariant id = notaFiscal(engine, r.at(0, 0), origem);
    query(engine,
          QStringLiteral(
              "INSERT INTO TARVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, QUANTIDADE, "
              "VALOR_UNITARIO, TOTAL_ITEM) SELECT NVL(MAX(ID_ITEM_NOTA), 0) + 1, :ID, :PRODUTO, :QTD, "
              ":UNITARIO, :TOTAL FROM TARVO_NFE.ITEM_NOTA"),
          {{QStringLiteral("ID"), id},
           {QStringLiteral("PRODUTO"), r.at(0, 4)},
           {QStringLiteral("QTD"), r.at(0, 1)},
           {QStringLiteral("UNITARIO"), r.at(0, 2)},
           {QStringLiteral("TOTAL"), r.at(0, 3)}});
}

} // namespace

void RegisterGeracaoNfe(db::sqlite::PackageRegistry& registry)
{
    // GERAR_NFE(sequencial_nota, origem, gerar) and GERAR_ITEM_NFE(item, origem, gerar).
    const QVector<ParamMode> tres{ParamMode::In, ParamMode::In, ParamMode::In};
    registry.addProcedure(QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.GERAR_NFE"), tres,
                          [](Engine& engine, QVector<QVariant>& args) {
                              gerarNfe(engine, args.value(0), args.value(1).toString().trimmed());
                          });
    registry.addProcedure(QStringLiteral("TARVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"), tres,
                          [](Engine& engine, QVector<QVariant>& args) {
                              gerarItemNfe(engine, args.value(0), args.value(1).toString().trimmed());
                          });
}

} // namespace database::packages
