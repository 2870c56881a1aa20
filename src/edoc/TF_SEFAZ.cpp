/*
 * Looks up a company's registration at a state tax authority through the document server and lets
 * the user choose between the registered address and the postal one. ConsultaNovoCNPJ shows the
 * window; Prosseguir runs ConsultaCNPJ, which gets the reply from the cache or the server and
 * reads it into XMLCadastro, then checks the postal code; Confirmar writes the chosen address back
 * to that record. The result is 0 for an active registration, 1 for one not active, 3 when the
 * postal code is not found, 9 when the postal service cannot be reached and -1 when the query
 * brings nothing usable.
 */
#include "edoc/TF_SEFAZ.h"

#include "edoc/TF_CEP.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasTexto.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/net/Http.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QRadioButton>
#include <QUrl>
#include <memory>

QPointer<TF_SEFAZ> F_SEFAZ;

namespace {

// Longest reply, in characters, that goes into the cache; a longer one is still used, but asked
// for again next time.
constexpr int kMaximoCache = 4000;

const QStringList& Estados()
{
    static const QStringList uf = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    return uf;
}

// The city name of a municipality code in a state; empty when the table does not know it.
QString CidadePorCodigo(const QString& codigo, const QString& uf)
{
    // A code that is not a number ends here without a query; blanks around it are dropped, so "
    // 3550308 " is looked up as 3550308.
    bool ok = false;
    const qlonglong numero = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    db::Query q;
    q.SQL = QStringLiteral("SELECT DESCRICAO FROM TARVO_FIN.CIDADE WHERE CODIGO_IBGE = :CODIGO AND UF = :UF");
    q.ParamByName(QStringLiteral("CODIGO"))->Value = numero;
    q.ParamByName(QStringLiteral("UF"))->AsString = uf;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
}

// One registration of the reply, as the record keeps it.
void LeBloco(const QString& bloco, TXMLCadastro& r)
{
    // Free-text fields arrive percent-encoded: "S%C3%A3o" becomes "São". Codes and numbers are
    // read as they stand.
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
    // Without an address element the method stops here, and the address fields keep what they held
    // before the call.
    if (!TF_SEFAZ::FindString(QStringLiteral("<ender>"), bloco))
        return;
    r.Endereco = texto("xLgr");
    // The complement joins the street while the number stays in its own field: "RUA A" with "SALA
    // 2" gives "RUA A, SALA 2".
    if (const QString complemento = texto("xCpl"); !complemento.isEmpty())
        r.Endereco += QStringLiteral(", ") + complemento;
    r.Numero = GetValueTag(QStringLiteral("nro"), bloco);
    r.Bairro = texto("xBairro");
    r.Cidade = TF_SEFAZ::FindString(QStringLiteral("<xMun>"), bloco) ? texto("xMun") : QString();
    // A city that is missing or given as "-" is looked up by its municipality code. This needs
    // r.UF, which is read further up. When the table does not know the code, the reply's own value
    // stays.
    if ((r.Cidade.isEmpty() || r.Cidade == QLatin1String("-")) && TF_SEFAZ::FindString(QStringLiteral("<cMun>"), bloco)) {
        const QString cidade = CidadePorCodigo(GetValueTag(QStringLiteral("cMun"), bloco), r.UF);
        if (!cidade.isEmpty())
            r.Cidade = cidade;
    }
    r.CEP = SomenteNumeros(GetValueTag(QStringLiteral("CEP"), bloco));
    // Formats the digits as a postal code: "01310100" becomes "01310-100". Five digits or fewer,
    // and an empty code, stay without the dash.
    if (r.CEP.size() > 5)
        r.CEP.insert(5, QLatin1Char('-'));
}

// Cuts the reply into the contents of its registration elements, in their order and without the
// tags. In "<infCad>A</infCad>" the closing tag is found at 9, so one character is taken from
// position 8 and the search goes on at 18. An element that is never closed ends the search and is
// left out.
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

QString XmlEmCache(const QString& cnpj, const QString& uf)
{
    db::Query q;
    // A stored reply serves for 24 hours by the database clock. Without one the result is empty,
    // and since empty text has no cStat the caller goes on to the server.
    q.SQL = QStringLiteral("SELECT XML FROM TARVO.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= SYSDATE - 1 "
                           "ORDER BY DATA DESC");
    q.ParamByName(QStringLiteral("CNPJ"))->AsString = cnpj;
    q.ParamByName(QStringLiteral("UF"))->AsString = uf;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("XML"))->AsString();
}

// Old rows out, this number and state's rows replaced, as one unit of work. The cache only
// saves a query, so a failure here leaves the reply in use and the table as it was.
void GuardaEmCache(const QString& cnpj, const QString& uf, const QString& xml)
{
    db::Session& s = db::Database::Get(QStringLiteral("Data_Base")).session();
    // Inside a caller's transaction the rows join it, and neither the commit nor the rollback
    // below is done here.
    const bool propria = !s.InTransaction();
    try {
        if (propria)
            s.StartTransaction();
        db::Query q;
        // Compares whole days: on the 10th, rows of the 8th and earlier go. The 24-hour window of
        // XmlEmCache begins on the 9th at the earliest, so no row it could still use is removed.
        q.SQL = QStringLiteral("DELETE FROM TARVO.CACHE_CADASTRO WHERE TRUNC(DATA) <= TRUNC(SYSDATE) - 2");
        q.ExecSQL();
        q.SQL = QStringLiteral("DELETE FROM TARVO.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF");
        q.ParamByName(QStringLiteral("CNPJ"))->AsString = cnpj;
        q.ParamByName(QStringLiteral("UF"))->AsString = uf;
        q.ExecSQL();
        // DATA is not among the columns written, so the search by age in XmlEmCache relies on the
        // table filling it in.
        q.SQL = QStringLiteral("INSERT INTO TARVO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML)");
        q.ParamByName(QStringLiteral("CNPJ"))->AsString = cnpj;
        q.ParamByName(QStringLiteral("UF"))->AsString = uf;
        q.ParamByName(QStringLiteral("XML"))->AsString = xml;
        q.ExecSQL();
        if (propria)
            s.Commit();
    } catch (const std::exception&) {
        if (propria && s.InTransaction())
            s.Rollback();
    }
}

} // namespace

// Returns the text between the first opening tag and the first closing tag: in
// "<cStat>111</cStat>" they are found at 0 and 10, so three characters are taken from position 7.
// A missing tag, or a closing one that comes first, gives an empty string, which the caller cannot
// tell from an empty element. The tag must match exactly, so one with attributes is not found.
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

bool TF_SEFAZ::FindString(const QString& sSubString, const QString& sString)
{
    return sString.contains(sSubString);
}

TF_SEFAZ::TF_SEFAZ(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_SEFAZ"));
    SetCaption(QStringLiteral("Consulta Cadastro"));
    SetBorderStyle(ui::BorderStyle::bsDialog);

    LDocumento = new ui::Label(this, QStringLiteral("LDocumento"), QStringLiteral("CNPJ"));
    LDocumento->SetBounds(8, 12, 40, 20);
    EDocumento = new ui::Edit(this, QStringLiteral("EDocumento"));
    EDocumento->SetBounds(52, 8, 170, 24);
    EDocumento->SetReadOnly(true);
    EDocumento->SetTabStop(false);
    LUF = new ui::Label(this, QStringLiteral("LUF"), QStringLiteral("UF"));
    LUF->SetBounds(234, 12, 24, 20);
    CBUF = new ui::ComboBox(this, QStringLiteral("CBUF"));
    CBUF->SetStyle(ui::ComboStyle::csDropDownList);
    CBUF->SetItems(Estados());
    CBUF->SetBounds(260, 8, 70, 24);
    BProsseguir = new ui::Button(this, QStringLiteral("BProsseguir"), QStringLiteral("Prosseguir"));
    BProsseguir->SetBounds(344, 6, 120, 28);
    BProsseguir->OnClick = [this] { Prosseguir(); };
    LProgresso = new ui::Label(this, QStringLiteral("LProgresso"));
    LProgresso->SetBounds(8, 42, 456, 20);

    PDados = new ui::Panel(this, QStringLiteral("PDados"));
    PDados->SetBounds(0, 68, 472, 168);
    LNome = new ui::Label(PDados, QStringLiteral("LNome"));
    LNome->SetBounds(8, 4, 456, 20);
    RGEndereco = new ui::RadioGroup(PDados, QStringLiteral("RGEndereco"), QStringLiteral("Endereço"));
    // Two empty choices whose captions are filled after a query: 0 is the address of the
    // registration, 1 the postal one. Confirmar relies on this order.
    RGEndereco->SetItems({QString(), QString()});
    RGEndereco->SetItemIndex(0);
    RGEndereco->SetBounds(8, 28, 456, 90);
    LCEP = new ui::Label(PDados, QStringLiteral("LCEP"));
    LCEP->SetBounds(8, 128, 200, 20);
    BConfirmar = new ui::Button(PDados, QStringLiteral("BConfirmar"), QStringLiteral("Confirmar"));
    BConfirmar->SetBounds(344, 124, 120, 28);
    BConfirmar->OnClick = [this] { Confirmar(); };

    // The full height with the data panel open. FormShow takes the panel's 168 off it, leaving 72,
    // and Prosseguir restores it when there is something to show.
    v_Height = 240;
    SetClientSize(472, v_Height);
    _F_CEP = new TF_CEP(this);
    Inicializa(0);
}

void TF_SEFAZ::Inicializa(double CodigoEmpresa)
{
    _CodigoEmpresa = CodigoEmpresa;
    // A fresh record keeps fields of an earlier query from mixing with the next; -1 stands for no
    // result yet.
    XMLCadastro = TXMLCadastro();
    _Resultado = -1;
}

QString TF_SEFAZ::NomeDocumento() const
{
    switch (_TipoDocumento) {
    case TTipoDocumentoConsulta::tdIE:
        return QStringLiteral("IE");
    case TTipoDocumentoConsulta::tdCPF:
        return QStringLiteral("CPF");
    case TTipoDocumentoConsulta::tdCNPJ:
        break;
    }
    return QStringLiteral("CNPJ");
}

void TF_SEFAZ::Progresso(const QString& texto)
{
    LProgresso->SetCaption(texto);
    // The calls that follow block, so pending events are handled now for the new caption to be
    // painted.
    ui::ProcessMessages();
}

// Gets the reply into XMLCadastro.XML and reads its status. True means that the reply has a cStat
// and no exception mark; on false, MotivoRetorno holds the reason to show. Standard exceptions
// from the database or the request are also turned into false, so callers need to test only the
// result.
bool TF_SEFAZ::ConsultaCadastroManager(const QString& CNPJ, const QString& UF)
{
    try {
        db::Query par;
        par.SQL = QStringLiteral(R"(SELECT E.CGC, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA
  FROM TARVO_NFE.PARAMETROS P
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.CODIGO_EMPRESA = TARVO.PKG_TARVO.GET_EMPRESA)");
        par.Open();
        if (par.IsEmpty()) {
            XMLCadastro.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
            return false;
        }
        auto valor = [&](const char* coluna) { return par.FieldByName(QLatin1String(coluna))->AsString(); };
        QString host = valor("EDOC_HOST").trimmed();
        if (!host.left(4).startsWith(QLatin1String("http"), Qt::CaseInsensitive))
            host = QStringLiteral("http://") + host;
        const QString base = host + QLatin1Char(':') + valor("EDOC_PORTA");
        const QString grupo = valor("EDOC_GRUPO");
        const QString cnpjEmpresa = valor("CGC");
        // Only the digits are queried and cached: a typed mask or a stray "&" changes nothing.
        const QString numero = SomenteNumeros(CNPJ);

        QString xml = XmlEmCache(numero, UF);
        // Only a reply with a status counts as a cache hit; nothing stored, or a text without
        // cStat, leads to the server.
        if (GetValueTag(QStringLiteral("cStat"), xml).isEmpty()) {
            ParametrosManager consulta;
            consulta.Campo(QStringLiteral("grupo"), grupo)
                .Campo(QStringLiteral("cnpj"), cnpjEmpresa)
                .Campo(QStringLiteral("CNPJConsCad"), numero)
                .Campo(QStringLiteral("UF"), UF);
            net::Http http;
            http.setHeader("encode", "true");
            http.setHeader("cnpj", cnpjEmpresa.toUtf8());
            http.setHeader("grupo", grupo.toUtf8());
            http.setBasicAuth(valor("EDOC_USUARIO"), valor("EDOC_SENHA"));
            http.setTimeout(std::chrono::milliseconds(TempoLimiteMs));
            const net::HttpReply r = http.get(base + QStringLiteral("/ManagerAPIWeb/nfe/conscad?") +
                                              QString::fromUtf8(consulta.Montado()));
            // A request that failed is settled before its body or status is looked at; an HTTP
            // error status has its own message below.
            if (r.failed()) {
                XMLCadastro.MotivoRetorno = r.errorMessage();
                return false;
            }
            xml = QString::fromUtf8(r.body);
            if (r.isHttpError()) {
                XMLCadastro.MotivoRetorno = QStringLiteral("O Manager eDoc respondeu %1 %2")
                                                .arg(r.status)
                                                .arg(QString::fromLatin1(r.reason));
                return false;
            }
            // Only a short enough reply that has a status and no exception is stored; a passing
            // failure would otherwise be served again for a day.
            if (xml.size() <= kMaximoCache && !GetValueTag(QStringLiteral("cStat"), xml).isEmpty() &&
                !TManagerEDoc::validaExceptionSemRetornarExcecao(xml))
                GuardaEmCache(numero, UF, xml);
        }
        XMLCadastro.XML = xml;
        // Checked for cached and fresh replies alike, before any field is read.
        if (TManagerEDoc::validaExceptionSemRetornarExcecao(xml) ||
            xml.contains(QLatin1String("EspdManNFeException"), Qt::CaseInsensitive)) {
            QString motivo = xml;
            // The longer name must go first. The search ignores case, so removing "EXCEPTION"
            // before it would leave "EspdManNFe" behind. "EspdManNFeException|Timeout;" ends up as
            // "Timeout".
            for (const char* t : {"EspdManNFeException", "EXCEPTION", "|", ";"})
                motivo.remove(QString::fromLatin1(t), Qt::CaseInsensitive);
            XMLCadastro.MotivoRetorno = motivo.trimmed();
            return false;
        }
        XMLCadastro.SituacaoRetorno = GetValueTag(QStringLiteral("cStat"), xml);
        XMLCadastro.MotivoRetorno = GetValueTag(QStringLiteral("xMotivo"), xml);
        if (XMLCadastro.SituacaoRetorno.isEmpty()) {
            XMLCadastro.MotivoRetorno = QStringLiteral("Retorno do Manager eDoc sem a situação da consulta (cStat).");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        XMLCadastro.MotivoRetorno = QString::fromUtf8(e.what());
        return false;
    }
}

void TF_SEFAZ::MostraEndereco()
{
    LNome->SetCaption(XMLCadastro.Nome);
    RGEndereco->Buttons(0)->setText(XMLCadastro.Endereco + QLatin1Char(' ') + XMLCadastro.Numero + QLatin1Char(' ') +
                                    XMLCadastro.Bairro + QLatin1Char(' ') + XMLCadastro.Cidade + QLatin1Char('-') +
                                    XMLCadastro.UF);
    LCEP->SetCaption(XMLCadastro.CEP);
}

int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF)
{
    Progresso(QStringLiteral("Incializando variáveis de ambiente"));
    // Must precede the assignments and the query below, because it empties the record they fill.
    Inicializa(CodigoEmpresa); // the server settings are those of the session's company
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    _Documento = CNPJ;
    Progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));
    if (!ConsultaCadastroManager(CNPJ, UF)) {
        // Both codes are emptied so that a failed query cannot pass for a found registration;
        // MotivoRetorno is kept to explain it.
        XMLCadastro.SituacaoRetorno.clear();
        XMLCadastro.SituacaoCadastro.clear();
        Progresso(QStringLiteral("Conexão com eDoc falhou"));
        return -1;
    }
    Progresso(QStringLiteral("Analisando retorno"));
    Progresso(QStringLiteral("Retorno: ") + XMLCadastro.SituacaoRetorno + QStringLiteral(" - ") +
              XMLCadastro.MotivoRetorno);

    const QStringList blocos = Blocos(XMLCadastro.XML);
    // With status 111 the first registration is the one read, and its cSit decides: "1" gives 0,
    // any other value gives 1.
    if (XMLCadastro.SituacaoRetorno == QLatin1String("111") && !blocos.isEmpty()) {
        LeBloco(blocos.first(), XMLCadastro);
        MostraEndereco();
        return XMLCadastro.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
    }
    if (XMLCadastro.SituacaoRetorno == QLatin1String("112")) {
        // Several registrations: the first active one, or the customer's own, decides.
        QString ieCliente;
        try {
            db::Query cli;
            // TRANSLATE strips the mask from the stored number. Digits map to themselves, and
            // other characters of the value have no counterpart in the last argument, so Oracle
            // removes them: '12.345/01' becomes '1234501' and can equal the digits in the
            // parameter.
            cli.SQL = QStringLiteral(
                "SELECT C.INSCRICAO_ESTADUAL FROM TARVO_FIN.CLIENTE C "
                " WHERE TRANSLATE(C.CPF_CNPJ, '0123456789' || C.CPF_CNPJ, '0123456789') = :CNPJ");
            cli.ParamByName(QStringLiteral("CNPJ"))->AsString = SomenteNumeros(CNPJ);
            cli.Open();
            if (!cli.IsEmpty())
                ieCliente = SomenteNumeros(cli.FieldByName(QStringLiteral("INSCRICAO_ESTADUAL"))->AsString());
        } catch (const std::exception&) {
            // The customer's registration only helps to choose among several, so a failed lookup
            // leaves the choice to the active one.
            ieCliente.clear();
        }
        int resultado = 1;
        for (const QString& bloco : blocos) {
            // Each round overwrites the record, so returning at once keeps the deciding
            // registration in it. If none is active and none is the customer's, the last one read
            // stays and the result is 1.
            LeBloco(bloco, XMLCadastro);
            if (FindString(QStringLiteral("<ender>"), bloco))
                MostraEndereco();
            resultado = XMLCadastro.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
            // The customer's number must not be empty, or a registration without one would match a
            // customer without one. With two inactive entries of which the first is the
            // customer's, the loop ends at the first with 1.
            if (resultado == 0 || (!ieCliente.isEmpty() && SomenteNumeros(XMLCadastro.IE) == ieCliente))
                return resultado;
        }
        // A "112" without any registration found nothing.
        return blocos.isEmpty() ? -1 : resultado;
    }
    // Any other status ends here, as does a 111 without a registration element.
    return -1;
}

void TF_SEFAZ::FormShow()
{
    LDocumento->SetCaption(NomeDocumento());
    EDocumento->SetText(_Documento);
    PDados->SetVisible(false);
    // Opens in the small form, without the data panel, until a query has something to show.
    SetClientSize(width(), v_Height - PDados->height());
    CBUF->SetFocus();
}

int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const QString& CNPJ)
{
    _CodigoEmpresa = CodigoEmpresa;
    _Documento = CNPJ;
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    // Set before the window opens, so closing it without a query returns -1.
    _Resultado = -1;
    ShowModal();
    return _Resultado;
}

void TF_SEFAZ::Prosseguir()
{
    // Without a chosen state there is nothing to ask, so the focus goes to the list and the window
    // stays open.
    if (CBUF->ItemIndex() < 0) {
        CBUF->SetFocus();
        return;
    }
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, CBUF->Text());
    // The postal choice of an earlier query is disabled and emptied first; it comes back only if
    // this query's postal code is found.
    QRadioButton* postal = RGEndereco->Buttons(1);
    postal->setEnabled(false);
    postal->setText(QString());
    RGEndereco->SetItemIndex(0);
    if ((_Resultado == 0 || _Resultado == 1) && !XMLCadastro.CEP.isEmpty()) {
        Progresso(QStringLiteral("Validando CEP..."));
        // -1 means the code is unknown and 0 that Dados holds an address; other values are treated
        // as trouble reaching the service.
        const int cep = _F_CEP->Consulta(XMLCadastro.CEP);
        // An inactive registration stays refused whatever the postal service says.
        const bool ativo = _Resultado == 0;
        if (cep == -1) {
            Progresso(QStringLiteral("CEP não encontrado!"));
            postal->setText(QStringLiteral("CEP não encontrado!"));
            if (ativo)
                _Resultado = 3;
        } else if (cep == 0) {
            Progresso(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
            const TDadosCEP& d = _F_CEP->Dados;
            postal->setText(d.Endereco + QLatin1Char(' ') + d.Bairro + QLatin1Char(' ') + d.Municipio +
                            QLatin1Char('-') + d.UF);
            postal->setEnabled(true);
        } else {
            Progresso(QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua conexão com a "
                                     "Internet e tente consultar novamente."));
            if (ativo)
                _Resultado = 9;
        }
    }
    // Result 3 still shows the panel, as the registered address can be used without the postal
    // one. Result 9 and -1 go on to the question about another query.
    if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
        PDados->SetVisible(true);
        SetClientSize(width(), v_Height);
        return;
    }
    PDados->SetVisible(false);
    if (ui::MessageDlg(QStringLiteral("Deseja efetuar nova consulta?"), ui::mtConfirmation,
                       {ui::mbYes, ui::mbNo}) == ui::mrYes) {
        CBUF->SetFocus();
        return;
    }
    SetModalResult(ui::mrCancel);
}

void TF_SEFAZ::Confirmar()
{
    // The enabled test keeps Dados from being read when the postal search found nothing for this
    // query.
    if (RGEndereco->ItemIndex() == 1 && RGEndereco->Buttons(1)->isEnabled()) {
        const TDadosCEP& d = _F_CEP->Dados;
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        // The number belongs to the registered address, so it is emptied and not joined to the
        // postal street. CEP stays, since it is the code the postal address was found by.
        XMLCadastro.Numero.clear();
    }
    SetModalResult(ui::mrOk);
}
