// The "Tabela de Descontos" page of the order: the company's carcass discount tables linked to
// the order with the percentage negotiated for it, linked and unlinked with the items' species
// and added or changed through the two discount dialogs.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalheInsereTabelaDesconto.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TF_TabelaDescontoDetalhe.h"

using namespace ordem_compra_detalhe;

// Builds the page's two queries, the update statement and the data source, and has to run before
// MontaPaginaTabelaDesconto, whose grid is handed DS_TabelaDesconto. Q_TabelaDesconto lists the
// order's links for display, with the company code padded to two digits, so company 3 reads as 03
// followed by its name. Q_ConsultaTabelaDesconto feeds no control here: the insert and delete
// routines below use it to decide which links to touch.
void TF_OrdemCompraDetalhe::MontaConsultasTabelaDesconto()
{
    auto consulta = [this](const char* nome, const QString& sql) { return novaConsulta(this, nome, sql); };
    // Typification and quality are optional on a table, so their joins keep a link without them.
    Q_TabelaDesconto = consulta("Q_TabelaDesconto", QStringLiteral(R"(SELECT /*PRG# 3362*/ O.ID_OC_TABELA_DESCONTO,
       O.ID_ORDEM_COMPRA_GADO,
       O.ID_TABELA_DESCONTO,
       T.CODIGO_EMPRESA,
       TO_CHAR(T.CODIGO_EMPRESA, '09') || ' - ' || EM.RAZAO_SOCIAL DESC_EMPRESA,
       T.ID_CLASSIFICACAO_PESAGEM,
       C.DESCRICAO DESC_CLASSIFICACAO_PESAGEM,
       C.PESO_INICIAL,
       C.PESO_FINAL,
       C.ID_ESPECIE_GADO,
       E.DESCRICAO DESC_ESPECIE_GADO,
       T.ID_TIPIFICACAO_GADO,
       TG.DESCRICAO DESC_TIPIFICACAO_GADO,
       T.ID_QUALIDADE_CARCACA,
       Q.DESCRICAO DESC_QUALIDADE_CARCACA,
       O.PERCENTUAL_DESCONTO,
       O.DATA_ALTERACAO,
       O.USUARIO_ALTERACAO,
       O.DATA_CRIACAO,
       O.USUARIO_CRIACAO
  FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO O
  JOIN TARVO_PEC.TABELA_DESCONTO T ON T.ID_TABELA_DESCONTO = O.ID_TABELA_DESCONTO
  JOIN TARVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO TG ON TG.ID_TIPIFICACAO_GADO = T.ID_TIPIFICACAO_GADO
  LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = T.ID_QUALIDADE_CARCACA
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY C.ID_ESPECIE_GADO, T.ID_CLASSIFICACAO_PESAGEM, T.ID_TIPIFICACAO_GADO, T.ID_QUALIDADE_CARCACA)"));
    // The formats belong to the fields of the result, so they are set once the query has opened.
    // The percentage shows two decimals and the weight limits three: 12.5 is displayed with 50
    // after the decimal separator, a weight of 180 with 000.
    Q_TabelaDesconto->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("PERCENTUAL_DESCONTO"))->DisplayFormat = QStringLiteral("##,###,##0.00");
        for (const char* c : {"PESO_INICIAL", "PESO_FINAL"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral("##,###,##0.000");
    };
    UDT_TabelaDesconto = new db::UpdateSql(this);
    UDT_TabelaDesconto->setObjectName(QStringLiteral("UDT_TabelaDesconto"));
    // Writes just the negotiated percentage and the change stamp, for the one link named by its
    // id. The company, weight range, species and quality columns come from joined tables, so an
    // edit to them would not be stored by this statement.
    UDT_TabelaDesconto->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO
   SET PERCENTUAL_DESCONTO = :PERCENTUAL_DESCONTO,
       DATA_ALTERACAO = SYSDATE,
       USUARIO_ALTERACAO = USER
 WHERE ID_OC_TABELA_DESCONTO = :OLD_ID_OC_TABELA_DESCONTO)");
    Q_TabelaDesconto->CachedUpdates = true;
    Q_TabelaDesconto->UpdateObject = UDT_TabelaDesconto;
    Q_TabelaDesconto->AfterPost = [this](db::Query&) { Q_TabelaDescontoAfterPost(); };
    DS_TabelaDesconto = new db::DataSource(this);
    DS_TabelaDesconto->setObjectName(QStringLiteral("DS_TabelaDesconto"));
    DS_TabelaDesconto->SetDataSet(Q_TabelaDesconto);

    // TIPO picks one half of the union, so the two halves never both return rows. With 'I' they
    // are the company's tables for the species that the order does not have yet. With 'D' they are
    // the linked ones, but just while an item other than ID_ITEM_ORDEM_COMPRA_GADO has the same
    // species. Take items 31 and 32, both of species 7: asking for item 31 finds 32 and returns
    // the links. Without item 32 the result is empty, which ExcluiTabelasDescontoEspecie takes as
    // the signal to delete.
    Q_ConsultaTabelaDesconto = consulta("Q_ConsultaTabelaDesconto", QStringLiteral(R"(SELECT /*PRG# 3362*/ T.*
  FROM TARVO_PEC.TABELA_DESCONTO T
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM
 WHERE :TIPO = 'I'
   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO O
                    WHERE O.ID_TABELA_DESCONTO = T.ID_TABELA_DESCONTO
                      AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
UNION ALL
SELECT T.*
  FROM TARVO_PEC.TABELA_DESCONTO T
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM
 WHERE :TIPO = 'D'
   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
   AND EXISTS (SELECT 1 FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO O
                WHERE O.ID_TABELA_DESCONTO = T.ID_TABELA_DESCONTO
                  AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
   AND EXISTS (SELECT 1 FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
                WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
                  AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
                  AND I.ID_ITEM_ORDEM_COMPRA_GADO <> :ID_ITEM_ORDEM_COMPRA_GADO))"));
}

// The page needs its tab and DS_TabelaDesconto to exist already. The buttons and the grid's double
// click lead to the click handlers below, which check for themselves whether the action is
// allowed.
void TF_OrdemCompraDetalhe::MontaPaginaTabelaDesconto()
{
    auto* barra = new ui::ToolBar(tabTabelaDesconto, QStringLiteral("ToolBarTabelaDesconto"));
    barra->SetAlign(ui::Align::alTop);
    btnIncluirTabelaDesconto = new ui::SpeedButton(barra, QStringLiteral("btnIncluirTabelaDesconto"),
                                                   QStringLiteral("Incluir"),
                                                   QStringLiteral("Incluir Itens Tabela Desconto"));
    btnAlterarTabelaDesconto = new ui::SpeedButton(barra, QStringLiteral("btnAlterarTabelaDesconto"),
                                                   QStringLiteral("Alterar"),
                                                   QStringLiteral("Altera Itens Tabela Desconto"));
    barra->AddControl(btnIncluirTabelaDesconto);
    barra->AddControl(btnAlterarTabelaDesconto);
    btnIncluirTabelaDesconto->OnClick = [this] { btnIncluirTabelaDescontoClick(); };
    btnAlterarTabelaDesconto->OnClick = [this] { btnAlterarTabelaDescontoClick(); };

    tbvTabelaDesconto = new ui::DbGrid(tabTabelaDesconto, QStringLiteral("tbvTabelaDesconto"), DS_TabelaDesconto);
    tbvTabelaDesconto->SetAlign(ui::Align::alClient);
    tbvTabelaDesconto->AddColumn(QStringLiteral("ID_TIPIFICACAO_GADO"), QStringLiteral("Tipificação"), 70);
    tbvTabelaDesconto->AddColumn(QStringLiteral("DESC_TIPIFICACAO_GADO"), QStringLiteral("Descrição Tipificação"),
                                    140);
    tbvTabelaDesconto->AddColumn(QStringLiteral("DESC_QUALIDADE_CARCACA"), QStringLiteral("Qualidade"), 160);
    tbvTabelaDesconto->AddColumn(QStringLiteral("PERCENTUAL_DESCONTO"), QStringLiteral("% Desconto"), 80);
    tbvTabelaDesconto->AddColumn(QStringLiteral("PESO_INICIAL"), QStringLiteral("Peso Inicial"), 80);
    tbvTabelaDesconto->AddColumn(QStringLiteral("PESO_FINAL"), QStringLiteral("Peso Final"), 80);
    // Percentages are not typed into the cells: a change goes through the dialog that
    // btnAlterarTabelaDescontoClick opens.
    tbvTabelaDesconto->SetReadOnly(true);
    // The double click does not pass through the button, so the handler has to test the button's
    // enabled state itself.
    tbvTabelaDesconto->OnDblClick = [this] { btnAlterarTabelaDescontoClick(); };
}

// Reads the links again for the current order after they may have changed. When the page is hidden
// and its query was never opened there is nothing on screen to refresh, so the query is left
// closed.
void TF_OrdemCompraDetalhe::ReabreTabelaDesconto()
{
    if (tabTabelaDesconto->TabVisible() || Q_TabelaDesconto->Active())
        reabre(Q_TabelaDesconto, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql()));
}

// Both run inside the item's save: no COMMIT of their own, so a refused or failed item leaves
// the order's links and their negotiated percentages as they were.
void TF_OrdemCompraDetalhe::InsereTabelasDescontoEspecie(const QVariant& ordem, const QVariant& especie,
                                                         const QVariant& empresa)
{
    // The same query object serves inserting and deleting, so each routine closes it and sets
    // every parameter again before opening; a value left from the other call would select the
    // wrong rows.
    db::Query& tabelas = *Q_ConsultaTabelaDesconto;
    tabelas.Close();
    tabelas.ParamByName(QStringLiteral("TIPO"))->AsString = QStringLiteral("I");
    tabelas.ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
    tabelas.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    tabelas.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    // The item id is compared in the 'D' half alone, so 0 merely gives the placeholder a value
    // here.
    tabelas.ParamByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->Value = 0;
    tabelas.Open();
    // Each table not yet linked is added with its own standard percentage as the starting value.
    // Tables already linked are not in the result, so a second item of the same species adds
    // nothing and a percentage negotiated earlier, say 3 in place of the standard 5, stays at 3.
    // The links added during the loop do not alter the rows being read, because Oracle reads an
    // open cursor as of the moment it was opened.
    for (tabelas.First(); !tabelas.Eof(); tabelas.Next())
        LigaTabelaDesconto(tabelas.FieldByName(QStringLiteral("ID_TABELA_DESCONTO"))->Value(), ordem,
                           tabelas.FieldByName(QStringLiteral("PERCENTUAL_DESCONTO"))->Value());
    ReabreTabelaDesconto();
}

// Removes the species' links when the given item is the last one of that species on the order. The
// item is left out of the search by its id, so the answer is the same whether its row is still in
// the table or already gone. The id must not be null: comparing with null matches no other item,
// and the links would be deleted while other items still need them.
void TF_OrdemCompraDetalhe::ExcluiTabelasDescontoEspecie(const QVariant& item, const QVariant& ordem,
                                                         const QVariant& especie, const QVariant& empresa)
{
    db::Query& tabelas = *Q_ConsultaTabelaDesconto;
    tabelas.Close();
    tabelas.ParamByName(QStringLiteral("TIPO"))->AsString = QStringLiteral("D");
    tabelas.ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
    tabelas.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    tabelas.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    tabelas.ParamByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->Value = item;
    tabelas.Open();
    // An empty result means that no other item has the species, or that no table of it is linked,
    // in which case the delete finds no rows. The delete takes the order's links for this company
    // and species together, including those whose percentage was changed by hand. Links of other
    // species or companies stay.
    if (tabelas.IsEmpty())
        executa(QStringLiteral(R"(BEGIN
  DELETE FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO O
   WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
     AND O.ID_TABELA_DESCONTO IN (SELECT T.ID_TABELA_DESCONTO
                                    FROM TARVO_PEC.TABELA_DESCONTO T
                                    JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM C
                                      ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM
                                   WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA
                                     AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO);
END;)"),
                {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
                 {QStringLiteral("CODIGO_EMPRESA"), empresa},
                 {QStringLiteral("ID_ESPECIE_GADO"), especie}});
    ReabreTabelaDesconto();
}

// The list is read again after the dialog whatever was done in it, since its outcome is not
// reported back here.
void TF_OrdemCompraDetalhe::btnIncluirTabelaDescontoClick()
{
    if (!btnIncluirTabelaDesconto->Enabled())
        return;
    QPointer<TF_OrdemCompraDetalheInsereTabelaDesconto> dialogo;
    UsaELibera(dialogo, this, [](TF_OrdemCompraDetalheInsereTabelaDesconto& d) { d.ShowModal(); });
    ReabreTabelaDesconto();
}

void TF_OrdemCompraDetalhe::btnAlterarTabelaDescontoClick()
{
    // Besides the enabled button there must be a current row: with a closed or empty query the
    // dialog would have no link to change.
    if (!btnAlterarTabelaDesconto->Enabled() || !Q_TabelaDesconto->Active() || Q_TabelaDesconto->IsEmpty())
        return;
    QPointer<TF_TabelaDescontoDetalhe> dialogo;
    // B_Novo and Grava1 are hidden before AlteraRegistro is handed the page's own query, so the
    // dialog works on the link under the grid's cursor and does not offer those two actions.
    UsaELibera(dialogo, this, [this](TF_TabelaDescontoDetalhe& d) {
        d.B_Novo->SetVisible(false);
        d.Grava1->SetVisible(false);
        d.AlteraRegistro(*Q_TabelaDesconto);
    });
    ReabreTabelaDesconto();
}

// Runs after a changed percentage is posted. A lot row still being edited is posted, which brings
// on the lot query's own after-post step; otherwise that step is called directly. Calling it in
// both cases would do the work twice.
void TF_OrdemCompraDetalhe::Q_TabelaDescontoAfterPost()
{
    // The lot query's after-post step: its cached changes written, the lot totals read again and
    // the day's cash recomputed for an order that already counts against it.
    if (editandoOuInserindo(Q_LoteAbate))
        Q_LoteAbate->Post();
    else
        Q_LoteAbateAfterPost();
}
