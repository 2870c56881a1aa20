/*
 * Lays out a settlement window in four stacked boxes: price-table figures, the share to embed, the
 * resulting calculation and the payment lines. Two row-less datasets, Q_Pauta and Q_Calculo, carry
 * figures that are appended from outside; a third, Q_AcertoFormaPagamento, reads payment lines
 * from the database and holds edits in cache. Data runs from dataset to data source to grid and
 * figure boxes, so each dataset is built before the controls that name its source. The small
 * functions at the top fix the shape of datasets, boxes, buttons and captioned figures, and the
 * constructor calls them in that order.
 */
#include "settlement/TCF_CalculoFaturamentoEntrada.h"
#include "settlement/AtualizacaoFormaPagamento.h"

#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QKeySequence>
#include <utility>
#include <vector>

namespace {

// Money picture with two forced decimals and optional leading digits: by the usual picture rules
// 1234.5 reads 1,234.50 and zero reads 0.00.
const QString kValor = QStringLiteral("##,###,##0.00");
// Four decimals, used for the Funrural rate: 1.2345 would read 1.23 under kValor. The ICMS rate
// does use kValor.
const QString kAliquota = QStringLiteral("##,###,##0.0000");

// One column of a computed dataset. The same entry yields both the SELECT item and the declared
// field, so the two cannot drift apart in name or kind.
struct Coluna
{
    const char* nome;
    db::FieldType tipo;
    // Null leaves the field without a display format, as for codes, names and head counts.
    // Otherwise it points at one of the constants above, which outlive the column list.
    const QString* formato;
};

// The figures are worked out in code and shown through a dataset of their own: the columns are
// fixed here, the rows appended after each calculation.
db::Query* figuras(ui::Form* dono, const char* nome, const std::vector<Coluna>& colunas)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QString::fromLatin1(nome));
    QStringList select;
    for (const Coluna& c : colunas) {
        const QString campo = QString::fromLatin1(c.nome);
        // The alias is quoted because many names contain spaces, such as VALOR TOTAL; the
        // placeholder value only gives the column its kind, a blank for text and 0 for anything
        // else.
        select << (c.tipo == db::FieldType::String ? QStringLiteral("' ' AS \"%1\"") : QStringLiteral("0 AS \"%1\""))
                      .arg(campo);
        // Fields are declared before the query is ever opened, so the format can be set now. Text
        // gets a size of 60, which longer descriptions have to respect; numbers pass 0.
        db::Field* f = q->AddField(campo, c.tipo, db::FieldKind::Data, c.tipo == db::FieldType::String ? 60 : 0);
        if (c.formato)
            f->DisplayFormat = *c.formato;
    }
    // The false condition makes the query return the columns and no rows. For DESCRICAO and VALOR
    // the text is: SELECT ' ' AS "DESCRICAO", 0 AS "VALOR" FROM DUAL WHERE 1 = 0.
    q->SQL = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL WHERE 1 = 0");
    dono->AddComponent(q, ui::ComponentKind::Query);
    return q;
}

// Links a query to the controls that will show it. The query must already exist, and the result
// has to be stored before a grid or figure box is built on it.
db::DataSource* fonte(QObject* dono, db::Query* q, const char* nome)
{
    auto* ds = new db::DataSource(dono);
    ds->setObjectName(QString::fromLatin1(nome));
    ds->SetDataSet(q);
    return ds;
}

// Left edge and width are fixed: 8 + 904 = 912, which leaves a margin of 8 in the window's 920.
// Callers choose top and height, and keep 4 pixels between boxes: the first ends at 52 + 248 = 300
// and the second starts at 304.
ui::GroupBox* grupo(QWidget* dono, const char* nome, const QString& caption, int top, int height)
{
    auto* g = new ui::GroupBox(dono, QString::fromLatin1(nome), caption);
    g->SetBounds(8, top, 904, height);
    return g;
}

// A text-only button with a visible border, 25 high whatever its width, so callers need to fit the
// caption by choosing the width.
ui::SpeedButton* botao(QWidget* dono, const char* nome, const QString& caption, int left, int top, int width)
{
    auto* b = new ui::SpeedButton(dono, QString::fromLatin1(nome), caption, caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->SetFlat(false);
    b->SetBounds(left, top, width, 25);
    return b;
}

// A read-only figure under its caption.
ui::DBEdit* figura(QWidget* dono, const char* nome, const QString& caption, db::DataSource* ds, const char* campo,
                   int left, int top, ui::Label** rotulo = nullptr)
{
    auto* l = new ui::Label(dono, QStringLiteral("Label_") + QString::fromLatin1(nome), caption);
    l->SetBounds(left, top, 150, 16);
    // Handed back when the caption has to be completed later: the Funrural captions end in a
    // space, ready for the text that follows. Other callers leave the pointer null and the label
    // is not kept.
    if (rotulo)
        *rotulo = l;
    auto* e = new ui::DBEdit(dono, QString::fromLatin1(nome), ds, QString::fromLatin1(campo));
    // The box starts 16 below the caption and is 21 high, so a captioned figure takes 37 pixels
    // from its top.
    e->SetBounds(left, top + 16, 120, 21);
    e->setAlignment(Qt::AlignRight);
    e->SetReadOnly(true);
    // Tab skips the figures, as there is nothing to type in them.
    e->SetTabStop(false);
    return e;
}

// Fills a grid from pairs of field name and title, in display order. The field name must match the
// dataset column exactly, spaces included; titles are decoded as UTF-8 because they carry accents.
void colunas(ui::DbGrid* grade, const std::vector<std::pair<const char*, const char*>>& cs)
{
    // Widths go by position, not by field. Both grids pass six columns, totalling 850 of their 888
    // pixels; a seventh would start over at 230.
    const int larguras[] = {230, 90, 130, 110, 140, 150};
    int i = 0;
    for (const auto& [campo, titulo] : cs)
        grade->AddColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo), larguras[i++ % 6]);
    grade->SetReadOnly(true);
    grade->SetRowSelect(true);
}

} // namespace

// The member pointers have no initial value, so the order here matters: datasets and sources
// first, then the controls that take them, then the menus that are attached to the grids.
TCF_CalculoFaturamentoEntrada::TCF_CalculoFaturamentoEntrada(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_CalculoFaturamentoEntrada"));
    SetCaption(QStringLiteral("Calculo do Faturamento de Entrada"));
    resize(920, 800);
    // The inherited New and Save commands are taken out of this window, both as buttons and as
    // menu entries; the entries are disabled as well as hidden.
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);
    Novo1->SetVisible(false);
    Grava1->SetVisible(false);
    Novo1->SetEnabled(false);
    Grava1->SetEnabled(false);

    new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolSeparator1"));
    RadioButton1 = new BotaoRadio(ToolBar1, QStringLiteral("RadioButton1"), QStringLiteral("Cálculo para a Ordem de Compra"));
    RadioButton2 = new BotaoRadio(ToolBar1, QStringLiteral("RadioButton2"), QStringLiteral("Cálculo por Lote"));
    ToolBar1->AddControl(RadioButton1);
    ToolBar1->AddControl(RadioButton2);
    // The window starts on the calculation by lot.
    RadioButton2->SetChecked(true);

    // --- datasets ---------------------------------------------------------------------------
    const auto F = db::FieldType::Float;
    const auto S = db::FieldType::String;
    // One row holds everything about a species: the grid shows six of these columns and the figure
    // boxes show others from the current row. The id, VALOR FUNRURAL, SUBTOTAL and DIFERENCA have
    // no control in this layout. Code that appends rows addresses the columns by these exact
    // names, mixing spaces and underscores.
    Q_Pauta = figuras(this, "Q_Pauta",
                      {{"ID_ESPECIE_GADO_NOTA", F, nullptr}, {"DESCRICAO", S, nullptr}, {"QUANTIDADE", F, nullptr},
                       {"VALOR", F, &kValor}, {"ALIQUOTA_ICMS", F, &kValor}, {"VALOR APURADO", F, &kValor},
                       {"VALOR TOTAL", F, &kValor}, {"VALOR ICMS", F, &kValor}, {"ALIQUOTA FUNRURAL", F, &kAliquota},
                       {"VALOR FUNRURAL", F, &kValor}, {"SUBTOTAL", F, &kValor}, {"ADIANTAMENTO", F, &kValor},
                       {"TOTAL LIQUIDO", F, &kValor}, {"TOTAL ROMANEIO", F, &kValor}, {"DIFERENCA", F, &kValor}});
    DS_Pauta = fonte(this, Q_Pauta, "DS_Pauta");
    // VALOR TOTAL and VALOR TOTAL EMBUTIDO are separate columns, and the grid shows the second.
    // VALOR TOTAL, A EMBUTIR, EMBUTIR POR CABECA, TOTAL_CABECAS and the id are carried in the row
    // without a control here.
    Q_Calculo = figuras(this, "Q_Calculo",
                        {{"ID_ESPECIE_GADO_NOTA", F, nullptr}, {"DESCRICAO", S, nullptr}, {"QUANTIDADE", F, nullptr},
                         {"VALOR UNITARIO PAUTA", F, &kValor}, {"ALIQUOTA_ICMS", F, &kValor},
                         {"VALOR UNITARIO EMBUTIDO", F, &kValor}, {"VALOR TOTAL EMBUTIDO", F, &kValor},
                         {"VALOR TOTAL", F, &kValor}, {"A EMBUTIR", F, &kValor}, {"EMBUTIR POR CABECA", F, &kValor},
                         {"TOTAL_CABECAS", F, nullptr}, {"VALOR DOS PRODUTOS NF", F, &kValor},
                         {"VALOR ICMS", F, &kValor}, {"SUBTOTAL", F, &kValor}, {"ALIQUOTA FUNRURAL", F, &kAliquota},
                         {"VALOR FUNRURAL", F, &kValor}, {"ADIANTAMENTO", F, &kValor}, {"TOTAL LIQUIDO", F, &kValor},
                         {"NP", F, &kValor}});
    DS_Calculo = fonte(this, Q_Calculo, "DS_Calculo");

    Q_AcertoFormaPagamento = new db::Query(this);
    Q_AcertoFormaPagamento->setObjectName(QStringLiteral("Q_AcertoFormaPagamento"));
    // ID_ACERTO must be bound before the query is opened, which does not happen here. The left
    // joins keep a line whose payment form, title species or cost head is missing, with an empty
    // description. DATA arrives as DD/MM/YYYY text, not as a date, so it cannot be compared or
    // sorted as one. A line whose situation is no longer R drops out at the next opening.
    Q_AcertoFormaPagamento->SQL = QStringLiteral(R"(SELECT /*PRG# 3294*/ AFP.ID_ACERTO_FORMA_PAGAMENTO, AFP.ID_ACERTO,
       AFP.CODIGO_FORMA_PAGAMENTO, FP.DESCRICAO AS "Forma Pagamento", AFP.SEQUENCIAL_ESPECIE_TITULO,
       ET.CODIGO_ESPECIE AS "Especie Titulo", ET.DESCRICAO AS "Descrição Espécie Titulo",
       TO_CHAR(AFP.DATA, 'DD/MM/YYYY') AS DATA, AFP.PERCENTAGEM, AFP.VALOR, AFP.CODIGO_EMPENHO,
       EM.DESCRICAO AS "Empenho", AFP.SITUACAO_PAGAMENTO
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO AFP
  LEFT JOIN TARVO_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = AFP.CODIGO_FORMA_PAGAMENTO
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = AFP.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = AFP.CODIGO_EMPENHO
 WHERE AFP.ID_ACERTO = :ID_ACERTO
   AND AFP.SITUACAO_PAGAMENTO = 'R'
 ORDER BY AFP.ID_ACERTO_FORMA_PAGAMENTO)");
    // Edits stay in the dataset until they are applied. The select joins four tables, so the
    // writing is left to the update object assigned below.
    Q_AcertoFormaPagamento->CachedUpdates = true;
    AddComponent(Q_AcertoFormaPagamento, ui::ComponentKind::Query);
    Upd_AcertoFormaPagamento = AtualizacaoFormaPagamento(this, QStringLiteral("3294"));
    Upd_AcertoFormaPagamento->setObjectName(QStringLiteral("Upd_AcertoFormaPagamento"));
    Q_AcertoFormaPagamento->UpdateObject = Upd_AcertoFormaPagamento;
    DS_AcertoFormaPagamento = fonte(this, Q_AcertoFormaPagamento, "DS_AcertoFormaPagamento");

    // --- "Valores Pauta" --------------------------------------------------------------------
    GroupBox1 = grupo(this, "GroupBox1", QStringLiteral("Valores Pauta"), 52, 248);
    DBGrid1 = new ui::DbGrid(GroupBox1, QStringLiteral("DBGrid1"), DS_Pauta);
    DBGrid1->SetBounds(8, 20, 888, 130);
    colunas(DBGrid1, {{"DESCRICAO", "Espécie"}, {"QUANTIDADE", "Quantidade"}, {"VALOR", "Valor Unit. Pauta"},
                      {"ALIQUOTA_ICMS", "Aliquota ICMS"}, {"VALOR APURADO", "Valor Apurado"},
                      {"VALOR TOTAL", "ValorTotal"}});
    // The grid ends at 20 + 130 = 150. Figures placed at 158 end at 195, clear of the buttons at
    // 210.
    constexpr int linhaPauta = 158;
    DBEditIcmsPauta = figura(GroupBox1, "DBEditIcmsPauta", QStringLiteral("ICMS Origem"), DS_Pauta, "VALOR ICMS", 8,
                             linhaPauta);
    DBEditAliquotaIcmsPauta = figura(GroupBox1, "DBEditAliquotaIcmsPauta", QStringLiteral("Alíquota ICMS"), DS_Pauta,
                                     "ALIQUOTA_ICMS", 134, linhaPauta);
    DBEditAliquotaFunruralPauta = figura(GroupBox1, "DBEditAliquotaFunruralPauta", QStringLiteral("Alíquota "),
                                         DS_Pauta, "ALIQUOTA FUNRURAL", 270, linhaPauta, &LabelAliquotaFunruralPauta);
    DBEditAdiantamentoPauta = figura(GroupBox1, "DBEditAdiantamentoPauta", QStringLiteral("Adiantamento"), DS_Pauta,
                                     "ADIANTAMENTO", 406, linhaPauta);
    DBEditTotalLiquidoPauta = figura(GroupBox1, "DBEditTotalLiquidoPauta", QStringLiteral("Total Líquido NF"),
                                     DS_Pauta, "TOTAL LIQUIDO", 532, linhaPauta);
    DBEditRomaneio = figura(GroupBox1, "DBEditRomaneio", QStringLiteral("Valor do Romaneio"), DS_Pauta,
                            "TOTAL ROMANEIO", 658, linhaPauta);
    // The percent signs sit in the gap after a rate box: that box ends at 134 + 120 = 254, the
    // sign starts at 256 and the next figure at 270. Moving a rate box means moving its sign.
    auto* porcento1 = new ui::Label(GroupBox1, QStringLiteral("Label_Porcento1"), QStringLiteral("%"));
    porcento1->SetBounds(256, linhaPauta + 19, 12, 16);
    auto* porcento2 = new ui::Label(GroupBox1, QStringLiteral("Label_Porcento2"), QStringLiteral("%"));
    porcento2->SetBounds(392, linhaPauta + 19, 12, 16);
    SpeedButton1 = botao(GroupBox1, "SpeedButton1", QStringLiteral("Atualiza Acerto com Valores da Pauta"), 8, 210, 260);
    SpeedButton2 = botao(GroupBox1, "SpeedButton2", QStringLiteral("Insere Acréscimo para a Pauta"), 276, 210, 220);
    SpeedButton3 = botao(GroupBox1, "SpeedButton3",
                         QStringLiteral("Atualiza Valores acrescentando o Valor Acréscimo"), 504, 210, 320);

    // --- the share of the difference embedded ------------------------------------------------
    GroupBox2 = grupo(this, "GroupBox2", QString(), 304, 48);
    CheckBox1 = new ui::CheckBox(GroupBox2, QStringLiteral("CheckBox1"), QStringLiteral("&Integral"));
    CheckBox1->SetBounds(12, 16, 90, 20);
    Label1 = new ui::Label(GroupBox2, QStringLiteral("Label1"), QStringLiteral("% Sobre o Valor da Pauta"));
    Label1->SetBounds(120, 18, 160, 16);
    NumEdit1 = new ui::NumericEdit(GroupBox2, QStringLiteral("NumEdit1"));
    NumEdit1->DisplayFormat = QStringLiteral(",0.00");
    NumEdit1->DecimalPlaces = 2;
    NumEdit1->Clear();
    NumEdit1->SetBounds(284, 14, 90, 21);
    NumEdit1->setAlignment(Qt::AlignRight);
    B_Executa = botao(GroupBox2, "B_Executa", QStringLiteral("&Executa"), 384, 12, 100);
    B_Executa->SetHint(QStringLiteral("Executa o cálculo - Use F9"));
    // The percentage and its button start disabled and empty of any default, so they have to be
    // enabled from outside before a share can be entered.
    NumEdit1->SetEnabled(false);
    B_Executa->SetEnabled(false);
    // The F9 in the button's hint is the shortcut of this entry in the inherited menu, so the key
    // and the hint must change together.
    Executa1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Executa1"), QStringLiteral("&Executa"), Qt::Key_F9);

    // --- "Cálculo do Faturamento" ------------------------------------------------------------
    GroupBox3 = grupo(this, "GroupBox3", QStringLiteral("Cálculo do Faturamento"), 356, 260);
    DBGrid2 = new ui::DbGrid(GroupBox3, QStringLiteral("DBGrid2"), DS_Calculo);
    DBGrid2->SetBounds(8, 20, 888, 120);
    // The titles differ from the field names: Valor Apurado shows VALOR UNITARIO EMBUTIDO, and
    // Valor Total shows VALOR TOTAL EMBUTIDO rather than the column called VALOR TOTAL.
    colunas(DBGrid2, {{"DESCRICAO", "Espécie"}, {"QUANTIDADE", "Quantidade"}, {"VALOR UNITARIO PAUTA", "Valor Unit. Pauta"},
                      {"ALIQUOTA_ICMS", "Aliquota ICMS"}, {"VALOR UNITARIO EMBUTIDO", "Valor Apurado"},
                      {"VALOR TOTAL EMBUTIDO", "Valor Total"}});
    // Two rows of figures, 40 apart for a height of 37. The grid ends at 140, and the second row
    // ends at 186 + 37 = 223, just above the button at 228.
    constexpr int linha1 = 146, linha2 = 186;
    DBEditProdutos = figura(GroupBox3, "DBEditProdutos", QStringLiteral("Valor dos Produtos (NF)"), DS_Calculo,
                            "VALOR DOS PRODUTOS NF", 8, linha1);
    DBEditIcmsCalculo = figura(GroupBox3, "DBEditIcmsCalculo", QStringLiteral("ICMS Origem"), DS_Calculo, "VALOR ICMS",
                               164, linha1);
    DBEditAliquotaIcmsCalculo = figura(GroupBox3, "DBEditAliquotaIcmsCalculo", QStringLiteral("Alíquota ICMS"),
                                       DS_Calculo, "ALIQUOTA_ICMS", 290, linha1);
    DBEditSubtotal = figura(GroupBox3, "DBEditSubtotal", QStringLiteral("Subtotal"), DS_Calculo, "SUBTOTAL", 426, linha1);
    DBEditAliquotaFunruralCalculo =
        figura(GroupBox3, "DBEditAliquotaFunruralCalculo", QStringLiteral("Alíquota "), DS_Calculo, "ALIQUOTA FUNRURAL",
               552, linha1, &LabelAliquotaFunruralCalculo);
    DBEditValorFunrural = figura(GroupBox3, "DBEditValorFunrural", QStringLiteral("Valor "), DS_Calculo,
                                 "VALOR FUNRURAL", 688, linha1, &LabelValorFunrural);
    DBEditAdiantamentoCalculo = figura(GroupBox3, "DBEditAdiantamentoCalculo", QStringLiteral("Adiantamentos"),
                                       DS_Calculo, "ADIANTAMENTO", 8, linha2);
    DBEditValorLiquido = figura(GroupBox3, "DBEditValorLiquido", QStringLiteral("Valor Líquido"), DS_Calculo,
                                "TOTAL LIQUIDO", 134, linha2);
    DBEditNP = figura(GroupBox3, "DBEditNP", QStringLiteral("Valor NP"), DS_Calculo, "NP", 270, linha2);
    auto* porcento3 = new ui::Label(GroupBox3, QStringLiteral("Label_Porcento3"), QStringLiteral("%"));
    porcento3->SetBounds(412, linha1 + 19, 12, 16);
    auto* porcento4 = new ui::Label(GroupBox3, QStringLiteral("Label_Porcento4"), QStringLiteral("%"));
    porcento4->SetBounds(674, linha1 + 19, 12, 16);
    SpeedButton5 = botao(GroupBox3, "SpeedButton5", QStringLiteral("Atualiza Acerto com Valores Calculados"), 8, 228, 280);

    // --- "Pagamento" ---------------------------------------------------------------------------
    GroupBox4 = grupo(this, "GroupBox4", QStringLiteral("Pagamento"), 620, 172);
    DBGrid3 = new ui::DbGrid(GroupBox4, QStringLiteral("DBGrid3"), DS_AcertoFormaPagamento);
    DBGrid3->SetBounds(8, 20, 712, 140);
    // These names are the quoted aliases of the select, accents included. The field is Descrição
    // Espécie Titulo, while its title spells Título, so the two strings are not interchangeable.
    DBGrid3->AddColumn(QStringLiteral("Forma Pagamento"), QStringLiteral("Forma Pagamento"), 160);
    DBGrid3->AddColumn(QStringLiteral("Especie Titulo"), QStringLiteral("Espécie"), 60);
    DBGrid3->AddColumn(QStringLiteral("Descrição Espécie Titulo"), QStringLiteral("Descrição Espécie Título"), 160);
    DBGrid3->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 84);
    DBGrid3->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
    DBGrid3->AddColumn(QStringLiteral("Empenho"), QStringLiteral("Empenho"), 160);
    DBGrid3->SetReadOnly(true);
    DBGrid3->SetRowSelect(true);
    SpeedButton6 = botao(GroupBox4, "SpeedButton6", QStringLiteral("Altera Item da Oferta"), 728, 20, 168);
    SpeedButton7 = botao(GroupBox4, "SpeedButton7", QStringLiteral("Exclui Item da Oferta"), 728, 50, 168);
    SpeedButton8 = botao(GroupBox4, "SpeedButton8", QStringLiteral("Imprimir Nota Promissória"), 728, 80, 168);

    // --- the grids' menus ------------------------------------------------------------------------
    PopupMenu3 = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
    AtualizaAcerto1 = new ui::MenuItem(PopupMenu3, QStringLiteral("AtualizaAcerto1"), QStringLiteral("Atualiza Acerto"),
                                       QKeySequence(Qt::CTRL | Qt::Key_A));
    InsereAcrescimo1 = new ui::MenuItem(PopupMenu3, QStringLiteral("InsereAcrescimo1"),
                                        QStringLiteral("Insere Acréscimo"), QKeySequence(Qt::CTRL | Qt::Key_I));
    AtualizaAcertoAcrescimo1 =
        new ui::MenuItem(PopupMenu3, QStringLiteral("AtualizaAcertoAcrescimo1"),
                         QStringLiteral("Atualiza Acerto com Acréscimo"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    DBGrid1->SetPopupMenu(PopupMenu3);
    PopupMenu4 = new ui::PopupMenu(this, QStringLiteral("PopupMenu4"));
    AtualizaAcerto2 = new ui::MenuItem(PopupMenu4, QStringLiteral("AtualizaAcerto2"), QStringLiteral("Atualiza Acerto"),
                                       QKeySequence(Qt::CTRL | Qt::Key_A));
    DBGrid2->SetPopupMenu(PopupMenu4);
    PopupMenu5 = new ui::PopupMenu(this, QStringLiteral("PopupMenu5"));
    ImprimeFormaPagamento1 = new ui::MenuItem(PopupMenu5, QStringLiteral("ImprimeFormaPagamento1"),
                                              QStringLiteral("Imprime Forma Pagamento"), QKeySequence(Qt::CTRL | Qt::Key_I));
    // Return and Ctrl+Delete are the keys for changing and removing a payment line, beside the
    // buttons to the right of the grid.
    Modifica2 = new ui::MenuItem(PopupMenu5, QStringLiteral("Modifica2"), QStringLiteral("&Modifica"), Qt::Key_Return);
    Exclui2 = new ui::MenuItem(PopupMenu5, QStringLiteral("Exclui2"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DBGrid3->SetPopupMenu(PopupMenu5);
}
