#include "edoc/TextoTX2.h"

#include "edoc/TManagerEDoc.h"
#include "framework/Criptografia.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QDateTime>

namespace {

// Before this date no technical note of the manifest counts as in force.
const QDate kInicioNotasMDFe(2021, 1, 1);

QDate consultaVigencia(const QString& conexao, const QString& codigo, const QString& modeloDocumento,
                       const QString& ambiente, double versao, double empresa)
{
    db::Query consulta;
    consulta.DatabaseName = conexao;
    consulta.SQL = sqlVigenciaNotaTecnica() + QStringLiteral(" FROM DUAL");
    consulta.ParamByName(QStringLiteral("CODTECNICO"))->AsString = codigo;
    consulta.ParamByName(QStringLiteral("EMPRESA"))->AsFloat = empresa;
    consulta.ParamByName(QStringLiteral("MODELO_DOCUMENTO"))->AsString = modeloDocumento;
    consulta.ParamByName(QStringLiteral("VERSAO"))->AsFloat = versao;
    consulta.ParamByName(QStringLiteral("AMBIENTE"))->AsString = ambiente;
    consulta.Open();
    const db::Field* data = consulta.FieldByName(QStringLiteral("DATA_VIGENCIA"));
    return data->IsNull() ? QDate() : data->AsDateTime().date();
}

bool chaveDeDocumento(const QString& chave)
{
    if (chave.size() != 44)
        return false;
    for (const QChar c : chave)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

const QString& sqlVigenciaNotaTecnica()
{
    static const QString sql = QStringLiteral("SELECT TARVO_PDV.DATAVIGENCIANOTATECNICA(:CODTECNICO, :EMPRESA, "
                                              ":MODELO_DOCUMENTO, :VERSAO, :AMBIENTE) AS DATA_VIGENCIA");
    return sql;
}

void adicionarCamposTX2(QStringList& texto, const db::Query& query)
{
    // The last column carries the row's key or a constant and never becomes a field.
    const int campos = query.FieldCount() - 1;
    for (int i = 0; i < campos; ++i) {
        const db::Field* campo = query.Fields(i);
        if (campo->IsNull())
            continue;
        texto << campo->FieldName() + QLatin1Char('=') + TextoEmUmaLinha(campo->AsString()).trimmed();
    }
}

QString linhaNumeroLote(qint64 numero)
{
    return QStringLiteral("NumLote=") + QString::number(numero);
}

qint64 gerarLoteNFe(QStringList& lote)
{
    const qint64 numero = qRound64(ProximoSequencial(QStringLiteral("TARVO_NFE.SQ_NUMERO_LOTE")));
    lote << linhaNumeroLote(numero);
    return numero;
}

void completarLoteTX2(QStringList& lote, const QList<QStringList>& documentos, bool ignorarModo)
{
    lote << QStringLiteral("Formato=tx2");
    for (const QStringList& documento : documentos)
        lote << documento;
    if (ignorarModo)
        lote << QStringLiteral("ignorarmodo=true");
}

QString textoTX2(const QStringList& linhas)
{
    return linhas.join(QStringLiteral("\r\n"));
}

ParametrosManager formularioLoteTX2(const QStringList& lote)
{
    ParametrosManager formulario;
    formulario.Campo(QStringLiteral("arquivo"), textoTX2(lote));
    return formulario;
}

bool gravarTX2NFe(double idNota, const QStringList& texto)
{
    try {
        db::Query atualiza;
        atualiza.SQL = QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :ARQUIVO_TX2 WHERE "
                                      "ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
        atualiza.ParamByName(QStringLiteral("ARQUIVO_TX2"))->AsString = textoTX2(texto);
        atualiza.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat = idNota;
        atualiza.ExecSQL();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString letraAmbiente(const QString& rotuloAmbiente)
{
    const QString rotulo = rotuloAmbiente.trimmed();
    return rotulo.isEmpty() ? QStringLiteral("P") : rotulo.left(1).toUpper();
}

QDate vigenciaNotaTecnica(const QString& codigo, const QString& modeloDocumento, const QString& ambiente,
                          double versao, double empresa)
{
    return consultaVigencia(QStringLiteral("Data_Base"), codigo, modeloDocumento, ambiente, versao, empresa);
}

QDate vigenciaNotaTecnicaNFCe(const QString& conexao, const QString& codigo, const QString& modeloDocumento,
                              const QString& ambiente, double versao, double empresa)
{
    return consultaVigencia(conexao, codigo, modeloDocumento, ambiente, versao, empresa);
}

QDate vigenciaNotaTecnicaMDFe(const QString& codigo, double versao, double idMDFe,
                              const QString& rotuloAmbiente)
{
    db::Query manifesto;
    manifesto.SQL = QStringLiteral("SELECT CODIGO_EMPRESA, NVL(MODELO_CODIGO_DOCUMENTO, '58') AS MODELO "
                                   "FROM TARVO_FIS.MDFE WHERE ID_MDFE = :ID_MDFE");
    manifesto.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMDFe;
    manifesto.Open();
    if (manifesto.IsEmpty())
        return kInicioNotasMDFe;
    return vigenciaNotaTecnica(codigo, manifesto.FieldByName(QStringLiteral("MODELO"))->AsString(),
                               letraAmbiente(rotuloAmbiente), versao,
                               manifesto.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
}

bool notaTecnicaVigente(const QString& codigo, double versao, double idMDFe, const QString& rotuloAmbiente)
{
    const QDate vigencia = vigenciaNotaTecnicaMDFe(codigo, versao, idMDFe, rotuloAmbiente);
    // No known date keeps the note's fields out.
    if (!vigencia.isValid())
        return false;
    return vigencia > kInicioNotasMDFe && vigencia.startOfDay() <= RetornaDataHoraServidor();
}

bool notaTecnica2021Vigente(double idMDFe, const QString& rotuloAmbiente)
{
    return notaTecnicaVigente(QStringLiteral("2021.001"), 1.01, idMDFe, rotuloAmbiente);
}

QString codigoCSRT()
{
    return qEnvironmentVariable("TARVO_CSRT").trimmed();
}

QString calculaHashCSRT(const QString& codigo, const QString& chaveAcesso)
{
    const DigestSHA1 digest = CalculaSHA1(codigo + chaveAcesso);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size())).toBase64());
}

QVariant hashCSRT(bool enviaHash, const QString& chaveAcesso)
{
    if (!enviaHash)
        return QVariant();
    const QString codigo = codigoCSRT();
    if (codigo.isEmpty())
        throw platform::Exception(QStringLiteral(
            "Atenção! A empresa envia o hash do responsável técnico (hashCSRT), mas o código CSRT "
            "não está configurado nesta instalação (variável TARVO_CSRT). O documento não foi "
            "gerado."));
    if (!chaveDeDocumento(chaveAcesso))
        throw platform::Exception(
            QStringLiteral("Atenção! O hash do responsável técnico exige a chave de acesso de 44 dígitos do "
                           "documento, e a chave \"%1\" não a tem.")
                .arg(chaveAcesso));
    return calculaHashCSRT(codigo, chaveAcesso);
}
