// The document server's configured mode and service status in the manager: the configuration
// read at show time, the status queries of each kind and the parsers of their replies.
#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"

namespace {

constexpr int kPaisSemStatus = 5860;

// A reply cut from left to right, as the server's status layout is read.
class Recorte
{
public:
    // Takes the text by value and moves it in, so the cutting works on a private copy and the
    // caller's reply stays whole.
    explicit Recorte(QString texto) : m_texto(std::move(texto)) {}

    // Deletes up to and including the marker and then `extra` characters; nothing is left when
    // the marker is missing.
    void removeAte(const QString& marca, int extra = 0)
    {
        // From "AMBIENTE=2 MODOATUAL=Normal", removing up to "AMBIENTE=" leaves "2
        // MODOATUAL=Normal". What is cut is gone, so markers must be asked for in the order of the
        // reply. After one missing marker every later reading is empty.
        const qsizetype posicao = m_texto.indexOf(marca);
        m_texto = posicao < 0 ? QString() : m_texto.mid(posicao + marca.size() + extra);
    }
    // The text before the marker, with "|" and ";" blanked; empty when the marker is missing.
    QString ate(const QString& marca) const
    {
        // Reads without cutting, so the marker is still there for the next removeAte.
        const qsizetype posicao = m_texto.indexOf(marca);
        return posicao < 0 ? QString() : limpo(m_texto.left(posicao));
    }
    const QString& texto() const { return m_texto; }

    static QString limpo(QString valor)
    {
        // Works on its own copy of the value. "|Normal;" comes out as "Normal", since the
        // separators become blanks and the trim then drops them.
        return valor.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
    }

private:
    QString m_texto;
};

// Matched with their case, so on a raw reply only these spellings are found. The value of
// "AMBIENTE=" is ended by MODOATUAL without its equals sign.
const QString kAmbiente = QStringLiteral("AMBIENTE=");
const QString kModoAtual = QStringLiteral("MODOATUAL=");
const QString kScan = QStringLiteral("SCAN=");
const QString kNormal = QStringLiteral("NORMAL=");
const QString kEstatistica = QStringLiteral("[Estatística]");

// The combo's index of an NF-e mode word (the configuration says "NORMAL", the status "Normal");
// -1 for a word of none.
int indiceModoNFe(const QString& modo, const QString& normal)
{
    // Several words share one entry: SVCAN and SVCRS both give 2. The callers leave the combo
    // untouched on -1, so an unknown word does not change the shown mode.
    if (modo == normal)
        return 0;
    if (modo == QLatin1String("FSDA") || modo == QLatin1String("FS"))
        return 1;
    if (modo == QLatin1String("SVCAN") || modo == QLatin1String("SVCRS"))
        return 2;
    if (modo == QLatin1String("EPEC"))
        return 3;
    return -1;
}

// The status's mode code of a mode word (case-sensitive); the NF-e reading knows two more.
int codigoModoStatus(const QString& modo, bool nfe, int anterior)
{
    // These codes are not the combo's indices: SVCRS is 5 here and 2 there. A word that is not
    // known keeps the previous code, so with nfe false "EPEC" changes nothing.
    if (modo == QLatin1String("Normal"))
        return 0;
    if (modo == QLatin1String("FSDA") || modo == QLatin1String("FS"))
        return 1;
    if (modo == QLatin1String("DPEC"))
        return 2;
    if (modo == QLatin1String("SCAN"))
        return 3;
    if (nfe && (modo == QLatin1String("SVCAN") || modo == QLatin1String("EPEC")))
        return 4;
    if (nfe && modo == QLatin1String("SVCRS"))
        return 5;
    return anterior;
}

// Both status readers: the NF-e's mode ends at "SCAN=" and its service states sit 13 characters
// after their markers, the NFC-e's 4.
TStatusNFCe lerStatus(const QString& retorno, const TStatusNFCe& anterior, bool nfe)
{
    TStatusNFCe status;
    status.Modo = anterior.Modo;
    const int salto = nfe ? 13 : 4;
    // Line breaks become blanks so that a value and the next marker can be read as one line. An
    // NF-e reply starting "AMBIENTE=2 MODOATUAL=SVCRS SCAN=" then gives environment "2" and mode
    // 5.
    Recorte r(QString(retorno).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed());
    r.removeAte(kAmbiente);
    status.Ambiente = r.ate(QStringLiteral("MODOATUAL"));
    r.removeAte(kModoAtual);
    status.Modo = codigoModoStatus(r.ate(nfe ? kScan : kNormal), nfe, anterior.Modo);
    r.removeAte(kScan, salto);
    status.SitScan = r.ate(kNormal);
    r.removeAte(kNormal, salto);
    status.SitSefaz = r.ate(kEstatistica);
    return status;
}

// A setting that is empty or not a number converts to 0, which differs from the constant, so the
// status is still consulted then.
bool paisSemStatus()
{
    return BuscaValorConfig(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == kPaisSemStatus;
}

} // namespace

// The previous status matters only for the mode: when its word is not recognised the old code is
// kept. The other fields come from this reply alone and are empty when their markers are missing.
TStatusNFCe ValidarStatusNFCe(const QString& retorno, const TStatusNFCe& anterior)
{
    return lerStatus(retorno, anterior, false);
}

TStatusNFCe ValidarStatusNFeParametros(const QString& retorno, const TStatusNFCe& anterior)
{
    return lerStatus(retorno, anterior, true);
}

// A visible CT-e tab is enough, whichever page is active, while the trip tab must also be the
// active one. Where a caller has to tell this from the manifest page, paginaMDFe has to be asked
// first.
bool paginaCTe(const TF_eDoc& janela)
{
    return janela.TabSheetCTe->TabVisible() ||
           (janela.TabSheetViagem->TabVisible() && janela.PageControl1->ActivePage() == janela.TabSheetViagem);
}

bool paginaMDFe(const TF_eDoc& janela)
{
    return janela.TabSheetMDFe->TabVisible() && janela.PageControl1->ActivePage() == janela.TabSheetMDFe;
}

void TF_eDoc::carregarModoConfigurado()
{
    try {
        QString modo;
        if (paginaCTe(*this)) {
            modo = retornaModoCTe();
        } else {
            const QString resposta = Manager->Get(paginaMDFe(*this) ? QStringLiteral("mdfe/modo") : QStringLiteral("nfe/modo"),
                                                  ParametrosManager().Texto(QStringLiteral("getconfig")));
            // The first line whose key is ModoOperacao, in any case, gives the mode: "ModoOperacao
            // = FSDA" yields "FSDA". Trimming also drops a carriage return left by the split, and
            // a line that starts with the equals sign is passed over.
            for (const QString& linha : resposta.split(QLatin1Char('\n'))) {
                const qsizetype igual = linha.indexOf(QLatin1Char('='));
                if (igual > 0 && linha.left(igual).trimmed().compare(QLatin1String("ModoOperacao"), Qt::CaseInsensitive) == 0) {
                    modo = linha.mid(igual + 1).trimmed();
                    break;
                }
            }
        }
        // The word is raised to capitals because the comparison minds case. The CT-e's
        // "CONTINGENCIA" gives -1 on purpose or an empty mode does the same: the combo then keeps
        // what it has, which for the CT-e is entry 1, set by retornaModoCTe.
        if (const int indice = indiceModoNFe(modo.toUpper(), QStringLiteral("NORMAL")); indice >= 0)
            comboModo->SetItemIndex(indice);
        GroupBoxMotivoContingencia->SetVisible(comboModo->ItemIndex() != 0);
        exibeFalhaComunicacao(false, QString());
    } catch (const std::exception& e) {
        FSemControle = true;
        // The failure is shown on the form and goes no further, so a server that does not answer
        // cannot keep the manager from opening.
        exibeFalhaComunicacao(true, QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele "
                                                   "está ativo. [") +
                                        MensagemErro(e) + QLatin1Char(']'));
    }
}

// Gives back the mode word and, in contingency only, also sets the label, the combo and the reason
// box. In normal mode it leaves the controls alone and the caller adjusts them.
QString TF_eDoc::retornaModoCTe()
{
    const QString resposta = Manager->Get(QStringLiteral("cte/modo"), ParametrosManager().Texto(QStringLiteral("getconfig")));
    Manager->validaException(resposta);
    const QString maiusculas = resposta.toUpper();
    if (!maiusculas.contains(QLatin1String("MODOOPERACAO=FSDA")))
        return QStringLiteral("NORMAL");
    const qsizetype ambiente = maiusculas.indexOf(kAmbiente);
    // The single character after the marker decides: "AMBIENTE=2" reads as the test environment.
    // Any other value, or no marker at all, is shown as production.
    const bool homologacao = ambiente >= 0 && resposta.mid(ambiente + kAmbiente.size(), 1) == QLatin1String("2");
    lblAmbiente->SetCaption(homologacao ? QStringLiteral("Homologação") : QStringLiteral("Produção"));
    comboModo->SetItemIndex(1);
    GroupBoxMotivoContingencia->SetVisible(true);
    return QStringLiteral("CONTINGENCIA");
}

// The common course of a status query: the button off, the request, the certificate's stop,
// the kind's own parsing, the log cleared. A failure comes back with its own text and the button
// on again, so the user can ask once more.
static void consultaStatus(TF_eDoc& janela, const QString& caminho, const std::function<void(const QString&)>& trata,
                           const std::function<void()>& limpa)
{
    janela.btnAtualizaStatus->SetEnabled(false);
    try {
        janela.exibirLog(QStringLiteral("Consultando Status do Serviço..."));
        const QString resposta = janela.Manager->Get(caminho);
        // With an expired certificate the reply is not parsed, no label changes and the log keeps
        // its line.
        if (janela.verificaCertificadoVencido(resposta))
            return;
        // The panel's check enabled the actions: the button waits for its timer.
        janela.btnAtualizaStatus->SetEnabled(false);
        trata(resposta);
        // Reached only when the parsing went through, so after a failure the progress line stays
        // above the error.
        limpa();
    } catch (const std::exception& e) {
        janela.btnAtualizaStatus->SetEnabled(true);
        // Thrown on as a platform::Exception with the readable text; btnAtualizaStatusClick turns
        // it into a red line.
        throw platform::Exception(MensagemErro(e));
    }
}

void TF_eDoc::consultarStatusNFe()
{
    // A disabled button means that a query is running or that its waiting time has not passed, so
    // a second request is not sent. The button thus doubles as the lock.
    if (!btnAtualizaStatus->Enabled() || paisSemStatus())
        return;
    const QString modo = modoNFe();
    // In these two modes the server is not asked at all; labels and button stay as they are.
    if (modo == QLatin1String("FS-DA") || modo == QLatin1String("EPEC"))
        return;
    consultaStatus(
        *this, QStringLiteral("nfe/status"),
        [this](const QString& resposta) {
            carregarModosNFe();
            // In EPEC the server answers the status with its exception: the labels still hold.
            if (validarStatus(resposta) != QLatin1String("EPEC")) {
                Manager->validaException(resposta);
                // The button is still off here and comes back when the timer fires.
                TimerAtualizaStatus->SetEnabled(true);
            } else {
                TimerAtualizaStatus->SetEnabled(false);
            }
        },
        [this] { limparLog(); });
}

// CT-e and MDF-e: the server's exception raised before the reply is parsed.
static void consultaStatusValidado(TF_eDoc& janela, const QString& caminho,
                                   void (TF_eDoc::*validar)(const QString&), const std::function<void()>& limpa)
{
    if (!janela.btnAtualizaStatus->Enabled())
        return;
    consultaStatus(
        janela, caminho,
        [&janela, validar](const QString& resposta) {
            // Checked before the parser, so an error reply cannot overwrite the labels with empty
            // texts.
            janela.Manager->validaException(resposta);
            (janela.*validar)(resposta);
            janela.TimerAtualizaStatus->SetEnabled(true);
        },
        limpa);
}

void TF_eDoc::consultarStatusCTe()
{
    consultaStatusValidado(*this, QStringLiteral("cte/status"), &TF_eDoc::validarStatusCTe, [this] { limparLog(); });
}

void TF_eDoc::consultarStatusMDFe()
{
    consultaStatusValidado(*this, QStringLiteral("mdfe/status"), &TF_eDoc::validarStatusMDFe, [this] { limparLog(); });
}

// Writes the labels and the combo from the reply and returns the mode word, which
// consultarStatusNFe needs to tell EPEC apart. "MODOATUAL=EPEC SCAN=" selects entry 3 and returns
// "EPEC".
QString TF_eDoc::validarStatus(const QString& resposta)
{
    Recorte r(QString(resposta).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed());
    r.removeAte(kAmbiente);
    lblAmbiente->SetCaption(r.ate(QStringLiteral("MODOATUAL")));
    r.removeAte(kModoAtual);
    const QString modo = r.ate(kScan);
    if (const int indice = indiceModoNFe(modo, QStringLiteral("Normal")); indice >= 0)
        comboModo->SetItemIndex(indice);
    GroupBoxMotivoContingencia->SetVisible(comboModo->ItemIndex() != 0);
    r.removeAte(kScan, 4);
    lblScan->SetCaption(r.ate(kNormal));
    r.removeAte(kNormal, 4);
    lblSefaz->SetCaption(r.ate(kEstatistica));
    return modo;
}

void TF_eDoc::validarStatusCTe(const QString& resposta)
{
    Recorte r(resposta);
    r.removeAte(kAmbiente);
    lblAmbiente->SetCaption(r.ate(QStringLiteral("MODOATUAL")));
    r.removeAte(kModoAtual);
    // The CT-e's mode is recognised in the ten characters after the marker instead of being read
    // up to the next one. The cut then has the word's own length: "SVCSP SCAN=" gives five
    // characters, "SVCSP", and entry 3.
    const QString inicio = r.texto().left(10).toUpper();
    QString modo;
    if (inicio.contains(QLatin1String("NORMAL")))
        modo = r.texto().left(6);
    else if (inicio.contains(QLatin1String("FSDA")))
        modo = r.texto().left(4);
    else if (inicio.contains(QLatin1String("SVCRS")) || inicio.contains(QLatin1String("SVCSP")))
        modo = r.texto().left(5);
    modo = Recorte::limpo(modo);
    if (modo == QLatin1String("Normal"))
        comboModo->SetItemIndex(0);
    else if (modo == QLatin1String("FSDA"))
        comboModo->SetItemIndex(1);
    else if (modo == QLatin1String("SVCRS"))
        comboModo->SetItemIndex(2);
    else if (modo == QLatin1String("SVCSP"))
        comboModo->SetItemIndex(3);
    // Here the reason box belongs to entry 1 alone, while the NF-e shows it for every entry but 0.
    GroupBoxMotivoContingencia->SetVisible(comboModo->ItemIndex() == 1);
    r.removeAte(kScan, 4);
    lblScan->SetCaption(r.ate(kNormal));
    r.removeAte(kNormal, 4);
    lblSefaz->SetCaption(r.ate(kEstatistica));
}

void TF_eDoc::validarStatusMDFe(const QString& resposta)
{
    Recorte r(resposta);
    r.removeAte(kAmbiente);
    lblAmbiente->SetCaption(r.ate(QStringLiteral("MODOATUAL")));
    r.removeAte(kModoAtual);
    const bool normal = r.texto().left(10).toUpper().contains(QLatin1String("NORMAL"));
    // Six characters hold "Normal" and twelve are taken for anything else. The exact other word
    // does not matter, since whatever is not "Normal" selects entry 1.
    const QString modo = Recorte::limpo(r.texto().left(normal ? 6 : 12));
    comboModo->SetItemIndex(modo == QLatin1String("Normal") ? 0 : 1);
    GroupBoxMotivoContingencia->SetVisible(comboModo->ItemIndex() == 1);
    // The manifest's reading has no SCAN step and goes straight to the normal service's state, so
    // lblScan is not touched.
    r.removeAte(kNormal, 4);
    lblSefaz->SetCaption(r.ate(kEstatistica));
}

void TF_eDoc::validarModo(const QString& resposta)
{
    QString resto = resposta;
    const qsizetype posicao = resto.indexOf(Manager->delimitador);
    // Everything up to and including the delimiter is dropped: with "#" as delimiter, "abc#Modo
    // alterado" logs "Modo alterado". Without one in the reply the whole text is logged.
    if (!Manager->delimitador.isEmpty() && posicao >= 0)
        resto.remove(0, posicao + Manager->delimitador.size());
    exibirLog(resto.trimmed());
}

void TF_eDoc::atualizarStatusFacade()
{
    if (paisSemStatus())
        return;
    // The manifest is asked first because a visible CT-e tab also satisfies paginaCTe on that
    // page. The NF-e is what remains when no other kind matches.
    if (paginaMDFe(*this))
        consultarStatusMDFe();
    else if (paginaCTe(*this))
        consultarStatusCTe();
    else if (paginaNFSeAtiva())
        atualizarStatusNFSe();
    else
        consultarStatusNFe();
}

void TF_eDoc::btnAtualizaStatusClick()
{
    // The status queries pass their failures on as exceptions; they end here as a red line.
    try {
        atualizarStatusFacade();
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
    }
}

void TF_eDoc::TimerAtualizaStatusTimer()
{
    // Fires once per successful query: it frees the button and stops itself until the next query
    // starts it again.
    btnAtualizaStatus->SetEnabled(true);
    TimerAtualizaStatus->SetEnabled(false);
}
