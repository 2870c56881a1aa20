// TARVO_NFE.PKG_NOTA_FISCAL: what the e-document manager reads of a note's slips, the denial of a
// note and the carrier rules checked before a note is sent. None commits: the caller's block does.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// DENEGAR_NFE_FACADE(id_nota): the authority denied the note: 'G' on the electronic document and
// 'R' (denied) on the entry or outgoing invoice it belongs to.
void denegarNfe(Engine& engine, const QVariant& id)
{
    exigeDocumentoEletronico(engine, id);
    const QVariantMap nota{{QStringLiteral("ID"), id}};
    query(engine, QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'G' WHERE ID_NOTA_FISCAL = :ID"), nota);
    query(engine, QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'R' WHERE ID_NOTA_FISCAL = :ID"), nota);
    query(engine, QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET SITUACAO = 'R' WHERE ID_NOTA_FISCAL = :ID"), nota);
}

// VALIDAREGRATRANSPORTADORA(id_nota): the carrier the invoice names must exist and have its tax
// number (the authority identifies the carrier by it), and a vehicle plate needs its state.
void validarRegraTransportadora(Engine& engine, const QVariant& id)
{
    exigeDocumentoEletronico(engine, id);
    const db::sqlite::Result r = query(engine, QStringLiteral(R"(SELECT N.NUMERO, N.SEQUENCIAL_TRANSPORTADORA, T.SEQUENCIAL_TRANSPORTADORA,
       TARVO.SO_NUMERO(T.CNPJ), N.PLACA_VEICULO, N.UF_PLACA
  FROM (SELECT NOTA_SAIDA NUMERO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, UF_PLACA
          FROM TARVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID
        UNION ALL
        SELECT NOTA_ENTRADA, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, UF_PLACA
          FROM TARVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :ID) N
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA)"),
                                       {{QStringLiteral("ID"), id}});
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString numero = r.at(i, 0).toString();
        if (!r.at(i, 1).isNull() && r.at(i, 2).isNull())
            raise(20151, QStringLiteral("A transportadora %1 da nota %2 não está cadastrada.")
                             .arg(r.at(i, 1).toLongLong())
                             .arg(numero));
        if (!r.at(i, 1).isNull() && r.at(i, 3).toString().isEmpty())
            raise(20152, QStringLiteral("A transportadora %1 da nota %2 não tem CNPJ/CPF cadastrado.")
                             .arg(r.at(i, 1).toLongLong())
                             .arg(numero));
        if (!r.at(i, 4).toString().trimmed().isEmpty() && r.at(i, 5).toString().trimmed().isEmpty())
            raise(20153, QStringLiteral("A placa %1 da nota %2 não tem UF informada.")
                             .arg(r.at(i, 4).toString().trimmed(), numero));
    }
}

} // namespace

void RegisterNotaFiscalNfe(db::sqlite::PackageRegistry& registry)
{
    // LINHA_DIGITAVEL_NOTA(id_nota_fiscal): the digitable line of the first slip of the note's
    // receivable titles; null when none has one.
    registry.addFunction(QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             if (args.value(0).isNull())
                                 return QVariant();
                             return scalar(engine, QStringLiteral(R"(SELECT T.LINHA_DIGITAVEL_BOLETO
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
 WHERE NS.ID_NOTA_FISCAL = :ID
   AND T.LINHA_DIGITAVEL_BOLETO IS NOT NULL
 ORDER BY T.SEQUENCIAL_TITULO_RECEBER
 FETCH FIRST 1 ROWS ONLY)"),
                                           {{QStringLiteral("ID"), args.value(0)}});
                         });
    registry.addProcedure(QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { denegarNfe(engine, args.value(0)); });
    registry.addProcedure(QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) {
                              validarRegraTransportadora(engine, args.value(0));
                          });
}

} // namespace database::packages
