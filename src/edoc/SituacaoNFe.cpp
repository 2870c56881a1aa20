#include "edoc/SituacaoNFe.h"

#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

namespace edoc {

void executaBloco(const QString& prefixo, const QString& bloco,
                  const std::function<void(db::Query&)>& parametros)
{
    try {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            db::Query q;
            q.SQL = bloco;
            parametros(q);
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw platform::Exception(prefixo + MensagemErro(e));
    }
}

namespace {

void porNota(db::Query& q, double idNota)
{
    q.ParamByName(QStringLiteral("id_nota"))->AsFloat = idNota;
}

} // namespace

void executarForaDaReplicacao(const QString& comandos, const std::function<void(db::Query&)>& parametros)
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        db::Query q;
        q.SQL = QStringLiteral("BEGIN\n  BEGIN\n    TARVO.PKG_RPL.ENABLE_REPLICATION_MODE;\n") + comandos +
                QStringLiteral(
                    "\n    TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;\n  EXCEPTION\n    WHEN OTHERS THEN\n"
                    "      TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;\n      RAISE;\n  END;\nEND;");
        parametros(q);
        q.ExecSQL();
    });
}

void setarSituacaoNFeProcessamento(double idNota)
{
    executaBloco(
        QStringLiteral("Problemas ao setar a NFe em processamento\r"),
        QStringLiteral(
            "BEGIN UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) "
            "WHERE ID_NOTA_FISCAL = :id_nota; END;"),
        [&](db::Query& q) { porNota(q, idNota); });
}

void setarSituacaoNFeAutorizada(const TRetornoManager& retorno)
{
    if (retorno.situacao != QLatin1String("A"))
        return;
    executaBloco(QStringLiteral("Problemas ao setar a NFe para Autorizada\r"),
                 QStringLiteral("BEGIN UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A', "
                                "DATA_AUTORIZACAO = TO_DATE(:data_autorizacao, 'dd/MM/YYYY HH24:MI:ss'), "
                                "NUMERO_PROTOCOLO = :protocolo WHERE ID_NOTA_FISCAL = :id_nota; END;"),
                 [&](db::Query& q) {
                     porNota(q, retorno.id_documento);
                     q.ParamByName(QStringLiteral("data_autorizacao"))->AsString =
                         retorno.dataAutorizacao.trimmed();
                     q.ParamByName(QStringLiteral("protocolo"))->AsString = retorno.protocolo;
                 });
}

void setarSituacaoNFeDigitacao(double idNota)
{
    executaBloco(
        QStringLiteral("Problemas ao setar a NFe em digitação\r"),
        QStringLiteral(
            "BEGIN UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = :id_nota; END;"),
        [&](db::Query& q) { porNota(q, idNota); });
}

void setarSituacaoNFeDenegada(double idNota)
{
    executaBloco(QStringLiteral("Problemas ao setar a situação da NFe para Denegada!\r"),
                 QStringLiteral("BEGIN TARVO_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(:id_nota); END;"),
                 [&](db::Query& q) { porNota(q, idNota); });
}

void gravarArquivoNFe(double idNota, const QString& xml)
{
    executaBloco(QStringLiteral("Problemas ao gravar o XML da NFe\r"),
                 QStringLiteral("BEGIN UPDATE TARVO_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :xml WHERE "
                                "ID_NOTA_FISCAL = :id_nota; END;"),
                 [&](db::Query& q) {
                     porNota(q, idNota);
                     q.ParamByName(QStringLiteral("xml"))->AsString = xml;
                 });
}

void validarRegraTransportadora(double idNota)
{
    executaBloco(QStringLiteral("Problemas na Validação\r"),
                 QStringLiteral("begin TARVO_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA(:id_nota); end;"),
                 [&](db::Query& q) { porNota(q, idNota); });
}

} // namespace edoc
