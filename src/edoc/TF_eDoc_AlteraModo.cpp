// Changing the server's emission mode from the manager, the show-time set-up of the mode and the
// EPEC control: the alert of NF-e issued in EPEC that still wait for authorisation.
#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kIntervaloStatus = 180000;
constexpr int kMinuto = 60000;
const QString kTextoPendentes = QStringLiteral("Documentos em Contingência não Autorizados: %s (Transmitir)");
const QString kSucesso = QStringLiteral("Modo de Emissão alterado com sucesso para ");
const QString kInformeMotivo = QStringLiteral("Informe o Motivo da Contingência.");

void informa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtInformation, {ui::mbOK});
}

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

} // namespace

void TF_eDoc::montaModos()
{
    comboModo->OnSelect = [this] {
        comboModoChange();
        comboModoCloseUp();
    };
    btnAtualizaStatus->OnClick = [this] { btnAtualizaStatusClick(); };

    lblTextoDocumentosPendentes->setAlignment(Qt::AlignCenter);
    btnContingencia = new ui::Button(pnlAlerta, QStringLiteral("btnContingencia"), QStringLiteral("Transmitir"));
    btnContingencia->setFlat(true);
    btnContingencia->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    btnContingencia->SetHint(QStringLiteral("Visualizar e Transmitir Documentos EPEC não Autorizados"));
    btnContingencia->SetBounds(720, 1, 90, 24);
    btnContingencia->OnClick = [this] { btnContingenciaClick(); };
    lblTextoDocumentosPendentes->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    TimerAtualizaStatus = new ui::Timer(this, QStringLiteral("TimerAtualizaStatus"), kIntervaloStatus);
    TimerAtualizaStatus->OnTimer = [this] { TimerAtualizaStatusTimer(); };
    TimerStandBy = new ui::Timer(this, QStringLiteral("TimerStandBy"), kMinuto);
    TimerStandBy->SetEnabled(false);
    TimerStandBy->OnTimer = [this] { TimerStandByTimer(); };
}

void TF_eDoc::exibeModos()
{
    try {
        HabilitarControleContingenciaEPEC(true);
    } catch (const platform::Abort&) {
        // The missing interval was shown; the rest of the show step does not run.
        return;
    }
    TFormaEmissao forma;
    retornaFormaEmissaoNFe(forma);
    TrataIndicadoresContingencia(forma);
    vPermiteContigenciaFSDA = permiteContingenciaFSDA(empresaAtual());
    // The disabled FS-DA item is painted grey by its foreground (desabilitarItemModo).
}

void TF_eDoc::comboModoCloseUp()
{
    if (!vPermiteContigenciaFSDA && comboModo->ItemIndex() == 1) {
        comboModo->SetItemIndex(0);
        aviso(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."));
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mtConfirmation,
                       {ui::mbYes, ui::mbNo}) == ui::mrYes)
        alterarModo();
}

void TF_eDoc::alterarModo()
{
    TFormaEmissao forma;
    if (paginaCTe(*this)) {
        retornaFormaEmissaoCTe(forma);
        alterarModoCTe(forma.descricao);
    } else if (paginaMDFe(*this)) {
        retornaFormaEmissaoMDFe(forma);
        alterarModoMDFe(forma.descricao);
    } else {
        retornaFormaEmissaoNFe(forma);
        alterarModoNFe(forma.descricao);
        HabilitarControleContingenciaEPEC(true);
    }
}

// One mode request: the log cleared, the request and its reply checked and logged. The error box
// names what failed; `depoisDoErro` then refreshes the status where the kind does.
static bool pedeModo(TF_eDoc& janela, const QString& caminho, const QString& texto,
                     const std::function<void()>& limpaLog, const std::function<void()>& depoisDoErro)
{
    try {
        limpaLog();
        janela.exibirLog(QStringLiteral("Solicitando alteração de modo ..."));
        const QString resposta = janela.Manager->Get(caminho, ParametrosManager().Texto(QStringLiteral("Modo=")).Valor(texto));
        janela.exibirLog(QStringLiteral("recuperando retorno ..."));
        janela.Manager->validaException(resposta);
        janela.validarModo(resposta);
        return true;
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                           MensagemErro(e),
                       ui::mtError, {ui::mbOK});
        if (depoisDoErro) {
            try {
                depoisDoErro();
            } catch (const std::exception& status) {
                janela.exibirLog(MensagemErro(status), Qt::red);
            }
        }
        return false;
    }
}

void TF_eDoc::alterarModoNFe(const QString& modo)
{
    QString texto = modo;
    texto.replace(QLatin1String("FS-DA"), QLatin1String("FSDA"))
        .replace(QLatin1String("SVC-AN"), QLatin1String("SVCAN"))
        .replace(QLatin1String("SVC-RS"), QLatin1String("SVCRS"));
    if (!pedeModo(*this, QStringLiteral("nfe/modo"), texto, [this] { limparLog(); }, [this] { consultarStatusNFe(); }))
        return;
    const bool contingencia = modo.toUpper() != QLatin1String("NORMAL");
    GroupBoxMotivoContingencia->SetVisible(contingencia);
    informa(contingencia ? kSucesso + QStringLiteral("Contingência ") + modo + QLatin1Char('\r') + kInformeMotivo
                         : kSucesso + modo);
}

void TF_eDoc::alterarModoCTe(const QString& modo)
{
    if (!pedeModo(*this, QStringLiteral("cte/modo"), QString(modo).remove(QLatin1Char('-')).trimmed(),
                  [this] { limparLog(); }, {}))
        return;
    if (comboModo->ItemIndex() != 1) {
        try {
            consultarStatusCTe();
        } catch (const std::exception& e) {
            exibirLog(MensagemErro(e), Qt::red);
        }
    }
    const bool contingencia = modo.toUpper() == QLatin1String("FS-DA");
    GroupBoxMotivoContingencia->SetVisible(contingencia);
    informa(contingencia ? kSucesso + QStringLiteral("Contingência ") + modo + QLatin1Char('\r') + kInformeMotivo
                         : kSucesso + modo);
}

void TF_eDoc::alterarModoMDFe(const QString& modo)
{
    if (!pedeModo(*this, QStringLiteral("mdfe/modo"), modo, [this] { limparLog(); }, [this] { consultarStatusMDFe(); }))
        return;
    const bool contingencia = modo.toUpper() != QLatin1String("NORMAL");
    GroupBoxMotivoContingencia->SetVisible(contingencia);
    informa(contingencia ? kSucesso + QStringLiteral("Contingência \r") + kInformeMotivo
                         : kSucesso + QStringLiteral("Normal"));
}

// The company's NF-e parameters, opened for the window's company when nobody opened them yet.
static db::Query& parametrosAbertos(TF_eDoc& janela, const QVariant& empresa)
{
    db::Query& parametros = *janela.Manager->Q_Parametros;
    if (!parametros.Active()) {
        parametros.ParamByName(QStringLiteral("codigo_empresa"))->Value = empresa;
        parametros.Open();
    }
    return parametros;
}

void TF_eDoc::HabilitarControleContingenciaEPEC(bool Habilitar)
{
    db::Query& parametros = parametrosAbertos(*this, empresaAtual());
    if (parametros.FieldByName(QStringLiteral("ATIVA_CONTROLE_EPEC"))->AsInteger() == 1) {
        const int intervalo = parametros.FieldByName(QStringLiteral("CONTROLE_EPEC_INTERVALO"))->AsInteger();
        if (intervalo == 0) {
            TimerStandBy->SetEnabled(false);
            aviso(QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. "
                                 "Por favor Verique!"));
            throw platform::Abort();
        }
        TimerStandBy->SetInterval(intervalo * kMinuto);
    } else {
        Habilitar = false;
    }
    TimerStandBy->SetEnabled(Habilitar);
}

void TF_eDoc::TrataIndicadoresContingencia(const TFormaEmissao& Forma_Emissao)
{
    const QVariant empresa = empresaAtual();
    db::Query& parametros = parametrosAbertos(*this, empresa);
    // In a contingency mode the alert keeps what it last showed.
    if (Forma_Emissao.codigo != 1 || parametros.FieldByName(QStringLiteral("ATIVA_CONTROLE_EPEC"))->AsInteger() != 1)
        return;
    db::Query contagem;
    contagem.SQL = QStringLiteral(R"(SELECT COUNT(*) AS PENDENTES
  FROM TARVO_NFE.NOTA_FISCAL NF
 WHERE NF.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NF.CHAVE_ACESSO IS NOT NULL
   AND SUBSTR(NF.CHAVE_ACESSO, 21, 2) = '55'
   AND NF.SITUACAO = 'P'
   AND NF.FORMA_EMISSAO = '4')");
    contagem.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    contagem.Open();
    const int pendentes = contagem.FieldByName(QStringLiteral("PENDENTES"))->AsInteger();
    lblTextoDocumentosPendentes->SetCaption(QString(kTextoPendentes).replace(QLatin1String("%s"), QString::number(pendentes)));
    pnlAlerta->SetVisible(pendentes > 0);
    pnlAlerta->SetEnabled(pendentes > 0);
}

void TF_eDoc::TimerStandByTimer()
{
    TFormaEmissao forma;
    retornaFormaEmissaoNFe(forma);
    TrataIndicadoresContingencia(forma);
}

void TF_eDoc::btnContingenciaClick()
{
    if (modoNFe().toUpper() != QLatin1String("NORMAL")) {
        aviso(QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor "
                             "Verifique"));
        return;
    }
    if (AbreContingenciaEPEC)
        AbreContingenciaEPEC(*this);
}
