// The NFS-e page of the manager: opening it on the service invoices of an IN-list key, the list
// and its selection, and the RPS text of a note with the user's printer.
#include "edoc/ColunasGrade.h"
#include "edoc/NFSeTX2.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// Fills and drives the window's service-invoice page, from the list on screen to the RPS text of a
// single note. montaPaginaNFSe creates the queries and grid columns and has to run first, because
// the other methods use those objects through the window's pointers. gerenciarNFSe then opens the
// list for an IN-list key, loads the company's settings and shows the window modally.
// selecionarNFSe turns the marked rows into a query of selected notes, while gerarNFSe builds and
// stores the text of one note. The printer line in that text depends on both the user's preference
// row and the printer combo.
constexpr int kChaveSelecao = 1;

// The service invoices of the key; one row per note, with the first of its receivable titles.
const char* const kNFSe = R"(SELECT CASE WHEN NF.SITUACAO IN ('P', 'D') THEN 1 ELSE 0 END AS SEL,
       NVL(MNF.CODIGO, MCAT.CODIGO) AS MODELO, NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA AS NUMERO_DOCUMENTO,
       SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) AS SITUACAO_NOTA,
       SUBSTR(TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) AS MODO,
       NS.SEQUENCIAL_CATEGORIA_PEDIDO AS CATEGORIA, C.ID_ENTIDADE AS ID_ENTIDADE_DEST,
       NS.CODIGO_CLIENTE AS CODIGO_ENTIDADE_DEST, NVL(C.RAZAO_SOCIAL, C.NOME) AS NOME_DEST, NS.DATA_EMISSAO,
       NS.DATA_SAIDA AS DATA_SAIDA_ENTRADA, NS.VALOR_TOTAL,
       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'dd/mm/yyyy') AS CRIACAO, NF.ID_NOTA_FISCAL,
       NF.CHAVE_ACESSO, NF.SITUACAO, NS.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO,
       NS.SEQUENCIAL_NOTA_SAIDA, NF.USUARIO_CRIACAO, TR.SEQUENCIAL_TITULO_RECEBER,
       CAST(NULL AS VARCHAR2(60)) AS LINHA_DIGITAVEL
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD MCAT ON MCAT.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD
  LEFT JOIN (SELECT R.SEQUENCIAL_NOTA_SAIDA, MIN(R.SEQUENCIAL_TITULO_RECEBER) AS SEQUENCIAL_TITULO_RECEBER
               FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
               JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
              GROUP BY R.SEQUENCIAL_NOTA_SAIDA) TR ON TR.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
 WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = :id_nota_fiscal)
 ORDER BY NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA)";

// The SQL is left empty, so each caller, or a helper it calls, has to supply the statement before
// the query is opened.
db::Query* consulta(TF_eDoc* janela, const char* nome)
{
    auto* q = new db::Query(janela);
    q->setObjectName(QLatin1String(nome));
    return q;
}

// The printer line of the user's preference row as the window shows it.
QString linhaImpressora(const TF_eDoc& janela)
{
    db::Query* p = janela.Q_UsuarioPreferencias;
    // Active is tested before IsEmpty, and this one flag guards both field reads below, so a
    // closed or empty preference query is never read for a value.
    const bool temPreferencia = p->Active() && !p->IsEmpty();
    // The printer name comes from the stored row; the combo only contributes whether its first
    // entry is chosen. An empty combo has index -1 and so counts as not being on the first entry.
    // Without a row, an invalid variant and an empty name are passed on.
    return edoc::linhaImpressoraNFSe(
        temPreferencia,
        temPreferencia ? QVariant(p->FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC"))->Value)
                       : QVariant(),
        janela.ComboBoxImpressoras->ItemIndex() == 0,
        temPreferencia ? p->FieldByName(QStringLiteral("IMPRESSORA"))->AsString() : QString());
}

} // namespace

void TF_eDoc::montaPaginaNFSe()
{
    Q_NFSe = consulta(this, "Q_NFSe");
    Q_NFSe->SQL = QString::fromUtf8(kNFSe);
    // The format is set from AfterOpen, when the query's fields can be looked up, and so it is
    // applied again each time the list is reopened.
    Q_NFSe->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral("#,0.00");
    };
    DS_NFSe = new db::DataSource(this);
    DS_NFSe->setObjectName(QStringLiteral("DS_NFSe"));
    DS_NFSe->SetDataSet(Q_NFSe);
    cxGridNFSeDBTb->SetDataSource(DS_NFSe);
    // The order matters at the end of this list: ID_NOTA_FISCAL must stay second to last. The
    // hiding step below finds it by position, ColumnCount() - 2, which is index 11 for these 13
    // columns. A column appended after CHAVE_ACESSO would make that step hide the access key
    // instead of the id.
    edoc::criaColunasGrade(cxGridNFSeDBTb, {{"MODELO", "Mod", 35},
                                            {"ESPECIE", "Esp", 40},
                                            {"SERIE", "Série", 40},
                                            {"NUMERO_DOCUMENTO", "Documento", 75},
                                            {"SITUACAO_NOTA", "Situação", 110},
                                            {"MODO", "Modo", 70},
                                            {"CODIGO_ENTIDADE_DEST", "Destinatário", 80},
                                            {"NOME_DEST", "Razão Social", 200},
                                            {"DATA_EMISSAO", "Emissão", 80, "dd/mm/yyyy"},
                                            {"VALOR_TOTAL", "Valor Total", 90, "#,0.00"},
                                            {"CRIACAO", "Usuário Criação", 130},
                                            {"ID_NOTA_FISCAL", "ID", 60},
                                            {"CHAVE_ACESSO", "Chave Acesso", 300}});
    // The id stays in the list for the selection, out of sight.
    if (ui::Column* id = cxGridNFSeDBTb->Columns(cxGridNFSeDBTb->ColumnCount() - 2))
        id->SetVisible(false);

    Q_TagsNFSe = consulta(this, "Q_TagsNFSe");
    Q_TagsNFSeBirigui = consulta(this, "Q_TagsNFSeBirigui");
    Q_ItensNFSeBirigui = consulta(this, "Q_ItensNFSeBirigui");
    Q_FaturaNFSe = consulta(this, "Q_FaturaNFSe");
    Q_DadosImpressaoNFSe = consulta(this, "Q_DadosImpressaoNFSe");
    // gerarNFSe passes the same five queries to textoRPS in this same order, so a change to one
    // list has to be made in the other.
    edoc::preparaFontesRPS(
        {Q_TagsNFSe, Q_TagsNFSeBirigui, Q_ItensNFSeBirigui, Q_FaturaNFSe, Q_DadosImpressaoNFSe});
}

// The caller must already have stored the note ids in TARVO.CLAUSULA_IN under this key, since the
// list is filtered by it. The call returns only after the modal window closes, or at once when no
// note is found.
void TF_eDoc::gerenciarNFSe(int chave)
{
    for (ui::TabSheet* p : {TabSheetDFe, TabSheetMDFe, TabSheetCTe, TabSheetNFe, TabSheetOrdemCompra,
                            TabSheetViagem, TabSheetRomaneio})
        p->SetTabVisible(false);
    TabSheetNFSe->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetNFSe);
    for (ui::ControlBase* b :
         std::initializer_list<ui::ControlBase*>{btnExportarExcel, btnComprovante, btnComprovantes})
        b->SetVisible(false);
    // Replies read on this page take the situation letter as its description.
    Manager->Pagina = PaginaEDoc::NFSe;
    // Closing first makes the later Open run the statement again with the new key instead of
    // keeping rows from an earlier one.
    Q_NFSe->Close();
    Q_NFSe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = chave;
    Q_NFSe->Open();
    Panel4->SetVisible(true);
    // Leaving here keeps the code below from reading a company out of an empty list, and the
    // window is not shown.
    if (Q_NFSe->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    // The query has just been opened and stands on its first row, so the first note by species,
    // series and number decides which company's settings are loaded.
    const QVariant empresa = QVariant(Q_NFSe->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value);
    // A missing setting was already shown by the set-up; the window opens without a server.
    if (Manager->setarParametrosEDoc(empresa, QVariant())) {
        pnlVerificaCertificado->SetVisible(true);
        VerificaVencimentoCertificado(QStringLiteral("nfse"));
        carregarMotivosContingencia(
            Manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))->AsString());
    }
    // This has to come before the USA_NFE test, which reads the sales settings of the same
    // company.
    abreParametrosVendas(empresa);
    if (Q_ParametrosVendas->FieldByName(QStringLiteral("USA_NFE"))->AsInteger() != 1) {
        Panel1->SetVisible(false);
        Pnl_Impressao->SetVisible(true);
        // The height gives up the space of the hidden panel: with a Panel1 80 high, the window
        // becomes 527 high. The width is kept.
        resize(width(), 607 - Panel1->height());
        btnFormulario->SetEnabled(false);
    } else {
        Panel1->SetVisible(true);
        Pnl_Impressao->SetVisible(false);
        resize(width(), 600);
    }
    ShowModal();
}

bool TF_eDoc::paginaNFSeAtiva() const
{
    // Both conditions are needed: a page may be active while its tab is hidden, or visible while
    // another page is in front.
    return TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe;
}

// The result is the window's own query, not a new one. The caller must not delete it, and a later
// call closes and reopens it under anyone still reading.
db::Query* TF_eDoc::selecionarNFSe()
{
    // The selection key is emptied before the marked ids go in; otherwise notes from an earlier
    // selection would remain in the new one.
    LimpaClausulaIn(kChaveSelecao);
    insereMarcados(Q_NFSe, QStringLiteral("ID_NOTA_FISCAL"));
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

// Appends to the text already in rNFe and leaves it untouched when the preferences yield no
// printer line.
void TF_eDoc::adicionarImpressoraNFSe(edoc::TNFe& rNFe)
{
    const QString linha = linhaImpressora(*this);
    if (!linha.isEmpty())
        rNFe.NFe << linha;
}

void TF_eDoc::gerarNFSe(edoc::TNFe& rNFe)
{
    // A value that cannot be converted becomes 0 rather than raising an error, so the caller must
    // supply a numeric note id.
    const double id = rNFe.id_nota.toDouble();
    db::Query& parametros = *Manager->Q_Parametros;
    QString cidade;
    if (parametros.Active() && !parametros.IsEmpty()) {
        // The loaded settings take precedence over the note's company. The fallback can read
        // Fields(0) without an empty check because MAX without GROUP BY returns one row even when
        // no note matches; the city is then null.
        cidade = parametros.FieldByName(QStringLiteral("CIDADE"))->AsString();
    } else {
        // Without the server's settings the note's own company names the city.
        cidade = ConsultaComParametros(QStringLiteral(R"(SELECT MAX(E.CIDADE) FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA WHERE NS.ID_NOTA_FISCAL = :ID)"),
                                       {{QStringLiteral("ID"), id}})
                     ->Fields(0)
                     ->AsString();
    }
    // The previous content of rNFe.NFe is replaced, not extended. The city serves only to tell
    // whether it is Birigui, and the printer line is handed over here instead of through
    // adicionarImpressoraNFSe.
    rNFe.NFe = edoc::textoRPS(
        {Q_TagsNFSe, Q_TagsNFSeBirigui, Q_ItensNFSeBirigui, Q_FaturaNFSe, Q_DadosImpressaoNFSe}, id,
        edoc::municipioBirigui(cidade), linhaImpressora(*this));
    // The stored text is the very list just placed in rNFe, so the caller and the database get the
    // same lines.
    gravarTX2NFe(id, rNFe.NFe);
}
