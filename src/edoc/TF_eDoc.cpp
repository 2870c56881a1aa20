#include "edoc/TF_eDoc.h"

#include "edoc/TManagerEDoc.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include <QCoreApplication>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

QPointer<TF_eDoc> F_eDoc;

TF_eDoc::TF_eDoc(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_eDoc"));
    SetCaption(QStringLiteral("eDoc - Ordem de Compra"));
    resize(900, 420);
    Manager = std::make_unique<TManagerEDoc>();
    Manager->Legenda = Caption();

    auto* cabecalho = new ui::Panel(this, QStringLiteral("PanelOrdemCompra"));
    cabecalho->SetAlign(ui::Align::alTop);
    cabecalho->setFixedHeight(32);
    lblOrdemCompra = new ui::Label(cabecalho, QStringLiteral("lblOrdemCompra"));
    lblOrdemCompra->SetBounds(12, 8, 600, 18);

    Q_OrdemCompra = new db::Query(this);
    Q_OrdemCompra->setObjectName(QStringLiteral("Q_OrdemCompra"));
    // The order's entry invoices and the exit return notes of its settlements that have an NF-e record.
    Q_OrdemCompra->SQL = QStringLiteral(R"(SELECT X.*, SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(X.SITUACAO, 'NF'), 1, 255) AS DESC_SITUACAO
  FROM (SELECT 'E' AS ENTRADASAIDA, NE.ESPECIE, NE.SERIE, NE.NOTA_ENTRADA AS NUMERO, NE.DATA_EMISSAO, NE.VALOR_TOTAL,
               NF.SITUACAO, NF.CHAVE_ACESSO, NF.ID_NOTA_FISCAL
          FROM TARVO_MAT.NOTA_ENTRADA NE
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
         WHERE NE.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
        UNION ALL
        SELECT 'S', NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA, NS.DATA_EMISSAO, NS.VALOR_TOTAL,
               NF.SITUACAO, NF.CHAVE_ACESSO, NF.ID_NOTA_FISCAL
          FROM TARVO_PEC.ACERTO A
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
         WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) X
 ORDER BY X.ID_NOTA_FISCAL)");
    Q_OrdemCompra->AfterOpen = [](db::Query& q) {
        if (db::Field* f = q.FindField(QStringLiteral("VALOR_TOTAL")))
            f->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    DS_OrdemCompra = new db::DataSource(this);
    DS_OrdemCompra->setObjectName(QStringLiteral("DS_OrdemCompra"));
    DS_OrdemCompra->SetDataSet(Q_OrdemCompra);

    grdOrdemCompra = new ui::DbGrid(this, QStringLiteral("grdOrdemCompra"));
    grdOrdemCompra->SetAlign(ui::Align::alClient);
    grdOrdemCompra->SetReadOnly(true);
    grdOrdemCompra->SetDataSource(DS_OrdemCompra);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {{"ENTRADASAIDA", "Tipo", 40},        {"ESPECIE", "Esp.", 50},
                   {"SERIE", "Série", 45},              {"NUMERO", "Documento", 80},
                   {"DATA_EMISSAO", "Emissão", 90},     {"VALOR_TOTAL", "Valor Total", 100},
                   {"DESC_SITUACAO", "Situação", 140},  {"CHAVE_ACESSO", "Chave de Acesso", 320}};
    for (const auto& c : colunas)
        grdOrdemCompra->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);

    // The document pages stay hidden while the window serves the purchase-order page only.
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetVisible(false);
    TabSheetNFe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetNFe"), QStringLiteral("NFe"));
    TabSheetNFSe = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetNFSe"), QStringLiteral("NFSe"));

    GroupBoxProgresso =
        new ui::GroupBox(this, QStringLiteral("GroupBoxProgresso"), QStringLiteral("Progresso"));
    GroupBoxProgresso->SetAlign(ui::Align::alBottom);
    GroupBoxProgresso->setFixedHeight(110);
    RichProgresso = new QTextEdit(GroupBoxProgresso);
    RichProgresso->setObjectName(QStringLiteral("RichProgresso"));
    RichProgresso->setReadOnly(true);
    auto* leiaute = new QVBoxLayout(GroupBoxProgresso);
    leiaute->setContentsMargins(6, 4, 6, 6);
    leiaute->addWidget(RichProgresso);
}

TF_eDoc::~TF_eDoc() = default;

void TF_eDoc::exibirLog(const QString& texto, const QColor& cor)
{
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    // The document starts with one empty block: the first line goes into it.
    static const char* const escrito = "linhaEscrita";
    QTextCursor cursor(RichProgresso->document());
    cursor.movePosition(QTextCursor::End);
    if (RichProgresso->property(escrito).toBool())
        cursor.insertBlock();
    RichProgresso->setProperty(escrito, true);
    cursor.setBlockCharFormat(formato);
    cursor.insertText(texto, formato);
    RichProgresso->setTextCursor(cursor);
    RichProgresso->ensureCursorVisible();
    if (RichProgresso->isVisible() && RichProgresso->isEnabled())
        RichProgresso->setFocus();
    QCoreApplication::processEvents();
}

void TF_eDoc::gerenciarOrdemCompra(int AIdOrdemCompra)
{
    lblOrdemCompra->SetCaption(QStringLiteral("Ordem de Compra: %1").arg(AIdOrdemCompra));
    Q_OrdemCompra->Close();
    Q_OrdemCompra->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = AIdOrdemCompra;
    Q_OrdemCompra->Open();
    ShowModal();
}
