// The live-weight negotiation of the "Negociação" page: the order's origin weight and agreed
// yield against what the slaughter gave, and per lot the farm weight and agreed yield whose
// save rebuilds the lot's price lines.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "purchase_orders/BandasGrade.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QHBoxLayout>

#include <cmath>

using namespace ordem_compra_detalhe;

namespace {

// Display mask shared by the weight and yield columns of the lots grid. It changes only how a
// number is shown: the fields keep the value the query or the code gave them.
const QString kFormato = QStringLiteral("##,###,##0.00");

// Rounds to two decimals in two steps. The inner round, to six decimals of the value times 100,
// removes binary noise before the outer one decides on a half. For 1.005 the product is
// 100.49999999999999; the inner step makes it 100.5, the outer 101, and the result is 1.01. With
// the outer round alone it would be 1.00.
double arredonda2(double v)
{
    // Half away from zero on the decimal value, as the database rounds.
    const double escala = std::round(v * 100.0 * 1e6) / 1e6;
    return std::round(escala) / 100.0;
}

} // namespace

// Creates both queries without opening them, and has to run before MontaPaginaNegociacao, which
// hands DS_LoteAbateNegociacao to the grid. Example for the order totals: origin weight 10000,
// agreed yield 53, scale weight 9800, slaughter weight 5200 and 20 head give a real yield of 52, a
// travel loss of (10000 - 9800) / 20 = 10 per head and (5300 - 5200) / 20 = 5 per head short of
// the agreed weight. A negative last figure means the slaughter gave more than agreed.
void TF_OrdemCompraDetalhe::MontaConsultasNegociacao()
{
    // A head count of 0 has no row: the order then has no carcass weighing.
    Q_TotaisNegociacaoPesoVivo = novaConsulta(this, "Q_TotaisNegociacaoPesoVivo",
                                              QStringLiteral(R"(SELECT /*PRG# 3362*/ T.ID_ORDEM_COMPRA_GADO,
       T.PESO_ABATE,
       T.CABECAS,
       :peso_origem PESO_ORIGEM,
       ROUND(:rendimento_negociado / 100, 2) RENDIMENTO_NEGOCIADO,
       T.PESO_LIQUIDO_BALANCAO,
       CASE WHEN NVL(:peso_origem, 0) = 0 THEN 0 ELSE T.PESO_ABATE / :peso_origem * 100 END RENDIMENTO_REAL,
       ROUND((:peso_origem - T.PESO_LIQUIDO_BALANCAO) / T.CABECAS, 2) QUEBRA_PESO_VIAGEM_CB,
       ROUND((:peso_origem * ROUND(:rendimento_negociado / 100, 2) - T.PESO_ABATE) / T.CABECAS, 2) QUEBRA_SOBRA_CB
  FROM (SELECT O.ID_ORDEM_COMPRA_GADO,
               O.PESO_LIQUIDO_BALANCAO,
               SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) PESO_ABATE,
               COUNT(C.ID_CARCACA_PESAGEM) CABECAS
          FROM TARVO_PEC.ORDEM_COMPRA_GADO O
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
          JOIN TARVO_PEC.CARCACA_PESAGEM C ON C.ID_LOTE_ABATE = L.ID_LOTE_ABATE
         WHERE O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado
         GROUP BY O.ID_ORDEM_COMPRA_GADO, O.PESO_LIQUIDO_BALANCAO) T)"));

    // Every lot of the order, cancelled ones too, in slaughter order; a net farm weight of 0
    // gives a yield of 0.
    Q_LoteAbateNegociacao =
        novaConsulta(this, "Q_LoteAbateNegociacao", QStringLiteral(R"(SELECT /*PRG# 3362*/ N.*,
       CASE WHEN N.PESO_FAZENDA > 0 THEN N.PESO_FAZENDA - N.DESCONTO_QUILOS ELSE 0 END PESO_FAZENDA_LIQUIDO,
       CASE WHEN N.PESO_FAZENDA > 0 AND N.PESO_FAZENDA - N.DESCONTO_QUILOS <> 0
            THEN ROUND(N.PESO_ABATE / (N.PESO_FAZENDA - N.DESCONTO_QUILOS) * 100, 2)
            ELSE 0 END RENDIMENTO
  FROM (SELECT L.ID_LOTE_ABATE,
               L.SEQUENCIA,
               L.DATA,
               L.PESO_FAZENDA,
               L.RENDIMENTO_NEGOCIADO,
               L.DATA_LIBERACAO_FAT,
               SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200) ESPECIE,
               NVL((SELECT SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0))
                      FROM TARVO_PEC.CARCACA_PESAGEM C
                     WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) PESO_ABATE,
               NVL((SELECT SUM(O.DESCONTO_QUILOS)
                      FROM TARVO_PEC.REGISTRO_ABATE R
                      JOIN TARVO_PEC.REGISTRO_ABATE_OCORRENCIA O ON O.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                     WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) DESCONTO_QUILOS
          FROM TARVO_PEC.LOTE_ABATE L
         WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA) N
 ORDER BY N.SEQUENCIA, N.ID_LOTE_ABATE)"));
    // Runs at each opening and puts the mask on the six numeric columns; SEQUENCIA keeps its plain
    // form.
    Q_LoteAbateNegociacao->AfterOpen = [](db::Query& q) {
        for (const char* c : {"DESCONTO_QUILOS", "PESO_ABATE", "RENDIMENTO_NEGOCIADO", "PESO_FAZENDA",
                              "PESO_FAZENDA_LIQUIDO", "RENDIMENTO"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = kFormato;
    };
    UPDSQL_LoteAbateNefociacao = new db::UpdateSql(this);
    UPDSQL_LoteAbateNefociacao->setObjectName(QStringLiteral("UPDSQL_LoteAbateNefociacao"));
    // The select is built on subqueries and computed columns, so the update is written by hand. It
    // sends back only the two typed columns, and finds the row by the key it had when it was read.
    UPDSQL_LoteAbateNefociacao->ModifySQL =
        QStringLiteral("update tarvo_pec.lote_abate l\n"
                       "   set peso_fazenda = :peso_fazenda\n"
                       "      ,rendimento_negociado = :rendimento_negociado\n"
                       " where id_lote_abate = :old_id_lote_abate");
    // With cached updates a Post stays in memory until ApplyUpdates. That lets the after-post
    // handler send the change in the same unit as the price rebuild, and drop it if either step
    // fails.
    Q_LoteAbateNegociacao->CachedUpdates = true;
    Q_LoteAbateNegociacao->UpdateObject = UPDSQL_LoteAbateNefociacao;
    // The save is split in two: the before-post handler can still refuse the row and fills its
    // derived columns, the after-post handler writes it to the database. A refusal in the first
    // keeps the second from running.
    Q_LoteAbateNegociacao->BeforePost = [this](db::Query&) { Q_LoteAbateNegociacaoBeforePost(); };
    Q_LoteAbateNegociacao->AfterPost = [this](db::Query&) { Q_LoteAbateNegociacaoAfterPost(); };
    DS_LoteAbateNegociacao = new db::DataSource(this);
    DS_LoteAbateNegociacao->setObjectName(QStringLiteral("DS_LoteAbateNegociacao"));
    DS_LoteAbateNegociacao->SetDataSet(Q_LoteAbateNegociacao);
}

// Fills two tabs: the order's own fields, bound to DS_OrdemCompra, and the grid of lots, bound to
// DS_LoteAbateNegociacao. Both are driven by small tables, so a field or column is added by adding
// a row.
void TF_OrdemCompraDetalhe::MontaPaginaNegociacao()
{
    // Inside this method the name Campo means this struct and hides the function Campo that the
    // other methods call to read a value of the order.
    struct Campo
    {
        // A reference to the window's own pointer: assigning through it in the loop sets the
        // member itself, such as edtPesoOrigem.
        ui::DBEdit*& edit;
        const char* nome;
        const char* campo;
        const char* titulo;
        // True for a field the user types, which recalculates on exit; false for a calculated one,
        // which is read-only, skipped by the Tab key and coloured as not editable.
        bool digitado;
    };
    const Campo campos[] = {
        {edtPesoOrigem, "edtPesoOrigem", "PESO_ORIGEM", "Peso Origem", true},
        {edtPesoLiquidoBalancao, "edtPesoLiquidoBalancao", "PESO_LIQUIDO_BALANCAO", "Peso Líquido Balanção",
         false},
        {edtRendimentoNegociado, "edtRendimentoNegociado", "RENDIMENTO_NEGOCIADO", "Rendimento Negociado",
         true},
        {edtRendimentoReal, "edtRendimentoReal", "RENDIMENTO_REAL", "Rendimento Real", false},
        {edtQuebraPesoViagem, "edtQuebraPesoViagem", "QUEBRA_PESO_VIAGEM_CB",
         "Quebra de Peso em Viagem por Cb", false},
        {edtQuebraSobra, "edtQuebraSobra", "QUEBRA_SOBRA_CB", "Quebra / Sobra por Cabeça", false},
        {edtLucroLote, "edtLucroLote", "PREJUIZO_LUCRO_LOTE", "Prejuízo / Lucro no Lote", true},
        {edtReducaoCusto, "edtReducaoCusto", "AUMENTO_DIMINUICAO_CUSTO", "Aumento / Redução do Custo", true},
    };
    int i = 0;
    for (const Campo& c : campos) {
        // The position in the table gives the place on the tab: two columns 260 apart and rows 42
        // apart. Entry 5 (QUEBRA_SOBRA_CB) gets x = 6 + 1 * 260 = 266 and y = 6 + 2 * 42 = 90,
        // with its edit 16 below the label. Inserting an entry shifts the ones after it.
        const int x = 6 + (i % 2) * 260;
        const int y = 6 + (i / 2) * 42;
        auto* rotulo = new ui::Label(TabPesoVivo, QStringLiteral("Label") + QLatin1String(c.nome),
                                     QString::fromUtf8(c.titulo));
        rotulo->SetBounds(x, y, 240, 16);
        c.edit = new ui::DBEdit(TabPesoVivo, QLatin1String(c.nome), DS_OrdemCompra, QLatin1String(c.campo));
        c.edit->SetBounds(x, y + 16, 120, 21);
        if (c.digitado) {
            // Each of the four typed fields runs the whole calculation when left, so the
            // calculated fields follow the typed ones before the order is saved.
            c.edit->OnExit = [this] { AtualizaNegociacaoPesoVivo(); };
        } else {
            c.edit->SetReadOnly(true);
            c.edit->SetTabStop(false);
            corEdicao(c.edit, false);
        }
        ++i;
    }

    auto* barra = new ui::ToolBar(TabPesoVivoLote, QStringLiteral("ToolBarNegociacaoLote"));
    barra->SetAlign(ui::Align::alTop);
    bNegociacaoPesoVivoLote =
        new ui::SpeedButton(barra, QStringLiteral("bNegociacaoPesoVivoLote"), QStringLiteral("Alterar"),
                            QStringLiteral("Alterar Negociação Peso Vivo"));
    barra->AddControl(bNegociacaoPesoVivoLote);
    bNegociacaoPesoVivoLote->OnClick = [this] { bNegociacaoPesoVivoLoteClick(); };

    auto* faixa = new ui::Panel(TabPesoVivoLote, QStringLiteral("PanelBandasNegociacaoLote"));
    faixa->SetAlign(ui::Align::alTop);
    faixa->setFixedHeight(18);
    auto* g =
        new ui::DbGrid(TabPesoVivoLote, QStringLiteral("cxGrid6DBBandedTableView1"), DS_LoteAbateNegociacao);
    cxGrid6DBBandedTableView1 = g;
    g->SetAlign(ui::Align::alClient);
    g->SetShowFooter(true);
    struct Coluna
    {
        const char* campo;
        const char* titulo;
        ui::SummaryKind rodape;
        bool editavel;
    };
    // The two editable columns are the ones UPDSQL_LoteAbateNefociacao writes. Making another
    // column editable also needs its assignment in ModifySQL, or the typed value would not reach
    // the table.
    const Coluna colunas[] = {
        {"SEQUENCIA", "Lote", ui::SummaryKind::None, false},
        {"ESPECIE", "Espécie", ui::SummaryKind::None, false},
        {"PESO_FAZENDA", "Fazenda", ui::SummaryKind::Sum, true},
        {"DESCONTO_QUILOS", "Desconto (Kg)", ui::SummaryKind::Sum, false},
        {"PESO_FAZENDA_LIQUIDO", "Líquido", ui::SummaryKind::Sum, false},
        {"PESO_ABATE", "Peso", ui::SummaryKind::Sum, false},
        {"RENDIMENTO_NEGOCIADO", "Negociado", ui::SummaryKind::Average, true},
        {"RENDIMENTO", "Real", ui::SummaryKind::Average, false},
    };
    for (const Coluna& c : colunas) {
        // A column with a footer gets 90 to leave room for the total, the others 60; ESPECIE is
        // widened afterwards because it holds a text of up to 200 characters.
        ui::Column* col = g->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo),
                                       c.rodape == ui::SummaryKind::None ? 60 : 90);
        col->ReadOnly = !c.editavel;
        col->Footer = c.rodape;
        if (c.rodape != ui::SummaryKind::None)
            col->FooterFormat = QStringLiteral("#,##0.00");
    }
    g->ColumnByField(QStringLiteral("ESPECIE"))->SetWidth(200);
    // The bands together name all eight columns, in the order they were added to the grid; the
    // first band has no title. A column added or moved in the table above needs the same change
    // here.
    auto* bandas = new BandasGrade(faixa, g);
    bandas->Banda(QString(), {QStringLiteral("SEQUENCIA"), QStringLiteral("ESPECIE")});
    bandas->Banda(QStringLiteral("Peso Origem"),
                  {QStringLiteral("PESO_FAZENDA"), QStringLiteral("DESCONTO_QUILOS"),
                   QStringLiteral("PESO_FAZENDA_LIQUIDO")});
    bandas->Banda(QStringLiteral("Abate"), {QStringLiteral("PESO_ABATE")});
    bandas->Banda(QStringLiteral("Rendimento (%)"),
                  {QStringLiteral("RENDIMENTO_NEGOCIADO"), QStringLiteral("RENDIMENTO")});
    auto* layout = new QHBoxLayout(faixa);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bandas);
}

// Takes the typed origin weight and agreed yield from the open record, lets the totals query
// calculate with them and copies four results back into the record. Nothing is saved here: the
// values go to the database when the order is posted.
void TF_OrdemCompraDetalhe::AtualizaNegociacaoPesoVivo()
{
    // A field can lose the focus while no order is open; there is then nothing to calculate.
    if (!MainTable || !MainTable->Active())
        return;
    EditaOrdem();
    // The agreed yield counts in whole percent (52.5 % as 53 %): the field shows the value used.
    db::Field* rendimento = MainTable->FieldByName(QStringLiteral("RENDIMENTO_NEGOCIADO"));
    // An empty yield stays empty instead of becoming 0. The rounding comes before the parameter is
    // bound below, so the query and the field work with the same figure: 52.5 becomes 53 and
    // enters the SQL as 0.53.
    if (!rendimento->IsNull())
        atribui(rendimento, db::sqlite::functions::roundNumber(rendimento->AsFloat(), 0));
    Q_TotaisNegociacaoPesoVivo->Close();
    Q_TotaisNegociacaoPesoVivo->ParamByName(QStringLiteral("id_ordem_compra_gado"))->Value =
        Campo(ordemSql());
    // Origin weight and yield go in as parameters, not as columns of the order, because what was
    // just typed is not in the table yet.
    Q_TotaisNegociacaoPesoVivo->ParamByName(QStringLiteral("peso_origem"))->Value =
        Campo(QStringLiteral("PESO_ORIGEM"));
    Q_TotaisNegociacaoPesoVivo->ParamByName(QStringLiteral("rendimento_negociado"))->Value =
        rendimento->Value();
    Q_TotaisNegociacaoPesoVivo->Open();
    // Without a weighed carcass the query returns no row to read from, so the four fields get 0
    // and do not keep the figures of an earlier calculation.
    const bool semPesagem = Q_TotaisNegociacaoPesoVivo->IsEmpty();
    for (const char* c :
         {"RENDIMENTO_REAL", "PESO_LIQUIDO_BALANCAO", "QUEBRA_PESO_VIAGEM_CB", "QUEBRA_SOBRA_CB"}) {
        const QString nome = QLatin1String(c);
        atribui(MainTable->FieldByName(nome),
                semPesagem ? QVariant(0) : Q_TotaisNegociacaoPesoVivo->FieldByName(nome)->Value());
    }
}

// Puts the focused lot in edit mode when the list is open and has a row. Whether the lot may be
// changed is tested only when the row is posted.
void TF_OrdemCompraDetalhe::bNegociacaoPesoVivoLoteClick()
{
    if (Q_LoteAbateNegociacao->Active() && !Q_LoteAbateNegociacao->IsEmpty())
        Q_LoteAbateNegociacao->Edit();
}

// Asks the database again whether the lot was released for invoicing, since DATA_LIBERACAO_FAT in
// the loaded row may be older than the release. A null answer means no released row was found, and
// the post goes on.
void TF_OrdemCompraDetalhe::Q_LoteAbateNegociacaoBeforePost()
{
    db::Query& q = *Q_LoteAbateNegociacao;
    const QVariant lote = q.FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value();
    if (!primeiroValor(QStringLiteral(" select 1 \n"
                                      " from tarvo_pec.lote_abate l \n"
                                      "  where l.id_lote_abate = :id_lote_abate \n"
                                      "    and l.data_liberacao_fat is not null  "),
                       {{QStringLiteral("id_lote_abate"), lote}})
             .isNull()) {
        aviso(QStringLiteral(
            "Atenção! Operção não permitida, os dados da negociação não podem ser alterados com o "
            "Lote Liberado para Faturamento!"));
        // The user has already seen the message; the exception only stops the post, so nothing is
        // cached or sent.
        throw platform::Abort();
    }
    const double fazenda = q.FieldByName(QStringLiteral("PESO_FAZENDA"))->AsFloat();
    const double abate = q.FieldByName(QStringLiteral("PESO_ABATE"))->AsFloat();
    // Same rule as the select, so the grid shows the new figures without reopening the query. A
    // farm weight of 8000 with 100 of discounts gives 7900 net, and a slaughter weight of 4108
    // then gives 52.00 %. A farm weight of 0 gives 0 for both.
    const double liquido =
        fazenda > 0 ? fazenda - q.FieldByName(QStringLiteral("DESCONTO_QUILOS"))->AsFloat() : 0;
    // This column and RENDIMENTO are not in the update statement; they change only in the loaded
    // row.
    q.FieldByName(QStringLiteral("PESO_FAZENDA_LIQUIDO"))->AsFloat = liquido;
    // The farm weight may equal the slaughter discounts: no net weight, no yield.
    q.FieldByName(QStringLiteral("RENDIMENTO"))->AsFloat =
        fazenda > 0 && abate > 0 && liquido != 0 ? arredonda2(abate / liquido * 100) : 0;
}

void TF_OrdemCompraDetalhe::Q_LoteAbateNegociacaoAfterPost()
{
    db::Query& q = *Q_LoteAbateNegociacao;
    const QVariant lote = q.FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value();
    // The negotiation and the price lines rebuilt from it are one unit of work.
    try {
        // The order matters: the package procedure receives only the lot key, so the new weight
        // and yield have to be in the table before it rebuilds the price lines.
        numaUnidade([&] {
            q.ApplyUpdates();
            executa(QStringLiteral(
                        " begin  \n"
                        " tarvo_pec.pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(:id_lote_abate); \n"
                        " end; "),
                    {{QStringLiteral("id_lote_abate"), lote}});
        });
    } catch (...) {
        // Drops the cached change, so that the grid goes back to the values last read and a later
        // save does not send the failed one. The exception then goes on to the caller.
        q.CancelUpdates();
        throw;
    }
    // Reached only after both steps succeeded. It marks the cached change as sent, so the next
    // save does not apply it again.
    q.CommitUpdates();
}
