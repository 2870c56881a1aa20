#pragma once
// The e-document manager ("Gerenciador e-Doc"): the pages of each kind of document, the
// operation panels, the progress log, the certificate warning and the emission-mode lists.
// Callers create it into F_eDoc, call one entry point (which shows it modally) and release it.
#include "edoc/CTeTX2.h"
#include "edoc/MDFeTX2.h"
#include "edoc/NFCeTX2.h"
#include "edoc/NFeTX2.h"
#include "framework/Json.h"
#include "framework/TF_Single_Form5.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class ComprovantesEntrega;
namespace layout_nota {
class FontesLayout;
}
namespace edoc {
class LogoEmpresa;
class Voucher;
}
class TManagerEDoc;
struct TRetornoManager;
struct TStatusNFCe;
struct TXMLAverbacao;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace print {
class Report;
struct PrintSetup;
} // namespace print

namespace ui {
class Button;
class CheckBox;
class ComboBox;
class DbGrid;
class GroupBox;
class Label;
class Memo;
class MenuItem;
class PageControl;
class PopupMenu;
class Panel;
class SpeedButton;
class TabSheet;
class Timer;
} // namespace ui

class QTextEdit;

namespace edoc {
// The read-only log of an e-document window, filling its "Progresso" box.
QTextEdit* criaLogProgresso(ui::GroupBox* caixa);
} // namespace edoc

// The emission form stored with a document: its code, the mode's text and the reason.
struct TFormaEmissao
{
    qint16 codigo = 1;
    QString descricao;
    QString MotivoContingencia;
};

class TF_eDoc : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_eDoc(QWidget* owner = nullptr);
    ~TF_eDoc() override;

    // The document server's connection: settings, HTTP client, address and reply delimiter.
    std::unique_ptr<TManagerEDoc> Manager;

    // Pages.
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetNFe;
    ui::TabSheet* TabSheetCTe;
    ui::TabSheet* TabSheetNFSe;
    ui::TabSheet* TabSheetRomaneio;
    ui::TabSheet* TabSheetOrdemCompra;
    ui::TabSheet* TabSheetViagem;
    ui::TabSheet* TabSheetMDFe;
    ui::TabSheet* TabSheetDFe;

    // The received-document page (entry invoices of the suite's newer entry window).
    db::Query* Q_NotasDestinadas;
    db::DataSource* DS_NotasDestinadas;
    // The access key's copy menu, opened by a click on the key of the NF-e or received-document page.
    ui::PopupMenu* PopupMenuChave;
    ui::MenuItem* CopiarChaveAcesso1;
    void CopiarChaveAcesso1Click();

    // The purchase-order page.
    ui::Label* lblOrdemCompra;
    ui::DbGrid* DBTVOrdemCompra;
    ui::Button* btnObservacoesOrdemCompra;
    db::Query* Q_OrdemCompra;
    db::DataSource* DS_OrdemCompra;
    // The closed pages: their grids and buttons, wired by the actions that use them.
    ui::DbGrid* cxGridDBTCTeAvulso;
    ui::Button* btnAverbarSeguroCTe;
    ui::DbGrid* cxGridNFSeDBTb;
    ui::DbGrid* DBTVRomaneio;
    ui::Button* btnObservacoesRomaneio;
    ui::Button* btnDesfazerFaturamento;
    ui::DbGrid* cxGridDBTViagem;
    ui::Button* btnDesfazerManifestacao;
    ui::Button* btnObservacoesViagem;
    ui::Button* btnAverbarSeguroViagem;
    ui::DbGrid* cxGridDBTVMDFe;
    ui::Button* btnObservacoesMDFe;
    ui::Button* btnInserirCondutor;

    // Operations.
    ui::Panel* Panel1;
    ui::Label* lblOperacoes;
    ui::Label* LblDanfeDacte;
    ui::Label* lblExtras;
    ui::Button* btnEnvia;
    ui::Button* btnResolve;
    ui::Button* btnCancela;
    ui::Button* btnImprime;
    ui::Button* btnPreview;
    ui::Button* btnReenviaEmail;
    ui::Button* btnExportaXML;
    ui::Button* btnInutiliza;
    ui::Button* btnDocumentos;
    ui::Button* btnCertificados;
    ui::Button* btnComprovantes;
    ui::Button* btnEncerra;
    ui::Button* btnMonitoramento;
    ui::Button* btnTermoCompromisso;

    ui::Panel* pnlGerenciador;
    ui::Panel* pnlStatusComunicacaoManager;
    ui::Memo* MemoMensagemFalhaComunicacao;
    // The progress log the manager and its neighbours write to.
    ui::GroupBox* GroupBoxProgresso;
    QTextEdit* RichProgresso;
    ui::GroupBox* GroupBoxGerenciador;
    ui::Label* lblAmbiente;
    ui::ComboBox* comboModo;
    ui::Label* lblSefaz;
    ui::Label* lblScan;
    ui::Button* btnAtualizaStatus;
    ui::GroupBox* GroupBoxMotivoContingencia;
    ui::ComboBox* ComboBoxMotivoContingencia;
    ui::CheckBox* CheckUtilizaImpressaoEdoc;
    ui::ComboBox* ComboBoxImpressoras;

    // Selection.
    ui::Panel* Panel4;
    ui::SpeedButton* btnInverterSelecao;
    ui::SpeedButton* btnDesmarcarTodos;
    ui::SpeedButton* btnSelecionarTodos;
    ui::SpeedButton* btnExportarExcel;

    // Printing for companies without NF-e.
    ui::Panel* Pnl_Impressao;
    ui::Label* lblDataCertificado;
    ui::Button* btnImprimeSemNFe;
    ui::Button* btnIntegral;
    ui::Button* btnFormulario;
    ui::Button* btnComprovante;
    ui::Button* btnDocumentosSemNFe;

    // Notes printed on paper forms by their category's layout (TF_eDoc_ImpressaoPapel.cpp).
    void btnImprimeNotaClick();
    // Prints the notes of a selection (IN-list key 1), first to last.
    void imprimirNotasPapel(db::Query& selecao);
    bool validarSelecaoImpressao(db::Query& selecao);
    void CriaNovoReport();
    void AtribuiPropriedadesImpressora();
    std::unique_ptr<print::Report> ReportPapel;
    std::unique_ptr<layout_nota::FontesLayout> FontesPapel;
    // Where a paper note's job goes; by default the printer of the setup.
    std::function<void(print::Report&, const print::PrintSetup&)> ImprimePapel;

    ui::Panel* pnlVerificaCertificado;
    ui::Label* lblVerificaCertificado;
    ui::Panel* pnlAlerta;
    ui::Label* lblTextoDocumentosPendentes;

    db::Query* Q_ParametrosVendas;

    // The checked documents of the visible page, under IN-list key 1 (and 10 for NFS-e); edits
    // of the returned query stay in memory.
    db::Query* selecionarNFe();
    db::Query* Q_NFeSelecionada;
    void btnSelecionarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterSelecaoClick();

    // Observations of the first selected note, edited in the observations dialog.
    db::Query* Q_Observacoes;
    db::DataSource* DS_Observacoes;
    void observacoes();
    void verificaSelecaoObservacoes(db::Query& query);
    void gerenciaObservacoes(db::Query& query);

    // Slips of the notes under IN-list key 7 whose accounts are homologated (or authorised).
    bool boletosHomologados();
    bool geraDocumentoSemValidadeFiscal(const QVariant& idNotaFiscal);

    // Delivery receipts and the stub list of the selected NF-e (both "Comprovante" buttons).
    ComprovantesEntrega* Comprovantes = nullptr;
    ComprovantesEntrega& comprovantes();
    void btnComprovanteClick();
    // One certificate / guide dialog per selected invoice, each with its own note.
    void BtnCertificadosClick();
    void imprimeComprovante(int linhas, bool tela);
    void imprimeRelacaoCanhotos(bool tela);

    // The user's e-document printer (the document server's printers).
    db::Query* Q_UsuarioPreferencias;
    QVariant vIdEntidadePreferencias;
    void carregarPreferenciasImpressao();
    void CheckUtilizaImpressaoEdocClick();
    void carregarImpressorasEdoc(const QString& lista, const QString& impressora);
    void gravarPreferenciasImpressao();
    // The chosen printer; empty for the server's default.
    QString impressoraEdoc() const;

    // Window state.
    bool FSemControle = false;
    QString vIdentificador;
    int vParametroDataFaturamento = 0;
    int vCodigoEmpresa = 0;
    QString vDataFaturamento;
    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    bool V_ValidaSigSifApuracaoFechamentoAbate = false;
    bool V_ExistGuiaRecolhimento = false;
    int V_QtdeReentradaSelecionado = 0;
    int v_sequencial_romaneio_selecionado = 0;
    int v_id_viagem_romaneio = 0;
    int v_sequencial_romaneio_viagem = 0;
    bool vPermiteContigenciaFSDA = true;

    // Entry point: one NF-e, shown modally; the note's situation after the window closed, or an
    // empty record (and a warning) when the note is not found.
    edoc::TNFe gerenciarNFe(int id_nota_fiscal);
    db::Query* Q_NFe;
    db::DataSource* DS_NFe;
    ui::GroupBox* GroupBoxCancelamento;

    // Entry point: the service invoices whose ids stand under the IN-list key given (the manual
    // notes pass 10), on the NFS-e page, shown modally; a warning and no window when there are none.
    void gerenciarNFSe(int chave);
    // The NFS-e page: its list (edits stay in memory), the selection and the RPS text of a note.
    db::Query* Q_NFSe;
    db::DataSource* DS_NFSe;
    db::Query* Q_TagsNFSe;
    db::Query* Q_TagsNFSeBirigui;
    db::Query* Q_ItensNFSeBirigui;
    db::Query* Q_FaturaNFSe;
    db::Query* Q_DadosImpressaoNFSe;
    bool paginaNFSeAtiva() const;
    // The checked rows of the NFS-e list under IN-list key 1, re-read as Q_NFeSelecionada.
    db::Query* selecionarNFSe();
    // The note's RPS into rNFe.NFe, kept in its ARQUIVO_TX2.
    void gerarNFSe(edoc::TNFe& rNFe);
    void adicionarImpressoraNFSe(edoc::TNFe& rNFe);
    // Builds the page's list, grid and RPS queries (once, by the constructor).
    void montaPaginaNFSe();

    // Sending and resolving NFS-e: the RPS batch and the walk of its reply, the server's
    // consultations of an RPS (each returns the reply's text), its discard, the reply reader and
    // the situation it sets. Errors of one reply line or note go to the log in red and the next
    // one follows; a request that got no reply at all ends the walk.
    void enviarNFSeFacade(db::Query& selecao);
    void enviarLoteNFSe(db::Query& selecao);
    void resolverNFSeFacade(db::Query& selecao);
    void resolverNFSe(db::Query& selecao);
    QString consultarNFSePorHandle(const QString& handle);
    QString consultarNFSePorIntegracao(const QString& id);
    QString consultarNFSePorRps(const QString& cnpj, const QString& rps, const QString& serie);
    // The RPS named by a "EspdManNFSeJaExiste" reply line ("rps(N)", "série(S)"), by number.
    QString consultarNFSeExistente(const QString& linha);
    // The server's handle of the RPS of that integration id; raises when the server has none.
    QString buscarHandleNFSe(double id);
    void descartarNFSe(double id);
    static bool nfseLocalizada(const QString& resposta);
    // The first line of an NFS-e consultation, in its own field order; the integration id is
    // the document id. A reply that is not such a line raises.
    TRetornoManager lerRetornoNFSe(const QString& linha);
    void aplicarSituacaoNFSe(const TRetornoManager& retorno);
    // The page has no status of its own at the server: the labels show "-".
    void atualizarStatusNFSe();
    // The slips of the notes just sent, after the batch.
    void gerarBoletosNFSe(db::Query& selecao);
    // The key the municipality did not return, typed for the RPS (the key dialog).
    void informarChaveNFSe(const QString& rps);
    // The checks and the log around a send ("E") or resolve ("R") of the selection.
    void operacaoNFSe(db::Query& selecao, const QString& operacao, const std::function<void()>& acao);
    // One reply line or note of a walk: its failure goes to the log in red (a communication
    // failure followed by aposFalha) and the list is marked again; false when the server gave
    // no reply at all.
    bool passoNFSe(db::Query& selecao, const QString& aposFalha, const std::function<void()>& passo);

    // The authorised XML of the selected documents into a folder the user picks ("Exporta XML"),
    // and the received document of the entry-note window saved, shown or printed by vTipo
    // ("Exportar", "Visualizar", "Imprimir"). The checks warn and stop with platform::Abort.
    QString vTipo;
    void exportarXmlFacade();
    void verificaSelecaoExportaXml(db::Query& selecao);
    void verificaSelecaoExportaXMLCTe(db::Query& selecao);
    void verificaSelecaoExportaXMLMDFe(db::Query& selecao);
    // Each selected document in turn; the first failure is shown and raised, ending the export
    // with the files already written left in place.
    void gerenciaExportacao(db::Query& selecao, const QString& pasta);
    // One document's file, written whole or not at all; `progresso` goes with its log line. The
    // NF-e export serves the NFS-e page too.
    void exportaXmlNFe(const QString& chaveAcesso, const QString& pasta, double idNota, const QString& progresso = {});
    void exportaXmlCTe(const QString& chaveAcesso, const QString& pasta, const QString& progresso = {});
    void exportaXmlMDFe(const QString& chaveAcesso, const QString& pasta, const QString& progresso = {});
    void exportaXmlNFSe(const QString& pasta, double idNota);
    void gerenciaDocumentoDestinado(db::Query& documento);
    // The window's own temporary folder for fetched files (removed with the window).
    QString pastaTemporariaEDoc();

    // The documents' e-mails sent again by the document server ("Reenvia Email"): the checks warn
    // and stop with platform::Abort; one "email" request per billing address of each document's
    // recipients. A failure of one document goes to the log in red and ends that document only.
    void btnReenviaEmailClick();
    void reenviarEmailFacade();
    void verificaSelecaoReenviarEmail(db::Query& selecao);
    void verificaSelecaoReenviarEmailCTe(db::Query& selecao);
    void verificaSelecaoReenviarEmailNFSe(db::Query& selecao);
    void verificaSelecaoReenviarEmailMDFe(db::Query& selecao);
    void gerenciaReenvioemails(db::Query& selecao);
    void gerenciaReenvioEmailsCte(db::Query& selecao);
    void gerenciaReenvioEmailsMDFe(db::Query& selecao);
    // Checks, asks and sends; the buttons come back whatever happens.
    void gerenciaReenvioemailsNFSe(db::Query& selecao);
    void gerenciaEnvioemailsNFSe(db::Query& selecao);
    void enviaEmailNFe(const QString& chaveAcesso, const QString& nome, const QString& numero, const QVariant& entidade);
    void enviaEmailCTe(const QString& chaveAcesso, const QString& nome, const QString& numero, const QVariant& entidade);
    // The server knows a service invoice by the handle of its integration id (the note's id).
    void enviaEmailNFSe(double idNota, const QString& nome, const QString& numero, const QVariant& entidade);
    void enviaEmailMDFe(const QString& chaveAcesso, double idMdfe, const QString& numero);
    // The bank slips of the selected notes e-mailed again; the slip window's re-send joins here.
    void reenviarEmailBoletos(db::Query& selecao);

    // After "Envia" and "Reenvia Email" on the shipping-list page: the carriers' e-mails listing
    // their lists' authorised notes, then each asking customer's expedition file. Both only queue
    // notifications; every problem goes to the log and the next list, note or address goes on.
    void EnviarEmailTransportadora(db::Query& selecao);
    void enviaArquivoExpedicao(db::Query& selecao);
    // The layout's fields (CAMPO, DESCRICAO, FORMATO in position order) of one note's file.
    void geraArquivoExpedicao(db::Query& campos, const QString& numeroDocumento, double codigoEmpresa,
                              const QString& nomeDestinatario, int idLayout, double idNotaFiscal,
                              double idEntidade);
    QString retornaFormatoLayout(int idLayout);
    void gravaArquivoLayout(db::Query& dados, const QString& tipo, int idLayout, const QString& arquivo);
    QString formataNumeroLayout(const QString& formato, const QVariant& numero);
    QString formataDataLayout(const QString& dataHora, const QString& formato);
    QString completaTextoLayout(const QString& formato, const QVariant& valor);
    // The file and its notification together, or neither.
    void insereNotificacaoExpedicao(const QString& arquivo, const QString& email, double codigoEmpresa,
                                    const QString& numeroDocumento, const QString& idNotaFiscal);
    void btnExportaRomaneioExcelClick();
    // Both steps over the NF-e selection, when the shipping-list tab shows.
    void expedicaoDoRomaneio();
    int FcontrolaExibicaoMSGExpedicao = 0;
    bool vExisteAutoTexto = false;

    // Entry point: the NF-e of the shipping lists under IN-list key 14, which is cleared at the end;
    // nothing is shown when they have none.
    void gerenciarRomaneio();
    db::Query* Q_Romaneio;
    db::DataSource* DS_Romaneio;
    void PageControl1Change();

    // Entry point: the NF-e of one purchase order, shown modally; a warning when there is none.
    void gerenciarOrdemCompra(int AIdOrdemCompra);

    // One line in the colour, bold unless black; the log takes the focus when it can and the
    // window repaints before the caller goes on.
    void exibirLog(const QString& texto, const QColor& cor = Qt::black);

    // The certificate's expiry of the company's document server ("nfe", "cte", "mdfe", "nfse").
    void VerificaVencimentoCertificado(const QString& tipo);
    // True, with the failure panel showing the phrase, when a reply says the certificate expired.
    bool verificaCertificadoVencido(const QString& texto);
    void exibeFalhaComunicacao(bool exibir, const QString& mensagem);
    void habilitarBotoes(bool habilitar, bool manterAuxiliares);

    bool existeGuiaRecolhimento(int idOrdemCompra, const QVariant& codigoEmpresa);
    bool apuracaoSigSifFechada(int idOrdemCompra);
    // The grid of the visible list page; null on the NF-e page and the pages without one.
    ui::DbGrid* gridAtiva() const;
    // The first list of the window with rows; null when all are empty.
    db::Query* dataSetAtivo() const;

    // Emission modes.
    void retornaFormaEmissaoNFe(TFormaEmissao& forma) const;
    void retornaFormaEmissaoCTe(TFormaEmissao& forma) const;
    void retornaFormaEmissaoMDFe(TFormaEmissao& forma) const;
    void carregarModosNFe();
    void carregarModosCTe();
    void carregarModosMDFe();
    void desabilitarItemModo(ui::ComboBox* combo, int index, bool disable);
    bool permiteContingenciaFSDA(const QVariant& codigoEmpresa);
    void carregarMotivosContingencia(const QString& texto);
    // A marked (disabled) item cannot stay chosen: the combo goes back to the index in its Tag.
    void comboModoChange();
    // The user closed the list on a mode: FS-DA refused when disabled, else confirmed and asked of
    // the server.
    void comboModoCloseUp();

    // The server's mode and service status. The queries raise any failure with its own text.
    ui::Timer* TimerAtualizaStatus;
    ui::Timer* TimerStandBy;
    ui::Button* btnContingencia;
    void carregarModoConfigurado();
    QString retornaModoCTe();
    void consultarStatusNFe();
    void consultarStatusCTe();
    void consultarStatusMDFe();
    // Parse a status reply into the labels and the combo; the NF-e parser returns the mode.
    QString validarStatus(const QString& resposta);
    void validarStatusCTe(const QString& resposta);
    void validarStatusMDFe(const QString& resposta);
    void validarModo(const QString& resposta);
    void alterarModo();
    void alterarModoNFe(const QString& modo);
    void alterarModoCTe(const QString& modo);
    void alterarModoMDFe(const QString& modo);
    void atualizarStatusFacade();
    void btnAtualizaStatusClick();
    void TimerAtualizaStatusTimer();
    // The EPEC control: the alert of NF-e issued in EPEC and still waiting, refreshed by its timer.
    // Switched on without an interval it warns and aborts (platform::Abort).
    void HabilitarControleContingenciaEPEC(bool Habilitar);
    void TrataIndicadoresContingencia(const TFormaEmissao& Forma_Emissao);
    void TimerStandByTimer();
    void btnContingenciaClick();
    // Opens the list of EPEC notes waiting for authorisation (the list dialog when not set).
    std::function<void(TF_eDoc&)> AbreContingenciaEPEC;

    // Voiding of number ranges: "Inutiliza" clears the log and opens the dialog of the page shown.
    void btnInutilizaClick();
    void inutilizarFacade();

    // Replies under the emission mode: a send or resolve reply (re-read from the server by its
    // key when asked) into the result, accepted in contingency where the mode says so. Any
    // failure raises with the NF-e wrapper and leaves the result as it was.
    void tratarRetornoContingencia(double idDocumento, const QString& chaveAcesso, TRetornoManager& resultado,
                                   bool releitura, const QString& modo, const QString& resposta);
    // The NFC-e twin: `parser` fills the record from the reply line; `nfce` picks the wording.
    void tratarRetornoContingenciaNFCe(double idDocumento, TRetornoManager& resultado, const QString& modo,
                                       const QString& resposta, bool nfce,
                                       const std::function<void(const QString&, TRetornoManager&)>& parser);
    void exibirRetornoNFe(const TRetornoManager& retorno, const QString& rotulo);
    void exibirRetornoCTe(const TRetornoManager& retorno);
    void exibirRetornoMDFe(const TRetornoManager& retorno);
    // True, with the red line in the log, when the reply says the authority's service stopped.
    bool verificarServicoParalisado(const QString& resposta);
    // Stores the note's emission form and the chosen contingency reason, and commits.
    void setarFormaEmissaoNFe(int idNota, int formaEmissao);
    // One document by its key, for the kind of the active page.
    void consultarFacade(const QString& chaveAcesso, TRetornoManager& retorno, double idDocumento);

    // Sending and resolving NF-e. The buttons refuse a window without the server's control,
    // keep the action buttons off while the page's action runs, and the dispatchers pick the
    // action by the page shown.
    void btnEnviaClick();
    void btnResolveClick();
    void enviarFacade();
    void resolverFacade();
    // Warns and answers false when the selection may not be sent ("E") or resolved ("R").
    bool validarSelecaoNFe(db::Query& selecao, const QString& operacao);
    void enviarNFeFacade(db::Query& selecao);
    // Builds, posts and reads one lot of the selection; the last answer read comes back.
    void enviarLoteNFe(db::Query& selecao, TRetornoManager& retorno);
    // One note alone, whatever the server's mode; its answer never sends it again.
    void reenviarNFe(double idNota, const QString& chaveAcesso, TRetornoManager& retorno);
    // The text of each note sent; empty for the NF-e text builder. Tests of the lot's course
    // put a small text of their own here.
    std::function<void(edoc::TNFe&, const edoc::OpcoesTX2NFe&)> GeradorTextoNFe;
    // Writes what an answer says of its note.
    void atualizarSituacaoNFe(TRetornoManager& retorno, bool reenviar);
    void resolverNFeFacade(db::Query& notas);
    // Only the server's own reply (its exception, or a reading that says rejected or typing)
    // sends the note back to typing; a request without a reply leaves it in processing and
    // raises FalhaComunicacaoEDoc for the selection's walk.
    void resolverNFe(double idNota, const QString& chaveAcesso, TRetornoManager& retorno);
    // Resolves the selection from its current row on, `rotulo` ("NFe") naming the kind. A request
    // that got no reply at all stops the walk, said once, and leaves the rest in processing: each
    // would wait one more full time-out.
    void resolverCada(db::Query& selecao, const QString& rotulo, const std::function<void()>& resolverAtual);
    // One document's resolve: what the server says of it (a request without a reply goes up to the
    // selection's walk, any other failure is logged and ends this document), then, unless the
    // first step has already settled the document, that answer written on it.
    void resolverDocumento(const std::function<bool()>& consulta, const std::function<void()>& aplica);
    // The authorised XML: the answer's own, else the server's copy; two blanks when the server
    // has none.
    void gravarXMLNFe(const TRetornoManager& retorno);
    // A note in normal form leaves in the window's mode.
    void aplicarFormaEmissaoNFe(edoc::TNFe& nota);
    // The number, series and key the database gave the selection's current note, into the
    // window's list and the selection (in memory).
    void atualizarNumeracaoNota(db::Query& selecao);
    // The list read again with the selection's notes checked; failures go to the log.
    void remarcarNFe(db::Query& selecao);
    // The server's automatic-numbering switch for "NFE", "NFCE", "CTE" or "MDFE"; empty when
    // it has none.
    QString numeracaoAutomaticaManager(const QString& tipo);

    // Billing-date control of the shipping-list page (with vParametroDataFaturamento 1): every row
    // in normal form is checked against the billing day chosen by the caller; a refusal is an
    // error box and a silent abort.
    void validarDataFaturamento(const QString& dataFaturamento, const QString& dataMovimento, double empresa);
    void validarDatasFaturamento();
    // Undoing a shipping list's billing: one unit of work per checked row; the reclassification
    // web hook of each row is posted once its row is committed.
    void btnDesfazerClick();
    void verificaSelecaoFaturamento(db::Query& selecao);
    void recalcularControleICMSST(const QString& notaSaida);
    void excluirControleICMSST(double notaSaida);
    // The reclassification web hook of a shipping list: raises "Erro ao comunicar com o
    // WebHooks " + line break + the failure. The undo builds the document inside its unit of work
    // (documentoReclassificacao, same refusals) and posts it after the commit.
    void EnviaReclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao);
    std::optional<json::Object> documentoReclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao);
    QString postarReclassificacao(const json::Object& documento, const QString& AId_Reclassificacao,
                                  const QString& AOperacao);

    // The CT-e page (the freight department's), its selection, sending, answers and resolve.
    void gerenciarCTe();
    db::Query* Q_Cte;
    db::DataSource* DS_Cte;
    db::Query* Q_CTeSelecionado;
    bool paginaCTeAtiva() const;
    // The checked CT-e of the visible CT-e grid under IN-list key 1, in the grid's order.
    db::Query* selecionarCTe();
    // A SEL cell of either grid changed: the action buttons follow the last checked CT-e's kind.
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged();
    void cxGridDBTViagemSelPropertiesEditValueChanged();
    void remarcarSelecao(db::Query& selecao);
    // The trip CT-e of the shipping list v_sequencial_romaneio_viagem.
    db::Query* Q_VerificaFat_NFe_CTe;
    // Warns and answers false when the checked CT-e may not be sent ("E") or resolved ("R").
    bool validarSelecaoCTe(const QString& operacao);
    void enviarCTeFacade(db::Query& selecao);
    void enviarLoteCTe(db::Query& selecao, TRetornoManager& retorno);
    void consultarCTe(const QString& chave, TRetornoManager& retorno, double id_cte);
    void atualizarSituacaoCTe(TRetornoManager& retorno, bool descartar);
    void gravarXMLCTe(const TRetornoManager& retorno);
    void descartarCTe(const QString& chave);
    void resolverCTeFacade(db::Query& selecao);
    void resolverCTe(double id_cte, const QString& chave, TRetornoManager& retorno);
    void setarFormaEmissaoCTe(const edoc::TCTe& cte);
    void setarSituacaoCTeProcessamento(double id_cte);
    void setarSituacaoCTeDigitacao(double id_cte);
    void setarSituacaoCTeAutorizado(const TRetornoManager& retorno);
    void setarSituacaoCTeDenegado(double id_cte);
    void setarSituacaoCTeCancelado(const QString& chave, const QString& tipo, double id_cte);
    // The insurance endorsement after a send, resolve or cancellation of these CT-e: the service's
    // status first, the selection checked again at the end; a failure goes to the log in red.
    void averbarSeguroCTe(db::Query& ctes);
    // The endorsement itself: the buttons of the CT-e and trip pages, each CT-e of a data set at the
    // insurer (mode 1 for a cancelled one), its answer recorded in one unit of work, and the
    // cancelled CT-e whose endorsement is pending again.
    db::Query* Q_CtePendenteAverbacaoSeguro;
    db::Query* Q_CTeAverbacaoPendente;
    db::Query* Q_insereAverbacao;
    db::Query* Q_ExcluiAverbacao;
    void montaAverbacao();
    void btnAverbarSeguroClick();
    void processarAverbacaoCTe(db::Query& ctes);
    void gravarRetornoAverbacao(const TXMLAverbacao& retorno, int modo, double idCte);
    db::Query* selecionarCTeAverbacaoPendente();

    // The trip page: the CT-e of the trips under IN-list key 14, or those of a shipping list's trip
    // (the list's variant loaded into Q_Viagem); its observations and the undo of the CT-e billing.
    void gerenciarViagem();
    db::Query* Q_Viagem;
    db::DataSource* DS_Viagem;
    db::Query* Q_ViagemCteNfe;
    void Q_ViagemAfterOpen(db::Query& viagem);
    void habilitaEdoc_Nfe_Cte(int sequencial_romaneio);
    // Entering the trip page: its list again for the shipping list with a trip, its buttons and
    // the trip's server; a failing status query goes to the log in red.
    void PageControl1ChangeViagem();
    void Q_RomaneioAfterScroll(db::Query& romaneio);
    void verificaFaturamentoRomaneio(int sequencial_romaneio);
    void btnObservacoesViagemClick();
    void validarSelecaoObservacaoCTe(db::Query& query);
    // Each checked CT-e of the trip list in a unit of work of its own: a failure stops the walk
    // with the earlier ones undone.
    void btnDesfazerFaturamentoCTeClick();
    void desfazerFaturamentoCTe(double id_cte_viagem, double id_cte);

    // The MDF-e page: the manifests of IN-list key 16 (or of a shipping list or trip), their
    // selection, answers, resolve and observations. The list's edits stay in memory.
    void gerenciarMDFe();
    db::Query* Q_MDFe;
    db::DataSource* DS_MDFe;
    db::Query* Q_MDFeSelecionado;
    db::Query* Q_MDFeRomaneioViagem;
    db::Query* Q_MDFeDocumentos;
    db::Query* Q_VerificaFatVia_MDFe;
    int v_sequencial_viagem_selecionada = 0;
    // The checked manifests of the list under IN-list key 1, in the grid's order.
    db::Query* selecionarMDFe();
    void marcarTodosMDFe(int valor);
    void inverterSelecaoMDFe();
    void consultarMDFe(const QString& chave, TRetornoManager& retorno, double id_mdfe);
    void descartarMDFe(const QString& chave);
    // Warns (every warning that applies) and answers false when the checked manifests may not be
    // sent ("E") or resolved ("R").
    bool validarSelecaoMDFe(const QString& operacao);
    // Writes what an answer says of its manifest; a "D" counts only from a resolve.
    void atualizarSituacaoMDFe(TRetornoManager& retorno, bool resolve);
    void gravarXMLMDFe(const TRetornoManager& retorno);
    void setarSituacaoMDFeProcessamento(double id_mdfe);
    void setarSituacaoMDFeAutorizado(const TRetornoManager& retorno);
    void setarSituacaoMDFeEncerrado(const TRetornoManager& retorno);
    void setarSituacaoMDFeCancelado(const QString& chave, double id_mdfe);
    void setarSituacaoMDFeDenegado(double id_mdfe);
    void setarSituacaoMDFeDigitacao(double id_mdfe);
    void resolverMDFeFacade(db::Query& selecao);
    // Sends the selected 'D' manifests in one lot, unless the first one's shipping list still has
    // notes not authorised, cancelled or in contingency; errors go to the log in red.
    void enviarMDFeFacade(db::Query& selecao);
    void enviarLoteMDFe(db::Query& selecao, TRetornoManager& retorno);
    void setarFormaEmissaoMDFe(const edoc::TMDFe& mdfe);
    // One manifest; its failures go to the log in red, so the next one is still resolved.
    void resolverMDFe(double id_mdfe, const QString& chave, TRetornoManager& retorno);
    void btnObservacaoMDFeClick();
    // A manifest neither in typing nor cancelled carries the note (CT-e id 0) or the CT-e (note
    // id 0); Q_MDFeDocumentos then stands on it.
    bool existeMDFeAtivoDocumento(double id_cte, double id_nota_fiscal);
    // The MDF-e tab of a shipping list or trip, shown when it has manifests.
    void verificarMDFeViagem(int sequencial_romaneio, int id_cte_viagem);
    void habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem);
    void Q_ViagemAfterScroll(db::Query& viagem);
    // The list read again with the handled manifests checked. A transaction still open is the
    // caller's, and stays open.
    void remarcarMDFe(db::Query& selecao);

    // The cancellation the dialog asked for, kept while it runs: justification, motive ("D", "N"),
    // reprint flag, physical reception, destination order, and whether it was confirmed.
    struct DadosCancelamento
    {
        QString justificativa;
        QString motivo;
        int reimprime = 0;
        int id_recepcao_produto = 0;
        int sequencial_pedido_destino = 0;
        bool cancelamento_nota = false;
    };
    DadosCancelamento vDadosCancelamento;
    // Set while the cancellation dialog is open, and when it lists several documents read by
    // the shipping reader (their reception and destination then come from each row).
    bool vDialogoCancelamentoAberto = false;
    bool vVariosDocumentosComLeitor = false;
    void dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime,
                           int id_recepcao_produto, int sequencial_pedido_destino, bool cancelamento_nota);
    // The database side of a note's cancellation, for the user, with the justification the
    // dialog gave, else the note's own, else the default one.
    void executarCancelamentoNFe(int id_nota_fiscal, const QDateTime& data_cancelamento);
    // Stores a cancelled NF-e: its cancellation, XML, protocol and date, outside the replication.
    void setarSituacaoNFeCancelada(double id_nota_fiscal, const QString& chave_acesso,
                                   const QString& numero_protocolo_cancelamento, const QString& data_cancelamento);
    // The XML of a document's cancellation; empty when the server cannot give it.
    QString retornaXmlCancelamentoNFe(const QString& chaveAcesso);
    QString retornaXmlCancelamentoCTe(const QString& chaveAcesso);
    QString retornaXmlCancelamentoMDFe(const QString& chaveAcesso);
    // A cancelled note's shipped boxes moved from its order to the order that bills them again,
    // through the box-moving window: true when none is left on the note's order. And that move
    // undone: false when the window refuses (its message shown).
    static bool transferirExpedicaoPedido(double pedidoOrigem, double pedidoDestino);
    static bool desfazerTransferenciaExpedicaoPedido(double pedidoOrigem, double pedidoDestino);
    // Shows the cancellation dialog (created on first use) over the selection; true when it was
    // confirmed. Its answers are then in vDadosCancelamento.
    bool perguntarCancelamento(const QString& tipoDocumento);

    // Cancelling NF-e and NFS-e from the Cancel button, and cancelling notes printed on paper.
    // The Cancel button: the billing-date control, refused without the server's control, then
    // the dispatcher by page.
    void btnCancelaClick();
    void cancelarFacade();
    // Aborts with its message when the selection may not be cancelled; notes with a return
    // occurrence are each said and left out. Sets the selection's document-type flag.
    void verificaSelecaoCancelamento(db::Query& query);
    // The note's sales order has a return occurrence.
    bool VerificaBO(int AID_NFe);
    // Asks the dialog, then cancels each selected note; an error stops the walk.
    void gerenciaCancelamento(db::Query& query);
    // One note at the document server and in the database, in one transaction: only the
    // server's "C" commits it; anything else leaves the note in processing for the resolve.
    void cancelarNotaFiscal(const QString& chave_acesso, double id_nota);
    // One note of a company without NF-e: the database's cancellation alone.
    void cancelarNotaSemNFe(double id_nota);
    // The message after the reply's two first fields; the note's outcome as the server says it.
    TRetornoManager validaRetornoCancelamento(const QString& retorno, double id_nota, const QString& chave_acesso);
    // Paper notes: in full (0) or only the form, for a reprint (1).
    void cancelarImpressao(int pImprime);
    void BtnCancelaIntegralClick();
    void BtnCancelaFormularioClick();
    void habilitaControlesImpressao(bool habilitar, bool habilitarCasoException);
    // What a cancellation does beyond the note: the trip monitoring's and the Supplier Pay's.
    void cancelarXMLMonitoramento(db::Query& selecao);

    // The shipping lists of the sent notes handed to trip monitoring and traceability, after the
    // send's own results are committed: each list's failure goes to the log and the next follows.
    db::Query* Q_RomaneioEnvioXMLMonitoramento = nullptr;
    db::Query* Q_RomaneioEnvioMonitoramentoViagem = nullptr;
    db::Query* Q_RomaneioXMLSafeTrace = nullptr;
    void monitoramentoAposEnvio();
    void enviarXMLMonitoramento();
    void enviarXMLSafeTrace();
    void enviarMonitoramentoViagem();
    void BtnMonitoramentoClick();
    void CancelaFaturamentoSupplierPay(double id_nota_fiscal);

    // Supplier Pay financing of the selected invoices (IN-list key 1) of customers with credit
    // analysis form 2. The revalidation raises and stops the send; billing and slips log in red
    // and go on with the next invoice.
    db::Query* Q_SupplierPayClientes = nullptr;
    db::Query* Q_SupplierPayPreAutorizacao = nullptr;
    db::Query* Q_SupplierPayFaturamento = nullptr;
    db::Query* Q_SupplierPayBoletos = nullptr;
    db::Query* Q_SupplierPayCancelamento = nullptr;
    db::Query* Q_SupplierNotaCancelamento = nullptr;
    void montaSupplierPay();
    void ValidaPreAutorizacaoSupplierPay();
    void EnviaFaturamentoSupplierPay();
    void SolicitaBoletosSupplierPay();
    // The invoices of the selection in Supplier Pay for that filter (0 all, 1 the authorised ones).
    void abreSupplierPayClientes(int filtrarAutorizada);

    // The bank slips of the issued invoices, as the account of the first title asks: "SM" the
    // slip window's own generation, "PM" or "PA" the registration service.
    db::Query* Q_NotasPlugBoleto = nullptr;
    db::Query* Q_NotaSaidaPlugBoleto = nullptr;
    db::Query* Q_ParametrosPlugBoleto = nullptr;
    db::Query* Q_Obs_Bancos = nullptr;
    db::Query* Q_SolicitaPlugBoleto = nullptr;
    db::Query* Q_Documentos_Financeiros = nullptr;
    QString vSQLParametrosPlugBoleto; // the designed text, restored before every reopening
    void montaBoletosNotas();
    QString TipoRemessaBoletos();
    // Reopens the notes source of the page showing and the slip data of its titles.
    void abreParametrosPlugBoleto();
    void GeraBoletosNotas(db::Query& notas);
    // operacao: a TOperacaoBoleto of the slip window.
    void gerarBoletosAutorizadas(db::Query& notas, int operacao);
    void IncluiBoletosPlugBoleto();
    // The registration's pause between the titles sent and their state asked, in ms.
    int vPausaPlugBoletoMs = 150;
    // "1" when a selected note is an outgoing one, else "0".
    QString vTipoDocumentoCancelamento = QStringLiteral("0");
    // The message of the last cancellation reply, for the log.
    QString vMensagemRetornoCancelamento;

    // Cancelling authorised CT-e. The checks warn and abort (platform::Abort); each CT-e is set to
    // processing, then cancelled in the database and at the server in one transaction that only
    // the server's "101" or "135" commits. A CT-e issued outside the system is cancelled in the
    // database alone.
    void validarSelecaoCancelamentoCTe(db::Query& query);
    void cancelarCTeFacade(db::Query& query);
    void cancelarCTe(double id_cte);
    // The database side for the user, with the justification the dialog gave, else the CT-e's own,
    // else the default one; that justification comes back.
    QString executarCancelamentoCTe(int id_cte, const QDateTime& data_cancelamento);
    double verificaDocumentoForaSistema(double id_cte);
    // The reply "protocol|status|message": the status, and with "101" or "135" the CT-e written as
    // cancelled inside the open transaction; any other status raises the message.
    QString validaRetornoCancelamentoCTe(const QString& retorno, double id_cte);

    // The events of an authorised manifest: closing ("Encerra"), a further driver ("Inserir
    // Condutor") and cancellation. Each manifest's request and its local write are one transaction;
    // an error rolls it back and ends the walk, and the facades log it in red.
    void btnEncerraClick();
    void encerrarFacade();
    void encerrarMDFe(double id_mdfe);
    void btnInserirCondutorClick();
    void inserirCondutorMDFe();
    void gravarCondutorMDFe(db::Query& condutor, double id_mdfe);
    // Aborts with its message when a checked manifest is neither authorised nor closed, or none is.
    void validarCancelamentoMDFe(db::Query& query);
    void cancelarMDFes(db::Query& query);
    void cancelarMDFe(double id_mdfe);
    // The reply "protocol|status|message": only "135" writes the manifest as cancelled (inside the
    // open transaction); any other status raises the message.
    QString validaRetornoCancelamentoMDFe(const QString& retorno, double id_mdfe);
    // Freight letters of the selected subcontracted CT-e: three copies a page, the first printing
    // recorded as an emission, a second one under the reprint rule, and their entry notes.
    db::Query* qryCartaFrete = nullptr;         // new letters: IN-list keys 1 and 6
    db::Query* qryCartaFreteImpressa = nullptr; // letters printed before: keys 1 and 5
    db::Query* qryImpressaocartaFrete = nullptr;
    db::UpdateSql* updImpressaocartaFrete = nullptr;
    print::Report* ppCartaFrete = nullptr; // the letter report while one is printed
    QImage vLogoCartaFrete;
    bool vLogoCartaFreteCarregado = false;
    // Where a finished letter report goes: the default printer without a dialog (true) or the
    // preview. Tests write it to a PDF file.
    std::function<void(print::Report&, bool)> SaidaCartaFrete;
    void imprimeCartaFrete(bool impressora);
    void registraEmissaoCartaFrete(const QVariant& sequencialCartaFrete);
    void verificaReimpressaoCartaFrete(bool impressora);
    // The printed letters again: a draft (the three marks, nothing recorded) or, without the
    // marks, a second copy recorded as an emission.
    void imprimeCartaFreteImpressa(bool impressora, bool rascunho);
    void qryImpressaocartaFreteAfterInsert();
    void qryImpressaocartaFreteAfterPost();
    void ppCartaFreteBeforePrint();
    // The notice, title and header of each letter's copies come from the letter itself.
    void ppDetailBand7BeforePrint();
    // The sales parameter of the letter's issuer asks for the header to follow the CIOT.
    bool verificaCabecalhoCartaFrete();
    void exibeCabecalhoCartaFrete(bool comCiot);
    void geraNotaEntradaCartaFrete();

    // Point-of-sale receipts (NFC-e, or NF-e of a receipt), offered to the point-of-sale front
    // end. Their statements run on the point of sale's connection; failures are raised to the
    // caller with their Portuguese texts.
    TTipoConexao FtipoConexao = tcDBE;
    TOrigemEnvio_Log fOrigemEnvioNota = oePDV;
    bool exceptionStandBy = false;
    // The point of sale's settings (:CODIGO_EMPRESA, :SEQUENCIAL_PDV; point of sale 0: any of
    // the company's), created on first use.
    db::Query* Q_Parametros_NFCe_DBE = nullptr;
    db::Query& parametrosNFCe();
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                 TOrigemEnvio_Log Origem_Envio_log);
    void CarregarMotivosContingenciaNFCe(ui::ComboBox* Combo);
    void RegistrarLogNFCe(const QString& Ocorrencia, QTextEdit* mmFita, double idCupom);
    double GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio);
    // The receipt's TX2 text from "INCLUIR" to "SALVAR" (and the change line of layout 3.10).
    void gerarTX2NFCe(TNFCe& nfce, QTextEdit* mmFita);
    // "Imprime" and "Preview" through the document server: a received document by vTipo, the
    // others by page. Every reply is checked: only what the server accepted counts as printed,
    // and each failure is a red line naming the document and the server. Fetched PDFs go through
    // the window's download routine into its own temporary folder, and only files that arrived
    // are merged. Documents left to the local conference reports go under IN-list keys 5 and 25.
    void imprimeFacade();
    void previewFacade();
    void previewNFe();
    void previewNFSe();
    void previewCTe();
    void previewMDFe();
    // The local conference reports (TF_eDoc_Conferencia.cpp): the DANFE or NFS-e print of the notes
    // under key 5 (on the printer for cancelled notes with the stripe, else on screen), the DACTE of
    // the CT-e under key 5 and the manual CT of those under 25, and the fuel-supply orders of the
    // selected trip CT-e. A report whose data fails to open says so and prints nothing; the action
    // buttons are on again after each.
    std::function<void(print::Report&, bool)> SaidaConferencia; // (report, to the printer)
    void imprimeDanfeCancelada();
    void conferenciaNotas(bool nfse, bool cancelada, bool tarja);
    void conferenciaCTe();
    void previewAbastecimentoViagem(bool p_imprimir);
    const QImage& logoConferencia();
    std::shared_ptr<edoc::LogoEmpresa> vLogoConferencia;
    // The return vouchers of an entry NF-e (`QVoucher`, `ppVoucher`), for the documents button;
    // made once per window, with the window's logo.
    edoc::Voucher& voucher();
    std::shared_ptr<edoc::Voucher> vVoucher;
    // Warns and aborts (platform::Abort) unless the rows from the current one on are authorised
    // notes, or notes in "D" or "P" issued in contingency, and there is at least one.
    void verificaSelecaoAutorizada(db::Query& query);
    // The server's option of printing the taxable unit, for the notes under IN-list key 1.
    void configurarUnidadeTributada();
    // The PDF at an address the server replied with, fetched by the download routine into the
    // window's temporary folder as `nome` + ".pdf"; its full path.
    QString baixaPdfEDoc(const QString& endereco, const QString& nome);

    // Sending a receipt as NFC-e (or NF-e) and reading the server's answer: checked, sent,
    // consulted by its key, recorded on the receipt and printed, with its running log in mmFita
    // (which may be null). True when the receipt counts as issued.
    bool EnviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                    TTipoEnvioNFCe TipoEnvio);
    // The receipt being sent (SITUACAO, CHAVE_ACESSO, NUMERO_CUPOM, CRIACAO_USER, TIPO_EMISSAO_NFCE).
    db::Query* Q_NFCe = nullptr;
    db::Query& consultaCupomNFCe(double idCupom);
    // The text of each receipt sent; empty for the NFC-e text builder. Tests of the send's course
    // put a small text of their own here.
    std::function<void(TNFCe&, QTextEdit*)> GeradorTextoNFCe;
    // Warns and answers false when the receipt may not be sent ("E") or resolved ("R").
    bool validarSituacaoEnvioNFCe(db::Query& query, const QString& operacao, const TFormaEmissao& forma);
    void atualizarDataEmissaoCupom(double idCupom);
    void transmitirNFCe(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno, double idCupom);
    void transmitirNFeCupom(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno, double idCupom);
    // The road both share; the NF-e's clears the window's log first.
    void transmitirCupom(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno, double idCupom,
                         TTipoEnvioNFCe TipoEnvio);
    // The lot as sent into TXT2: a copy for reference, its failure never stops the send.
    void gravarTX2Cupom(const QString& texto, double idCupom);
    // A consultation reply about the receipt of that key (empty: any key) into a record; a reply
    // that is not such a line raises naming the server, so nothing of it reaches the receipt.
    TRetornoManager lerRetornoConsultaNFCe(const QString& resposta, double id, TTipoEnvioNFCe TipoEnvio = teNFCE,
                                           const QString& chave = {});
    QString descricaoSituacaoNFCe(const QString& situacao);
    void aplicarSituacaoNFCe(const TRetornoManager& retorno, QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    void setarSituacaoNFCeAutorizada(const TRetornoManager& retorno);
    void setarSituacaoNFCeDenegada(double idCupom);
    void setarSituacaoNFCeDigitacao(double idCupom);
    void setarSituacaoNFCeProcessamento(double idCupom);
    void setarSituacaoNFCeNaoTransmitida(double idCupom);
    void DescartarNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    void GravarXMLRetornoSefaz(const QString& XMLEnvio_RetornadoSEFAZ, const QString& RetornoSEFAZ, double id_cupom);
    // The returned XML without the CDATA wrapper the server sends it in.
    static QString limparXMLRetorno(const QString& texto);
    // Prints the receipt as its point of sale says (FORMA_IMPRESSAO "E", "L", "P"; type "I" after
    // the authorisation, "R" a reprint), or shows the NF-e's PDF; the server's reply where the
    // request has one.
    QString ImprimirNFe_NFCeManagerEdoc(const QString& ID_CUPOM, const QString& chave_acesso, TTipoEnvioNFCe TipoEnvio,
                                        const QString& TipoImpressao);
    // A line of the receipt's log in that colour, bold unless black.
    void linhaLogNFCe(const QString& texto, QTextEdit* fita, double idCupom, const QColor& cor = Qt::black);
    // The fields of a receipt's consultation by key, in the order the reply is read.
    static QString camposConsultaNFCe(TTipoEnvioNFCe TipoEnvio);

    // Operations on a sent receipt, logged into mmFita (which may be null).
    // The receipt's state at the server; nothing is recorded.
    TRetornoManager ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    // A receipt stuck in processing asked again and recorded as the server then says; never raises.
    // The server's reply to the resolve, in plain letters.
    QString ResolverNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    // Cancels an authorised receipt in one unit of work: recorded only when the server confirms it.
    // A failure is shown in the error box and ends in platform::Abort.
    void CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa, QTextEdit* mmFita,
                      const QString& UserName, TTipoEnvioNFCe TipoEnvio);
    TRetornoManager InutilizarNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin,
                                   const QString& motivo, bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio);
    void ImprimirNFCe(const QString& chave_acesso, QTextEdit* mmFita);
    void PreviewNFCe(const QString& chave_acesso, QTextEdit* mmFita);
    void EnviarEmailNFCe(double idCupom, const QString& Emails, const QString& Chave_Acesso, QTextEdit* mmFita,
                         TTipoEnvioNFCe TipoEnvio);
    void RecuperarXMLNFCe(const QString& chave_acesso, QTextEdit* mmFita, double id_Cupom, TTipoEnvioNFCe TipoEnvio);
    // The database server's date and time on the point of sale's connection; fDataServidor turns
    // any failure into its own text.
    QDateTime fDataServidor();
    QDateTime ServerDate();
    TRetornoManager consultarNFCePorChave(const QString& chave, TTipoEnvioNFCe TipoEnvio, double id);
    void setarSituacaoNFCeCancelada(const QDateTime& data, const QString& justificativa, const QString& usuario,
                                    double idCupom);
    // Raises when the receipt's point of sale closed its cash after the receipt was created.
    void caixaFechadoCupom(double idCupom);
    TRetornoManager lerRetornoCancelamentoNFCe(const QString& resposta);
    TRetornoManager lerRetornoInutilizacaoNFCe(const QString& resposta);
    void validarRejeicaoInutilizacao(const QString& resposta);

    // The points of sale's emission mode (TF_eDoc_ModoEmissaoPDV.cpp). The mode switches show
    // their failure in the error box and answer false; the status queries raise it.
    bool verificarManagerAtivoNFCe();
    QString ConsultaFormaEmissaoNFCE();
    QString ConsultaFormaEmissaoNFE();
    QString consultaFormaEmissao(const QString& caminho);
    // "1" normal, "5" FS-DA, "9" offline; true only when the server took the switch.
    bool SetarModoManagerNFCe(const QString& modo);
    bool AlterarModoNFeParametros(const QString& modo);
    // Every active point of sale of the company; a null or zero date clears the contingency date.
    void AtualizarTipoEmissaoPDVs(const QString& TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa,
                                  const QString& Motivo_Contingencia, const QDateTime& Data_Contingencia);
    // One row per active online point of sale of the company.
    void InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario, double CodigoEmpresa,
                               const QString& Motivo, const QString& Usuario, const QString& ContingenciaForma,
                               TTipoConexao TipoConexao);
    TStatusNFCe ConsultarStatusNFCe(QTextEdit* mmFita);
    TStatusNFCe ConsultarStatusNFe(QTextEdit* mmFita);
    QString ConsultarStatusNFeParametros();
    void TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom);
    // Brings the receipt in line with the authority; true when it counts as issued there.
    bool ReenviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                      const QString& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente);
    // The receipt's consultation; no situation when the server does not know its key.
    TRetornoManager consultaReenvioNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, double idCupom);

private:
    void montaCartaFrete();
    // The three copies of the letter on an A4 page.
    std::unique_ptr<print::Report> montaRelatorioCartaFrete();
    // Prints the letters of the query, recording one emission each when asked: the records
    // commit once the report was produced, and a failure leaves none.
    void emiteCartasFrete(db::Query& cartas, bool impressora, bool registrar, bool rascunho);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

private:
    void montaPaginas();
    void montaOperacoes();
    void montaMonitoramento();
    QVariant empresaAtual() const;
    // Reads the company's settings, its certificate and contingency reasons before showing.
    void preparaServidor(const QString& tipo);
    // The company's sales parameters and the trip-monitoring switches they hold.
    void abreParametrosVendas(const QVariant& empresa);
    void montaPaginaDFe();
    void montaSelecao();
    void montaPaginaCTe();
    void montaPaginaViagem();
    void montaPaginaMDFe();
    // The buttons and the print label of the MDF-e page.
    void botoesMDFe();
    // The controls and timers of the server's mode, and the show-time set-up of the mode.
    void montaModos();
    void exibeModos();
    // Checks (1) or clears (0) every shown row of the page's list, reopened first.
    void marcaTodos(int valor);
    db::Query* listaSelecionavel() const;
    // A received document (an imported entry invoice of the newer entry window) is on show.
    bool documentoRecebido() const;
    void mostraDocumentoRecebido();
    edoc::TNFe retornoNFe();
    QString modoNFe() const;
    void limparLog();
    // The reply's lines without their line ends; blank lines dropped.
    static QStringList linhasDe(const QString& resposta);
    // The window's list (or the page's own) read again with the selection's rows (by that id)
    // checked, each then handed over; failures go to the log.
    void remarcaLista(db::Query& selecao, const QString& campoId, const std::function<void(db::Query&)>& aCada = {},
                      db::Query* daPagina = nullptr);
    // The checked rows of a list (SEL "1") under IN-list key 1 by that id, in the list's order;
    // each such row is handed over.
    void insereMarcados(db::Query* lista, const QString& campoId, const std::function<void(db::Query&)>& aCada = {});
    // Posts the lot and returns the lines of its consultation by number.
    QStringList postarLote(const QStringList& lote, qint64 numero, const QString& mensagem);
    // A button's action: refused without the server's control, the action buttons off meanwhile.
    void acaoDoBotao(const QString& semControle, const std::function<void()>& acao);
    void lerLinhaRetorno(double idNota, const QString& chaveAcesso, const QString& linha, TRetornoManager& retorno);
    edoc::OpcoesTX2NFe opcoesTX2NFe();
    // The authorised XML of a CT-e or MDF-e: the answer's own, else the server's copy (two blanks
    // when the server answers with its exception), written by the block (":xml", ":id").
    void gravarXMLDocumento(const TRetornoManager& retorno, const QString& caminho, const QString& consulta,
                            const QString& prefixo, const QString& bloco);
    QString xmlCancelamento(const char* tipo, const char* visao, const char* campo, const char* fecha,
                            const QString& chaveAcesso);
};

extern QPointer<TF_eDoc> F_eDoc;

// The page on show is the CT-e kind's (the CT-e page or a showing trip page), or the MDF-e page.
bool paginaCTe(const TF_eDoc& janela);
bool paginaMDFe(const TF_eDoc& janela);
