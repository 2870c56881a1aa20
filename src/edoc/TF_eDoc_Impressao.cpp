// Printing and previewing the manager's documents through the document server: the DANFE,
// DACTE and DAMDFE printed on the server's printers or fetched as PDFs, merged and printed or
// opened on the desktop, and the check that a selection holds only printable notes.
#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasArquivos.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>

namespace {

constexpr int kChaveConferencia = 5;
constexpr int kChaveCTManual = 25;

const QColor kVerde(0, 128, 0);
const QString kSemSelecao = QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

QString campo(db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome))->AsString();
}

// A document without an emission form recorded was issued in the normal form.
bool formaNormal(db::Query& q)
{
    db::Field* forma = q.FieldByName(QStringLiteral("FORMA_EMISSAO"));
    return forma->IsNull() || forma->AsInteger() == 1;
}

// How one run ended: the numbers refused before asking the server, what the server accepted and
// what failed.
struct Resultado
{
    QStringList recusados;
    int impressos = 0;
    int falhas = 0;
    QStringList arquivos; // the PDFs that arrived
    // The last selected note: cancelled, and whether its company prints the cancelled stripe.
    bool ultimaCancelada = false;
    bool ultimaTarja = false;
};

void lembraUltima(db::Query& nota, Resultado& r)
{
    r.ultimaCancelada = campo(nota, "SITUACAO") == QLatin1String("C");
    r.ultimaTarja = nota.FieldByName(QStringLiteral("NFE_TARJA_CANCELADA"))->AsInteger() == 1;
}

// The refusal, with the others said printed only when every one of them was.
void avisoRecusados(const Resultado& r)
{
    if (r.recusados.isEmpty())
        return;
    QString texto =
        QStringLiteral("Os Documentos ") + r.recusados.join(QStringLiteral(", ")) +
        QStringLiteral(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    if (r.impressos > 0 && r.falhas == 0)
        texto += QStringLiteral("\r") + QStringLiteral("OS outros Documentos Selecionados foram impressos!");
    aviso(texto);
}

void fechaImpressao(const Resultado& r)
{
    if (!r.recusados.isEmpty())
        avisoRecusados(r);
    else if (r.impressos > 0 && r.falhas == 0)
        ui::MessageDlg(QStringLiteral("Documentos impressos na impressora padrão!"), ui::mtInformation,
                       {ui::mbOK});
}

// The server's exception in a reply, said with the server's address.
void aceita(const TManagerEDoc& manager, const QString& resposta)
{
    const QString excecao = manager.mensagemExcecao(resposta);
    if (!excecao.isEmpty())
        throw platform::Exception(
            QStringLiteral("O Manager eDoc (%1) recusou o pedido: %2").arg(manager.ServerURL, excecao));
}

enum class Pedido { Aceito, Falhou, SemResposta };

// One document's request. A failure is the document's red line; a request that got no reply at
// all ends the run, since each of the next ones would wait as long.
Pedido pede(TF_eDoc& janela, const QString& numero, const std::function<void()>& pedido, Resultado& r)
{
    try {
        pedido();
        return Pedido::Aceito;
    } catch (const platform::Abort&) {
        throw;
    } catch (const std::exception& e) {
        ++r.falhas;
        janela.exibirLog(QStringLiteral("Documento %1: %2").arg(numero, MensagemErro(e)), Qt::red);
        const auto* comunicacao = dynamic_cast<const FalhaComunicacaoEDoc*>(&e);
        return comunicacao && comunicacao->semResposta() ? Pedido::SemResposta : Pedido::Falhou;
    }
}

QString progresso(int atual, int total)
{
    return QStringLiteral(" (%1/%2) ...").arg(atual).arg(total);
}

QString carimbo()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".pdf");
}

// The arrived PDFs as one file under the prefix ("Danfe", "Dactes", "MDFe"); empty when none came
// or the merge failed (its red line logged).
QString mescla(TF_eDoc& janela, Resultado& r, const QString& prefixo)
{
    if (r.arquivos.isEmpty())
        return {};
    try {
        QString mesclado;
        MesclaPDFs(r.arquivos, prefixo + carimbo(), mesclado);
        return mesclado;
    } catch (const std::exception& e) {
        ++r.falhas;
        janela.exibirLog(MensagemErro(e), Qt::red);
        return {};
    }
}

// The company's city the NFS-e requests name.
QString cidadeEmpresa(TManagerEDoc& manager)
{
    db::Query& parametros = *manager.Q_Parametros;
    if (!parametros.Active() || parametros.IsEmpty())
        throw platform::Exception(QStringLiteral("Parâmetros do Manager eDoc não configurados."));
    return parametros.FieldByName(QStringLiteral("CIDADE"))->AsString();
}

// The NFS-e's print request up to its mode: the company's city and the note's RPS.
ParametrosManager pedidoNFSe(db::Query& nota, const QString& cidade)
{
    ParametrosManager p;
    p.Campo(QStringLiteral("NomeCidade"), cidade)
        .Campo(QStringLiteral("NumRPS"), campo(nota, "NUMERO_DOCUMENTO"))
        .Campo(QStringLiteral("SerieRPS"), campo(nota, "SERIE"))
        .Campo(QStringLiteral("ChaveNota"), campo(nota, "CHAVE_ACESSO"));
    return p;
}

ParametrosManager& naImpressora(ParametrosManager& p, const QString& impressora)
{
    return p.Campo(QStringLiteral("Impressora"), impressora)
        .Campo(QStringLiteral("ModoImpressao"), QStringLiteral("Impressora"))
        .Campo(QStringLiteral("quantidade"), QStringLiteral("1"))
        .Campo(QStringLiteral("Url"), QStringLiteral("0"));
}

// The note's PDF fetched into the window's folder: the NF-e by its key, the NFS-e by its number.
void baixaNota(TF_eDoc& janela, db::Query& nota, bool nfse, const QString& cidade, Resultado& r,
               Pedido& pedido)
{
    const QString numero = campo(nota, "NUMERO_DOCUMENTO");
    pedido = pede(
        janela, numero,
        [&] {
            QString resposta;
            if (nfse) {
                ParametrosManager p = pedidoNFSe(nota, cidade);
                resposta = janela.Manager->Get(QStringLiteral("nfse/imprime"),
                                               p.Campo(QStringLiteral("url"), QStringLiteral("1")));
            } else {
                resposta =
                    janela.Manager->Get(QStringLiteral("nfe/imprime"),
                                        ParametrosManager()
                                            .Campo(QStringLiteral("ChaveNota"), campo(nota, "CHAVE_ACESSO"))
                                            .Campo(QStringLiteral("url"), QStringLiteral("1"))
                                            .Campo(QStringLiteral("ModoImpressao"), QStringLiteral("PDF")));
            }
            aceita(*janela.Manager, resposta);
            r.arquivos << janela.baixaPdfEDoc(resposta, nfse ? numero : campo(nota, "CHAVE_ACESSO"));
        },
        r);
}

// Manifests in normal form neither closed, authorised nor cancelled.
bool mdfeRecusado(db::Query& m)
{
    const QString s = campo(m, "SITUACAO_MDFE");
    return s != QLatin1String("E") && s != QLatin1String("A") && s != QLatin1String("C") && formaNormal(m);
}

// Notes in normal form not yet authorised are left to the local conference report.
bool notaRecusada(db::Query& nota)
{
    return campo(nota, "SITUACAO") != QLatin1String("A") && formaNormal(nota);
}

// The PDFs of the selected notes (the refused ones under key 5), each announced when `anuncia`.
void baixaNotas(TF_eDoc& janela, db::Query& selecao, bool anuncia, Resultado& r)
{
    const bool nfse = janela.TabSheetNFSe->TabVisible();
    const QString cidade = nfse ? cidadeEmpresa(*janela.Manager) : QString();
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        lembraUltima(selecao, r);
        if (notaRecusada(selecao)) {
            InsereClausulaIn(kChaveConferencia,
                             QVariant(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value));
            continue;
        }
        if (anuncia)
            janela.exibirLog((nfse ? QStringLiteral("Realizando download da NFS-e ")
                                   : QStringLiteral("Realizando download da NF-e ")) +
                             campo(selecao, "NUMERO_DOCUMENTO") + QStringLiteral(" ..."));
        Pedido pedido;
        baixaNota(janela, selecao, nfse, cidade, r, pedido);
        if (pedido == Pedido::SemResposta)
            return;
    }
}

} // namespace

void TF_eDoc::configurarUnidadeTributada()
{
    db::Query itens;
    itens.SQL = QStringLiteral(R"(SELECT CASE WHEN EXISTS (
         SELECT 1 FROM TARVO_NFE.ITEM_NOTA I
          WHERE I.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
            AND I.UNIDADE_MEDIDA <> I.UNIDADE_TRIBUTAVEL) THEN 1 ELSE 0 END AS DIFERENTE
  FROM DUAL)");
    itens.Open();
    const bool imprime = itens.FieldByName(QStringLiteral("DIFERENTE"))->AsInteger() == 1 ||
                         RetornaNomeInstalacao() == QLatin1String("MORVIKA");
    aceita(*Manager,
           Manager->Get(QStringLiteral("nfe/modo"),
                        ParametrosManager().Campo(QStringLiteral("ImprimirUnidadeTributada"),
                                                  imprime ? QStringLiteral("1") : QStringLiteral("0"))));
}

void TF_eDoc::verificaSelecaoAutorizada(db::Query& query)
{
    QStringList recusados;
    int linhas = 0;
    for (; !query.Eof(); query.Next()) {
        ++linhas;
        const QString situacao = campo(query, "SITUACAO");
        const bool contingencia =
            (situacao == QLatin1String("D") || situacao == QLatin1String("P")) && !formaNormal(query);
        if (situacao != QLatin1String("A") && !contingencia)
            recusados << campo(query, "NUMERO_DOCUMENTO");
    }
    if (!recusados.isEmpty()) {
        aviso(QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) ") +
              recusados.join(QLatin1Char(',')) +
              QStringLiteral(
                  " pois somente é permitido a impressão de Documentos de notas fiscais Autorizadas ou "
                  "Emitidas em Contingência! "));
        throw platform::Abort();
    }
    if (linhas == 0) {
        aviso(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
        throw platform::Abort();
    }
}

namespace {

// Each selected document printed on the server's printer: refused ones are listed, each other
// announced with the run's progress and counted once the server accepted it.
void imprimeCada(TF_eDoc& janela, db::Query& selecao, const char* numero,
                 const std::function<bool(db::Query&)>& recusado,
                 const std::function<QString(db::Query&)>& imprime, Resultado& r)
{
    const int total = selecao.RecordCount();
    int atual = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++atual;
        const QString n = campo(selecao, numero);
        if (recusado(selecao)) {
            r.recusados << n;
            continue;
        }
        janela.exibirLog(QStringLiteral("Imprimindo o documento ") + n + progresso(atual, total));
        const Pedido pedido = pede(
            janela, n, [&] { aceita(*janela.Manager, imprime(selecao)); }, r);
        if (pedido == Pedido::Aceito)
            ++r.impressos;
        else if (pedido == Pedido::SemResposta)
            return;
    }
}

db::Query* semVazio(db::Query* selecao)
{
    if (selecao->IsEmpty()) {
        aviso(kSemSelecao);
        throw platform::Abort();
    }
    return selecao;
}

void imprimeMDFe(TF_eDoc& janela, Resultado& r)
{
    imprimeCada(
        janela, *semVazio(janela.selecionarMDFe()), "NUMERO_MDFE", mdfeRecusado,
        [&janela](db::Query& m) {
            ParametrosManager p;
            p.Campo(QStringLiteral("ChaveNota"), campo(m, "CHAVE_ACESSO"));
            return janela.Manager->Get(QStringLiteral("mdfe/imprime"),
                                       naImpressora(p, janela.impressoraEdoc()));
        },
        r);
}

void imprimeCTe(TF_eDoc& janela, Resultado& r)
{
    // The DACTE always goes to the server's default printer.
    imprimeCada(
        janela, *semVazio(janela.selecionarCTe()), "NUMERO_DOCUMENTO",
        [](db::Query& c) {
            const QString s = campo(c, "SITUACAO");
            return s != QLatin1String("A") && s != QLatin1String("C") && formaNormal(c);
        },
        [&janela](db::Query& c) {
            return janela.Manager->Get(
                QStringLiteral("cte/imprime"),
                ParametrosManager()
                    .Campo(QStringLiteral("ChaveNota"), campo(c, "CHAVE_ACESSO"))
                    .Campo(QStringLiteral("Url"), QStringLiteral("2"))
                    .Campo(QStringLiteral("Impressora"), QString())
                    .Campo(QStringLiteral("ModoImpressao"), QStringLiteral("impressora"))
                    .Campo(QStringLiteral("quantidade"), QStringLiteral("1")));
        },
        r);
}

// The server's taxable-unit option first: a failure there ends the run, naming the server.
bool unidadeTributada(TF_eDoc& janela, Resultado& r)
{
    try {
        janela.configurarUnidadeTributada();
        return true;
    } catch (const std::exception& e) {
        ++r.falhas;
        janela.exibirLog(MensagemErro(e), Qt::red);
        return false;
    }
}

// NF-e and NFS-e: each note by its company's mode, its PDF fetched (all of them merged and
// printed at the end) or printed by the server on the chosen printer.
void imprimeNotas(TF_eDoc& janela, Resultado& r)
{
    LimpaClausulaIn(kChaveConferencia);
    db::Query& selecao = *semVazio(janela.selecionarNFe());
    if (!unidadeTributada(janela, r))
        return;
    const bool nfse = janela.TabSheetNFSe->TabVisible();
    const QString cidade = nfse ? cidadeEmpresa(*janela.Manager) : QString();
    const int total = selecao.RecordCount();
    int atual = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++atual;
        lembraUltima(selecao, r);
        const QString numero = campo(selecao, "NUMERO_DOCUMENTO");
        const bool pdf = selecao.FieldByName(QStringLiteral("IMPRIME_DOCUMENTO_PDF"))->AsInteger() != 0;
        if (notaRecusada(selecao)) {
            // A cancelled note with the stripe is printed by the local report, off key 5.
            const bool conferencia =
                pdf || (campo(selecao, "SITUACAO") == QLatin1String("C") &&
                        selecao.FieldByName(QStringLiteral("NFE_TARJA_CANCELADA"))->AsInteger() == 1);
            if (conferencia)
                InsereClausulaIn(kChaveConferencia,
                                 QVariant(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value));
            if (!pdf && conferencia)
                ++r.impressos;
            else if (!pdf)
                r.recusados << numero;
            continue;
        }
        janela.exibirLog(QStringLiteral("Imprimindo o documento ") + numero + progresso(atual, total));
        Pedido pedido;
        if (pdf) {
            baixaNota(janela, selecao, nfse, cidade, r, pedido);
        } else {
            pedido = pede(
                janela, numero,
                [&] {
                    ParametrosManager p = nfse ? pedidoNFSe(selecao, cidade) : ParametrosManager();
                    if (!nfse)
                        p.Campo(QStringLiteral("ChaveNota"), campo(selecao, "CHAVE_ACESSO"));
                    aceita(*janela.Manager, janela.Manager->Get(nfse ? QStringLiteral("nfse/imprime")
                                                                     : QStringLiteral("nfe/imprime"),
                                                                naImpressora(p, janela.impressoraEdoc())));
                },
                r);
            if (pedido == Pedido::Aceito)
                ++r.impressos;
        }
        if (pedido == Pedido::SemResposta)
            break;
    }
    const QString mesclado = mescla(janela, r, QStringLiteral("Danfe"));
    if (mesclado.isEmpty())
        return;
    if (ImprimeArquivo(mesclado, &janela)) {
        r.impressos += r.arquivos.size();
    } else {
        ++r.falhas;
        janela.exibirLog(QStringLiteral("Não foi possível imprimir o arquivo ") + mesclado, Qt::red);
    }
}

// The merged PDFs opened on the desktop, after the line saying they arrived.
void abre(TF_eDoc& janela, Resultado& r, const QString& prefixo, bool anuncia)
{
    if (r.arquivos.isEmpty())
        return;
    if (anuncia)
        janela.exibirLog(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."), kVerde);
    const QString mesclado = mescla(janela, r, prefixo);
    if (!mesclado.isEmpty() && !AbreArquivo(mesclado, &janela))
        janela.exibirLog(QStringLiteral("Não foi possível abrir o arquivo ") + mesclado, Qt::red);
}

// The received document of the entry-note window, printed or shown by the server.
void destinado(TF_eDoc& janela, const QString& tipo)
{
    janela.vTipo = tipo;
    try {
        janela.gerenciaDocumentoDestinado(*janela.Q_NotasDestinadas);
    } catch (const std::exception& e) {
        janela.exibirLog(MensagemErro(e), Qt::red);
    }
}

} // namespace

void TF_eDoc::imprimeFacade()
{
    if (documentoRecebido()) {
        destinado(*this, QStringLiteral("Imprimir"));
        return;
    }
    habilitarBotoes(false, false);
    limparLog();
    try {
        Resultado r;
        const bool notas = !paginaMDFe(*this) && !paginaCTeAtiva();
        if (paginaMDFe(*this))
            imprimeMDFe(*this, r);
        else if (paginaCTeAtiva())
            imprimeCTe(*this, r);
        else
            imprimeNotas(*this, r);
        fechaImpressao(r);
        // A cancelled note with the stripe is printed here, from key 5, with "Documento Cancelado".
        if (notas && r.ultimaCancelada && r.ultimaTarja)
            imprimeDanfeCancelada();
    } catch (const platform::Abort&) {
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
    }
    habilitarBotoes(true, false);
}

void TF_eDoc::previewFacade()
{
    if (documentoRecebido()) {
        destinado(*this, QStringLiteral("Visualizar"));
        return;
    }
    limparLog();
    try {
        if (paginaMDFe(*this))
            previewMDFe();
        else if (paginaCTeAtiva())
            previewCTe();
        else if (paginaNFSeAtiva())
            previewNFSe();
        else
            previewNFe();
    } catch (const platform::Abort&) {
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
    }
}

namespace {

// A preview's run with the action buttons off, on again in every case.
void semBotoes(TF_eDoc& janela, const std::function<void()>& acao)
{
    janela.habilitarBotoes(false, false);
    try {
        acao();
    } catch (const platform::Abort&) {
    } catch (const std::exception& e) {
        janela.exibirLog(MensagemErro(e), Qt::red);
    }
    janela.habilitarBotoes(true, false);
}

// The NF-e and NFS-e previews: the notes' PDFs merged into one DANFE file and opened.
void previewNotas(TF_eDoc& janela, const std::function<db::Query*()>& seleciona, bool anuncia)
{
    LimpaClausulaIn(kChaveConferencia);
    Resultado r;
    semBotoes(janela, [&] {
        db::Query& selecao = *semVazio(seleciona());
        if (!unidadeTributada(janela, r))
            return;
        if (anuncia)
            janela.exibirLog(QStringLiteral("Buscando documentos eletrônicos..."));
        baixaNotas(janela, selecao, anuncia, r);
        abre(janela, r, QStringLiteral("Danfe"), anuncia);
    });
    // What the server did not give is shown on the local conference report.
    janela.conferenciaNotas(!anuncia, r.ultimaCancelada, r.ultimaTarja);
}

} // namespace

void TF_eDoc::previewNFe()
{
    previewNotas(
        *this, [this] { return selecionarNFe(); }, true);
}

void TF_eDoc::previewNFSe()
{
    previewNotas(
        *this, [this] { return selecionarNFSe(); }, false);
}

void TF_eDoc::previewCTe()
{
    LimpaClausulaIn(kChaveConferencia);
    LimpaClausulaIn(kChaveCTManual);
    semBotoes(*this, [this] {
        db::Query& selecao = *semVazio(selecionarCTe());
        Resultado r;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const QString situacao = campo(selecao, "SITUACAO");
            const db::Field* forma = selecao.FieldByName(QStringLiteral("FORMA_EMISSAO"));
            // Not authorised and not in FS-DA: the local DACTE (or the manual CT report) shows it.
            if (situacao != QLatin1String("A") && situacao != QLatin1String("C") &&
                (forma->IsNull() || forma->AsInteger() != 5)) {
                InsereClausulaIn(selecao.FieldByName(QStringLiteral("DOCUMENTO_MANUAL"))->AsInteger() != 0
                                     ? kChaveCTManual
                                     : kChaveConferencia,
                                 QVariant(selecao.FieldByName(QStringLiteral("ID_CTE"))->Value));
                continue;
            }
            const QString chave = campo(selecao, "CHAVE_ACESSO");
            const Pedido pedido = pede(
                *this, campo(selecao, "NUMERO_DOCUMENTO"),
                [&] {
                    const QString resposta =
                        Manager->Get(QStringLiteral("cte/imprime"),
                                     ParametrosManager()
                                         .Campo(QStringLiteral("ChaveNota"), chave)
                                         .Campo(QStringLiteral("url"), QStringLiteral("1")));
                    aceita(*Manager, resposta);
                    r.arquivos << baixaPdfEDoc(resposta, chave);
                },
                r);
            if (pedido == Pedido::SemResposta)
                break;
        }
        abre(*this, r, QStringLiteral("Dactes"), false);
    });
    conferenciaCTe();
}

void TF_eDoc::previewMDFe()
{
    semBotoes(*this, [this] {
        db::Query& selecao = *semVazio(selecionarMDFe());
        Resultado r;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const QString numero = campo(selecao, "NUMERO_MDFE");
            if (mdfeRecusado(selecao)) {
                r.recusados << numero;
                continue;
            }
            const QString chave = campo(selecao, "CHAVE_ACESSO");
            const Pedido pedido = pede(
                *this, numero,
                [&] {
                    const QString resposta =
                        Manager->Get(QStringLiteral("mdfe/imprime"),
                                     ParametrosManager()
                                         .Campo(QStringLiteral("ChaveNota"), chave)
                                         .Campo(QStringLiteral("Url"), QStringLiteral("1")));
                    aceita(*Manager, resposta);
                    r.arquivos << baixaPdfEDoc(resposta, chave);
                },
                r);
            if (pedido == Pedido::Aceito)
                ++r.impressos;
            else if (pedido == Pedido::SemResposta)
                break;
        }
        // The refusal first; the manifests that came are opened all the same.
        avisoRecusados(r);
        abre(*this, r, QStringLiteral("MDFe"), false);
    });
}
