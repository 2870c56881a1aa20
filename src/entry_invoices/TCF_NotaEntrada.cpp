/*
 * Builds the entry-invoice list in its constructor, above the browse base that supplies the
 * toolbar, the main data source and the Grid pointer. The top panel holds the company box, fed by
 * Q_Empresa through DS_Empresa, and the four filter buttons, painted in the colours that
 * CorFiltroNotaEntrada gives. The grid fills the space left and reads DS_MainTable. No statement
 * is set and no query is opened here, so the controls stay without data until other code does
 * that.
 */
#include "entry_invoices/TCF_NotaEntrada.h"

#include "entry_invoices/RegrasNotaEntrada.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QHBoxLayout>

TCF_NotaEntrada::TCF_NotaEntrada(QWidget* owner) : TF_EntryGrid5(owner)
{
    resize(900, 560);
    B_Pesquisa_Principal->SetCaption(QStringLiteral("F&rete"));
    B_Pesquisa_Principal->SetVisible(true);
    SpeedButton2 =
        new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&Cancela Nota"),
                            QStringLiteral("Cancela o registro corrente"));
    SpeedButton2->SetFlat(true);
    // Beside the delete button rather than after "Sair".
    if (auto* linha = qobject_cast<QHBoxLayout*>(ToolBar1->layout())) {
        // The button is taken out before indexOf runs, so its old place cannot shift the result:
        // with B_Exclui at index 3 it goes in at 4. If B_Exclui were not in the layout, indexOf
        // would give -1 and the button would go first, at 0.
        linha->removeWidget(SpeedButton2);
        linha->insertWidget(linha->indexOf(B_Exclui) + 1, SpeedButton2);
    }

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel1->resize(width(), 48);
    Panel1->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Empresa"));
    Label1->SetBounds(8, 4, 200, 16);
    DBLookupComboBox1 = new ui::LookupComboBox(Panel1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(8, 20, 330, 22);
    // The box lists RAZAO_SOCIAL and identifies the choice by CODIGO_EMPRESA, so the statement
    // given to Q_Empresa must return both columns.
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));

    // Makes one filter button at the given left edge. Captions are read as UTF-8 because they
    // carry accents; names are plain ASCII.
    auto radio = [this](const char* nome, const char* caption, const QColor& cor, int esquerda) {
        auto* r = new BotaoRadio(Panel1, QString::fromLatin1(nome), QString::fromUtf8(caption));
        QFont f = r->font();
        f.setBold(true);
        r->setFont(f);
        QPalette p = r->palette();
        // The colour goes to both text roles, since which one a style uses to draw the caption can
        // differ.
        p.setColor(QPalette::WindowText, cor);
        p.setColor(QPalette::ButtonText, cor);
        r->setPalette(p);
        // Measured after the bold font is set; measured earlier, the width would be that of the
        // normal font and the caption could be cut.
        r->adjustSize();
        r->SetBounds(esquerda, 22, r->width() + 4, 20);
        return r;
    };
    RadioButton1 = radio("RadioButton1", "Serviço", CorFiltroNotaEntrada(FiltroNotaEntrada::Servico), 356);
    RadioButton2 =
        radio("RadioButton2", "Automática", CorFiltroNotaEntrada(FiltroNotaEntrada::Automatica), 446);
    RadioButton3 =
        radio("RadioButton3", "Canceladas", CorFiltroNotaEntrada(FiltroNotaEntrada::Canceladas), 556);
    RbDenegadas = radio("RbDenegadas", "Denegadas", CorFiltroNotaEntrada(FiltroNotaEntrada::Denegadas), 666);
    RadioButton1->SetChecked(true);
    CheckBox1 =
        new ui::CheckBox(Panel1, QStringLiteral("CheckBox1"), QStringLiteral("Imprimir Somente Espelho"));
    CheckBox1->adjustSize();
    CheckBox1->SetBounds(770, 22, CheckBox1->width() + 4, 20);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->SetMultiSelect(true);
    const struct
    {
        // Column name in the main query, heading and width in pixels; the order of the rows is the
        // order of the columns on screen.
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"ESPECIE", "Espécie", 60},
        {"SERIE", "Série", 45},
        {"NOTA_ENTRADA", "Nota Entrada", 90},
        {"RAZAO_SOCIAL_FORNECEDOR", "Fornecedor", 300},
        {"EMISSAO", "Emissão", 85},
        {"ENTRADA", "Entrada", 85},
        {"TOTAL_PRODUTOS", "Total Produto", 110},
        {"VALOR_TOTAL", "Valor Total", 110},
    };
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    // Points the base's inherited Grid at this grid, once its columns exist.
    Grid = DBGrid1;
}
