// Credit-bureau listing items (TARVO_FIN.PKG_SERASA_PEFIN_ITEM). GERA_BOLETO_PEFIN makes the
// temporary receivable title the slip generator needs for an item communicated by slip: the
// item's own slip data (company, number, dates, value, charges, collection species, bank and
// accounts, customer), with the species, cost head, agent and currency of the first title the
// item lists; the item keeps its key in SEQUENCIAL_TITULO_GERADO. An item whose link still names
// an existing title (left by an earlier run) gets that one back. Nothing here commits: the
// caller deletes the title and clears the link in the same unit of work.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

namespace {

QVariant geraBoletoPefin(Engine& engine, const QVector<QVariant>& args)
{
    const QVariantMap item{{QStringLiteral("ITEM"), args.value(0)}};
    const db::sqlite::Result r =
        query(engine,
              QStringLiteral("SELECT INDICADOR_TIPO_COMUNICADO, SEQUENCIAL_TITULO_GERADO FROM "
                             "TARVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = :ITEM"),
              item);
    if (r.rowCount() == 0)
        raise(20171, QStringLiteral("Item %1 do Serasa/PEFIN não encontrado.").arg(args.value(0).toString()));
    if (r.at(0, 0).toString() != QLatin1String("B"))
        raise(20172, QStringLiteral("O item %1 do Serasa/PEFIN não é comunicado por boleto.")
                         .arg(args.value(0).toString()));
    const QVariant anterior = r.at(0, 1);
    if (!anterior.isNull() &&
        scalar(engine,
               QStringLiteral(
                   "SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
               {{QStringLiteral("T"), anterior}})
                .toInt() > 0)
        return anterior;

    const QVariant origem = scalar(
        engine,
        QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM TARVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO "
                       "WHERE ID_SERASA_PEFIN_ITEM = :ITEM"),
        item);
    if (origem.isNull())
        raise(20173,
              QStringLiteral("O item %1 do Serasa/PEFIN não possui títulos.").arg(args.value(0).toString()));
    const QVariant novo =
        scalar(engine, QStringLiteral("SELECT TARVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
    query(engine,
          QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,
  CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA_ORIGEM, NUMERO_TITULO, NUMERO_TITULO_BANCO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM,
  MANUAL, CODIGO_CLIENTE, CODIGO_CEDENTE, CODIGO_REPRESENTANTE, CODIGO_EMPENHO, CODIGO_INDICE, ID_ESPECIE_COBRANCA,
  DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, DATA_DESCONTO, VALOR, MULTA, MORA_DIARIA, DESCONTO,
  ABATIMENTO, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, SEQ_CONTA_CORRESPONDENTE)
SELECT :NOVO, I.CODIGO_EMPRESA, NVL(I.CODIGO_EMPRESA_LOCAL, I.CODIGO_EMPRESA), T.CODIGO_EMPRESA_ORIGEM, I.NUMERO_TITULO,
       NVL(I.NUMERO_TITULO_BANCO, '.'), T.SEQUENCIAL_ESPECIE_TITULO, 'D', 0, NVL(I.CODIGO_CLIENTE, T.CODIGO_CLIENTE),
       NVL(I.CODIGO_CLIENTE, T.CODIGO_CLIENTE), T.CODIGO_REPRESENTANTE, T.CODIGO_EMPENHO, T.CODIGO_INDICE,
       I.ID_ESPECIE_COBRANCA, TRUNC(I.DATA_EMISSAO), TRUNC(NVL(I.DATA_VENCIMENTO_ORIGINAL, I.DATA_VENCIMENTO)),
       TRUNC(I.DATA_VENCIMENTO), TRUNC(I.DATA_DESCONTO), NVL(I.VALOR_BOLETO, I.VALOR), NVL(I.MULTA, 0),
       NVL(I.MORA_DIARIA, 0), NVL(I.DESCONTO, 0), 0, I.CODIGO_BANCO, I.SEQUENCIAL_CONTA_CORRENTE,
       I.BANCO_CORRESPONDENTE, I.SEQ_CONTA_CORRESPONDENTE
  FROM TARVO_FIN.SERASA_PEFIN_ITEM I
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = :ORIGEM
 WHERE I.ID_SERASA_PEFIN_ITEM = :ITEM)"),
          {{QStringLiteral("NOVO"), novo},
           {QStringLiteral("ORIGEM"), origem},
           {QStringLiteral("ITEM"), args.value(0)}});
    query(engine,
          QStringLiteral("UPDATE TARVO_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = :NOVO "
                         "WHERE ID_SERASA_PEFIN_ITEM = :ITEM"),
          {{QStringLiteral("NOVO"), novo}, {QStringLiteral("ITEM"), args.value(0)}});
    return novo;
}

} // namespace

void RegisterSerasaPefinItem(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN"), 1, 1,
                         geraBoletoPefin);
}

} // namespace database::packages
