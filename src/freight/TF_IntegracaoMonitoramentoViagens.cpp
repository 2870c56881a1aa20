/*
 * Sends one shipping list's trip to the monitoring service and shows the reply or the failure text
 * in a read-only memo. The caller sets vCodigoEmpresa and vSequencialRomaneio, then runs FormShow,
 * which opens both queries for them, and only then btn_EnviaClick, which reads the layout from the
 * opened parameters. The outcome stays in vViagemFaturada and the memo, so a driver can read it
 * without the window showing.
 */
#include "freight/TF_IntegracaoMonitoramentoViagens.h"

#include "freight/EnviosMonitoramento.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;

TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(QWidget* owner) : TF_Global_Form(owner)
{
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    SetCaption(QStringLiteral("Integração Monitoramento de Viagens"));
    resize(560, 360);

    auto* corpo = new ui::Panel(this, QStringLiteral("pnlCorpo"));
    corpo->SetAlign(ui::Align::alClient);
    btn_Envia = new ui::Button(corpo, QStringLiteral("btn_Envia"), QStringLiteral("Envia"));
    btn_Envia->SetBounds(8, 8, 90, 26);
    btn_Envia->OnClick = [this] { btn_EnviaClick(); };
    memoRetorno = new ui::Memo(corpo, QStringLiteral("memoRetorno"));
    memoRetorno->SetBounds(8, 42, 540, 300);
    memoRetorno->SetReadOnly(true);

    Q_Parametros = new db::Query(this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    // NVL turns a null UTILIZA_MONITORAMENTO_VIAGEM into 0; the API id columns come as stored, one
    // per service.
    Q_Parametros->SQL = QStringLiteral(
        R"(SELECT P.CODIGO_EMPRESA, NVL(P.UTILIZA_MONITORAMENTO_VIAGEM, 0) AS UTILIZA_MONITORAMENTO_VIAGEM,
       P.LAYOUT_INTEGRACAO, P.ID_API_CARGA_PATHFIND, P.ID_API_CARGA_TRAFEGUS, P.ID_API_RAVEX,
       P.CODIGO_PGR_PADRAO
  FROM TARVO_VEN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    Q_Romaneio = new db::Query(this);
    Q_Romaneio->setObjectName(QStringLiteral("Q_Romaneio"));
    // A list with no monitoring status yet reads as 'P'.
    Q_Romaneio->SQL = QStringLiteral(
        R"(SELECT R.SEQUENCIAL_ROMANEIO, R.CODIGO_EMPRESA, NVL(R.STATUS_MONITORAMENTO, 'P') AS STATUS_MONITORAMENTO
  FROM TARVO_VEN.ROMANEIO R
 WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)");
}

void TF_IntegracaoMonitoramentoViagens::FormShow()
{
    vViagemFaturada = false;
    memoRetorno->SetText(QString());
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = vCodigoEmpresa;
    Q_Parametros->Open();
    vIntegracao = Q_Parametros->FieldByName(QStringLiteral("LAYOUT_INTEGRACAO"))->AsString().trimmed();
    // The trimmed letter picks the column that holds the API id: "T" reads ID_API_CARGA_TRAFEGUS
    // into vIdApi. Another letter, or an empty one, gives a null column and the read is skipped.
    const char* coluna = vIntegracao == QLatin1String("P")   ? "ID_API_CARGA_PATHFIND"
                         : vIntegracao == QLatin1String("T") ? "ID_API_CARGA_TRAFEGUS"
                         : vIntegracao == QLatin1String("X") ? "ID_API_RAVEX"
                                                             : nullptr;
    if (coluna)
        vIdApi = Q_Parametros->FieldByName(QLatin1String(coluna))->AsInteger();
    Q_Romaneio->Close();
    Q_Romaneio->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsFloat = vSequencialRomaneio;
    Q_Romaneio->Open();
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick()
{
    // Cleared before the call, so a send that throws leaves false and not the result of an earlier
    // click.
    vViagemFaturada = false;
    try {
        // The list number is kept as a double and cast to a 64-bit integer for the call, which
        // drops any fraction.
        const freight::RespostaViagemRest resposta = freight::envioViagemRest().EnviaViagem(
            Q_Parametros->FieldByName(QStringLiteral("LAYOUT_INTEGRACAO"))->AsString(), vCodigoEmpresa,
            static_cast<qint64>(vSequencialRomaneio));
        vViagemFaturada = resposta.faturada;
        memoRetorno->SetText(resposta.retorno);
    } catch (const freight::FalhaComunicacaoViagem& e) {
        // Only the Url kind sends the user to the API register; every other communication failure
        // points to the Internet access rules.
        memoRetorno->SetText(
            e.tipo() == freight::FalhaComunicacaoViagem::Tipo::Url
                ? QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API")
                : QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet"));
    } catch (const platform::Exception& e) {
        memoRetorno->SetText(e.message());
    }
}
