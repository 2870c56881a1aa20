/*
 * Shows one settlement of the list read-only and lets its payment lines be added, changed or
 * removed. The header fields follow MainTable through DS_Acerto, while the lines come from
 * Q_FormaPagamento, selected by the settlement's ID_ACERTO. Buttons, popup menu and grid all lead
 * to FormaPagamentoClick, which works on that query through F_AcertoDetalheItem and then rereads
 * lines and total. Defaults and validation hang on the query's own events, so they hold however a
 * line is inserted or posted.
 */
#include "settlement/TF_AcertoDetalhe.h"
#include "settlement/AtualizacaoFormaPagamento.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_Acerto.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"

using namespace ordem_compra_detalhe;

// Filled by the constructor of TF_Acerto and freed by its destructor. As a QPointer it turns null
// when the window is destroyed, which the tests in TF_Acerto rely on.
QPointer<TF_AcertoDetalhe> F_AcertoDetalhe;

namespace {

const QString kFormatoValor = QStringLiteral("##,###,##0.00");

ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, QString(), texto);
    // The width follows the text but never drops below 20, which keeps a caption as short as "%"
    // from getting too narrow a box.
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// A value of the list's row: shown, never edited here.
ui::DBEdit* mostra(QWidget* pai, const char* nome, db::DataSource* ds, const char* coluna, int x, int y, int w)
{
    auto* e = new ui::DBEdit(pai, QLatin1String(nome), ds, QString::fromUtf8(coluna));
    e->SetBounds(x, y, w, 21);
    e->SetReadOnly(true);
    // Out of the tab order, so the keyboard skips the values that cannot be changed.
    e->SetTabStop(false);
    return e;
}

// The field sits 16 below its label: with y at 18 it lands at 34, level with the fields that
// mostra places directly in the same row.
ui::DBEdit* valor(QWidget* pai, const char* nome, db::DataSource* ds, const char* coluna, const QString& texto,
                  int x, int y)
{
    rotulo(pai, texto, x, y);
    auto* e = mostra(pai, nome, ds, coluna, x, y + 16, 100);
    e->setAlignment(Qt::AlignRight);
    return e;
}

ui::SpeedButton* botao(QWidget* pai, const char* nome, const QString& texto, int y)
{
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), texto, texto);
    // The fixed 516 leaves 8 pixels after the payment grid, which ends at 508; the button ends at
    // 666, inside the 674 of its box.
    b->SetBounds(516, y, 150, 25);
    return b;
}

} // namespace

TF_AcertoDetalhe::TF_AcertoDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_AcertoDetalhe"));
    SetCaption(QStringLiteral("Detalhe Acerto"));
    resize(690, 620);

    DS_Acerto = new db::DataSource(this);
    DS_Acerto->setObjectName(QStringLiteral("DS_Acerto"));
    // The list's update object writes nothing, so the header is only shown.
    DS_Acerto->AutoEdit = false;

    // DATA is returned as text, so the sort names FP.DATA, the table's own column. Sorted as
    // DD/MM/YYYY text, 2 December would come before 15 January of the same year. The joins are
    // inner ones: a line shows only if its payment form, its ESPECIE_TITULO row and its EMPENHO
    // row exist.
    Q_FormaPagamento = novaConsulta(this, "Q_FormaPagamento",
                                    QStringLiteral(R"(SELECT /*PRG# 7346*/ FP.ID_ACERTO_FORMA_PAGAMENTO,
       FP.ID_ACERTO, FP.CODIGO_FORMA_PAGAMENTO, F.DESCRICAO AS "Forma Pagamento", F.DIAS, FP.SEQUENCIAL_ESPECIE_TITULO,
       ET.CODIGO_ESPECIE AS "Especie Titulo", ET.DESCRICAO AS "Descrição Espécie Titulo",
       TO_CHAR(FP.DATA, 'DD/MM/YYYY') AS DATA, FP.PERCENTAGEM, FP.VALOR, FP.CODIGO_EMPENHO, E.DESCRICAO AS "Empenho",
       FP.SITUACAO_PAGAMENTO, FP.SEQUENCIAL_NOTA_ENTRADA
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO FP
  JOIN TARVO_MAT.FORMA_PAGAMENTO F ON F.CODIGO_FORMA_PAGAMENTO = FP.CODIGO_FORMA_PAGAMENTO
  JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = FP.SEQUENCIAL_ESPECIE_TITULO
  JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = FP.CODIGO_EMPENHO
 WHERE FP.ID_ACERTO = :ID_ACERTO
   AND FP.SITUACAO_PAGAMENTO = 'C'
 ORDER BY FP.DATA, FP.ID_ACERTO_FORMA_PAGAMENTO)"));
    // A new line belongs to the settlement's entry invoice, as the settlement's own lines do.
    Upd_FormaPagamento =
        AtualizacaoFormaPagamento(this, QStringLiteral("7346"), {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")});
    Upd_FormaPagamento->setObjectName(QStringLiteral("Upd_FormaPagamento"));
    // Posted rows wait in the cache until they are applied. The SELECT joins four tables, so
    // writing goes through Upd_FormaPagamento, which has to be attached for the lines to be
    // stored.
    Q_FormaPagamento->CachedUpdates = true;
    Q_FormaPagamento->UpdateObject = Upd_FormaPagamento;
    // Set on every open, since FormaPagamentoClick reopens the query after each use of the item
    // window.
    Q_FormaPagamento->AfterOpen = [](db::Query& q) {
        for (const char* c : {"PERCENTAGEM", "VALOR"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = kFormatoValor;
    };
    Q_FormaPagamento->OnNewRecord = [this](db::Query&) { Q_FormaPagamentoNewRecord(); };
    Q_FormaPagamento->BeforePost = [this](db::Query&) { Q_FormaPagamentoBeforePost(); };
    DS_FormaPagamento = new db::DataSource(this);
    DS_FormaPagamento->setObjectName(QStringLiteral("DS_FormaPagamento"));
    DS_FormaPagamento->SetDataSet(Q_FormaPagamento);
    DS_FormaPagamento->AutoEdit = false;
    // Repeats the ID_ACERTO and 'C' conditions of the lines; change one filter and the other has
    // to follow, or the total stops matching the grid. It sums what is stored in the table, not
    // rows still in the cache, and gives null when there are no lines.
    Q_ValorTotal = novaConsulta(this, "Q_ValorTotal", QStringLiteral(
        "SELECT /*PRG# 7346*/ SUM(VALOR) AS VALOR_TOTAL FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
        "WHERE ID_ACERTO = :ID_ACERTO AND SITUACAO_PAGAMENTO = 'C'"));

    // Header.
    constexpr int topo = 48;
    // Both header rows hang from topo: labels at 48 and 90, fields at 64 and 106. The lower fields
    // end at 127, just above the first box at 136.
    rotulo(this, QStringLiteral("Data"), 12, topo);
    DBDateEditData = new ui::DBDateEdit(this, QStringLiteral("DBDateEditData"), DS_Acerto, QStringLiteral("DATA"));
    DBDateEditData->SetBounds(12, topo + 16, 100, 21);
    DBDateEditData->SetReadOnly(true);
    rotulo(this, QStringLiteral("Pecuarista"), 124, topo);
    DBEditPecuarista = mostra(this, "DBEditPecuarista", DS_Acerto, "CODIGO_ENTIDADE", 124, topo + 16, 70);
    SpeedButtonPecuarista = new ui::SpeedButton(this, QStringLiteral("SpeedButtonPecuarista"), QStringLiteral("..."),
                                                QStringLiteral("Pesquisa Pecuarista"));
    SpeedButtonPecuarista->SetBounds(196, topo + 15, 23, 22);
    DBEditNomePecuarista = mostra(this, "DBEditNomePecuarista", DS_Acerto, "PROPRIETARIO", 222, topo + 16, 450);
    rotulo(this, QStringLiteral("Propriedade Rural"), 124, topo + 42);
    DBEditPropriedade = mostra(this, "DBEditPropriedade", DS_Acerto, "ID_PROPRIEDADE_RURAL", 124, topo + 58, 70);
    SpeedButtonPropriedade = new ui::SpeedButton(this, QStringLiteral("SpeedButtonPropriedade"), QStringLiteral("..."),
                                                 QStringLiteral("Pesquisa Propriedade Rural"));
    SpeedButtonPropriedade->SetBounds(196, topo + 57, 23, 22);
    DBEditNomePropriedade = mostra(this, "DBEditNomePropriedade", DS_Acerto, "DESCRICAO", 222, topo + 58, 450);
    // Their searches have nothing to do on a header that is only shown.
    SpeedButtonPecuarista->SetEnabled(false);
    SpeedButtonPropriedade->SetEnabled(false);

    // "Faturamento".
    GroupBoxFaturamento = new ui::GroupBox(this, QStringLiteral("GroupBoxFaturamento"), QStringLiteral("Faturamento"));
    // The three boxes are stacked with gaps of 6: 136 to 248, 254 to 424 and 430 to 610, in a
    // window 620 high. Making one taller means moving those below it and enlarging the window.
    GroupBoxFaturamento->SetBounds(8, 136, 674, 112);
    // Positions from here on are relative to the box, not to the window.
    QWidget* g = GroupBoxFaturamento;
    rotulo(g, QStringLiteral("NFP"), 8, 18);
    // The list's SQL cuts this text at 70 characters, so a long set of invoices appears shortened.
    DBEditNFP = mostra(g, "DBEditNFP", DS_Acerto, "NFP", 8, 34, 210);
    DBEditValorBruto = valor(g, "DBEditValorBruto", DS_Acerto, "VALOR_BRUTO", QStringLiteral("Valor Bruto"), 226, 18);
    rotulo(g, QStringLiteral("Desconto"), 334, 18);
    // The settlement's own rate: the discount differs from producer to producer.
    DBEditAliquotaFunrural = mostra(g, "DBEditAliquotaFunrural", DS_Acerto, "ALIQUOTA_FUNRURAL", 334, 34, 64);
    DBEditAliquotaFunrural->setAlignment(Qt::AlignRight);
    rotulo(g, QStringLiteral("%"), 400, 37);
    DBEditFunrural = mostra(g, "DBEditFunrural", DS_Acerto, "VALOR_FUNRURAL", 414, 34, 90);
    DBEditFunrural->setAlignment(Qt::AlignRight);
    DBEditICMSOrigem = valor(g, "DBEditICMSOrigem", DS_Acerto, "ICMS_ORIGEM", QStringLiteral("ICMS Origem"), 514, 18);
    DBEditAdiantamentos =
        valor(g, "DBEditAdiantamentos", DS_Acerto, "VALOR_ADIANTAMENTO", QStringLiteral("Adiantamentos"), 8, 62);
    // Unlike the other amounts, IRRF and CSLL are not stored on the settlement: the list's SQL
    // sums them from the tax lines of its entry invoice.
    DBEditIRRF = valor(g, "DBEditIRRF", DS_Acerto, "VALOR_IRRF", QStringLiteral("IRRF"), 116, 62);
    DBEditCSLL = valor(g, "DBEditCSLL", DS_Acerto, "VALOR_CSLL", QStringLiteral("CSLL"), 226, 62);
    DBEditLiquido = valor(g, "DBEditLiquido", DS_Acerto, "VALOR_LIQUIDO", QStringLiteral("Líquido"), 514, 62);

    // "Pagamento".
    GroupBoxPagamento = new ui::GroupBox(this, QStringLiteral("GroupBoxPagamento"), QStringLiteral("Pagamento"));
    GroupBoxPagamento->SetBounds(8, 254, 674, 170);
    DBGrid1 = new ui::DbGrid(GroupBoxPagamento, QStringLiteral("DBGrid1"), DS_FormaPagamento);
    DBGrid1->SetBounds(8, 18, 500, 144);
    DBGrid1->AddColumn(QStringLiteral("Forma Pagamento"), QStringLiteral("Forma"), 100);
    DBGrid1->AddColumn(QStringLiteral("Descrição Espécie Titulo"), QStringLiteral("Espécie"), 110);
    DBGrid1->AddColumn(QStringLiteral("PERCENTAGEM"), QStringLiteral("Porcentagem"), 90);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Vencimento"), 84);
    DBGrid1->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetPopupMenu(PopupMenu2);
    B_IncluiFormaPagamento =
        botao(GroupBoxPagamento, "B_IncluiFormaPagamento", QStringLiteral("Inclui Forma Pagamento"), 18);
    B_AlteraFormaPagamento =
        botao(GroupBoxPagamento, "B_AlteraFormaPagamento", QStringLiteral("Altera Forma Pagamento"), 48);
    B_ExcluiFormaPagamento =
        botao(GroupBoxPagamento, "B_ExcluiFormaPagamento", QStringLiteral("Exclui Forma Pagamento"), 78);
    for (QObject* o : std::initializer_list<QObject*>{B_IncluiFormaPagamento, B_AlteraFormaPagamento,
                                                      B_ExcluiFormaPagamento}) {
        // Each button passes itself as the sender, which is how the shared handler tells the
        // actions apart. The cast holds because the list contains only SpeedButton objects;
        // another kind of control must not be added to it.
        static_cast<ui::SpeedButton*>(o)->OnClick = [this, o] { FormaPagamentoClick(o); };
    }
    // The grid itself is the sender here, and the handler treats it as a request to alter the
    // current line.
    DBGrid1->OnDblClick = [this] { FormaPagamentoClick(DBGrid1); };
    Adiciona1->OnClick = [this] { FormaPagamentoClick(Adiciona1); };
    Modifica1->OnClick = [this] { FormaPagamentoClick(Modifica1); };
    Exclui1->OnClick = [this] { FormaPagamentoClick(Exclui1); };

    // "Demonstrativo de ICMS".
    GroupBoxDemonstrativo =
        new ui::GroupBox(this, QStringLiteral("GroupBoxDemonstrativo"), QStringLiteral("Demonstrativo de ICMS"));
    GroupBoxDemonstrativo->SetBounds(8, 430, 674, 180);
    QWidget* d = GroupBoxDemonstrativo;
    rotulo(d, QStringLiteral("Data"), 8, 18);
    DBDateEditDataICMS = new ui::DBDateEdit(d, QStringLiteral("DBDateEditDataICMS"), DS_Acerto, QStringLiteral("DATA_ICMS"));
    DBDateEditDataICMS->SetBounds(8, 34, 100, 21);
    DBDateEditDataICMS->SetReadOnly(true);
    rotulo(d, QStringLiteral("Cidade"), 116, 18);
    DBEditCidadeICMS = mostra(d, "DBEditCidadeICMS", DS_Acerto, "CIDADE_ICMS", 116, 34, 300);
    rotulo(d, QStringLiteral("Espécie"), 424, 18);
    DBEditEspecieICMS = mostra(d, "DBEditEspecieICMS", DS_Acerto, "ESPECIE_ICMS", 424, 34, 80);
    rotulo(d, QStringLiteral("Série"), 512, 18);
    DBEditSerieICMS = mostra(d, "DBEditSerieICMS", DS_Acerto, "SERIE_ICMS", 512, 34, 60);
    DBEditSerieICMS->SetCharCase(ui::CharCase::ecUpperCase);
    rotulo(d, QStringLiteral("Documentos"), 8, 60);
    DBMemoDocumentoICMS = new ui::DBMemo(d, QStringLiteral("DBMemoDocumentoICMS"), DS_Acerto, QStringLiteral("DOCUMENTO_ICMS"));
    DBMemoDocumentoICMS->SetBounds(8, 76, 656, 96);
    DBMemoDocumentoICMS->SetReadOnly(true);
}

QVariant TF_AcertoDetalhe::Acerto(const char* coluna) const
{
    // Reads the settlement's current row in MainTable. The name has to be one from the list's
    // SELECT, aliases included, such as "Empresa".
    return valorDe(MainTable, QString::fromUtf8(coluna));
}

void TF_AcertoDetalhe::AtivaFormaPagamento()
{
    // Both queries are reopened for the same settlement, so the lines and their total move
    // together.
    reabre(Q_FormaPagamento, QStringLiteral("ID_ACERTO"), Acerto("ID_ACERTO"));
    reabre(Q_ValorTotal, QStringLiteral("ID_ACERTO"), Acerto("ID_ACERTO"));
}

void TF_AcertoDetalhe::FormShow()
{
    // Bound here and not in the constructor, because MainTable may still be unset when the window
    // is created. The comparison avoids rebinding the same dataset on later shows.
    if (MainTable && DS_Acerto->DataSet() != MainTable)
        DS_Acerto->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow();
    // Runs last because the payment queries take their ID_ACERTO from the settlement's row.
    AtivaFormaPagamento();
}

void TF_AcertoDetalhe::FormaPagamentoClick(QObject* Sender)
{
    // The state of this one button governs every route: while it is disabled, the menu entries and
    // the double-click do nothing either.
    if (!B_IncluiFormaPagamento->Enabled())
        return;
    // A settlement still being inserted goes through Grava first, because the payment lines refer
    // to it by ID_ACERTO; Altera then follows so that work on it can go on.
    if (MainTable->State() == db::DataSetState::Insert) {
        Grava();
        Altera();
    }
    try {
        UsaELibera(F_AcertoDetalheItem, this, [this, Sender](TF_AcertoDetalheItem& item) {
            // The context is filled before any record call, so the item window has the company,
            // the transfer flag and the base amount from the start.
            item.Contexto.empresa = Acerto("Empresa");
            // Any value other than 0 counts as a transfer; null converts to 0 and so means false.
            item.Contexto.compraTransferencia = Acerto("COMPRA_TRANSFERENCIA").toDouble() != 0;
            // The parameters belong to the list window; if it no longer exists, an empty value is
            // passed.
            item.Contexto.empenhoTransferencia =
                F_Acerto ? valorDe(F_Acerto->Q_Parametros, QStringLiteral("EMPENHO_TRANSFERENCIA")) : QVariant();
            item.Contexto.base = Acerto("VALOR_LIQUIDO").toDouble();
            // Two senders insert and three alter; whatever remains falls to the last branch and
            // deletes. A new control wired to this handler therefore needs its own test, or it
            // would remove the current line. Altering and deleting do nothing when there are no
            // lines.
            if (Sender == B_IncluiFormaPagamento || Sender == Adiciona1)
                item.NovoRegistro(*Q_FormaPagamento);
            else if (Sender == B_AlteraFormaPagamento || Sender == DBGrid1 || Sender == Modifica1) {
                if (!Q_FormaPagamento->IsEmpty())
                    item.AlteraRegistro(*Q_FormaPagamento);
            } else if (!Q_FormaPagamento->IsEmpty())
                item.ExcluiRegistro(*Q_FormaPagamento);
        });
    } catch (...) {
        // The same steps as after a normal finish, repeated because C++ has no finally: the grid
        // goes back to the stored lines and the settlement returns to editing before the exception
        // moves on to the caller.
        AtivaFormaPagamento();
        if (!editandoOuInserindo(MainTable))
            Altera();
        throw;
    }
    AtivaFormaPagamento();
    if (!editandoOuInserindo(MainTable))
        Altera();
}

void TF_AcertoDetalhe::Q_FormaPagamentoNewRecord()
{
    // The key is drawn as soon as the line is started, so an insert that is cancelled leaves a gap
    // in the numbering.
    Q_FormaPagamento->FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO"));
    Q_FormaPagamento->FieldByName(QStringLiteral("ID_ACERTO"))->Value = Acerto("ID_ACERTO");
    // Both payment queries select 'C'; with another value the new line would vanish from the grid
    // and the total at the next reopening.
    Q_FormaPagamento->FieldByName(QStringLiteral("SITUACAO_PAGAMENTO"))->AsString = QStringLiteral("C");
    Q_FormaPagamento->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = Acerto("SEQUENCIAL_NOTA_ENTRADA");
}

void TF_AcertoDetalhe::Q_FormaPagamentoBeforePost()
{
    const QVariant empenho = Q_FormaPagamento->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
    // The window is tested first because the next condition reads one of its members. A line with
    // no CODIGO_EMPENHO, or with 0, is posted without the account check.
    if (!F_AcertoDetalheItem || F_AcertoDetalheItem->plano_contas_unificado != 1 || vazioOuZero(empenho))
        return;
    // Checked against the company of the settlement's order, so the same code can be accepted for
    // one company and refused for another.
    if (!EmpenhoContaContabilValida(empenho, Acerto("Empresa"))) {
        erro(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                            "É necessário configurá-la no cadastro de Plano de Contas! "));
        // erro receives the text, so this exception only has to stop the post. If nothing in
        // between handles it, it reaches the catch in FormaPagamentoClick, which rereads the lines
        // and throws it again.
        throw platform::Abort();
    }
}
