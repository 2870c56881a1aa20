/*
 * Looks up postal codes at a SOAP service, by code or by address, and stores what it finds in the
 * city and postal-code tables. RetornaServicoCep checks the installation settings and builds the
 * client; both service operations go through Chama, which turns the reply into CepStruct entries.
 * In the window, Localizar fills the grid, and Pesquisa hands the chosen row's code to Consulta.
 * Consulta fills Dados and then calls SincronizaTabelas, which reads Dados and adds IDCidade to
 * it, so Dados must be complete before that call.
 */
#include "edoc/TF_CEP.h"

#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/net/Soap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/Menus.h"

#include <QHeaderView>
#include <QSpinBox>

namespace {

// Serves twice: as the namespace of the envelope and, joined with "#" and the operation, as the
// action, for example "urn:U_QVR-IQVRCep#ConsultaCep".
const QString kNamespace = QStringLiteral("urn:U_QVR-IQVRCep");

// Reads the process environment at each call. An unset variable and one holding only blanks both
// give an empty string, which RetornaServicoCep takes as not configured.
QString Configuracao(const char* nome)
{
    return qEnvironmentVariable(nome).trimmed();
}

// Turns "01310100" into "01310-100" and returns five characters or fewer unchanged. It expects the
// undashed form, since it does not look for a dash already present.
QString ComTraco(const QString& cep)
{
    QString c = cep;
    if (c.size() > 5)
        c.insert(5, QLatin1Char('-'));
    return c;
}

// The entries of the response's return value: the array's items, each a CepStruct.
QList<CepStruct> LeEntradas(const net::XmlElement& resposta)
{
    QList<CepStruct> entradas;
    // An answer without a return value counts as no entries; front() below needs at least one
    // child.
    if (resposta.children.empty())
        return entradas;
    // Only the first child is read, as the return value, and its children are taken as entries
    // whatever their element names are.
    for (const net::XmlElement& item : resposta.children.front().children) {
        CepStruct c;
        c.cod_munic = item.childText(QStringLiteral("cod_munic")).trimmed();
        c.cep = item.childText(QStringLiteral("cep")).trimmed();
        c.endereco = item.childText(QStringLiteral("endereco")).trimmed();
        c.uf = item.childText(QStringLiteral("uf")).trimmed();
        c.nome_munic = item.childText(QStringLiteral("nome_munic")).trimmed();
        c.bairro = item.childText(QStringLiteral("bairro")).trimmed();
        entradas << c;
    }
    return entradas;
}

} // namespace

IQVRCep::IQVRCep(const QString& endereco, int tempoLimiteMs) : m_endereco(endereco), m_tempoLimiteMs(tempoLimiteMs) {}

// Both operations pass through here. The checks run from the outside in: transport error, then
// SOAP fault, then the name of the answer, so the body is read only once it is known to belong to
// this call.
QList<CepStruct> IQVRCep::Chama(const QString& operacao, const QList<QPair<QString, QVariant>>& parametros)
{
    net::Http http;
    // Zero or a negative limit leaves the HTTP object's own time-out in force.
    if (m_tempoLimiteMs > 0)
        http.setTimeout(std::chrono::milliseconds(m_tempoLimiteMs));
    const net::SoapReply r = net::SoapCall(http, m_endereco, kNamespace + QLatin1Char('#') + operacao,
                                           net::SoapRpcEnvelope(kNamespace, operacao, parametros));
    if (!r.error.isEmpty())
        throw platform::Exception(QStringLiteral("Serviço de CEP: ") + r.error);
    if (r.fault)
        throw platform::Exception(QStringLiteral("Serviço de CEP: ") + r.faultCode + QLatin1Char(' ') + r.faultString);
    // ConsultaCep must be answered by "ConsultaCepResponse"; without this test some other element
    // could pass for an empty result.
    if (r.body.name != operacao + QStringLiteral("Response"))
        throw platform::Exception(QStringLiteral("Serviço de CEP: resposta inesperada (%1).").arg(r.body.name));
    return LeEntradas(r.body);
}

QList<CepStruct> IQVRCep::ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo)
{
    // The literals are the names sent to the service, so renaming a C++ argument changes nothing
    // on the wire, while editing a literal does.
    return Chama(QStringLiteral("ConsultaCep"), {{QStringLiteral("pHashAut"), pHashAut},
                                                 {QStringLiteral("cep"), cep},
                                                 {QStringLiteral("pInfo"), pInfo}});
}

QList<CepStruct> IQVRCep::ConsultaEndereco(const QString& pHashAut, const QString& endereco, const QString& bairro,
                                           const QString& nome_munic, const QString& uf, int limit,
                                           const QString& pInfo)
{
    // The limit travels as an integer value, the other parameters as text.
    return Chama(QStringLiteral("ConsultaEndereco"), {{QStringLiteral("pHashAut"), pHashAut},
                                                      {QStringLiteral("endereco"), endereco},
                                                      {QStringLiteral("bairro"), bairro},
                                                      {QStringLiteral("nome_munic"), nome_munic},
                                                      {QStringLiteral("uf"), uf},
                                                      {QStringLiteral("limit"), limit},
                                                      {QStringLiteral("pInfo"), pInfo}});
}

// All three settings are tested before any network call. The two access values are only tested
// here and not kept in the client: Consulta and Localizar read them again and pass them with each
// operation.
IQVRCep RetornaServicoCep(int tempoLimiteMs)
{
    const QString endereco = Configuracao("TARVO_CEP_URL");
    if (endereco.isEmpty())
        throw platform::Exception(
            QStringLiteral("O endereço do serviço de CEP não está configurado nesta instalação (TARVO_CEP_URL)."));
    if (Configuracao("TARVO_CEP_HASH_AUT").isEmpty() || Configuracao("TARVO_CEP_INFO").isEmpty())
        throw platform::Exception(QStringLiteral("Os valores de acesso ao serviço de CEP não estão configurados "
                                                 "nesta instalação (TARVO_CEP_HASH_AUT, TARVO_CEP_INFO)."));
    return IQVRCep(endereco, tempoLimiteMs);
}

TF_CEP::TF_CEP(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_CEP"));
    SetCaption(QStringLiteral("Pesquisa CEP"));

    // Builds a label with its edit below it and stores both through the reference arguments.
    // Neighbouring columns are 6 pixels apart: the first starts at 8 and is 220 wide, so it ends
    // at 228 and the next starts at 234.
    auto campo = [this](const char* nomeLabel, const QString& legenda, const char* nomeEdit, int x, int largura,
                        ui::Label*& label, ui::Edit*& edit) {
        label = new ui::Label(this, QLatin1String(nomeLabel), legenda);
        label->SetBounds(x, 6, largura, 18);
        edit = new ui::Edit(this, QLatin1String(nomeEdit));
        edit->SetCharCase(ui::CharCase::ecUpperCase);
        edit->SetBounds(x, 24, largura, 24);
    };
    campo("LEndereco", QStringLiteral("Endereço"), "EEndereco", 8, 220, LEndereco, EEndereco);
    campo("LBairro", QStringLiteral("Bairro"), "EBairro", 234, 140, LBairro, EBairro);
    campo("LMunicipio", QStringLiteral("Município"), "EMunicipio", 380, 150, LMunicipio, EMunicipio);
    campo("LUF", QStringLiteral("UF"), "EUF", 536, 40, LUF, EUF);
    EUF->SetMaxLength(2);
    LLimite = new ui::Label(this, QStringLiteral("LLimite"), QStringLiteral("Limitar ao máximo"));
    LLimite->SetBounds(8, 56, 120, 20);
    SELimite = new QSpinBox(this);
    SELimite->setObjectName(QStringLiteral("SELimite"));
    SELimite->setRange(0, 9999);
    SELimite->setValue(30);
    SELimite->setGeometry(132, 54, 70, 24);
    BLocalizar = new ui::Button(this, QStringLiteral("BLocalizar"), QStringLiteral("Localizar"));
    BLocalizar->SetBounds(496, 52, 80, 28);
    BLocalizar->OnClick = [this] { Localizar(); };

    Grid = new ui::StringGrid(this, QStringLiteral("Grid"));
    Grid->SetBounds(8, 86, 568, 240);
    // Localizar writes its cells in this column order, and Pesquisa reads the postal code from
    // column 0; moving a column means changing all three places.
    Grid->SetColCount(5);
    Grid->setHorizontalHeaderLabels({QStringLiteral("CEP"), QStringLiteral("Endereco"), QStringLiteral("Bairro"),
                                     QStringLiteral("Municipio"), QStringLiteral("UF")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setVisible(false);
    Grid->SetColWidths(0, 80);
    Grid->SetColWidths(1, 200);
    Grid->SetColWidths(2, 110);
    Grid->SetColWidths(3, 120);
    Grid->SetColWidths(4, 40);
    // Accepts the current row just as the OK button does; Pesquisa deals with the case where there
    // is none.
    Grid->OnDblClick = [this] { Fecha(ui::mrOk); };
    // F3 searches, Enter takes the row and Esc cancels even when the grid keeps the keys to itself.
    Grid->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            Fecha(ui::mrOk);
        } else if (key == Qt::Key_F3) {
            key = 0;
            Localizar();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            Fecha(ui::mrCancel);
        }
    };

    PMGrid = new ui::PopupMenu(this, QStringLiteral("PMGrid"));
    MILocalizar = new ui::MenuItem(PMGrid, QStringLiteral("MILocalizar"), QStringLiteral("&Localizar"),
                                   QKeySequence(Qt::Key_F3));
    MILocalizar->OnClick = [this] { Localizar(); };
    MIOK = new ui::MenuItem(PMGrid, QStringLiteral("MIOK"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    MIOK->OnClick = [this] { Fecha(ui::mrOk); };
    PMGrid->AttachItem(MILocalizar);
    PMGrid->AttachItem(MIOK);
    Grid->SetPopupMenu(PMGrid);

    BOK = new ui::Button(this, QStringLiteral("BOK"), QStringLiteral("OK"));
    BOK->SetBounds(412, 334, 80, 28);
    BOK->OnClick = [this] { Fecha(ui::mrOk); };
    BCancela = new ui::Button(this, QStringLiteral("BCancela"), QStringLiteral("Cancela"));
    BCancela->SetBounds(496, 334, 80, 28);
    BCancela->SetCancel(true);
    BCancela->OnClick = [this] { Fecha(ui::mrCancel); };
    SetClientSize(584, 370);
}

// The OK and cancel actions wired in the constructor all end here, so Pesquisa only has to compare
// the modal result with mrOk.
void TF_CEP::Fecha(int resultado)
{
    SetModalResult(resultado);
}

// Replacing the whole record also sets IDCidade back to 0, so nothing from an earlier lookup
// survives.
void TF_CEP::Inicializa()
{
    Dados = TDadosCEP();
}

// Dados is cleared first and stays empty when the result is -1. After 9 it may already be filled,
// because SincronizaTabelas runs after the fields are set; rely on it only after 0.
int TF_CEP::Consulta(const QString& pCEP)
{
    Inicializa();
    QString cep = pCEP;
    // Undoes ComTraco, so a code read from the grid can be sent back: "01310-100" becomes
    // "01310100". A dash at any other position is left alone.
    if (cep.size() > 5 && cep.at(5) == QLatin1Char('-'))
        cep.remove(5, 1);
    try {
        IQVRCep servico = RetornaServicoCep(TempoLimiteMs);
        const QList<CepStruct> entradas =
            servico.ConsultaCep(Configuracao("TARVO_CEP_HASH_AUT"), cep, Configuracao("TARVO_CEP_INFO"));
        // Leaves before SincronizaTabelas, so an unknown code does not touch the database.
        if (entradas.isEmpty())
            return -1;
        // Further entries are ignored; the first one decides.
        const CepStruct& e = entradas.first();
        Dados.CodigoMunicipio = e.cod_munic;
        // The dashed form is the one searched for and stored in the postal-code table, so it must
        // be set before SincronizaTabelas.
        Dados.CEP = ComTraco(e.cep);
        Dados.Endereco = e.endereco;
        Dados.UF = e.uf;
        Dados.Municipio = e.nome_munic;
        Dados.Bairro = e.bairro;
        SincronizaTabelas();
        return 0;
    } catch (const std::exception&) {
        // A missing setting, a failed call and a database error all end in the same 9 and the
        // message is dropped. Localizar, by contrast, lets its exceptions through.
        return 9;
    }
}

// The city is settled first because the postal-code row stores its ID. Rows already present are
// reused as they are and never updated.
void TF_CEP::SincronizaTabelas()
{
    bool ok = false;
    // The result is judged only if the city has to be inserted; a city already in the table does
    // not need a valid code.
    const qlonglong codigoMunicipio = Dados.CodigoMunicipio.toLongLong(&ok);
    db::Session& s = db::Database::Get(QStringLiteral("Data_Base")).session();
    // With a transaction already open, the work joins it and the commit or rollback is left to
    // whoever started it.
    const bool propria = !s.InTransaction();
    try {
        if (propria)
            s.StartTransaction();
        db::Query q;
        q.SQL = QStringLiteral("SELECT ID_CIDADE FROM TARVO_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO");
        q.ParamByName(QStringLiteral("UF"))->AsString = Dados.UF;
        q.ParamByName(QStringLiteral("DESCRICAO"))->AsString = Dados.Municipio;
        q.Open();
        if (!q.IsEmpty()) {
            Dados.IDCidade = q.FieldByName(QStringLiteral("ID_CIDADE"))->AsFloat();
        } else {
            // Thrown inside the try block, so a transaction started here is rolled back.
            if (!ok)
                throw platform::Exception(
                    QStringLiteral("Código de município inválido no retorno do serviço de CEP: \"%1\".")
                        .arg(Dados.CodigoMunicipio));
            q.Close();
            // Oracle does not give sequence numbers back on rollback, so a failed insert leaves a
            // gap in the IDs.
            q.SQL = QStringLiteral("SELECT TARVO_FIN.SQ_CIDADE.NEXTVAL AS ID FROM DUAL");
            q.Open();
            Dados.IDCidade = q.FieldByName(QStringLiteral("ID"))->AsFloat();
            q.Close();
            q.SQL = QStringLiteral("INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) "
                                   "VALUES (:ID, :DESCRICAO, :UF, :IBGE)");
            q.ParamByName(QStringLiteral("ID"))->Value = Dados.IDCidade;
            q.ParamByName(QStringLiteral("DESCRICAO"))->AsString = Dados.Municipio;
            q.ParamByName(QStringLiteral("UF"))->AsString = Dados.UF;
            q.ParamByName(QStringLiteral("IBGE"))->Value = codigoMunicipio;
            q.ExecSQL();
        }
        q.Close();
        // Looks before inserting, so a repeated lookup adds no second row for the code.
        q.SQL = QStringLiteral("SELECT 1 FROM TARVO_FIN.CEP WHERE CEP = :CEP");
        q.ParamByName(QStringLiteral("CEP"))->AsString = Dados.CEP;
        q.Open();
        if (q.IsEmpty()) {
            q.Close();
            q.SQL = QStringLiteral("INSERT INTO TARVO_FIN.CEP (CEP, ENDERECO, ID_CIDADE, BAIRRO) "
                                   "VALUES (:CEP, :ENDERECO, :CIDADE, :BAIRRO)");
            q.ParamByName(QStringLiteral("CEP"))->AsString = Dados.CEP;
            q.ParamByName(QStringLiteral("ENDERECO"))->AsString = Dados.Endereco;
            q.ParamByName(QStringLiteral("CIDADE"))->Value = Dados.IDCidade;
            q.ParamByName(QStringLiteral("BAIRRO"))->AsString = Dados.Bairro;
            q.ExecSQL();
        }
        if (propria)
            s.Commit();
    } catch (...) {
        // Asks again because StartTransaction itself may have failed, which leaves nothing to roll
        // back.
        if (propria && s.InTransaction())
            s.Rollback();
        throw;
    }
}

void TF_CEP::Localizar()
{
    IQVRCep servico = RetornaServicoCep(TempoLimiteMs);
    const QList<CepStruct> entradas = servico.ConsultaEndereco(
        Configuracao("TARVO_CEP_HASH_AUT"), EEndereco->Text(), EBairro->Text(), EMunicipio->Text(), EUF->Text(),
        SELimite->value(), Configuracao("TARVO_CEP_INFO"));
    // Emptying the grid first removes the cells of the previous search. The service call comes
    // earlier, so if it fails the old rows stay on screen.
    Grid->SetRowCount(0);
    Grid->SetRowCount(int(entradas.size()));
    for (int i = 0; i < entradas.size(); ++i) {
        const CepStruct& e = entradas.at(i);
        Grid->SetCells(0, i, ComTraco(e.cep));
        Grid->SetCells(1, i, e.endereco);
        Grid->SetCells(2, i, e.bairro);
        Grid->SetCells(3, i, e.nome_munic);
        Grid->SetCells(4, i, e.uf);
    }
    // Makes the first row current, so Enter takes it right away. With no entries there is no
    // current row and Pesquisa returns -2.
    if (!entradas.isEmpty())
        Grid->setCurrentCell(0, 0);
    // The grid needs the focus for its own F3, Enter and Esc handling to work.
    Grid->SetFocus();
}

// Cancelling and confirming without a row give the same -2; otherwise the result is that of
// Consulta.
int TF_CEP::Pesquisa()
{
    if (ShowModal() != ui::mrOk || Grid->currentRow() < 0)
        return -2;
    // The service is asked again by code, since the grid does not hold the municipality code that
    // SincronizaTabelas needs for a new city.
    return Consulta(Grid->Cells(0, Grid->currentRow()));
}
