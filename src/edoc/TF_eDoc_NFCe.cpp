// Point-of-sale receipts in the manager: the server settings of a company and point of sale, the
// contingency reasons, the receipt's operation log and the lot numbers. The point-of-sale front
// end calls these; their statements run on the point of sale's connection.
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QRegularExpression>
#include <QTextEdit>

namespace {

const QString kGravar = QStringLiteral("Gravar");

// The document server's password never reaches a stored or shown log line, even when a
// caller's text carries the credentials cookie.
QString semSenha(QString texto)
{
    static const QRegularExpression senha(QStringLiteral("(ManagerAPIWeb=[^;\\s]*?senha=)[^;&\\s]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    return texto.replace(senha, QStringLiteral("\\1***"));
}

} // namespace

db::Query& TF_eDoc::parametrosNFCe()
{
    if (!Q_Parametros_NFCe_DBE) {
        Q_Parametros_NFCe_DBE = new db::Query(this);
        Q_Parametros_NFCe_DBE->setObjectName(QStringLiteral("Q_Parametros_NFCe_DBE"));
        Q_Parametros_NFCe_DBE->SQL = QStringLiteral(R"(SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA,
       P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, P.VERSAO_XML_NFCE, P.VERSAO_XML,
       TARVO_PDV.SO_NUMERO(E.CGC) AS CNPJ, P.IMPRESSORAS_EDOC, PDV.NFCE_IMPRESSORA, PDV.FORMA_IMPRESSAO,
       PDV.SERIE_NOTA, PV.SERIE AS SERIE_NFE, PDV.CONTINGENCIA_FORMA,
       CASE WHEN NVL(PDV.TIPO_EMISSAO_CONTINGENCIA, 0) = 0 THEN 9 ELSE PDV.TIPO_EMISSAO_CONTINGENCIA END
         AS TIPO_EMISSAO_CONTINGENCIA,
       NVL(PDV.CONTINGENCIA_MOTIVO, 'Contingência OFFLINE configurada automaticamente pelo sistema')
         AS CONTINGENCIA_MOTIVO,
       P.IDENTIFICACAO_AMBIENTE_NFCE, PDV.SEQUENCIAL_PDV
  FROM TARVO_PDV.PARAMETROS P
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  JOIN TARVO_PDV.PDV PDV ON PDV.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  LEFT JOIN TARVO_PDV.PARAMETROS_VENDA PV ON PV.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND (:SEQUENCIAL_PDV = 0 OR PDV.SEQUENCIAL_PDV = :SEQUENCIAL_PDV)
 ORDER BY PDV.SEQUENCIAL_PDV)");
    }
    Q_Parametros_NFCe_DBE->DatabaseName = edoc::conexaoPDV();
    return *Q_Parametros_NFCe_DBE;
}

void TF_eDoc::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                      TOrigemEnvio_Log Origem_Envio_log)
{
    FtipoConexao = tipoConexao;
    // Nothing of the previous company may serve the next request: a failure below leaves no
    // server and no credentials.
    Manager->desconfigurar();

    // The point of sale's own settings are read for both kinds, so the text and the printing
    // never read another point of sale's row.
    db::Query& pdv = parametrosNFCe();
    pdv.Close();
    pdv.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = empresa;
    pdv.ParamByName(QStringLiteral("SEQUENCIAL_PDV"))->AsFloat = Sequencial_PDV;
    pdv.Open();

    db::Query* origem = &pdv;
    if (tipoConexao == tcBDE) {
        origem = Manager->Q_Parametros.get();
        origem->Close();
        origem->ParamByName(QStringLiteral("codigo_empresa"))->AsInteger = empresa;
        origem->Open();
    }
    if (origem->IsEmpty())
        throw platform::Exception(QStringLiteral("Atenção! Host não configurado!"));

    auto valor = [origem](const char* coluna) { return origem->FieldByName(QLatin1String(coluna))->AsString(); };
    const db::Field* porta = origem->FieldByName(QStringLiteral("EDOC_PORTA"));
    Manager->configurar({valor("EDOC_HOST"), porta->IsNull() ? QString() : QString::number(porta->AsInteger()),
                         valor("CNPJ"), valor("EDOC_GRUPO"), valor("EDOC_USUARIO"), valor("EDOC_SENHA"),
                         valor("EDOC_DELIMITADOR")});
    fOrigemEnvioNota = Origem_Envio_log;
}

void TF_eDoc::CarregarMotivosContingenciaNFCe(ui::ComboBox* Combo)
{
    db::Query& pdv = parametrosNFCe();
    if (!pdv.Active())
        pdv.Open();
    QStringList itens = Combo->Items();
    for (const QString& motivo : pdv.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))->AsString().split(QLatin1Char(';')))
        if (!motivo.trimmed().isEmpty())
            itens << motivo.trimmed();
    Combo->SetItems(itens);
    Combo->SetItemIndex(-1);
}

void TF_eDoc::RegistrarLogNFCe(const QString& Ocorrencia, QTextEdit* mmFita, double idCupom)
{
    const bool gravar = Ocorrencia == kGravar;
    const bool gravaBanco = fOrigemEnvioNota == oePDV || fOrigemEnvioNota == oeThreadEnvio || gravar;
    QString texto = mmFita ? mmFita->toPlainText() : QStringLiteral("   ");

    if (gravaBanco && idCupom > 0) {
        try {
            db::Query q;
            q.DatabaseName = edoc::conexaoPDV();
            if (fOrigemEnvioNota == oeGerenciadoreDOC && gravar) {
                q.SQL = QStringLiteral("SELECT LOG_OPERACAO_VENDA FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM");
                q.ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
                q.Open();
                texto = q.FieldByName(QStringLiteral("LOG_OPERACAO_VENDA"))->AsString() +
                        (mmFita ? mmFita->toPlainText() : QString());
                q.Close();
            }
            if (mmFita) {
                q.SQL = QStringLiteral("UPDATE TARVO_PDV.CUPOM SET LOG_OPERACAO_VENDA = :LOG WHERE ID_CUPOM = :ID_CUPOM");
                q.ParamByName(QStringLiteral("LOG"))->AsString = semSenha(texto);
            } else {
                q.SQL = QStringLiteral("UPDATE TARVO_PDV.CUPOM SET LOG_OPERACAO_ENVIO = :LOG WHERE ID_CUPOM = :ID_CUPOM");
                q.ParamByName(QStringLiteral("LOG"))->AsString = semSenha(Ocorrencia);
            }
            q.ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
            q.ExecSQL();
        } catch (const std::exception& e) {
            throw platform::Exception(QStringLiteral("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ") +
                                      MensagemErro(e));
        }
    }
    if (mmFita && !gravar)
        mmFita->append(QStringLiteral("   ") + semSenha(Ocorrencia));
}

double TF_eDoc::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio)
{
    db::Query q;
    q.DatabaseName = edoc::conexaoPDV();
    // The NF-e's lot object is read by its name alone: a function that advances on every read.
    q.SQL = TipoEnvio == teNFCE ? QStringLiteral("SELECT TARVO_PDV.SQ_NUMERO_LOTE_NFCE.NEXTVAL AS LOTE FROM DUAL")
                                : QStringLiteral("SELECT TARVO_PDV.SQ_NUMERO_LOTE_NFE AS LOTE FROM DUAL");
    q.Open();
    return q.Fields(0)->AsFloat();
}

void TF_eDoc::gerarTX2NFCe(TNFCe& nfce, QTextEdit* mmFita)
{
    (void)mmFita; // the text's own log lines go to the window's progress log
    edoc::OpcoesTX2NFCe opcoes;
    opcoes.rotuloAmbiente = opcoesTX2NFe().rotuloAmbiente;
    opcoes.manager = Manager.get();
    db::Query& pdv = parametrosNFCe();
    if (!pdv.Active())
        pdv.Open();
    opcoes.parametrosPDV = &pdv;
    opcoes.log = [this](const QString& linha, const QColor& cor) { exibirLog(linha, cor); };
    edoc::gerarTX2NFCe(nfce, opcoes);
}
