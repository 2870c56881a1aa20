// Supplier monitoring from the order: the TAC numbers of the order's property and of the
// receipt property, the monitoring requests filed and consulted at the outside service, and
// the verdicts they brought.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TNicePlanetAPI.h"

#include <QDesktopServices>
#include <QUrl>

using namespace ordem_compra_detalhe;

namespace {

// Captions that AtualizaBotoesMonitoramento puts on the two property buttons: a request still
// waited for turns the caption to kConsultar, otherwise it goes back to kSolicitar.
const QString kSolicitar = QStringLiteral("Solicitar Monitoramento");
const QString kConsultar = QStringLiteral("Consultar Monitoramento");
const QString kSemCar = QStringLiteral(
    "É Necessário informar o número do car, verifique o cadastro da propriedade rural!");

// Keys of the property lists kept in TARVO.CLAUSULA_IN. The text of Q_OrdemCompraMonitoramento
// repeats 25 as a literal, so a change here must be made there too.
constexpr int kChavePropriedadesOrdem = 25;
constexpr int kChavePropriedadesOferta = 26;

// Every column of a request row, as the update object writes them.
const char* const kColunas[] = {
    "ID_ORDEM_COMPRA_MONITORAMENTO", "ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL", "ID_SOLICITACAO",
    "DATA_SOLICITACAO", "DATA_CONCLUSAO", "SITUACAO_SOLICITACAO", "USUARIO_SOLICITACAO", "ID_MONITORAMENTO",
    "SITUACAO_MONITORAMENTO", "MENSAGEM", "BIOMA", "LATITUDE", "LONGITUDE", "COORDENADAS_ALTERADAS", "PARECER",
    "TIPO_MONITORAMENTO", "DATA_MONITORAMENTO", "ANOTACOES", "STATUS", "LATITUDE_DECIMAL", "LONGITUDE_DECIMAL",
    "ID_SMBA", "COMERCIALIZACAO", "DATA_CADASTRO_PARTIDA", "USUARIO_ALTERACAO_PERTIDA", "BLOCKCHAINHASH",
    "ANALISE_CARTOGRAFICA_COMPL", "ANALISE_CARTOGRAFICA_PARECER", "LINK_PDF_RESULTADO"};

// Builds one SQL list from kColunas by putting the prefix before each name: "M." gives the select
// list, ":" the insert parameters and an empty prefix the plain columns. As they come from one
// array, insert columns and values stay in the same order; a new column is added there once and
// reaches select, insert and update alike.
QString listaColunas(const QString& prefixo, const QString& separador)
{
    QStringList l;
    for (const char* c : kColunas)
        l << prefixo + QLatin1String(c);
    return l.join(separador);
}

// Builds the CASE that turns a state code into text for the grids. Null counts as 0, so both read
// 'Em Aberto'; with monitoramento true, 2 becomes 'Alerta', with false 'Respondida'. There is no
// ELSE, so a code outside 0 to 3 gives a null description.
QString textoSituacao(const char* coluna, const char* alias, bool monitoramento)
{
    const QString c = QLatin1String(coluna);
    // The five values go in through one arg call, which replaces the markers in a single pass, so
    // nothing inside an inserted text is taken for a marker.
    return QStringLiteral("CASE NVL(%1, 0) WHEN 0 THEN 'Em Aberto' WHEN 1 THEN '%2' WHEN 2 THEN '%3' "
                          "WHEN 3 THEN '%4' END AS %5")
        .arg(c, monitoramento ? QStringLiteral("Liberado") : QStringLiteral("Em Análise"),
             monitoramento ? QStringLiteral("Alerta") : QStringLiteral("Respondida"),
             monitoramento ? QStringLiteral("Bloqueado") : QStringLiteral("Dados Insuficientes"),
             QLatin1String(alias));
}

// An empty text is stored as null. Code that looks for a missing value, such as the tests on
// ID_MONITORAMENTO, therefore sees an absent answer as empty.
void texto(db::Query* q, const char* coluna, const QString& valor)
{
    db::Field* f = q->FieldByName(QLatin1String(coluna));
    if (valor.isEmpty())
        f->Clear();
    else
        f->AsString = valor;
}

void data(db::Query* q, const char* coluna, const QDateTime& valor)
{
    db::Field* f = q->FieldByName(QLatin1String(coluna));
    // An absent date stays empty rather than the zero date.
    if (valor.isValid())
        f->AsDateTime = valor;
    else
        f->Clear();
}

void numero(db::Query* q, const char* coluna, const QString& valor)
{
    bool ok = false;
    const double n = valor.trimmed().toDouble(&ok);
    db::Field* f = q->FieldByName(QLatin1String(coluna));
    if (ok)
        f->AsFloat = n;
    else
        f->Clear();
}

// The verdict's details on the request row.
void gravaDetalhes(db::Query* q, const TMonitoramento& m)
{
    // These assignments replace what the row held: a detail missing from the answer clears its
    // column. DATA_CONCLUSAO, ID_MONITORAMENTO and SITUACAO_MONITORAMENTO are left out on purpose
    // of this routine and are written by gravaResposta once the request is answered.
    texto(q, "BIOMA", m.bioma);
    texto(q, "LATITUDE", m.latitude);
    texto(q, "LONGITUDE", m.longitude);
    texto(q, "COORDENADAS_ALTERADAS", m.coordenadas_alteradas);
    texto(q, "PARECER", m.parecer);
    texto(q, "TIPO_MONITORAMENTO", m.tipo_monitoramento);
    data(q, "DATA_MONITORAMENTO", m.data_monitoramento);
    texto(q, "ANOTACOES", m.anotacoes);
    texto(q, "STATUS", m.status);
    numero(q, "LATITUDE_DECIMAL", m.latitudeDecimal);
    numero(q, "LONGITUDE_DECIMAL", m.longitudeDecimal);
    texto(q, "ID_SMBA", m.id_smba);
    texto(q, "COMERCIALIZACAO", m.nao_teve_comercializacao);
    data(q, "DATA_CADASTRO_PARTIDA", m.data_cadastro_partida);
    texto(q, "USUARIO_ALTERACAO_PERTIDA", m.user_alteracao_partida);
    texto(q, "BLOCKCHAINHASH", m.blockChainHash);
    texto(q, "ANALISE_CARTOGRAFICA_COMPL", m.analise_cartografica_complemento);
    texto(q, "ANALISE_CARTOGRAFICA_PARECER", m.analise_cartografica_parecer);
    texto(q, "LINK_PDF_RESULTADO", m.pdf);
}

// The answer of a consult: the request's state and, once answered, its verdict.
void gravaResposta(db::Query* q, const TMonitoramento& m)
{
    // A consult that failed before reading the state keeps the state the row had.
    if (!m.status_solicitacao.isEmpty())
        numero(q, "SITUACAO_SOLICITACAO", m.status_solicitacao);
    // An empty id would clear the column and leave the request impossible to consult again, so
    // both callers check that m.idSolicitacao is filled before they come here.
    texto(q, "ID_SOLICITACAO", m.idSolicitacao);
    texto(q, "MENSAGEM", m.smessage);
    // State 2 is the answered request. With any other state, such as 1 for one still in analysis,
    // the verdict columns keep what they had, and an ID_MONITORAMENTO that is still empty goes on
    // marking the row as waited for.
    if (m.status_solicitacao != QLatin1String("2"))
        return;
    data(q, "DATA_CONCLUSAO", m.data_conclusao);
    texto(q, "ID_MONITORAMENTO", m.monitoramento);
    numero(q, "SITUACAO_MONITORAMENTO", m.status_monitoramento);
    gravaDetalhes(q, m);
}

// Gives the service ids as plain digits. Database numbers may come as doubles, so 1234.0 becomes
// "1234", while 2.5 goes through the ordinary conversion. A value that is already text is returned
// untouched, so "007" keeps its zeros, and null gives an empty text.
QString textoDe(const QVariant& v)
{
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString && d == double(qint64(d)))
        return QString::number(qint64(d));
    return v.toString();
}

} // namespace

// Accepts an address that parses strictly, names a host and has the scheme http or https in either
// case. A file address, a bare path without a scheme and "https:" with no host are refused. Spaces
// around the text are ignored, so the caller must trim it as well before opening it.
bool LinkMonitoramentoPermitido(const QString& endereco)
{
    const QUrl url(endereco.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (esquema == QLatin1String("http") || esquema == QLatin1String("https"));
}

// --- building ----------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::MontaConsultasMonitoramento()
{
    // Lists the order's requests plus those filed without an order for a property in the key 25
    // list, which must be filled before the query opens. The two flags tell which of the order's
    // properties a row is for; both are 1 when the properties are the same, and a null parameter
    // gives 0. Descending ids put the latest request first, and the left joins keep a request
    // whose property or owner is not found.
    Q_OrdemCompraMonitoramento = novaConsulta(
        this, "Q_OrdemCompraMonitoramento",
        QStringLiteral(R"(SELECT /*PRG# 3362*/ %1,
       %2,
       %3,
       P.DESCRICAO AS PROPRIEDADE_RURAL, E.NOME AS PECUARISTA,
       CASE WHEN M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL THEN 1 ELSE 0 END AS PROPRIEDADE_PRINCIPAL,
       CASE WHEN M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL_RECEB THEN 1 ELSE 0 END AS PROPRIEDADE_RECEBIMENTO
  FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO M
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = M.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE
 WHERE M.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
    OR (M.ID_ORDEM_COMPRA_GADO IS NULL
        AND M.ID_PROPRIEDADE_RURAL IN (SELECT C.NUMERO FROM TARVO.CLAUSULA_IN C WHERE C.CHAVE = 25))
 ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC)")
            .arg(listaColunas(QStringLiteral("M."), QStringLiteral(", ")),
                 textoSituacao("M.SITUACAO_SOLICITACAO", "DESCRICAO_SOLICITACAO", false),
                 textoSituacao("M.SITUACAO_MONITORAMENTO", "DESCRICAO_MONITORAMENTO", true)));
    // The descriptions, names and flags of the query are not in kColunas, so the statements below
    // leave them out and write just the columns of the request table.
    Upd_OrdemCompraMonitoramento = new db::UpdateSql(this);
    Upd_OrdemCompraMonitoramento->setObjectName(QStringLiteral("Upd_OrdemCompraMonitoramento"));
    Upd_OrdemCompraMonitoramento->InsertSQL =
        QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (%1) VALUES (%2)")
            .arg(listaColunas(QString(), QStringLiteral(", ")), listaColunas(QStringLiteral(":"), QStringLiteral(", ")));
    // Makes pairs such as "BIOMA = :BIOMA" for the whole of kColunas. A modified row is thus
    // written back in full, including columns the code did not touch, and is found by the key it
    // had when read.
    QStringList sets;
    for (const char* c : kColunas)
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    Upd_OrdemCompraMonitoramento->ModifySQL =
        QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO SET %1 "
                       "WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :OLD_ID_ORDEM_COMPRA_MONITORAMENTO")
            .arg(sets.join(QStringLiteral(", ")));
    Upd_OrdemCompraMonitoramento->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO "
                       "WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :OLD_ID_ORDEM_COMPRA_MONITORAMENTO");
    // With cached updates a Post stays in memory until ApplyUpdates is called. The AfterPost
    // handler does that at once, so a posted request does not wait for the order to be saved.
    Q_OrdemCompraMonitoramento->CachedUpdates = true;
    Q_OrdemCompraMonitoramento->UpdateObject = Upd_OrdemCompraMonitoramento;
    DS_OrdemCompraMonitoramento = new db::DataSource(this);
    DS_OrdemCompraMonitoramento->setObjectName(QStringLiteral("DS_OrdemCompraMonitoramento"));
    DS_OrdemCompraMonitoramento->SetDataSet(Q_OrdemCompraMonitoramento);
    // AfterInsert completes a new row, AfterPost writes it and AfterScroll makes the verdict query
    // follow the row under the cursor. Code that appends or posts requests counts on these
    // handlers being attached.
    Q_OrdemCompraMonitoramento->AfterInsert = [this](db::Query&) { Q_OrdemCompraMonitoramentoAfterInsert(); };
    Q_OrdemCompraMonitoramento->AfterPost = [this](db::Query&) { Q_OrdemCompraMonitoramentoAfterPost(); };
    Q_OrdemCompraMonitoramento->AfterScroll = [this](db::Query&) { Q_OrdemCompraMonitoramentoAfterScroll(); };

    // Reads the verdicts by the monitoring id of the current request. While that request has no id
    // the parameter is null, the comparison matches nothing and the lower grid is empty.
    Q_Monitoramento = novaConsulta(this, "Q_Monitoramento",
                                   QStringLiteral(R"(SELECT /*PRG# 3362*/ %1,
       %2,
       %3
  FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO M
 WHERE M.ID_MONITORAMENTO = :ID_MONITORAMENTO
 ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC)")
                                       .arg(listaColunas(QStringLiteral("M."), QStringLiteral(", ")),
                                            textoSituacao("M.SITUACAO_SOLICITACAO", "DESCRICAO_SOLICITACAO", false),
                                            textoSituacao("M.SITUACAO_MONITORAMENTO", "DESCRICAO_MONITORAMENTO", true)));
    Q_Monitoramento->ReadOnly = true;
    DS_Monitoramento = new db::DataSource(this);
    DS_Monitoramento->setObjectName(QStringLiteral("DS_Monitoramento"));
    DS_Monitoramento->SetDataSet(Q_Monitoramento);
}

// Creates the controls and binds them to the data sources, which have to exist already:
// DS_OrdemCompra for the TAC numbers, and the two built by MontaConsultasMonitoramento for the
// grids. The click handlers are attached separately by LigaMonitoramento.
void TF_OrdemCompraDetalhe::MontaMonitoramento()
{
    db::DataSource* ds = DS_OrdemCompra;
    auto botao = [](QWidget* pai, const char* nome, int x, int y) {
        auto* b = new ui::SpeedButton(pai, QLatin1String(nome), kSolicitar);
        b->SetBounds(x, y, 176, 23);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    // The edit is bound to a column of the order row, not of the request, so the TAC number is
    // saved with the order.
    auto numeroTac = [ds](QWidget* pai, const char* nome, const char* campo, int y) {
        auto* l = new ui::Label(pai, QStringLiteral("Label") + QLatin1String(nome), QStringLiteral("Nº Monitoramento TAC"));
        l->SetBounds(2, y, 160, 15);
        auto* e = new ui::DBEdit(pai, QLatin1String(nome), ds, QLatin1String(campo));
        e->SetBounds(2, y + 16, 150, 21);
        return e;
    };

    // The order's property: its TAC number and request button on the "Geral" tab.
    pnlMonitoramentoTAC = new ui::Panel(TabGeral, QStringLiteral("pnlMonitoramentoTAC"));
    pnlMonitoramentoTAC->SetBounds(4, 128, 410, 42);
    DBEdtNumeroTAC = numeroTac(pnlMonitoramentoTAC, "DBEdtNumeroTAC", "NUMERO_MONITORAMENTO_TAC", 2);
    btnIntegracaoNicePlanet = botao(pnlMonitoramentoTAC, "btnIntegracaoNicePlanet", 158, 17);

    // The receipt property's own.
    auto* receb = new ui::Panel(tbPropriedadeRecebimento, QStringLiteral("pnlMonitoramentoReceb"));
    receb->SetBounds(4, 90, 410, 42);
    edtMonitTacReceb = numeroTac(receb, "edtMonitTacReceb", "NUMERO_MONIT_TAC_RECEB", 2);
    btnSolicitacaoReceb = botao(receb, "btnSolicitacaoReceb", 158, 17);

    // The page: requests above, the verdicts of the chosen request below.
    auto* solicitacao = new ui::GroupBox(tabMonitoramento, QStringLiteral("gbSolicitacao"), QStringLiteral("Solicitação"));
    solicitacao->SetAlign(ui::Align::alTop);
    // Equal minimum and maximum heights fix the upper box at 220, and the verdict box below takes
    // the remaining space.
    solicitacao->setMinimumHeight(220);
    solicitacao->setMaximumHeight(220);
    auto* barra = new ui::ToolBar(solicitacao, QStringLiteral("ToolBarSolicitacao"));
    barra->SetAlign(ui::Align::alTop);
    bNovaSolicitacao = new ui::SpeedButton(barra, QStringLiteral("bNovaSolicitacao"), QStringLiteral("Nova"),
                                           QStringLiteral("Inserir Solicitação de Monitoramento"));
    btnAtualizaSolicitacao = new ui::SpeedButton(barra, QStringLiteral("btnAtualizaSolicitacao"),
                                                 QStringLiteral("Consultar"),
                                                 QStringLiteral("Consultar Solicitação de Monitoramento"));
    barra->AddControl(bNovaSolicitacao);
    barra->AddControl(btnAtualizaSolicitacao);
    DBGridMonitoramento = new ui::DbGrid(solicitacao, QStringLiteral("DBGridMonitoramento"), DS_OrdemCompraMonitoramento);
    DBGridMonitoramento->SetAlign(ui::Align::alClient);
    // The ColumnByField calls after the loop look columns up by these field names, so removing or
    // renaming an entry here means changing those calls as well.
    const std::pair<const char*, const char*> colunasSolicitacao[] = {
        {"ID_SOLICITACAO", "ID"},           {"DATA_SOLICITACAO", "Data"},      {"USUARIO_SOLICITACAO", "Usuário"},
        {"DESCRICAO_SOLICITACAO", "Situação"}, {"PECUARISTA", "Pecuarista"}, {"PROPRIEDADE_RURAL", "Propriedade Rural"},
        {"MENSAGEM", "Mensagem"}};
    for (const auto& [campo, titulo] : colunasSolicitacao)
        DBGridMonitoramento->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), 120);
    DBGridMonitoramento->ColumnByField(QStringLiteral("ID_SOLICITACAO"))->SetWidth(70);
    DBGridMonitoramento->ColumnByField(QStringLiteral("DATA_SOLICITACAO"))->SetWidth(140);
    DBGridMonitoramento->ColumnByField(QStringLiteral("MENSAGEM"))->SetWidth(300);
    // The grid does not edit rows. They change through the consult and request routines, which
    // keep the state, the ids and the order in step.
    DBGridMonitoramento->SetReadOnly(true);
    DBGridMonitoramento->SetRowSelect(true);

    auto* monitoramento =
        new ui::GroupBox(tabMonitoramento, QStringLiteral("gbMonitoramento"), QStringLiteral("Monitoramento"));
    monitoramento->SetAlign(ui::Align::alClient);
    DBGridResultadoMonitoramento =
        new ui::DbGrid(monitoramento, QStringLiteral("DBGridResultadoMonitoramento"), DS_Monitoramento);
    DBGridResultadoMonitoramento->SetAlign(ui::Align::alClient);
    const std::pair<const char*, const char*> colunasMonitoramento[] = {
        {"ID_MONITORAMENTO", "ID"},
        {"DATA_CONCLUSAO", "Data"},
        {"DESCRICAO_MONITORAMENTO", "Situação"},
        {"MENSAGEM", "Mensagem"},
        {"BIOMA", "Bioma"},
        {"LATITUDE", "Latitude"},
        {"LONGITUDE", "Longitude"},
        {"COORDENADAS_ALTERADAS", "Coordenadas Alteradas"},
        {"PARECER", "Parecer"},
        {"TIPO_MONITORAMENTO", "Tipo"},
        {"DATA_MONITORAMENTO", "Data"},
        {"ANOTACOES", "Anotações"},
        {"STATUS", "Status"},
        {"LATITUDE_DECIMAL", "Latitude Decimal"},
        {"LONGITUDE_DECIMAL", "Longitude Decimal"},
        {"ID_SMBA", "ID SMBA"},
        {"COMERCIALIZACAO", "Comercialização"},
        {"DATA_CADASTRO_PARTIDA", "Data Partida"},
        {"USUARIO_ALTERACAO_PERTIDA", "Usuário Partida"},
        {"BLOCKCHAINHASH", "Código Hash"},
        {"ANALISE_CARTOGRAFICA_COMPL", "Analise Cartográfica Complementar"},
        {"ANALISE_CARTOGRAFICA_PARECER", "Analise Cartográfica Receber"},
        {"LINK_PDF_RESULTADO", "Arquivo Retorno NicePlanet"}};
    for (const auto& [campo, titulo] : colunasMonitoramento)
        DBGridResultadoMonitoramento->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), 110);
    DBGridResultadoMonitoramento->ColumnByField(QStringLiteral("LINK_PDF_RESULTADO"))->SetWidth(260);
    for (const char* c : {"DATA_CONCLUSAO", "DATA_MONITORAMENTO", "DATA_CADASTRO_PARTIDA"})
        DBGridResultadoMonitoramento->ColumnByField(QLatin1String(c))->SetWidth(140);
    DBGridResultadoMonitoramento->SetReadOnly(true);
    // The link column reads as a link.
    DBGridResultadoMonitoramento->OnDrawCell = [](const ui::GridRow&, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == QLatin1String("LINK_PDF_RESULTADO"))
            estilo.Foreground = QColor(Qt::blue);
    };
}

// Must run after MontaMonitoramento, since it uses the buttons and the grid created there. Three
// buttons share one handler and pass themselves as Sender, which is how the handler tells the
// order's property, the receipt property and a free choice apart.
void TF_OrdemCompraDetalhe::LigaMonitoramento()
{
    btnIntegracaoNicePlanet->OnClick = [this] { btnIntegracaoNicePlanetClick(btnIntegracaoNicePlanet); };
    btnSolicitacaoReceb->OnClick = [this] { btnIntegracaoNicePlanetClick(btnSolicitacaoReceb); };
    bNovaSolicitacao->OnClick = [this] { btnIntegracaoNicePlanetClick(bNovaSolicitacao); };
    btnAtualizaSolicitacao->OnClick = [this] { btnAtualizaSolicitacaoClick(); };
    DBGridResultadoMonitoramento->OnCellClick = [this](ui::Column& coluna) {
        if (coluna.FieldName == QLatin1String("LINK_PDF_RESULTADO"))
            AbreArquivoRetornoMonitoramento();
    };
}

// --- showing -----------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::PropriedadesNaClausulaIn(int chave, bool principal, bool recebimento)
{
    // The list is emptied first so that properties of an earlier order or an earlier click do not
    // stay in it. With both flags false, or with no property on the order, it ends empty.
    LimpaClausulaIn(chave);
    const QVariant propriedade = Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    const QVariant receb = Campo(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"));
    if (principal && !propriedade.isNull())
        InsereClausulaIn(chave, propriedade.toDouble());
    // The receipt property is optional and may be held as zero as well as null; neither may enter
    // the list as if it were a property.
    if (recebimento && !vazioOuZero(receb))
        InsereClausulaIn(chave, receb.toDouble());
}

// Reads the requests again for the order's current row. It does not fill the key 25 list, which
// must already hold the order's properties. Reopening puts the cursor on the first row, the latest
// request, so a caller that needs another row has to locate it afterwards.
void TF_OrdemCompraDetalhe::ReabreMonitoramento()
{
    db::Query* q = Q_OrdemCompraMonitoramento;
    q->Close();
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
    q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value = Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"))->Value =
        Campo(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"));
    q->Open();
    // Called outright so that the verdict grid is refreshed after each reopening, including one
    // that returns no request and would otherwise leave the former verdict on screen.
    Q_OrdemCompraMonitoramentoAfterScroll();
}

// Shows or hides the monitoring controls for the order on screen. With the integration parameter
// at anything but 1, the TAC panel and both tabs are hidden and the queries are not opened.
void TF_OrdemCompraDetalhe::AtivaMonitoramento()
{
    const bool integracao = ParametroCompra(QStringLiteral("UTILIZA_INTEGRACAO_NICEPLANET")) == 1;
    pnlMonitoramentoTAC->SetVisible(integracao);
    tbPropriedadeRecebimento->SetTabVisible(integracao);
    // The consultation mode stays read-only, whatever the order's state.
    const bool consulta = F_OrdemCompra && F_OrdemCompra->form == QLatin1String("C");
    // The TAC numbers can be typed while the order is in state "PE" and the form is not in mode
    // "C". In any other case the edits are disabled, though the monitoring page is still shown.
    const bool pendente = !consulta && Campo(QStringLiteral("Situação|SITUACAO")).toString() == QLatin1String("PE");
    DBEdtNumeroTAC->SetEnabled(pendente);
    edtMonitTacReceb->SetEnabled(pendente);
    if (!integracao) {
        tabMonitoramento->SetTabVisible(false);
        return;
    }
    // The list has to be filled before ReabreMonitoramento, because the request query reads it to
    // find requests filed without an order.
    PropriedadesNaClausulaIn(kChavePropriedadesOrdem, true, true);
    tabMonitoramento->SetTabVisible(true);
    ReabreMonitoramento();
}

// Sets the captions from the row under the cursor, which right after a reopening is the latest
// request. A button whose property is not that row's keeps its caption, and with no requests both
// stay as they are.
void TF_OrdemCompraDetalhe::AtualizaBotoesMonitoramento()
{
    db::Query* q = Q_OrdemCompraMonitoramento;
    if (!q->Active() || q->IsEmpty())
        return;
    // A request that ended without data (or failed on our side) is no longer waited for.
    const bool pendente = q->FieldByName(QStringLiteral("ID_MONITORAMENTO"))->AsString().isEmpty() &&
                          q->FieldByName(QStringLiteral("SITUACAO_SOLICITACAO"))->AsInteger() != 3;
    // Example: with ID_MONITORAMENTO empty, state 1 gives "Consultar Monitoramento" and state 3
    // gives "Solicitar Monitoramento". Once the id is filled the caption is the request one
    // whatever the state.
    const QString legenda = pendente ? kConsultar : kSolicitar;
    if (q->FieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL"))->AsInteger() == 1)
        btnIntegracaoNicePlanet->SetCaption(legenda);
    if (q->FieldByName(QStringLiteral("PROPRIEDADE_RECEBIMENTO"))->AsInteger() == 1)
        btnSolicitacaoReceb->SetCaption(legenda);
}

// --- dataset events ----------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::Q_OrdemCompraMonitoramentoAfterInsert()
{
    // Runs on Append, before the caller fills its own fields. The key comes from the sequence, and
    // the order and user are set here, so NovaSolicitacaoMonitoramento does not set them.
    db::Query* q = Q_OrdemCompraMonitoramento;
    q->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ORDEM_COMPRA_MONITORAMENTO"));
    q->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
    q->FieldByName(QStringLiteral("USUARIO_SOLICITACAO"))->AsString = RetornaUsuario();
}

// Sends the posted row through Upd_OrdemCompraMonitoramento and then closes the cached change. If
// ApplyUpdates throws, CommitUpdates is not reached and the exception goes on to whoever called
// Post.
void TF_OrdemCompraDetalhe::Q_OrdemCompraMonitoramentoAfterPost()
{
    Q_OrdemCompraMonitoramento->ApplyUpdates();
    Q_OrdemCompraMonitoramento->CommitUpdates();
}

// Keeps the lower grid on the verdict of the request under the cursor. ReabreMonitoramento also
// calls it directly.
void TF_OrdemCompraDetalhe::Q_OrdemCompraMonitoramentoAfterScroll()
{
    reabre(Q_Monitoramento, QStringLiteral("ID_MONITORAMENTO"),
           valorDe(Q_OrdemCompraMonitoramento, QStringLiteral("ID_MONITORAMENTO")));
}

// --- requests ----------------------------------------------------------------------------------

QString TF_OrdemCompraDetalhe::CarDaPropriedade(const QVariant& propriedade) const
{
    // Reads the number from the property's record rather than from the order, so it serves either
    // property. Blanks are trimmed, and a missing or blank number comes back empty, which the
    // callers answer with the kSemCar warning and no call to the service.
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ NUMERO_CAR FROM TARVO_PEC.PROPRIEDADE_RURAL "
                                        "WHERE ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
                         {{QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade}})
        .toString()
        .trimmed();
}

// The unit code comes from the purchase parameters held by F_OrdemCompra. When that form or its
// parameter query does not exist, the result is empty.
QString TF_OrdemCompraDetalhe::UnidadeMonitoramento() const
{
    if (!F_OrdemCompra || !F_OrdemCompra->Q_Parametro_Compra)
        return {};
    return valorDe(F_OrdemCompra->Q_Parametro_Compra, QStringLiteral("NICEPLANET_CODIGO_UNIDADE")).toString();
}

// The monitoring id of an answered request becomes the TAC number of the property it is for.
void TF_OrdemCompraDetalhe::GravaNumeroTac(const QVariant& propriedade, const QString& monitoramento)
{
    EditaOrdem();
    const double id = propriedade.toDouble();
    // The number goes to the receipt column just when the id is the receipt property and not also
    // the main one. With main 10 and receipt 20, id 20 fills NUMERO_MONIT_TAC_RECEB and id 10
    // fills NUMERO_MONITORAMENTO_TAC; with both at 10 the main column gets it.
    const bool recebimento = id == Campo(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).toDouble() &&
                             id != Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).toDouble();
    const bool principal = !recebimento;
    MainTable->FieldByName(principal ? QStringLiteral("NUMERO_MONITORAMENTO_TAC") : QStringLiteral("NUMERO_MONIT_TAC_RECEB"))
        ->AsString = monitoramento;
}

// Handles the three request buttons. It stores the order's pending edits, reads the requests
// again, and then either consults the waiting request of the button's property or files a new one.
// Whatever the outcome, the requests are reopened and the captions updated at the end.
void TF_OrdemCompraDetalhe::btnIntegracaoNicePlanetClick(ui::SpeedButton* Sender)
{
    // The order's typed values go to the row first; an untouched row is left as it is, so
    // closing asks nothing that the user did not change.
    if (editandoOuInserindo(MainTable) &&
        (MainTable->State() == db::DataSetState::Insert || RegistroAlterado(MainTable))) {
        MainTable->Post();
        // Post ends the editing state, so the row is put back into it and the user can go on
        // typing.
        MainTable->Edit();
    }
    // Filled again on each click, since the property on the order may have changed since the page
    // was activated.
    PropriedadesNaClausulaIn(kChavePropriedadesOrdem, true, true);
    auto api = std::make_unique<tNicePlanetAPI>();
    // Runs on both the normal and the failing path: it frees the API object first, then reloads
    // the grid and the captions, so the screen shows what was stored even when the service or a
    // save threw. The exception is passed on afterwards.
    auto fim = [this, &api] {
        api.reset();
        ReabreMonitoramento();
        AtualizaBotoesMonitoramento();
    };
    try {
        ReabreMonitoramento();
        const bool nova = Sender == bNovaSolicitacao;
        const bool receb = Sender == btnSolicitacaoReceb;
        // Key 26 holds the properties a request may be made for: both with bNovaSolicitacao, just
        // the receipt one with btnSolicitacaoReceb, just the main one with
        // btnIntegracaoNicePlanet. It is filled here, before NovaSolicitacaoMonitoramento shows
        // its dialog.
        PropriedadesNaClausulaIn(kChavePropriedadesOferta, nova || !receb, nova || receb);
        const QVariant propriedadeBotao =
            Campo(receb ? QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB") : QStringLiteral("ID_PROPRIEDADE_RURAL"));
        const QString ordem = textoDe(Campo(ordemSql()));
        db::Query* q = Q_OrdemCompraMonitoramento;

        // Stays false for bNovaSolicitacao and for an order without requests, and both cases lead
        // to a new request.
        bool consulta = false;
        if (!nova && !q->IsEmpty()) {
            q->First();
            const int situacao = q->FieldByName(QStringLiteral("SITUACAO_SOLICITACAO"))->AsInteger();
            consulta = (situacao == 0 || situacao == 1) &&
                       q->Locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedadeBotao);
        }

        if (consulta) {
            // Locate has moved the cursor to a request of the button's property, so the fields
            // read here and the row edited below belong to that request.
            const QVariant propriedade = q->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value();
            const QString car = CarDaPropriedade(propriedade);
            if (car.isEmpty()) {
                aviso(kSemCar);
            } else {
                // The stored request id is passed so that the service is asked about that request;
                // NovaSolicitacaoMonitoramento passes an empty one to file a new request.
                const TMonitoramento m = api->obterMonitoramento(
                    car, UnidadeMonitoramento(), ordem, q->FieldByName(QStringLiteral("ID_SOLICITACAO"))->AsString(),
                    true, textoDe(Campo(QStringLiteral("PRIORIDADE_SOLICITACAO")).toInt()), QStringLiteral(" "),
                    textoDe(propriedade));
                // Without an id in the answer nothing is written: the request keeps its state and
                // can be consulted again.
                if (!m.idSolicitacao.isEmpty()) {
                    EditaOrdem();
                    q->Edit();
                    gravaResposta(q, m);
                    // A request filed outside the order becomes the order's own.
                    if (q->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->IsNull())
                        q->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
                    // The request row first: a refused order save must not lose the verdict.
                    q->Post();
                    // Just an answered request brings a monitoring id. In the other states the
                    // request row is updated and the order is not saved here.
                    if (m.status_solicitacao == QLatin1String("2")) {
                        GravaNumeroTac(propriedade, m.monitoramento);
                        GravaEAltera();
                    }
                }
            }
        } else {
            NovaSolicitacaoMonitoramento(*api, ordem);
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

// Asks for property, priority and note, checks that a request may be made, calls the service and
// records the request it accepted. Each check that fails returns before the call, so no row is
// left behind.
void TF_OrdemCompraDetalhe::NovaSolicitacaoMonitoramento(tNicePlanetAPI& api, const QString& ordem)
{
    TF_OrdemCompraDetalhePrioridadeMonitoramento& dialogo = *F_OrdemCompraDetalhePrioridadeMonitoramento;
    // The radio group has two choices, and only a stored priority of 1 selects the second. Null, 0
    // or any other value preselects the first.
    dialogo.rdgPrioridade->SetItemIndex(Campo(QStringLiteral("PRIORIDADE_SOLICITACAO")).toInt() == 1 ? 1 : 0);
    dialogo.ShowModal();
    // Leaving before EditaOrdem means that a cancelled dialog changes nothing on the order.
    if (!dialogo.vConfirmaSolicitacao)
        return;
    EditaOrdem();
    const int prioridade = dialogo.rdgPrioridade->ItemIndex() == 1 ? 1 : 0;
    // The priority is put on the order row before the checks below, so it stays there for the next
    // save even when one of them stops the request.
    atribui(MainTable->FieldByName(QStringLiteral("PRIORIDADE_SOLICITACAO")), prioridade);
    const QString observacao = dialogo.edtObservacao->Text();
    // The property is the one chosen in the dialog, which with bNovaSolicitacao may be either of
    // the order's two, so the CAR and the pending check are both based on it.
    const QVariant propriedade = dialogo.cmbPropriedade->KeyValue();

    const QString car = CarDaPropriedade(propriedade);
    if (car.isEmpty()) {
        aviso(kSemCar);
        return;
    }
    db::Query* q = Q_OrdemCompraMonitoramento;
    // The whole list is walked because the property may have several requests. For example, one
    // with a monitoring id and one in state 3 let the new request through, while one in state 1
    // without an id stops it.
    for (q->First(); !q->Eof(); q->Next()) {
        // Only a request still waited for blocks: one that ended without data, or failed on
        // our side, leaves the property free for a new one.
        if (q->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsFloat() == propriedade.toDouble() &&
            q->FieldByName(QStringLiteral("ID_MONITORAMENTO"))->AsString().isEmpty() &&
            q->FieldByName(QStringLiteral("SITUACAO_SOLICITACAO"))->AsInteger() != 3) {
            aviso(QStringLiteral("Operação não permitida! Já existe uma Solicitação Pendente"));
            return;
        }
    }

    // The service is called before Append, so an exception here leaves no half-filled row in the
    // dataset.
    const TMonitoramento m = api.obterMonitoramento(car, UnidadeMonitoramento(), ordem, QString(), true,
                                                    QString::number(prioridade), observacao, textoDe(propriedade));
    // An answer without a state, or with request id "0", is not recorded as a request.
    if (m.status_solicitacao.isEmpty() || m.idSolicitacao == QLatin1String("0"))
        return;
    q->Append();
    texto(q, "ID_SOLICITACAO", m.idSolicitacao);
    numero(q, "SITUACAO_SOLICITACAO", m.status_solicitacao);
    q->FieldByName(QStringLiteral("DATA_SOLICITACAO"))->AsDateTime = RetornaDataHoraServidor();
    texto(q, "MENSAGEM", m.smessage);
    // The monitoring id is not set here, so the new row counts as waited for, unless its state is
    // 3, until a consult brings the verdict.
    gravaDetalhes(q, m);
    q->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value = propriedade;
    // AfterPost writes the row to the database at once, separately from the order, and the caller
    // then reopens the list.
    q->Post();
}

// Consults the request selected in the grid, whichever property it is for, and copies the
// monitoring id found to the order. Like the other handler, it reloads the list and captions on
// success and on failure.
void TF_OrdemCompraDetalhe::btnAtualizaSolicitacaoClick()
{
    db::Query* q = Q_OrdemCompraMonitoramento;
    // The key is kept because the reload puts the cursor back on the first row. It is captured by
    // value, and the closing step uses it to return to the user's row.
    const QVariant atual = valorDe(q, QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"));
    auto api = std::make_unique<tNicePlanetAPI>();
    auto fim = [this, &api, q, atual] {
        api.reset();
        ReabreMonitoramento();
        // Done before Locate, so the captions follow the latest request and not the one the user
        // had selected.
        AtualizaBotoesMonitoramento();
        if (!atual.isNull())
            q->Locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), atual);
    };
    try {
        const QString solicitacao = valorDe(q, QStringLiteral("ID_SOLICITACAO")).toString();
        // A row without a request id has nothing to ask the service about, so the click then just
        // reloads the list.
        if (q->Active() && !q->IsEmpty() && !solicitacao.isEmpty()) {
            // Read while the cursor is on the request; it decides further down which TAC column of
            // the order receives the number.
            const bool principal = q->FieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL"))->AsInteger() == 1;
            const TMonitoramento m = api->obterMonitoramento(
                Campo(QStringLiteral("NUMERO_CAR")).toString(), UnidadeMonitoramento(), textoDe(Campo(ordemSql())),
                solicitacao, true, textoDe(Campo(QStringLiteral("PRIORIDADE_SOLICITACAO")).toInt()),
                QStringLiteral(" "), QStringLiteral("0"));
            if (!m.idSolicitacao.isEmpty()) {
                EditaOrdem();
                q->Edit();
                gravaResposta(q, m);
                q->Post();
            }
            // Looks the id up in the table after the answer was posted, so an id stored by an
            // earlier consult is found even when this one brought nothing. MAX returns a row even
            // without a match, with a null value, hence the null test below.
            const QVariant monitoramento = primeiroValor(
                QStringLiteral("select max(o.id_monitoramento) id_monitoramento "
                               "from tarvo_pec.ordem_compra_monitoramento o "
                               "where o.id_ordem_compra_gado = :id_ordem_compra_gado "
                               "and o.id_solicitacao = :id_solicitacao"),
                {{QStringLiteral("id_ordem_compra_gado"), Campo(ordemSql())},
                 {QStringLiteral("id_solicitacao"), solicitacao}});
            if (!monitoramento.isNull() && !monitoramento.toString().isEmpty()) {
                GravaEAltera();
                MainTable->FieldByName(principal ? QStringLiteral("NUMERO_MONITORAMENTO_TAC")
                                                 : QStringLiteral("NUMERO_MONIT_TAC_RECEB"))
                    ->AsString = monitoramento.toString();
                // The number is set after the first save, so this second one is what stores it.
                GravaEAltera();
            }
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

void TF_OrdemCompraDetalhe::AbreArquivoRetornoMonitoramento()
{
    // Takes the link from the verdict row under the cursor. A verdict without a link makes the
    // click do nothing.
    const QString link = valorDe(Q_Monitoramento, QStringLiteral("LINK_PDF_RESULTADO")).toString().trimmed();
    if (link.isEmpty())
        return;
    // The address comes from the outside service: only a web address is handed to the desktop.
    if (!LinkMonitoramentoPermitido(link)) {
        aviso(QStringLiteral("O arquivo de retorno só pode ser aberto por um endereço http ou https."));
        return;
    }
    // Parsed in the same strict mode and from the same trimmed text as in the check, so the
    // address opened is the one that was tested.
    QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}
