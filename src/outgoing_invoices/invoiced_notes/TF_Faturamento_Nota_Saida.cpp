// The invoiced-note detail: its controls and queries, showing, closing, the locks, and the exits
// and searches of the header and transport.
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"

#include "framework/OrdenaPorColuna.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/VerificacoesCadastro.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida_Item.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QKeySequence>

// The QPointer turns null by itself when the window is destroyed, so a test of it tells whether
// the window exists.
QPointer<TF_Faturamento_Nota_Saida> F_Faturamento_Nota_Saida;

namespace {

// A labelled edit bound (at showing) to a column of the note.
struct CampoNota
{
    // Address of the form's member pointer, which CriaCamposNota fills; the table can therefore be
    // written before the control exists.
    ui::DBEdit** edit;
    const char* nome;
    // An empty text means no label is made. It must not be null, because the first character is
    // read to decide.
    const char* rotulo;
    // Kept on the control as the "coluna_nota" property until VinculaNota reads it. An empty
    // column leaves the edit out of that binding.
    const char* coluna;
    int x, y, largura;
};

// Each entry takes two rows: the label at y and the edit 16 below it, so an entry at y 4 has its
// edit from 20 to 42. The label is widened to its own text when that is longer than the edit, so a
// long caption over a narrow field is not cut. Labels are named "lb_" plus the edit's name, and
// CriaCabecalho relies on that to find two of them again.
void CriaCamposNota(QWidget* pai, std::initializer_list<CampoNota> campos)
{
    for (const CampoNota& c : campos) {
        if (*c.rotulo) {
            auto* l = new ui::Label(pai, QStringLiteral("lb_") + QLatin1String(c.nome), QString::fromUtf8(c.rotulo));
            l->SetBounds(c.x, c.y, std::max(c.largura, l->sizeHint().width()), 16);
        }
        *c.edit = new ui::DBEdit(pai, QString::fromLatin1(c.nome));
        (*c.edit)->SetBounds(c.x, c.y + 16, c.largura, 22);
        (*c.edit)->setProperty("coluna_nota", QString::fromLatin1(c.coluna));
    }
}

// The button is placed from the field's geometry, so the field must already have its bounds and
// share the same parent. QRect::right() is the last pixel inside, hence the + 2: a field at x 212
// and 90 wide ends at 301 and its button starts at 303, one pixel of gap.
ui::SpeedButton* BotaoPesquisa(QWidget* pai, const char* nome, QWidget* campo)
{
    auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("..."), QStringLiteral("Pesquisa (F3)"));
    const QRect r = campo->geometry();
    b->SetBounds(r.right() + 2, r.top(), 22, r.height());
    return b;
}

ui::SpeedButton* Botao(QWidget* pai, const char* nome, const char* titulo, int x, int y, int largura = 100)
{
    auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QString::fromUtf8(titulo));
    b->SetBounds(x, y, largura, 24);
    return b;
}

// Builds a grid that only displays: rows are selected whole and cells cannot be typed in. The
// discount grid is built without this helper because it has a pick list for choosing the type in
// the cell.
ui::DbGrid* GradeLeitura(QWidget* pai, const char* nome, db::DataSource* fonte, const QRect& area,
                         std::initializer_list<std::tuple<const char*, const char*, int>> colunas)
{
    auto* g = new ui::DbGrid(pai, QString::fromLatin1(nome), fonte);
    g->SetBounds(area.x(), area.y(), area.width(), area.height());
    for (const auto& [campo, titulo, largura] : colunas)
        g->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
    g->SetReadOnly(true);
    g->SetRowSelect(true);
    return g;
}

ui::GroupBox* Grupo(QWidget* pai, const char* nome, const char* titulo, const QRect& area)
{
    auto* g = new ui::GroupBox(pai, QString::fromLatin1(nome), QString::fromUtf8(titulo));
    g->SetBounds(area.x(), area.y(), area.width(), area.height());
    return g;
}

// A text of the note in a group box of its title that it fills.
ui::DBMemo* MemoNota(QWidget* pai, const char* nome, const char* titulo, const char* coluna, const QRect& area)
{
    // The group is created without a name and named right after, from the memo's name, so DBMemo1
    // sits in GroupBox_DBMemo1. The memo is inset by 8 at the sides and bottom and 18 at the top
    // for the title: an area of 836 by 84 gives a memo of 820 by 58.
    auto* grupo = Grupo(pai, "", titulo, area);
    grupo->setObjectName(QStringLiteral("GroupBox_") + QLatin1String(nome));
    auto* memo = new ui::DBMemo(grupo, QString::fromLatin1(nome));
    memo->SetBounds(8, 18, area.width() - 16, area.height() - 26);
    memo->setProperty("coluna_nota", QString::fromLatin1(coluna));
    return memo;
}

// SUM with an empty OVER () repeats the note's whole discount total on each row without grouping
// the rows. DECODE turns the type code into the text the grid shows, with an empty text for an
// unknown code. SF and IC have a text here although the grid's pick list does not offer them.
const char* const kDescontos = R"(SELECT /*PRG#4493*/ D.ID_NOTA_SAIDA_DESCONTO, D.SEQUENCIAL_NOTA_SAIDA, D.TIPO, D.VALOR,
       D.PERCENTUAL,
       DECODE(D.TIPO, 'PR', 'Promocional', 'ES', 'Especial', 'CO', 'Concedido', 'TR', 'Troca', 'SF', 'Suframa',
              'IC', 'ICMS Dispensado', '') DESCRICAO_TIPO,
       SUM(D.VALOR) OVER () VALOR_TOTAL
  FROM TARVO_MAT.NOTA_SAIDA_DESCONTO D
 WHERE D.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY D.ID_NOTA_SAIDA_DESCONTO)";

// The left join keeps a tax row whose type has no record in TIPO_IMPOSTO; its description is then
// null instead of the row vanishing from the grid.
const char* const kTributacao = R"(SELECT /*PRG#4493*/ T.*, I.DESCRICAO DESCRICAO_IMPOSTO,
       DECODE(T.CODIGO_TIPO_TRIBUTACAO, 1, 'Tributado', 2, 'Isentas', 3, 'Outras', 4, 'Diferença',
              5, 'Substituição', '') TIPO_TRIBUTACAO
  FROM TARVO_FIS.TRIBUTACAO_SAIDA T
  LEFT JOIN TARVO_FIS.TIPO_IMPOSTO I ON I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO
 WHERE T.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY T.CODIGO_TIPO_IMPOSTO, T.CODIGO_TIPO_TRIBUTACAO)";

// The columns both title queries give the grid and the title rules.
const char* const kColunasTitulo = R"(T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA, T.CODIGO_BANCO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,
       T.NUMERO_TITULO, T.VALOR, T.CODIGO_EMPENHO, T.DATA_BAIXA, T.VALOR_RECEBIDO, T.ID_ESPECIE_COBRANCA,
       T.CODIGO_REPRESENTANTE, T.CODIGO_INDICE, ET.CODIGO_ESPECIE, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       SUBSTR(TARVO_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) DESCRICAO_TITULO_RECEBER,
       SUBSTR(TARVO_FIN.DESCRICAO_REPRESENTANTE(T.CODIGO_REPRESENTANTE), 1, 40) RAZAO_SOCIAL_REPRESENTANTE,
       EM.DESCRICAO DESCRICAO_EMPENHO, EO.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,
       TARVO_FIN.DATA_LIQUIDACAO(T.SEQUENCIAL_TITULO_RECEBER) DATA_LIQUIDACAO,
       NVL(T.VALOR, 0) - NVL(T.VALOR_RECEBIDO, 0) VALOR_LIQUIDO, IX.DESCRICAO DESCRICAO_INDICE, IX.MASCARA,
       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA)";

// Each title query is "SELECT /*PRG#4493*/ " + kColunasTitulo + its rest.
const char* const kTitulos = R"(
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_FIS.EMPRESA EO ON EO.CODIGO_EMPRESA = T.CODIGO_EMPRESA_ORIGEM
  LEFT JOIN TARVO_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (
       SELECT R.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
        WHERE NVL(R.SEQUENCIAL_PEDIDO, 0) = NVL(:sequencial_pedido, 0)
          AND NVL(R.SEQUENCIAL_NOTA_SAIDA, :sequencial_nota_saida) = :sequencial_nota_saida)
 ORDER BY T.NUMERO_TITULO)";

// Starts with a comma because it continues the column list with CONTADOR, the number of titles
// plus one: with three titles each row carries 4, and with none there is no row to carry it. The
// order filter also differs from kTitulos: here a relation without an order matches the given
// order, while there a missing order equals only a missing or zero one. A null order parameter
// finds nothing here, since a comparison with null is never true.
const char* const kTitulosMetodoC = R"(,
       COUNT(*) OVER () + 1 CONTADOR
  FROM TARVO_FIN.V_TITULO_RECEBER T
  LEFT JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_FIS.EMPRESA EO ON EO.CODIGO_EMPRESA = T.CODIGO_EMPRESA_ORIGEM
  LEFT JOIN TARVO_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (
       SELECT R.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
        WHERE NVL(R.SEQUENCIAL_NOTA_SAIDA, :sequencial_nota_saida) = :sequencial_nota_saida
          AND NVL(R.SEQUENCIAL_PEDIDO, :sequencial_pedido) = :sequencial_pedido)
 ORDER BY T.NUMERO_TITULO)";

// Joins the shared column list to one of the two endings. The ending must itself begin with a
// separator, a line break in kTitulos and a comma in kTitulosMetodoC, or it would run into the
// last column alias.
QString SqlTitulos(const char* resto)
{
    return QStringLiteral("SELECT /*PRG#4493*/ ") + QString::fromUtf8(kColunasTitulo) + QString::fromUtf8(resto);
}

} // namespace

// The order matters. The queries come first because the grids receive their data sources when
// created, the page control comes before the sheets that use it as parent, and the events are
// wired only when the controls they touch exist. The note's fields stay unbound here; VinculaNota
// connects them when the window is shown.
TF_Faturamento_Nota_Saida::TF_Faturamento_Nota_Saida(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Faturamento_Nota_Saida"));
    SetCaption(QStringLiteral("Detalhes Nota Fiscal"));
    resize(860, 600);
    CriaConsultas();
    CriaCabecalho();
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    CriaItens();
    CriaTransporte();
    CriaValores();
    CriaTitulos();
    LigaEventos();
    LigaEventosItens();
    m_item = ui::CreateForm(F_Faturamento_Nota_Saida_Item, this);
}

// The item window is created together with this one and is released together with it.
TF_Faturamento_Nota_Saida::~TF_Faturamento_Nota_Saida()
{
    if (m_item)
        m_item->Free();
}

// Creates the queries and their data sources without opening any of the ones built here. FormShow
// opens them once there is a note whose key can be given as parameter.
void TF_Faturamento_Nota_Saida::CriaConsultas()
{
    const auto consulta = [this](const char* nome, const char* sql) {
        return CriaConsulta(this, QString::fromLatin1(nome), QString::fromUtf8(sql));
    };
    // Names the source after its query by dropping the first two characters: Q_Titulos gives
    // DS_Titulos. The query's name therefore has to begin with a two-character prefix such as
    // "Q_".
    const auto fonte = [this](db::Query* q) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QStringLiteral("DS_") + q->objectName().mid(2));
        ds->SetDataSet(q);
        return ds;
    };
    CriaConsultasItens();
    // The helper reads the query's name at once, so Q_Item_Saida has to be set by the time this
    // line runs.
    DS_Item_Saida = fonte(Q_Item_Saida);
    Q_Desconto_Nota = consulta("Q_Desconto_Nota", kDescontos);
    // The discount query selects calculated columns, so its changes are written by these three
    // statements. They store the type code and the value only; PERCENTUAL is read and shown but
    // written by neither the INSERT nor the UPDATE. The :OLD_ key selects the row by the key it
    // had before the edit.
    Upd_Desconto_Nota = new db::UpdateSql(this);
    Upd_Desconto_Nota->setObjectName(QStringLiteral("Upd_Desconto_Nota"));
    Upd_Desconto_Nota->InsertSQL = QStringLiteral(
        "INSERT /*PRG#4493*/ INTO TARVO_MAT.NOTA_SAIDA_DESCONTO (ID_NOTA_SAIDA_DESCONTO, SEQUENCIAL_NOTA_SAIDA, TIPO, "
        "VALOR) VALUES (:ID_NOTA_SAIDA_DESCONTO, :SEQUENCIAL_NOTA_SAIDA, :TIPO, :VALOR)");
    Upd_Desconto_Nota->ModifySQL = QStringLiteral(
        "UPDATE /*PRG#4493*/ TARVO_MAT.NOTA_SAIDA_DESCONTO SET TIPO = :TIPO, VALOR = :VALOR "
        "WHERE ID_NOTA_SAIDA_DESCONTO = :OLD_ID_NOTA_SAIDA_DESCONTO");
    Upd_Desconto_Nota->DeleteSQL = QStringLiteral(
        "DELETE /*PRG#4493*/ FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE ID_NOTA_SAIDA_DESCONTO = "
        ":OLD_ID_NOTA_SAIDA_DESCONTO");
    Q_Desconto_Nota->CachedUpdates = true;
    Q_Desconto_Nota->UpdateObject = Upd_Desconto_Nota;
    // Formats are given after opening, when the fields can be found by name. The leading comma
    // adds a thousands separator, so 1234.5 shows as 1,234.50 with the separators of the locale.
    Q_Desconto_Nota->AfterOpen = [](db::Query& q) {
        for (const char* c : {"VALOR", "VALOR_TOTAL"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral(",0.00");
        q.FieldByName(QStringLiteral("PERCENTUAL"))->DisplayFormat = QStringLiteral("0.00");
    };
    DS_Desconto_Nota = fonte(Q_Desconto_Nota);
    Q_Total_Desconto = consulta("Q_Total_Desconto", R"(SELECT /*PRG#4493*/ NVL(SUM(VALOR), 0) TOTAL_DESCONTO
  FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida)");
    Q_Total_Desconto->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("TOTAL_DESCONTO"))->DisplayFormat = QStringLiteral(",0.00");
    };
    DS_Total_Desconto = fonte(Q_Total_Desconto);
    Q_Tributacao_Saida = consulta("Q_Tributacao_Saida", kTributacao);
    // The rate keeps four decimals while the amounts keep two, so a rate such as 1.6525 is not
    // shown rounded.
    Q_Tributacao_Saida->AfterOpen = [](db::Query& q) {
        for (const char* c : {"BASE_CALCULO", "IMPOSTO_DEBITADO"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral("0.00");
        q.FieldByName(QStringLiteral("ALIQUOTA"))->DisplayFormat = QStringLiteral("0.0000");
    };
    DS_Tributacao_Saida = fonte(Q_Tributacao_Saida);
    Q_Totais = consulta("Q_Totais", "");
    Q_Totais_MetodoC = consulta("Q_Totais_MetodoC", "");
    CriaConsultasTotais();
    const auto titulos = [this](const char* nome, const char* resto) {
        return CriaConsulta(this, QString::fromLatin1(nome), SqlTitulos(resto));
    };
    Q_Titulos = titulos("Q_Titulos", kTitulos);
    // FormShow copies this query's SQL into Q_Titulos when the company is an industry. The grid,
    // DS_Titulos and the AfterOpen handler then stay on one query whichever text it runs.
    Q_Titulos_MetodoC = titulos("Q_Titulos_MetodoC", kTitulosMetodoC);
    Q_Titulos->AfterOpen = [this](db::Query&) { Q_TitulosAfterOpen(); };
    DS_Titulos = fonte(Q_Titulos);
    // Counts the items of the shipment that belong to the order with the given number. DBEdit4Exit
    // takes zero as "this order is not in the shipment".
    Q_ValidaPedido = consulta("Q_ValidaPedido", R"(SELECT /*PRG#4493*/ COUNT(*) QUANTIDADE
  FROM TARVO_VEN.ITEM_ROMANEIO I
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
 WHERE I.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND P.NUMERO_PEDIDO = :numero_pedido)");
}

// Builds the top panel. Fields with an empty label, such as the client's name, stand beside the
// field they complete. The search buttons are made after the edits because their position is taken
// from them.
void TF_Faturamento_Nota_Saida::CriaCabecalho()
{
    Panel_Cabecalho = new ui::Panel(this, QStringLiteral("Panel_Cabecalho"));
    Panel_Cabecalho->SetAlign(ui::Align::alTop);
    Panel_Cabecalho->resize(width(), 132);
    QWidget* p = Panel_Cabecalho;
    CriaCamposNota(p, {{&DBEdit1, "DBEdit1", "Número", "NOTA_SAIDA", 8, 4, 80},
                       {&DBEdit2, "DBEdit2", "Espécie", "ESPECIE", 96, 4, 60},
                       {&DBEdit3, "DBEdit3", "Série", "SERIE", 164, 4, 40},
                       {&DBEdit4, "DBEdit4", "Pedido", "NUMERO_PEDIDO", 212, 4, 90},
                       {&DBEdit5, "DBEdit5", "", "RAZAO_SOCIAL", 330, 4, 330},
                       {&DBEdit6, "DBEdit6", "Cliente", "CODIGO_CLIENTE", 8, 46, 80},
                       {&DBEdit7, "DBEdit7", "Categoria Nota", "SEQUENCIAL_CATEGORIA_PEDIDO", 120, 46, 70},
                       {&DBEdit8, "DBEdit8", "", "DESCRICAO_CATEGORIA", 218, 46, 250},
                       {&DBEdit9, "DBEdit9", "Emissão", "DATA_EMISSAO", 480, 46, 86},
                       {&DBEdit10, "DBEdit10", "Saída", "DATA_SAIDA", 574, 46, 86},
                       {&DBEdit11, "DBEdit11", "Selo Fiscal", "SELO_FISCAL_NUMERO", 8, 88, 110},
                       {&DBEdit12, "DBEdit12", "", "SELO_FISCAL_DIGITO", 122, 88, 30},
                       {&DBEdit13, "DBEdit13", "Série", "SELO_FISCAL_SERIE", 160, 88, 50}});
    b_pedido = BotaoPesquisa(p, "b_pedido", DBEdit4);
    b_cliente = BotaoPesquisa(p, "b_cliente", DBEdit6);
    b_categoria = BotaoPesquisa(p, "b_categoria", DBEdit7);
    // CriaCamposNota keeps no pointer to its labels, so these two are found by name. FormShow
    // shows or hides them with the fiscal seal's edits; renaming DBEdit11 or DBEdit13 would leave
    // the pointers null.
    lb_selo = p->findChild<ui::Label*>(QStringLiteral("lb_DBEdit11"));
    lb_serie_selo = p->findChild<ui::Label*>(QStringLiteral("lb_DBEdit13"));
    // These two hold descriptions looked up from the code beside them, so they are closed to
    // typing.
    for (ui::DBEdit* e : {DBEdit5, DBEdit8})
        AjustaControleEdicaoBool(e, false);
}

void TF_Faturamento_Nota_Saida::CriaItens()
{
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("&Itens"));
    b_adiciona = Botao(TabSheet1, "b_adiciona", "&Adiciona", 4, 4);
    b_modifica = Botao(TabSheet1, "b_modifica", "&Modifica", 108, 4);
    b_exclui = Botao(TabSheet1, "b_exclui", "&Exclui", 212, 4);
    DBGrid1 = GradeLeitura(TabSheet1, "DBGrid1", DS_Item_Saida, QRect(4, 32, 836, 200),
                           {{"CODIGO_PRODUTO", "Produto", 60},
                            {"DESCRICAO_PRODUTO", "Descrição", 196},
                            {"QUANTIDADE", "Qtde", 75},
                            {"PESO", "Peso", 75},
                            {"DESCRICAO_TIPO_UNIDADE", "Unidade", 60},
                            {"VALOR_UNITARIO", "Valor Unitário", 92},
                            {"VALOR_UNITARIO_PAUTA", "Valor Unit. Pauta", 110},
                            {"DESCONTO", "Desc. (%)", 66},
                            {"VALOR_TOTAL", "Valor Total", 84}});
    GroupBox_Volumes = Grupo(TabSheet1, "GroupBox_Volumes", "&Características dos Volumes", QRect(4, 238, 560, 64));
    CriaCamposNota(GroupBox_Volumes, {{&DBEdit14, "DBEdit14", "Espécie", "ESPECIE_VOLUMES", 8, 18, 90},
                                      {&DBEdit15, "DBEdit15", "Quantidade", "QUANTIDADE_VOLUMES", 106, 18, 80},
                                      {&DBEdit16, "DBEdit16", "Marca", "MARCA", 194, 18, 120},
                                      {&DBEdit17, "DBEdit17", "Peso Líquido", "PESO_LIQUIDO", 322, 18, 110},
                                      {&DBEdit18, "DBEdit18", "Peso Bruto", "PESO_BRUTO", 440, 18, 110}});
    CriaCamposNota(TabSheet1, {{&DBEdit19, "DBEdit19", "Total Produtos", "TOTAL_PRODUTOS", 600, 254, 130}});
    // Shows the same TOTAL_PRODUTOS column as DBEdit24 on the values page, and like it is closed
    // to typing.
    AjustaControleEdicaoBool(DBEdit19, false);
    DBMemo1 = MemoNota(TabSheet1, "DBMemo1", "&Observação Corpo", "OBSERVACOES_CORPO", QRect(4, 306, 836, 84));
}

void TF_Faturamento_Nota_Saida::CriaTransporte()
{
    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Trans&porte"));
    CriaCamposNota(TabSheet2, {{&DBEdit20, "DBEdit20", "Transportadora", "SEQUENCIAL_TRANSPORTADORA", 8, 8, 80},
                               {&DBEdit21, "DBEdit21", "", "RAZAO_SOCIAL_TRANSPORTADORA", 116, 8, 360},
                               {&DBEdit22, "DBEdit22", "Valor Frete", "FRETE", 8, 54, 110},
                               {&DBEdit23, "DBEdit23", "Alíquota Frete", "ALIQUOTA_FRETE", 284, 54, 80}});
    b_transportadora = BotaoPesquisa(TabSheet2, "b_transportadora", DBEdit20);
    AjustaControleEdicaoBool(DBEdit21, false);
    auto* pct = new ui::Label(TabSheet2, QStringLiteral("lb_percentual_frete"), QStringLiteral("%"));
    pct->SetBounds(368, 74, 16, 16);
    DBRadioGroup1 = new ui::DBRadioGroup(TabSheet2, QStringLiteral("DBRadioGroup1"), QStringLiteral("Tipo Frete"));
    DBRadioGroup1->SetItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    // The stored values pair with the captions by position: CIF writes "C" and FOB writes "F" to
    // TIPO_FRETE. Both lists have to keep the same order and length.
    DBRadioGroup1->SetValues({QStringLiteral("C"), QStringLiteral("F")});
    DBRadioGroup1->SetColumns(2);
    DBRadioGroup1->SetBounds(126, 50, 150, 60);
    DBRadioGroup1->setProperty("coluna_nota", QStringLiteral("TIPO_FRETE"));
}

void TF_Faturamento_Nota_Saida::CriaValores()
{
    TabSheet3 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("&Valores"));
    auto* totais = Grupo(TabSheet3, "GroupBox_Totais", "Totais Nota", QRect(4, 4, 190, 170));
    CriaCamposNota(totais, {{&DBEdit24, "DBEdit24", "Produtos", "TOTAL_PRODUTOS", 8, 18, 170},
                            {&DBEdit25, "DBEdit25", "Descontos", "", 8, 66, 170},
                            {&DBEdit26, "DBEdit26", "Total", "VALOR_TOTAL", 8, 114, 170}});
    // This edit has no note column, so VinculaNota skips it. It is bound here, once, to the
    // discount total query, which PageControl1Change reads again when the page changes.
    DBEdit25->SetDataSource(DS_Total_Desconto);
    DBEdit25->SetDataField(QStringLiteral("TOTAL_DESCONTO"));
    for (ui::DBEdit* e : {DBEdit24, DBEdit25, DBEdit26})
        AjustaControleEdicaoBool(e, false);

    auto* descontos = Grupo(TabSheet3, "GroupBox_Descontos", "&Descontos", QRect(200, 4, 320, 170));
    b_adiciona_desconto = Botao(descontos, "b_adiciona_desconto", "A&diciona", 8, 18, 96);
    b_modifica_desconto = Botao(descontos, "b_modifica_desconto", "Modi&fica", 108, 18, 96);
    b_exclui_desconto = Botao(descontos, "b_exclui_desconto", "E&xclui", 208, 18, 96);
    DBGrid_Desconto = new ui::DbGrid(descontos, QStringLiteral("DBGrid_Desconto"), DS_Desconto_Nota);
    DBGrid_Desconto->SetBounds(8, 46, 304, 116);
    // The pick list offers descriptions, but Upd_Desconto_Nota writes the TIPO code. Choosing a
    // text in this column does not by itself put a value in the column that is stored.
    DBGrid_Desconto->AddColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 150)
        ->SetPickList({QStringLiteral("Promocional"), QStringLiteral("Especial"), QStringLiteral("Concedido"),
                       QStringLiteral("Troca")});
    DBGrid_Desconto->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110);

    auto* trib = Grupo(TabSheet3, "GroupBox_Tributacao", "&Tributação de Impostos", QRect(4, 178, 836, 190));
    CriaCamposNota(trib, {{&DBEdit27, "DBEdit27", "Natureza Operação", "CODIGO_NATUREZA_OPERACAO", 8, 18, 90},
                          {&DBEdit28, "DBEdit28", "", "DESCRICAO_NATUREZA_OPERACAO", 104, 18, 380}});
    for (ui::DBEdit* e : {DBEdit27, DBEdit28})
        AjustaControleEdicaoBool(e, false);
    b_gerar = Botao(trib, "b_gerar", "Gerar", 728, 34);
    DBGrid_Tributacao = GradeLeitura(trib, "DBGrid_Tributacao", DS_Tributacao_Saida, QRect(8, 64, 820, 118),
                                     {{"DESCRICAO_IMPOSTO", "Imposto", 130},
                                      {"TIPO_TRIBUTACAO", "Tributação", 110},
                                      {"CODIGO_NATUREZA_OPERACAO", "Natureza Operação", 120},
                                      {"BASE_CALCULO", "Base Cálculo", 120},
                                      {"ALIQUOTA", "Alíquota", 90},
                                      {"IMPOSTO_DEBITADO", "Valor", 120}});

    DBMemo2 = MemoNota(TabSheet3, "DBMemo2", "&Observações", "OBSERVACOES", QRect(526, 4, 314, 170));
}

void TF_Faturamento_Nota_Saida::CriaTitulos()
{
    TabSheet4 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("Tít&ulos"));
    QWidget* p = TabSheet4;
    // One row of the titles page: a code edit, its search button and a label for the description.
    // The members are pointers to the form's own pointers, so the loop below can fill them.
    struct Codigo
    {
        ui::Edit** edit;
        const char* nome;
        const char* rotulo;
        ui::SpeedButton** botao;
        const char* nomeBotao;
        ui::Label** descricao;
        const char* nomeDescricao;
        int y;
    };
    // The three rows stand 26 apart. The edits are plain ones, not bound to the note, so what is
    // typed here does not reach the note's record through a data source. The button is made after
    // the edit's bounds are set because BotaoPesquisa reads them.
    for (const Codigo& c : {Codigo{&Edit1, "Edit1", "Espécie Cobrança", &b_especie, "b_especie", &lb_especie,
                                   "lb_especie", 4},
                            Codigo{&Edit2, "Edit2", "Agente Venda", &b_agente, "b_agente", &lb_agente, "lb_agente", 30},
                            Codigo{&Edit3, "Edit3", "Condição Pagamento", &b_condicao, "b_condicao", &lb_condicao,
                                   "lb_condicao", 56}}) {
        auto* l = new ui::Label(p, QStringLiteral("lb_") + QLatin1String(c.nome), QString::fromUtf8(c.rotulo));
        l->SetBounds(8, c.y + 4, 132, 16);
        *c.edit = new ui::Edit(p, QString::fromLatin1(c.nome));
        (*c.edit)->SetBounds(144, c.y, 80, 22);
        *c.botao = BotaoPesquisa(p, c.nomeBotao, *c.edit);
        *c.descricao = new ui::Label(p, QString::fromLatin1(c.nomeDescricao));
        (*c.descricao)->SetBounds(256, c.y + 4, 400, 16);
    }
    // Zero stands for no payment condition; FormShow puts the same value back for a note that has
    // none.
    Edit3->SetText(QStringLiteral("0"));
    b_GerarTitulo = Botao(p, "b_GerarTitulo", "G&erar Títulos ", 4, 84, 120);
    b_adicionartitulo = Botao(p, "b_adicionartitulo", "Adiciona&r Títulos", 128, 84, 120);
    b_modificartitulo = Botao(p, "b_modificartitulo", "&Modificar Títu&los", 252, 84, 120);
    DBGrid_Titulos = GradeLeitura(p, "DBGrid_Titulos", DS_Titulos, QRect(4, 112, 836, 260),
                                  {{"CODIGO_BANCO", "Banco", 50},
                                   {"DATA_EMISSAO", "Data Emissão", 90},
                                   {"DATA_VENCIMENTO", "Vencimento", 90},
                                   {"NUMERO_TITULO", "Número Título", 110},
                                   {"VALOR", "Valor", 100},
                                   {"CODIGO_EMPENHO", "Empenho", 80},
                                   {"DATA_BAIXA", "Data Baixa", 90},
                                   {"VALOR_RECEBIDO", "Valor Recebido", 100}});
    DBGrid_Titulos->ColumnByField(QStringLiteral("VALOR"))->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    PopupMenu_Titulos = new ui::PopupMenu(this, QStringLiteral("PopupMenu_Titulos"));
    GerarTitulos1 = new ui::MenuItem(PopupMenu_Titulos, QStringLiteral("GerarTitulos1"), QStringLiteral("Gerar Títulos"),
                                     QKeySequence(Qt::CTRL | Qt::Key_G));
    AdicionarTitulos1 = new ui::MenuItem(PopupMenu_Titulos, QStringLiteral("AdicionarTitulos1"),
                                         QStringLiteral("Adicionar Títulos"), QKeySequence(Qt::Key_Insert));
    ModificarTitulos1 = new ui::MenuItem(PopupMenu_Titulos, QStringLiteral("ModificarTitulos1"),
                                         QStringLiteral("Modificar Títulos"), QKeySequence(Qt::Key_Return));
    DBGrid_Titulos->SetPopupMenu(PopupMenu_Titulos);

    // The tab switches: shortcuts of the window, in no menu.
    const auto aba = [this](ui::MenuItem*& item, const char* nome, Qt::Key tecla, ui::TabSheet* pagina) {
        // The object name also serves as the item's text, since no menu displays it. The Alt
        // letters match the underlined ones in the tab captions: I, P, V and U.
        item = new ui::MenuItem(this, QString::fromLatin1(nome), QString::fromLatin1(nome), QKeySequence(Qt::ALT | tecla));
        // Window scope lets the shortcut work wherever the focus is inside the window. As no menu
        // holds the item, addAction is what attaches it to the window; without it the key would do
        // nothing.
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item);
        // The page handler is called directly, so the discount total is read again for a keyboard
        // switch without relying on the page control to raise its own event. The page is captured
        // by value because the lambda outlives this call.
        item->OnClick = [this, pagina] {
            PageControl1->SetActivePage(pagina);
            PageControl1Change();
        };
    };
    aba(Itens1, "Itens1", Qt::Key_I, TabSheet1);
    aba(Transporte1, "Transporte1", Qt::Key_P, TabSheet2);
    aba(Valores1, "Valores1", Qt::Key_V, TabSheet3);
    aba(Ttulos1, "Ttulos1", Qt::Key_U, TabSheet4);
}

// Connects controls and queries to the methods. It dereferences the controls of each page, so it
// can run only after all the Cria methods of the pages. The handlers capture this and so are valid
// only as long as the window.
void TF_Faturamento_Nota_Saida::LigaEventos()
{
    DBEdit4->OnExit = [this] { DBEdit4Exit(); };
    DBEdit6->OnExit = [this] { DBEdit6Exit(); };
    DBEdit7->OnExit = [this] { DBEdit7Exit(); };
    DBEdit20->OnExit = [this] { DBEdit20Exit(); };
    // The freight value and its rate both enter the recalculation, so leaving either field starts
    // it.
    DBEdit22->OnExit = [this] { Atualiza_Totais(); };
    DBEdit23->OnExit = [this] { Atualiza_Totais(); };
    Edit1->OnExit = [this] { Edit1Exit(); };
    Edit2->OnExit = [this] { Edit2Exit(); };
    Edit3->OnExit = [this] { Edit3Exit(); };
    // Pairs each code field with the button that opens its search, so that the search key can act
    // for the button. A new searchable field needs its pair here as well as its OnClick below.
    const std::pair<ui::ControlBase*, ui::SpeedButton*> buscas[] = {
        {DBEdit4, b_pedido}, {DBEdit6, b_cliente}, {DBEdit7, b_categoria}, {DBEdit20, b_transportadora},
        {Edit1, b_especie},  {Edit2, b_agente},    {Edit3, b_condicao}};
    for (const auto& [campo, botao] : buscas)
        TeclaPesquisa(campo, botao, true);
    b_pedido->OnClick = [this] { b_pedidoClick(); };
    b_cliente->OnClick = [this] { b_clienteClick(); };
    b_categoria->OnClick = [this] { b_categoriaClick(); };
    b_transportadora->OnClick = [this] { b_transportadoraClick(); };
    b_especie->OnClick = [this] { b_especieClick(); };
    b_agente->OnClick = [this] { b_agenteClick(); };
    b_condicao->OnClick = [this] { b_condicaoClick(); };
    b_adiciona_desconto->OnClick = [this] { b_adiciona_descontoClick(); };
    b_modifica_desconto->OnClick = [this] { b_modifica_descontoClick(); };
    b_exclui_desconto->OnClick = [this] { b_exclui_descontoClick(); };
    Q_Desconto_Nota->AfterInsert = [this](db::Query& q) { Q_Desconto_NotaAfterInsert(q); };
    Q_Desconto_Nota->BeforePost = [this](db::Query& q) { Q_Desconto_NotaBeforePost(q); };
    Q_Desconto_Nota->AfterPost = [this](db::Query& q) { Q_Desconto_NotaAfterPost(q); };
    b_gerar->OnClick = [this] { b_gerarClick(); };
    b_GerarTitulo->OnClick = [this] { b_GerarTituloClick(); };
    b_adicionartitulo->OnClick = [this] { b_adicionartituloClick(); };
    b_modificartitulo->OnClick = [this] { b_modificartituloClick(); };
    DBGrid_Titulos->OnDblClick = [this] { b_modificartituloClick(); };
    const std::pair<ui::MenuItem*, ui::SpeedButton*> menu[] = {
        {GerarTitulos1, b_GerarTitulo}, {AdicionarTitulos1, b_adicionartitulo}, {ModificarTitulos1, b_modificartitulo}};
    // The menu entries press the page's buttons instead of calling the methods, so both follow one
    // enabled state. That state is tested again on the click because OnPopup updates the entries
    // only when the menu opens, while a shortcut can arrive without it. The copy botao = botao is
    // needed because older C++ standards do not let a lambda capture a structured binding by name.
    for (const auto& [item, botao] : menu)
        item->OnClick = [botao = botao] {
            if (botao->Enabled())
                botao->Click();
        };
    // The entries take the buttons' state each time the menu opens, as it may have changed since
    // the last time.
    PopupMenu_Titulos->OnPopup = [this] {
        GerarTitulos1->SetEnabled(b_GerarTitulo->Enabled());
        AdicionarTitulos1->SetEnabled(b_adicionartitulo->Enabled());
        ModificarTitulos1->SetEnabled(b_modificartitulo->Enabled());
    };
    PageControl1->OnChange = [this] { PageControl1Change(); };
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { OrdenaPorColuna(DBGrid1, coluna); };
}

// --- the note ---------------------------------------------------------------------------------

db::Query& TF_Faturamento_Nota_Saida::Nota() const
{
    // The note being shown: the dataset given as MainTable, or else the list's own query. With
    // neither present this would dereference null, so code that may run without a note asks
    // TemNota first.
    return MainTable ? *MainTable : *F_Nota_Faturada->Q_Nota_Fiscal;
}

// The key that ties the detail queries to the note; AbreNaNota passes it as their parameter.
QVariant TF_Faturamento_Nota_Saida::ChaveNota() const
{
    return Nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
}

bool TF_Faturamento_Nota_Saida::TemNota() const
{
    // The left side has to come first: it makes sure Nota() has something to refer to before its
    // state is asked for.
    return (MainTable || F_Nota_Faturada) && Nota().Active();
}

bool TF_Faturamento_Nota_Saida::Industria() const
{
    // The list's line of business is preferred when it is filled, which saves a lookup. Otherwise
    // it is fetched for the company of the note. The answer chooses the item query, the title
    // query and whether an order is checked against the shipment.
    if (F_Nota_Faturada && !F_Nota_Faturada->ramo_atividade.isEmpty())
        return F_Nota_Faturada->Industria();
    const QString ramo = RetornaRamoAtividade(Nota().FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
    return ramo == QLatin1String("FRIG") || ramo == QLatin1String("SOAP");
}

// Saves a note that is being changed and returns it to edit state, so the user can go on typing. A
// note that is only being viewed is left untouched, neither saved nor put into edit.
void TF_Faturamento_Nota_Saida::GravaEEdita()
{
    const db::DataSetState estado = Nota().State();
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert) {
        Grava();
        Nota().Edit();
    }
}

void TF_Faturamento_Nota_Saida::AbreNaNota(db::Query& q)
{
    // Closing first makes the query run again with the new key instead of keeping the rows of the
    // previous note. The query must have a parameter named sequencial_nota_saida. The titles also
    // depend on the order, so FormShow opens them through AbreTitulos.
    q.Close();
    q.ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = ChaveNota();
    q.Open();
}

// Binds to the list's data source the controls marked with a "coluna_nota" property. findChildren
// goes down through the sheets and group boxes, so a new field only needs the property to be
// included. This waits until showing because the list's source may not exist at construction;
// without a list the controls stay unbound.
void TF_Faturamento_Nota_Saida::VinculaNota()
{
    db::DataSource* fonte = F_Nota_Faturada ? F_Nota_Faturada->DS_Nota_Fiscal : nullptr;
    if (!fonte)
        return;
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString coluna = w->property("coluna_nota").toString();
        if (coluna.isEmpty())
            continue;
        // The three control classes are told apart by cast and get the same source and column. A
        // marked control of another class would be passed over silently, so a new kind needs its
        // own branch.
        if (auto* e = dynamic_cast<ui::DBEdit*>(w)) {
            e->SetDataSource(fonte);
            e->SetDataField(coluna);
        } else if (auto* m = dynamic_cast<ui::DBMemo*>(w)) {
            m->SetDataSource(fonte);
            m->SetDataField(coluna);
        } else if (auto* r = dynamic_cast<ui::DBRadioGroup*>(w)) {
            r->SetDataSource(fonte);
            r->SetDataField(coluna);
        }
    }
}

// Closes the header and freight fields and the buttons that change items, order, client, category
// or discounts. This is the starting state of each showing; FormShow opens the controls again only
// for a shipment whose distribution query returns no quantity.
void TF_Faturamento_Nota_Saida::DesabilitaAlteracoes()
{
    for (ui::DBEdit* e : {DBEdit22, DBEdit23, DBEdit1, DBEdit9, DBEdit10, DBEdit4, DBEdit6, DBEdit7})
        AjustaControleEdicaoBool(e, false);
    for (ui::SpeedButton* b : {b_adiciona, b_modifica, b_exclui, b_pedido, b_cliente, b_categoria,
                               b_adiciona_desconto, b_modifica_desconto, b_exclui_desconto})
        b->SetEnabled(false);
}

void TF_Faturamento_Nota_Saida::FormShow()
{
    // The fields are bound and closed before the base class shows the window. The queries follow,
    // since they take their key from the note, and the enabling rules come near the end because
    // they override what was set before.
    VinculaNota();
    FirstTabField = DBEdit1;
    DesabilitaAlteracoes();
    TF_DetailGrid2::FormShow();

    plano_contas_unificado = BuscaValorConfig(QStringLiteral("plano_contas_unificado")).toInt();
    // The CODIGO_EMPENHO column stays the same; only its heading changes, to "Conta Contábil" when
    // the setting is 1.
    DBGrid_Titulos->ColumnByField(QStringLiteral("CODIGO_EMPENHO"))
        ->SetTitle(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));

    // The window may have shown a note of the other kind of company before.
    const bool industria = Industria();
    EscolheConsultaItens(industria);
    AbreNaNota(*Q_Item_Saida);
    AbreNaNota(*Q_Tributacao_Saida);
    AbreNaNota(*Q_Desconto_Nota);
    AbreNaNota(*Q_Total_Desconto);

    Q_Titulos->Close();
    // The text is set for both kinds of company, not only for industries, so the SQL of a
    // previously shown note does not remain. It is replaced while the query is closed, and
    // AbreTitulos then opens it.
    Q_Titulos->SQL = industria ? Q_Titulos_MetodoC->SQL.Text() : SqlTitulos(kTitulos);
    AbreTitulos();
    if (industria)
        for (ui::DBEdit* e : {DBEdit2, DBEdit3})
            e->SetEnabled(false);

    db::Query& n = Nota();
    // The note stores the key of the payment condition, while Edit3 holds the code the user types.
    // The key is translated to the code, and Edit3Exit then runs as if the code had been typed. A
    // null condition becomes "0" with an empty description, which also clears what an earlier note
    // left there.
    const QVariant condicao = n.FieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value();
    if (condicao.isNull()) {
        Edit3->SetText(QStringLiteral("0"));
        lb_condicao->SetCaption(QString());
    } else {
        Edit3->SetText(BuscaCampo(QStringLiteral("TARVO_VEN.CONDICAO_PAGAMENTO"),
                                  QStringLiteral("Codigo_Condicao_Pagamento"),
                                  QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), {}, condicao)
                           .toString());
        Edit3Exit();
    }

    // Remembers the order the note was shown with. DBEdit4Exit compares against it, so merely
    // passing through the field does not look up the order or replace the category.
    numero_pedido = n.FieldByName(QStringLiteral("NUMERO_PEDIDO"))->AsString();
    PageControl1->SetActivePage(TabSheet1);

    if (F_Nota_Faturada && F_Nota_Faturada->Romaneio.Distribuido()) {
        db::Query& distribuido = *F_Nota_Faturada->Q_Distribuido;
        distribuido.Close();
        distribuido.ParamByName(QStringLiteral("romaneio"))->Value = F_Nota_Faturada->Romaneio.sequencial_romaneio;
        distribuido.Open();
        // A quantity of zero or less means the controls may be opened; with 1 or more the closed
        // state stands and only the exit button is enabled. HabilitaControles acts on the whole
        // window, so the descriptions and totals have to be closed again after it, and
        // Q_TitulosAfterOpen runs once more for the title controls it may have changed.
        if (distribuido.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat() <= 0) {
            HabilitaControles(this, true);
            for (ui::DBEdit* e : {DBEdit5, DBEdit8, DBEdit19, DBEdit21, DBEdit24, DBEdit25, DBEdit26, DBEdit27, DBEdit28})
                AjustaControleEdicaoBool(e, false);
            Q_TitulosAfterOpen();
        } else {
            B_Sair->SetEnabled(true);
        }
    }

    const QVariant selo = BuscaCampo(QStringLiteral("TARVO_VEN.PARAMETROS"), QStringLiteral("UTILIZA_SELO_FISCAL"),
                                     QStringLiteral("CODIGO_EMPRESA"), {},
                                     n.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    // Only the value 1 turns the seal on; a company without the parameter gives a null, which
    // converts to 0 and hides it.
    const bool comSelo = selo.toInt() == 1;
    // isVisibleTo ignores whether the window itself is already on screen, which isVisible would
    // not. The panel is resized only when the setting differs from the last showing: it goes from
    // 132 to 110 when the seal is hidden and back to 132 when it returns. Without the comparison
    // each showing would shrink it by another 22.
    const bool mostrava = DBEdit11->isVisibleTo(this);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit11, DBEdit12, DBEdit13, lb_selo, lb_serie_selo})
        w->setVisible(comSelo);
    if (mostrava != comSelo)
        Panel_Cabecalho->resize(Panel_Cabecalho->width(), Panel_Cabecalho->height() + (comSelo ? 22 : -22));
}

void TF_Faturamento_Nota_Saida::FormClose(ui::CloseAction& Action)
{
    // The base class decides first. If it refuses the close, nothing below may run, because the
    // window stays open with its edits in progress.
    TF_DetailGrid2::FormClose(Action);
    if (Action == ui::CloseAction::caNone)
        return;
    // A discount row still being typed is posted so that it is not lost on closing. The note is
    // then put in edit state and saved after it, since the discount belongs to the note.
    if (Q_Desconto_Nota->State() == db::DataSetState::Edit || Q_Desconto_Nota->State() == db::DataSetState::Insert) {
        Q_Desconto_Nota->Post();
        Nota().Edit();
        Grava();
    }
    if (!F_Nota_Faturada)
        return;
    TF_Nota_Faturada& lista = *F_Nota_Faturada;
    // The list is brought up to date with what changed here: its total is read again for the
    // note's shipment and written to its label. The mask forces a digit before the point and two
    // after it, so zero shows as 0.00.
    lista.novo_registro = 0;
    lista.Q_Total->Close();
    lista.Q_Total->ParamByName(QStringLiteral("romaneio"))->Value =
        Nota().FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->Value();
    lista.Q_Total->Open();
    lista.lb_valor_total->SetCaption(db::FormatFloat(
        QStringLiteral("###,###,##0.00"), lista.Q_Total->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat()));
}

void TF_Faturamento_Nota_Saida::PageControl1Change()
{
    // The page can change while no note is open, for instance by a shortcut, and asking for the
    // key then would fail. With a note, the discount total is read again so that the values page
    // shows discounts entered meanwhile.
    if (TemNota())
        AbreNaNota(*Q_Total_Desconto);
}

// --- header and transport ---------------------------------------------------------------------

void TF_Faturamento_Nota_Saida::DBEdit4Exit()
{
    // Leaving the order number settles the order key and the category. An empty number frees the
    // category, an order outside the shipment is refused, an unchanged number stops here, and a
    // new one is looked up. The category is taken from the order and locked, or freed when no
    // order is found.
    db::Query& n = Nota();
    const QString numero = n.FieldByName(QStringLiteral("NUMERO_PEDIDO"))->AsString().trimmed();
    // Freeing the category also clears it, so the one from a former order does not remain. Locking
    // changes no value, which lets the last line of this method lock what was just copied from the
    // order.
    const auto categoriaLivre = [this, &n](bool livre) {
        AjustaControleEdicaoBool(DBEdit7, livre);
        b_categoria->SetEnabled(livre);
        if (livre) {
            n.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->AsFloat = 0;
            n.FieldByName(QStringLiteral("DESCRICAO_CATEGORIA"))->AsString = QString();
        }
    };
    if (numero.isEmpty()) {
        categoriaLivre(true);
        return;
    }
    // This check stands before the comparison with numero_pedido, so for an industry even an
    // unchanged number must belong to the shipment.
    if (Industria() && F_Nota_Faturada) {
        Q_ValidaPedido->Close();
        Q_ValidaPedido->ParamByName(QStringLiteral("sequencial_romaneio"))->Value =
            F_Nota_Faturada->Romaneio.sequencial_romaneio;
        Q_ValidaPedido->ParamByName(QStringLiteral("numero_pedido"))->Value = numero;
        Q_ValidaPedido->Open();
        if (Q_ValidaPedido->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger() <= 0) {
            ui::ShowMessage(QStringLiteral("O Pedido digitado não consta no Romaneio a ser Faturado !!!"));
            FocaSePuder(DBEdit4);
            // Abort leaves the method by exception after the user has been told, so neither the
            // order key nor the category is touched and callers such as b_pedidoClick stop too.
            throw platform::Abort();
        }
    }
    if (numero == numero_pedido)
        return;
    // The order is searched by number and company together, so a number used by another company is
    // not taken. The list's company is preferred, and the note's serves when there is no list.
    const double empresa = F_Nota_Faturada ? F_Nota_Faturada->Romaneio.codigo_empresa
                                           : n.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    auto pedido = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4493*/ P.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_CATEGORIA_PEDIDO,
       C.DESCRICAO
  FROM TARVO_VEN.PEDIDO P
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE P.NUMERO_PEDIDO = :numero AND P.CODIGO_EMPRESA = :empresa)"),
                                        {{QStringLiteral("numero"), numero}, {QStringLiteral("empresa"), empresa}});
    if (pedido->IsEmpty()) {
        // An unknown number is accepted: the note is left with order key 0 and the user chooses
        // the category.
        n.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat = 0;
        categoriaLivre(true);
        return;
    }
    // The positions follow the SELECT: key, category, category description. The left join lets an
    // order without a category through with nulls.
    n.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value = pedido->Fields(0)->Value();
    n.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value = pedido->Fields(1)->Value();
    n.FieldByName(QStringLiteral("DESCRICAO_CATEGORIA"))->Value = pedido->Fields(2)->Value();
    categoriaLivre(false);
}

void TF_Faturamento_Nota_Saida::b_pedidoClick()
{
    // The search offers only the orders of the current shipment, whose key comes from the list, so
    // without a list there is nothing to search.
    if (!F_Nota_Faturada)
        return;
    const QString sql = QStringLiteral(R"(SELECT /*PRG#4493*/ P.NUMERO_PEDIDO "Número", P.DATA_EMISSAO "Data Emissão",
       P.CODIGO_CLIENTE "Cliente", C.RAZAO_SOCIAL "Razão Social"
  FROM TARVO_VEN.ITEM_ROMANEIO I
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
 WHERE I.SEQUENCIAL_ROMANEIO = %1
/* Clausula WHERE */
 ORDER BY P.NUMERO_PEDIDO)")
                            .arg(db::NumberText(F_Nota_Faturada->Romaneio.sequencial_romaneio));
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant numero = F_PesquisaGlobal2->Open(sql, 1, 4, 1, pgWordSearch);
    if (numero.isNull())
        return;
    // Emptying the remembered number makes DBEdit4Exit treat the choice as new; otherwise picking
    // the same order again would return early. The number is stored only after that succeeds, so
    // after an Abort it stays empty and the next exit looks the order up again.
    numero_pedido = QString();
    Nota().FieldByName(QStringLiteral("NUMERO_PEDIDO"))->Value = numero;
    DBEdit4Exit();
    numero_pedido = numero.toString();
}

// Only the latest history row counts, with the higher id deciding between rows of the same date. A
// client blocked on one day and given another type later is therefore not blocked, nor is one with
// no history at all.
bool TF_Faturamento_Nota_Saida::ClienteBloqueado(const QVariant& codigo_cliente)
{
    auto ultimo = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4493*/ TIPO FROM TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE
 WHERE CODIGO_CLIENTE = :cliente
 ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC
 FETCH FIRST 1 ROWS ONLY)"),
                                        {{QStringLiteral("cliente"), codigo_cliente}});
    return !ultimo->IsEmpty() && ultimo->Fields(0)->AsString() == QLatin1String("B");
}

void TF_Faturamento_Nota_Saida::DBEdit6Exit()
{
    db::Query& n = Nota();
    const QVariant cliente = n.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    // Without a client there is nothing to check, and the name already in the note is left as it
    // is.
    if (cliente.isNull())
        return;
    // The test comes before the name is filled in. For a blocked client the focus returns to the
    // code and Abort stops whatever was running, so RAZAO_SOCIAL keeps its earlier value.
    if (ClienteBloqueado(cliente)) {
        ui::MessageDlg(QStringLiteral("Não é possível realizar esta operação com um cliente bloqueado !"), ui::mtError,
                       {ui::mbOK});
        FocaSePuder(DBEdit6);
        throw platform::Abort();
    }
    n.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value =
        BuscaCampo(QStringLiteral("TARVO_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_CLIENTE"),
                   {}, cliente);
}

void TF_Faturamento_Nota_Saida::b_clienteClick()
{
    // Leaves out blocked clients by the same latest-row rule as ClienteBloqueado, so the two have
    // to change together. The NVL to a blank is needed for clients with no history: comparing null
    // with 'B' is not true, and they would drop out of the search.
    QString sql = QStringLiteral(R"(SELECT /*PRG#4493*/ C.NOME_FANTAZIA "Fantasia", C.RAZAO_SOCIAL "Razão Social",
       C.CODIGO_CLIENTE "Código"
  FROM TARVO_FIN.CLIENTE C
 WHERE NVL((SELECT H.TIPO FROM TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE
             ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC FETCH FIRST 1 ROWS ONLY), ' ') <> 'B')");
    const QVariant pedido = Nota().FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    // The restriction applies only when the note has an order and the calculation setting is not
    // METODO_C. A null order key converts to 0 and so leaves the search open to all unblocked
    // clients.
    if (BuscaValorConfig(QStringLiteral("calculo_faturamento")).toString().trimmed() != QLatin1String("METODO_C") &&
        pedido.toDouble() > 0) {
        // Only the clients of the order's representative.
        sql += QStringLiteral(R"(
   AND C.CODIGO_CLIENTE IN (SELECT CR.CODIGO_CLIENTE FROM TARVO_FIN.CLIENTE_REPRESENTANTE CR
                             JOIN TARVO_VEN.PEDIDO P ON P.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
                            WHERE P.SEQUENCIAL_PEDIDO = %1))")
                   .arg(db::NumberText(pedido.toDouble()));
    }
    // The ordering is added last because the optional condition above still belongs to the WHERE
    // clause.
    sql += QStringLiteral("\n/* Clausula WHERE */\n ORDER BY C.RAZAO_SOCIAL");
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant cliente = F_PesquisaGlobal2->Open(sql, 3, 2, 1, pgWordSearch);
    if (cliente.isNull())
        return;
    Nota().FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value = cliente;
    // Goes through the exit method so that a searched client gets the same block check and name
    // lookup as a typed one.
    DBEdit6Exit();
}

namespace {

// What the shared lookup and search need to know of a table: its name, key column and description
// column.
struct Registro
{
    const char* tabela;
    const char* chave;
    const char* descricao;
    const char* titulo; // of the description in the search
};

const Registro& RegistroDe(TF_Faturamento_Nota_Saida::Cadastro cadastro)
{
    // The enumerator's number is the index, so the rows must follow the order in which Cadastro
    // declares them. A new enumerator needs its row at the same position; without one, the index
    // would read past the end of the array.
    static const Registro registros[] = {
        {"TARVO_VEN.CATEGORIA_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO", "Descrição"},
        {"TARVO_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "Razão Social"},
        {"TARVO_FIN.ESPECIE_COBRANCA", "ID_ESPECIE_COBRANCA", "DESCRICAO", "Descrição"},
        {"TARVO_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL", "Nome"},
    };
    return registros[int(cadastro)];
}

} // namespace

// Finds the description for a typed code. The exit methods store the result in the note as it
// comes.
QVariant TF_Faturamento_Nota_Saida::DescricaoDoCodigo(Cadastro cadastro, const QVariant& codigo)
{
    const Registro& r = RegistroDe(cadastro);
    return BuscaCampo(QLatin1String(r.tabela), QLatin1String(r.descricao), QLatin1String(r.chave), {}, codigo);
}

QVariant TF_Faturamento_Nota_Saida::PesquisaCodigo(Cadastro cadastro)
{
    const Registro& r = RegistroDe(cadastro);
    // The names come from the fixed table above, and only the searched words are a bound
    // parameter. For Transportadora the text selects SEQUENCIAL_TRANSPORTADORA and RAZAO_SOCIAL,
    // filtered and ordered by RAZAO_SOCIAL. Passing all the arguments in one arg call replaces the
    // markers together, and %2 is filled in at each of its three places.
    return AbrePesquisaGlobal(QStringLiteral("SELECT /*PRG#4493*/ %1 \"Código\", %2 \"%3\" FROM %4 "
                                             "WHERE %2 LIKE :wordsearch ORDER BY %2")
                                  .arg(QLatin1String(r.chave), QLatin1String(r.descricao), QString::fromUtf8(r.titulo),
                                       QLatin1String(r.tabela)),
                              1, true);
}

void TF_Faturamento_Nota_Saida::DBEdit7Exit()
{
    db::Query& n = Nota();
    n.FieldByName(QStringLiteral("DESCRICAO_CATEGORIA"))->Value =
        DescricaoDoCodigo(Cadastro::Categoria, n.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value());
}

void TF_Faturamento_Nota_Saida::b_categoriaClick()
{
    const QVariant categoria = PesquisaCodigo(Cadastro::Categoria);
    // Cancelling the search leaves the category alone and also starts no item.
    if (categoria.isNull())
        return;
    Nota().FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value = categoria;
    DBEdit7Exit();
    // A category chosen here starts the note's first item.
    b_adiciona->Click();
}

// Keeps the carrier's name in step with its code, whether the code was typed or chosen by
// b_transportadoraClick.
void TF_Faturamento_Nota_Saida::DBEdit20Exit()
{
    db::Query& n = Nota();
    n.FieldByName(QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"))->Value = DescricaoDoCodigo(
        Cadastro::Transportadora, n.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"))->Value());
}

void TF_Faturamento_Nota_Saida::b_transportadoraClick()
{
    const QVariant transportadora = PesquisaCodigo(Cadastro::Transportadora);
    if (transportadora.isNull())
        return;
    // Setting the code from the program does not pass through the field's exit, so the exit method
    // is called to fill in the name.
    Nota().FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"))->Value = transportadora;
    DBEdit20Exit();
}
