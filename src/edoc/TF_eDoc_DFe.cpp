// The received-document page of the manager and the access key's copy menu.
#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

namespace {

// A click on a key field opens the copy menu where the mouse is.
class CliqueChave : public QObject
{
public:
    // The parent owns the filter and deletes it; the menu is only pointed to, so it has to live as
    // long as the fields being watched.
    CliqueChave(QObject* pai, ui::PopupMenu* menu) : QObject(pai), m_menu(menu) {}

protected:
    // Returning true consumes the press, so the field itself never receives it. The button is not
    // looked at, so a left click opens the menu just as a right click does. Other events go on to
    // the field.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonPress) {
            m_menu->Popup(static_cast<QMouseEvent*>(evento)->globalPosition().toPoint());
            return true;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    ui::PopupMenu* m_menu;
};

} // namespace

// Builds the page in code: query, data source, read-only fields, copy menu and buttons. The query
// is only prepared here; whoever opens it must first set id_nota_fiscal. It has to run before
// documentoRecebido or the copy action, since both dereference Q_NotasDestinadas.
void TF_eDoc::montaPaginaDFe()
{
    Q_NotasDestinadas = new db::Query(this);
    Q_NotasDestinadas->setObjectName(QStringLiteral("Q_NotasDestinadas"));
    // The inner join on EMPRESAS_PERMITIDAS leaves the query empty for a company not listed there,
    // and documentoRecebido then answers false. Supplier and client are left joins, so a note with
    // neither still appears; when both are present the supplier wins. The column aliases are the
    // names the fields below bind to.
    Q_NotasDestinadas->SQL = QStringLiteral(R"(SELECT NE.ID_NOTA_FISCAL, NE.SEQUENCIAL_NOTA_ENTRADA, NE.CODIGO_EMPRESA,
       NVL(NE.IMPORTADA, 0) AS IMPORTADA, NE.ESPECIE, NE.SERIE, NE.NOTA_ENTRADA AS NUMERO_DOCUMENTO,
       NE.CHAVE_ACESSO_NFE AS CHAVE_ACESSO, NVL(NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) AS ID_ENTIDADE,
       NVL(F.RAZAO_SOCIAL, C.NOME) AS NOME_ENTIDADE, NE.DATA_EMISSAO, NE.VALOR_TOTAL, NE.SITUACAO,
       CASE NE.SITUACAO WHEN 'A' THEN 'Aberta' WHEN 'F' THEN 'Fechada' WHEN 'C' THEN 'Cancelada'
                        WHEN 'R' THEN 'Denegada' WHEN 'D' THEN 'Divergencias' WHEN 'V' THEN 'Advertencias'
                        WHEN 'O' THEN 'Ag. Análise' WHEN 'L' THEN 'Análisado' ELSE 'Desconhecida' END AS SITUACAO_NOTA,
       'Importação DFe' AS MODO, '-' AS PROTOCOLO, NE.USUARIO AS USUARIO_CRIACAO
  FROM TARVO_MAT.NOTA_ENTRADA NE
  JOIN TARVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NE.CODIGO_CLIENTE
 WHERE NE.ID_NOTA_FISCAL = :id_nota_fiscal)");
    Q_NotasDestinadas->AfterOpen = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral("#,0.00");
        // The page's fields were filled before the format was set.
        DS_NotasDestinadas->NotifyRecordChanged();
    };
    DS_NotasDestinadas = new db::DataSource(this);
    DS_NotasDestinadas->setObjectName(QStringLiteral("DS_NotasDestinadas"));
    DS_NotasDestinadas->SetDataSet(Q_NotasDestinadas);

    // Each entry places a label at topo and its field 18 below, 22 high. With rows 46 apart, the
    // row at 10 has its field from 28 to 50, and the next label starts at 56.
    const struct
    {
        const char* campo;
        const char* rotulo;
        int esquerda, topo, largura;
    } campos[] = {{"ID_NOTA_FISCAL", "ID", 10, 10, 90},        {"ESPECIE", "Espécie", 110, 10, 60},
                  {"NUMERO_DOCUMENTO", "Documento", 180, 10, 100}, {"ID_ENTIDADE", "Entidade", 10, 56, 90},
                  {"NOME_ENTIDADE", "Razão Social", 110, 56, 400}, {"DATA_EMISSAO", "Data Emissão", 520, 56, 110},
                  {"VALOR_TOTAL", "Valor", 640, 56, 110},       {"CHAVE_ACESSO", "Chave de Acesso", 10, 102, 400},
                  {"SITUACAO_NOTA", "Situação", 420, 102, 160}, {"MODO", "Modo", 590, 102, 110},
                  {"PROTOCOLO", "Protocolo", 10, 148, 300},    {"USUARIO_CRIACAO", "Feito por", 320, 148, 150}};
    for (const auto& c : campos) {
        // The prefix is part of a contract: the filter loop further down finds the key field by
        // the full name DBEditDFe_CHAVE_ACESSO.
        const QString nome = QStringLiteral("DBEditDFe_") + QLatin1String(c.campo);
        (new ui::Label(TabSheetDFe, QStringLiteral("lbl") + nome, QString::fromUtf8(c.rotulo)))
            ->SetBounds(c.esquerda, c.topo, c.largura, 16);
        auto* edit = new ui::DBEdit(TabSheetDFe, nome, DS_NotasDestinadas, QLatin1String(c.campo));
        edit->SetReadOnly(true);
        edit->SetBounds(c.esquerda, c.topo + 18, c.largura, 22);
    }

    PopupMenuChave = new ui::PopupMenu(this, QStringLiteral("PopupMenuChave"));
    CopiarChaveAcesso1 = new ui::MenuItem(PopupMenuChave, QStringLiteral("CopiarChaveAcesso1"),
                                          QStringLiteral("Copiar Chave Acesso"));
    CopiarChaveAcesso1->OnClick = [this] { CopiarChaveAcesso1Click(); };
    // One filter serves both key fields. It is installed after the loop above because findChild
    // only sees widgets that already exist; a name not found is skipped.
    auto* clique = new CliqueChave(this, PopupMenuChave);
    for (const char* nome : {"DBEdit_CHAVE_ACESSO", "DBEditDFe_CHAVE_ACESSO"})
        if (auto* edit = findChild<QWidget*>(QLatin1String(nome)))
            edit->installEventFilter(clique);

    btnExportaXML->OnClick = [this] { exportarXmlFacade(); };
    btnImprime->OnClick = [this] { imprimeFacade(); };
    btnPreview->OnClick = [this] { previewFacade(); };
}

void TF_eDoc::CopiarChaveAcesso1Click()
{
    // A received document without an NF-e record of its own copies its own key.
    QString chave;
    if (Q_NFe->Active() && !Q_NFe->IsEmpty())
        chave = Q_NFe->FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
    else if (Q_NotasDestinadas->Active() && !Q_NotasDestinadas->IsEmpty())
        chave = Q_NotasDestinadas->FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
    // With no open record in either query the key stays empty, and the clipboard is still
    // overwritten with that empty text.
    QApplication::clipboard()->setText(chave);
}

// The order of the tests matters: the query must be open and hold a row before IMPORTADA is read.
// The SQL turns a null IMPORTADA into 0, so such a note does not count as received.
bool TF_eDoc::documentoRecebido() const
{
    return vIdentificador == QLatin1String("Ex_F_Nota_Entrada_Novo") && Q_NotasDestinadas->Active() &&
           !Q_NotasDestinadas->IsEmpty() &&
           Q_NotasDestinadas->FieldByName(QStringLiteral("IMPORTADA"))->AsInteger() == 1;
}

// Expects Q_NotasDestinadas to be open on a row, as documentoRecebido checks, because ESPECIE is
// read without a further test. It hides what acts on issued documents and leaves only preview,
// print and XML export.
void TF_eDoc::mostraDocumentoRecebido()
{
    TabSheetNFe->SetTabVisible(false);
    TabSheetDFe->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetDFe);
    comboModo->SetEnabled(false);
    Panel1->SetVisible(true);
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             pnlVerificaCertificado, Pnl_Impressao, GroupBoxCancelamento, GroupBoxGerenciador, lblOperacoes, lblExtras,
             btnEnvia, btnResolve, btnComprovantes, btnDocumentos, btnTermoCompromisso, btnEncerra, btnInutiliza,
             btnCertificados, btnCancela, btnReenviaEmail, btnMonitoramento})
        c->SetVisible(false);
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{btnPreview, btnImprime, btnExportaXML})
        c->SetVisible(true);
    // Compared in upper case, so "CTe" and "CTE" match alike. Any other kind leaves the label and
    // the tab caption as they were.
    const QString especie = Q_NotasDestinadas->FieldByName(QStringLiteral("ESPECIE"))->AsString().toUpper();
    if (especie == QLatin1String("NFE")) {
        LblDanfeDacte->SetCaption(QStringLiteral("DANFE"));
        TabSheetDFe->SetCaption(QStringLiteral(" NFe "));
    } else if (especie == QLatin1String("CTE")) {
        LblDanfeDacte->SetCaption(QStringLiteral("DACTE"));
        TabSheetDFe->SetCaption(QStringLiteral(" CTe "));
    }
    LblDanfeDacte->move(14, LblDanfeDacte->y());
    // The three print buttons share one row, 75 wide each, so none covers the next.
    for (auto [botao, esquerda] : {std::pair{btnImprime, 11}, std::pair{btnPreview, 90}, std::pair{btnExportaXML, 169}})
        botao->setGeometry(esquerda, botao->y(), 75, botao->height());
    // Only for companies with USA_NFE set to 1. The manager then gets the current company's
    // parameters, and the window takes a height of 531 while keeping its width.
    if (Q_ParametrosVendas->Active() && !Q_ParametrosVendas->IsEmpty() &&
        Q_ParametrosVendas->FieldByName(QStringLiteral("USA_NFE"))->AsInteger() == 1) {
        Manager->setarParametrosEDoc(empresaAtual(), QVariant());
        Pnl_Impressao->SetVisible(false);
        resize(width(), 531);
    }
}
