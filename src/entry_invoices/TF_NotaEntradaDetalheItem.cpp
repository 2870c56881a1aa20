// The base of the item dialogs (the "PIS/COFINS" page, the item's unit of work) and the dialog of a
// free-description item. Nothing is rounded here: the amounts are stored as computed.
#include "entry_invoices/TF_NotaEntradaDetalheItem.h"
#include "entry_invoices/TF_NotaEntradaDetalheItem_Controles.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/RegrasItemNotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

using namespace nota_entrada_detalhe;

QPointer<TF_NotaEntradaDetalheItem> F_NotaEntradaDetalheItem;


namespace item_nota {

// The width comes from the label's own size hint with a floor of 20 pixels, so the caller gives
// only a position. The text is read as UTF-8 because captions carry accents.
ui::Label* Rotulo(QWidget* pai, const char* texto, int x, int y)
{
    auto* l = new ui::Label(pai, QString(), QString::fromUtf8(texto));
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 16);
    return l;
}

// The caption goes 16 pixels above the edit, which is the height of a label: an edit at y 68 has
// its caption at y 52. A null rotulo leaves the caption out.
ui::DBEdit* Edicao(QWidget* pai, const char* rotulo, const char* nome, db::DataSource* ds, const char* campo, int x,
                   int y, int w)
{
    if (rotulo)
        Rotulo(pai, rotulo, x, y - 16);
    auto* e = new ui::DBEdit(pai, QString::fromLatin1(nome), ds, QString::fromUtf8(campo));
    e->SetBounds(x, y, w, 22);
    return e;
}

// Builds a code edit, its search button and its description text as one row, and hands the three
// back through the reference parameters. With x 8 and w 50 the button starts at 60 and the text at
// 88. No handler is attached here; the caller wires the search and the exit.
void CampoCodigo(QWidget* pai, const char* rotulo, const char* nome, db::DataSource* ds, const char* campo,
                 const char* descricao, int x, int y, int w, int wTexto, ui::DBEdit*& edit, ui::SpeedButton*& botao,
                 ui::DBText*& texto)
{
    // Drops the six letters of "DBEdit", so "DBEditUnidade" also names "SpeedButtonUnidade" and
    // "DBTextUnidade". A nome with another prefix would lose part of its own name.
    const QString resto = QString::fromLatin1(nome).mid(6);
    edit = Edicao(pai, rotulo, nome, ds, campo, x, y, w);
    botao = new ui::SpeedButton(pai, QStringLiteral("SpeedButton") + resto, QStringLiteral("..."));
    botao->SetBounds(x + w + 2, y, 24, 22);
    texto = new ui::DBText(pai, QStringLiteral("DBText") + resto, ds, QString::fromLatin1(descricao));
    texto->SetBounds(x + w + 30, y + 3, wTexto, 18);
}

// The SQL must have a :CODIGO parameter, and only the first column of the first row is used. No
// row gives a null QVariant, which the callers here hand on as the new description, so an unknown
// code does not keep the text of an earlier one.
QVariant Primeiro(const QString& sql, const QVariant& codigo)
{
    auto q = ConsultaAberta(sql, {{QStringLiteral("CODIGO"), codigo}});
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

} // namespace item_nota

using namespace item_nota;

// --- the base -------------------------------------------------------------------------------------

TCF_NotaEntradaDetalheItem::TCF_NotaEntradaDetalheItem(QWidget* owner) : TF_DetailGrid5(owner)
{
    // The source has no dataset yet. The controls are built against it now and get their data when
    // LigaAoItem attaches the item query.
    DS_Item = new db::DataSource(this);
    DS_Item->setObjectName(QStringLiteral("DS_Item"));
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    TabSheetICMS = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetICMS"), QStringLiteral("ICMS"));
    TabSheetIPI = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetIPI"), QStringLiteral("IPI"));
    TabSheetPisCofins =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheetPisCofins"), QStringLiteral("PIS/COFINS"));
    // Only this page can be built here, because the captions and columns of the other two depend
    // on the kind of item and come with MontaTributacao. The handlers wired now are lambdas that
    // run later, so the pure virtual functions they reach are not called during construction.
    MontaPisCofins();
}

// Has to run before a derived constructor touches the ICMS and IPI controls, since their pointers
// are set only here. The ICMS situation is wired completely, while the IPI situation gets its
// search and exit handlers from the derived dialog.
void TCF_NotaEntradaDetalheItem::MontaTributacao(const char* rotuloSituacao, const char* campoReducao,
                                                 const char* campoAliquotaIPI)
{
    QWidget* icms = TabSheetICMS;
    CampoCodigo(icms, rotuloSituacao, "DBEditSituacaoICMS", DS_Item, "CODIGO_SITUACAO_TRIBUTARIA",
                "DESCRICAO_SITUACAO_TRIBUTARIA", 8, 24, 50, 480, DBEditSituacaoICMS, SpeedButtonSituacaoICMS,
                DBTextSituacaoICMS);
    DBEditAliquotaICMS = Edicao(icms, "Alíquota", "DBEditAliquotaICMS", DS_Item, "ALIQUOTA_ICMS", 8, 68, 90);
    DBEditReducaoICMS = Edicao(icms, "Redução ICMS", "DBEditReducaoICMS", DS_Item, campoReducao, 106, 68, 90);

    QWidget* ipi = TabSheetIPI;
    CampoCodigo(ipi, "Situação Tributária IPI", "DBEditSituacaoIPI", DS_Item, "SITUACAO_TRIBUTARIA_IPI",
                "DESCRICAO_SITUACAO_IPI", 8, 24, 50, 480, DBEditSituacaoIPI, SpeedButtonSituacaoIPI, DBTextSituacaoIPI);
    DBEditAliquotaIPI = Edicao(ipi, "Alíquota IPI", "DBEditAliquotaIPI", DS_Item, campoAliquotaIPI, 8, 68, 90);
    for (ui::DBEdit* e : {DBEditAliquotaICMS, DBEditReducaoICMS, DBEditAliquotaIPI})
        e->setAlignment(Qt::AlignRight);

    SpeedButtonSituacaoICMS->OnClick = [this] { SpeedButtonSituacaoICMSClick(); };
    // The call is virtual, so a dialog that overrides the exit is reached without wiring the edit
    // again.
    DBEditSituacaoICMS->OnExit = [this] { DBEditSituacaoICMSExit(); };
    TeclaPesquisa(DBEditSituacaoICMS, SpeedButtonSituacaoICMS, false);
}

void TCF_NotaEntradaDetalheItem::SpeedButtonSituacaoICMSClick()
{
    // A pointer to a virtual member still dispatches on the object, so Escolhe runs the derived
    // exit here when there is one.
    Escolhe(DBEditSituacaoICMS, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_SITUACAO_TRIBUTARIA "Código", DESCRICAO "Descrição"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA)"),
                                         2, QStringLiteral("Código")),
            &TCF_NotaEntradaDetalheItem::DBEditSituacaoICMSExit);
}

void TCF_NotaEntradaDetalheItem::DBEditSituacaoICMSExit()
{
    if (!MainTable || Vazio(Campo("CODIGO_SITUACAO_TRIBUTARIA")->Value()))
        return;
    Atribui(Campo("DESCRICAO_SITUACAO_TRIBUTARIA"),
            Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_FIS.SITUACAO_TRIBUTARIA "
                                    "WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"),
                     Campo("CODIGO_SITUACAO_TRIBUTARIA")->Value()));
}

// The rows are 44 pixels apart, from y 24 to y 200, which leaves room for a caption above each
// edit. The amount columns are 104 wide with a gap of 8, so they start at 8, 120, 232 and 344.
void TCF_NotaEntradaDetalheItem::MontaPisCofins()
{
    QWidget* p = TabSheetPisCofins;
    CampoCodigo(p, "Base de Crédito", "DBEditBaseCredito", DS_Item, "CODIGO_BASE_CREDITO_PISCOFINS",
                "DESCRICAO_BASE_CREDITO", 8, 24, 50, 480, DBEditBaseCredito, SpeedButtonBaseCredito, DBTextBaseCredito);
    CampoCodigo(p, "Tipo de Crédito", "DBEditTipoCredito", DS_Item, "CODIGO_TIPO_CREDITO_PISCOFINS",
                "DESCRICAO_TIPO_CREDITO", 8, 68, 50, 480, DBEditTipoCredito, SpeedButtonTipoCredito, DBTextTipoCredito);
    CampoCodigo(p, "Situação Tributária", "DBEditSituacaoPis", DS_Item, "SITUACAO_TRIBUTARIA_PIS",
                "DESCRICAO_SITUACAO_PIS_COFINS", 8, 112, 50, 480, DBEditSituacaoPis, SpeedButtonSituacaoPis,
                DBTextSituacaoPis);

    // Each value under its rate.
    DBEditBaseCalculoPis = Edicao(p, "Base Cálculo", "DBEditBaseCalculoPis", DS_Item, "BASE_CALCULO_PIS", 8, 156, 104);
    DBEditAliquotaPis = Edicao(p, "Alíquota PIS", "DBEditAliquotaPis", DS_Item, "ALIQUOTA_PERCENTUAL_PIS", 120, 156, 104);
    DBEditAliquotaCofins = Edicao(p, "Alíquota COFINS", "DBEditAliquotaCofins", DS_Item, "ALIQUOTA_PERCENTUAL_COFINS", 232, 156, 104);
    DBEditCredPresumido = Edicao(p, "Crédito Presumido", "DBEditCredPresumido", DS_Item, "CRED_PRESUMIDO_PISCOFINS", 344, 156, 104);
    DBEditValorPis = Edicao(p, "Valor PIS", "DBEditValorPis", DS_Item, "VALOR_PIS_NFE", 120, 200, 104);
    DBEditValorCofins = Edicao(p, "Valor COFINS", "DBEditValorCofins", DS_Item, "VALOR_COFINS_NFE", 232, 200, 104);
    for (ui::DBEdit* e : {DBEditBaseCalculoPis, DBEditAliquotaPis, DBEditAliquotaCofins, DBEditCredPresumido,
                          DBEditValorPis, DBEditValorCofins})
        e->setAlignment(Qt::AlignRight);

    SpeedButtonBaseCredito->OnClick = [this] { SpeedButtonBaseCreditoClick(); };
    DBEditBaseCredito->OnExit = [this] { DBEditBaseCreditoExit(); };
    TeclaPesquisa(DBEditBaseCredito, SpeedButtonBaseCredito, false);
    SpeedButtonTipoCredito->OnClick = [this] { SpeedButtonTipoCreditoClick(); };
    DBEditTipoCredito->OnExit = [this] { DBEditTipoCreditoExit(); };
    TeclaPesquisa(DBEditTipoCredito, SpeedButtonTipoCredito, false);
    SpeedButtonSituacaoPis->OnClick = [this] { SpeedButtonSituacaoPisClick(); };
    DBEditSituacaoPis->OnExit = [this] { DBEditSituacaoPisExit(); };
    TeclaPesquisa(DBEditSituacaoPis, SpeedButtonSituacaoPis, false);
    // Leaving a rate recomputes its value. The value edits have no exit handler of their own, so
    // an amount typed there stays until its rate is left again or the situation zeroes it.
    DBEditAliquotaPis->OnExit = [this] { DBEditAliquotaPisExit(); };
    DBEditAliquotaCofins->OnExit = [this] { DBEditAliquotaCofinsExit(); };
}

// Uses MainTable without a test, so callers have to make sure it is set. That is why the exit
// handlers begin by checking it.
db::Field* TCF_NotaEntradaDetalheItem::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromLatin1(nome));
}

// Prefers the window that directly owns this dialog; the global pointer is only the fallback and
// may be null.
TF_NotaEntradaDetalhe* TCF_NotaEntradaDetalheItem::Detalhe() const
{
    if (auto* d = qobject_cast<TF_NotaEntradaDetalhe*>(parentWidget()))
        return d;
    return F_NotaEntradaDetalhe;
}

void TCF_NotaEntradaDetalheItem::LigaAoItem()
{
    // A source already on this query is left alone, and without a MainTable nothing changes. The
    // comparison matters when the same dialog is opened again on another of the window's queries.
    if (MainTable && DS_Item->DataSet() != MainTable)
        DS_Item->SetDataSet(MainTable);
}

void TCF_NotaEntradaDetalheItem::Escolhe(ui::DBEdit* edit, const QVariant& valor,
                                         void (TCF_NotaEntradaDetalheItem::*saida)())
{
    // A null valor counts as no choice, so the row is not put into edit and the exit does not run.
    if (valor.isNull() || !MainTable)
        return;
    // Only a row in Browse needs Edit(). One already being inserted or edited keeps its state and
    // what was typed so far.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    db::Field* f = edit->GetField();
    f->Value = valor;
    // The text is read back from the field, so the edit shows the value the way the field formats
    // it. This comes before the exit runs, because the exit may work from the field or the edit
    // and both must already hold the choice.
    edit->SetText(f->Text());
    (this->*saida)();
}

void TCF_NotaEntradaDetalheItem::ChamaGrava()
{
    // The item, the header and the tax lines its after-post regenerates are stored together or
    // not at all; a refusal or failure leaves the item in edit with what was typed.
    try {
        // OnCommit runs inside the unit of work and after the post, so an exception from it fails
        // the whole save. Its argument is false for a save and true for a deletion.
        UnidadeDeTrabalho(db::Database::Get(MainTable->DatabaseName), [this] {
            MainTable->Post();
            if (OnCommit)
                OnCommit(false);
        });
    } catch (...) {
        // Post may already have taken the row out of edit when OnCommit fails, so Altera is called
        // to open it again. A second failure there is swallowed on purpose: the bare throw below
        // then passes on the first exception, which is the one that explains why the save failed.
        try {
            Altera();
        } catch (...) {
        }
        throw;
    }
    // The catch block always rethrows, so this is reached only when the unit of work succeeded. A
    // failed save keeps its pending updates.
    MainTable->CommitUpdates();
}

void TCF_NotaEntradaDetalheItem::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno)
{
    // A declined question returns before MainTable is changed or anything is deleted.
    if (!ConfirmaExclusao(Pergunta, Retorno))
        return;
    // OnCommit receives only a flag, not the query, and the methods here find the row through
    // MainTable. It therefore has to point at the query before the deletion starts.
    MainTable = &MTable;
    try {
        UnidadeDeTrabalho(db::Database::Get(MTable.DatabaseName), [this, &MTable] {
            MTable.Delete();
            if (OnCommit)
                OnCommit(true);
        });
    } catch (...) {
        // Where a failed save goes back to edit, a failed deletion drops the pending updates, so
        // the row is not left deleted in the list while it still exists in the database. The
        // exception then goes on to the caller.
        MTable.CancelUpdates();
        throw;
    }
    MTable.CommitUpdates();
}

void TCF_NotaEntradaDetalheItem::SpeedButtonBaseCreditoClick()
{
    Escolhe(DBEditBaseCredito, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_CREDITO "Código", DESCRICAO "Descrição"
  FROM TARVO_FIS.BASE_CREDITO_PIS_COFINS)"),
                                        2, QStringLiteral("Código")),
            &TCF_NotaEntradaDetalheItem::DBEditBaseCreditoExit);
}

void TCF_NotaEntradaDetalheItem::DBEditBaseCreditoExit()
{
    if (!MainTable)
        return;
    // An empty code is looked up as well. In SQL a comparison with null matches no row, so the
    // description is then set to null.
    Atribui(Campo("DESCRICAO_BASE_CREDITO"),
            Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_FIS.BASE_CREDITO_PIS_COFINS "
                                    "WHERE CODIGO_CREDITO = :CODIGO"),
                     Campo("CODIGO_BASE_CREDITO_PISCOFINS")->Value()));
}

void TCF_NotaEntradaDetalheItem::SpeedButtonTipoCreditoClick()
{
    Escolhe(DBEditTipoCredito, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_CREDITO "Código", DESCRICAO "Descrição"
  FROM TARVO_FIS.TIPO_CREDITO_PIS_COFINS)"),
                                        2, QStringLiteral("Código")),
            &TCF_NotaEntradaDetalheItem::DBEditTipoCreditoExit);
}

void TCF_NotaEntradaDetalheItem::DBEditTipoCreditoExit()
{
    if (!MainTable || Vazio(Campo("CODIGO_TIPO_CREDITO_PISCOFINS")->Value()))
        return;
    // A code that is not in the table sets the description to null, so the text beside the edit
    // shows that the code was not found.
    Atribui(Campo("DESCRICAO_TIPO_CREDITO"),
            Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_FIS.TIPO_CREDITO_PIS_COFINS "
                                    "WHERE CODIGO_CREDITO = :CODIGO"),
                     Campo("CODIGO_TIPO_CREDITO_PISCOFINS")->Value()));
}

void TCF_NotaEntradaDetalheItem::SpeedButtonSituacaoPisClick()
{
    // Only situations with OPERACAO = 'E' are offered. The exit looks the description up under the
    // same condition, so a code chosen here is found there.
    const QVariant escolha = Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_SITUACAO_PIS_COFINS "Código",
       SUBSTR(DESCRICAO, 1, 254) "Descrição"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS
 WHERE OPERACAO = 'E')"),
                                      2, QStringLiteral("Código"));
    if (escolha.isNull() || !MainTable)
        return;
    // COFINS always follows the PIS situation.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    // Escolhe fills only the field bound to its edit, so the COFINS field is written here. The row
    // has to be in edit before this write, which is why the state is checked above; Escolhe then
    // finds the row out of Browse and does not call Edit() again.
    Campo("SITUACAO_TRIBUTARIA_COFINS")->Value = escolha;
    Escolhe(DBEditSituacaoPis, escolha, &TCF_NotaEntradaDetalheItem::DBEditSituacaoPisExit);
}

void TCF_NotaEntradaDetalheItem::DBEditSituacaoPisExit()
{
    if (!MainTable || Vazio(Campo("SITUACAO_TRIBUTARIA_PIS")->Value()))
        return;
    Atribui(Campo("DESCRICAO_SITUACAO_PIS_COFINS"),
            Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                    "WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO AND OPERACAO = 'E'"),
                     Campo("SITUACAO_TRIBUTARIA_PIS")->Value()));
    // Runs for a typed code as well as a chosen one, so the rate and value edits follow the new
    // situation either way.
    AjustaCamposPisCofins();
}

void TCF_NotaEntradaDetalheItem::AjustaCamposPisCofins()
{
    const QVariant tipo = Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ CODIGO_TIPO_TRIBUTACAO "
                                                  "FROM TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                                  "WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO"),
                                   Campo("SITUACAO_TRIBUTARIA_PIS")->Value());
    // An unknown code gives a null type, which counts as a situation with PIS/COFINS: the amounts
    // are kept and the edits stay open.
    const bool semPisCofins = !tipo.isNull() && tipo.toInt() == 2;
    if (semPisCofins) {
        for (const char* c : {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE"})
            Atribui(Campo(c), 0.0);
        // The derived dialog decides this. The free-description item answers false, so its
        // presumed credit survives a change to a type 2 situation.
        if (ZeraCreditoPresumido())
            Atribui(Campo("CRED_PRESUMIDO_PISCOFINS"), 0.0);
    }
    // Works in both directions, so the edits open again when the situation changes back. The
    // zeroed amounts are not restored: the rates must be typed again, and leaving each one
    // computes its value. The presumed credit is not in this list and stays open.
    for (ui::DBEdit* e : {DBEditAliquotaPis, DBEditAliquotaCofins, DBEditValorPis, DBEditValorCofins}) {
        e->SetEnabled(!semPisCofins);
        CorEdicao(e, !semPisCofins);
    }
}

void TCF_NotaEntradaDetalheItem::DBEditAliquotaPisExit()
{
    if (!MainTable)
        return;
    // The rate is a percentage: a base of 333.33 at 1.65 gives 5.499945, which is passed on
    // without rounding. The base comes from the derived dialog, not from the "Base Cálculo" edit.
    Atribui(Campo("VALOR_PIS_NFE"), ValorBasePisCofins() * Campo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat() / 100);
}

void TCF_NotaEntradaDetalheItem::DBEditAliquotaCofinsExit()
{
    if (!MainTable)
        return;
    // Same base as PIS with the COFINS rate: 200 at 7.6 gives 15.2. The two values are computed
    // separately, so changing one rate leaves the other value alone.
    Atribui(Campo("VALOR_COFINS_NFE"), ValorBasePisCofins() * Campo("ALIQUOTA_PERCENTUAL_COFINS")->AsFloat() / 100);
}

// Works directly on the query and touches no controls, so it can serve items whose rate column has
// another name. The returned flag lets the caller open or lock its own rate edit.
bool AjustaSituacaoIPI(db::Query& item, const char* campoAliquota, bool exigida)
{
    const QVariant situacao = item.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"))->Value();
    db::Field* descricao = item.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_IPI"));
    QVariant tipo;
    if (!Vazio(situacao)) {
        auto q = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO, CODIGO_TIPO_TRIBUTACAO "
                                               "FROM TARVO_FIS.SITUACAO_TRIBUTARIA_IPI "
                                               "WHERE CODIGO_SITUACAO_IPI = :CODIGO"),
                                {{QStringLiteral("CODIGO"), situacao}});
        Atribui(descricao, q->IsEmpty() ? QVariant() : q->Fields(0)->Value());
        if (!q->IsEmpty())
            tipo = q->Fields(1)->Value();
    }
    // The refusal comes before the rate is touched, so a refused item keeps the rate that was
    // typed.
    if (exigida && descricao->IsNull())
        Recusa(QStringLiteral("Situação Tributária do IPI inválida!"));
    // Without exigida an unknown code gets this far with a null type. It then counts as untaxed
    // and its rate is zeroed.
    const bool tributado = !tipo.isNull() && tipo.toInt() == 1;
    if (!tributado)
        Atribui(item.FieldByName(QString::fromLatin1(campoAliquota)), 0.0);
    return tributado;
}

// --- the free-description item ----------------------------------------------------------------------

TF_NotaEntradaDetalheItem::TF_NotaEntradaDetalheItem(QWidget* owner) : TCF_NotaEntradaDetalheItem(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalheItem"));
    SetCaption(QStringLiteral("Detalhe dos Itens  da Nota de Entrada"));
    setFixedSize(600, 514);

    Rotulo(this, "Produto", 8, 48);
    DBMemoProduto = new ui::DBMemo(this, QStringLiteral("DBMemoProduto"), DS_Item, QStringLiteral("DESCRICAO"));
    DBMemoProduto->SetBounds(8, 64, 584, 58);
    DBMemoProduto->MaxLength = 480;

    CampoCodigo(this, "Unidade", "DBEditUnidade", DS_Item, "CODIGO_UNIDADE_MEDIDA", "DESCRICAO_UNIDADE_MEDIDA", 8, 144,
                50, 190, DBEditUnidade, SpeedButtonUnidade, DBTextUnidade);
    DBEditQuantidade = Edicao(this, "Quantidade", "DBEditQuantidade", DS_Item, "QUANTIDADE", 300, 144, 90);
    DBEditValorUnitario = Edicao(this, "Valor Unitário", "DBEditValorUnitario", DS_Item, "VALOR_UNITARIO", 396, 144, 96);
    DBEditPeso = Edicao(this, "Peso", "DBEditPeso", DS_Item, "PESO", 498, 144, 94);

    DBEditValorTotal = Edicao(this, "Valor Total", "DBEditValorTotal", DS_Item, "Valor Total", 8, 188, 110);
    // The total is computed by CalculaValorTotal, so its edit is read-only, coloured as closed and
    // left out of the tab order.
    DBEditValorTotal->SetReadOnly(true);
    DBEditValorTotal->SetTabStop(false);
    CorEdicao(DBEditValorTotal, false);
    CampoCodigo(this, "Classificação Fiscal", "DBEditClassificacao", DS_Item, "CODIGO_CLASSIFICACAO_FISCAL",
                "DESCRICAO_CLASSIFICACAO_FISCAL", 130, 188, 90, 340, DBEditClassificacao, SpeedButtonClassificacao,
                DBTextClassificacao);
    for (ui::DBEdit* e : {DBEditQuantidade, DBEditValorUnitario, DBEditPeso, DBEditValorTotal})
        e->setAlignment(Qt::AlignRight);

    Rotulo(this, "Tributação", 8, 218);
    PageControl1->SetBounds(8, 234, 584, 272);

    // Creates the ICMS and IPI edits, so it must come before the handlers assigned to them below.
    MontaTributacao("Situação Tributária", "REDUCAO_ICMS", "ALIQUOTA_IPI");
    DBEditSituacaoIPI->OnExit = [this] { DBEditSituacaoIPIExit(); };
    SpeedButtonSituacaoIPI->OnClick = [this] { SpeedButtonSituacaoIPIClick(); };
    TeclaPesquisa(DBEditSituacaoIPI, SpeedButtonSituacaoIPI, false);

    SpeedButtonUnidade->OnClick = [this] { SpeedButtonUnidadeClick(); };
    DBEditUnidade->OnExit = [this] { DBEditUnidadeExit(); };
    TeclaPesquisa(DBEditUnidade, SpeedButtonUnidade, false);
    DBEditValorUnitario->OnExit = [this] { DBEditValorUnitarioExit(); };
    DBEditAliquotaICMS->OnExit = [this] { CalculaValorTotal(); };
    DBEditReducaoICMS->OnExit = [this] { CalculaValorTotal(); };
    DBEditAliquotaIPI->OnExit = [this] { DBEditAliquotaIPIExit(); };
    SpeedButtonClassificacao->OnClick = [this] { SpeedButtonClassificacaoClick(); };
    DBEditClassificacao->OnExit = [this] { DBEditClassificacaoExit(); };
    TeclaPesquisa(DBEditClassificacao, SpeedButtonClassificacao, false);

    FirstTabField = DBMemoProduto;
}

// Implements the search for the code buttons of the base and of this dialog. ordem is accepted
// because the base passes it, but this search window is opened without it. The window is created
// at first use and shared through its global pointer afterwards.
QVariant TF_NotaEntradaDetalheItem::Pesquisa(const QString& sql, int campoPadrao, const QString& ordem)
{
    (void)ordem;
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    return F_PesquisaGlobal2->Open(sql, 1, campoPadrao, 1, pgWordSearch);
}

double TF_NotaEntradaDetalheItem::ValorBasePisCofins() const
{
    // Reads the total as it stands in the row, so CalculaValorTotal has to run after a new unit
    // value before the PIS and COFINS values are computed from it.
    return Campo("Valor Total")->AsFloat();
}

void TF_NotaEntradaDetalheItem::FormShow()
{
    // Comes before the base FormShow, so the controls already have their dataset while the base
    // prepares the window.
    LigaAoItem();
    TCF_NotaEntradaDetalheItem::FormShow();
    // Only a new row gets these defaults; an item opened for change keeps its stored codes and
    // amounts. PIS and COFINS start with the same situation and with zero rates and values.
    if (MainTable && MainTable->State() == db::DataSetState::Insert) {
        Campo("CODIGO_BASE_CREDITO_PISCOFINS")->AsString = QStringLiteral("2");
        Campo("CODIGO_TIPO_CREDITO_PISCOFINS")->AsString = QStringLiteral("6");
        for (const char* c : {"SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS"})
            Campo(c)->AsString = QStringLiteral("0");
        for (const char* c : {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "CRED_PRESUMIDO_PISCOFINS",
                              "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS"})
            Campo(c)->AsFloat = 0;
    }
    // The dialog may be shown again for another item, so the page left open last time is not kept.
    PageControl1->SetActivePage(TabSheetICMS);
}

void TF_NotaEntradaDetalheItem::SpeedButtonUnidadeClick()
{
    // Escolhe expects a member of the base class, and a pointer to a member declared here converts
    // to that only by an explicit cast. The call is valid because this object is of the derived
    // class. The other searches of this dialog do the same.
    Escolhe(DBEditUnidade, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_UNIDADE_MEDIDA "Código", DESCRICAO "Unidade de Medida"
  FROM TARVO_MAT.UNIDADE_MEDIDA)"),
                                    2, QString()),
            static_cast<void (TCF_NotaEntradaDetalheItem::*)()>(&TF_NotaEntradaDetalheItem::DBEditUnidadeExit));
}

void TF_NotaEntradaDetalheItem::DBEditUnidadeExit()
{
    if (!MainTable || Vazio(Campo("CODIGO_UNIDADE_MEDIDA")->Value()))
        return;
    // Runs for a typed code and, through Escolhe, for a chosen one, so the description is filled
    // in one place.
    Atribui(Campo("DESCRICAO_UNIDADE_MEDIDA"),
            Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_MAT.UNIDADE_MEDIDA "
                                    "WHERE CODIGO_UNIDADE_MEDIDA = :CODIGO"),
                     Campo("CODIGO_UNIDADE_MEDIDA")->Value()));
}

void TF_NotaEntradaDetalheItem::CalculaValorTotal()
{
    // Without the change test, merely tabbing through an unchanged item would rewrite its stored
    // total.
    if (!MainTable || !RegistroAlterado(MainTable))
        return;
    Atribui(Campo("Valor Total"), ValorTotalItem(*MainTable));
}

void TF_NotaEntradaDetalheItem::DBEditValorUnitarioExit()
{
    // The total goes first because the PIS base copies it; in the other order the base would keep
    // the previous total.
    CalculaValorTotal();
    if (MainTable)
        Atribui(Campo("BASE_CALCULO_PIS"), Campo("Valor Total")->Value());
}

void TF_NotaEntradaDetalheItem::DBEditAliquotaIPIExit()
{
    if (!MainTable || !RegistroAlterado(MainTable))
        return;
    // The rate is a percentage of the item total: 500 at 5 gives 25. As with the total, an item
    // without changes keeps its stored amount.
    Atribui(Campo("VALOR_IPI"), Campo("Valor Total")->AsFloat() * Campo("ALIQUOTA_IPI")->AsFloat() / 100);
}

// Replaces the base version without calling it, because one query brings both the description and
// the taxation type that decides whether the rate may be edited.
void TF_NotaEntradaDetalheItem::DBEditSituacaoICMSExit()
{
    if (!MainTable)
        return;
    auto q = ConsultaAberta(QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO, CODIGO_TIPO_TRIBUTACAO "
                                           "FROM TARVO_FIS.SITUACAO_TRIBUTARIA "
                                           "WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"),
                            {{QStringLiteral("CODIGO"), Campo("CODIGO_SITUACAO_TRIBUTARIA")->Value()}});
    Atribui(Campo("DESCRICAO_SITUACAO_TRIBUTARIA"), q->IsEmpty() ? QVariant() : q->Fields(0)->Value());
    // An unknown code has already set the description to null. With no type to decide by, the rate
    // and the state of its edit stay as they were.
    if (q->IsEmpty())
        return;
    // Only type 1 opens the ICMS rate. For other types the rate is zeroed as well as locked, or an
    // old percentage would remain in a field the user can no longer change.
    const bool tributado = q->Fields(1)->AsInteger() == 1;
    DBEditAliquotaICMS->SetEnabled(tributado);
    CorEdicao(DBEditAliquotaICMS, tributado);
    if (!tributado)
        Atribui(Campo("ALIQUOTA_ICMS"), 0.0);
}

void TF_NotaEntradaDetalheItem::SpeedButtonSituacaoIPIClick()
{
    Escolhe(DBEditSituacaoIPI, Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_SITUACAO_IPI "Código", DESCRICAO "Descrição"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA_IPI)"),
                                        2, QString()),
            static_cast<void (TCF_NotaEntradaDetalheItem::*)()>(&TF_NotaEntradaDetalheItem::DBEditSituacaoIPIExit));
}

void TF_NotaEntradaDetalheItem::DBEditSituacaoIPIExit()
{
    if (!MainTable)
        return;
    bool tributado = false;
    try {
        tributado = AjustaSituacaoIPI(*MainTable, "ALIQUOTA_IPI", true);
    } catch (const platform::Abort&) {
        if (DBEditSituacaoIPI->isVisible() && DBEditSituacaoIPI->isEnabled() && !DBEditSituacaoIPI->Focused()) {
            PageControl1->SetActivePage(TabSheetIPI);
            DBEditSituacaoIPI->setFocus();
        }
        // Passed on so that a post that runs this check stops as well; catching the Abort here
        // serves only to bring the user to the edit.
        throw;
    }
    // Reached only when the situation was accepted, so a refusal leaves the rate edit open or
    // locked as it was.
    DBEditAliquotaIPI->SetEnabled(tributado);
    CorEdicao(DBEditAliquotaIPI, tributado);
}

void TF_NotaEntradaDetalheItem::SpeedButtonClassificacaoClick()
{
    // The description is cut to 254 characters here and in the exit's lookup, so the same text
    // appears in the search and beside the code.
    Escolhe(DBEditClassificacao,
            Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_CLASSIFICACAO "Código", SUBSTR(DESCRICAO, 1, 254) "Descrição"
  FROM TARVO_FIS.CLASSIFICACAO_FISCAL)"),
                     2, QString()),
            static_cast<void (TCF_NotaEntradaDetalheItem::*)()>(&TF_NotaEntradaDetalheItem::DBEditClassificacaoExit));
}

void TF_NotaEntradaDetalheItem::DBEditClassificacaoExit()
{
    if (!MainTable)
        return;
    const QVariant codigo = Campo("CODIGO_CLASSIFICACAO_FISCAL")->Value();
    // Clearing the code clears the description too, without a query. An unknown code has the same
    // result, because Primeiro returns null when no row is found.
    Atribui(Campo("DESCRICAO_CLASSIFICACAO_FISCAL"),
            Vazio(codigo) ? QVariant()
                          : Primeiro(QStringLiteral("SELECT /*PRG# 3337*/ SUBSTR(DESCRICAO, 1, 254) "
                                                    "FROM TARVO_FIS.CLASSIFICACAO_FISCAL "
                                                    "WHERE CODIGO_CLASSIFICACAO = :CODIGO"),
                                     codigo));
}
