// Sending the selected manifests in a lot: the shipping list's notes that block it, the form of
// emission stored on each manifest, the lot and the reading of the server's answer.
#include "edoc/MDFeTX2.h"
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace {

// With the code of the answer after the key, as every consultation of a manifest asks: the
// shared reader takes the fields by their place.
const QString kCamposLoteMDFe =
    QStringLiteral("Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,"
                   "nprotcanc,dtEncerramento,nprotenc,nlote&Filtro=chave=");

// The key a line of the send's answer names: a "999" or contingency line carries it first,
// any other after its first field.
QString chaveDaLinhaEnvio(const QString& linha, const QString& delimitador)
{
    const bool primeiro = linha.contains(QLatin1String("999")) ||
                          linha.toUpper().contains(QStringLiteral("CONTINGÊNCIA"));
    return linha.section(delimitador, primeiro ? 0 : 1, primeiro ? 0 : 1).trimmed();
}

} // namespace

void TF_eDoc::enviarMDFeFacade(db::Query& selecao)
{
    try {
        selecao.First();
        if (!selecao.Eof()) {
            // A manifest carries its shipping list's notes: they must all be settled first.
            db::Query notas;
            notas.SQL = QStringLiteral(
                "SELECT COUNT(*) AS N FROM TARVO_MAT.NOTA_SAIDA NS "
                "JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA "
                "WHERE NS.SEQUENCIAL_ROMANEIO = (SELECT SEQUENCIAL_ROMANEIO FROM TARVO_FIS.MDFE WHERE ID_MDFE = :ID_MDFE) "
                "AND NVL(NF.SITUACAO, ' ') NOT IN ('A', 'T', 'C') "
                "AND NOT (NVL(NF.SITUACAO, ' ') = 'D' AND NVL(NF.FORMA_EMISSAO, 1) = 2)");
            notas.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat =
                selecao.FieldByName(QStringLiteral("ID_MDFE"))->AsFloat();
            notas.Open();
            if (notas.FieldByName(QStringLiteral("N"))->AsInteger() > 0) {
                ui::MessageDlg(QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento ") +
                                   selecao.FieldByName(QStringLiteral("NUMERO_MDFE"))->AsString() + QStringLiteral("\r") +
                                   QStringLiteral("Possui nota(s) em que a situação não está Autorizada, Cancelada ou "
                                                  "Contingência."),
                               ui::mtWarning, {ui::mbOK});
                return;
            }
        }
        if (!validarSelecaoMDFe(QStringLiteral("E")))
            return;
        if (!selecao.IsEmpty())
            consultarStatusMDFe();
        limparLog();
        TRetornoManager retorno;
        enviarLoteMDFe(selecao, retorno);
        exibirLog(QString());
        remarcarMDFe(selecao);
    } catch (const platform::Abort&) {
        remarcarMDFe(selecao);
    } catch (const std::exception& e) {
        remarcarMDFe(selecao);
        exibirLog(MensagemErro(e), Qt::red);
    }
}

void TF_eDoc::setarFormaEmissaoMDFe(const edoc::TMDFe& mdfe)
{
    TFormaEmissao forma;
    retornaFormaEmissaoMDFe(forma);
    // Contingency keeps its moment and reason; a normal send clears them.
    const bool contingencia = forma.codigo == 2;
    edoc::executaBloco(QStringLiteral("Problemas ao setar a forma de Emissão do MDFe! "),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.MDFE SET FORMA_EMISSAO = :forma, CONTINGENCIA_DATA = "
                                      ":data, CONTINGENCIA_JUSTIFICATIVA = :motivo WHERE ID_MDFE = :id_mdfe; END;"),
                       [&](db::Query& q) {
                           q.ParamByName(QStringLiteral("id_mdfe"))->AsFloat = mdfe.id_mdfe;
                           q.ParamByName(QStringLiteral("forma"))->AsInteger = forma.codigo;
                           q.ParamByName(QStringLiteral("data"))->Value =
                               contingencia ? QVariant(RetornaDataHoraServidor()) : QVariant();
                           q.ParamByName(QStringLiteral("motivo"))->Value =
                               contingencia ? QVariant(ComboBoxMotivoContingencia->Text()) : QVariant();
                       });
}

void TF_eDoc::enviarLoteMDFe(db::Query& selecao, TRetornoManager& retorno)
{
    if (numeracaoAutomaticaManager(QStringLiteral("MDFE")) == QLatin1String("1"))
        throw platform::Exception(
            QStringLiteral("Atenção! Operação não permitida!\r    O ducumento MDF-e está com numeração\r      "
                           "automática ativa no ManagerEdoc."));
    // Every manifest of the lot is checked before any of them is marked or written.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        edoc::verificarManifestoMDFe(selecao.FieldByName(QStringLiteral("ID_MDFE"))->AsInteger());
    exibirLog(QStringLiteral("Montando lote de envio MDFe..."));
    const qint64 numeroLote = qRound64(ProximoSequencial(QStringLiteral("tarvo_fis.sq_mdfe_numero_lote")));
    QStringList lote{QStringLiteral("Formato=tx2")};
    TFormaEmissao forma;
    retornaFormaEmissaoMDFe(forma);
    QList<edoc::TMDFe> mdfes;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        edoc::TMDFe mdfe;
        mdfe.id_mdfe = selecao.FieldByName(QStringLiteral("ID_MDFE"))->AsInteger();
        mdfe.descricaoFormaEmissao = forma.descricao;
        setarFormaEmissaoMDFe(mdfe);
        setarSituacaoMDFeProcessamento(mdfe.id_mdfe);
        edoc::gerarTX2MDFe(mdfe, numeroLote, edoc::portasMDFe(mdfe.id_mdfe, lblAmbiente->Caption()));
        lote << mdfe.MDFe;
        mdfes << mdfe;
        exibirLog(QStringLiteral("MDFe ") + selecao.FieldByName(QStringLiteral("NUMERO_MDFE"))->AsString() +
                  QStringLiteral(" adicionado ao lote."));
    }
    exibirLog(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
    const QString resposta = Manager->Post(QStringLiteral("mdfe/envia"), formularioLoteTX2(lote));
    Manager->validaException(resposta);

    QStringList consultas;
    for (const QString& linha : linhasDe(resposta)) {
        const QString chave = chaveDaLinhaEnvio(linha, Manager->delimitador);
        if (chave.isEmpty())
            continue;
        const QStringList linhas = linhasDe(
            Manager->Get(QStringLiteral("mdfe/consulta"), ParametrosManager().Texto(kCamposLoteMDFe).Valor(chave)));
        // An answer that does not name the manifest leaves it to the resolve: said in red.
        if (std::none_of(linhas.cbegin(), linhas.cend(), [&](const QString& l) {
                return l.section(Manager->delimitador, 1, 1) == chave;
            }))
            exibirLog(QStringLiteral("O Manager eDoc (%1) não devolveu a consulta do MDFe %2.").arg(Manager->ServerURL, chave),
                      Qt::red);
        consultas << linhas;
    }
    bool respondido = false;
    for (const QString& linha : consultas) {
        const QString chave = linha.section(Manager->delimitador, 1, 1);
        const auto mdfe = std::find_if(mdfes.cbegin(), mdfes.cend(),
                                       [&chave](const edoc::TMDFe& m) { return !chave.isEmpty() && m.chave_acesso == chave; });
        if (mdfe == mdfes.cend())
            continue;
        respondido = true;
        try {
            TRetornoManager lido;
            tratarRetornoContingencia(mdfe->id_mdfe, chave, lido, false, forma.descricao, linha);
            atualizarSituacaoMDFe(lido, false);
            exibirRetornoMDFe(lido);
            retorno = lido;
        } catch (const std::exception& e) {
            try {
                setarFormaEmissaoMDFe(*mdfe);
            } catch (const std::exception&) {
                // The line's own error is the one the user needs to read.
            }
            exibirLog(MensagemErro(e), Qt::red);
        }
    }
    // An answer naming none of the lot's manifests leaves them all to the resolve: said, not
    // passed over as if the lot had gone through.
    if (!respondido)
        throw platform::Exception(QStringLiteral("O Manager eDoc (%1) não devolveu o retorno dos MDFe do lote %2. "
                                                 "Utilize o botão resolver para os MDFe em Processamento.")
                                      .arg(Manager->ServerURL)
                                      .arg(numeroLote));
}
