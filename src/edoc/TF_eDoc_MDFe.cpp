// The MDF-e page of the manager: the manifests of IN-list key 16 or of a shipping list or trip,
// their selection, what the server's answers write on a manifest, the resolve, the observations
// and whether a live manifest carries a note or CT-e.
#include "edoc/ColunasGrade.h"
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocObservacao.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <memory>

namespace {

// IN-list key that holds the ticked manifests while an action runs. It differs from key 16, which
// feeds the page's own list, so clearing it for a new selection leaves that list intact. The text
// of Q_MDFeSelecionado repeats this value as a literal, so the two must change together.
constexpr int kChaveSelecao = 1;

// The columns every list of manifests shows; %1 is the check box's first value.
const char* const kColunasMDFe = R"(SELECT %1 AS SEL, M.MODELO_CODIGO_DOCUMENTO, 'MDF' AS ESPECIE, M.SERIE, M.NUMERO_MDFE,
       M.ID_MDFE, SUBSTR(TARVO_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE), 1, 100) AS DESCRICAO_SITUACAO,
       TARVO_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO(M.FORMA_EMISSAO) AS MODO,
       SUBSTR(TARVO_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE(M.TIPO_EMITENTE), 1, 100) AS DESCRICAO_TIPO_EMITENTE,
       M.EMITENTE_RAZAO_SOCIAL,
       (SELECT MV.PLACA FROM TARVO_FIS.MDFE_VEICULO MV WHERE MV.ID_MDFE = M.ID_MDFE AND MV.ORDEM = 1) AS VEICULO1_PLACA,
       M.DATA_EMISSAO, M.VALOR_CARGA, M.USUARIO_CRIACAO,
       NVL(M.QUANTIDADE_CTE, 0) + NVL(M.QUANTIDADE_CT, 0) + NVL(M.QUANTIDADE_NFE, 0) + NVL(M.QUANTIDADE_NF, 0)
         AS TOTAL_QUANTIDADE_DOC,
       M.USUARIO_CANCELAMENTO, M.DATA_CANCELAMENTO, M.CHAVE_ACESSO, M.SITUACAO_MDFE, M.FORMA_EMISSAO,
       M.CODIGO_EMPRESA, M.EMITENTE_CNPJ, M.EMITENTE_UF_CODIGO_IBGE, M.EMITENTE_MUNICIPIO_CODIGO,
       M.SEQUENCIAL_ROMANEIO, M.ID_CTE_VIAGEM, M.SITUACAO_FECHAMENTO, M.INFORMACAO_COMPLEMENTAR%2
  FROM TARVO_FIS.MDFE M
)";

// The shipping list's master (or the list itself) and the trip.
const char* const kRomaneioOuViagem = R"((M.SEQUENCIAL_ROMANEIO = (SELECT NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO)
                                  FROM TARVO_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)
        OR M.ID_CTE_VIAGEM = :ID_CTE_VIAGEM))";

// Fills both placeholders in one arg call, so a percent sign inside either text is not taken for a
// placeholder. The extras land right after the last column and must therefore begin with a comma.
// colunasMDFe("0") gives "SELECT 0 AS SEL" with nothing added before FROM. The result ends after
// the FROM clause, and callers append WHERE and ORDER BY.
QString colunasMDFe(const char* sel, const char* extras = "")
{
    return QString::fromUtf8(kColunasMDFe).arg(QLatin1String(sel), QLatin1String(extras));
}

// Binds the manifest id shared by the situation updates below, so their SQL must name it :id_mdfe.
// The id travels as a double, which is exact for whole numbers up to 2^53.
void porMDFe(db::Query& q, double id)
{
    q.ParamByName(QStringLiteral("id_mdfe"))->AsFloat = id;
}

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

// Every row of the selection in a situation other than the one asked for.
bool algumForaDe(db::Query& selecao, const QString& situacao)
{
    // Walks the query itself, so the cursor ends on the first mismatch or past the last row.
    // Callers must go back with First before they read a field. An empty selection gives false, so
    // emptiness needs its own test.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        if (selecao.FieldByName(QStringLiteral("SITUACAO_MDFE"))->AsString() != situacao)
            return true;
    return false;
}

} // namespace

// Builds the page's queries and grid columns in code and opens none of them. It has to run before
// the other methods of this page, which use these query objects without testing them. The queries
// are created with this form as their parent.
void TF_eDoc::montaPaginaMDFe()
{
    Q_MDFe = new db::Query(this);
    Q_MDFe->setObjectName(QStringLiteral("Q_MDFe"));
    // No update object: the check boxes change the list in memory only.
    Q_MDFe->CachedUpdates = true;
    // SEL starts at 1, so the manifests of key 16 arrive already ticked. The key must have been
    // filled before the query is opened. Manifests whose closing situation is not F stay out of
    // the list.
    Q_MDFe->SQL = colunasMDFe("1") + QStringLiteral(R"( WHERE M.ID_MDFE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 16)
   AND M.SITUACAO_FECHAMENTO = 'F'
 ORDER BY M.NUMERO_MDFE)");
    // The formats are set again after each opening, also once habilitaEdocViagem has replaced the
    // SQL. That works because both texts come from kColunasMDFe and so carry these two columns.
    Q_MDFe->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR_CARGA"))->DisplayFormat = QStringLiteral("#,0.00");
        q.FieldByName(QStringLiteral("TOTAL_QUANTIDADE_DOC"))->DisplayFormat = QStringLiteral("#,0");
    };
    DS_MDFe = new db::DataSource(this);
    DS_MDFe->setObjectName(QStringLiteral("DS_MDFe"));
    DS_MDFe->SetDataSet(Q_MDFe);
    cxGridDBTVMDFe->SetDataSource(DS_MDFe);
    edoc::criaColunasGrade(cxGridDBTVMDFe, {{"MODELO_CODIGO_DOCUMENTO", "Mod", 35},
                                            {"ESPECIE", "Esp", 40},
                                            {"SERIE", "Série", 40},
                                            {"NUMERO_MDFE", "Documento", 75},
                                            {"ID_MDFE", "ID_MDFE", 60},
                                            {"DESCRICAO_SITUACAO", "Situação", 140},
                                            {"MODO", "Modo", 80},
                                            {"DESCRICAO_TIPO_EMITENTE", "Tipo MDFe", 230},
                                            {"EMITENTE_RAZAO_SOCIAL", "Emitente", 200},
                                            {"VEICULO1_PLACA", "Placa", 70},
                                            {"DATA_EMISSAO", "Emissão", 80, "dd/mm/yyyy"},
                                            {"VALOR_CARGA", "Valor Carga", 90, "#,0.00"},
                                            {"USUARIO_CRIACAO", "Usuário Criação", 100},
                                            {"TOTAL_QUANTIDADE_DOC", "Qtd Doc.", 60, "#,0"},
                                            {"USUARIO_CANCELAMENTO", "Usuário Cancelamento", 130},
                                            {"DATA_CANCELAMENTO", "Data Cancelamento", 110, "dd/mm/yyyy"},
                                            {"CHAVE_ACESSO", "Chave Acesso", 300}});
    cxGridDBTVMDFe->Columns(5)->SetVisible(false);

    Q_MDFeSelecionado = new db::Query(this);
    Q_MDFeSelecionado->setObjectName(QStringLiteral("Q_MDFeSelecionado"));
    Q_MDFeSelecionado->CachedUpdates = true;
    // Reads the chosen manifests afresh from the database instead of from the grid, so the
    // situation tested before an action is the stored one. Besides the shared columns it brings
    // the protocol and the authorisation time, with the space between day and hour replaced by T.
    // The literal key 1 is kChaveSelecao.
    Q_MDFeSelecionado->SQL =
        colunasMDFe("1", ", M.NUMERO_PROTOCOLO,\n       REPLACE(TO_CHAR(M.DATA_AUTORIZACAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', "
                         "'T') AS DATA_HORA_EVENTO") +
        QStringLiteral(R"( WHERE M.ID_MDFE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
 ORDER BY M.NUMERO_MDFE)");

    Q_MDFeRomaneioViagem = new db::Query(this);
    Q_MDFeRomaneioViagem->setObjectName(QStringLiteral("Q_MDFeRomaneioViagem"));
    // Serves as a template: habilitaEdocViagem copies its text into Q_MDFe, and this object is not
    // opened here. SEL starts at 0, so the manifests of a shipping list or trip arrive unticked,
    // unlike those of key 16.
    Q_MDFeRomaneioViagem->SQL = colunasMDFe("0") + QStringLiteral(" WHERE M.SITUACAO_FECHAMENTO = 'F'\n   AND ") +
                                QLatin1String(kRomaneioOuViagem) + QStringLiteral("\n ORDER BY M.NUMERO_MDFE");

    Q_VerificaFatVia_MDFe = new db::Query(this);
    Q_VerificaFatVia_MDFe->setObjectName(QStringLiteral("Q_VerificaFatVia_MDFe"));
    // Cheap test for whether a shipping list or trip has a manifest at all. It does not look at
    // SITUACAO_FECHAMENTO, so it can find a manifest that the list itself, limited to F, leaves
    // out.
    Q_VerificaFatVia_MDFe->SQL =
        QStringLiteral("SELECT M.ID_MDFE FROM TARVO_FIS.MDFE M WHERE ") + QLatin1String(kRomaneioOuViagem);

    // Only the live manifests: one cancelled or in typing beside a live one does not hide it.
    Q_MDFeDocumentos = new db::Query(this);
    Q_MDFeDocumentos->setObjectName(QStringLiteral("Q_MDFeDocumentos"));
    // The caller passes 0 for the id that does not apply: ID_CTE 0 with note 500 searches by note
    // 500, and CT-e 77 with note 0 searches by CT-e 77. With both ids filled neither branch holds
    // and nothing is found. A manifest without a situation counts as D through NVL and is left
    // out.
    Q_MDFeDocumentos->SQL = QStringLiteral(R"(SELECT M.ID_MDFE, M.NUMERO_MDFE, M.SITUACAO_MDFE,
       SUBSTR(TARVO_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE), 1, 100) AS DESCRICAO_SITUACAO
  FROM TARVO_FIS.MDFE_DOCUMENTO D
  JOIN TARVO_FIS.MDFE M ON M.ID_MDFE = D.ID_MDFE
 WHERE ((:ID_CTE = 0 AND D.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) OR (:ID_NOTA_FISCAL = 0 AND D.ID_CTE = :ID_CTE))
   AND NVL(M.SITUACAO_MDFE, 'D') NOT IN ('D', 'C')
 ORDER BY M.NUMERO_MDFE)");

    btnObservacoesMDFe->OnClick = [this] { btnObservacaoMDFeClick(); };
}

// Arranges the shared buttons for manifests. Controls named in neither list keep their visibility;
// btnImprime, for one, is moved but not shown or hidden here.
void TF_eDoc::botoesMDFe()
{
    Panel1->SetVisible(true);
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{btnEncerra, btnPreview, btnExportaXML})
        b->SetVisible(true);
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{
             btnInserirCondutor, btnComprovantes, btnInutiliza, btnDocumentos, btnTermoCompromisso, btnCertificados})
        b->SetVisible(false);
    // The print pair takes the voiding button's place, left of the server's panel.
    LblDanfeDacte->SetCaption(QStringLiteral("DAMDFE"));
    LblDanfeDacte->move(edoc::kEsquerdaImpressaoMDFe - 1, LblDanfeDacte->y());
    btnPreview->move(edoc::kEsquerdaImpressaoMDFe, btnPreview->y());
    btnImprime->move(edoc::kEsquerdaImpressaoMDFe + 87, btnImprime->y());
}

// Opens the window on the manifests of key 16. The steps go from page and buttons to the list,
// then to the server settings taken from the list, and last to the modal loop. With an empty list
// it warns and returns before any setting is read or the window is shown.
void TF_eDoc::gerenciarMDFe()
{
    for (ui::TabSheet* p : {TabSheetDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetNFe,
                            TabSheetViagem})
        p->SetTabVisible(false);
    TabSheetMDFe->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetMDFe);
    btnExportarExcel->SetVisible(false);
    Panel4->SetVisible(true);
    botoesMDFe();
    // Set before any exchange with the server, because replies are read according to the current
    // page; consultarMDFe depends on the same field.
    Manager->Pagina = PaginaEDoc::MDFe;
    // Closing first makes Open run the query again, so the list reflects what key 16 holds now.
    Q_MDFe->Close();
    Q_MDFe->Open();
    if (Q_MDFe->IsEmpty()) {
        aviso(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
        return;
    }
    // Company and issuer are taken from the row the cursor is on after opening, the lowest
    // manifest number, and serve for the whole list.
    const QVariant empresa = QVariant(Q_MDFe->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value);
    abreParametrosVendas(empresa);
    // A missing setting was already shown by the set-up; the window opens without a server.
    if (Manager->setarParametrosEDoc(empresa, QVariant(Q_MDFe->FieldByName(QStringLiteral("EMITENTE_CNPJ"))->Value))) {
        // The certificate check and the contingency reasons need the settings just loaded, so both
        // stay inside this branch. The emission modes are loaded after it either way.
        pnlVerificaCertificado->SetVisible(true);
        VerificaVencimentoCertificado(QStringLiteral("mdfe"));
        carregarMotivosContingencia(
            Manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))->AsString());
    }
    carregarModosMDFe();
    ShowModal();
}

// Entering the MDF-e page of a shipping list or trip.
void TF_eDoc::verificarMDFeViagem(int sequencial_romaneio, int id_cte_viagem)
{
    // Both ids go into one OR condition, so a caller that knows just one of them passes 0 for the
    // other, as Q_ViagemAfterScroll does. When nothing matches, the grid and the tab are left as
    // they are.
    Q_VerificaFatVia_MDFe->Close();
    Q_VerificaFatVia_MDFe->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger = sequencial_romaneio;
    Q_VerificaFatVia_MDFe->ParamByName(QStringLiteral("ID_CTE_VIAGEM"))->AsInteger = id_cte_viagem;
    Q_VerificaFatVia_MDFe->Open();
    if (!Q_VerificaFatVia_MDFe->IsEmpty())
        habilitaEdocViagem(sequencial_romaneio, id_cte_viagem);
}

// Turns the grid's own query into the list of a shipping list or trip. Since DS_MDFe stays bound
// to Q_MDFe, the grid, the ticking and selecionarMDFe work on the new rows without any other
// change.
void TF_eDoc::habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem)
{
    Q_MDFe->Close();
    // The new text must be in place before the parameters are set, because the key 16 text has
    // neither of them.
    Q_MDFe->SQL = Q_MDFeRomaneioViagem->SQL.Text();
    Q_MDFe->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger = sequencial_romaneio;
    Q_MDFe->ParamByName(QStringLiteral("ID_CTE_VIAGEM"))->AsInteger = id_cte_viagem;
    Q_MDFe->Open();
    // The list can still be empty although the earlier test found a manifest, as that test ignores
    // the closing situation. The tab is then not made visible.
    if (!Q_MDFe->IsEmpty())
        TabSheetMDFe->SetTabVisible(true);
}

// Follows the cursor of the trip list and looks up the manifests of the trip under it. It does
// nothing while the shipping list tab is visible, or when there is no current trip.
void TF_eDoc::Q_ViagemAfterScroll(db::Query& viagem)
{
    if (TabSheetRomaneio->TabVisible() || !viagem.Active() || viagem.IsEmpty())
        return;
    const int id = viagem.FieldByName(QStringLiteral("ID_CTE_VIAGEM"))->AsInteger();
    // Scroll events can repeat for the same row. Remembering the last trip avoids a second lookup
    // and keeps the ticks the user has already made on its manifests.
    if (id == v_sequencial_viagem_selecionada)
        return;
    // Remembered before the lookup, so a lookup that throws is not repeated until another trip has
    // been visited.
    v_sequencial_viagem_selecionada = id;
    verificarMDFeViagem(0, id);
}

// Turns the ticks of the grid into a query of stored rows: key 1 is emptied, the ticked ids are
// written to it, and the query that reads the key is opened last. Any other order would return the
// previous selection or none. The result is the member query itself, so the next call replaces its
// rows and the caller must not delete it.
db::Query* TF_eDoc::selecionarMDFe()
{
    LimpaClausulaIn(kChaveSelecao);
    insereMarcados(Q_MDFe, QStringLiteral("ID_MDFE"));
    Q_MDFeSelecionado->Close();
    Q_MDFeSelecionado->Open();
    return Q_MDFeSelecionado;
}

// Puts the ticks back on the grid for the manifests of the selection after an action, with Q_MDFe
// as the list to refresh and ID_MDFE as the column that matches the rows.
void TF_eDoc::remarcarMDFe(db::Query& selecao)
{
    // Each action ends its own units of work; one still open here is the caller's.
    remarcaLista(selecao, QStringLiteral("ID_MDFE"), {}, Q_MDFe);
}

// Checks the current Q_MDFeSelecionado, so selecionarMDFe must have run before. "E" asks for
// manifests in situation D, and any other operation for situation P. The checks do not stop at the
// first failure, so the user can get more than one warning in a single call.
bool TF_eDoc::validarSelecaoMDFe(const QString& operacao)
{
    const bool envio = operacao == QLatin1String("E");
    bool resultado = true;
    if (Q_MDFeSelecionado->IsEmpty()) {
        aviso(QStringLiteral("Atenção! Selecione um MDFe para prosseguir! "));
        resultado = false;
    }
    // An empty selection passes this test, so it brings up just the warning above and not this one
    // too.
    if (algumForaDe(*Q_MDFeSelecionado, envio ? QStringLiteral("D") : QStringLiteral("P"))) {
        aviso(envio ? QStringLiteral("Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão resolver "
                                     "caso tenha MDFe em Processamento.")
                    : QStringLiteral("Atenção! Somente é permitido resolver MDFe em Processamento!\rUtilize o botão "
                                     "enviar caso tenha MDFe em Digitação."));
        resultado = false;
    }
    // The test above moved the cursor, and the caller expects to start from the first manifest.
    Q_MDFeSelecionado->First();
    if (envio) {
        TFormaEmissao forma;
        retornaFormaEmissaoMDFe(forma);
        // Form 2 cannot be sent without a reason. Text made of blanks counts as missing.
        if (forma.codigo == 2 && ComboBoxMotivoContingencia->Text().trimmed().isEmpty()) {
            aviso(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
            resultado = false;
        }
    }
    return resultado;
}

// Asks the server for one document by access key and fills retorno from the reply. The settings
// are loaded first for the current company, since this can also be called from outside the MDF-e
// page.
void TF_eDoc::consultarMDFe(const QString& chave, TRetornoManager& retorno, double id_mdfe)
{
    Manager->setarParametrosEDoc(empresaAtual(), QVariant());
    const QString resposta =
        Manager->Get(QStringLiteral("mdfe/consulta"),
                     ParametrosManager()
                         .Texto(QStringLiteral("limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
                                               "dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtencerramento,"
                                               "nprotenc&Filtro=chave="))
                         .Valor(chave));
    // The closing's date and protocol end a manifest's line: read as the MDF-e page reads it,
    // whichever page asked.
    const PaginaEDoc pagina = Manager->Pagina;
    // The page is switched just around the reading and put back on both ways out. Without the
    // restore in the catch, one unreadable reply would leave the other pages reading their replies
    // as manifests.
    Manager->Pagina = PaginaEDoc::MDFe;
    try {
        Manager->lerRetornoDocumento(resposta, retorno, id_mdfe, chave);
    } catch (...) {
        Manager->Pagina = pagina;
        throw;
    }
    Manager->Pagina = pagina;
}

// Asks the server to discard its copy of the document. The reply is checked inside the try, so a
// refusal by the server and a failed request reach the caller with the same leading text.
void TF_eDoc::descartarMDFe(const QString& chave)
{
    try {
        Manager->validaException(
            Manager->Post(QStringLiteral("mdfe/descarta"), ParametrosManager().Campo(QStringLiteral("chaveNota"), chave)));
    } catch (const std::exception& e) {
        throw platform::Exception(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!") + MensagemErro(e));
    }
}

void TF_eDoc::gravarXMLMDFe(const TRetornoManager& retorno)
{
    // Hands the shared routine what is particular to a manifest: the path, the query that asks for
    // the XML, the error text and the update. This update names its id :id, unlike the :id_mdfe of
    // the other statements here.
    gravarXMLDocumento(retorno, QStringLiteral("mdfe/consulta"),
                       QStringLiteral("limite=1&Campos=xml&Visao=TspdMDFe&Filtro=chave="),
                       QStringLiteral("Problemas ao setar o XML no MDFe!\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.MDFE SET ARQUIVO_MDFE = :xml WHERE ID_MDFE = :id; END;"));
}

// Carries the server's answer over to the database. The XML is stored first, whatever the
// situation, and then one branch writes the situation. A letter without a branch, or an empty one,
// changes nothing further on the manifest.
void TF_eDoc::atualizarSituacaoMDFe(TRetornoManager& retorno, bool resolve)
{
    gravarXMLMDFe(retorno);
    const QString& situacao = retorno.situacao;
    const double id = retorno.id_documento;
    if (situacao == QLatin1String("E")) {
        setarSituacaoMDFeEncerrado(retorno);
    } else if (situacao == QLatin1String("A")) {
        setarSituacaoMDFeAutorizado(retorno);
    } else if (situacao == QLatin1String("G")) {
        setarSituacaoMDFeDenegado(id);
    } else if (situacao == QLatin1String("C")) {
        setarSituacaoMDFeCancelado(retorno.chaveAcesso, id);
    } else if (situacao == QLatin1String("P")) {
        // An answer of P is written again even when the manifest already has it, which also sets
        // USUARIO_TRANSMISSAO to the current database user.
        setarSituacaoMDFeProcessamento(id);
    } else if (situacao == QLatin1String("D") && resolve) {
        // D is accepted just from a resolve; elsewhere the same answer leaves the row alone. The
        // row is updated before the discard is requested, so an error from the discard comes after
        // that update has been issued.
        setarSituacaoMDFeDigitacao(id);
        descartarMDFe(retorno.chaveAcesso);
    }
}

void TF_eDoc::setarSituacaoMDFeProcessamento(double id_mdfe)
{
    edoc::executaBloco(QStringLiteral("Problemas ao setar a MDFe em processamento\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'P', USUARIO_TRANSMISSAO = "
                                      "TRIM(USER) WHERE ID_MDFE = :id_mdfe; END;"),
                       [&](db::Query& q) { porMDFe(q, id_mdfe); });
}

void TF_eDoc::setarSituacaoMDFeAutorizado(const TRetornoManager& retorno)
{
    // Repeats the caller's test because the method is given a whole answer: with any other
    // situation, the date and protocol in it must not be written as an authorisation.
    if (retorno.situacao != QLatin1String("A"))
        return;
    edoc::executaBloco(QStringLiteral("Problemas ao setar a MDFe para Autorizada\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'A', "
                                      "DATA_AUTORIZACAO = TO_DATE(:data, 'dd/MM/YYYY HH24:MI:ss'), "
                                      "NUMERO_PROTOCOLO = :protocolo WHERE ID_MDFE = :id_mdfe; END;"),
                       [&](db::Query& q) {
                           porMDFe(q, retorno.id_documento);
                           // The text must arrive as day/month/year with a 24-hour time, as the
                           // TO_DATE mask expects; outer blanks are cut off before binding.
                           q.ParamByName(QStringLiteral("data"))->AsString = retorno.dataAutorizacao.trimmed();
                           q.ParamByName(QStringLiteral("protocolo"))->AsString = retorno.protocolo;
                       });
}

void TF_eDoc::setarSituacaoMDFeEncerrado(const TRetornoManager& retorno)
{
    // Same guard as for the authorisation. The closing has its own date and protocol columns, so
    // the authorisation data on the row survives it.
    if (retorno.situacao != QLatin1String("E"))
        return;
    edoc::executaBloco(QStringLiteral("Problemas ao setar a MDFe para Encerrada\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'E', "
                                      "DATA_ENCERRAMENTO = TO_DATE(:data, 'dd/MM/YYYY HH24:MI:ss'), "
                                      "NUMERO_PROTOCOLO_ENCERRAMENTO = :protocolo, USUARIO_ENCERRAMENTO = TRIM(USER) "
                                      "WHERE ID_MDFE = :id_mdfe; END;"),
                       [&](db::Query& q) {
                           porMDFe(q, retorno.id_documento);
                           q.ParamByName(QStringLiteral("data"))->AsString = retorno.dataEncerramento.trimmed();
                           q.ParamByName(QStringLiteral("protocolo"))->AsString = retorno.protocoloEncerramento;
                       });
}

// The cancellation needs data that the caller's answer does not hand over, so the server is asked
// again for the date and then for the cancellation XML. Both come before the update, so if either
// request throws, the manifest keeps its situation.
void TF_eDoc::setarSituacaoMDFeCancelado(const QString& chave, double id_mdfe)
{
    try {
        TRetornoManager consulta;
        consultarMDFe(chave, consulta, id_mdfe);
        const QString xml = retornaXmlCancelamentoMDFe(chave);
        // The statement carries no BEGIN and END, unlike those given to executaBloco; the two
        // helpers expect different text, so a statement cannot be moved from one to the other
        // unchanged.
        edoc::executarForaDaReplicacao(
            QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'C', USUARIO_CANCELAMENTO = TRIM(USER), "
                           "XML_CANCELAMENTO = :xml, DATA_CANCELAMENTO = TO_DATE(:data, 'DD/MM/YYYY HH24:MI:SS') "
                           "WHERE ID_MDFE = :id_mdfe;"),
            [&](db::Query& q) {
                porMDFe(q, id_mdfe);
                q.ParamByName(QStringLiteral("xml"))->AsString = xml;
                q.ParamByName(QStringLiteral("data"))->AsString = consulta.dataCancelamento.trimmed();
            });
    } catch (const std::exception& e) {
        throw platform::Exception(QStringLiteral("Problemas ao setar a MDFe Cancelado\r") + MensagemErro(e));
    }
}

void TF_eDoc::setarSituacaoMDFeDenegado(double id_mdfe)
{
    edoc::executarForaDaReplicacao(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'G' WHERE ID_MDFE = :id_mdfe;"),
                                   [&](db::Query& q) { porMDFe(q, id_mdfe); });
}

// Returning to typing also sets the emission form back to 1, the one resolverMDFeFacade treats as
// Normal. A manifest issued in contingency therefore does not keep that form for its next sending.
void TF_eDoc::setarSituacaoMDFeDigitacao(double id_mdfe)
{
    edoc::executaBloco(QStringLiteral("Problemas ao setar a MDFe em digitação\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'D', FORMA_EMISSAO = 1 "
                                      "WHERE ID_MDFE = :id_mdfe; END;"),
                       [&](db::Query& q) { porMDFe(q, id_mdfe); });
}

// Resolves a selection of manifests and reports into the log. The form must be 1 and the whole
// selection in situation P; one manifest in another situation stops it before any is resolved.
void TF_eDoc::resolverMDFeFacade(db::Query& selecao)
{
    limparLog();
    TFormaEmissao forma;
    retornaFormaEmissaoMDFe(forma);
    if (forma.codigo != 1) {
        aviso(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        return;
    }
    if (!validarSelecaoMDFe(QStringLiteral("R")))
        return;
    try {
        // The service status is asked once, ahead of the loop. If that raises an exception, no
        // manifest is touched and the message goes to the log in red.
        if (!selecao.IsEmpty())
            consultarStatusMDFe();
        selecao.First();
        resolverCada(selecao, QStringLiteral("MDFe"), [&] {
            // A fresh answer for each manifest, so no field left by the previous one can be
            // written on the next.
            TRetornoManager retorno;
            resolverMDFe(selecao.FieldByName(QStringLiteral("ID_MDFE"))->AsFloat(),
                         selecao.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString().trimmed(), retorno);
        });
        remarcarMDFe(selecao);
    } catch (const std::exception& e) {
        // The ticks are restored on failure too, before the message is shown, so the user can
        // repeat the action on the same manifests.
        remarcarMDFe(selecao);
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// Works in two parts given to resolverDocumento: the first finds out the server's final answer,
// and the second writes it on the manifest and shows it. Both work on the caller's retorno by
// reference, so what the first part leaves there is what gets stored.
void TF_eDoc::resolverMDFe(double id_mdfe, const QString& chave, TRetornoManager& retorno)
{
    resolverDocumento(
        [&] {
            exibirLog(QStringLiteral("Consultando MDFe ..."));
            consultarMDFe(chave, retorno, id_mdfe);
            const QString& letra = retorno.situacao;
            // These are the states without a final outcome, an empty one included, and they need
            // the resolve request. With any other, such as A or C, the query already gave the
            // answer and the second part just records it.
            if (letra.isEmpty() || letra == QLatin1String("P") || letra == QLatin1String("REGISTRADA") ||
                letra == QLatin1String("ENVIADA") || letra == QLatin1String("REJEITADA")) {
                exibirLog(QStringLiteral("Setando parâmetros ..."));
                exibirLog(QStringLiteral("Resolvendo MDFe..."));
                // Typing only once the server has said so: a request without a reply goes up as it is
                // and the manifest stays in processing, undiscarded.
                const QString excecao = Manager->mensagemExcecao(Manager->Post(
                    QStringLiteral("mdfe/resolve"), ParametrosManager().Campo(QStringLiteral("chaveNota"), chave)));
                if (!excecao.isEmpty()) {
                    // When the server reports that it has no handle for the document, there is
                    // nothing to discard. The manifest still goes back to typing and the exception
                    // is still raised.
                    if (!excecao.contains(QLatin1String("EspdManCTeHandleNotFoundException"))) {
                        // The resolve's own failure is the one to read; a failed discard is said too.
                        try {
                            descartarMDFe(chave);
                        } catch (const std::exception& d) {
                            exibirLog(MensagemErro(d), Qt::red);
                        }
                    }
                    setarSituacaoMDFeDigitacao(id_mdfe);
                    throw platform::Exception(excecao);
                }
                // Read into a new object and then copied over retorno, so nothing from the first
                // query mixes with the result of the resolve. From here on letra, a reference into
                // retorno, shows the new situation.
                TRetornoManager lido;
                tratarRetornoContingencia(id_mdfe, chave, lido, true, QString(), QString());
                retorno = lido;
            } else if (retorno.descricaoRetorno.isEmpty()) {
                retorno.descricaoRetorno = QStringLiteral("MDFe Resolvido, faça as correções e transmita novamente");
            }
            return true;
        },
        [&] {
            atualizarSituacaoMDFe(retorno, true);
            exibirRetornoMDFe(retorno);
        });
}

// Opens the observations of a ticked manifest. Every ticked manifest must be in situation D, but
// the dialog is given the id of the first one, in order of manifest number.
void TF_eDoc::btnObservacaoMDFeClick()
{
    db::Query* selecao = selecionarMDFe();
    if (selecao->IsEmpty()) {
        aviso(QStringLiteral("Selecione um mdfe para prosseguir!"));
        return;
    }
    if (algumForaDe(*selecao, QStringLiteral("D"))) {
        aviso(QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!"));
        return;
    }
    selecao->First();
    Q_Observacoes->Close();
    // The observation query serves notes, CT-e and manifests. The two other ids are set to null so
    // that values from an earlier opening do not select another document's observations.
    Q_Observacoes->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value = QVariant();
    Q_Observacoes->ParamByName(QStringLiteral("ID_CTE"))->Value = QVariant();
    Q_Observacoes->ParamByName(QStringLiteral("ID_MDFE"))->Value =
        QVariant(selecao->FieldByName(QStringLiteral("ID_MDFE"))->Value);
    Q_Observacoes->Open();
    // F_eDocObservacao just points at the dialog. The unique_ptr owns it and deletes it when the
    // function ends, also when ShowModal throws.
    F_eDocObservacao = new TF_eDocObservacao(this);
    std::unique_ptr<TF_eDocObservacao> dialogo(F_eDocObservacao);
    dialogo->ShowModal();
}

// Pass 0 for the id that does not apply: (0, 500) asks about note 500 and (77, 0) about CT-e 77.
// With both filled the query matches nothing and the answer is false. The rows stay open in
// Q_MDFeDocumentos, with number and situation, until the next call.
bool TF_eDoc::existeMDFeAtivoDocumento(double id_cte, double id_nota_fiscal)
{
    Q_MDFeDocumentos->Close();
    Q_MDFeDocumentos->ParamByName(QStringLiteral("ID_CTE"))->AsFloat = id_cte;
    Q_MDFeDocumentos->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat = id_nota_fiscal;
    Q_MDFeDocumentos->Open();
    return !Q_MDFeDocumentos->IsEmpty();
}
