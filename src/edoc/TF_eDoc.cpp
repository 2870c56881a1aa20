/*
 * Builds the window that manages electronic fiscal documents and opens it for one NF-e, for the
 * notes of a purchase order or for the notes of shipping lists. An entry method hides the tabs it
 * does not need, opens its query, takes the company from the first open query that has rows, loads
 * that company's sales parameters and document server settings, and then shows the window modally.
 * FormShow and the page change handler fit the buttons to the state left by those steps, so flags
 * and queries must be ready before ShowModal. The shipping list query reads its numbers from a
 * shared IN-list table, which has to be filled before the call and is emptied afterwards.
 */
#include "edoc/TF_eDoc.h"
#include "edoc/TF_LayoutNotaFiscalFontes.h"
#include "platform/print/Report.h"
#include "edoc/ColunasGrade.h"

#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "freight/MonitoramentoViagem.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// The shared window pointer. Being a QPointer it turns null by itself when the form is destroyed,
// so users have to test it before use; it does not own the form.
QPointer<TF_eDoc> F_eDoc;

namespace {

// Shown when the order or the single note has nothing to manage. The text holds accented letters
// as UTF-8 bytes, so it has to be turned into a QString with fromUtf8; QLatin1String would garble
// them.
const char* const kSemDocumentos = "Nenhum documento eletrônico (Próprio) a ser gerenciado";

using edoc::criaColunasGrade;

// The outgoing notes of the shipping lists under IN-list key 14: those of the lists themselves and
// those of orders re-delivered with a listed list ("Reentrega" "Sim"), each re-delivery only once
// closed ('F'). A note whose own list is also listed is shown once, under its own list.
// MARCHANT counts the list's orders sold through a commission representative.
const char* const kRomaneio = R"(SELECT X.*, SUM(CASE WHEN X.REENTREGA = 'Sim' THEN 1 ELSE 0 END) OVER () AS QTDE_REENTREGA,
       (SELECT COUNT(*)
          FROM TARVO_VEN.PEDIDO PM
          JOIN TARVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PM.CODIGO_REPRESENTANTE
          JOIN TARVO_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = REP.ID_TIPO_COMISSAO
          JOIN TARVO_FIN.CLIENTE CM ON CM.CODIGO_CLIENTE = PM.CODIGO_CLIENTE
         WHERE PM.SEQUENCIAL_ROMANEIO = X.SEQUENCIAL_ROMANEIO AND TC.COMPOSICAO = 'R'
           AND REP.ID_ENTIDADE = CM.ID_ENTIDADE) AS MARCHANT
  FROM (SELECT CASE WHEN NF.SITUACAO IN ('P', 'D') THEN 1 ELSE 0 END AS SEL, NVL(MNF.CODIGO, MCAT.CODIGO) AS MODELO,
               NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA AS NUMERO_DOCUMENTO, L.SEQUENCIAL_ROMANEIO,
               SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 255) AS SITUACAO_NOTA,
               TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO) AS MODO, NS.SEQUENCIAL_PEDIDO, L.REENTREGA,
               NS.CODIGO_CLIENTE AS CODIGO_ENTIDADE_DEST, C.NOME AS NOME_DEST, NS.DATA_EMISSAO,
               NS.DATA_SAIDA AS DATA_SAIDA_ENTRADA, NS.VALOR_TOTAL, EC.ID_ESPECIE_COBRANCA AS ESPECIE_COBRANCA,
               EC.CODIGO_BANCO AS BANCO, NS.SEQUENCIAL_CATEGORIA_PEDIDO AS CATEGORIA,
               NF.USUARIO_CRIACAO AS CRIACAO, NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NS.PESO_BRUTO,
               T.RAZAO_SOCIAL AS NOME_TRANSPORTADORA, NS.CODIGO_EMPRESA, NF.SITUACAO,
               NS.SEQUENCIAL_NOTA_SAIDA, NF.FORMA_EMISSAO
          FROM (SELECT N.SEQUENCIAL_NOTA_SAIDA, N.SEQUENCIAL_ROMANEIO,
                       CASE WHEN EXISTS (SELECT 1 FROM TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE
                                          WHERE CE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
                                            AND CE.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO)
                            THEN 'Sim' ELSE 'Não' END AS REENTREGA
                  FROM TARVO_MAT.NOTA_SAIDA N
                 WHERE N.SEQUENCIAL_ROMANEIO IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 14)
                   AND NOT EXISTS (SELECT 1 FROM TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE
                                    WHERE CE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
                                      AND CE.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO AND NVL(CE.SITUACAO, 'A') <> 'F')
                UNION ALL
                SELECT N.SEQUENCIAL_NOTA_SAIDA, CE.SEQUENCIAL_ROMANEIO, 'Sim'
                  FROM TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE
                  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = CE.SEQUENCIAL_PEDIDO
                 WHERE CE.SEQUENCIAL_ROMANEIO IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 14)
                   AND CE.SITUACAO = 'F'
                   AND NVL(N.SEQUENCIAL_ROMANEIO, -1) <> CE.SEQUENCIAL_ROMANEIO
                   AND NVL(N.SEQUENCIAL_ROMANEIO, -1) NOT IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 14)) L
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = L.SEQUENCIAL_NOTA_SAIDA
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
          LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
          LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = NVL(NS.ID_ESPECIE_COBRANCA, P.ID_ESPECIE_COBRANCA)
          LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
          LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA
          LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
          LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO
          LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MCAT ON MCAT.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD) X
 ORDER BY X.NUMERO_DOCUMENTO)";

// An entry note of the order's settlements: %1 the joins naming it (alias NE). Only notes with an NF-e record, of a closed settlement or already answered by the
// authority (A, C, G).
const char* const kNotaEntradaOrdem = R"(SELECT 'E' AS ENTRADASAIDA, NVL(MNF.CODIGO, MCAT.CODIGO) AS MODELO, NE.ESPECIE, NE.SERIE,
       NE.NOTA_ENTRADA AS NUMERO, NE.DATA_EMISSAO, NE.VALOR_TOTAL, NF.SITUACAO, NF.CHAVE_ACESSO, NF.ID_NOTA_FISCAL,
       NF.FORMA_EMISSAO, NF.USUARIO_CRIACAO, NE.CODIGO_EMPRESA, NE.DATA_ENTRADA AS DATA_SAIDA_ENTRADA,
       NE.CODIGO_FORNECEDOR AS ID_ENTIDADE_DEST, F.RAZAO_SOCIAL AS NOME_DEST, NE.SEQUENCIAL_CATEGORIA_ENTRADA AS CATEGORIA
  FROM TARVO_PEC.ACERTO A
%1
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MCAT ON MCAT.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND (NVL(A.ENCERRADO, 0) = 1 OR NF.SITUACAO IN ('A', 'C', 'G')))";

// The outgoing twin: %1 the joins naming the note (alias NS).
const char* const kNotaSaidaOrdem = R"(SELECT 'S' AS ENTRADASAIDA, NVL(MNF.CODIGO, MCAT.CODIGO) AS MODELO, NS.ESPECIE, NS.SERIE,
       NS.NOTA_SAIDA AS NUMERO, NS.DATA_EMISSAO, NS.VALOR_TOTAL, NF.SITUACAO, NF.CHAVE_ACESSO, NF.ID_NOTA_FISCAL,
       NF.FORMA_EMISSAO, NF.USUARIO_CRIACAO, NS.CODIGO_EMPRESA, NS.DATA_SAIDA AS DATA_SAIDA_ENTRADA,
       NVL(NS.CODIGO_FORNECEDOR, NS.CODIGO_CLIENTE) AS ID_ENTIDADE_DEST, NVL(F.RAZAO_SOCIAL, C.NOME) AS NOME_DEST,
       NS.SEQUENCIAL_CATEGORIA_PEDIDO AS CATEGORIA
  FROM TARVO_PEC.ACERTO A
%1
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NS.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MCAT ON MCAT.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND (NVL(A.ENCERRADO, 0) = 1 OR NF.SITUACAO IN ('A', 'C', 'G')))";

// The producer and complement notes of the settlement's invoice rows (the database lists the
// settlement's own entry invoice among them as 'F').
const char* const kNotasProdutor = "  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO AND ANF.TIPO_NOTA IN ('F', 'P')\n"
                                   "  JOIN TARVO_MAT.NOTA_ENTRADA %1 ON %1.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA";
// Complement notes of a producer note (alias P): same company, pointing at its number and series.
const char* const kComplementos = "\n  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
                                  " AND NE.NOTA_COMPLEMENTO = P.NOTA_ENTRADA AND NE.SERIE_COMPLEMENTO = P.SERIE";

// The NF-e of one purchase order's settlements: producer and complement notes, the return notes,
// the notes recorded as cancelled and the complements of the producer notes. A note reached twice
// is listed once; notes waiting to be sent or in typing come checked.
QString sqlOrdemCompra()
{
    // Puts a set of joins into the place marker of the entry template. The joins must name the
    // note NE, because the template's select list and its other joins refer to that alias; the
    // outgoing twin below expects NS in the same way.
    auto entrada = [](const QString& juncao) { return QString::fromUtf8(kNotaEntradaOrdem).arg(juncao); };
    auto saida = [](const char* juncao) { return QString::fromUtf8(kNotaSaidaOrdem).arg(QLatin1String(juncao)); };
    // Still holds its own %1, the alias for the note. It has to be filled before the text is
    // passed to entrada, as the list below does: one arg call replaces each %1 in the string, so
    // "NE" lands in both places of the second join.
    const QString produtor = QLatin1String(kNotasProdutor);
    // Six selections, each taking the order number through the same named parameter. Where the
    // alias is P, the producer note is only a stepping stone: kComplementos then joins the
    // complement as NE, and it is the complement that is listed, not the producer note.
    const QStringList selecoes{
        entrada(produtor.arg(QStringLiteral("NE"))),
        saida("  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO"),
        saida("  JOIN TARVO_PEC.ACERTO_NOTA_CANCELADA CAN ON CAN.ID_ACERTO = A.ID_ACERTO\n"
              "  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = CAN.SEQUENCIAL_NOTA_SAIDA"),
        entrada(QStringLiteral("  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQ_NOTA_ENTRADA_DEVOLUCAO")),
        entrada(produtor.arg(QStringLiteral("P")) + QLatin1String(kComplementos)),
        entrada(QStringLiteral("  JOIN TARVO_PEC.ACERTO_NOTA_CANCELADA CAN ON CAN.ID_ACERTO = A.ID_ACERTO\n"
                               "  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = CAN.SEQUENCIAL_NOTA_ENTRADA")),
    };
    // UNION, not UNION ALL, is what drops a note reached by two routes, and it compares whole
    // rows. Both templates must therefore keep the same 17 columns in the same order, and a column
    // that differs by route, such as a join's own key, would bring the duplicates back. SEL and
    // the descriptions are added outside, so they are worked out once per remaining note:
    // situation 'P' gives SEL 1, situation 'A' gives 0.
    return QStringLiteral(R"(SELECT X.*, X.ENTRADASAIDA AS TIPO,
       CASE WHEN X.SITUACAO IN ('P', 'D') THEN 1 ELSE 0 END AS SEL,
       SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(X.SITUACAO, 'NF'), 1, 255) AS DESC_SITUACAO,
       SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(X.SITUACAO, 'NF'), 1, 255) AS SITUACAO_NOTA,
       TARVO_NFE.DESCRICAO_FORMA_EMISSAO(X.FORMA_EMISSAO) AS MODO
  FROM ()") + selecoes.join(QStringLiteral("\nUNION\n")) +
           QStringLiteral(") X\n ORDER BY X.ENTRADASAIDA, X.ID_NOTA_FISCAL");
}

// Makes a grid that fills what its page's button bars leave free. The page is passed as parent,
// and the object name is plain ASCII, so Latin-1 conversion is enough. Data source and columns are
// left to the caller.
ui::DbGrid* grade(ui::TabSheet* pagina, const char* nome)
{
    auto* g = new ui::DbGrid(pagina, QLatin1String(nome));
    g->SetAlign(ui::Align::alClient);
    return g;
}

} // namespace

// Fills a group box with a read-only text log. The box becomes the parent of both the edit and the
// layout, so they go with it and the returned pointer must not be deleted or used after the box is
// gone. The box must not have a layout yet, since Qt refuses a second one on the same widget.
QTextEdit* edoc::criaLogProgresso(ui::GroupBox* caixa)
{
    auto* log = new QTextEdit(caixa);
    log->setObjectName(QStringLiteral("RichProgresso"));
    log->setReadOnly(true);
    auto* leiaute = new QVBoxLayout(caixa);
    leiaute->setContentsMargins(6, 4, 6, 6);
    leiaute->addWidget(log);
    return log;
}

// Creates the whole window up front; later methods only show, hide and fill what exists here. The
// order matters: the mounting methods assign the member pointers, and the click handlers are
// attached after them because they dereference those pointers.
TF_eDoc::TF_eDoc(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_eDoc"));
    SetCaption(QStringLiteral("Gerenciador e-Doc"));
    resize(997, 607);
    Manager = std::make_unique<TManagerEDoc>();
    // Copies the window's caption, so it has to come after SetCaption above; a later change of the
    // caption does not reach the manager through this line.
    Manager->Legenda = Caption();

    pnlAlerta = new ui::Panel(this, QStringLiteral("pnlAlerta"));
    pnlAlerta->SetAlign(ui::Align::alTop);
    pnlAlerta->setFixedHeight(26);
    pnlAlerta->SetColor(QColor(Qt::red));
    // The caption is a pattern with a %s marker, not a finished text: the marker has to be
    // replaced before the panel is made visible. The panel starts hidden here and is hidden again
    // on each FormShow.
    lblTextoDocumentosPendentes = new ui::Label(pnlAlerta, QStringLiteral("lblTextoDocumentosPendentes"),
                                                QStringLiteral("Documentos em Contingência não Autorizados: %s (Transmitir)"));
    lblTextoDocumentosPendentes->SetBounds(12, 4, 700, 18);
    pnlAlerta->SetVisible(false);

    pnlVerificaCertificado = new ui::Panel(this, QStringLiteral("pnlVerificaCertificado"));
    pnlVerificaCertificado->SetAlign(ui::Align::alTop);
    pnlVerificaCertificado->setFixedHeight(24);
    lblVerificaCertificado = new ui::Label(pnlVerificaCertificado, QStringLiteral("lblVerificaCertificado"));
    lblVerificaCertificado->SetBounds(12, 3, 700, 18);
    lblVerificaCertificado->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    // Creates the operation buttons, the log and both bottom bars. It comes before the pages, yet
    // the click wiring further down also needs buttons made by montaPaginas, such as
    // btnDesfazerFaturamento and btnInserirCondutor, so the wiring cannot move up to this point.
    montaOperacoes();
    montaPaginas();
    montaPaginaDFe();
    montaSelecao();
    montaPaginaCTe();
    montaAverbacao();
    montaPaginaNFSe();
    montaPaginaMDFe();
    montaModos();
    montaMonitoramento();
    montaSupplierPay();

    Q_UsuarioPreferencias = new db::Query(this);
    Q_UsuarioPreferencias->setObjectName(QStringLiteral("Q_UsuarioPreferencias"));
    Q_UsuarioPreferencias->SQL = QStringLiteral(
        "SELECT * FROM TARVO.USUARIO_PREFERENCIAS WHERE ID_ENTIDADE = :ID_ENTIDADE");
    // Each handler captures this and calls a member, so the buttons must not outlive the form; as
    // its children they do not. An OnClick assigned here replaces one set earlier for the same
    // button, so look in the mounting methods before adding another.
    CheckUtilizaImpressaoEdoc->OnClick = [this] { CheckUtilizaImpressaoEdocClick(); };
    btnEnvia->OnClick = [this] { btnEnviaClick(); };
    btnResolve->OnClick = [this] { btnResolveClick(); };
    btnCancela->OnClick = [this] { btnCancelaClick(); };
    btnIntegral->OnClick = [this] { BtnCancelaIntegralClick(); };
    btnFormulario->OnClick = [this] { BtnCancelaFormularioClick(); };
    btnDesfazerFaturamento->OnClick = [this] { btnDesfazerClick(); };
    // The full operation panel and the reduced print bar each have their own receipt button, and
    // both run the same handler. Only one of the two bars is shown at a time by the entry methods,
    // so the user sees a single one.
    btnComprovantes->OnClick = [this] { btnComprovanteClick(); };
    btnComprovante->OnClick = [this] { btnComprovanteClick(); };
    btnImprimeSemNFe->OnClick = [this] { btnImprimeNotaClick(); };
    btnCertificados->OnClick = [this] { BtnCertificadosClick(); };
    btnInutiliza->OnClick = [this] { btnInutilizaClick(); };
    btnEncerra->OnClick = [this] { btnEncerraClick(); };
    btnInserirCondutor->OnClick = [this] { btnInserirCondutorClick(); };
    btnReenviaEmail->OnClick = [this] { btnReenviaEmailClick(); };

    // Kept as a member and left open after abreParametrosVendas, because gerenciarNFe and
    // gerenciarRomaneio read USA_NFE from it afterwards. That alias turns a null UTILIZA_NFE into
    // 0, so a company without the setting gets the reduced print bar.
    Q_ParametrosVendas = new db::Query(this);
    Q_ParametrosVendas->setObjectName(QStringLiteral("Q_ParametrosVendas"));
    Q_ParametrosVendas->SQL = QStringLiteral(
        "SELECT P.*, NVL(P.UTILIZA_NFE, 0) AS USA_NFE FROM TARVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = "
        ":codigo_empresa");
}

// Defined here and not in the class, because unique_ptr must see the complete TManagerEDoc to
// delete it, and this is where its header is included.
TF_eDoc::~TF_eDoc() = default;

// Creates the tabs with their queries, data sources and grids. Queries are only given their SQL
// here and are opened by the entry methods, so building the window reads no notes. The tabs start
// visible except the last, and each entry method hides the ones it does not serve.
void TF_eDoc::montaPaginas()
{
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabSheetNFe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetNFe"), QStringLiteral("NFe"));
    Q_NFe = new db::Query(this);
    Q_NFe->setObjectName(QStringLiteral("Q_NFe"));
    // Outside country 5860 a note hidden from the view is not managed here.
    Q_NFe->SQL = QStringLiteral(R"(SELECT NF.ID_NOTA_FISCAL, NF.ID_NOTA_FISCAL AS ID_NOTA, NF.CHAVE_ACESSO, NF.SITUACAO,
       NF.FORMA_EMISSAO, NF.SEQUENCIAL_NOTA, NF.CODIGO_EMPRESA, NF.SERIE, NF.ESPECIE, NF.NUMERO_DOCUMENTO,
       NF.DATA_EMISSAO, NF.VALOR_TOTAL, NF.USUARIO_CRIACAO, NF.USUARIO_CANCELAMENTO, NF.ORIGEM,
       TARVO.SO_NUMERO(E.CGC) AS CNPJ_EMIT, TARVO.SO_NUMERO(NVL(V.CNPJ_EMIT, E.CGC)) AS CNPJ,
       CASE WHEN NVL(V.TIPO_DOCUMENTO, CASE WHEN NS.SEQUENCIAL_NOTA_SAIDA IS NOT NULL THEN 1 ELSE 0 END) = 1
            THEN 'Saída' ELSE 'Entrada' END AS TIPO,
       TARVO_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.ID_NOTA_FISCAL) AS LINHA_DIGITAVEL,
       NVL(NE.CODIGO_FORNECEDOR, NS.CODIGO_CLIENTE) AS ID_ENTIDADE_DEST, F.RAZAO_SOCIAL AS NOME_DEST,
       SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 255) AS SITUACAO_NOTA,
       TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO) AS MODO,
       CASE WHEN NF.NUMERO_PROTOCOLO IS NOT NULL
            THEN NF.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(NF.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') END AS PROTOCOLO,
       CASE WHEN NF.NUMERO_PROTOCOLO_CANCELAMENTO IS NOT NULL
            THEN NF.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' || TO_CHAR(NF.DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS')
       END AS PROTOCOLO_CANCELAMENTO
  FROM TARVO_NFE.NOTA_FISCAL NF
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
 WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal
   AND (NVL((SELECT MAX(C.CODIGO_PAIS_EMPRESA) FROM TARVO.CONFIG_TARVO C), 0) = 5860
        OR NVL(NF.VISUALIZAR, 1) = 1))");
    // Runs after each opening of the note. The lambda reads DS_NFe when it is called, not when it
    // is created, which is why it may be assigned before DS_NFe exists; the query must not be
    // opened before that assignment a few lines below.
    Q_NFe->AfterOpen = [this](db::Query& q) {
        if (db::Field* f = q.FindField(QStringLiteral("VALOR_TOTAL")))
            f->DisplayFormat = QStringLiteral("#,0.00");
        // The page's fields were filled before the format was set.
        DS_NFe->NotifyRecordChanged();
    };
    DS_NFe = new db::DataSource(this);
    DS_NFe->setObjectName(QStringLiteral("DS_NFe"));
    DS_NFe->SetDataSet(Q_NFe);
    // The page's field layout as a table: column, label and position. A row takes 46 pixels: with
    // a top of 10 the label covers 10 to 26, the edit starts at 28 and ends at 50, and the next
    // row begins at 56. The column names must be aliases selected by Q_NFe.
    const struct
    {
        const char* campo;
        const char* rotulo;
        int esquerda, topo, largura;
    } campos[] = {{"ID_NOTA_FISCAL", "ID", 10, 10, 90},          {"TIPO", "Tipo", 110, 10, 90},
                  {"NUMERO_DOCUMENTO", "Documento", 210, 10, 100}, {"ID_ENTIDADE_DEST", "Entidade", 10, 56, 90},
                  {"NOME_DEST", "Razão Social", 110, 56, 400},    {"DATA_EMISSAO", "Data Emissão", 520, 56, 110},
                  {"VALOR_TOTAL", "Valor", 640, 56, 110},         {"CHAVE_ACESSO", "Chave de Acesso", 10, 102, 400},
                  {"SITUACAO_NOTA", "Situação", 420, 102, 160},   {"MODO", "Modo", 590, 102, 100},
                  {"PROTOCOLO", "Protocolo", 10, 148, 300},      {"USUARIO_CRIACAO", "Feito por", 320, 148, 150}};
    for (const auto& c : campos) {
        const QString nome = QStringLiteral("DBEdit_") + QLatin1String(c.campo);
        (new ui::Label(TabSheetNFe, QStringLiteral("lbl") + nome, QString::fromUtf8(c.rotulo)))
            ->SetBounds(c.esquerda, c.topo, c.largura, 16);
        auto* edit = new ui::DBEdit(TabSheetNFe, nome, DS_NFe, QLatin1String(c.campo));
        // The fields only display the note. What the user changes goes through the operations, and
        // retornoNFe reads the result back from the database.
        edit->SetReadOnly(true);
        edit->SetBounds(c.esquerda, c.topo + 18, c.largura, 22);
    }
    // Starts at 480, just right of the "Feito por" field that ends at 470, on the same row.
    // gerenciarNFe shows it only for a note in situation 'C', when the cancellation columns have
    // something to say.
    GroupBoxCancelamento =
        new ui::GroupBox(TabSheetNFe, QStringLiteral("GroupBoxCancelamento"), QStringLiteral("Cancelamento"));
    GroupBoxCancelamento->SetBounds(480, 140, 420, 70);
    for (const auto& c : {std::pair{"PROTOCOLO_CANCELAMENTO", "Protocolo"}, std::pair{"USUARIO_CANCELAMENTO", "Feito por"}}) {
        // The two fields share one row: the first is wider and starts at 8, ending at 244, the
        // second starts at 250 and ends at 410, inside the 420 wide box. Both positions hang on
        // this test, so a third pair in the list would land on top of the second.
        const bool primeiro = QLatin1String(c.first) == QLatin1String("PROTOCOLO_CANCELAMENTO");
        const int esquerda = primeiro ? 8 : 250;
        (new ui::Label(GroupBoxCancelamento, QStringLiteral("lblCanc") + QLatin1String(c.first), QString::fromUtf8(c.second)))
            ->SetBounds(esquerda, 18, 150, 16);
        auto* edit = new ui::DBEdit(GroupBoxCancelamento, QStringLiteral("DBEditCanc") + QLatin1String(c.first), DS_NFe,
                                    QLatin1String(c.first));
        edit->SetReadOnly(true);
        edit->SetBounds(esquerda, 36, primeiro ? 236 : 160, 22);
    }

    TabSheetCTe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetCTe"), QStringLiteral("CTe"));
    cxGridDBTCTeAvulso = grade(TabSheetCTe, "cxGridDBTCTeAvulso");
    btnAverbarSeguroCTe = new ui::Button(TabSheetCTe, QStringLiteral("btnAverbarSeguroCTe"),
                                         QStringLiteral("Averbar Seguro"));

    TabSheetNFSe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetNFSe"), QStringLiteral("NFSe"));
    cxGridNFSeDBTb = grade(TabSheetNFSe, "cxGridNFSeDBTb");

    TabSheetRomaneio = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetRomaneio"), QStringLiteral("Romaneio"));
    auto* barraRomaneio = new ui::Panel(TabSheetRomaneio, QStringLiteral("pnlBotoesRomaneio"));
    barraRomaneio->SetAlign(ui::Align::alBottom);
    barraRomaneio->setFixedHeight(32);
    btnObservacoesRomaneio =
        new ui::Button(barraRomaneio, QStringLiteral("btnObservacoesRomaneio"), QStringLiteral("Observações"));
    btnObservacoesRomaneio->SetBounds(4, 4, 110, 24);
    btnDesfazerFaturamento = new ui::Button(barraRomaneio, QStringLiteral("btnDesfazerFaturamento"),
                                            QStringLiteral("Desfazer Faturamento"));
    btnDesfazerFaturamento->SetBounds(120, 4, 150, 24);
    Q_Romaneio = new db::Query(this);
    Q_Romaneio->setObjectName(QStringLiteral("Q_Romaneio"));
    Q_Romaneio->SQL = QString::fromUtf8(kRomaneio);
    // Sets the display formats, which belong to the field objects and so are applied after each
    // opening. FieldByName is used without a test because kRomaneio selects these columns by name;
    // renaming an alias there has to be followed here.
    Q_Romaneio->AfterOpen = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral("#,0.00");
        q.FieldByName(QStringLiteral("PESO_BRUTO"))->DisplayFormat = QStringLiteral("#,0.000");
        // Remembers the shipping list of the row the query stands on after opening, the first in
        // document number order. With several lists under the IN-list key, the member holds just
        // that one, not the whole selection.
        v_sequencial_romaneio_selecionado = q.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger();
    };
    DS_Romaneio = new db::DataSource(this);
    DS_Romaneio->setObjectName(QStringLiteral("DS_Romaneio"));
    DS_Romaneio->SetDataSet(Q_Romaneio);
    DBTVRomaneio = grade(TabSheetRomaneio, "DBTVRomaneio");
    DBTVRomaneio->SetDataSource(DS_Romaneio);
    // Names are aliases from kRomaneio, with title and width, and a number format where one is
    // given. The formats repeat those set in AfterOpen: two decimals for values and three for
    // weight, so 1234.5 keeps its full precision in both columns.
    criaColunasGrade(DBTVRomaneio, {{"MODELO", "Mod", 35},
                               {"ESPECIE", "Esp", 40},
                               {"SERIE", "Série", 40},
                               {"NUMERO_DOCUMENTO", "Documento", 75},
                               {"SEQUENCIAL_ROMANEIO", "Romaneio", 70},
                               {"SITUACAO_NOTA", "Situação", 110},
                               {"MODO", "Modo", 70},
                               {"SEQUENCIAL_PEDIDO", "Pedido", 70},
                               {"REENTREGA", "Reentrega", 65},
                               {"CODIGO_ENTIDADE_DEST", "Destinatário", 80},
                               {"NOME_DEST", "Razão Social", 200},
                               {"DATA_EMISSAO", "Emissão", 80},
                               {"DATA_SAIDA_ENTRADA", "Movimento", 80},
                               {"VALOR_TOTAL", "Valor Total", 90, "#,0.00"},
                               {"ESPECIE_COBRANCA", "Esp. Cob", 60},
                               {"BANCO", "Banco", 50},
                               {"CATEGORIA", "Categoria", 80},
                               {"CRIACAO", "Usuário Criação", 100},
                               {"ID_NOTA_FISCAL", "ID", 60},
                               {"CHAVE_ACESSO", "Chave de Acesso", 300},
                               {"PESO_BRUTO", "Peso Bruto", 80, "#,0.000"},
                               {"NOME_TRANSPORTADORA", "Transportadora", 200}});

    TabSheetOrdemCompra =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheetOrdemCompra"), QStringLiteral("Ordem de Compra"));
    auto* cabecalho = new ui::Panel(TabSheetOrdemCompra, QStringLiteral("PanelOrdemCompra"));
    cabecalho->SetAlign(ui::Align::alTop);
    cabecalho->setFixedHeight(30);
    // Left without text here; gerenciarOrdemCompra writes the order number into it each time the
    // window is opened for an order.
    lblOrdemCompra = new ui::Label(cabecalho, QStringLiteral("lblOrdemCompra"));
    lblOrdemCompra->SetBounds(8, 6, 400, 18);
    btnObservacoesOrdemCompra =
        new ui::Button(cabecalho, QStringLiteral("btnObservacoesOrdemCompra"), QStringLiteral("Observações"));
    btnObservacoesOrdemCompra->SetBounds(420, 3, 110, 24);

    Q_OrdemCompra = new db::Query(this);
    Q_OrdemCompra->setObjectName(QStringLiteral("Q_OrdemCompra"));
    // The text is assembled once, since it does not depend on the order. Only the
    // ID_ORDEM_COMPRA_GADO parameter changes between openings, and setting it once serves all six
    // selections.
    Q_OrdemCompra->SQL = sqlOrdemCompra();
    Q_OrdemCompra->AfterOpen = [](db::Query& q) {
        if (db::Field* f = q.FindField(QStringLiteral("VALOR_TOTAL")))
            f->DisplayFormat = QStringLiteral("#,0.00");
    };
    DS_OrdemCompra = new db::DataSource(this);
    DS_OrdemCompra->setObjectName(QStringLiteral("DS_OrdemCompra"));
    DS_OrdemCompra->SetDataSet(Q_OrdemCompra);
    DBTVOrdemCompra = grade(TabSheetOrdemCompra, "DBTVOrdemCompra");
    DBTVOrdemCompra->SetDataSource(DS_OrdemCompra);
    // The position of ID_NOTA_FISCAL matters: gerenciarOrdemCompra hides the second to last column
    // by counting from the end. A column added after it, or a changed order of the last two, would
    // hide something else and leave the internal number in view.
    criaColunasGrade(DBTVOrdemCompra, {{"TIPO", "Tipo", 35},
                                  {"MODELO", "Mod", 35},
                                  {"ESPECIE", "Esp", 40},
                                  {"SERIE", "Série", 40},
                                  {"NUMERO", "Documento", 75},
                                  {"SITUACAO_NOTA", "Situação", 110},
                                  {"MODO", "Modo", 70},
                                  {"CATEGORIA", "Categoria", 70},
                                  {"ID_ENTIDADE_DEST", "Fornecedor", 75},
                                  {"NOME_DEST", "Razão Social", 200},
                                  {"DATA_EMISSAO", "Emissão", 80},
                                  {"DATA_SAIDA_ENTRADA", "Movimento", 80},
                                  {"VALOR_TOTAL", "Valor Total", 90, "#,0.00"},
                                  {"USUARIO_CRIACAO", "Usuário Criação", 100},
                                  {"ID_NOTA_FISCAL", "ID_NOTA_FISCAL", 60},
                                  {"CHAVE_ACESSO", "Chave Acesso", 300}});

    TabSheetViagem = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetViagem"), QStringLiteral("Viagem"));
    auto* barraViagem = new ui::Panel(TabSheetViagem, QStringLiteral("pnlBotoesViagem"));
    barraViagem->SetAlign(ui::Align::alBottom);
    barraViagem->setFixedHeight(32);
    btnDesfazerManifestacao = new ui::Button(barraViagem, QStringLiteral("btnDesfazerManifestacao"),
                                             QStringLiteral("Desfazer Manifestação"));
    btnDesfazerManifestacao->SetBounds(4, 4, 150, 24);
    btnObservacoesViagem =
        new ui::Button(barraViagem, QStringLiteral("btnObservacoesViagem"), QStringLiteral("Observações"));
    btnObservacoesViagem->SetBounds(160, 4, 110, 24);
    btnAverbarSeguroViagem =
        new ui::Button(barraViagem, QStringLiteral("btnAverbarSeguroViagem"), QStringLiteral("Averbar Seguro"));
    btnAverbarSeguroViagem->SetBounds(276, 4, 110, 24);
    cxGridDBTViagem = grade(TabSheetViagem, "cxGridDBTViagem");

    TabSheetMDFe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetMDFe"), QStringLiteral("MDFe"));
    auto* barraMDFe = new ui::Panel(TabSheetMDFe, QStringLiteral("pnlBotoesMDFe"));
    barraMDFe->SetAlign(ui::Align::alBottom);
    barraMDFe->setFixedHeight(32);
    btnObservacoesMDFe = new ui::Button(barraMDFe, QStringLiteral("btnObservacoesMDFe"), QStringLiteral("Observações"));
    btnObservacoesMDFe->SetBounds(4, 4, 110, 24);
    btnInserirCondutor =
        new ui::Button(barraMDFe, QStringLiteral("btnInserirCondutor"), QStringLiteral("Inserir Condutor"));
    btnInserirCondutor->SetBounds(120, 4, 120, 24);
    cxGridDBTVMDFe = grade(TabSheetMDFe, "cxGridDBTVMDFe");

    TabSheetDFe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetDFe"), QStringLiteral(" DFe "));
    // Hidden from the start, and again in FormCreate. gerenciarOrdemCompra and gerenciarRomaneio
    // leave this tab out of the lists of pages they hide, so they rely on it being hidden already.
    TabSheetDFe->SetTabVisible(false);
    // Switching to the MDFe tab reopens its query and asks for the service status, so a change of
    // page can take time and reach the server. The handler leaves the buttons alone for pages
    // other than MDFe, Viagem and Romaneio.
    PageControl1->OnChange = [this] { PageControl1Change(); };
}

// Builds what surrounds the pages: the selection strip on the left, the full operation panel at
// the bottom, and the reduced print bar that takes the panel's place for companies not using NF-e.
// Which bar is visible is decided later from USA_NFE.
void TF_eDoc::montaOperacoes()
{
    Panel4 = new ui::Panel(this, QStringLiteral("Panel4"));
    Panel4->SetAlign(ui::Align::alLeft);
    Panel4->setFixedWidth(30);
    btnInverterSelecao =
        new ui::SpeedButton(Panel4, QStringLiteral("btnInverterSelecao"), QStringLiteral("±"), QStringLiteral("Inverter Seleção"));
    btnDesmarcarTodos =
        new ui::SpeedButton(Panel4, QStringLiteral("btnDesmarcarTodos"), QStringLiteral("□"), QStringLiteral("Desmarcar Todos"));
    btnSelecionarTodos =
        new ui::SpeedButton(Panel4, QStringLiteral("btnSelecionarTodos"), QStringLiteral("■"), QStringLiteral("Selecionar Todos"));
    btnExportarExcel =
        new ui::SpeedButton(Panel4, QStringLiteral("btnExportarExcel"), QStringLiteral("X"), QStringLiteral("Exportar para Excel"));
    // The four selection buttons are stacked 28 pixels apart, 24 high with a gap of 4: their tops
    // are 30, 58, 86 and 114.
    int topo = 30;
    for (ui::SpeedButton* b : {btnInverterSelecao, btnDesmarcarTodos, btnSelecionarTodos, btnExportarExcel}) {
        b->SetBounds(3, topo, 24, 24);
        topo += 28;
    }
    btnExportarExcel->OnClick = [this] { btnExportaRomaneioExcelClick(); };

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alBottom);
    Panel1->setFixedHeight(236);
    lblOperacoes = new ui::Label(Panel1, QStringLiteral("lblOperacoes"), QStringLiteral("Operações"));
    lblOperacoes->SetBounds(14, 4, 100, 16);
    // Each entry carries the address of the member to fill, so the loop below creates the button
    // and stores it in one go. A button declared in the class but missing from this table would
    // stay unassigned, and the wiring in the constructor would dereference it.
    const struct
    {
        ui::Button** botao;
        const char* nome;
        const char* legenda;
        int esquerda, topo;
    } botoes[] = {
        {&btnEnvia, "btnEnvia", "Envia", 11, 22},
        {&btnResolve, "btnResolve", "Resolve", 99, 22},
        {&btnCancela, "btnCancela", "Cancela", 187, 22},
        {&btnPreview, "btnPreview", "Preview", 11, 74},
        {&btnExportaXML, "btnExportaXML", "Exporta XML", 99, 74},
        {&btnInutiliza, "btnInutiliza", "Inutiliza", 187, 74},
        {&btnImprime, "btnImprime", "Imprime", 274, 74},
        {&btnReenviaEmail, "btnReenviaEmail", "Reenvia Email", 11, 126},
        {&btnDocumentos, "btnDocumentos", "Documentos", 99, 126},
        {&btnCertificados, "btnCertificados", "Certificados", 187, 126},
        {&btnComprovantes, "btnComprovantes", "Comprovantes", 274, 126},
        {&btnEncerra, "btnEncerra", "Encerra", 11, 178},
        {&btnMonitoramento, "btnMonitoramento", "Monitoramento", 99, 178},
        {&btnTermoCompromisso, "btnTermoCompromisso", "Termo Compromisso", 187, 178},
    };
    for (const auto& b : botoes) {
        *b.botao = new ui::Button(Panel1, QLatin1String(b.nome), QString::fromUtf8(b.legenda));
        (*b.botao)->SetBounds(b.esquerda, b.topo, 86, 28);
    }
    // Its caption needs two columns.
    btnTermoCompromisso->SetBounds(187, 178, 173, 28);
    // Over "Imprime", whose document it names.
    LblDanfeDacte = new ui::Label(Panel1, QStringLiteral("LblDanfeDacte"), QStringLiteral("DANFE"));
    // One pixel left of btnImprime, which stands at 274. PageControl1Change moves the label and
    // the button together and keeps that distance, so a new position here has to be repeated in
    // its Romaneio branch, where 273 and 274 are written again.
    LblDanfeDacte->SetBounds(273, 58, 86, 16);
    lblExtras = new ui::Label(Panel1, QStringLiteral("lblExtras"), QStringLiteral("Extras"));
    lblExtras->SetBounds(14, 110, 100, 16);

    pnlGerenciador = new ui::Panel(Panel1, QStringLiteral("pnlGerenciador"));
    pnlGerenciador->SetBounds(366, 2, 590, 230);
    GroupBoxProgresso = new ui::GroupBox(pnlGerenciador, QStringLiteral("GroupBoxProgresso"), QStringLiteral("Progresso"));
    GroupBoxProgresso->SetBounds(0, 0, 330, 228);
    RichProgresso = edoc::criaLogProgresso(GroupBoxProgresso);

    // Covers the same area as the log and the manager box together, which end at 330 and 588 of
    // its 590 pixels. exibeFalhaComunicacao shows either this panel or those two boxes, so they do
    // not overlap on screen.
    pnlStatusComunicacaoManager = new ui::Panel(pnlGerenciador, QStringLiteral("pnlStatusComunicacaoManager"));
    pnlStatusComunicacaoManager->SetBounds(0, 0, 590, 228);
    MemoMensagemFalhaComunicacao = new ui::Memo(pnlStatusComunicacaoManager, QStringLiteral("MemoMensagemFalhaComunicacao"));
    MemoMensagemFalhaComunicacao->SetBounds(4, 4, 582, 220);
    MemoMensagemFalhaComunicacao->SetReadOnly(true);
    MemoMensagemFalhaComunicacao->setStyleSheet(QStringLiteral("color: red;"));
    pnlStatusComunicacaoManager->SetVisible(false);

    GroupBoxGerenciador =
        new ui::GroupBox(pnlGerenciador, QStringLiteral("GroupBoxGerenciador"), QStringLiteral("Gerenciador e-Doc"));
    GroupBoxGerenciador->SetBounds(334, 0, 254, 228);
    lblAmbiente = new ui::Label(GroupBoxGerenciador, QStringLiteral("lblAmbiente"), QStringLiteral("-"));
    lblAmbiente->SetBounds(8, 20, 240, 16);
    comboModo = new ui::ComboBox(GroupBoxGerenciador, QStringLiteral("comboModo"));
    comboModo->SetStyle(ui::ComboStyle::csDropDownList);
    comboModo->SetItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SCAN"), QStringLiteral("EPEC")});
    // The initial choice is made before OnChange is assigned, so comboModoChange does not run
    // while the window is still being built.
    comboModo->SetItemIndex(0);
    comboModo->SetBounds(8, 40, 150, 22);
    comboModo->OnChange = [this] { comboModoChange(); };
    btnAtualizaStatus = new ui::Button(GroupBoxGerenciador, QStringLiteral("btnAtualizaStatus"), QStringLiteral("Atualiza"));
    btnAtualizaStatus->SetHint(QStringLiteral("Consulta e Atualiza Status Serviço"));
    btnAtualizaStatus->SetBounds(164, 39, 80, 24);
    lblSefaz = new ui::Label(GroupBoxGerenciador, QStringLiteral("lblSefaz"), QStringLiteral("-"));
    lblSefaz->SetBounds(8, 68, 240, 16);
    lblSefaz->SetHint(QStringLiteral("Situação SEFAZ"));
    lblScan = new ui::Label(GroupBoxGerenciador, QStringLiteral("lblScan"), QStringLiteral("-"));
    lblScan->SetBounds(8, 86, 240, 16);
    lblScan->SetHint(QStringLiteral("Situação SCAN"));
    GroupBoxMotivoContingencia = new ui::GroupBox(GroupBoxGerenciador, QStringLiteral("GroupBoxMotivoContingencia"),
                                                  QStringLiteral("Motivo Contingência"));
    GroupBoxMotivoContingencia->SetBounds(6, 104, 242, 50);
    ComboBoxMotivoContingencia =
        new ui::ComboBox(GroupBoxMotivoContingencia, QStringLiteral("ComboBoxMotivoContingencia"));
    ComboBoxMotivoContingencia->SetBounds(6, 20, 230, 22);
    // Hidden until needed. Its list is filled from the EDOC_MOTIVOS_CONTINGENCIA setting once the
    // company's server settings are loaded, so it is empty until then.
    GroupBoxMotivoContingencia->SetVisible(false);
    CheckUtilizaImpressaoEdoc = new ui::CheckBox(GroupBoxGerenciador, QStringLiteral("CheckUtilizaImpressaoEdoc"),
                                              QStringLiteral("Utilizar Gerenciador eDoc"));
    CheckUtilizaImpressaoEdoc->SetBounds(8, 158, 240, 20);
    auto* lblImpressora = new ui::Label(GroupBoxGerenciador, QStringLiteral("lblImpressora"),
                                        QStringLiteral("Impressora Padrão eDoc"));
    lblImpressora->SetBounds(8, 180, 240, 16);
    ComboBoxImpressoras = new ui::ComboBox(GroupBoxGerenciador, QStringLiteral("ComboBoxImpressoras"));
    ComboBoxImpressoras->SetBounds(8, 198, 238, 22);

    // The reduced bar for companies whose USA_NFE is not 1. It has its own print, cancel and
    // receipt buttons, so Panel1 can be hidden as a whole without taking these away.
    Pnl_Impressao = new ui::Panel(this, QStringLiteral("Pnl_Impressao"));
    Pnl_Impressao->SetAlign(ui::Align::alBottom);
    Pnl_Impressao->setFixedHeight(70);
    const struct
    {
        const char* nome;
        const char* legenda;
        int esquerda;
    } rotulos[] = {{"lblOperacoesImpressao", "Operações", 14},
                   {"lblCancelamentoImpressao", "Cancelamento", 104},
                   {"lblExtrasImpressao", "Extras", 274},
                   {"lblCaptionDataCertificado", "Data Certificado", 460}};
    // The captions are created without keeping pointers: they belong to the bar, which deletes
    // them, and nothing changes them later through a member. The certificate date itself is a
    // separate label kept in lblDataCertificado.
    for (const auto& r : rotulos)
        (new ui::Label(Pnl_Impressao, QLatin1String(r.nome), QString::fromUtf8(r.legenda)))->SetBounds(r.esquerda, 6, 120, 16);
    lblDataCertificado = new ui::Label(Pnl_Impressao, QStringLiteral("lblDataCertificado"));
    lblDataCertificado->SetBounds(460, 28, 200, 16);
    btnImprimeSemNFe = new ui::Button(Pnl_Impressao, QStringLiteral("btnImprimeSemNFe"), QStringLiteral("Imprime"));
    btnImprimeSemNFe->SetBounds(11, 26, 80, 28);
    btnIntegral = new ui::Button(Pnl_Impressao, QStringLiteral("btnIntegral"), QStringLiteral("Integral"));
    btnIntegral->SetBounds(101, 26, 80, 28);
    btnFormulario = new ui::Button(Pnl_Impressao, QStringLiteral("btnFormulario"), QStringLiteral("Formulário"));
    btnFormulario->SetBounds(186, 26, 80, 28);
    btnComprovante = new ui::Button(Pnl_Impressao, QStringLiteral("btnComprovante"), QStringLiteral("Comprovante"));
    btnComprovante->SetBounds(271, 26, 85, 28);
    btnDocumentosSemNFe =
        new ui::Button(Pnl_Impressao, QStringLiteral("btnDocumentosSemNFe"), QStringLiteral("Documentos"));
    btnDocumentosSemNFe->SetBounds(361, 26, 85, 28);
    Pnl_Impressao->SetVisible(false);
}

// Puts the flags and the billing date back to their starting values after the base class has done
// its own set-up. The entry methods set the two V_ flags again for the document they open, so
// values set before creation do not survive.
void TF_eDoc::FormCreate()
{
    TF_Single_Form5::FormCreate();
    FSemControle = false;
    vParametroDataFaturamento = 0;
    vDataFaturamento.clear();
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    TabSheetDFe->SetTabVisible(false);
}

// Fits the window to the document each time it is shown. It relies on the entry method having
// opened the query, chosen the visible tabs and loaded the sales parameters; set after ShowModal
// has begun, those would come too late for the tests below.
void TF_eDoc::FormShow()
{
    TF_Single_Form5::FormShow();
    pnlAlerta->SetVisible(false);
    pnlAlerta->SetEnabled(false);
    carregarPreferenciasImpressao();
    // A received document needs neither the emission modes nor the server box, so the method ends
    // here. The visibility of the buttons set further down then stays as it was left before, and
    // the entry method has to arrange it for this case.
    if (documentoRecebido()) {
        GroupBoxGerenciador->SetVisible(false);
        return;
    }
    carregarModoConfigurado();
    // Inspection certificates belong to authorised manual invoices.
    btnCertificados->SetVisible(PageControl1->ActivePage() == TabSheetNFe && Q_NFe->Active() && !Q_NFe->IsEmpty() &&
                                Q_NFe->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A") &&
                                Q_NFe->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("A"));
    btnDocumentos->SetVisible(TabSheetNFe->TabVisible() || TabSheetRomaneio->TabVisible() ||
                              TabSheetViagem->TabVisible() || TabSheetCTe->TabVisible() ||
                              TabSheetNFSe->TabVisible());
    btnTermoCompromisso->SetVisible(TabSheetRomaneio->TabVisible());
    btnImprimeSemNFe->SetEnabled(true);
    // The flag comes from abreParametrosVendas, so the parameters of the right company have to be
    // read before the window is shown. It is true only with monitoring switched on and layout "R".
    btnMonitoramento->SetVisible(utilizaSistemaMonitoramento);
    exibeModos();
}

// Counterpart of FormShow: the print preferences loaded there are stored here, and the log is
// emptied so that the next document does not open under the messages of the previous one.
void TF_eDoc::FormClose(ui::CloseAction& action)
{
    TF_Single_Form5::FormClose(action);
    gravarPreferenciasImpressao();
    limparLog();
}

// Writes one line to the progress log. The colour carries meaning: red marks a failure, and a red
// text that is not empty may also raise a dialog. Pass red only for failures, since the dialog
// stops the work until the user confirms it.
void TF_eDoc::exibirLog(const QString& texto, const QColor& cor)
{
    EscreveLinhaLog(RichProgresso, texto, cor);
    // These installations also see failures as a dialog; progress stays in the log alone.
    if (!texto.isEmpty() && cor == QColor(Qt::red)) {
        db::Query pais;
        // MAX without GROUP BY returns one row even from an empty table, and NVL turns its null
        // into 0, so the field can be read without testing for rows. The country is read afresh
        // for each red line; ordinary progress lines do not cost a query.
        pais.SQL = QStringLiteral("SELECT NVL(MAX(CODIGO_PAIS_EMPRESA), 0) AS PAIS FROM TARVO.CONFIG_TARVO");
        pais.Open();
        if (pais.FieldByName(QStringLiteral("PAIS"))->AsInteger() == 5860)
            ui::MessageDlg(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro "
                                          "retornado.\r") +
                               texto,
                           ui::mtWarning, {ui::mbOK});
    }
}

// Switches the operations in two groups. The first follows habilitar alone; the second, notes,
// documents and receipts, also stays on when manterAuxiliares is true. With false and true the
// user cannot send or cancel but can still look things up; with true the second argument changes
// nothing.
void TF_eDoc::habilitarBotoes(bool habilitar, bool manterAuxiliares)
{
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{
             btnEnvia, btnResolve, btnCancela, btnImprime, btnPreview, btnReenviaEmail, btnExportaXML, btnInutiliza,
             btnEncerra, btnAtualizaStatus})
        b->SetEnabled(habilitar);
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{
             btnObservacoesRomaneio, btnDocumentos, btnTermoCompromisso, btnObservacoesOrdemCompra, btnComprovantes})
        b->SetEnabled(habilitar || manterAuxiliares);
}

// Swaps the log and the manager box for a failure message, or back, and switches the operation
// buttons to match. Called with exibir false it is also the way back to normal: the message is
// replaced by blank lines, the boxes return and both groups of buttons are enabled.
void TF_eDoc::exibeFalhaComunicacao(bool exibir, const QString& mensagem)
{
    QFont fonte = MemoMensagemFalhaComunicacao->font();
    // Long texts are set small and left aligned so they fit; up to 99 characters they are large,
    // bold and centred, pushed down by two empty lines. A message of 100 characters is the first
    // to get the small form.
    if (mensagem.length() > 99) {
        fonte.setPointSize(8);
        fonte.setBold(false);
        MemoMensagemFalhaComunicacao->SetText(mensagem);
        MemoMensagemFalhaComunicacao->document()->setDefaultTextOption(QTextOption(Qt::AlignLeft));
    } else {
        fonte.setPointSize(12);
        fonte.setBold(true);
        MemoMensagemFalhaComunicacao->SetText(QStringLiteral("\r\n\r\n") + mensagem);
        QTextOption opcao(Qt::AlignHCenter);
        opcao.setWrapMode(QTextOption::WordWrap);
        MemoMensagemFalhaComunicacao->document()->setDefaultTextOption(opcao);
    }
    MemoMensagemFalhaComunicacao->setFont(fonte);
    pnlStatusComunicacaoManager->SetVisible(exibir);
    GroupBoxProgresso->SetVisible(!exibir);
    GroupBoxGerenciador->SetVisible(!exibir);
    // The panel's visibility is read after it was set above, so this call has to stay last. On a
    // failure the main operations go off while the auxiliary buttons follow the visible panel and
    // stay usable.
    habilitarBotoes(!exibir, pnlStatusComunicacaoManager->Visible());
}

// Looks for the expired certificate phrase in a text and shows the failure panel when it is there.
// A text without it is not ignored: the panel is taken away and the buttons are enabled again, so
// a call with an unrelated text also ends an earlier failure display.
bool TF_eDoc::verificaCertificadoVencido(const QString& texto)
{
    static const QString frase = QStringLiteral("CERTIFICADO VENCIDO EM");
    // The search is done on an upper case copy, so the phrase is found in any case, while the
    // displayed piece is cut from the original text.
    const int posicao = texto.toUpper().indexOf(frase);
    if (posicao >= 0) {
        // Cuts 43 characters from the phrase on: the phrase takes 22, which leaves 21 for the date
        // and time after it. If the text ends sooner, mid returns what there is. With the nine
        // characters put in front the message has at most 52, so it gets the large centred form.
        exibeFalhaComunicacao(true, QStringLiteral("Atenção! ") + texto.mid(posicao, 43));
        return true;
    }
    exibeFalhaComunicacao(false, QString());
    return false;
}

// Picks the grid by which tab is visible, not by which page is active, and the first match wins.
// The order of the tests therefore decides when several tabs are showing. The single note page has
// fields instead of a grid and gives null, as does a window showing none of the tested tabs, so
// callers have to check the result.
ui::DbGrid* TF_eDoc::gridAtiva() const
{
    if (TabSheetNFe->TabVisible())
        return nullptr;
    if (TabSheetOrdemCompra->TabVisible())
        return DBTVOrdemCompra;
    if (TabSheetRomaneio->TabVisible())
        return DBTVRomaneio;
    if (TabSheetCTe->TabVisible())
        return cxGridDBTCTeAvulso;
    if (TabSheetMDFe->TabVisible())
        return cxGridDBTVMDFe;
    if (TabSheetNFSe->TabVisible())
        return cxGridNFSeDBTb;
    return nullptr;
}

// Finds the query that stands for the document being managed: the first one that is open and has
// rows. It looks at the queries, not at the visible page, so the place in the list decides when
// several hold data. Null means there is nothing to manage.
db::Query* TF_eDoc::dataSetAtivo() const
{
    // The lists of the other pages join this order as their queries arrive.
    for (db::Query* q : {Q_NFe, Q_Romaneio, Q_OrdemCompra, Q_Cte, Q_Viagem, Q_MDFe, Q_NFSe})
        if (q->Active() && !q->IsEmpty())
            return q;
    if (vIdentificador == QLatin1String("Ex_F_Nota_Entrada_Novo") && Q_NotasDestinadas->Active() &&
        !Q_NotasDestinadas->IsEmpty())
        return Q_NotasDestinadas;
    return nullptr;
}

// Gives the company of the current row of the active query. The result is a null variant when no
// query has rows or the query lacks the column, so callers that need a company must test for rows
// first, as the page change handler does.
QVariant TF_eDoc::empresaAtual() const
{
    if (db::Query* q = dataSetAtivo())
        if (db::Field* f = q->FindField(QStringLiteral("CODIGO_EMPRESA")))
            return QVariant(f->Value);
    return QVariant();
}

// Reads the sales parameters of one company and derives the integration flags from them. The query
// stays open for callers that go on to read USA_NFE. A null company finds no row, because an SQL
// comparison with null is not true.
void TF_eDoc::abreParametrosVendas(const QVariant& empresa)
{
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName(QStringLiteral("codigo_empresa"))->Value = empresa;
    Q_ParametrosVendas->Open();
    auto valor = [this](const char* coluna) { return Q_ParametrosVendas->FieldByName(QLatin1String(coluna)); };
    // Both conditions must hold: monitoring switched on and layout "R". A company with monitoring
    // 1 and another layout gets false, and FormShow then hides the monitoring button.
    utilizaSistemaMonitoramento = valor("UTILIZA_MONITORAMENTO_VIAGEM")->AsInteger() == 1 &&
                                  valor("LAYOUT_INTEGRACAO")->AsString() == QLatin1String("R");
    utilizaIntegracaoSafeTrace = valor("INTEGRA_SAFE_TRACE")->AsInteger() == 1;
}

// Loads what the window needs from the company's settings before it is shown: sales parameters,
// server parameters, certificate check and contingency reasons. It takes the company from the open
// queries, so the document's query has to be opened first. tipo names the kind of document for the
// certificate check.
void TF_eDoc::preparaServidor(const QString& tipo)
{
    const QVariant empresa = empresaAtual();
    abreParametrosVendas(empresa);
    // A missing setting was already shown by the set-up; the window opens without a server.
    if (!Manager->setarParametrosEDoc(empresa, QVariant()))
        return;
    pnlVerificaCertificado->SetVisible(true);
    VerificaVencimentoCertificado(tipo);
    // Reads from the parameter query that setarParametrosEDoc has just loaded, so it may run only
    // after that call succeeded; the early return above keeps to this.
    carregarMotivosContingencia(
        Manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))->AsString());
}

// Opens the window for the notes of one purchase order. With no notes it shows a message and
// returns without the window; otherwise the call lasts until the user closes it. The server
// settings and the two order flags are fetched before ShowModal, since the operations run while
// that call is in progress.
void TF_eDoc::gerenciarOrdemCompra(int AIdOrdemCompra)
{
    for (ui::TabSheet* p : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetRomaneio, TabSheetViagem, TabSheetNFe})
        p->SetTabVisible(false);
    btnExportarExcel->SetVisible(false);
    btnComprovantes->SetVisible(false);
    TabSheetOrdemCompra->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetOrdemCompra);
    // Hides the internal note number, found by counting from the end of the column list in
    // montaPaginas. It is kept as a hidden column instead of being left out of the grid.
    if (ui::Column* id = DBTVOrdemCompra->Columns(DBTVOrdemCompra->ColumnCount() - 2))
        id->SetVisible(false);
    lblOrdemCompra->SetCaption(QStringLiteral("Ordem de Compra: %1").arg(AIdOrdemCompra));
    Q_OrdemCompra->Close();
    Q_OrdemCompra->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = AIdOrdemCompra;
    Q_OrdemCompra->Open();
    Panel4->SetVisible(true);
    // Cleared before the query is opened as well as at the end. If an exception leaves the method
    // early, the closing reset is skipped, and this one stops the next order from starting with
    // the previous order's flags.
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    if (Q_OrdemCompra->IsEmpty()) {
        ui::MessageDlg(QString::fromUtf8(kSemDocumentos), ui::mtWarning, {ui::mbOK});
    } else {
        preparaServidor(QStringLiteral("nfe"));
        V_ValidaSigSifApuracaoFechamentoAbate = apuracaoSigSifFechada(AIdOrdemCompra);
        // The company comes from the current row of the order's notes, which is why this stands in
        // the branch where the query has rows.
        V_ExistGuiaRecolhimento =
            existeGuiaRecolhimento(AIdOrdemCompra, QVariant(Q_OrdemCompra->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value));
        ShowModal();
    }
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
}

// Opens the window for a single note and returns its state after closing. There are three ways
// through: a received document is shown with its own set-up, a missing or hidden note gives a
// message and a default TNFe without opening the window, and a note issued here gets the full
// panel or the print bar, depending on USA_NFE.
edoc::TNFe TF_eDoc::gerenciarNFe(int id_nota_fiscal)
{
    for (ui::TabSheet* p : {TabSheetDFe, TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetViagem,
                            TabSheetRomaneio})
        p->SetTabVisible(false);
    TabSheetNFe->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetNFe);
    btnExportarExcel->SetVisible(false);
    Panel4->SetVisible(false);
    btnComprovantes->SetVisible(true);
    Q_NFe->Close();
    Q_NFe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = id_nota_fiscal;
    Q_NFe->Open();
    // Closed even when it will not be reopened, so that rows from an earlier call cannot be taken
    // for the current note. It is opened only for the entry note window, the same condition under
    // which dataSetAtivo considers it.
    Q_NotasDestinadas->Close();
    if (vIdentificador == QLatin1String("Ex_F_Nota_Entrada_Novo")) {
        Q_NotasDestinadas->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = id_nota_fiscal;
        Q_NotasDestinadas->Open();
    }
    // Runs before the test for an empty note, because the received document path below also shows
    // the window and FormShow uses the flags set here. The company may be null at this point.
    abreParametrosVendas(empresaAtual());
    V_ExistGuiaRecolhimento = false;
    if (documentoRecebido()) {
        mostraDocumentoRecebido();
        ShowModal();
        return retornoNFe();
    }
    if (Q_NFe->IsEmpty()) {
        ui::MessageDlg(QString::fromUtf8(kSemDocumentos), ui::mtWarning, {ui::mbOK});
        return edoc::TNFe();
    }
    GroupBoxCancelamento->SetVisible(Q_NFe->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("C"));
    const QVariant empresa = QVariant(Q_NFe->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value);
    if (Q_ParametrosVendas->FieldByName(QStringLiteral("USA_NFE"))->AsInteger() != 1) {
        Panel1->SetVisible(false);
        pnlVerificaCertificado->SetVisible(false);
        Pnl_Impressao->SetVisible(true);
        // Takes the hidden panel's height off the window: 607 minus 236 gives 371 pixels, while
        // the width the user sees is kept. The height is set from fixed numbers, so repeated
        // openings do not shrink the window further.
        resize(width(), 607 - Panel1->height());
        btnFormulario->SetEnabled(false);
    } else {
        preparaServidor(QStringLiteral("nfe"));
        Panel1->SetVisible(true);
        Pnl_Impressao->SetVisible(false);
        resize(width(), 605);
    }
    // A settlement's own entry note carries the order's ICMS guides.
    if (Q_NFe->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("FE")) {
        db::Query acerto;
        acerto.SQL = QStringLiteral(R"(SELECT MIN(A.ID_ORDEM_COMPRA_GADO) AS ORDEM
  FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO
 WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA)");
        acerto.ParamByName(QStringLiteral("SEQUENCIAL_NOTA"))->Value =
            QVariant(Q_NFe->FieldByName(QStringLiteral("SEQUENCIAL_NOTA"))->Value);
        acerto.Open();
        // MIN gives one row even when the note belongs to no settlement, with a null order in it.
        // That is why the value is tested for null before toInt, which would turn it into order 0.
        // When the note is tied to several orders, the lowest number is the one checked for
        // guides.
        const QVariant ordem = QVariant(acerto.FieldByName(QStringLiteral("ORDEM"))->Value);
        if (!ordem.isNull())
            V_ExistGuiaRecolhimento = existeGuiaRecolhimento(ordem.toInt(), empresa);
    }
    ShowModal();
    // The flag belongs to the note just closed. Without this reset a later document, opened by a
    // path that does not work the flag out, would inherit it.
    V_ExistGuiaRecolhimento = false;
    return retornoNFe();
}

// Reopens the note with the parameter still set by gerenciarNFe, so that changes made while the
// window was open, such as an authorisation, are in the result. It must run after ShowModal. If
// the note can no longer be read, the caller gets a default TNFe and has to allow for an empty
// situation.
edoc::TNFe TF_eDoc::retornoNFe()
{
    // The situation as the window left it.
    edoc::TNFe resultado;
    Q_NFe->Close();
    Q_NFe->Open();
    if (!Q_NFe->IsEmpty()) {
        resultado.id_nota = QVariant(Q_NFe->FieldByName(QStringLiteral("ID_NOTA"))->Value);
        resultado.situacao = Q_NFe->FieldByName(QStringLiteral("SITUACAO"))->AsString();
        resultado.descricao_situacao = Q_NFe->FieldByName(QStringLiteral("SITUACAO_NOTA"))->AsString();
    }
    return resultado;
}

// Fits buttons, captions and server settings to the page the user turned to. The MDFe branch hides
// operations and moves the print button, and the Romaneio branch undoes that, so a control changed
// in one of them needs its counterpart in the other.
void TF_eDoc::PageControl1Change()
{
    if (PageControl1->ActivePage() == TabSheetMDFe) {
        Manager->Pagina = PaginaEDoc::MDFe;
        // Reopened on each visit, so the list also shows manifests created or changed since the
        // tab was last active.
        Q_MDFe->Close();
        Q_MDFe->Open();
        for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{
                 btnInserirCondutor, btnComprovantes, btnDocumentos, btnTermoCompromisso, btnPreview, btnInutiliza,
                 btnCertificados})
            b->SetVisible(false);
        btnEncerra->SetVisible(true);
        btnExportaXML->SetVisible(true);
        LblDanfeDacte->SetCaption(QStringLiteral("DAMDFE"));
        LblDanfeDacte->move(edoc::kEsquerdaImpressaoMDFe - 1, LblDanfeDacte->y());
        btnImprime->move(edoc::kEsquerdaImpressaoMDFe, btnImprime->y());
        if (Q_MDFe->IsEmpty())
            return;
        // Here the issuer's tax number is passed along with the company, unlike the NF-e branches,
        // which pass a null variant. Both values come from the current row, hence the test for an
        // empty list just before.
        if (Manager->setarParametrosEDoc(QVariant(Q_MDFe->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value),
                                         QVariant(Q_MDFe->FieldByName(QStringLiteral("EMITENTE_CNPJ"))->Value)))
            carregarMotivosContingencia(
                Manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))->AsString());
        carregarModosMDFe();
        // A failing status query is written to the log in red and goes no further, so the page
        // stays usable and the exception does not leave the event handler. On installations of
        // country 5860 exibirLog also shows it as a dialog.
        try {
            consultarStatusMDFe();
        } catch (const std::exception& e) {
            exibirLog(MensagemErro(e), Qt::red);
        }
        return;
    }
    if (PageControl1->ActivePage() == TabSheetViagem) {
        PageControl1ChangeViagem();
        return;
    }
    if (PageControl1->ActivePage() != TabSheetRomaneio)
        return;
    // Brings back what the MDFe branch hid, except btnCertificados, which stays hidden for
    // shipping lists, and btnInserirCondutor, which sits on the MDFe page itself and so is not
    // seen here.
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{btnComprovantes, btnDocumentos, btnTermoCompromisso,
                                                                      btnPreview, btnExportaXML, btnInutiliza})
        b->SetVisible(true);
    btnEncerra->SetVisible(false);
    btnCertificados->SetVisible(false);
    LblDanfeDacte->SetCaption(QStringLiteral("DANFE"));
    // The starting positions from montaOperacoes, label at 273 and button at 274, written again
    // because the MDFe branch moves both.
    LblDanfeDacte->move(273, LblDanfeDacte->y());
    btnImprime->move(274, btnImprime->y());
    // With every list empty there is no company to read settings for.
    if (dataSetAtivo() != nullptr)
        Manager->setarParametrosEDoc(empresaAtual(), QVariant());
    carregarModosNFe();
}

// Opens the window for the notes of one or more shipping lists. The list numbers are not passed
// in: they must already stand in CLAUSULA_IN under key 14, where kRomaneio reads them. When no
// note is found the method returns without window or message, and in either case it empties the
// key.
void TF_eDoc::gerenciarRomaneio()
{
    for (ui::TabSheet* p : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetViagem, TabSheetNFe})
        p->SetTabVisible(false);
    TabSheetRomaneio->SetTabVisible(true);
    btnExportarExcel->SetVisible(true);
    btnComprovantes->SetVisible(true);
    PageControl1->SetActivePage(TabSheetRomaneio);
    // C++ has no finally, so the clean-up is written twice: once in the catch, before the
    // exception is passed on, and once after normal completion. It has to wait until the window is
    // closed, because the query reads the key again each time it is reopened.
    try {
        Q_Romaneio->Close();
        Q_Romaneio->Open();
        Panel4->SetVisible(true);
        if (!Q_Romaneio->IsEmpty()) {
            abreParametrosVendas(empresaAtual());
            // The same choice between full panel and print bar as in gerenciarNFe, made from the
            // company of the first row. The print bar gives a height of 371, the full panel one of
            // 600.
            if (Q_ParametrosVendas->FieldByName(QStringLiteral("USA_NFE"))->AsInteger() != 1) {
                Panel1->SetVisible(false);
                pnlVerificaCertificado->SetVisible(false);
                Pnl_Impressao->SetVisible(true);
                resize(width(), 607 - Panel1->height());
                btnFormulario->SetEnabled(false);
            } else {
                // Made visible before the settings are loaded, so the certificate bar also shows
                // when preparaServidor stops early for lack of a setting.
                pnlVerificaCertificado->SetVisible(true);
                preparaServidor(QStringLiteral("nfe"));
                Panel1->SetVisible(true);
                Pnl_Impressao->SetVisible(false);
                resize(width(), 600);
            }
            // The list of the first row, which is the one with the lowest document number. With
            // several lists selected, the two checks below are made for this list alone.
            const int romaneio = Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger();
            verificaFaturamentoRomaneio(romaneio);
            verificarMDFeViagem(romaneio, 0);
            ShowModal();
        }
    } catch (...) {
        LimpaClausulaIn(14);
        throw;
    }
    LimpaClausulaIn(14);
}

// Tells whether the order has ICMS guides that matter to this company: the company must ask for
// them and at least one must be recorded. With the setting at 1 and two guides the answer is true;
// with the setting at 0 the same two guides give false.
bool TF_eDoc::existeGuiaRecolhimento(int idOrdemCompra, const QVariant& codigoEmpresa)
{
    db::Query q;
    // Two separate subselects over DUAL give one row in any case, so a company without parameters
    // or an order without guides reads as 0 instead of as an empty result. COUNT on the number
    // column leaves out guide rows whose number is null.
    q.SQL = QStringLiteral(R"(SELECT (SELECT NVL(MAX(P.INFORMAR_GUIA_RECOLHIMENTO), 0)
          FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA) AS INFORMA,
       (SELECT COUNT(G.NUMERO_GUIA) FROM TARVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS G
         WHERE G.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) AS GUIAS
  FROM DUAL)");
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = codigoEmpresa;
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = idOrdemCompra;
    q.Open();
    return q.FieldByName(QStringLiteral("INFORMA"))->AsInteger() == 1 &&
           q.FieldByName(QStringLiteral("GUIAS"))->AsInteger() > 0;
}

// True when at least one slaughter lot of the order's settlements is in a closed SIGSIF record of
// the same day; it does not say that all lots are. TRUNC drops the time, so 08:00 and 17:30 of one
// date match. NVL lets a record without a situation count: comparing null with 'A' directly would
// not be true and would drop the row. An order without lots gives 0 and therefore false.
bool TF_eDoc::apuracaoSigSifFechada(int idOrdemCompra)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT COUNT(*) AS FECHADAS
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
  JOIN TARVO_PCP.SIGSIF_APURACAO_ABATE_LOTE SL ON SL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
  JOIN TARVO_PCP.SIGSIF_APURACAO_ABATE S ON S.ID_SIGSIF_APURACAO_ABATE = SL.ID_SIGSIF_APURACAO_ABATE
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND TRUNC(S.DATA_ABATE) = TRUNC(LA.DATA)
   AND S.FECHAMENTO_DATA IS NOT NULL
   AND NVL(S.SITUACAO, ' ') <> 'A')");
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = idOrdemCompra;
    q.Open();
    return q.FieldByName(QStringLiteral("FECHADAS"))->AsInteger() > 0;
}
