// The two "Itens" pages of the detail window: free-description items of a hand-entered invoice and
// species items of an invoice from a settlement. Every saved or deleted item is written at once and
// regenerates the tax lines in the same unit of work as its dialog's save.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/RegrasItemNotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalheItem.h"
#include "entry_invoices/TF_NotaEntradaDetalheItemEspecie.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

using namespace nota_entrada_detalhe;

namespace {

// Both item dialogs are passed through this common base, so one switch serves the two pages. The
// query handed over is the page's own, so a post or delete on it fires that query's handlers
// below.
void Executa(TCF_NotaEntradaDetalheItem& dialogo, db::Query& itens, TF_NotaEntradaDetalhe::AcaoItem acao)
{
    switch (acao) {
    case TF_NotaEntradaDetalhe::AcaoItem::Adiciona:
        dialogo.NovoRegistro(itens);
        break;
    case TF_NotaEntradaDetalhe::AcaoItem::Modifica:
        dialogo.AlteraRegistro(itens);
        break;
    case TF_NotaEntradaDetalhe::AcaoItem::Exclui:
        dialogo.ExcluiRegistro(itens);
        break;
    }
}

// A column missing from the result set is skipped without an error, so a misspelt name shows up
// only as an unformatted column. The names must match the aliases of the SELECT, including quoted
// ones such as "Valor Total".
void formatos(db::Query& q, std::initializer_list<const char*> campos, const char* formato)
{
    for (const char* c : campos)
        if (db::Field* f = q.FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QString::fromLatin1(formato);
}

const char* const kValores = "###,###,##0.00";
// PIS and COFINS rates need four decimals: with two, a rate of 0.1375 would be displayed as 0.14.
const char* const kTaxasPisCofins = "###,###,##0.0000";

} // namespace

// --- queries -----------------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::MontaConsultasItens()
{
    // Queries built here use cached updates: a post or delete stays in memory until ApplyUpdates
    // sends it through the query's UpdateObject. The AfterPost and AfterDelete handlers make that
    // call, so a query added here without them would keep its changes in memory.
    auto consulta = [this](const char* nome, const char* sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QString::fromLatin1(nome));
        q->SQL = QString::fromUtf8(sql);
        q->CachedUpdates = true;
        AddComponent(q, ui::ComponentKind::Query);
        return q;
    };
    auto fonte = [this](const char* nome, db::Query* q) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QString::fromLatin1(nome));
        ds->SetDataSet(q);
        return ds;
    };

    // "Valor Total" is priced by weight for KG and by quantity for other units: at a unit value of
    // 10, a weight of 50.5 and a quantity of 2, a KG item gives 505 and another unit gives 20. NVL
    // turns a missing factor into 0. The window SUM repeats the invoice's total quantity on each
    // row. The LEFT JOINs keep an item visible when one of its codes has no match.
    // CODIGO_CLASSIFICACAO_FISCAL is the readable code from the join, which Q_ItemNotaBeforePost
    // translates back into the stored ID.
    Q_ItemNota = consulta("Q_ItemNota", R"(SELECT /*PRG# 3337*/ I.*,
       SUBSTR(I.DESCRICAO, 1, 250) DESCRICAO_ITEM,
       U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA,
       CASE WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN NVL(I.VALOR_UNITARIO, 0) * NVL(I.PESO, 0)
            ELSE NVL(I.VALOR_UNITARIO, 0) * NVL(I.QUANTIDADE, 0) END "Valor Total",
       SUM(I.QUANTIDADE) OVER () QUANTIDADE_TOTAL,
       ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA,
       SI.DESCRICAO DESCRICAO_SITUACAO_IPI,
       CF.CODIGO_CLASSIFICACAO CODIGO_CLASSIFICACAO_FISCAL,
       SUBSTR(CF.DESCRICAO, 1, 254) DESCRICAO_CLASSIFICACAO_FISCAL,
       BC.DESCRICAO DESCRICAO_BASE_CREDITO,
       TC.DESCRICAO DESCRICAO_TIPO_CREDITO,
       SP.DESCRICAO DESCRICAO_SITUACAO_PIS_COFINS
  FROM TARVO_PEC.ITEM_DESCRICAO_NOTA I
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = I.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_IPI SI ON SI.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = I.ID_CLASSIFICACAO_FISCAL
  LEFT JOIN TARVO_FIS.BASE_CREDITO_PIS_COFINS BC ON BC.CODIGO_CREDITO = I.CODIGO_BASE_CREDITO_PISCOFINS
  LEFT JOIN TARVO_FIS.TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_CREDITO = I.CODIGO_TIPO_CREDITO_PISCOFINS
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY I.ID_ITEM_DESCRICAO_NOTA)");
    Upd_ItemNota = new db::UpdateSql(this);
    Upd_ItemNota->setObjectName(QStringLiteral("Upd_ItemNota"));
    // Only real columns of the item table are listed; the joined descriptions and the computed
    // "Valor Total" are left out, and VALOR_TOTAL_ITEM carries the stored total. A new editable
    // column has to be added here and in ModifySQL, or its value is lost on one of the two paths.
    Upd_ItemNota->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA
  (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, PESO, QUANTIDADE,
   VALOR_UNITARIO, VALOR_TOTAL_ITEM, ALIQUOTA_ICMS, REDUCAO_ICMS, ALIQUOTA_IPI, VALOR_IPI, ID_CLASSIFICACAO_FISCAL,
   CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS,
   ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS,
   ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE, CODIGO_TIPO_CREDITO_PISCOFINS, CODIGO_BASE_CREDITO_PISCOFINS,
   CRED_PRESUMIDO_PISCOFINS)
VALUES
  (:ID_ITEM_DESCRICAO_NOTA, :SEQUENCIAL_NOTA_ENTRADA, :DESCRICAO, :CODIGO_UNIDADE_MEDIDA, :PESO, :QUANTIDADE,
   :VALOR_UNITARIO, :VALOR_TOTAL_ITEM, :ALIQUOTA_ICMS, :REDUCAO_ICMS, :ALIQUOTA_IPI, :VALOR_IPI,
   :ID_CLASSIFICACAO_FISCAL, :CODIGO_SITUACAO_TRIBUTARIA, :SITUACAO_TRIBUTARIA_IPI, :SITUACAO_TRIBUTARIA_PIS,
   :BASE_CALCULO_PIS, :ALIQUOTA_PERCENTUAL_PIS, :VALOR_PIS_NFE, :SITUACAO_TRIBUTARIA_COFINS, :BASE_CALCULO_COFINS,
   :ALIQUOTA_PERCENTUAL_COFINS, :VALOR_COFINS_NFE, :CODIGO_TIPO_CREDITO_PISCOFINS, :CODIGO_BASE_CREDITO_PISCOFINS,
   :CRED_PRESUMIDO_PISCOFINS))");
    // SEQUENCIAL_NOTA_ENTRADA is absent from the SET list, so an edit cannot move an item to
    // another invoice. The row is found by its key alone.
    Upd_ItemNota->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ITEM_DESCRICAO_NOTA
   SET DESCRICAO = :DESCRICAO, CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, PESO = :PESO,
       QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_TOTAL_ITEM = :VALOR_TOTAL_ITEM,
       ALIQUOTA_ICMS = :ALIQUOTA_ICMS, REDUCAO_ICMS = :REDUCAO_ICMS, ALIQUOTA_IPI = :ALIQUOTA_IPI,
       VALOR_IPI = :VALOR_IPI, ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL,
       CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI = :SITUACAO_TRIBUTARIA_IPI,
       SITUACAO_TRIBUTARIA_PIS = :SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS = :BASE_CALCULO_PIS,
       ALIQUOTA_PERCENTUAL_PIS = :ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE = :VALOR_PIS_NFE,
       SITUACAO_TRIBUTARIA_COFINS = :SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS = :BASE_CALCULO_COFINS,
       ALIQUOTA_PERCENTUAL_COFINS = :ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE = :VALOR_COFINS_NFE,
       CODIGO_TIPO_CREDITO_PISCOFINS = :CODIGO_TIPO_CREDITO_PISCOFINS,
       CODIGO_BASE_CREDITO_PISCOFINS = :CODIGO_BASE_CREDITO_PISCOFINS,
       CRED_PRESUMIDO_PISCOFINS = :CRED_PRESUMIDO_PISCOFINS
 WHERE ID_ITEM_DESCRICAO_NOTA = :OLD_ID_ITEM_DESCRICAO_NOTA)");
    Upd_ItemNota->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_PEC.ITEM_DESCRICAO_NOTA WHERE ID_ITEM_DESCRICAO_NOTA = :OLD_ID_ITEM_DESCRICAO_NOTA");
    Q_ItemNota->UpdateObject = Upd_ItemNota;
    // Formats are applied after the open because they are set on the fields of the result set, and
    // they change the display, not the stored values.
    Q_ItemNota->AfterOpen = [](db::Query& q) {
        formatos(q, {"VALOR_UNITARIO", "Valor Total", "VALOR_TOTAL_ITEM", "QUANTIDADE", "ALIQUOTA_ICMS", "REDUCAO_ICMS",
                     "ALIQUOTA_IPI", "VALOR_IPI", "BASE_CALCULO_PIS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE",
                     "CRED_PRESUMIDO_PISCOFINS"},
                 kValores);
        formatos(q, {"PESO"}, "###,###,##0.000");
        formatos(q, {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}, kTaxasPisCofins);
    };
    // A saved item passes through these in order: AfterInsert fills the defaults, BeforePost
    // derives and validates, and AfterPost writes the row and refreshes the taxes. An edited item
    // joins at BeforePost, and a deleted one goes straight to AfterDelete.
    Q_ItemNota->AfterInsert = [this](db::Query&) { Q_ItemNotaAfterInsert(); };
    Q_ItemNota->BeforePost = [this](db::Query&) { Q_ItemNotaBeforePost(); };
    Q_ItemNota->AfterPost = [this](db::Query&) { Q_ItemNotaAfterPost(); };
    Q_ItemNota->AfterDelete = [this](db::Query&) { Q_ItemNotaAfterDelete(); };
    DS_ItemNota = fonte("DS_ItemNota", Q_ItemNota);

    // Unlike the free-description query, the total here is quantity times unit value whatever the
    // unit is. The species is an inner join, so an item whose species row does not exist is not
    // listed. E.DESCRICAO supplies the species name that Q_ItemEspecieNotaBeforePost falls back on
    // in its message.
    Q_ItemEspecieNota = consulta("Q_ItemEspecieNota", R"(SELECT /*PRG# 3337*/ I.*, E.DESCRICAO,
       U.DESCRICAO DESC_UNIDADE_MEDIDA,
       NVL(I.QUANTIDADE, 0) * NVL(I.VALOR_UNITARIO, 0) "TOTAL DOS PRODUTOS",
       ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA,
       SI.DESCRICAO DESCRICAO_SITUACAO_IPI,
       BC.DESCRICAO DESCRICAO_BASE_CREDITO,
       TC.DESCRICAO DESCRICAO_TIPO_CREDITO,
       SP.DESCRICAO DESCRICAO_SITUACAO_PIS_COFINS
  FROM TARVO_PEC.ITEM_ESPECIE_NOTA I
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = I.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_IPI SI ON SI.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI
  LEFT JOIN TARVO_FIS.BASE_CREDITO_PIS_COFINS BC ON BC.CODIGO_CREDITO = I.CODIGO_BASE_CREDITO_PISCOFINS
  LEFT JOIN TARVO_FIS.TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_CREDITO = I.CODIGO_TIPO_CREDITO_PISCOFINS
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY I.ID_ITEM_ESPECIE_NOTA)");
    Upd_ItemEspecieNota = new db::UpdateSql(this);
    Upd_ItemEspecieNota->setObjectName(QStringLiteral("Upd_ItemEspecieNota"));
    // "TOTAL DOS PRODUTOS" is computed by the SELECT and is not written; VALOR_TOTAL is the stored
    // column. The statement does not supply the settlement's own columns for a row added on this
    // page.
    Upd_ItemEspecieNota->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA
  (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,
   CODIGO_UNIDADE_MEDIDA, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_ICMS, REDUCAO_BASE_ICMS, BASE_CALCULO_ICMS,
   SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, VALOR_IPI_NFE, SITUACAO_TRIBUTARIA_PIS,
   BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS,
   ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE, CODIGO_TIPO_CREDITO_PISCOFINS, CODIGO_BASE_CREDITO_PISCOFINS,
   CRED_PRESUMIDO_PISCOFINS)
VALUES
  (:ID_ITEM_ESPECIE_NOTA, :SEQUENCIAL_NOTA_ENTRADA, :ID_ESPECIE_GADO, :QUANTIDADE, :VALOR_UNITARIO, :VALOR_TOTAL,
   :CODIGO_UNIDADE_MEDIDA, :CODIGO_SITUACAO_TRIBUTARIA, :ALIQUOTA_ICMS, :REDUCAO_BASE_ICMS, :BASE_CALCULO_ICMS,
   :SITUACAO_TRIBUTARIA_IPI, :BASE_CALCULO_IPI, :ALIQUOTA_IPI_NFE, :VALOR_IPI_NFE, :SITUACAO_TRIBUTARIA_PIS,
   :BASE_CALCULO_PIS, :ALIQUOTA_PERCENTUAL_PIS, :VALOR_PIS_NFE, :SITUACAO_TRIBUTARIA_COFINS, :BASE_CALCULO_COFINS,
   :ALIQUOTA_PERCENTUAL_COFINS, :VALOR_COFINS_NFE, :CODIGO_TIPO_CREDITO_PISCOFINS, :CODIGO_BASE_CREDITO_PISCOFINS,
   :CRED_PRESUMIDO_PISCOFINS))");
    // The settlement's own columns (head count, incentive, nature) are left as they are.
    Upd_ItemEspecieNota->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ITEM_ESPECIE_NOTA
   SET ID_ESPECIE_GADO = :ID_ESPECIE_GADO, QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO,
       VALOR_TOTAL = :VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,
       CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_ICMS = :ALIQUOTA_ICMS,
       REDUCAO_BASE_ICMS = :REDUCAO_BASE_ICMS, BASE_CALCULO_ICMS = :BASE_CALCULO_ICMS,
       SITUACAO_TRIBUTARIA_IPI = :SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI = :BASE_CALCULO_IPI,
       ALIQUOTA_IPI_NFE = :ALIQUOTA_IPI_NFE, VALOR_IPI_NFE = :VALOR_IPI_NFE,
       SITUACAO_TRIBUTARIA_PIS = :SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS = :BASE_CALCULO_PIS,
       ALIQUOTA_PERCENTUAL_PIS = :ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE = :VALOR_PIS_NFE,
       SITUACAO_TRIBUTARIA_COFINS = :SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS = :BASE_CALCULO_COFINS,
       ALIQUOTA_PERCENTUAL_COFINS = :ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE = :VALOR_COFINS_NFE,
       CODIGO_TIPO_CREDITO_PISCOFINS = :CODIGO_TIPO_CREDITO_PISCOFINS,
       CODIGO_BASE_CREDITO_PISCOFINS = :CODIGO_BASE_CREDITO_PISCOFINS,
       CRED_PRESUMIDO_PISCOFINS = :CRED_PRESUMIDO_PISCOFINS
 WHERE ID_ITEM_ESPECIE_NOTA = :OLD_ID_ITEM_ESPECIE_NOTA)");
    Upd_ItemEspecieNota->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE ID_ITEM_ESPECIE_NOTA = :OLD_ID_ITEM_ESPECIE_NOTA");
    Q_ItemEspecieNota->UpdateObject = Upd_ItemEspecieNota;
    Q_ItemEspecieNota->AfterOpen = [](db::Query& q) {
        formatos(q, {"VALOR_UNITARIO", "VALOR_TOTAL", "TOTAL DOS PRODUTOS", "QUANTIDADE", "ALIQUOTA_ICMS",
                     "REDUCAO_BASE_ICMS", "BASE_CALCULO_ICMS", "BASE_CALCULO_IPI", "ALIQUOTA_IPI_NFE", "VALOR_IPI_NFE",
                     "BASE_CALCULO_PIS", "VALOR_PIS_NFE", "BASE_CALCULO_COFINS", "VALOR_COFINS_NFE",
                     "CRED_PRESUMIDO_PISCOFINS"},
                 kValores);
        formatos(q, {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}, kTaxasPisCofins);
    };
    Q_ItemEspecieNota->AfterInsert = [this](db::Query&) { Q_ItemEspecieNotaAfterInsert(); };
    Q_ItemEspecieNota->BeforePost = [this](db::Query&) { Q_ItemEspecieNotaBeforePost(); };
    Q_ItemEspecieNota->AfterPost = [this](db::Query&) { Q_ItemEspecieNotaAfterPost(); };
    Q_ItemEspecieNota->AfterDelete = [this](db::Query&) { Q_ItemEspecieNotaAfterDelete(); };
    DS_ItemEspecieNota = fonte("DS_ItemEspecieNota", Q_ItemEspecieNota);
}

// --- pages -------------------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::MontaPaginasItens()
{
    auto botao = [](ui::TabSheet* pagina, const char* nome, const char* texto, int x) {
        auto* b = new ui::SpeedButton(pagina, QString::fromLatin1(nome), QString::fromUtf8(texto),
                                      QString::fromUtf8(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->SetBounds(x, 4, 140, 24);
        return b;
    };
    // One row per page ties together its tab, grid, popup menu, three buttons and click handler.
    // The buttons are given as addresses of the window's members because they are created in the
    // loop below. The tab, grid and menu pointers are copied when the table is built, so those
    // controls must already exist when this method runs.
    struct Pagina
    {
        ui::TabSheet* pagina;
        ui::DbGrid* grade;
        ui::PopupMenu* menu;
        ui::SpeedButton** botoes[3];
        const char* nomes[3];
        void (TF_NotaEntradaDetalhe::*acao)(AcaoItem);
    } paginas[] = {
        {TabSheet2, DBGridItens, PopupMenu3, {&SpeedButton13, &SpeedButton14, &SpeedButton15},
         {"SpeedButton13", "SpeedButton14", "SpeedButton15"}, &TF_NotaEntradaDetalhe::SpeedButton13Click},
        {TabSheet5, DBGridItensEspecie, PopupMenu4, {&SpeedButton6, &SpeedButton9, &SpeedButton23},
         {"SpeedButton6", "SpeedButton9", "SpeedButton23"}, &TF_NotaEntradaDetalhe::SpeedButton6Click},
    };
    // This array, acoes and the nomes and botoes of each page share one index: 0 adds, 1 modifies,
    // 2 deletes. Changing the order of one means changing the others.
    const char* const textos[3] = {"Inclui Item Nota", "Modifica Item Nota", "Exclui Item Nota"};
    const AcaoItem acoes[3] = {AcaoItem::Adiciona, AcaoItem::Modifica, AcaoItem::Exclui};
    for (const Pagina& p : paginas) {
        const QList<ui::MenuItem*> entradas = p.menu->Items();
        for (int i = 0; i < 3; ++i) {
            // Buttons are 140 wide with a step of 144, so they start at 4, 148 and 292 with a gap
            // of 4.
            ui::SpeedButton* b = botao(p.pagina, p.nomes[i], textos[i], 4 + i * 144);
            *p.botoes[i] = b;
            // The handler and the action are copied into locals so that the lambdas capture them
            // by value. The paginas table dies when this method returns, so a captured reference
            // to p would dangle by the time of a click.
            const auto acao = p.acao;
            const AcaoItem qual = acoes[i];
            b->OnClick = [this, acao, qual] { (this->*acao)(qual); };
            // Menu entries are paired with the buttons by position, not by name, so reordering the
            // popup menu would attach the wrong action. A menu with fewer than three entries
            // leaves the remaining actions to the buttons.
            if (i < entradas.size())
                entradas[i]->OnClick = [this, acao, qual] { (this->*acao)(qual); };
        }
        p.grade->SetBounds(4, 34, 900, 396);
        const auto acao = p.acao;
        // A double click means modify. On an empty grid it opens no dialog, since the handlers
        // require a row for that action.
        p.grade->OnDblClick = [this, acao] { (this->*acao)(AcaoItem::Modifica); };
    }
}

// --- page actions ----------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton13Click(AcaoItem acao)
{
    // The buttons, the popup menu and the grid's double click of this page all arrive here. The
    // header is saved first because a new item copies its SEQUENCIAL_NOTA_ENTRADA; if that save
    // throws, no dialog is opened.
    GravaCabecalho();
    // Nothing to change or delete on an empty page.
    const bool temLinha = !Q_ItemNota->IsEmpty();
    // SpeedButton13 stands for the whole page: its state decides on changing and deleting as well
    // as adding. The test is repeated here because the menu and the double click do not pass
    // through the button.
    if (SpeedButton13->Enabled() && (acao == AcaoItem::Adiciona || temLinha)) {
        try {
            // Q_ItemNotaBeforePost inspects this same F_NotaEntradaDetalheItem pointer to find out
            // whether the dialog is editing the query, so the dialog must be held in that
            // variable.
            UsaELibera(F_NotaEntradaDetalheItem, this,
                       [this, acao](TF_NotaEntradaDetalheItem& d) { Executa(d, *Q_ItemNota, acao); });
        } catch (...) {
            // An exception can come after rows were already added to or removed from the query, so
            // the category lock is brought back in line with the rows before the error goes on.
            // The rethrow also skips the recalculation below.
            HabilitarCategoria();
            throw;
        }
    }
    // Both calls run whenever no exception occurred, even if the button was disabled or the page
    // had no row to act on.
    CalculaValores();
    SpeedButton19Click();
}

void TF_NotaEntradaDetalhe::SpeedButton6Click(AcaoItem acao)
{
    // The flow is that of SpeedButton13Click, with the species dialog and query. The tax lines are
    // refreshed by the post and delete handlers of the query rather than at the end of this
    // method.
    GravaCabecalho();
    const bool temLinha = !Q_ItemEspecieNota->IsEmpty();
    // Either the add or the modify button being enabled opens the way for the three actions, so
    // disabling just one of them does not block its action from the menu.
    if ((SpeedButton6->Enabled() || SpeedButton9->Enabled()) && (acao == AcaoItem::Adiciona || temLinha)) {
        try {
            UsaELibera(F_NotaEntradaDetalheItemEspecie, this, [this, acao](TF_NotaEntradaDetalheItemEspecie& d) {
                Executa(d, *Q_ItemEspecieNota, acao);
            });
        } catch (...) {
            HabilitarCategoria();
            throw;
        }
    }
    CalculaValores();
}

void TF_NotaEntradaDetalhe::HabilitarCategoria()
{
    // One item on either page is enough to lock the category field and its button; they open again
    // once both pages are empty. Active() is tested first so that a query not yet opened counts as
    // having no items.
    const bool temItens = (Q_ItemNota->Active() && !Q_ItemNota->IsEmpty()) ||
                          (Q_ItemEspecieNota->Active() && !Q_ItemEspecieNota->IsEmpty());
    DBEditCategoria->SetEnabled(!temItens);
    SpeedButton1->SetEnabled(!temItens);
    CorEdicao(DBEditCategoria, !temItens);
}

// --- rules of an item --------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::VerificaPisCofinsItem(db::Query& item)
{
    // METODO_A in the configuration switches this check off. With no configuration row, or with
    // another method, the check applies.
    auto metodo = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3338*/ METODO_PIS_COFINS FROM TARVO.CONFIG_TARVO"));
    if (!metodo->IsEmpty() && metodo->Fields(0)->AsString() == QLatin1String("METODO_A"))
        return;
    // The fields are tried in the order of kCamposPisCofins, and the first null one decides the
    // message. Zero passes, because only null is refused here; the greater-than-zero rules for
    // free-description items are in Q_ItemNotaBeforePost.
    for (const CampoPisCofins& c : kCamposPisCofins)
        if (item.FieldByName(QString::fromLatin1(c.campo))->IsNull())
            Recusa(QString::fromUtf8(c.mensagem));
}

// Suggests the ICMS situation of a new item in two lookups: the invoice gives an operation nature
// and a region, and these give the situation code. When either lookup finds nothing, the method
// returns quietly and the item keeps no suggested code. Both item queries can be passed because
// they share the two field names written at the end.
void TF_NotaEntradaDetalhe::SituacaoICMSPadrao(db::Query& item)
{
    // The invoice's state is that of the rural property's city, reached through its CEP, and falls
    // back on the state held in the invoice itself. EMPRESA and PARAMETROS are inner joins, so a
    // company without a parameters row gives no result and therefore no suggestion.
    auto nota = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ E.UF UF_EMPRESA, NVL(CI.UF, NE.UF) UF_NOTA,
       ES.CODIGO_REGIAO_UF, P.NATUREZA_DENTRO_ESTADO, P.NATUREZA_FORA_ESTADO
  FROM TARVO_MAT.NOTA_ENTRADA NE
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP C ON C.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = C.ID_CIDADE
  LEFT JOIN TARVO_MAT.ESTADO ES ON ES.UF = NVL(CI.UF, NE.UF)
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                               {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), Campo("SEQUENCIAL_NOTA_ENTRADA")->Value()}});
    if (nota->IsEmpty())
        return;
    auto valor = [&nota](const char* nome) { return nota->FieldByName(QString::fromLatin1(nome)); };
    // Trimming keeps padding blanks from making equal states look different. With the company in
    // MG and the property in SP the out-of-state nature is used; with both in MG, the in-state
    // one.
    const bool foraDoEstado =
        valor("UF_NOTA")->AsString().trimmed() != valor("UF_EMPRESA")->AsString().trimmed();
    const QVariant natureza = valor(foraDoEstado ? "NATUREZA_FORA_ESTADO" : "NATUREZA_DENTRO_ESTADO")->Value();
    // The region code is the destination key. If the state is not registered the code is null, and
    // an SQL comparison with null matches no row, so no suggestion is made.
    auto grupo = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ G.CODIGO_SITUACAO_TRIBUTARIA, S.DESCRICAO
  FROM TARVO_VEN.ITEM_GRUPO_ICMS G
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA S ON S.CODIGO_SITUACAO_TRIBUTARIA = G.CODIGO_SITUACAO_TRIBUTARIA
 WHERE G.CODIGO_NATUREZA_OPERACAO = :NATUREZA
   AND G.DESTINO = :DESTINO
 FETCH FIRST 1 ROWS ONLY)"),
                                {{QStringLiteral("NATUREZA"), natureza},
                                 {QStringLiteral("DESTINO"), valor("CODIGO_REGIAO_UF")->Value()}});
    if (grupo->IsEmpty())
        return;
    item.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))->Value = grupo->Fields(0)->Value();
    // The description normally comes from the join, which is not run again for a row still being
    // inserted, so it is set by hand beside the code.
    item.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"))->Value = grupo->Fields(1)->Value();
}

void TF_NotaEntradaDetalhe::Q_ItemNotaAfterInsert()
{
    db::Query& q = *Q_ItemNota;
    auto f = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    // The key is drawn from the sequence as soon as the row is created, so an insert that is
    // cancelled leaves a gap in the numbering.
    f("ID_ITEM_DESCRICAO_NOTA")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ITEM_DESCRICAO_NOTA"));
    f("SEQUENCIAL_NOTA_ENTRADA")->Value = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    // Starting from zero rather than null gives the later calculations and comparisons a number to
    // work with.
    for (const char* c : {"PESO", "VALOR_UNITARIO", "QUANTIDADE", "ALIQUOTA_ICMS", "REDUCAO_ICMS", "ALIQUOTA_IPI",
                          "VALOR_IPI"})
        f(c)->AsFloat = 0;
    f("CODIGO_UNIDADE_MEDIDA")->AsString = QStringLiteral("0");
    SituacaoICMSPadrao(q);
}

void TF_NotaEntradaDetalhe::Q_ItemNotaBeforePost()
{
    // The order is: derive the totals and the COFINS copies, settle the IPI situation, resolve the
    // fiscal classification, then check ICMS and PIS/COFINS. A refusal stops the post, so
    // Q_ItemNotaAfterPost does not run and nothing is written, though the derived fields have
    // already changed on the row. The IPI step goes through the dialog when it is open on this
    // very query, and otherwise adjusts the row directly.
    db::Query& q = *Q_ItemNota;
    auto f = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    // 1. The total follows the fields as they are now: a weight or quantity typed after the unit
    //    value would otherwise be stored with a stale total.
    f("Valor Total")->AsFloat = ValorTotalItem(q);
    // "Valor Total" is only a computed column, so its value is copied into the column that is
    // stored.
    f("VALOR_TOTAL_ITEM")->Value = f("Valor Total")->Value();
    // Keeps the column listed in the SELECT in step with the edited text without reopening the
    // query. Until the next open it holds the full text, not the first 250 characters.
    f("DESCRICAO_ITEM")->Value = f("DESCRICAO")->Value();
    // COFINS takes its base and situation from PIS, so a different value already on the row is
    // overwritten: a PIS base of 1000.00 makes the COFINS base 1000.00 as well. The rates and the
    // amounts remain separate.
    f("BASE_CALCULO_COFINS")->Value = f("BASE_CALCULO_PIS")->Value();
    f("SITUACAO_TRIBUTARIA_COFINS")->Value = f("SITUACAO_TRIBUTARIA_PIS")->Value();

    // 2.
    if (F_NotaEntradaDetalheItem && F_NotaEntradaDetalheItem->MainTable == &q)
        F_NotaEntradaDetalheItem->DBEditSituacaoIPIExit();
    else
        AjustaSituacaoIPI(q, "ALIQUOTA_IPI", true);

    // 3.
    const QVariant codigoClassificacao = f("CODIGO_CLASSIFICACAO_FISCAL")->Value();
    // The row carries the readable classification code, while the table stores the ID, so the code
    // is looked up at each post.
    auto classificacao = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ ID_CLASSIFICACAO_FISCAL "
                                                       "FROM TARVO_FIS.CLASSIFICACAO_FISCAL "
                                                       "WHERE CODIGO_CLASSIFICACAO = :CODIGO"),
                                        {{QStringLiteral("CODIGO"), codigoClassificacao}});
    // A blank or unknown code is not an error: the item is saved without a classification, and any
    // earlier ID is cleared so that it cannot contradict the code.
    if (classificacao->IsEmpty() || Vazio(codigoClassificacao))
        f("ID_CLASSIFICACAO_FISCAL")->Clear();
    else
        f("ID_CLASSIFICACAO_FISCAL")->Value = classificacao->Fields(0)->Value();

    // 4.
    auto icms = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ CODIGO_TIPO_TRIBUTACAO "
                                              "FROM TARVO_FIS.SITUACAO_TRIBUTARIA "
                                              "WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"),
                               {{QStringLiteral("CODIGO"), f("CODIGO_SITUACAO_TRIBUTARIA")->Value()}});
    // A blank code also finds no row and is refused here, so the ICMS situation is mandatory. The
    // next line reads the row found, which relies on Recusa not returning.
    if (icms->IsEmpty())
        Recusa(QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
    // Only tax type 1 demands a rate: type 1 with a rate of 0 is refused and with 18 is accepted,
    // while another type passes with 0. Writing the test as "not greater than zero" refuses
    // negative rates too.
    if (icms->Fields(0)->AsInteger() == 1 && !(f("ALIQUOTA_ICMS")->AsFloat() > 0))
        Recusa(QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!"));

    // 5.
    auto pis = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ OPERACAO, CODIGO_TIPO_TRIBUTACAO, "
                                             "TRIBUTADO_ALIQUOTA_ZERO FROM TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                             "WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO"),
                              {{QStringLiteral("CODIGO"), f("SITUACAO_TRIBUTARIA_PIS")->Value()}});
    if (pis->IsEmpty())
        Recusa(QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"));
    // Existing is not enough: the situation must also be marked "E" in its OPERACAO column.
    if (pis->Fields(0)->AsString() != QLatin1String("E"))
        Recusa(QStringLiteral(
            "Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor verifique!"));

    // 6.
    if (pis->Fields(1)->AsInteger() == 1 && pis->Fields(2)->AsInteger() == 0) {
        // Reached only for tax type 1 with the zero-rate flag at 0; with the flag at 1, zero rates
        // and amounts are accepted. PIS and COFINS must both comply, so a PIS rate of 1.65 beside
        // a COFINS rate of 0 is refused.
        if (!(f("ALIQUOTA_PERCENTUAL_PIS")->AsFloat() > 0) || !(f("ALIQUOTA_PERCENTUAL_COFINS")->AsFloat() > 0))
            Recusa(QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
        // The amounts are checked apart from the rates because a positive rate can still come with
        // an amount of 0, for instance when the base is 0.
        if (!(f("VALOR_PIS_NFE")->AsFloat() > 0) || !(f("VALOR_COFINS_NFE")->AsFloat() > 0))
            Recusa(QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
    }
}

void TF_NotaEntradaDetalhe::Q_ItemNotaAfterPost()
{
    // The lock is updated first, so it reflects the new row even if the check below refuses it.
    // That check stands before ApplyUpdates so that a refused item is not sent to the database.
    // The taxes come last, once the item has been written.
    HabilitarCategoria();
    VerificaPisCofinsItem(*Q_ItemNota);
    Q_ItemNota->ApplyUpdates();
    SpeedButton19Click();
}

void TF_NotaEntradaDetalhe::Q_ItemNotaAfterDelete()
{
    // The removed row has already left the query, so deleting the last item frees the category
    // here. The deletion is sent before the taxes are regenerated, so that they no longer count
    // the item.
    HabilitarCategoria();
    Q_ItemNota->ApplyUpdates();
    SpeedButton19Click();
}

void TF_NotaEntradaDetalhe::Q_ItemEspecieNotaAfterInsert()
{
    db::Query& q = *Q_ItemEspecieNota;
    auto f = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    // Unlike the free-description item, no unit of measure is set at this point:
    // Q_ItemEspecieNotaBeforePost takes it from the species chosen.
    f("ID_ITEM_ESPECIE_NOTA")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ITEM_ESPECIE_NOTA"));
    f("SEQUENCIAL_NOTA_ENTRADA")->Value = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    for (const char* c : {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL", "ALIQUOTA_ICMS"})
        f(c)->AsFloat = 0;
    SituacaoICMSPadrao(q);
}

void TF_NotaEntradaDetalhe::Q_ItemEspecieNotaBeforePost()
{
    db::Query& q = *Q_ItemEspecieNota;
    auto f = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    // The unit belongs to the species registration, so it is read again at each post and replaces
    // whatever the row held. VALOR_TOTAL, by contrast, is not derived in this handler and is
    // stored as it stands on the row.
    auto especie = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ CODIGO_UNIDADE_MEDIDA, DESCRICAO "
                                                 "FROM TARVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
                                  {{QStringLiteral("ID_ESPECIE_GADO"), f("ID_ESPECIE_GADO")->Value()}});
    // A species that is not found and a species without a unit both end up as an empty unit, and
    // are then refused by the same test below.
    const QVariant unidade = especie->IsEmpty() ? QVariant() : especie->Fields(0)->Value();
    if (Vazio(unidade))
        f("CODIGO_UNIDADE_MEDIDA")->Clear();
    else
        f("CODIGO_UNIDADE_MEDIDA")->Value = unidade;
    f("SITUACAO_TRIBUTARIA_COFINS")->Value = f("SITUACAO_TRIBUTARIA_PIS")->Value();
    if (Vazio(unidade)) {
        // The name comes from the registration when the species exists, and otherwise from the
        // description already on the row, so the message can still name it.
        const QString nome = especie->IsEmpty() ? f("DESCRICAO")->AsString() : especie->Fields(1)->AsString();
        Recusa(QStringLiteral("É necessário cadastrar a unidade de Medida para a espécie ") + nome +
               QStringLiteral(" no Cadastro de Espécie de Gado! "));
    }
    // For species items the mandatory PIS/COFINS fields are checked before the post, so a refusal
    // keeps the row from being posted at all. The COFINS situation was copied from PIS above, so
    // it is already up to date for this check.
    VerificaPisCofinsItem(q);
}

void TF_NotaEntradaDetalhe::Q_ItemEspecieNotaAfterPost()
{
    // No validation is left for this point, since BeforePost has done it. The invoice values are
    // recalculated before the item is written, and the tax lines are regenerated after it.
    HabilitarCategoria();
    CalculaValores();
    Q_ItemEspecieNota->ApplyUpdates();
    SpeedButton19Click();
}

void TF_NotaEntradaDetalhe::Q_ItemEspecieNotaAfterDelete()
{
    // Follows the same order as the free-description page: lock, write, then taxes. The invoice
    // values are recalculated afterwards by SpeedButton6Click, when the deletion was started from
    // this page.
    HabilitarCategoria();
    Q_ItemEspecieNota->ApplyUpdates();
    SpeedButton19Click();
}
