#include "edoc/SituacaoNFe.h"

#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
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

namespace {

QVariant primeiro(const QString& sql, const QVariantMap& valores)
{
    db::Query q;
    q.SQL = sql;
    for (auto v = valores.cbegin(); v != valores.cend(); ++v)
        q.ParamByName(v.key())->Value = v.value();
    q.Open();
    return q.IsEmpty() ? QVariant() : QVariant(q.Fields(0)->Value);
}

void executa(const QString& sql, const QVariantMap& valores)
{
    db::Query q;
    q.SQL = sql;
    for (auto v = valores.cbegin(); v != valores.cend(); ++v)
        q.ParamByName(v.key())->Value = v.value();
    q.ExecSQL();
}

// The plant's own note gets its number and its key from the database as it leaves: the number
// of its invoice (taken under the invoices' number lock when it has none, the unique index
// refusing a duplicate) and the key the database builds from the invoice's state, month, number
// and sequence. A note of someone else's keeps what it has.
void numerarNotaPropria(double idNota)
{
    db::Query nota;
    nota.SQL = QStringLiteral(R"(SELECT NF.TIPO_NOTA, NF.SEQUENCIAL_NOTA, NF.NUMERO_DOCUMENTO, TRIM(NF.CHAVE_ACESSO) AS CHAVE,
       NF.CODIGO_EMPRESA, NVL(NE.NOTA_ENTRADA, NS.NOTA_SAIDA) AS NUMERO, NVL(NE.SERIE, NS.SERIE) AS SERIE,
       NVL(NE.ESPECIE, NS.ESPECIE) AS ESPECIE
  FROM TARVO_NFE.NOTA_FISCAL NF
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE
    ON NF.TIPO_NOTA = 'NE' AND NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA AND NE.ORIGEM IN ('F', 'D')
   AND NVL(NE.ACERTO_PESSOA_JURIDICA, 0) = 0
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NF.TIPO_NOTA = 'NS' AND NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
 WHERE NF.ID_NOTA_FISCAL = :ID
   AND (NE.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL OR NS.SEQUENCIAL_NOTA_SAIDA IS NOT NULL))");
    nota.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    nota.Open();
    if (nota.IsEmpty())
        return;
    auto campo = [&nota](const char* nome) { return nota.FieldByName(QLatin1String(nome)); };
    const bool entrada = campo("TIPO_NOTA")->AsString() == QLatin1String("NE");
    const QVariant sequencial = QVariant(campo("SEQUENCIAL_NOTA")->Value);
    const QString tabela = entrada ? QStringLiteral("TARVO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = :N WHERE "
                                                    "SEQUENCIAL_NOTA_ENTRADA = :S")
                                   : QStringLiteral("TARVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = :N WHERE "
                                                    "SEQUENCIAL_NOTA_SAIDA = :S");
    QVariant numero = QVariant(campo("NUMERO")->Value);
    if (numero.isNull()) {
        executa(QStringLiteral("LOCK TABLE TARVO_MAT.NOTA_ENTRADA, TARVO_MAT.NOTA_SAIDA IN EXCLUSIVE MODE"), {});
        numero = entrada ? primeiro(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_NFE(:E, 'NE') FROM DUAL"),
                                    {{QStringLiteral("E"), QVariant(campo("CODIGO_EMPRESA")->Value)}})
                         : primeiro(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_NFE(:E, 'NS', :SERIE, :ESPECIE) FROM DUAL"),
                                    {{QStringLiteral("E"), QVariant(campo("CODIGO_EMPRESA")->Value)},
                                     {QStringLiteral("SERIE"), QVariant(campo("SERIE")->Value)},
                                     {QStringLiteral("ESPECIE"), QVariant(campo("ESPECIE")->Value)}});
        executa(QStringLiteral("UPDATE ") + tabela, {{QStringLiteral("N"), numero}, {QStringLiteral("S"), sequencial}});
    }
    if (campo("NUMERO_DOCUMENTO")->IsNull())
        executa(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = :N, NUMERO_NOTA = NVL(NUMERO_NOTA, :N) "
                               "WHERE ID_NOTA_FISCAL = :ID"),
                {{QStringLiteral("N"), numero}, {QStringLiteral("ID"), idNota}});
    if (!campo("CHAVE")->AsString().isEmpty())
        return;
    const QVariant chave =
        primeiro(QStringLiteral("SELECT TARVO_MAT.CHAVE_ACESSO_NFE(:S, :T) FROM DUAL"),
                 {{QStringLiteral("S"), sequencial}, {QStringLiteral("T"), entrada ? QStringLiteral("EG") : QStringLiteral("S")}});
    executa(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = :ID"),
            {{QStringLiteral("K"), chave}, {QStringLiteral("ID"), idNota}});
    executa(entrada ? QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :K "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = :S")
                    : QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET CHAVE_ACESSO_NFE = :K WHERE SEQUENCIAL_NOTA_SAIDA = :S"),
            {{QStringLiteral("K"), chave}, {QStringLiteral("S"), sequencial}});
}

} // namespace

void setarSituacaoNFeProcessamento(double idNota)
{
    try {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            executa(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) "
                                   "WHERE ID_NOTA_FISCAL = :ID"),
                    {{QStringLiteral("ID"), idNota}});
            numerarNotaPropria(idNota);
        });
    } catch (const std::exception& e) {
        throw platform::Exception(QStringLiteral("Problemas ao setar a NFe em processamento\r") + MensagemErro(e));
    }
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
