// The cargo-insurance endorsement of the manager's CT-e: the buttons of the CT-e and trip pages,
// the run over the selection and the cancelled CT-e still pending, and the insurer's answer
// recorded on the CT-e's insurance, its trip orders and the MDF-e that carry it.
#include "edoc/AverbacaoSeguro.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kChaveSelecao = 1;

// The cancelled CT-e whose first qualifying insurance row was endorsed once and is pending
// again, when its insurer retries within its days of the issue.
const char* const kCtePendenteAverbacaoSeguro = R"(SELECT C.ID_CTE
  FROM TARVO_FIS.CTE C
  JOIN TARVO_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM TARVO_FIS.CTE_SEGURO S2
                                                     WHERE S2.ID_CTE = C.ID_CTE
                                                       AND S2.RESPONSAVEL = 4
                                                       AND S2.SITUACAO_AVERBACAO = 'P'
                                                       AND S2.XML_RETORNO_AVERBACAO IS NOT NULL)
  JOIN TARVO_FIS.SEGURADORA SG ON SG.ID_SEGURADORA = S.ID_SEGURADORA
 WHERE C.SITUACAO = 'C'
   AND SG.BO_ENVIAR_AVERBACAO_PENDENTE = 1
   AND ABS(TRUNC(SYSDATE) - TRUNC(C.DATA_EMISSAO)) <= SG.NUMERO_DIA_ENVIO
 ORDER BY C.ID_CTE)";

const char* const kInsereAverbacao = R"(INSERT INTO TARVO_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, NUMERO_AVERBACAO)
VALUES (TARVO_FIS.SQ_MDFE_SEGURO_AVERBACAO.NEXTVAL, :ID_MDFE_SEGURO, :NUMERO_AVERBACAO))";

const char* const kExcluiAverbacao =
    R"(DELETE FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO_AVERBACAO = :ID_MDFE_SEGURO_AVERBACAO)";

db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// The moment the insurer gives, or the server's when it gives none; a date it garbles stops the
// recording before anything is written.
QDateTime dataDoEvento(const TXMLAverbacao& retorno)
{
    if (retorno.DataAverbacao.trimmed().isEmpty())
        return RetornaDataHoraServidor();
    const QString texto = retorno.DataAverbacao.trimmed() + QLatin1Char(' ') + retorno.HoraAverbacao.trimmed();
    const QDateTime data = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!data.isValid())
        throw platform::Exception(QStringLiteral("Averbação Seguro: data da averbação inválida (%1).").arg(texto));
    return data;
}

} // namespace

void TF_eDoc::montaAverbacao()
{
    Q_CtePendenteAverbacaoSeguro =
        CriaConsulta(this, QStringLiteral("Q_CtePendenteAverbacaoSeguro"), QString::fromUtf8(kCtePendenteAverbacaoSeguro));
    // The pending CT-e come in a data set of their own: the run still marks the caller's selection
    // again when it ends.
    Q_CTeAverbacaoPendente = CriaConsulta(this, QStringLiteral("Q_CTeAverbacaoPendente"), Q_CTeSelecionado->SQL.Text());
    Q_insereAverbacao = CriaConsulta(this, QStringLiteral("Q_insereAverbacao"), QString::fromUtf8(kInsereAverbacao));
    Q_ExcluiAverbacao = CriaConsulta(this, QStringLiteral("Q_ExcluiAverbacao"), QString::fromUtf8(kExcluiAverbacao));
    btnAverbarSeguroCTe->OnClick = [this] { btnAverbarSeguroClick(); };
    btnAverbarSeguroViagem->OnClick = [this] { btnAverbarSeguroClick(); };
}

void TF_eDoc::btnAverbarSeguroClick()
{
    if (FSemControle) {
        ui::MessageDlg(QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! "
                                      "Processo sem Controle."),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    try {
        limparLog();
        exibirLog(QStringLiteral("Iniciando processo de Averbação Seguro CTe..."), Qt::black);
        averbarSeguroCTe(*selecionarCTe());
    } catch (const platform::Abort&) {
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
    }
}

void TF_eDoc::processarAverbacaoCTe(db::Query& ctes)
{
    for (ctes.First(); !ctes.Eof(); ctes.Next()) {
        const double id = ctes.FieldByName(QStringLiteral("ID_CTE"))->AsFloat;
        const int modo = ctes.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("C") ? 1 : 0;
        const QString operacao = modo == 1 ? QStringLiteral("Cancelamento Averbação") : QStringLiteral("Averbado");
        const TXMLAverbacao retorno = AverbaCTe(modo, id);
        switch (retorno.tipoRetorno) {
        case TTipoRetorno::trAverbado:
        case TTipoRetorno::trTeste: {
            exibirLog(QString(), Qt::darkGreen);
            gravarRetornoAverbacao(retorno, modo, id);
            const QString palavra = retorno.tipoRetorno == TTipoRetorno::trTeste ? QStringLiteral("Averbado") : operacao;
            exibirLog(QStringLiteral("Averbação Seguro. CTe ") + retorno.NumDoc + QLatin1Char(' ') + palavra +
                          QStringLiteral(" com Sucesso! Protocolo Averbação: ") + retorno.ProtocoloAverbacao,
                      Qt::darkGreen);
            break;
        }
        case TTipoRetorno::trErroAverbacao:
            exibirLog(QString(), Qt::red);
            gravarRetornoAverbacao(retorno, modo, id);
            exibirLog(QStringLiteral("Averbação Seguro. CTe ") + ctes.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString() +
                          QStringLiteral(". Erro: ") + retorno.CodigoErro + QStringLiteral(" | ") + retorno.DescCompletaErro,
                      Qt::red);
            break;
        case TTipoRetorno::trNaoUtilizaWebService:
        case TTipoRetorno::trNaoPossuiSeguradora:
            break;
        }
    }
}

void TF_eDoc::gravarRetornoAverbacao(const TXMLAverbacao& retorno, int modo, double idCte)
{
    const bool aceito =
        retorno.tipoRetorno == TTipoRetorno::trAverbado || retorno.tipoRetorno == TTipoRetorno::trTeste;
    if (!aceito) {
        ExecutaComParametros(
            QStringLiteral("UPDATE TARVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE = :ID_CTE"),
            {{QStringLiteral("ID_CTE"), idCte}});
        return;
    }
    const QDateTime data = dataDoEvento(retorno);
    const QString protocolo = retorno.ProtocoloAverbacao;
    // One answer is one unit of work: its insurance, trip-order and MDF-e rows stay or go together.
    UnidadeDeTrabalho(banco(), [&] {
        auto atualiza = [&](const QString& sql) {
            auto q = std::make_unique<db::Query>();
            q->SQL = sql;
            q->ParamByName(QStringLiteral("ID_CTE"))->AsFloat = idCte;
            q->ParamByName(QStringLiteral("XML"))->AsString = retorno.XML;
            q->ParamByName(QStringLiteral("PROTOCOLO"))->AsString = protocolo;
            q->ParamByName(QStringLiteral("USUARIO"))->AsString = RetornaUsuario();
            q->ParamByName(QStringLiteral("DATA"))->AsDateTime = data;
            q->ExecSQL();
        };
        const QVariantMap porProtocolo{{QStringLiteral("ID_CTE"), idCte}, {QStringLiteral("PROTOCOLO"), protocolo}};
        if (modo == 0) {
            atualiza(QStringLiteral(R"(UPDATE TARVO_FIS.CTE_SEGURO
   SET ORIGEM_AVERBACAO = 'A', XML_RETORNO_AVERBACAO = :XML, AVERBACAO = :PROTOCOLO, USUARIO_AVERBACAO = :USUARIO,
       DATA_AVERBACAO = :DATA, SITUACAO_AVERBACAO = 'A'
 WHERE ID_CTE = :ID_CTE)"));
            // The orders the CT-e carries on its trip, insured by one of the CT-e's insurers.
            ExecutaComParametros(QStringLiteral(R"(UPDATE TARVO_FIS.CTE_VIAGEM_PEDIDO_SEGURO
   SET NUMERO_AVERBACAO = :PROTOCOLO
 WHERE ID_CTE_VIAGEM_PEDIDO IN (SELECT VP.ID_CTE_VIAGEM_PEDIDO
                                  FROM TARVO_FIS.CTE_VIAGEM_PEDIDO VP
                                  JOIN TARVO_FIS.CTE C ON C.ID_CTE = :ID_CTE
                                 WHERE VP.ID_CTE = C.ID_CTE OR VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO)
   AND ID_SEGURADORA IN (SELECT S.ID_SEGURADORA FROM TARVO_FIS.CTE_SEGURO S WHERE S.ID_CTE = :ID_CTE))"),
                                 porProtocolo);
            auto seguro = ConsultaComParametros(QStringLiteral(R"(SELECT MS.ID_MDFE_SEGURO
  FROM TARVO_FIS.MDFE_SEGURO MS
 WHERE MS.ID_MDFE IN (SELECT MD.ID_MDFE FROM TARVO_FIS.MDFE_DOCUMENTO MD WHERE MD.ID_CTE = :ID_CTE)
   AND NOT EXISTS (SELECT 1 FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO A
                    WHERE A.ID_MDFE_SEGURO = MS.ID_MDFE_SEGURO AND A.NUMERO_AVERBACAO = :PROTOCOLO)
 ORDER BY MS.ID_MDFE_SEGURO)"),
                                                porProtocolo);
            if (!seguro->IsEmpty()) {
                Q_insereAverbacao->ParamByName(QStringLiteral("ID_MDFE_SEGURO"))->AsFloat =
                    seguro->FieldByName(QStringLiteral("ID_MDFE_SEGURO"))->AsFloat;
                Q_insereAverbacao->ParamByName(QStringLiteral("NUMERO_AVERBACAO"))->AsString = protocolo;
                Q_insereAverbacao->ExecSQL();
            }
        } else {
            atualiza(QStringLiteral(R"(UPDATE TARVO_FIS.CTE_SEGURO
   SET XML_RETORNO_CANCELAMENTO = :XML, AVERBACAO = :PROTOCOLO, USUARIO_CANCELAMENTO = :USUARIO,
       DATA_CANCELAMENTO = :DATA, SITUACAO_AVERBACAO = 'C'
 WHERE ID_CTE = :ID_CTE)"));
            auto averbacao = ConsultaComParametros(QStringLiteral(R"(SELECT A.ID_MDFE_SEGURO_AVERBACAO
  FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO A
  JOIN TARVO_FIS.MDFE_SEGURO MS ON MS.ID_MDFE_SEGURO = A.ID_MDFE_SEGURO
 WHERE MS.ID_MDFE IN (SELECT MD.ID_MDFE FROM TARVO_FIS.MDFE_DOCUMENTO MD WHERE MD.ID_CTE = :ID_CTE)
   AND A.NUMERO_AVERBACAO = :PROTOCOLO
 ORDER BY A.ID_MDFE_SEGURO_AVERBACAO)"),
                                                   porProtocolo);
            if (!averbacao->IsEmpty()) {
                Q_ExcluiAverbacao->ParamByName(QStringLiteral("ID_MDFE_SEGURO_AVERBACAO"))->AsFloat =
                    averbacao->FieldByName(QStringLiteral("ID_MDFE_SEGURO_AVERBACAO"))->AsFloat;
                Q_ExcluiAverbacao->ExecSQL();
            }
        }
    });
}

db::Query* TF_eDoc::selecionarCTeAverbacaoPendente()
{
    // The pending CT-e go under the selection's key only while their data set opens: the
    // caller's selection is put back, as later steps read it again.
    auto selecao = ConsultaComParametros(
        QStringLiteral("SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = :CHAVE ORDER BY CI.NUMERO"),
        {{QStringLiteral("CHAVE"), kChaveSelecao}});
    QVariantList anteriores;
    for (; !selecao->Eof(); selecao->Next())
        anteriores << selecao->FieldByName(QStringLiteral("NUMERO"))->Value;
    LimpaClausulaIn(kChaveSelecao);
    Q_CtePendenteAverbacaoSeguro->Close();
    Q_CtePendenteAverbacaoSeguro->Open();
    for (; !Q_CtePendenteAverbacaoSeguro->Eof(); Q_CtePendenteAverbacaoSeguro->Next())
        InsereClausulaIn(kChaveSelecao, QVariant(Q_CtePendenteAverbacaoSeguro->FieldByName(QStringLiteral("ID_CTE"))->Value));
    Q_CTeAverbacaoPendente->Close();
    Q_CTeAverbacaoPendente->Open();
    LimpaClausulaIn(kChaveSelecao);
    for (const QVariant& id : anteriores)
        InsereClausulaIn(kChaveSelecao, id);
    return Q_CTeAverbacaoPendente;
}
