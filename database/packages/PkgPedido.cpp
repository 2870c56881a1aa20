// TARVO_VEN.PKG_PEDIDO.CANCELAR_NOTA_SAIDA: an invoiced note of a sales order cancelled, with or
// without a new note for the reprint. Never commits: the cancel dialog's unit of work decides.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// What the reprint's note takes over from the cancelled one.
const char* const kColunasCopiadas =
    "SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ESPECIE, SERIE, DATA_SAIDA, DATA_EMISSAO, TOTAL_PRODUTOS, VALOR_TOTAL, "
    "QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, SEQUENCIAL_ROMANEIO, PESO_LIQUIDO, PESO_BRUTO, CODIGO_CLIENTE, "
    "SEQUENCIAL_TRANSPORTADORA, TIPO_FRETE, FRETE, OBSERVACOES, SEQUENCIAL_CATEGORIA_PEDIDO, OBSERVACOES_CORPO, "
    "OBSERVACOES_ADICIONAIS, SEQUENCIAL_CONDICAO_PAGAMENTO, ALIQUOTA_FRETE, DESPESAS_ACESSORIAS, ORIGEM, "
    "ID_ESPECIE_COBRANCA, CODIGO_INDICE, PRORROGACAO_VENCIMENTO";

// The note goes to "C". With the reprint a new generated note, on the next number of its series,
// takes over its items, tax lines and titles; without it the titles are deleted, and a
// written-off title refuses the whole cancellation.
void cancelarNotaSaida(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant nota = args.value(1);
    const QVariantMap chave{{QStringLiteral("N"), nota}};
    const db::sqlite::Result n = query(
        engine, QStringLiteral("SELECT SITUACAO, SERIE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"), chave);
    if (n.rowCount() == 0)
        raise(20141, QStringLiteral("Nota de Saída %1 não encontrada.").arg(nota.toLongLong()));
    if (n.at(0, 0).toString() == QLatin1String("C"))
        raise(20143, QStringLiteral("A Nota de Saída %1 já está cancelada.").arg(nota.toLongLong()));
    if (args.value(2).toInt() == 1) {
        const QVariant nova = scalar(engine, QStringLiteral("SELECT TARVO_MAT.SQ_NOTA_SAIDA.NEXTVAL FROM DUAL"));
        const QVariant numero = scalar(engine,
                                       QStringLiteral("SELECT NVL(MAX(NOTA_SAIDA), 0) + 1 FROM TARVO_MAT.NOTA_SAIDA "
                                                      "WHERE SERIE = :SERIE"),
                                       {{QStringLiteral("SERIE"), n.at(0, 1)}});
        const QString colunas = QString::fromLatin1(kColunasCopiadas);
        const QVariantMap binds{{QStringLiteral("N"), nota}, {QStringLiteral("NOVA"), nova},
                                {QStringLiteral("NUMERO"), numero}};
        query(engine,
              QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, %1) "
                             "SELECT :NOVA, :NUMERO, 'G', %1 FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N")
                  .arg(colunas),
              binds);
        for (const char* tabela : {"TARVO_VEN.ITEM_SAIDA_PRODUTO", "TARVO_FIS.TRIBUTACAO_SAIDA",
                                   "TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER", "TARVO_FIN.TITULO_RECEBER"})
            query(engine,
                  QStringLiteral("UPDATE %1 SET SEQUENCIAL_NOTA_SAIDA = :NOVA WHERE SEQUENCIAL_NOTA_SAIDA = :N")
                      .arg(QLatin1String(tabela)),
                  binds);
    } else {
        const QString titulos = QStringLiteral(
            "T.SEQUENCIAL_NOTA_SAIDA = :N OR T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER "
            "FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_NOTA_SAIDA = :N)");
        recusaTitulosBaixados(engine, titulos, chave);
        apagaTitulos(engine, titulos, chave);
    }
    query(engine,
          QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, "
                         "USUARIO_CANCELAMENTO = USER WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
          chave);
}

} // namespace

void RegisterPedido(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_PEDIDO.CANCELAR_NOTA_SAIDA"),
                          {ParamMode::In, ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { cancelarNotaSaida(engine, args); });
}

} // namespace database::packages
