// The "Forma de Pagamento" page of the order: one row per instalment, edited in the grid and
// written at once, with its due date, title species and, under the daily purchase cash limit,
// its value against the cash the company has for that day.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/RegrasFormaPagamento.h"
#include "purchase_orders/TF_DisponibilidadeCaixaDetalhe.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

// Keeps the instalments of a purchase order consistent from typing to storage. Typing a code or
// species fires a field handler that looks it up and fills the dependent fields; leaving the code
// or percentage column recomputes value and cash; a post is checked, written at once and followed
// by a fresh read. m_aplicandoFormaPagamento keeps the lookups from firing themselves again,
// m_parcelaEditada marks the row being typed and m_percentualAnterior holds the percentage noted
// at the last column move. MontaConsultasFormaPagamento must run before MontaPaginaFormaPagamento,
// whose grid is bound to the data source it creates.
const QString kCodigo = QStringLiteral("Código");
// These names are the column aliases of the instalment SELECT, accents and case included. Código,
// Data and Percentual are also bind names in the INSERT and UPDATE, so a renamed alias has to
// change there too.
const QString kDescricao = QStringLiteral("Descrição");
const QString kData = QStringLiteral("Data");
const QString kPercentual = QStringLiteral("Percentual");
const QString kDias = QStringLiteral("Dias");
const QString kEspecie = QStringLiteral("ESPECIE_TITULO");

// Shows the message and throws Abort, so the caller stops at this point without a return of its
// own. Called from BeforePost it stops the save, and the row stays in edit for correction.
[[noreturn]] void recusa(const QString& texto)
{
    aviso(texto);
    throw platform::Abort();
}

bool preenchido(const db::Field* f)
{
    // Text made up of blanks counts as empty, while a 0 counts as filled.
    return !f->IsNull() && !f->AsString().trimmed().isEmpty();
}

} // namespace

namespace {

// The company the user works in: the list window's, or the order's when there is no list.
QVariant empresaAtual(const QVariant& daOrdem)
{
    // The list's company is used only when its query is open and the code is not null; a failed
    // test falls through to the order's company passed in.
    if (F_OrdemCompra && F_OrdemCompra->Q_Empresa && F_OrdemCompra->Q_Empresa->Active())
        if (db::Field* f = F_OrdemCompra->Q_Empresa->FindField(QStringLiteral("CODIGO_EMPRESA")); f && !f->IsNull())
            return f->Value();
    return daOrdem;
}

} // namespace

bool TF_OrdemCompraDetalhe::AlcadaCompra()
{
    // Only the value 1 switches the daily cash limit on. It then colours the grid rows, locks the
    // due date and moves it to a working day, and lets the order's situation lock the payment
    // controls.
    return Parametro(QStringLiteral("ATIVA_ALCADA_COMPRA")) == 1;
}

void TF_OrdemCompraDetalhe::MontaConsultasFormaPagamento()
{
    // The left joins keep a row whose payment form or species has no match, such as the species 0
    // that AplicaEspecieTitulo sets for an unknown code. MAX with NVL turns a day without a cash
    // record into 0. STATUS_CX accepts an equal amount: 5000 against 5000 is OK, 5000.01 is
    // Excedido.
    Q_Forma_Pagamento = novaConsulta(this, "Q_Forma_Pagamento", QStringLiteral(R"(SELECT /*PRG# 3362*/
       F.CODIGO_FORMA_PAGAMENTO "Código",
       P.DESCRICAO "Descrição",
       F.DATA "Data",
       F.PORCENTAGEM "Percentual",
       F.ID_FORMA_PAGAMEN_ORDEM_COMPRA,
       F.ID_ORDEM_COMPRA_GADO,
       F.SEQUENCIAL_ESPECIE_TITULO,
       E.CODIGO_ESPECIE ESPECIE_TITULO,
       F.FORMA_PAGAMENTO,
       P.DIAS "Dias",
       DECODE(F.FORMA_PAGAMENTO, 'VI', 'A Vista', 'PR', 'A Prazo') DESCRICAO_FORMA_PAGAMENTO,
       NVL(F.VALOR_PARCELA, 0) VALOR_PARCELA,
       NVL((SELECT MAX(A.CAIXA_DISPONIVEL) FROM TARVO_PEC.ALCADA_COMPRA_DIARIA A
             WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND A.DATA = TRUNC(F.DATA)), 0) CAIXA_DISPONIVEL,
       CASE WHEN NVL(F.VALOR_PARCELA, 0) <= NVL(F.CAIXA_DISPONIVEL, 0) THEN 'OK' ELSE 'Excedido' END STATUS_CX
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
  LEFT JOIN TARVO_MAT.FORMA_PAGAMENTO P ON P.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA)"));
    // The SELECT joins tables and computes columns, so saving goes through these three statements,
    // which touch the instalment table alone.
    UpdForma_Pagamento = new db::UpdateSql(this);
    UpdForma_Pagamento->setObjectName(QStringLiteral("UpdForma_Pagamento"));
    UpdForma_Pagamento->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA
  (CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, ID_FORMA_PAGAMEN_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO,
   SEQUENCIAL_ESPECIE_TITULO, FORMA_PAGAMENTO, DATA, VALOR_PARCELA, CAIXA_DISPONIVEL)
VALUES
  (:"Código", :"Percentual", :ID_FORMA_PAGAMEN_ORDEM_COMPRA, :ID_ORDEM_COMPRA_GADO,
   :SEQUENCIAL_ESPECIE_TITULO, :FORMA_PAGAMENTO, :"Data", :VALOR_PARCELA, :CAIXA_DISPONIVEL))");
    // The row is found by the key as it was read (OLD_), so the statement still hits it if the key
    // field itself is assigned.
    UpdForma_Pagamento->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA
   SET CODIGO_FORMA_PAGAMENTO = :"Código", PORCENTAGEM = :"Percentual",
       ID_FORMA_PAGAMEN_ORDEM_COMPRA = :ID_FORMA_PAGAMEN_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO,
       SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, FORMA_PAGAMENTO = :FORMA_PAGAMENTO, DATA = :"Data",
       VALOR_PARCELA = :VALOR_PARCELA, CAIXA_DISPONIVEL = :CAIXA_DISPONIVEL
 WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = :OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA)");
    UpdForma_Pagamento->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
        "WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = :OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA");
    // With cached updates a Post or Delete stays in memory until gravaJa sends it. A new path that
    // changes rows has to call it as well, or the change never reaches the database.
    Q_Forma_Pagamento->CachedUpdates = true;
    Q_Forma_Pagamento->UpdateObject = UpdForma_Pagamento;
    // The company is set on each open, so code that reopens the query passes the order id and
    // nothing else.
    Q_Forma_Pagamento->BeforeOpen = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
    };
    // Formats and field handlers are put on the fields again at each open, including the one that
    // follows a save.
    Q_Forma_Pagamento->AfterOpen = [this](db::Query& q) {
        q.FieldByName(kPercentual)->DisplayFormat = QStringLiteral("##,###,##0.00%");
        for (const char* c : {"VALOR_PARCELA", "CAIXA_DISPONIVEL"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral("##,###,##0.00");
        // AplicaFormaPagamento writes this same field, so without the flag its own assignment
        // would start the lookup again.
        q.FieldByName(kCodigo)->OnChange = [this](db::Field& f) {
            if (!m_aplicandoFormaPagamento && preenchido(&f))
                AplicaFormaPagamento(f.Value(), false);
        };
        // The typed code is trimmed and put in upper case before the lookup, so " dp" is searched
        // as "DP".
        q.FieldByName(kEspecie)->OnChange = [this](db::Field& f) {
            if (!m_aplicandoFormaPagamento && preenchido(&f))
                AplicaEspecieTitulo(f.AsString().trimmed().toUpper());
        };
        // The row being typed warns of a percentage above 100 in its own cell, before the
        // save refuses it.
        q.FieldByName(kPercentual)->OnGetText = [this](db::Field& f, QString& texto, bool exibicao) {
            // An empty percentage keeps the text it came with. Text meant for the editor is also
            // left alone, so the warning is not mixed into the value being typed.
            if (f.IsNull())
                return;
            if (exibicao)
                texto = f.DisplayTextOf(f.Value());
            db::Query& q = *Q_Forma_Pagamento;
            // The grid asks for the text of other rows too, hence the comparison with the id of
            // the row in edit. A typed 120 gets the warning, exactly 100 does not.
            if (exibicao && editandoOuInserindo(&q) && f.AsFloat() > 100 &&
                q.FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"))->Value() == m_parcelaEditada)
                texto += QStringLiteral("  > 100");
        };
    };
    // Existing rows are marked here, new ones in Q_Forma_PagamentoAfterInsert, once their id has
    // been drawn.
    Q_Forma_Pagamento->AfterEdit = [this](db::Query& q) {
        m_parcelaEditada = q.FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"))->Value();
    };
    // An empty set is read again before its first row is added, which also runs BeforeOpen and
    // AfterOpen anew.
    Q_Forma_Pagamento->BeforeInsert = [](db::Query& q) {
        if (q.IsEmpty()) {
            q.Close();
            q.Open();
        }
    };
    Q_Forma_Pagamento->OnNewRecord = [this](db::Query&) {
        if (ui::Column* c = grd_FormaPagamento->ColumnByField(kCodigo))
            grd_FormaPagamento->SetSelectedIndex(c->Index());
    };
    Q_Forma_Pagamento->AfterInsert = [this](db::Query&) { Q_Forma_PagamentoAfterInsert(); };
    Q_Forma_Pagamento->BeforePost = [this](db::Query&) { Q_Forma_PagamentoBeforePost(); };
    Q_Forma_Pagamento->AfterPost = [this](db::Query&) { Q_Forma_PagamentoAfterPost(); };
    DS_Forma_Pagamento = new db::DataSource(this);
    DS_Forma_Pagamento->setObjectName(QStringLiteral("DS_Forma_Pagamento"));
    DS_Forma_Pagamento->SetDataSet(Q_Forma_Pagamento);

    // TRUNC drops the time from the due date passed in, so the match is by whole day.
    Q_CaixaDisponivel = novaConsulta(this, "Q_CaixaDisponivel", QStringLiteral(R"(SELECT /*PRG# 3362*/ CAIXA_DISPONIVEL
  FROM TARVO_PEC.ALCADA_COMPRA_DIARIA
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND DATA = TRUNC(:DATA))"));
    // The working day comes from a database function, so it is selected from DUAL and read as the
    // first field.
    Q_DiaUtil = novaConsulta(this, "Q_DiaUtil",
                             QStringLiteral("SELECT tarvo_fin.pkg_financeiro.dia_util(:codigo_empresa, "
                                            "to_Date(:data)) DATA FROM DUAL"));
}

// Builds the toolbar, the grid and the popup menu of the page and wires them to the handlers. The
// buttons and the menu entries share the same click methods, so the checks are the same on both
// ways in.
void TF_OrdemCompraDetalhe::MontaPaginaFormaPagamento()
{
    auto* barra = new ui::ToolBar(tabFormaPagamento, QStringLiteral("ToolBarFormaPagamento"));
    barra->SetAlign(ui::Align::alTop);
    SpeedButton15 = new ui::SpeedButton(barra, QStringLiteral("SpeedButton15"), QStringLiteral("Adicionar"),
                                        QStringLiteral("Inclui Forma de Pagamento"));
    SpeedButton16 = new ui::SpeedButton(barra, QStringLiteral("SpeedButton16"), QStringLiteral("Excluir"),
                                        QStringLiteral("Exclui Forma de Pagamento"));
    btnDisponibilidadeCaixa = new ui::SpeedButton(barra, QStringLiteral("btnDisponibilidadeCaixa"),
                                                  QStringLiteral("Disponibilidade de Caixa"),
                                                  QStringLiteral("Disponibilidade de Caixa"));
    for (ui::SpeedButton* b : {SpeedButton15, SpeedButton16, btnDisponibilidadeCaixa})
        barra->AddControl(b);
    SpeedButton15->OnClick = [this] { SpeedButton15Click(); };
    SpeedButton16->OnClick = [this] { SpeedButton16Click(); };
    btnDisponibilidadeCaixa->OnClick = [this] { btnDisponibilidadeCaixaClick(); };

    grd_FormaPagamento = new ui::DbGrid(tabFormaPagamento, QStringLiteral("grd_FormaPagamento"), DS_Forma_Pagamento);
    grd_FormaPagamento->SetAlign(ui::Align::alClient);
    grd_FormaPagamento->setAlternatingRowColors(true);
    ui::DbGrid* g = grd_FormaPagamento;
    // The cell button opens the search window through grd_FormaPagamentoButtonClick; the code can
    // also be typed, which goes through the field's OnChange.
    g->AddColumn(kCodigo, QStringLiteral("Código"), 70)->Button = true;
    g->AddColumn(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"), QStringLiteral("Forma de Pagamento"), 130)->ReadOnly = true;
    g->AddColumn(kEspecie, QStringLiteral("Espécie"), 80)->Button = true;
    g->AddColumn(kData, QStringLiteral("Vencimento Previsto"), 130)->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    // The due date starts locked. AplicaFormaPagamento opens it once a payment form is applied
    // without the cash limit and keeps it locked with the limit on.
    g->ColumnByField(kData)->ReadOnly = true;
    g->AddColumn(kPercentual, QStringLiteral("Percentual"), 80);
    g->AddColumn(QStringLiteral("VALOR_PARCELA"), QStringLiteral("Valor da Parcela"), 110)->ReadOnly = true;
    g->AddColumn(QStringLiteral("CAIXA_DISPONIVEL"), QStringLiteral("Caixa Disponível"), 110)->ReadOnly = true;
    g->AddColumn(QStringLiteral("STATUS_CX"), QStringLiteral("Status Cx"), 70)->ReadOnly = true;
    g->OnButtonClick = [this](ui::Column& c) { grd_FormaPagamentoButtonClick(c); };
    g->OnFocusedColumnChanged = [this](ui::Column* c) { grd_FormaPagamentoFocusedColumnChanged(c); };
    // Rows are coloured only under the cash limit. The test uses the text "Excedido", so it has to
    // stay the same as the word in the SELECT.
    g->OnDrawCell = [this](const ui::GridRow& row, const ui::Column&, ui::CellStyle& style) {
        if (AlcadaCompra())
            style.Foreground = row.Text(QStringLiteral("STATUS_CX")) == QLatin1String("Excedido") ? QColor(Qt::red)
                                                                                                 : QColor(Qt::black);
    };

    PopupFormaPagamento = new ui::PopupMenu(this, QStringLiteral("PopupFormaPagamento"));
    Adiciona5 = new ui::MenuItem(PopupFormaPagamento, QStringLiteral("Adiciona5"), QStringLiteral("Adiciona"));
    Exclui5 = new ui::MenuItem(PopupFormaPagamento, QStringLiteral("Exclui5"), QStringLiteral("Exclui"));
    PopupFormaPagamento->addAction(Adiciona5);
    PopupFormaPagamento->addAction(Exclui5);
    Adiciona5->OnClick = [this] { SpeedButton15Click(); };
    Exclui5->OnClick = [this] { SpeedButton16Click(); };
    g->SetPopupMenu(PopupFormaPagamento);
}

// Adds an instalment, provided VerificaSituacao lets the order be changed. The cursor ends up on
// the code column, where the rest of the row is filled from.
void TF_OrdemCompraDetalhe::SpeedButton15Click()
{
    grd_FormaPagamento->SetReadOnly(false);
    if (F_OrdemCompra && !F_OrdemCompra->VerificaSituacao(false))
        return;
    // A new order is saved first, because the instalment's AfterInsert copies the order id into
    // the row.
    if (MainTable && MainTable->State() == db::DataSetState::Insert)
        GravaEAltera();
    Q_Forma_Pagamento->Append();
    if (grd_FormaPagamento->CanFocus())
        grd_FormaPagamento->SetFocus();
    if (ui::Column* c = grd_FormaPagamento->ColumnByField(kCodigo))
        grd_FormaPagamento->SetSelectedIndex(c->Index());
}

// Removes the current instalment under the same situation check as adding one.
void TF_OrdemCompraDetalhe::SpeedButton16Click()
{
    if (F_OrdemCompra && !F_OrdemCompra->VerificaSituacao(false))
        return;
    if (!Q_Forma_Pagamento->Active() || Q_Forma_Pagamento->IsEmpty())
        return;
    // A row still being inserted has not been written, so cancelling it is enough and no DELETE is
    // sent.
    if (Q_Forma_Pagamento->State() == db::DataSetState::Insert) {
        Q_Forma_Pagamento->Cancel();
        return;
    }
    Q_Forma_Pagamento->Delete();
    // The deletion is held in the update cache until this call writes it.
    gravaJa(*Q_Forma_Pagamento);
}

void TF_OrdemCompraDetalhe::btnDisponibilidadeCaixaClick()
{
    // Without a current due date this yields an invalid date, which is passed on as it is.
    const QDate data = valorDe(Q_Forma_Pagamento, kData).toDateTime().date();
    UsaELibera(F_DisponibilidadeCaixaDetalhe, this, [&](TF_DisponibilidadeCaixaDetalhe& d) {
        d.vCodigoEmpresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")).toDouble();
        d.DefineDataBase(data);
        // The search runs after company and date are set and before the window is shown, so it
        // opens with its result in place.
        d.B_LocalizaClick();
        d.ShowModal();
    });
}

void TF_OrdemCompraDetalhe::grd_FormaPagamentoButtonClick(ui::Column& column)
{
    // The search window is created at first use and then kept for later searches, here and for the
    // species.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    if (column.FieldName == kCodigo) {
        const QVariant codigo = F_PesquisaGlobal5->Open(
            QStringLiteral(" select codigo_forma_pagamento \"Código\", descricao \"Descrição\", data \"Data\", "
                           "dias \"Dias\", tipo \"Tipo\"  from tarvo_mat.forma_pagamento  order by 2"),
            1, 1, 1, pgWordSearch, QString());
        if (codigo.isNull())
            return;
        // The true argument lets the method put the row in edit itself. That has to happen before
        // the next call, which does nothing on a row that is not in edit.
        AplicaFormaPagamento(codigo, true);
        AtualizaParcelaCaixa();
    } else if (column.FieldName == kEspecie) {
        const QVariant especie = F_PesquisaGlobal5->Open(
            QStringLiteral(" SELECT SEQUENCIAL_ESPECIE_TITULO \"Sequência\", CODIGO_ESPECIE \"Código\", "
                           "DESCRICAO \"Descrição\"  from TARVO_FIN.ESPECIE_TITULO  order by 2"),
            2, 1, 1, pgWordSearch, QString());
        if (especie.isNull())
            return;
        // AplicaEspecieTitulo assigns fields without starting an edit, so the row is put in edit
        // here first.
        if (!editandoOuInserindo(Q_Forma_Pagamento))
            Q_Forma_Pagamento->Edit();
        AplicaEspecieTitulo(especie.toString());
    }
}

// Looks the payment form up and fills code, description, kind, days and due date in one go.
// pesquisa is true when the code comes from the search window, where the row may not be in edit
// yet; a typed code arrives with the edit already under way.
void TF_OrdemCompraDetalhe::AplicaFormaPagamento(const QVariant& codigo, bool pesquisa)
{
    db::Query& q = *Q_Forma_Pagamento;
    auto forma = abre(QStringLiteral("select codigo_forma_pagamento, descricao, data, dias, tipo "
                                     "from tarvo_mat.forma_pagamento where codigo_forma_pagamento = :codigo"),
                      {{QStringLiteral("codigo"), codigo}});
    // Read before the fields are overwritten, because the due date below depends on whether the
    // number of days has changed.
    const QVariant diasAnteriores = q.FieldByName(kDias)->Value();
    if (pesquisa && !editandoOuInserindo(&q))
        q.Edit();
    m_aplicandoFormaPagamento = true;
    try {
        auto f = [&q](const QString& nome) { return q.FieldByName(nome); };
        const bool existe = !forma->IsEmpty();
        const QString tipo = existe ? forma->FieldByName(QStringLiteral("tipo"))->AsString() : QString();
        // An unknown code is not refused at this point: code and days become 0, and the
        // description and the kind are emptied.
        f(kCodigo)->Value = existe ? forma->FieldByName(QStringLiteral("codigo_forma_pagamento"))->Value() : QVariant(0);
        f(kDescricao)->Value = existe ? forma->FieldByName(QStringLiteral("descricao"))->Value() : QVariant();
        f(QStringLiteral("FORMA_PAGAMENTO"))->Value = existe ? QVariant(tipo) : QVariant();
        f(kDias)->Value = existe ? forma->FieldByName(QStringLiteral("dias"))->Value() : QVariant(0);
        // A form that exists but whose kind has no description keeps the text already in the row;
        // the text is cleared only when the form was not found.
        const QString descricao = DescricaoFormaPagamento(tipo);
        if (!descricao.isEmpty())
            f(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"))->AsString = descricao;
        else if (!existe)
            f(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"))->Clear();
        const bool alcada = AlcadaCompra();
        // Under the cash limit the due date is the one worked out here, so its column is locked;
        // otherwise the user may change it.
        if (ui::Column* c = grd_FormaPagamento->ColumnByField(kData))
            c->ReadOnly = alcada;
        const int dias = f(kDias)->AsInteger();
        // The same form again keeps a due date the user may have moved.
        if (f(kData)->IsNull() || diasAnteriores.isNull() || diasAnteriores.toInt() != dias) {
            // The days count from the slaughter date: 10 March plus 30 days gives 9 April. Without
            // a valid slaughter date there is nothing to count from and the due date is emptied.
            const QDate abate = Campo(QStringLiteral("Data Abate")).toDateTime().date();
            QDate vencimento = abate.isValid() ? abate.addDays(dias) : QDate();
            if (alcada && vencimento.isValid()) {
                // Under the limit the calendar date is replaced by the one the working-day
                // function returns for the company.
                Q_DiaUtil->Close();
                Q_DiaUtil->ParamByName(QStringLiteral("codigo_empresa"))->Value =
                    empresaAtual(Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
                Q_DiaUtil->ParamByName(QStringLiteral("data"))->Value = QDateTime(vencimento, QTime(0, 0));
                Q_DiaUtil->Open();
                vencimento = Q_DiaUtil->Fields(0)->AsDateTime().date();
            }
            f(kData)->Value = vencimento.isValid() ? QVariant(QDateTime(vencimento, QTime(0, 0))) : QVariant();
        }
    } catch (...) {
        // The flag is cleared on an error too; left set, it would silence the code and species
        // handlers from then on.
        m_aplicandoFormaPagamento = false;
        throw;
    }
    m_aplicandoFormaPagamento = false;
}

// Turns a species code into its sequence number and writes both to the row. An unknown code leaves
// 0 and an empty code, which the last test then refuses.
void TF_OrdemCompraDetalhe::AplicaEspecieTitulo(const QString& codigo)
{
    db::Query& q = *Q_Forma_Pagamento;
    auto especie = abre(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE FROM TARVO_FIN.ESPECIE_TITULO "
                                       "WHERE CODIGO_ESPECIE = :CODIGO"),
                        {{QStringLiteral("CODIGO"), codigo}});
    m_aplicandoFormaPagamento = true;
    if (especie->IsEmpty()) {
        q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value = 0;
        q.FieldByName(kEspecie)->Clear();
    } else {
        q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value = especie->Fields(0)->Value();
        q.FieldByName(kEspecie)->Value = especie->Fields(1)->Value();
    }
    // Cleared before the test because recusa throws, and the flag must not stay set after that.
    m_aplicandoFormaPagamento = false;
    if (vazioOuZero(q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value()))
        recusa(QStringLiteral("Atenção, Espécie é um campo necessário"));
}

// Reacts to the column being left. A refusal here tells the user early about a due date before the
// slaughter date; BeforePost repeats the test for a save made without leaving the column.
void TF_OrdemCompraDetalhe::grd_FormaPagamentoFocusedColumnChanged(ui::Column* left)
{
    db::Query& q = *Q_Forma_Pagamento;
    if (!q.Active())
        return;
    // Noted at each column move, whichever column it is, and handed to the percentage check when
    // the row is posted.
    m_percentualAnterior = q.FieldByName(kPercentual)->Value().toDouble();
    if (!left)
        return;
    if (left->FieldName == kData) {
        const QDate data = q.FieldByName(kData)->AsDateTime().date();
        const QDate abate = Campo(QStringLiteral("Data Abate")).toDateTime().date();
        // A due date on the slaughter day itself is accepted, and the test is skipped when one of
        // the two dates is missing.
        if (data.isValid() && abate.isValid() && data < abate)
            recusa(QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
    } else if (left->FieldName == kPercentual || left->FieldName == kCodigo) {
        // The percentage changes the instalment's value, and the code can change the due date and
        // with it the day whose cash is read.
        AtualizaParcelaCaixa();
    }
}

void TF_OrdemCompraDetalhe::Q_Forma_PagamentoAfterInsert()
{
    db::Query& q = *Q_Forma_Pagamento;
    // The id is drawn from the sequence at insert, not at save, so the row can be told apart by
    // m_parcelaEditada while it is still being typed.
    q.FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_FORMA_PAGAMENTO_COMPRA"));
    q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
    q.FieldByName(QStringLiteral("VALOR_PARCELA"))->AsFloat = 0;
    q.FieldByName(QStringLiteral("CAIXA_DISPONIVEL"))->AsFloat = 0;
    m_parcelaEditada = q.FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"))->Value();
}

// Checks a row in numbered steps and fills in its last values. The whole method is passed over
// while v_atualizando_situacao is set. Step 4 must come before 7, which picks the commitment by
// the kind set there.
void TF_OrdemCompraDetalhe::Q_Forma_PagamentoBeforePost()
{
    // 1
    if (v_atualizando_situacao)
        return;
    db::Query& q = *Q_Forma_Pagamento;
    auto f = [&q](const QString& nome) { return q.FieldByName(nome); };
    // 2
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    // An order without a lot has no settlement to look for. If one is found the edit is cancelled
    // as well, whereas the later refusals leave the typed row in place.
    if (!lote.isNull()) {
        reabre(Q_Consulta_Acerto, QStringLiteral("id_lote_abate"), lote);
        if (!Q_Consulta_Acerto->IsEmpty()) {
            aviso(QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"));
            q.Cancel();
            throw platform::Abort();
        }
    }
    // 3
    if (preenchido(f(kCodigo))) {
        // The sum comes from the table, so it holds a changed row at its stored percentage and a
        // new row not at all. That is why the check also gets the insert state and the previous
        // percentage.
        const double soma = primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ NVL(SUM(PORCENTAGEM), 0) "
                                                         "FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
                                                         "WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                                          {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql())}})
                                .toDouble();
        const QString refusa = VerificaPercentual(f(kPercentual)->Value(), q.State() == db::DataSetState::Insert,
                                                  soma, m_percentualAnterior);
        if (!refusa.isEmpty())
            recusa(refusa);
    }
    // 4
    const QString descricao = f(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"))->AsString();
    // This reverses the DECODE of the SELECT. Another description leaves FORMA_PAGAMENTO as
    // AplicaFormaPagamento set it.
    if (descricao == QLatin1String("A Vista"))
        f(QStringLiteral("FORMA_PAGAMENTO"))->AsString = QStringLiteral("VI");
    else if (descricao == QLatin1String("A Prazo"))
        f(QStringLiteral("FORMA_PAGAMENTO"))->AsString = QStringLiteral("PR");
    // 5
    const QDate abate = Campo(QStringLiteral("Data Abate")).toDateTime().date();
    const QDate vencimento = f(kData)->AsDateTime().date();
    // An equal date passes, and a missing due or slaughter date skips the check.
    if (vencimento.isValid() && abate.isValid() && vencimento < abate)
        recusa(QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
    // 6
    if (!preenchido(f(kEspecie)))
        recusa(QStringLiteral("Informe a espécie corretamente !"));
    // 7
    const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
    // A transfer purchase takes the commitment from the company's parameters. Otherwise the kind
    // decides: "VI" reads EMPENHO_A_VISTA, and anything else, an empty kind included, reads
    // EMPENHO_A_PRAZO.
    QVariant empenho;
    if (Campo(QStringLiteral("COMPRA_TRANSFERENCIA")).toInt() == 1)
        empenho = primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ empenho_transferencia FROM tarvo_pec.parametros "
                                               "WHERE codigo_empresa = :codigo_empresa"),
                                {{QStringLiteral("codigo_empresa"), empresa}});
    else
        empenho = BuscaValorConfig(f(QStringLiteral("FORMA_PAGAMENTO"))->AsString() == QLatin1String("VI")
                                       ? QStringLiteral("EMPENHO_A_VISTA")
                                       : QStringLiteral("EMPENHO_A_PRAZO"));
    // 8
    if (!empenho.isNull() && empenho.isValid()) {
        // Reads two minimums, one for the company and one for this commitment; the second is null
        // when the commitment has no record. Without a commitment or a parameter row the minimum
        // is not checked.
        auto minimos = abre(QStringLiteral(R"(SELECT /*PRG# 3362*/ P.DIAS_MINIMO_VENCIMENTO,
       (SELECT E.DIAS_MINIMO_VENCIMENTO FROM TARVO_FIN.PARAMETROS_EMPENHO E
         WHERE E.ID_PARAMETRO = P.ID_PARAMETRO AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO) DIAS_EMPENHO
  FROM TARVO_FIN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                            {{QStringLiteral("CODIGO_EMPENHO"), empenho}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
        if (!minimos->IsEmpty()) {
            const QString refusa = VerificaDiasMinimos(
                QString::number(empenho.toLongLong()), minimos->FieldByName(QStringLiteral("DIAS_EMPENHO"))->Value(),
                minimos->FieldByName(QStringLiteral("DIAS_MINIMO_VENCIMENTO"))->Value(), f(kDias)->AsInteger());
            if (!refusa.isEmpty()) {
                // Shown as an error under the window's own caption, not through recusa, but the
                // Abort has the same effect on the save.
                ui::MessageBox(refusa, Caption(), ui::MB_OK | ui::MB_ICONERROR);
                throw platform::Abort();
            }
        }
    }
    // 9
    AtualizaParcelaCaixa();
}

// Sends the posted row to the database and reads the list again, so joined and computed columns
// show what was stored and the rows return to due-date order.
void TF_OrdemCompraDetalhe::Q_Forma_PagamentoAfterPost()
{
    db::Query& q = *Q_Forma_Pagamento;
    // A row with neither code nor percentage is dropped from the cache, so no empty instalment is
    // written.
    if (!preenchido(q.FieldByName(kCodigo)) && !preenchido(q.FieldByName(kPercentual))) {
        q.CancelUpdates();
    } else {
        gravaJa(q);
    }
    reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql()));
}

// Recomputes the cash of the due day, the instalment's value and the status from the row's present
// date and percentage. It is also the last step of BeforePost, so the stored amounts match the
// percentage and date being saved.
void TF_OrdemCompraDetalhe::AtualizaParcelaCaixa()
{
    db::Query& q = *Q_Forma_Pagamento;
    // Column moves also happen on rows that are merely being looked at; those are left untouched.
    if (!editandoOuInserindo(&q))
        return;
    Q_CaixaDisponivel->Close();
    Q_CaixaDisponivel->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        empresaAtual(Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
    Q_CaixaDisponivel->ParamByName(QStringLiteral("DATA"))->Value = q.FieldByName(kData)->Value();
    Q_CaixaDisponivel->Open();
    // A day without a cash record counts as 0 available.
    const double caixa = Q_CaixaDisponivel->IsEmpty() ? 0 : Q_CaixaDisponivel->Fields(0)->AsFloat();
    const double parcela =
        ValorParcela(q.FieldByName(kPercentual)->AsFloat(), Campo(QStringLiteral("Valor Total")).toDouble());
    q.FieldByName(QStringLiteral("CAIXA_DISPONIVEL"))->AsFloat = caixa;
    q.FieldByName(QStringLiteral("VALOR_PARCELA"))->AsFloat = parcela;
    q.FieldByName(QStringLiteral("STATUS_CX"))->AsString = StatusCaixa(parcela, caixa);
}

// Lets the order's situation decide whether the payment controls can be used: with "PE" they are
// open, with another situation they are locked. Without the cash limit it returns at once and
// changes nothing.
void TF_OrdemCompraDetalhe::AtivaEdicaoItensPagamento()
{
    if (!AlcadaCompra())
        return;
    const bool pendente = Campo(QStringLiteral("Situação|SITUACAO")).toString() == QLatin1String("PE");
    DBGrid13->SetReadOnly(!pendente);
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{SpeedButton6, SpeedButton11, SpeedButton13})
        c->SetEnabled(pendente);
    DefinePagamento(pendente, pendente);
}
