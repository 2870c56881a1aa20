// The item window's "Exportação" tab: the drawback number and, for an export category, the links
// of the item to the entry invoices of an indirect export or the remittance notes of a batch
// formation, each stored at once by its link window; the links must add up to the item.
#include "outgoing_invoices/items/TF_ItemExportacaoVinculo.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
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

#include <cmath>

namespace {

// Shared by the grid footers and the quantity fields, so that a total reads like the rows it sums.
// Its three decimals match the rounding in ConfereQuantidadeExportada.
const QString kFormatoQuantidade = QStringLiteral("###,###0.000");

// The link columns both pages write; the remittance page adds its note.
QString InsereVinculo(bool remessa)
{
    // %1 adds the note column and %2 its parameter at the same position, so both lists keep the
    // same length and order. For the entry page both are replaced by nothing.
    return QStringLiteral(R"(INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO
  (ID_ITEM_NOTA_EXPORTACAO, SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_ENTRADA, %1CODIGO_MATERIAL,
   QUANTIDADE_EXPORTADA, NUMERO_RE)
VALUES
  (:ID_ITEM_NOTA_EXPORTACAO, :SEQUENCIAL_ITEM_NOTA_SERVICO, :SEQUENCIAL_NOTA_ENTRADA, %2:CODIGO_MATERIAL,
   :QUANTIDADE_EXPORTADA, :NUMERO_RE))")
        .arg(remessa ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA, ") : QString(),
             remessa ? QStringLiteral(":SEQUENCIAL_NOTA_SAIDA, ") : QString());
}

QString AlteraVinculo(bool remessa)
{
    // The OLD_ parameter finds the row by the key it had when it was read, not by a value changed
    // since.
    return QStringLiteral(R"(UPDATE TARVO_MAT.ITEM_NOTA_EXPORTACAO
   SET SEQUENCIAL_ITEM_NOTA_SERVICO = :SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,
       %1CODIGO_MATERIAL = :CODIGO_MATERIAL, QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA, NUMERO_RE = :NUMERO_RE
 WHERE ID_ITEM_NOTA_EXPORTACAO = :OLD_ID_ITEM_NOTA_EXPORTACAO)")
        .arg(remessa ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA, ") : QString());
}

// Builds the three statements that a link query stores its rows with. Deleting needs only the key,
// so that statement is the same for both pages.
db::UpdateSql* Atualizacao(QObject* dono, const char* nome, bool remessa)
{
    auto* u = new db::UpdateSql(dono);
    u->setObjectName(QString::fromLatin1(nome));
    u->InsertSQL = InsereVinculo(remessa);
    u->ModifySQL = AlteraVinculo(remessa);
    u->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO WHERE ID_ITEM_NOTA_EXPORTACAO = :OLD_ID_ITEM_NOTA_EXPORTACAO");
    return u;
}

// One page of links: its tool bar of three buttons above the grid.
struct PaginaVinculos
{
    // The three arrays run in parallel in the order include, alter, delete. This one holds the
    // addresses of the form's button members, which CriaPagina fills.
    ui::SpeedButton** botoes[3];
    const char* nomes[3];
    const char* dicas[3];
};

// Builds one link page and returns its grid. The buttons get no handlers here; CriaExportacao
// connects them once both pages exist.
ui::DbGrid* CriaPagina(ui::TabSheet* pagina, db::DataSource* ds, const char* nomeGrade, const PaginaVinculos& p)
{
    auto* barra = new ui::Panel(pagina, QStringLiteral("pnl_") + QLatin1String(nomeGrade));
    barra->SetBevelOuter(ui::Panel::Bevel::bvNone);
    barra->resize(pagina->width(), 30);
    barra->SetAlign(ui::Align::alTop);
    // The captions follow the same order as the arrays in PaginaVinculos; changing one order alone
    // would put a caption on the wrong button.
    const char* rotulos[3] = {"Inclui", "Altera", "Exclui"};
    // Each button is 80 wide in steps of 84, which leaves a gap of 4. The third one starts at 4 +
    // 2 * 84 = 172.
    for (int i = 0; i < 3; ++i) {
        *p.botoes[i] = new ui::SpeedButton(barra, QString::fromLatin1(p.nomes[i]), QString::fromUtf8(rotulos[i]),
                                           QString::fromUtf8(p.dicas[i]));
        (*p.botoes[i])->SetBounds(4 + i * 84, 3, 80, 24);
    }
    auto* grade = new ui::DbGrid(pagina, QString::fromLatin1(nomeGrade), ds);
    // The bar is aligned to the top, and the grid takes the space that is left.
    grade->SetAlign(ui::Align::alClient);
    // Links are changed through the link windows only, so the grid just shows and selects whole
    // rows.
    grade->SetReadOnly(true);
    grade->SetRowSelect(true);
    return grade;
}

void Colunas(ui::DbGrid* grade, std::initializer_list<std::pair<const char*, const char*>> colunas)
{
    for (const auto& [campo, titulo] : colunas) {
        ui::Column* c = grade->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 90);
        // Only the exported quantity is summed, because it is the figure that has to match the
        // item.
        if (QLatin1String(campo) == QLatin1String("QUANTIDADE_EXPORTADA")) {
            c->Footer = ui::SummaryKind::Sum;
            c->FooterFormat = kFormatoQuantidade;
        }
        // Widths go by field name, and a name without a rule keeps the 90 given above. QUANTIDADE,
        // QUANTIDADE_LOTE and QUANTIDADE_EXPORTADA all share the prefix and become 105 wide.
        const QLatin1String nome(campo);
        if (nome == QLatin1String("FORNECEDOR") || nome == QLatin1String("CLIENTE"))
            c->SetWidth(220);
        else if (nome == QLatin1String("NUMERO_RE") || nome.startsWith(QLatin1String("QUANTIDADE")))
            c->SetWidth(nome == QLatin1String("NUMERO_RE") ? 120 : 105);
        else if (nome == QLatin1String("ESPECIE") || nome == QLatin1String("SERIE"))
            c->SetWidth(60);
    }
    grade->SetShowFooter(true);
}

} // namespace

// Builds the tab from the inside out: queries and their data sources first, then the grids that
// show them, then the events, which need the buttons made with the grids. The queries are left
// closed; TabelaExportacaoVisivel opens the ones the category calls for.
void TF_Nota_Avulsa_Detalhe_Item::CriaExportacao()
{
    auto* topo = new ui::Panel(tsExportacao, QStringLiteral("pnlDrawnback"));
    topo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    topo->resize(width(), 48);
    topo->SetAlign(ui::Align::alTop);
    auto* rotulo = new ui::Label(topo, QStringLiteral("lbl_DBEditdrAWN"), QStringLiteral("Drawnback"));
    rotulo->SetBounds(8, 4, 160, 16);
    DBEditdrAWN = new ui::DBEdit(topo, QStringLiteral("DBEditdrAWN"));
    DBEditdrAWN->SetBounds(8, 20, 160, 24);
    DBEditdrAWN->setProperty("campo", QStringLiteral("NUMERO_DRAWNBACK"));

    pgExportacao = new ui::PageControl(tsExportacao, QStringLiteral("pgExportacao"));
    pgExportacao->SetAlign(ui::Align::alClient);
    tsNotaEntradaExportacao = new ui::TabSheet(pgExportacao, QStringLiteral("tsNotaEntradaExportacao"),
                                               QStringLiteral("Nota Entrada Referênciada(Exportação Indireta)"));
    tsNotaSaidaRemessa = new ui::TabSheet(pgExportacao, QStringLiteral("tsNotaSaidaRemessa"),
                                          QStringLiteral("Nota Saída Referênciada (Remessa Formação Lote)"));

    // Both pages read the same table, and the test for an entry note selects this page's links.
    // The outer joins keep a link in the list even if its note or supplier is not found.
    // QUANTIDADE adds up every line of the entry note with the link's material, so a material
    // entered on two lines of 30 and 20 shows 50.
    Q_ItemExportacao = CriaConsulta(this, QStringLiteral("Q_ItemExportacao"), QStringLiteral(R"(SELECT E.ID_ITEM_NOTA_EXPORTACAO,
       E.SEQUENCIAL_ITEM_NOTA_SERVICO, E.SEQUENCIAL_NOTA_ENTRADA, E.CODIGO_MATERIAL, E.QUANTIDADE_EXPORTADA, E.NUMERO_RE,
       NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA, NE.DATA_EMISSAO,
       NE.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR,
       (SELECT SUM(IE.QUANTIDADE) FROM TARVO_MAT.ITEM_ENTRADA IE
         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA AND IE.CODIGO_MATERIAL = E.CODIGO_MATERIAL) QUANTIDADE
  FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO E
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
 WHERE E.SEQUENCIAL_ITEM_NOTA_SERVICO = :SEQUENCIAL_ITEM_NOTA_SERVICO
   AND E.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL
 ORDER BY E.ID_ITEM_NOTA_EXPORTACAO)"));
    Upd_ItemExportacao = Atualizacao(this, "Upd_ItemExportacao", false);
    // The query joins several tables, so its edits are cached and then stored through the
    // statements of the update object, which name the link table alone.
    Q_ItemExportacao->CachedUpdates = true;
    Q_ItemExportacao->UpdateObject = Upd_ItemExportacao;
    DS_ItemExportacao = new db::DataSource(this);
    DS_ItemExportacao->SetDataSet(Q_ItemExportacao);

    // Here the test for an outgoing note selects the links. QUANTIDADE is the quantity of the item
    // itself, while QUANTIDADE_LOTE is the balance that the database package returns for note,
    // material and link. ConfereVinculo holds the exported quantity against that balance, so the
    // column must stay in the select list even if the grid drops it.
    Q_ItemExportacaoSaida = CriaConsulta(this, QStringLiteral("Q_ItemExportacaoSaida"), QStringLiteral(R"(SELECT E.ID_ITEM_NOTA_EXPORTACAO,
       E.SEQUENCIAL_ITEM_NOTA_SERVICO, E.SEQUENCIAL_NOTA_ENTRADA, E.SEQUENCIAL_NOTA_SAIDA, E.CODIGO_MATERIAL,
       E.QUANTIDADE_EXPORTADA, E.NUMERO_RE, NF.NUMERO_DOCUMENTO NOTA_SAIDA, NS.ESPECIE, NS.SERIE, NS.DATA_SAIDA,
       NS.DATA_EMISSAO, NS.CODIGO_CLIENTE || '-' || NVL(C.RAZAO_SOCIAL, C.NOME) CLIENTE, I.QUANTIDADE,
       TARVO_MAT.PKG_NOTA_SAIDA.SALDO_PRODUTO_NS_EXP_LOTE(E.SEQUENCIAL_NOTA_SAIDA, E.CODIGO_MATERIAL,
                                                          E.ID_ITEM_NOTA_EXPORTACAO) QUANTIDADE_LOTE
  FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO E
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = E.SEQUENCIAL_NOTA_SAIDA
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_ITEM_NOTA_SERVICO = E.SEQUENCIAL_ITEM_NOTA_SERVICO
 WHERE E.SEQUENCIAL_ITEM_NOTA_SERVICO = :SEQUENCIAL_ITEM_NOTA_SERVICO
   AND E.SEQUENCIAL_NOTA_SAIDA IS NOT NULL
 ORDER BY NS.DATA_EMISSAO)"));
    // The true adds SEQUENCIAL_NOTA_SAIDA to the insert and update statements; this page's query
    // would not find a link stored without it.
    upt_ItemExportacaoSaida = Atualizacao(this, "upt_ItemExportacaoSaida", true);
    Q_ItemExportacaoSaida->CachedUpdates = true;
    Q_ItemExportacaoSaida->UpdateObject = upt_ItemExportacaoSaida;
    DS_ItemExportacaoSaida = new db::DataSource(this);
    DS_ItemExportacaoSaida->SetDataSet(Q_ItemExportacaoSaida);

    grdItemExportacao = CriaPagina(tsNotaEntradaExportacao, DS_ItemExportacao, "grdItemExportacao",
                                   {{&btnincluiNEEXP, &btnAlteraItemExp, &btnexcluiItemExp},
                                    {"btnincluiNEEXP", "btnAlteraItemExp", "btnexcluiItemExp"},
                                    {"Inclui Nota Referenciada", "Altera Nota Relacionada de exportação",
                                     "Exclui Nota Relacionada de Exportação"}});
    Colunas(grdItemExportacao, {{"ESPECIE", "Espécie"},
                                {"SERIE", "Série"},
                                {"NOTA_ENTRADA", "Documento"},
                                {"FORNECEDOR", "Fornecedor"},
                                {"DATA_ENTRADA", "Emissão"},
                                {"QUANTIDADE", "Qtd. Compra"},
                                {"QUANTIDADE_EXPORTADA", "Qtd. Exportada"},
                                {"NUMERO_RE", "Nro. RE"}});
    grdItemExportacaoSaida = CriaPagina(tsNotaSaidaRemessa, DS_ItemExportacaoSaida, "grdItemExportacaoSaida",
                                        {{&btnAddNFRemessaLote, &btnAlterarSaidaRef, &btnExcluirRemessaLote},
                                         {"btnAddNFRemessaLote", "btnAlterarSaidaRef", "btnExcluirRemessaLote"},
                                         {"Inclui Nota Referenciada de Remessa", "Altera Nota Relacionada de Remessa",
                                          "Exclui Nota Relacionada de Remessa"}});
    Colunas(grdItemExportacaoSaida, {{"ESPECIE", "Espécie"},
                                     {"SERIE", "Série"},
                                     {"NOTA_SAIDA", "Documento"},
                                     {"CLIENTE", "Cliente"},
                                     {"DATA_EMISSAO", "Emissão"},
                                     {"QUANTIDADE_LOTE", "Qtde Lote"},
                                     {"QUANTIDADE_EXPORTADA", "Qtde Exportada"},
                                     {"NUMERO_RE", "Nro. RE"}});

    // AfterInsert gives a new link its keys and BeforePost can still refuse it, so both take
    // effect whichever way the link window fills the row.
    Q_ItemExportacao->AfterInsert = [this](db::Query&) { Q_ItemExportacaoAfterInsert(); };
    Q_ItemExportacao->AfterOpen = [this](db::Query&) { Q_ItemExportacaoAfterOpen(); };
    Q_ItemExportacao->BeforePost = [this](db::Query&) { Q_ItemExportacaoBeforePost(); };
    Q_ItemExportacaoSaida->AfterInsert = [this](db::Query&) { Q_ItemExportacaoSaidaAfterInsert(); };
    Q_ItemExportacaoSaida->AfterOpen = [this](db::Query&) { Q_ItemExportacaoSaidaAfterOpen(); };
    Q_ItemExportacaoSaida->BeforePost = [this](db::Query&) { Q_ItemExportacaoSaidaBeforePost(); };
    pgExportacao->OnChange = [this] { pgExportacaoChange(); };
    btnincluiNEEXP->OnClick = [this] { btnincluiNEEXPClick(); };
    btnAlteraItemExp->OnClick = [this] { btnAlteraItemExpClick(); };
    btnexcluiItemExp->OnClick = [this] { btnexcluiItemExpClick(); };
    btnAddNFRemessaLote->OnClick = [this] { btnAddNFRemessaLoteClick(); };
    btnAlterarSaidaRef->OnClick = [this] { btnAlterarSaidaRefClick(); };
    // A double click does the same as the alter button, including saving the item first.
    grdItemExportacaoSaida->OnDblClick = [this] { btnAlterarSaidaRefClick(); };
    btnExcluirRemessaLote->OnClick = [this] { btnExcluirRemessaLoteClick(); };

    // The button handlers and the checks before posting use these two windows through their
    // pointers, so they are created here once and kept.
    F_Nota_Avulsa_Detalhe_item_exportacao = ui::CreateForm<TF_Nota_Avulsa_Detalhe_item_exportacao>(this);
    F_NotaAvulsaDetalheItemExportacaoRemessa = ui::CreateForm<TF_NotaAvulsaDetalheItemExportacaoRemessa>(this);
}

void TF_Nota_Avulsa_Detalhe_Item::AbreExportacao()
{
    // Only the normal tax layout has the tab; the company and the category decide the rest.
    if (tsExportacao->TabVisible())
        TabelaExportacaoVisivel();
}

void TF_Nota_Avulsa_Detalhe_Item::TabelaExportacaoVisivel()
{
    if (BuscaValorConfig(QStringLiteral("UTILIZA_EXPORTACAO")).toDouble() != 0) {
        tsExportacao->SetTabVisible(false);
        return;
    }
    // Without an open category row the numbers read as 0 and the sub-operation as empty, which
    // hides the tab below.
    const bool existe = Q_Categoria->Active() && !Q_Categoria->IsEmpty();
    const auto categoria = [&](const char* c) {
        return existe ? Q_Categoria->FieldByName(QString::fromLatin1(c))->AsFloat() : 0.0;
    };
    const QString sub =
        existe ? Q_Categoria->FieldByName(QStringLiteral("SUB_OPERACAO"))->AsString().trimmed() : QString();
    // Only a category whose sub-operation is EXP, ignoring surrounding blanks, keeps the tab.
    if (sub != QLatin1String("EXP")) {
        tsExportacao->SetTabVisible(false);
        return;
    }
    tsExportacao->SetTabVisible(true);
    const bool indireta = categoria("VENDA_EXPORTACAO_INDIRETA") == 1;
    const bool lote = categoria("VENDA_EXPORTACAO_LOTE") == 1;
    // An export category with neither kind of link still shows the tab for the drawback number,
    // but without the link pages. ConfereQuantidadeExportada recognises this case by the hidden
    // page control and then asks for no links.
    pgExportacao->SetVisible(indireta || lote);
    if (!indireta && !lote)
        return;
    tsNotaEntradaExportacao->SetTabVisible(indireta);
    tsNotaSaidaRemessa->SetTabVisible(lote);
    // Only the pages in use are queried, each for the current item.
    if (indireta)
        AbreVinculos(*Q_ItemExportacao);
    if (lote)
        AbreVinculos(*Q_ItemExportacaoSaida);
    // If both kinds apply, the indirect export page comes to the front.
    pgExportacao->SetActivePage(indireta ? tsNotaEntradaExportacao : tsNotaSaidaRemessa);
}

// Closes the query before setting the parameter, so that the rows are read afresh for the item now
// current. It also serves to refresh the list after a change.
void TF_Nota_Avulsa_Detalhe_Item::AbreVinculos(db::Query& consulta)
{
    consulta.Close();
    consulta.ParamByName(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"))->Value =
        Campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value();
    consulta.Open();
}

// Reads the links again each time the user changes page, and falls to the entry page's query
// unless the remittance page is in front.
void TF_Nota_Avulsa_Detalhe_Item::pgExportacaoChange()
{
    AbreVinculos(pgExportacao->ActivePage() == tsNotaSaidaRemessa ? *Q_ItemExportacaoSaida : *Q_ItemExportacao);
}

// A link refers to its item by key and is stored at once, so the item has to be in the database
// first.
void TF_Nota_Avulsa_Detalhe_Item::GravaItemAntesDoVinculo()
{
    // A row that is not being edited has nothing pending to store.
    if (!EmEdicao())
        return;
    Grava();
    // Saving ends the edit state, so the row is put back into it and the user can go on with the
    // item after the link window closes.
    Itens().Edit();
}

// Common path of the link buttons: save the item, let the window do its work on the query, then
// read the links again. The letter N includes and A alters; any other letter deletes.
void TF_Nota_Avulsa_Detalhe_Item::AcaoVinculo(db::Query& consulta, TF_ItemExportacaoVinculo& janela, char acao)
{
    // Stands outside the try block: if the item cannot be saved, no window opens and the links are
    // not read again.
    GravaItemAntesDoVinculo();
    try {
        if (acao == 'N')
            janela.NovoRegistro(consulta);
        else if (!consulta.IsEmpty() && acao == 'A')
            janela.AlteraRegistro(consulta);
        else if (!consulta.IsEmpty())
            janela.ExcluiRegistro(consulta, true);
    } catch (...) {
        // A refused or failed change may leave the query with a half-edited row. Reading it again
        // returns the list to what is stored, and the exception then goes on to the caller.
        AbreVinculos(consulta);
        throw;
    }
    AbreVinculos(consulta);
}

void TF_Nota_Avulsa_Detalhe_Item::btnincluiNEEXPClick()
{
    AcaoVinculo(*Q_ItemExportacao, *F_Nota_Avulsa_Detalhe_item_exportacao, 'N');
}

void TF_Nota_Avulsa_Detalhe_Item::btnAlteraItemExpClick()
{
    AcaoVinculo(*Q_ItemExportacao, *F_Nota_Avulsa_Detalhe_item_exportacao, 'A');
}

void TF_Nota_Avulsa_Detalhe_Item::btnexcluiItemExpClick()
{
    // The E matches neither of the two letters tested in AcaoVinculo and so reaches its delete
    // branch.
    AcaoVinculo(*Q_ItemExportacao, *F_Nota_Avulsa_Detalhe_item_exportacao, 'E');
}

void TF_Nota_Avulsa_Detalhe_Item::btnAddNFRemessaLoteClick()
{
    AcaoVinculo(*Q_ItemExportacaoSaida, *F_NotaAvulsaDetalheItemExportacaoRemessa, 'N');
}

void TF_Nota_Avulsa_Detalhe_Item::btnAlterarSaidaRefClick()
{
    AcaoVinculo(*Q_ItemExportacaoSaida, *F_NotaAvulsaDetalheItemExportacaoRemessa, 'A');
}

void TF_Nota_Avulsa_Detalhe_Item::btnExcluirRemessaLoteClick()
{
    AcaoVinculo(*Q_ItemExportacaoSaida, *F_NotaAvulsaDetalheItemExportacaoRemessa, 'E');
}

namespace {

// A new link: its key, the item, and the material of the item's product (an item without a
// product keeps its own).
void NovoVinculo(db::Query& q, db::Query& itens)
{
    const auto item = [&](const char* c) { return itens.FieldByName(QString::fromLatin1(c)); };
    // An item without a product yields an empty variant and skips the lookup.
    QVariant material = item("SEQUENCIAL_PRODUTO")->IsNull()
                            ? QVariant()
                            : BuscaCampo(QStringLiteral("TARVO_VEN.PRODUTO"), QStringLiteral("CODIGO_MATERIAL"),
                                         QStringLiteral("SEQUENCIAL_PRODUTO"), QString(),
                                         item("SEQUENCIAL_PRODUTO")->Value());
    // Also covers a product without a material: in both cases the item's own material is taken.
    if (material.toString().isEmpty())
        material = item("CODIGO_MATERIAL")->Value();
    q.FieldByName(QStringLiteral("ID_ITEM_NOTA_EXPORTACAO"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_ITEM_NOTA_EXPORTACAO"));
    // This key ties the link to its item. Both link queries filter by it, and
    // ConfereQuantidadeExportada sums by it.
    q.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"))->Value = item("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value();
    q.FieldByName(QStringLiteral("CODIGO_MATERIAL"))->Value = material;
}

// Called after each opening, when the query's fields can be reached by name.
void FormataVinculos(db::Query& q)
{
    q.FieldByName(QStringLiteral("QUANTIDADE_EXPORTADA"))->DisplayFormat = kFormatoQuantidade;
}

} // namespace

void TF_Nota_Avulsa_Detalhe_Item::Q_ItemExportacaoAfterInsert()
{
    NovoVinculo(*Q_ItemExportacao, Itens());
}

void TF_Nota_Avulsa_Detalhe_Item::Q_ItemExportacaoSaidaAfterInsert()
{
    NovoVinculo(*Q_ItemExportacaoSaida, Itens());
}

void TF_Nota_Avulsa_Detalhe_Item::Q_ItemExportacaoAfterOpen()
{
    FormataVinculos(*Q_ItemExportacao);
}

void TF_Nota_Avulsa_Detalhe_Item::Q_ItemExportacaoSaidaAfterOpen()
{
    FormataVinculos(*Q_ItemExportacaoSaida);
    // Only the remittance query has the batch balance, so it is formatted here and not in the
    // shared helper.
    Q_ItemExportacaoSaida->FieldByName(QStringLiteral("QUANTIDADE_LOTE"))->DisplayFormat = kFormatoQuantidade;
}

namespace {

// The checks of a link before it is stored, in their order; the remittance's against its batch.
void ConfereVinculo(db::Query& q, TF_ItemExportacaoVinculo* janela, bool remessa)
{
    // Shows the message, moves the focus if a control is given, and then throws. It never returns
    // normally, so the first rule that is broken ends the checks and only one message appears.
    const auto recusa = [](const char* texto, ui::ControlBase* foco) {
        ui::MessageDlg(QString::fromUtf8(texto), ui::mtError, {ui::mbOK});
        if (foco)
            FocaSePuder(foco);
        // The exception leaves BeforePost and so stops the post; AcaoVinculo reads the links again
        // and passes it on.
        throw platform::Abort();
    };
    // Blanks alone do not count as a registration number. Only the entry page hands over a control
    // to focus; the remittance page gets the message alone.
    if (q.FieldByName(QStringLiteral("NUMERO_RE"))->AsString().trimmed().isEmpty())
        recusa("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!",
               remessa ? nullptr : janela->DBEditRE);
    const double exportada = q.FieldByName(QStringLiteral("QUANTIDADE_EXPORTADA"))->AsFloat();
    if (exportada <= 0)
        recusa("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!",
               remessa ? nullptr : janela->DBEditqtd);
    // Using up the batch exactly is allowed. With a balance of 10, an exported quantity of 10
    // passes and 10.5 is refused.
    if (remessa && q.FieldByName(QStringLiteral("QUANTIDADE_LOTE"))->AsFloat() < exportada)
        recusa("Atenção! A quantidade exportada não poderá ser maior que a quantidade disponível no lote! Por favor "
               "verifique!",
               nullptr);
}

} // namespace

void TF_Nota_Avulsa_Detalhe_Item::Q_ItemExportacaoBeforePost()
{
    ConfereVinculo(*Q_ItemExportacao, F_Nota_Avulsa_Detalhe_item_exportacao, false);
}

void TF_Nota_Avulsa_Detalhe_Item::Q_ItemExportacaoSaidaBeforePost()
{
    ConfereVinculo(*Q_ItemExportacaoSaida, F_NotaAvulsaDetalheItemExportacaoRemessa, true);
}

// Throws Abort unless the stored links add up to the item, so callers place it ahead of whatever
// must not happen with a wrong sum. An item of 10 with links of 6 and 3 is refused as 1 too small,
// and one without links as 10 too small.
void TF_Nota_Avulsa_Detalhe_Item::ConfereQuantidadeExportada()
{
    // isHidden() is true only if the page control itself was hidden. isVisible() would also be
    // false while another tab is in front, and the check would then be skipped.
    if (!tsExportacao->TabVisible() || pgExportacao->isHidden() || !Itens().Active())
        return;
    // Items in kilograms are compared by weight, all others by quantity.
    const double referencia =
        Campo("CODIGO_UNIDADE_MEDIDA")->AsString().trimmed() == QLatin1String("KG") ? Numero("PESO")
                                                                                     : Numero("QUANTIDADE");
    // Both kinds of link count; each is stored the moment it is made.
    auto soma = ConsultaComParametros(
        QStringLiteral("SELECT ROUND(NVL(SUM(QUANTIDADE_EXPORTADA), 0), 3) FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO "
                       "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = :ITEM"),
        {{QStringLiteral("ITEM"), Campo("SEQUENCIAL_ITEM_NOTA_SERVICO")->Value()}});
    const double total = soma->IsEmpty() ? 0 : soma->Fields(0)->AsFloat();
    const double diferenca = total - referencia;
    // The difference comes from floating-point numbers, so a tiny remainder counts as equal. A
    // real difference of 0.001, the smallest step of the rounded sum, is still refused.
    if (std::abs(diferenca) < 1e-9)
        return;
    // Both figures are written with a decimal comma, and the sign of the difference picks the word
    // for larger or smaller.
    const QString numeros = QStringLiteral(" que a quantidade do item da Nota! Quantidade exportada:%1, Quantidade do "
                                           "item:%2.  Por Favor verifique!")
                                .arg(db::NumberText(total, QLatin1Char(',')), db::NumberText(referencia, QLatin1Char(',')));
    ui::MessageDlg(QStringLiteral("Atenção! Na aba exportação, a quantidade informada que será exportada está ") +
                       (diferenca > 0 ? QStringLiteral("maior") : QStringLiteral("menor")) + numeros,
                   ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

void TF_Nota_Avulsa_Detalhe_Item::GravaItensExportacao()
{
    // The links are stored as they are made: what is left before the item is saved is their sum.
    ConfereQuantidadeExportada();
}

// The check runs before the base class starts a new item. If it throws, the current item stays in
// place with its links still to be completed.
void TF_Nota_Avulsa_Detalhe_Item::B_NovoClick()
{
    ConfereQuantidadeExportada();
    TF_DetailGrid2::B_NovoClick();
}

void TF_Nota_Avulsa_Detalhe_Item::FormClose(ui::CloseAction& Action)
{
    // Only Abort is caught, which here means that the user has already seen the message. Other
    // exceptions pass through.
    try {
        ConfereQuantidadeExportada();
    } catch (const platform::Abort&) {
        // Keeps the window open so that the links can be corrected. The return also skips the base
        // class, whose closing steps must not run for a window that stays.
        Action = ui::CloseAction::caNone;
        return;
    }
    TF_DetailGrid2::FormClose(Action);
}
