// TARVO_NFE.PKG_NOTA_FISCAL: what the e-document manager reads of a note's slips.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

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
}

} // namespace database::packages
