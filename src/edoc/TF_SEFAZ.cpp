#include "edoc/TF_SEFAZ.h"

#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"

#include <QUrl>
#include <memory>

QPointer<TF_SEFAZ> F_SEFAZ;

namespace {

QString soDigitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// One registration of the reply, as the record keeps it.
void LeBloco(const QString& bloco, TXMLCadastro& r)
{
    auto texto = [&](const char* tag) {
        return QUrl::fromPercentEncoding(GetValueTag(QString::fromLatin1(tag), bloco).toUtf8());
    };
    r.SituacaoCadastro = GetValueTag(QStringLiteral("cSit"), bloco);
    r.Nome = texto("xNome");
    r.Fantasia = texto("xFant");
    r.CNPJ = GetValueTag(QStringLiteral("CNPJ"), bloco);
    r.IE = GetValueTag(QStringLiteral("IE"), bloco);
    r.UF = GetValueTag(QStringLiteral("UF"), bloco);
    r.RegimeApuracao = GetValueTag(QStringLiteral("xRegApur"), bloco);
    r.CNAE = GetValueTag(QStringLiteral("CNAE"), bloco);
    const QString ender = GetValueTag(QStringLiteral("ender"), bloco);
    if (ender.isEmpty())
        return;
    r.Endereco = texto("xLgr");
    if (const QString complemento = texto("xCpl"); !complemento.isEmpty())
        r.Endereco += QStringLiteral(", ") + complemento;
    r.Numero = GetValueTag(QStringLiteral("nro"), bloco);
    r.Bairro = texto("xBairro");
    r.Cidade = texto("xMun");
    r.CEP = soDigitos(GetValueTag(QStringLiteral("CEP"), bloco));
    if (r.CEP.size() > 5)
        r.CEP.insert(5, QLatin1Char('-'));
}

QStringList Blocos(const QString& xml)
{
    QStringList blocos;
    const QString abre = QStringLiteral("<infCad>");
    const QString fecha = QStringLiteral("</infCad>");
    qsizetype pos = 0;
    while ((pos = xml.indexOf(abre, pos)) >= 0) {
        const qsizetype fim = xml.indexOf(fecha, pos);
        if (fim < 0)
            break;
        blocos << xml.mid(pos + abre.size(), fim - pos - abre.size());
        pos = fim + fecha.size();
    }
    return blocos;
}

} // namespace

QString GetValueTag(const QString& sTag, const QString& sXML)
{
    const QString abre = QLatin1Char('<') + sTag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + sTag + QLatin1Char('>');
    const qsizetype i = sXML.indexOf(abre);
    const qsizetype f = sXML.indexOf(fecha);
    if (i < 0 || f < 0 || f < i)
        return {};
    return sXML.mid(i + abre.size(), f - i - abre.size());
}

TF_SEFAZ::TF_SEFAZ(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_SEFAZ"));
    SetCaption(QStringLiteral("Consulta Cadastro"));
    LProgresso = new ui::Label(this, QStringLiteral("LProgresso"));
    LProgresso->SetBounds(8, 8, 400, 20);
}

void TF_SEFAZ::Progresso(const QString& texto)
{
    LProgresso->SetCaption(texto);
    ui::ProcessMessages();
}

bool TF_SEFAZ::ConsultaCadastroManager(const QString& CNPJ, const QString& UF)
{
    try {
        auto par = std::make_unique<db::Query>();
        par->SQL = QStringLiteral(R"(SELECT E.CGC, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA
  FROM TARVO_NFE.PARAMETROS P
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.CODIGO_EMPRESA = TARVO.PKG_TARVO.GET_EMPRESA)");
        par->Open();
        if (par->IsEmpty()) {
            XMLCadastro.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
            return false;
        }
        QString host = par->FieldByName(QStringLiteral("EDOC_HOST"))->AsString().trimmed();
        if (!host.left(4).startsWith(QLatin1String("http"), Qt::CaseInsensitive))
            host = QStringLiteral("http://") + host;
        const QString base = host + QLatin1Char(':') + par->FieldByName(QStringLiteral("EDOC_PORTA"))->AsString();
        const QString grupo = par->FieldByName(QStringLiteral("EDOC_GRUPO"))->AsString();
        const QString cnpjEmpresa = par->FieldByName(QStringLiteral("CGC"))->AsString();

        net::Http http;
        http.setHeader("encode", "true");
        http.setHeader("cnpj", cnpjEmpresa.toUtf8());
        http.setHeader("grupo", grupo.toUtf8());
        http.setBasicAuth(par->FieldByName(QStringLiteral("EDOC_USUARIO"))->AsString(),
                          par->FieldByName(QStringLiteral("EDOC_SENHA"))->AsString());
        http.setTimeout(std::chrono::milliseconds(12000));
        const net::HttpReply r =
            http.get(base + QStringLiteral("/ManagerAPIWeb/nfe/conscad?grupo=") + grupo + QStringLiteral("&cnpj=") +
                     cnpjEmpresa + QStringLiteral("&CNPJConsCad=") + CNPJ + QStringLiteral("&UF=") + UF);
        if (r.failed()) {
            XMLCadastro.MotivoRetorno = r.errorMessage();
            return false;
        }
        const QString xml = QString::fromUtf8(r.body);
        XMLCadastro.XML = xml;
        if (xml.contains(QLatin1String("EXCEPTION"), Qt::CaseInsensitive) ||
            xml.contains(QLatin1String("EspdManNFeException"), Qt::CaseInsensitive)) {
            QString motivo = xml;
            for (const char* t : {"EspdManNFeException", "EXCEPTION", "|", ";"})
                motivo.remove(QString::fromLatin1(t), Qt::CaseInsensitive);
            XMLCadastro.MotivoRetorno = motivo;
            return false;
        }
        XMLCadastro.SituacaoRetorno = GetValueTag(QStringLiteral("cStat"), xml);
        XMLCadastro.MotivoRetorno = GetValueTag(QStringLiteral("xMotivo"), xml);
        return true;
    } catch (const std::exception& e) {
        XMLCadastro.MotivoRetorno = QString::fromUtf8(e.what());
        return false;
    }
}

int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF)
{
    (void)CodigoEmpresa; // the server settings are those of the session's company
    Progresso(QStringLiteral("Incializando variáveis de ambiente"));
    XMLCadastro = TXMLCadastro();
    Progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));
    if (!ConsultaCadastroManager(CNPJ, UF)) {
        XMLCadastro.SituacaoRetorno.clear();
        Progresso(QStringLiteral("Conexão com eDoc falhou"));
        return -1;
    }
    Progresso(QStringLiteral("Analisando retorno"));
    Progresso(QStringLiteral("Retorno: ") + XMLCadastro.SituacaoRetorno + QStringLiteral(" - ") +
              XMLCadastro.MotivoRetorno);

    const QStringList blocos = Blocos(XMLCadastro.XML);
    if (XMLCadastro.SituacaoRetorno == QLatin1String("111") && !blocos.isEmpty()) {
        LeBloco(blocos.first(), XMLCadastro);
        return XMLCadastro.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
    }
    if (XMLCadastro.SituacaoRetorno == QLatin1String("112")) {
        // Several registrations: the first active one, or the customer's own, decides.
        QString ieCliente;
        try {
            auto cli = std::make_unique<db::Query>();
            cli->SQL = QStringLiteral(
                "SELECT C.INSCRICAO_ESTADUAL FROM TARVO_FIN.CLIENTE C "
                " WHERE TRANSLATE(C.CPF_CNPJ, '0123456789' || C.CPF_CNPJ, '0123456789') = :CNPJ");
            cli->ParamByName(QStringLiteral("CNPJ"))->AsString = soDigitos(CNPJ);
            cli->Open();
            ieCliente = soDigitos(cli->FieldByName(QStringLiteral("INSCRICAO_ESTADUAL"))->AsString());
        } catch (const std::exception&) {
            ieCliente.clear();
        }
        int resultado = 1;
        for (const QString& bloco : blocos) {
            LeBloco(bloco, XMLCadastro);
            resultado = XMLCadastro.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
            if (resultado == 0 || (!ieCliente.isEmpty() && soDigitos(XMLCadastro.IE) == ieCliente))
                return resultado;
        }
        return blocos.isEmpty() ? 1 : resultado;
    }
    return -1;
}
