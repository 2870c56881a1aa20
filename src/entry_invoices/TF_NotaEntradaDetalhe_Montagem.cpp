// The detail window's components, built once: the queries it owns, the top panel, the page "Corpo da
// Nota" with the header fields, and the item, tax and settlement pages with their grids and menus.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <utility>

// Builds the entry invoice detail window in code: the constructor creates the queries first, then
// the top panel, then the page control and its sheets. Small helpers in the unnamed namespace
// create and place one control each, and the Monta methods keep the results in the window's
// members. Data reaches the screen in two ways: grids receive their data source when they are
// created, while header controls start unbound and get their field in Vincula. Nothing here opens
// a query or connects a button. The global pointer is a QPointer, so it turns null by itself when
// the window is destroyed.
QPointer<TF_NotaEntradaDetalhe> F_NotaEntradaDetalhe;

namespace {

// Creates a caption whose width follows its text but never drops below 20 pixels. The caption goes
// through fromUtf8 because many texts carry accents.
ui::Label* rotulo(QWidget* pai, const char* texto, int x, int y)
{
    // The counter lives as long as the program, not the window: in the first window "Nota Entrada"
    // becomes Label1 and LabelDocumento becomes Label2, and a second window continues the
    // numbering. So a label kept in a member can't be found by the member's name, and adding a
    // caption shifts the names of those created after it.
    static int numero = 0;
    auto* l = new ui::Label(pai, QStringLiteral("Label%1").arg(++numero), QString::fromUtf8(texto));
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 16);
    return l;
}

// Creates an edit without a field; Vincula binds it later. The fixed height of 22 is what
// descricao and pesquisa are lined up with, so the three can share one y.
ui::DBEdit* edicao(QWidget* pai, const char* nome, int x, int y, int w)
{
    auto* e = new ui::DBEdit(pai, QString::fromLatin1(nome));
    e->SetBounds(x, y, w, 22);
    return e;
}

// Creates the read-only text that shows the description beside a code. Callers pass the y of the
// neighbouring edit: for y 20 the text takes 23 to 41, centred within the edit's 20 to 42.
ui::DBText* descricao(QWidget* pai, const char* nome, int x, int y, int w)
{
    auto* t = new ui::DBText(pai, QString::fromLatin1(nome));
    t->SetBounds(x, y + 3, w, 18);
    return t;
}

// Creates the small "..." button that follows a code field, with the hint as its only explanation.
// Callers leave 2 pixels after the edit: DBEditFornecedor starts at 420 and is 70 wide, so its
// button sits at 492.
ui::SpeedButton* pesquisa(QWidget* pai, const char* nome, const char* dica, int x, int y)
{
    auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("..."), QString::fromUtf8(dica));
    b->SetBounds(x, y, 24, 22);
    return b;
}

// Creates a button with a written caption; the same text also serves as the hint.
ui::SpeedButton* acao(QWidget* pai, const char* nome, const char* texto, int x, int y, int w)
{
    auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QString::fromUtf8(texto), QString::fromUtf8(texto));
    // A Qt tool button shows only its icon by default, so the text style is asked for explicitly.
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->SetBounds(x, y, w, 24);
    return b;
}

// Creates a titled frame. Controls created with it as parent are placed relative to its corner, so
// moving the frame moves its content without touching their coordinates.
ui::GroupBox* grupo(QWidget* pai, const char* nome, const char* titulo, int x, int y, int w, int h)
{
    auto* g = new ui::GroupBox(pai, QString::fromLatin1(nome), QString::fromUtf8(titulo));
    g->SetBounds(x, y, w, h);
    return g;
}

// Creates a grid for choosing a row, not for typing: it is read-only and selects whole rows, so
// changes have to come through the buttons and menus. The data source is handed over at creation
// and must therefore exist already.
ui::DbGrid* grade(QWidget* pai, const char* nome, db::DataSource* fonte)
{
    auto* g = new ui::DbGrid(pai, QString::fromLatin1(nome), fonte);
    g->SetReadOnly(true);
    g->SetRowSelect(true);
    return g;
}

// The menu of a child grid: add, modify and delete as the page's buttons do.
ui::PopupMenu* menuDaGrade(ui::Form* janela, ui::DbGrid* g, const char* nome)
{
    // The menu belongs to the window rather than to the grid. Only the menu is returned; its items
    // are told apart by names that start with the menu's own, such as PopupMenu3Adiciona, which
    // keeps them distinct between grids.
    auto* m = new ui::PopupMenu(janela, QString::fromLatin1(nome));
    const QString base = QString::fromLatin1(nome);
    new ui::MenuItem(m, base + QStringLiteral("Adiciona"), QStringLiteral("&Adiciona"), Qt::Key_Insert);
    new ui::MenuItem(m, base + QStringLiteral("Modifica"), QStringLiteral("&Modifica"), Qt::Key_Return);
    new ui::MenuItem(m, base + QStringLiteral("Exclui"), QStringLiteral("&Exclui"),
                     QKeySequence(Qt::CTRL | Qt::Key_Delete));
    g->SetPopupMenu(m);
    return m;
}

} // namespace

// The order of these calls matters. MontaConsultas runs first because the grids are created on its
// data sources, and PageControl1 must exist before MontaCorpoDaNota and MontaPaginas, which create
// their sheets on it. The later steps come once the header controls and the sheets are in place. A
// new step that uses a member has to go after the step that creates it.
TF_NotaEntradaDetalhe::TF_NotaEntradaDetalhe(QWidget* owner) : TCF_NotaEntradaDetalhe(owner)
{
    // This only names the object; the constructor doesn't assign the global pointer of the same
    // name.
    setObjectName(QStringLiteral("F_NotaEntradaDetalhe"));
    SetCaption(QStringLiteral("Detalhes da Nota Fiscal de Entrada"));
    MontaConsultas();
    MontaTopo();
    // Created after the top panel, which takes a strip at the top edge; alClient then gives the
    // pages the room that is left.
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    MontaCorpoDaNota();
    MontaPaginas();
    MontaPaginasItens();
    MontaPaginasTributacao();
    LigaCabecalho();
    MontaVencimentos();
    MontaPromissorias();
    MontaAcerto();
}

// No explicit deletes: the controls, queries and data sources are created with the window or one
// of its children as parent, and Qt deletes children together with their parent.
TF_NotaEntradaDetalhe::~TF_NotaEntradaDetalhe() = default;

// Creates the queries and the data sources that the grids need. The texts contain named parameters
// such as :SEQUENCIAL_NOTA_ENTRADA, which must be given values before a query is run; here they
// are only declared.
void TF_NotaEntradaDetalhe::MontaConsultas()
{
    // Creates a query owned by the window, names it, gives it its text and registers it with the
    // form through AddComponent. Queries created through this helper can't miss the registration.
    auto consulta = [this](const char* nome, const char* sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QString::fromLatin1(nome));
        q->SQL = QString::fromUtf8(sql);
        AddComponent(q, ui::ComponentKind::Query);
        return q;
    };
    // Wraps a query in a data source for the controls. Unlike the queries, data sources are not
    // passed to AddComponent. The query has to be created first, as its pointer is taken at once.
    auto fonte = [this](const char* nome, db::Query* q) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QString::fromLatin1(nome));
        ds->SetDataSet(q);
        return ds;
    };
    MontaConsultasItens();
    // The WHERE clause lets only tax types 1 and 2 through, which is why the ELSE of the CASE can
    // stand for type 2 alone. Another type added to the list would also be labelled IPI unless the
    // CASE is extended with it.
    Q_Tributacao = consulta("Q_Tributacao", R"(SELECT /*PRG# 3337*/ V.*,
       CASE WHEN V.CODIGO_TIPO_IMPOSTO = 1 THEN 'ICMS' ELSE 'IPI' END TIPO_IMPOSTO
  FROM TARVO_MAT.V_TRIBUTACAO_ENTRADA V
 WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND V.CODIGO_TIPO_IMPOSTO IN (1, 2)
   AND V.CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3, 4, 5)
 ORDER BY V.SEQUENCIAL_TRIBUTACAO_ENTRADA)");
    DS_Tributacao = fonte("DS_Tributacao", Q_Tributacao);
    // Inside Brazil (55) ICMS and IPI have a page of their own.
    Q_Outra_Tributacao = consulta("Q_Outra_Tributacao", R"(SELECT /*PRG# 3337*/ T.*,
       TI.DESCRICAO NOME_IMPOSTO,
       N.DESCRICAO DESCRICAO_NATUREZA_OPERACAO,
       SUM(T.IMPOSTO_CREDITADO) OVER () TOTAL_IMPOSTOS
  FROM TARVO_MAT.TRIBUTACAO_ENTRADA T
  JOIN TARVO_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO
  LEFT JOIN TARVO_MAT.NATUREZA_OPERACAO N ON N.CODIGO_NATUREZA_OPERACAO = T.CODIGO_NATUREZA_OPERACAO
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND T.CODIGO_TIPO_TRIBUTACAO = 1
   AND (NVL(:CODIGO_PAIS, 0) <> 55 OR T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2))
 ORDER BY T.SEQUENCIAL_TRIBUTACAO_ENTRADA)");
    // How the country filter above works: with CODIGO_PAIS 55 the first test fails, so types 1 and
    // 2 are left out. With another country it holds and every type stays; a null country becomes 0
    // through NVL and counts as another country. TOTAL_IMPOSTOS is a window sum, so each row
    // repeats the total of the whole result. The LEFT JOIN keeps taxes that have no operation
    // nature.
    DS_Outra_Tributacao = fonte("DS_Outra_Tributacao", Q_Outra_Tributacao);
    // An aggregate without GROUP BY returns exactly one row, and NVL turns the null sum of an
    // invoice with no matching taxes into 0. The reader therefore needs no check for an empty
    // result.
    Q_OutrosImpostos = consulta("Q_OutrosImpostos", R"(SELECT /*PRG# 3337*/ NVL(SUM(IMPOSTO_CREDITADO), 0) OUTROS
  FROM TARVO_MAT.TRIBUTACAO_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND IMPOSTO_CALCULADO = 1
   AND CODIGO_TIPO_IMPOSTO IN (11, 5))");
    // Its text and update object come with the maturities (_Vencimentos).
    Q_Titulo_Pagar = consulta("Q_Titulo_Pagar", "");
    // The data source is needed this early because MontaCorpoDaNota creates DBGridVencimentos on
    // it, before MontaVencimentos runs.
    DS_Titulo_Pagar = fonte("DS_Titulo_Pagar", Q_Titulo_Pagar);
    // Lists only settlements in situation 'C', ordered by their id, for the grid of the "Acerto"
    // page.
    Q_Acerto = consulta("Q_Acerto", R"(SELECT /*PRG# 3337*/ A.*
  FROM TARVO_PEC.ACERTO A
 WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND A.SITUACAO_ACERTO = 'C'
 ORDER BY A.ID_ACERTO)");
    DS_Acerto = fonte("DS_Acerto", Q_Acerto);
    // Has no filter on the situation, so it can return rows that Q_Acerto leaves out. An invoice
    // with several settlements gives several rows, in no guaranteed order.
    Q_Consulta_Acerto = consulta("Q_Consulta_Acerto", R"(SELECT /*PRG# 3337*/ ENCERRADO
  FROM TARVO_PEC.ACERTO
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)");
    Q_Parametros = consulta("Q_Parametros", R"(SELECT /*PRG# 3337*/ *
  FROM TARVO_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    // This is a PL/SQL block, not a SELECT: it has to be executed rather than opened and returns
    // no rows. Its parameter is p_sequencial_nota_entrada, with a prefix that the parameters of
    // the SELECTs above don't have.
    Q_TributacaoUruguai = consulta("Q_TributacaoUruguai", R"(BEGIN
  tarvo_mat.pkg_tributacao_entrada.gera_tributacao_uruguai(:p_sequencial_nota_entrada);
END;)");
    // Each pair holds the address of a member and the object name for it, so the assignment in the
    // loop fills the member itself. Another query of this kind needs only one more pair; the name
    // is written by hand and should match the member.
    for (auto [consulta_, nome] : {std::pair{&Q_Empresa, "Q_Empresa"}, std::pair{&Q_Entidade, "Q_Entidade"},
                                   std::pair{&Q_Tipo_Entidade, "Q_Tipo_Entidade"},
                                   std::pair{&Q_Adiantamento, "Q_Adiantamento"},
                                   std::pair{&Q_UF_PropriedadeRural, "Q_UF_PropriedadeRural"},
                                   std::pair{&Q_Pecuarista, "Q_Pecuarista"}, std::pair{&Q_Item, "Q_Item"},
                                   std::pair{&Q_NotaFiscalProdutorEspecie, "Q_NotaFiscalProdutorEspecie"},
                                   std::pair{&Q_CST_ICMS, "Q_CST_ICMS"}})
        *consulta_ = consulta(nome, "");
}

// Lays out the strip that stays visible above all pages, in two rows: captions at y 4 and 48,
// fields at 20 and 64. The second row ends at 64 + 22 = 86, within the panel's 96 pixels.
void TF_NotaEntradaDetalhe::MontaTopo()
{
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    // Equal minimum and maximum fix the height at 96, whatever the window's size; alTop then
    // decides only the position and the width.
    Panel1->setMinimumHeight(96);
    Panel1->setMaximumHeight(96);
    Panel1->SetAlign(ui::Align::alTop);
    QWidget* p = Panel1;

    rotulo(p, "Nota Entrada", 8, 4);
    DBEditNotaEntrada = edicao(p, "DBEditNotaEntrada", 8, 20, 90);
    LabelDocumento = rotulo(p, "Documento", 106, 4);
    DBEditDocumento = edicao(p, "DBEditDocumento", 106, 20, 90);
    LabelComplemento = rotulo(p, "a", 202, 24);
    DBEditNumeroComplemento = edicao(p, "DBEditNumeroComplemento", 214, 20, 80);
    rotulo(p, "Espécie", 302, 4);
    DBEditEspecie = edicao(p, "DBEditEspecie", 302, 20, 60);
    rotulo(p, "Série", 368, 4);
    DBEditSerie = edicao(p, "DBEditSerie", 368, 20, 45);
    rotulo(p, "Fornecedor", 420, 4);
    DBEditFornecedor = edicao(p, "DBEditFornecedor", 420, 20, 70);
    SpeedButton8 = pesquisa(p, "SpeedButton8", "Consulta Fornecedor", 492, 20);
    DBTextFornecedor = descricao(p, "DBTextFornecedor", 520, 20, 390);

    rotulo(p, "Propriedade Rural", 8, 48);
    DBEditPropriedade = edicao(p, "DBEditPropriedade", 8, 64, 70);
    SpeedButton5 = pesquisa(p, "SpeedButton5", "Consulta Propriedade Rural", 80, 64);
    DBTextPropriedade = descricao(p, "DBTextPropriedade", 108, 64, 300);
    rotulo(p, "Empresa", 420, 48);
    // Created directly instead of through rotulo, so it keeps a fixed name. It is a plain label
    // that Vincula doesn't bind, so its text has to be set by code. Its y of 67 is 64 + 3, the
    // same offset that descricao applies.
    LabelEmpresa = new ui::Label(p, QStringLiteral("LabelEmpresa"));
    LabelEmpresa->SetBounds(420, 67, 300, 18);
    // The check box sits in a panel of its own, so hiding or disabling the panel acts on the box
    // as well. The box's coordinates are relative to this panel.
    PanelAcertoPessoaJuridica = new ui::Panel(p, QStringLiteral("PanelAcertoPessoaJuridica"));
    PanelAcertoPessoaJuridica->SetBevelOuter(ui::Panel::Bevel::bvNone);
    PanelAcertoPessoaJuridica->SetBounds(730, 62, 180, 26);
    DBCheckBox5 = new ui::DBCheckBox(PanelAcertoPessoaJuridica, QStringLiteral("DBCheckBox5"),
                                     QStringLiteral("Acerto Pessoa Jurídica"));
    DBCheckBox5->SetBounds(4, 3, 172, 20);
}

// Builds the first page: the invoice data and the maturities side by side, the two notes below
// them, then the check boxes and the INAC group. The controls are only created and placed here;
// their fields are listed in Vincula, so a new data control needs an entry there too.
void TF_NotaEntradaDetalhe::MontaCorpoDaNota()
{
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Corpo da Nota"));

    GroupBoxInformacoes = grupo(TabSheet1, "GroupBoxInformacoes", "Informações", 4, 4, 600, 286);
    QWidget* g = GroupBoxInformacoes;
    rotulo(g, "Categoria Entrada", 8, 18);
    DBEditCategoria = edicao(g, "DBEditCategoria", 8, 34, 60);
    SpeedButton1 = pesquisa(g, "SpeedButton1", "Consulta Categoria Entrada", 70, 34);
    DBTextCategoria = descricao(g, "DBTextCategoria", 98, 34, 205);
    LabelEmpenho = rotulo(g, "Empenho", 310, 18);
    DBEditEmpenho = edicao(g, "DBEditEmpenho", 310, 34, 70);
    SpeedButton3 = pesquisa(g, "SpeedButton3", "Consulta Empenho", 382, 34);
    DBTextEmpenho = descricao(g, "DBTextEmpenho", 410, 34, 185);

    LabelObjetoCusto = rotulo(g, "Código Objeto Custo", 8, 60);
    DBEditObjetoCusto = edicao(g, "DBEditObjetoCusto", 8, 76, 60);
    SpeedButton2 = pesquisa(g, "SpeedButton2", "Consulta Objeto de Custo", 70, 76);
    DBTextObjetoCusto = descricao(g, "DBTextObjetoCusto", 98, 76, 205);
    rotulo(g, "Ordem Compra", 310, 60);
    DBEditOrdemCompra = edicao(g, "DBEditOrdemCompra", 310, 76, 70);
    b_ordem_compra = pesquisa(g, "b_ordem_compra", "Consulta Ordem de Compra", 382, 76);
    DBTextOrdemCompra = descricao(g, "DBTextOrdemCompra", 410, 76, 185);

    // The table stores addresses of the member pointers, so the loop below can create each edit
    // and put it in its member. Writing plain pointers here would copy values that aren't set yet.
    const struct
    {
        ui::DBEdit** edit;
        const char* nome;
        const char* titulo;
    } valores[] = {
        {&DBEditTotalProdutos, "DBEditTotalProdutos", "Valor Produtos"},
        {&DBEditDescontos, "DBEditDescontos", "Descontos"},
        {&DBEditFrete, "DBEditFrete", "Frete"},
        {&DBEditDespesasAcessorias, "DBEditDespesasAcessorias", "Despesas Acessórias"},
        {&DBEditValorIPI, "DBEditValorIPI", "Valor IPI"},
        {&DBEditValorTotal, "DBEditValorTotal", "Valor Total"},
    };
    // "Despesas Acessórias" needs a wider column than the others.
    const int colunas[] = {8, 100, 192, 284, 410, 502};
    // The row i of the table goes with the column i, so both arrays must keep exactly six entries
    // in the same order. The columns are 92 apart, except after "Despesas Acessórias": 284 to 410
    // leaves 126. The last edit ends at 502 + 88 = 590, inside the 600 of the group.
    for (int i = 0; i < 6; ++i) {
        rotulo(g, valores[i].titulo, colunas[i], 102);
        *valores[i].edit = edicao(g, valores[i].nome, colunas[i], 118, 88);
        (*valores[i].edit)->setAlignment(Qt::AlignRight);
    }

    rotulo(g, "Emissão", 8, 144);
    DBDateEmissao = new ui::DBDateEdit(g, QStringLiteral("DBDateEmissao"));
    DBDateEmissao->SetBounds(8, 160, 92, 22);
    rotulo(g, "Entrada", 106, 144);
    DBDateEntrada = new ui::DBDateEdit(g, QStringLiteral("DBDateEntrada"));
    DBDateEntrada->SetBounds(106, 160, 92, 22);
    rotulo(g, "Transportadora", 204, 144);
    DBEditTransportadora = edicao(g, "DBEditTransportadora", 204, 160, 60);
    SpeedButton4 = pesquisa(g, "SpeedButton4", "Consulta Transportadora", 266, 160);
    DBTextTransportadora = descricao(g, "DBTextTransportadora", 294, 160, 300);

    rotulo(g, "Espécie Volumes", 8, 186);
    DBEditEspecieVolumes = edicao(g, "DBEditEspecieVolumes", 8, 202, 114);
    rotulo(g, "Peso Bruto", 128, 186);
    DBEditPesoBruto = edicao(g, "DBEditPesoBruto", 128, 202, 84);
    rotulo(g, "Peso Líquido", 218, 186);
    DBEditPesoLiquido = edicao(g, "DBEditPesoLiquido", 218, 202, 84);
    for (ui::DBEdit* e : {DBEditPesoBruto, DBEditPesoLiquido})
        e->setAlignment(Qt::AlignRight);
    rotulo(g, "Placa Veículo / UF", 308, 186);
    DBEditPlaca = edicao(g, "DBEditPlaca", 308, 202, 80);
    DBEditUFPlaca = edicao(g, "DBEditUFPlaca", 392, 202, 34);
    for (ui::DBEdit* e : {DBEditEspecieVolumes, DBEditPlaca, DBEditUFPlaca})
        e->SetCharCase(ui::CharCase::ecUpperCase);
    rotulo(g, "Moeda", 432, 186);
    DBEditMoeda = edicao(g, "DBEditMoeda", 432, 202, 40);
    b_moeda = pesquisa(g, "b_moeda", "Consulta Moeda", 474, 202);
    DBTextMoeda = descricao(g, "DBTextMoeda", 502, 202, 92);

    DBRadioGroupTipoFrete = new ui::DBRadioGroup(g, QStringLiteral("DBRadioGroupTipoFrete"),
                                                 QStringLiteral("Frete por Conta"));
    // Captions and stored letters are paired by position: "Emitente" stands for C and
    // "Destinatário" for F. Reordering one list without the other would swap the meaning of saved
    // invoices.
    DBRadioGroupTipoFrete->SetItems({QStringLiteral("Emitente"), QStringLiteral("Destinatário")});
    DBRadioGroupTipoFrete->SetValues({QStringLiteral("C"), QStringLiteral("F")});
    DBRadioGroupTipoFrete->SetColumns(2);
    DBRadioGroupTipoFrete->SetBounds(8, 228, 230, 52);
    DBCheckBoxImpressaoBaseICMS = new ui::DBCheckBox(g, QStringLiteral("DBCheckBoxImpressaoBaseICMS"),
                                                     QStringLiteral("Imprime Base ICMS p/ Tributação Outras"));
    DBCheckBoxImpressaoBaseICMS->SetBounds(250, 248, 340, 20);

    GroupBoxVencimentos = grupo(TabSheet1, "GroupBoxVencimentos", "Vencimentos", 610, 4, 294, 286);
    DBGridVencimentos = grade(GroupBoxVencimentos, "DBGridVencimentos", DS_Titulo_Pagar);
    DBGridVencimentos->SetBounds(8, 20, 278, 140);
    DBGridVencimentos->AddColumn(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 80);
    DBGridVencimentos->AddColumn(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("Número"), 70);
    // AddColumn returns the new column, which lets the format be set in the same statement. In the
    // format # is an optional digit and 0 a forced one, so half a unit still shows a leading zero
    // and two decimals.
    DBGridVencimentos->AddColumn(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor"), 90)->DisplayFormat =
        QStringLiteral("##,###,##0.00");
    // The two upper buttons together span the width of the ones below: 8 + 136 + 6 = 150 for the
    // second, which ends at 286, just as 8 + 278 does.
    SpeedButton10 = acao(GroupBoxVencimentos, "SpeedButton10", "Inclui Vencimento", 8, 166, 136);
    SpeedButton11 = acao(GroupBoxVencimentos, "SpeedButton11", "Modifica Vencimento", 150, 166, 136);
    SpeedButton12 = acao(GroupBoxVencimentos, "SpeedButton12", "Exclui Vencimento", 8, 194, 278);
    SpeedButton24 = acao(GroupBoxVencimentos, "SpeedButton24", "Impressão Nota Promissória", 8, 222, 278);
    SpeedButton25 = acao(GroupBoxVencimentos, "SpeedButton25", "Impressão Nota Promissória Rural", 8, 250, 278);

    GroupBoxObservacao = grupo(TabSheet1, "GroupBoxObservacao", "Observação Corpo", 4, 294, 448, 86);
    DBMemoObservacoes = new ui::DBMemo(GroupBoxObservacao, QStringLiteral("DBMemoObservacoes"));
    DBMemoObservacoes->SetBounds(8, 18, 432, 60);
    // Starts at 456, 4 pixels after the first note's end at 4 + 448 = 452, and ends at 904, level
    // with the maturities group above.
    GroupBoxObservacaoAdicional =
        grupo(TabSheet1, "GroupBoxObservacaoAdicional", "Observação - Dados Adicionais", 456, 294, 448, 86);
    DBMemoObservacoesAdicionais =
        new ui::DBMemo(GroupBoxObservacaoAdicional, QStringLiteral("DBMemoObservacoesAdicionais"));
    DBMemoObservacoesAdicionais->SetBounds(8, 18, 432, 60);
    // Limits typing to 520 characters; the memo beside it gets no limit here.
    DBMemoObservacoesAdicionais->MaxLength = 520;

    // No checked or unchecked value is set, so this box works with the control's defaults, unlike
    // the two below, which store letters of their own.
    DBCheckBoxComplemento =
        new ui::DBCheckBox(TabSheet1, QStringLiteral("DBCheckBoxComplemento"), QStringLiteral("Complementar"));
    DBCheckBoxComplemento->SetBounds(10, 386, 120, 20);
    // Two boxes on one field: ticking one writes its letter, which the other shows unticked.
    DBCheckBoxDevolucao =
        new ui::DBCheckBox(TabSheet1, QStringLiteral("DBCheckBoxDevolucao"), QStringLiteral("Devolução"));
    // Must differ from the letter of DBCheckBoxCondenacao: both boxes are bound to TIPO, and with
    // equal letters they would be ticked together.
    DBCheckBoxDevolucao->ValueChecked = QStringLiteral("D");
    DBCheckBoxDevolucao->ValueUnchecked = QString();
    DBCheckBoxDevolucao->SetBounds(140, 386, 120, 20);
    DBCheckBoxCondenacao =
        new ui::DBCheckBox(TabSheet1, QStringLiteral("DBCheckBoxCondenacao"), QStringLiteral("Condenação"));
    DBCheckBoxCondenacao->ValueChecked = QStringLiteral("C");
    DBCheckBoxCondenacao->ValueUnchecked = QString();
    DBCheckBoxCondenacao->SetBounds(270, 386, 120, 20);

    GroupBoxINAC = grupo(TabSheet1, "GroupBoxINAC", "Integração INAC", 4, 410, 600, 62);
    rotulo(GroupBoxINAC, "Lote", 8, 18);
    DBEditNumeroLote = edicao(GroupBoxINAC, "DBEditNumeroLote", 8, 34, 80);
    rotulo(GroupBoxINAC, "Condição de Pagamento", 100, 18);
    DBEditCondicaoPagamento = edicao(GroupBoxINAC, "DBEditCondicaoPagamento", 100, 34, 70);
    SpeedButton28 = pesquisa(GroupBoxINAC, "SpeedButton28", "Consulta Condição de Pagamento", 172, 34);
    DBTextCondicaoPagamento = descricao(GroupBoxINAC, "DBTextCondicaoPagamento", 200, 34, 390);
}

// Builds the remaining sheets and their grids. They are created in the order 2, 5, 3, 4, 6, so the
// numbers in the names don't tell the sequence.
void TF_NotaEntradaDetalhe::MontaPaginas()
{
    auto pagina = [this](const char* nome, const char* titulo) {
        auto* t = new ui::TabSheet(PageControl1, QString::fromLatin1(nome), QString::fromUtf8(titulo));
        return t;
    };
    // Keeps the lower edge of the grids at 430 whatever their top: a top of 4 gives a height of
    // 426, a top of 34 gives 396. Pages with buttons use 34, since the buttons take y 4 to 28.
    auto gradeDaPagina = [](ui::TabSheet* t, const char* nome, db::DataSource* fonte, int topo) {
        auto* g = grade(t, nome, fonte);
        g->SetBounds(4, topo, 900, 430 - topo);
        return g;
    };

    TabSheet2 = pagina("TabSheet2", "Itens");
    DBGridItens = gradeDaPagina(TabSheet2, "DBGridItens", DS_ItemNota, 4);
    DBGridItens->AddColumn(QStringLiteral("DESCRICAO_ITEM"), QStringLiteral("Produto"), 330);
    DBGridItens->AddColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Unid"), 45);
    DBGridItens->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 80);
    DBGridItens->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80);
    DBGridItens->AddColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor Unitário"), 95);
    // This field name has a space and mixed case, so it must match the query's column alias
    // exactly; the grid of the other item page uses VALOR_TOTAL instead.
    DBGridItens->AddColumn(QStringLiteral("Valor Total"), QStringLiteral("Valor Total"), 95);
    DBGridItens->AddColumn(QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("Alíquota ICMS"), 85);
    DBGridItens->AddColumn(QStringLiteral("REDUCAO_ICMS"), QStringLiteral("Redução ICMS"), 85);
    PopupMenu3 = menuDaGrade(this, DBGridItens, "PopupMenu3");

    // A second sheet with the same caption as TabSheet2 but fed by DS_ItemEspecieNota. Code must
    // tell the two apart by member or name, not by title.
    TabSheet5 = pagina("TabSheet5", "Itens");
    DBGridItensEspecie = gradeDaPagina(TabSheet5, "DBGridItensEspecie", DS_ItemEspecieNota, 4);
    DBGridItensEspecie->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 330);
    DBGridItensEspecie->AddColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Unid"), 45);
    DBGridItensEspecie->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90);
    DBGridItensEspecie->AddColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor Unitário"), 100);
    DBGridItensEspecie->AddColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 100);
    DBGridItensEspecie->AddColumn(QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("Alíquota ICMS"), 90);
    PopupMenu4 = menuDaGrade(this, DBGridItensEspecie, "PopupMenu4");

    TabSheet3 = pagina("TabSheet3", "Tributação ICMS/IPI");
    SpeedButton16 = acao(TabSheet3, "SpeedButton16", "Adiciona", 4, 4, 90);
    SpeedButton17 = acao(TabSheet3, "SpeedButton17", "Modifica", 98, 4, 90);
    SpeedButton18 = acao(TabSheet3, "SpeedButton18", "Exclui", 192, 4, 90);
    SpeedButton19 = acao(TabSheet3, "SpeedButton19", "Executa", 286, 4, 90);
    DBGridTributacao = gradeDaPagina(TabSheet3, "DBGridTributacao", DS_Tributacao, 34);
    // The columns as a table: field, caption, width and number format. TIPO_IMPOSTO is the alias
    // computed by the CASE in Q_Tributacao, so renaming it there would leave the column without
    // its field. Two columns are captioned "Tipo"; the second shows TRIBUTACAO. The rate has four
    // decimals, the amounts two.
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
        const char* formato;
    } tributos[] = {
        {"TIPO_IMPOSTO", "Tipo", 50, ""},
        {"DESCRICAO_NATUREZA_OPERACAO", "Natureza", 230, ""},
        {"BASE_CALCULO", "Base Cálculo", 100, "#,###,###,##0.00"},
        {"TRIBUTACAO", "Tipo", 120, ""},
        {"ALIQUOTA", "Alíquota", 80, "#,###,###,##0.0000"},
        {"IMPOSTO_CREDITADO", "Valor Imposto", 100, "#,###,###,##0.00"},
        {"OBSERVACOES", "Observação", 200, ""},
    };
    for (const auto& c : tributos)
        DBGridTributacao->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura)
            ->DisplayFormat = QString::fromLatin1(c.formato);
    // Not made with menuDaGrade because it needs a fourth entry, "Executa" on F9, and keeps its
    // items in members. The four entries mirror the four buttons above the grid.
    PopupMenu5 = new ui::PopupMenu(this, QStringLiteral("PopupMenu5"));
    Adiciona2 = new ui::MenuItem(PopupMenu5, QStringLiteral("Adiciona2"), QStringLiteral("&Adiciona"), Qt::Key_Insert);
    Modifica2 = new ui::MenuItem(PopupMenu5, QStringLiteral("Modifica2"), QStringLiteral("&Modifica"), Qt::Key_Return);
    Exclui2 = new ui::MenuItem(PopupMenu5, QStringLiteral("Exclui2"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Executa1 = new ui::MenuItem(PopupMenu5, QStringLiteral("Executa1"), QStringLiteral("E&xecuta"), Qt::Key_F9);
    DBGridTributacao->SetPopupMenu(PopupMenu5);

    TabSheet4 = pagina("TabSheet4", "Outras Tributações");
    SpeedButton27 = acao(TabSheet4, "SpeedButton27", "Gera INAC", 4, 4, 90);
    DBGridOutraTributacao = gradeDaPagina(TabSheet4, "DBGridOutraTributacao", DS_Outra_Tributacao, 34);
    // NOME_IMPOSTO is the alias that Q_Outra_Tributacao gives to the description of the joined tax
    // type, not a column of the tax table.
    DBGridOutraTributacao->AddColumn(QStringLiteral("NOME_IMPOSTO"), QStringLiteral("Imposto"), 300);
    DBGridOutraTributacao->AddColumn(QStringLiteral("BASE_CALCULO"), QStringLiteral("Base Cálculo"), 110)->DisplayFormat =
        QStringLiteral("##,###,##0.00");
    DBGridOutraTributacao->AddColumn(QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota"), 90)->DisplayFormat =
        QStringLiteral("##,###,##0.0000");
    DBGridOutraTributacao->AddColumn(QStringLiteral("IMPOSTO_CREDITADO"), QStringLiteral("Valor"), 110)->DisplayFormat =
        QStringLiteral("##,###,##0.00");
    PopupMenu6 = menuDaGrade(this, DBGridOutraTributacao, "PopupMenu6");

    TabSheet6 = pagina("TabSheet6", "Acerto");
    // Only the grid is created here, without columns or menu. The top of 34 leaves the same free
    // strip above it as on the pages with buttons.
    DBGridAcerto = gradeDaPagina(TabSheet6, "DBGridAcerto", DS_Acerto, 34);
}

// Ties the header controls to the fields of one data source. It reads the DataLink of every
// control listed, so it may only run after MontaTopo and MontaCorpoDaNota have created them all.
void TF_NotaEntradaDetalhe::Vincula(db::DataSource* fonte)
{
    // Each entry pairs the address of a control's link with a field name, so the names must match
    // the columns of the header query, including the alias "Propriedade Rural" with its space. A
    // code and its description are separate fields, such as CODIGO_INDICE and DESCRICAO_INDICE for
    // the currency, and the query has to supply both. TIPO is the only field listed twice, for the
    // return and condemnation boxes that share it.
    nota_entrada_detalhe::Liga(
        {
            {&DBEditNotaEntrada->DataLink, "NOTA_ENTRADA"},
            {&DBEditDocumento->DataLink, "DOCUMENTO"},
            {&DBEditNumeroComplemento->DataLink, "NUMERO_COMPLEMENTO"},
            {&DBEditEspecie->DataLink, "ESPECIE"},
            {&DBEditSerie->DataLink, "SERIE"},
            {&DBEditFornecedor->DataLink, "CODIGO_FORNECEDOR"},
            {&DBTextFornecedor->DataLink, "RAZAO_SOCIAL_FORNECEDOR"},
            {&DBEditPropriedade->DataLink, "ID_PROPRIEDADE_RURAL"},
            {&DBTextPropriedade->DataLink, "Propriedade Rural"},
            {&DBCheckBox5->DataLink, "ACERTO_PESSOA_JURIDICA"},
            {&DBEditCategoria->DataLink, "SEQUENCIAL_CATEGORIA_ENTRADA"},
            {&DBTextCategoria->DataLink, "NOME_CATEGORIA"},
            {&DBEditEmpenho->DataLink, "CODIGO_EMPENHO"},
            {&DBTextEmpenho->DataLink, "DESCRICAO_EMPENHO"},
            {&DBEditObjetoCusto->DataLink, "CODIGO_OBJETO_CUSTO"},
            {&DBTextObjetoCusto->DataLink, "DESCRICAO_OBJETO_CUSTO"},
            {&DBEditOrdemCompra->DataLink, "ID_ORDEM_COMPRA_GADO"},
            {&DBTextOrdemCompra->DataLink, "NOME_PECUARISTA_ORDEM_COMPRA"},
            {&DBEditTotalProdutos->DataLink, "TOTAL_PRODUTOS"},
            {&DBEditDescontos->DataLink, "DESCONTOS"},
            {&DBEditFrete->DataLink, "FRETE"},
            {&DBEditDespesasAcessorias->DataLink, "DESPESAS_ACESSORIAS"},
            {&DBEditValorIPI->DataLink, "VALOR_IPI"},
            {&DBEditValorTotal->DataLink, "VALOR_TOTAL"},
            {&DBDateEmissao->DataLink, "DATA_EMISSAO"},
            {&DBDateEntrada->DataLink, "DATA_ENTRADA"},
            {&DBEditTransportadora->DataLink, "SEQUENCIAL_TRANSPORTADORA"},
            {&DBTextTransportadora->DataLink, "RAZAO_SOCIAL_TRANSPORTADORA"},
            {&DBEditEspecieVolumes->DataLink, "ESPECIE_VOLUMES"},
            {&DBEditPesoBruto->DataLink, "PESO_BRUTO"},
            {&DBEditPesoLiquido->DataLink, "PESO_LIQUIDO"},
            {&DBEditPlaca->DataLink, "PLACA_VEICULO"},
            {&DBEditUFPlaca->DataLink, "UF_PLACA"},
            {&DBEditMoeda->DataLink, "CODIGO_INDICE"},
            {&DBTextMoeda->DataLink, "DESCRICAO_INDICE"},
            {&DBRadioGroupTipoFrete->DataLink, "TIPO_FRETE"},
            {&DBCheckBoxImpressaoBaseICMS->DataLink, "IMPRESSAO_BASE_ICMS"},
            {&DBMemoObservacoes->DataLink, "OBSERVACOES"},
            {&DBMemoObservacoesAdicionais->DataLink, "OBSERVACOES_ADICIONAIS"},
            {&DBCheckBoxComplemento->DataLink, "COMPLEMENTO"},
            {&DBCheckBoxDevolucao->DataLink, "TIPO"},
            {&DBCheckBoxCondenacao->DataLink, "TIPO"},
            {&DBEditNumeroLote->DataLink, "NUMERO_LOTE"},
            {&DBEditCondicaoPagamento->DataLink, "CODIGO_CONDICAO_PAGAMENTO"},
            {&DBTextCondicaoPagamento->DataLink, "DESC_CONDICAO_PAGAMENTO"},
        },
        fonte);
}
