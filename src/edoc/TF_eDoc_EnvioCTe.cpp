// Sending and resolving CT-e: the selection's checks, the lot (or, in layout "4.00", one request
// per CT-e in the grid's order), the answers read back and the resolve of CT-e the server holds.
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// Sends CT-e to the manager server, reads the answers back and resolves those still in processing.
// A send is validated, then goes out as one lot or as one request per CT-e; each CT-e is marked as
// in processing before its request leaves, and the answer updates its situation and the log. A
// resolve first queries the CT-e and posts a request only if the server has no final state for it.
// Both paths go on to the insurance registration. The checks read the selected ids from
// CLAUSULA_IN under key 1, so that list must match the query passed in.
const QString kCamposLoteCTe =
    QStringLiteral("Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,emailtomador,dtCancelamento,"
                   "dtAutorizacao,nct,serie,nprotcanc,xmlcteautorizado&Visao=TspdCTe&Filtro=lote=");

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

double idCTe(db::Query& q)
{
    return q.FieldByName(QStringLiteral("ID_CTE"))->AsFloat();
}

} // namespace

// Only "E" means sending; any other value is checked as a resolve. The checks do not stop at the
// first failure: each one warns and clears the result, so the user sees all the problems in one
// attempt.
bool TF_eDoc::validarSelecaoCTe(const QString& operacao)
{
    const bool envio = operacao == QLatin1String("E");
    bool resultado = true;
    if (Q_CTeSelecionado->IsEmpty()) {
        aviso(QStringLiteral("Atenção! Selecione um CTe para prosseguir! "));
        resultado = false;
    }
    // Counts the selected CT-e that do not fit the operation. NVL is needed because a null
    // situation compared with <> is never true in SQL and would slip through. With two closed CT-e
    // in 'D' and one in 'P', a send counts 1 and is refused.
    db::Query fora;
    fora.SQL = QStringLiteral(R"(SELECT COUNT(*) AS QTDE FROM TARVO_FIS.CTE C
 WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
   AND (NVL(C.SITUACAO, ' ') <> :SITUACAO OR NVL(C.FECHADO, 0) = 0))");
    fora.ParamByName(QStringLiteral("SITUACAO"))->AsString = envio ? QStringLiteral("D") : QStringLiteral("P");
    fora.Open();
    if (fora.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0) {
        aviso(envio ? QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o botão "
                                     "resolver caso tenha CTe em Processamento.")
                    : QStringLiteral("Atenção! Somente é permitido resolver CTe em Processamento!\rUtilize o botão "
                                     "enviar caso tenha CTe em Digitação."));
        resultado = false;
    }
    // Every checked CT-e of the shipping list's trips against every NF-e its order lines carry.
    Q_VerificaFat_NFe_CTe->Close();
    Q_VerificaFat_NFe_CTe->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger = v_sequencial_romaneio_viagem;
    Q_VerificaFat_NFe_CTe->Open();
    if (!Q_VerificaFat_NFe_CTe->IsEmpty()) {
        // Lists the CT-e and note pairs behind the problem. A note without an NF-e record has a
        // null situation through the left join, which NVL turns into a blank, so it counts as not
        // authorized.
        db::Query notas;
        notas.SQL = QStringLiteral(R"(SELECT DISTINCT C.NUMERO_CTE, NS.NOTA_SAIDA
  FROM TARVO_FIS.CTE C
  JOIN TARVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO OR VP.ID_CTE = C.ID_CTE
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
 WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
   AND NVL(NF.SITUACAO, ' ') <> 'A'
 ORDER BY C.NUMERO_CTE, NS.NOTA_SAIDA)");
        notas.Open();
        QStringList pares;
        for (; !notas.Eof(); notas.Next())
            pares << QStringLiteral("CTe ") + notas.FieldByName(QStringLiteral("NUMERO_CTE"))->AsString() +
                         QStringLiteral(" - NFe ") + notas.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString();
        // Unauthorized notes block only a send; a resolve goes on despite them.
        if (!pares.isEmpty() && envio) {
            aviso(QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \r") +
                  pares.join(QStringLiteral(", ")));
            resultado = false;
        }
    }
    if (envio) {
        TFormaEmissao forma;
        retornaFormaEmissaoCTe(forma);
        // Form code 5 needs a reason, and one made of spaces counts as missing. Other codes are
        // not asked for one.
        if (forma.codigo == 5 && ComboBoxMotivoContingencia->Text().trimmed().isEmpty()) {
            aviso(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
            resultado = false;
        }
    }
    return resultado;
}

void TF_eDoc::enviarCTeFacade(db::Query& selecao)
{
    if (!validarSelecaoCTe(QStringLiteral("E")))
        return;
    try {
        if (!selecao.IsEmpty())
            consultarStatusCTe();
        // Cleared after the status query, so the log shown to the user starts with the lines of
        // this send.
        limparLog();
        TRetornoManager retorno;
        enviarLoteCTe(selecao, retorno);
        exibirLog(QString());
        // An early return from the lot, as when no CT-e passed the checks, is no exception, so the
        // insurance step still runs.
        averbarSeguroCTe(selecao);
    } catch (const platform::Abort&) {
        remarcarSelecao(selecao);
    } catch (const std::exception& e) {
        remarcarSelecao(selecao);
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// Layout "4.00" takes the path of one request per CT-e; any other version text, an empty one
// included, takes the lot path. On return retorno holds the last answer read, not a summary of
// them all.
void TF_eDoc::enviarLoteCTe(db::Query& selecao, TRetornoManager& retorno)
{
    if (numeracaoAutomaticaManager(QStringLiteral("CTE")) == QLatin1String("1"))
        throw platform::Exception(
            QStringLiteral("Atenção! Operação não permitida!\r    O ducumento CT-e está com numeração\r      "
                           "automática ativa no ManagerEdoc."));
    const QString versao = Manager->Q_Parametros->FieldByName(QStringLiteral("VERSAO_CTE_MODAL"))->AsString().trimmed();
    const edoc::LogNFe log = [this](const QString& texto, const QColor& cor) { exibirLog(texto, cor); };
    TFormaEmissao forma;
    retornaFormaEmissaoCTe(forma);

    // Checked, written to the CT-e and built; false when the checks refused it.
    auto prepara = [&](edoc::TCTe& cte, const QString& numero, QStringList& texto) {
        if (!edoc::validarTagsCTe(numero, cte.id_cte, edoc::cabecalhoCTe(cte.id_cte, edoc::hashCSRTCTe(cte.id_cte)), log))
            return false;
        cte.descricaoFormaEmissao = forma.descricao;
        setarFormaEmissaoCTe(cte);
        // Marked before the request goes out: if the reply is lost, the CT-e stays in 'P', the
        // only situation the resolve accepts. A CT-e refused by the checks above has already
        // returned and keeps its situation.
        setarSituacaoCTeProcessamento(cte.id_cte);
        edoc::gerarTX2CTe(cte, log);
        texto << cte.CTe;
        return true;
    };

    if (versao != QLatin1String("4.00")) {
        exibirLog(QStringLiteral("Montando lote de envio CTe..."));
        QStringList lote;
        // The number returned is what the consultation filters on after the post, so the lot built
        // here and the one asked about are the same.
        const qint64 numeroLote = edoc::gerarLoteCTe(lote, {}, versao);
        int adicionados = 0;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            edoc::TCTe cte;
            cte.id_cte = selecao.FieldByName(QStringLiteral("ID_CTE"))->AsInteger();
            const QString numero = selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString();
            if (!prepara(cte, numero, lote))
                continue;
            ++adicionados;
            exibirLog(QStringLiteral("CTe ") + numero + QStringLiteral(" adicionado ao lote."));
        }
        // A lot of lot lines only would reach the server for nothing.
        if (adicionados == 0) {
            exibirLog(QStringLiteral("Nenhum CTe passou nas validações: nada foi enviado."), Qt::red);
            return;
        }
        exibirLog(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
        // The reply to the post is only checked for an exception; the answers for each CT-e come
        // from the consultation that follows.
        Manager->validaException(Manager->Post(QStringLiteral("cte/envia"), formularioLoteTX2(lote)));
        const QString resposta = Manager->Get(
            QStringLiteral("cte/consulta"), ParametrosManager().Texto(kCamposLoteCTe).Valor(QString::number(numeroLote)));
        Manager->validaException(resposta);
        // Reopened because prepara has changed these CT-e since the rows were fetched, and the
        // answers are matched against the rows by access key.
        selecao.Close();
        selecao.Open();
        bool respondido = false;
        for (const QString& linha : linhasDe(resposta)) {
            // The key is section 1 because chave is the second name in kCamposLoteCTe, after
            // nprotenvio at 0. Reordering that list breaks the match.
            const QString chave = linha.section(Manager->delimitador, 1, 1);
            if (chave.isEmpty() || !selecao.Locate(QStringLiteral("CHAVE_ACESSO"), chave))
                continue;
            // Set before the reading, so an answer that arrives but cannot be read counts as
            // answered: its error is logged and the next line is tried.
            respondido = true;
            try {
                TRetornoManager lido;
                tratarRetornoContingencia(idCTe(selecao), chave, lido, false, forma.descricao, linha);
                atualizarSituacaoCTe(lido, false);
                exibirRetornoCTe(lido);
                retorno = lido;
            } catch (const std::exception& e) {
                exibirLog(MensagemErro(e), Qt::red);
            }
        }
        // A consultation that names none of the lot's CT-e leaves them all to the resolve: said,
        // not passed over as if the lot had gone through.
        if (!respondido)
            throw platform::Exception(QStringLiteral("O Manager eDoc (%1) não devolveu o retorno dos CTe do lote %2. "
                                                     "Utilize o botão resolver para os CTe em Processamento.")
                                          .arg(Manager->ServerURL)
                                          .arg(numeroLote));
        return;
    }

    // One CT-e a request, in the order the user sees the grid.
    ui::DbGrid* grade = PageControl1->ActivePage() == TabSheetViagem ? cxGridDBTViagem : cxGridDBTCTeAvulso;
    // The grid's data set gives the order and selecao says which CT-e go. Locate also moves
    // selecao to the matching row, from which the id is then taken.
    db::Query* lista = grade->DataSet();
    if (!lista || !lista->Active())
        return;
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const QString numero = lista->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->DisplayText();
        if (!selecao.Locate(QStringLiteral("NUMERO_DOCUMENTO"), numero))
            continue;
        QStringList texto{QStringLiteral("Formato=tx2")};
        edoc::TCTe cte;
        cte.id_cte = selecao.FieldByName(QStringLiteral("ID_CTE"))->AsInteger();
        cte.chave_acesso = lista->FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
        if (!prepara(cte, numero, texto)) {
            exibirLog(QStringLiteral("CTe ") + numero + QStringLiteral(" não passou nas validações: não foi enviado."),
                      Qt::red);
            continue;
        }
        exibirLog(QStringLiteral("CTe ") + numero + QStringLiteral(" enviado a SEFAZ."));
        exibirLog(QStringLiteral("CTe ") + numero + QStringLiteral(" aguardando retorno da SEFAZ"));
        // Outside the try on purpose of scope: an exception here ends the whole run and reaches
        // enviarCTeFacade, while one in the consultation below is logged and the next CT-e
        // follows.
        Manager->validaException(Manager->Post(QStringLiteral("cte/envia"), formularioLoteTX2(texto)));
        try {
            TRetornoManager lido;
            consultarCTe(cte.chave_acesso, lido, cte.id_cte);
            // Only an authorized answer is recorded and shown here. With any other, this loop
            // writes nothing more and the CT-e is left to the resolve.
            if (lido.situacao == QLatin1String("A")) {
                atualizarSituacaoCTe(lido, false);
                exibirRetornoCTe(lido);
                exibirLog(QString());
            }
            retorno = lido;
        } catch (const std::exception& e) {
            exibirLog(MensagemErro(e), Qt::red);
        }
    }
}

void TF_eDoc::resolverCTeFacade(db::Query& selecao)
{
    limparLog();
    TFormaEmissao forma;
    retornaFormaEmissaoCTe(forma);
    if (forma.codigo != 1) {
        aviso(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        return;
    }
    if (!validarSelecaoCTe(QStringLiteral("R")))
        return;
    try {
        if (!selecao.IsEmpty())
            consultarStatusCTe();
        // The callback works on the current row of selecao and starts each CT-e with a fresh
        // record, so one answer cannot carry over into the next.
        resolverCada(selecao, QStringLiteral("CTe"), [&] {
            TRetornoManager retorno;
            resolverCTe(idCTe(selecao), selecao.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString().trimmed(), retorno);
        });
        averbarSeguroCTe(selecao);
    } catch (const std::exception& e) {
        remarcarSelecao(selecao);
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// The first callback gets the answer and returns true when there is one to record; it returns
// false when the CT-e went back to typing instead. The second callback writes and shows the
// answer.
void TF_eDoc::resolverCTe(double id_cte, const QString& chave, TRetornoManager& retorno)
{
    resolverDocumento(
        [&] {
            exibirLog(QStringLiteral("Consultando CTe ..."));
            consultarCTe(chave, retorno, id_cte);
            const QString& letra = retorno.situacao;
            // These situations mean that the server has no final answer, so a resolve is posted.
            // With "A", for instance, the post is skipped and the queried answer is kept, gaining
            // a default description if it has none.
            if (letra.isEmpty() || letra == QLatin1String("P") || letra == QLatin1String("REGISTRADA") ||
                letra == QLatin1String("ENVIADA") || letra == QLatin1String("REJEITADA")) {
                exibirLog(QStringLiteral("Setando parâmetros ..."));
                exibirLog(QStringLiteral("Resolvendo CTe..."));
                // A request without a reply goes up as it is: the CT-e stays in processing, undiscarded.
                const QString resposta =
                    Manager->Post(QStringLiteral("cte/resolve"), ParametrosManager().Campo(QStringLiteral("chaveNota"), chave));
                const bool paralisado = verificarServicoParalisado(resposta);
                const QString excecao = paralisado ? QString() : Manager->mensagemExcecao(resposta);
                if (paralisado || !excecao.isEmpty()) {
                    // A not-found exception means the server holds nothing to discard. A paralysed
                    // service leaves excecao empty, so in that case the CT-e is discarded too.
                    if (!excecao.contains(QLatin1String("EspdManCTeHandleNotFoundException")))
                        descartarCTe(chave);
                    // Back to typing, because a send accepts only CT-e in 'D'.
                    setarSituacaoCTeDigitacao(id_cte);
                    if (!paralisado)
                        exibirLog(excecao, Qt::red);
                    return false;
                }
                TFormaEmissao forma;
                retornaFormaEmissaoCTe(forma);
                TRetornoManager lido;
                // value(0) yields an empty line when the reply has none, where indexing would go
                // out of range.
                tratarRetornoContingencia(id_cte, chave, lido, false, forma.descricao, linhasDe(resposta).value(0));
                retorno = lido;
            } else if (retorno.descricaoRetorno.isEmpty()) {
                retorno.descricaoRetorno = QStringLiteral("CTe Resolvido, faça as correções e transmita novamente");
            }
            return true;
        },
        [&] {
            atualizarSituacaoCTe(retorno, true);
            exibirRetornoCTe(retorno);
        });
}

// Registers the insurance of the given CT-e and then of those still pending. Errors are caught and
// logged here, so a failure does not make the send or resolve that called it look failed.
void TF_eDoc::averbarSeguroCTe(db::Query& ctes)
{
    try {
        if (!ctes.IsEmpty())
            consultarStatusCTe();
        processarAverbacaoCTe(ctes);
        // The pending list is selected only after the first pass has finished, so it reflects what
        // that pass did.
        processarAverbacaoCTe(*selecionarCTeAverbacaoPendente());
        remarcarSelecao(ctes);
    } catch (const std::exception& e) {
        remarcarSelecao(ctes);
        exibirLog(MensagemErro(e), Qt::red);
    }
}
