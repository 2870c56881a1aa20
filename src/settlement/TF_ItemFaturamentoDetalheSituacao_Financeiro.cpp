// The finance pages of a real settlement: payment lines, advances and occurrences.
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/AcertoReal.h"
#include "settlement/AtualizacaoFormaPagamento.h"
#include "settlement/RegrasPagamentoAcerto.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_FaturamentoDetalheSituacao.h"
#include "settlement/TF_ItemFaturamentoDetalheSituacao.h"

#include <QColor>

using namespace ordem_compra_detalhe;

namespace {

// The left joins keep a payment line in the list even when its form, title species or account has
// no catalogue row. VALOR_BRUTO is worked back from the net VALOR: with 900 net, 150 of advance
// and 50 of occurrences it gives 900 + 150 - 50 = 1000. Nulls count as zero in that sum. DATE
// comes out as DD/MM/YYYY text, so sorting or comparing it as a date would go wrong.
const char* const kSqlFormaPagamento = R"(SELECT /*PRG# 3332*/ FP.ID_ACERTO_FORMA_PAGAMENTO, FP.ID_ACERTO,
       FP.CODIGO_FORMA_PAGAMENTO, F.DESCRICAO AS "Forma Pagamento", FP.SEQUENCIAL_ESPECIE_TITULO,
       ET.DESCRICAO AS "Descrição Espécie Titulo", TO_CHAR(FP.DATA, 'DD/MM/YYYY') AS DATA, FP.PERCENTAGEM,
       FP.CODIGO_EMPENHO, E.DESCRICAO AS "Empenho", FP.SITUACAO_PAGAMENTO, F.DIAS, FP.VALOR,
       NVL(FP.VALOR_ADIANTAMENTO, 0) AS VALOR_ADIANTAMENTO, NVL(FP.VALOR_OCORRENCIA, 0) AS VALOR_OCORRENCIA,
       NVL(FP.VALOR, 0) + NVL(FP.VALOR_ADIANTAMENTO, 0) - NVL(FP.VALOR_OCORRENCIA, 0) AS VALOR_BRUTO
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO FP
  LEFT JOIN TARVO_MAT.FORMA_PAGAMENTO F ON F.CODIGO_FORMA_PAGAMENTO = FP.CODIGO_FORMA_PAGAMENTO
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = FP.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = FP.CODIGO_EMPENHO
 WHERE FP.ID_ACERTO = :ID_ACERTO
   AND FP.SITUACAO_PAGAMENTO = 'R'
 ORDER BY FP.ID_ACERTO_FORMA_PAGAMENTO)";

// Each advance row of the settlement with the order's purchase advance it deducts.
const char* const kSqlAdiantamentos = R"(SELECT /*PRG# 3332*/ N.ID_ADIANTAMENTO_NOTA_ENTRADA, N.ID_ACERTO,
       LPAD(TO_CHAR(N.CODIGO_EMPENHO), 8, '0') || '-' || E.DESCRICAO AS EMPENHO, N.VALOR,
       NVL(A.TIPO, 'FINANCEIRO') AS TIPO, N.SEQUENCIAL_TITULO_PAGAR
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = N.CODIGO_EMPENHO
  LEFT JOIN TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
    ON A.ID_ADIANTAMENTO_COMPRA_GADO = N.ID_ADIANTAMENTO_COMPRA_GADO
    OR (N.ID_ADIANTAMENTO_COMPRA_GADO IS NULL AND A.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR)
 WHERE N.ID_ACERTO = :ID_ACERTO
 ORDER BY N.ID_ADIANTAMENTO_NOTA_ENTRADA)";

// DESCRICAO, TIPO and DESCRICAO_TIPO come from the catalogue and only serve the grid; the update
// statements in MontaFinanceiro do not write them. The rule that 'D' is a debit and any other type
// is labelled a credit is repeated in copiaOcorrencia, so the two have to change together.
const char* const kSqlOcorrencia = R"(SELECT O.ID_OCORRENCIA_ACERTO, O.ID_ACERTO, O.DATA, O.CODIGO_OCORRENCIA,
       OC.DESCRICAO, DECODE(OC.TIPO, 'D', 'Débito', 'Crédito') AS DESCRICAO_TIPO, OC.TIPO, O.OBSERVACAO, O.VALOR
  FROM TARVO_PEC.OCORRENCIA_ACERTO O
  LEFT JOIN TARVO_PEC.OCORRENCIA OC ON OC.CODIGO_OCORRENCIA = O.CODIGO_OCORRENCIA
 WHERE O.ID_ACERTO = :ID_ACERTO
 ORDER BY O.DATA, O.ID_OCORRENCIA_ACERTO)";

const QString kAtencao = QStringLiteral("Atenção");

void avisoAtencao(const QString& texto)
{
    ui::MessageBox(texto, kAtencao, ui::MB_OK | ui::MB_ICONWARNING);
}

QVariant valorCampo(db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome))->Value();
}

const QString kCodigoOcorrencia = QStringLiteral("CODIGO_OCORRENCIA");
const QString kNaoCadastrado = QStringLiteral("Código da Ocorrência não cadastrado!");

// The occurrence's kind copied onto the row; false for a code not in the catalogue.
bool copiaOcorrencia(db::Query& q, const QVariant& codigo)
{
    auto ocorrencia = abre(QStringLiteral("SELECT /*PRG #3332*/ DESCRICAO, TIPO FROM TARVO_PEC.OCORRENCIA "
                                          "WHERE CODIGO_OCORRENCIA = :C"),
                           {{QStringLiteral("C"), codigo}});
    // The return comes before q is touched, so an unknown code leaves the row's former description
    // and type as they were and the caller decides how to refuse it.
    if (ocorrencia->IsEmpty())
        return false;
    const QString tipo = ocorrencia->FieldByName(QStringLiteral("TIPO"))->AsString();
    // Assigning these fields needs the row in edit or insert state. The callers see to it: the
    // search and the cell check test the state first, and BeforePost runs while the row is still
    // being posted.
    q.FieldByName(QStringLiteral("DESCRICAO"))->Value = valorCampo(*ocorrencia, "DESCRICAO");
    q.FieldByName(QStringLiteral("TIPO"))->AsString = tipo;
    q.FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString =
        tipo == QLatin1String("D") ? QStringLiteral("Débito") : QStringLiteral("Crédito");
    return true;
}

} // namespace

// Builds the queries, data sources, grids and button handlers of the three finance pages. No query
// is opened here; the Ativa methods do that with the settlement's key, so this has to run before
// any of them. The order of the AddColumn calls matters, because other code addresses the columns
// by position.
void TF_ItemFaturamentoDetalheSituacao::MontaFinanceiro()
{
    auto fonte = [this](db::Query* q) {
        auto* ds = new db::DataSource(this);
        ds->SetDataSet(q);
        return ds;
    };
    // The AfterOpen handlers copy this lambda, since they run long after the method has returned.
    // FindField is used so that a name absent from the query is skipped.
    auto formata = [](db::Query& q, std::initializer_list<const char*> nomes) {
        for (const char* nome : nomes)
            if (db::Field* f = q.FindField(QLatin1String(nome)))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
    };

    Q_FormaPagamento = novaConsulta(this, "Q_FormaPagamento", QString::fromUtf8(kSqlFormaPagamento));
    Q_FormaPagamento->CachedUpdates = true;
    Q_FormaPagamento->AfterOpen = [formata](db::Query& q) {
        formata(q, {"PERCENTAGEM", "VALOR", "VALOR_BRUTO", "VALOR_ADIANTAMENTO", "VALOR_OCORRENCIA"});
    };
    Upd_FormaPagamento = AtualizacaoFormaPagamento(this, QStringLiteral("3332"));
    Q_FormaPagamento->UpdateObject = Upd_FormaPagamento;
    // The key is drawn at insert, not at post, because BeforePost needs it to leave this line out
    // of the sum of the others. SITUACAO_PAGAMENTO must be 'R': kSqlFormaPagamento filters on it,
    // and a line saved with another value would not come back when the list is reopened.
    Q_FormaPagamento->AfterInsert = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))->AsFloat =
            ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO"));
        q.FieldByName(QStringLiteral("ID_ACERTO"))->Value = Campo(QStringLiteral("ID_ACERTO"));
        q.FieldByName(QStringLiteral("SITUACAO_PAGAMENTO"))->AsString = QStringLiteral("R");
    };
    Q_FormaPagamento->BeforePost = [this](db::Query& q) {
        // The lines never pay more than the net value, as an invoiced settlement's: the shares of the
        // other stored lines and this one's stay within 100 %.
        const double outras = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3332*/ NVL(SUM(PERCENTAGEM), 0)
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO
 WHERE ID_ACERTO = :ID_ACERTO
   AND SITUACAO_PAGAMENTO = 'R'
   AND ID_ACERTO_FORMA_PAGAMENTO <> :ID_ACERTO_FORMA_PAGAMENTO)"),
                                            {{QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO"))},
                                             {QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"),
                                              q.FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))->Value()}})
                                  .toDouble();
        // The line's own key is excluded from the stored sum, so an edited line counts once, with
        // its new share. With 60 in the other lines, changing this one from 20 to 30 passes 90 to
        // the check, not 110. A text coming back means refusal, and Abort stops the post.
        const QString recusa = RecusaPercentagens(outras + q.FieldByName(QStringLiteral("PERCENTAGEM"))->AsFloat());
        if (!recusa.isEmpty()) {
            informacao(recusa);
            throw platform::Abort();
        }
        db::Field* valor = q.FieldByName(QStringLiteral("VALOR"));
        // Only a line without an amount gets one worked out from its share: 30 % of a net value of
        // 2000 gives 2000 * 30 / 100 = 600. An amount already on the row is kept, even if the
        // percentage has changed.
        if (valor->IsNull())
            valor->AsFloat = q.FieldByName(QStringLiteral("PERCENTAGEM"))->AsFloat() *
                             Campo(QStringLiteral("VALOR_LIQUIDO")).toDouble() / 100;
        // The species is taken from the payment dialog while one exists; a post made without it
        // leaves the species already on the row.
        if (const TF_DetalheAcertoFormaPagamentoSituacao* d = F_DetalheAcertoFormaPagamentoSituacao)
            q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value = d->EspecieEscolhida();
        const QVariant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
        // The account is checked only when the configuration value is 1 and the line has an
        // account; a null or zero account passes. This comes last, so a line refused for its
        // percentages does not reach it.
        if (BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1 && !vazioOuZero(empenho) &&
            !EmpenhoContaContabilValida(empenho, Situacao().Empresa())) {
            erro(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                                "configurá-la no cadastro de Plano de Contas! "));
            throw platform::Abort();
        }
    };
    Q_FormaPagamento->AfterScroll = [this](db::Query& q) {
        // The advance and occurrence columns only when the line has them.
        const bool detalhe = q.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->AsFloat() != 0 ||
                             q.FieldByName(QStringLiteral("VALOR_OCORRENCIA"))->AsFloat() != 0;
        // Both arrays follow the order of the AddColumn calls below, so a column added or moved
        // there must be moved here too. Positions 4 to 6 are the gross, advance and occurrence
        // columns, hidden in the short layout; their 0 in resumo means "leave the width alone".
        // The visible widths add up to 649 in the full layout and 650 in the short one, so the
        // grid fills the same space in both.
        static const int todas[8] = {74, 95, 80, 78, 70, 80, 82, 90};
        static const int resumo[8] = {120, 200, 100, 100, 0, 0, 0, 130};
        for (int i = 0; i < 8; ++i) {
            ui::Column* c = DBGrid2->Columns(i);
            c->SetVisible(detalhe || (i < 4 || i == 7));
            c->SetWidth(detalhe ? todas[i] : (resumo[i] ? resumo[i] : c->Width()));
        }
    };
    DS_FormaPagamento = fonte(Q_FormaPagamento);
    DBGrid2->SetDataSource(DS_FormaPagamento);
    DBGrid2->AddColumn(QStringLiteral("Forma Pagamento"), QStringLiteral("Forma"), 120);
    DBGrid2->AddColumn(QStringLiteral("Descrição Espécie Titulo"), QStringLiteral("Espécie"), 200);
    DBGrid2->AddColumn(QStringLiteral("PERCENTAGEM"), QStringLiteral("Porcentagem"), 100);
    DBGrid2->AddColumn(QStringLiteral("DATA"), QStringLiteral("Vencimento"), 100);
    DBGrid2->AddColumn(QStringLiteral("VALOR_BRUTO"), QStringLiteral("Valor Total"), 70);
    DBGrid2->AddColumn(QStringLiteral("VALOR_ADIANTAMENTO"), QStringLiteral("Adiantamento"), 80);
    DBGrid2->AddColumn(QStringLiteral("VALOR_OCORRENCIA"), QStringLiteral("Ocorrências"), 82);
    DBGrid2->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Líquido"), 130);
    // The buttons and the menu entries share one handler that tells them apart by the sender's
    // address, so each passes itself. The button pointer is captured by value because the loop
    // variable is gone by the time of the click.
    for (QObject* o : std::initializer_list<QObject*>{SpeedButton1, SpeedButton2, SpeedButton5}) {
        auto* b = static_cast<ui::SpeedButton*>(o);
        b->OnClick = [this, b] { SpeedButton1Click(b); };
    }
    Adiciona1->OnClick = [this] { SpeedButton1Click(Adiciona1); };
    Modifica1->OnClick = [this] { SpeedButton1Click(Modifica1); };
    Exclui1->OnClick = [this] { SpeedButton1Click(Exclui1); };
    // A double click passes SpeedButton2 as the sender and so takes the same path as the modify
    // button, including its test for an empty list.
    DBGrid2->OnDblClick = [this] { SpeedButton1Click(SpeedButton2); };

    // This query has no update object: the grid only shows the advances. ExcluiAdiantamentos
    // removes them with its own DELETE, and the list is reopened after each change.
    Q_AdiantamentosNotaEntrada = novaConsulta(this, "Q_AdiantamentosNotaEntrada", QString::fromUtf8(kSqlAdiantamentos));
    Q_AdiantamentosNotaEntrada->AfterOpen = [formata](db::Query& q) { formata(q, {"VALOR"}); };
    DS_AdiantamentosNotaEntrada = fonte(Q_AdiantamentosNotaEntrada);
    DBGrid3->SetDataSource(DS_AdiantamentosNotaEntrada);
    DBGrid3->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 140);
    DBGrid3->AddColumn(QStringLiteral("EMPENHO"), QStringLiteral("Conta Contábil"), 380);
    DBGrid3->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110);
    SpeedButton3->OnClick = [this] { IncluiAdiantamentos(); };
    SpeedButton8->OnClick = [this] { ExcluiAdiantamentos(); };

    Q_OcorrenciaAcerto = novaConsulta(this, "Q_OcorrenciaAcerto", QString::fromUtf8(kSqlOcorrencia));
    // With cached updates a post or delete changes only the rows in memory. ApplyUpdates sends
    // them to the database later, which lets Q_OcorrenciaAcertoAfterPost and ExcluiOcorrencia
    // write the occurrence and the settlement in one unit.
    Q_OcorrenciaAcerto->CachedUpdates = true;
    Q_OcorrenciaAcerto->AfterOpen = [formata](db::Query& q) { formata(q, {"VALOR"}); };
    Upd_OcorrenciaAcerto = new db::UpdateSql(this);
    Upd_OcorrenciaAcerto->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.OCORRENCIA_ACERTO
  (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA, CODIGO_OCORRENCIA, OBSERVACAO, VALOR)
VALUES (:ID_OCORRENCIA_ACERTO, :ID_ACERTO, :DATA, :CODIGO_OCORRENCIA, :OBSERVACAO, :VALOR))");
    Upd_OcorrenciaAcerto->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.OCORRENCIA_ACERTO
   SET ID_ACERTO = :ID_ACERTO, DATA = :DATA, CODIGO_OCORRENCIA = :CODIGO_OCORRENCIA, OBSERVACAO = :OBSERVACAO,
       VALOR = :VALOR
 WHERE ID_OCORRENCIA_ACERTO = :OLD_ID_OCORRENCIA_ACERTO)");
    Upd_OcorrenciaAcerto->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_OCORRENCIA_ACERTO = :OLD_ID_OCORRENCIA_ACERTO");
    Q_OcorrenciaAcerto->UpdateObject = Upd_OcorrenciaAcerto;
    // The key must exist before the post: the balance check excludes the row by it, and the
    // after-post step uses it to find the row again.
    Q_OcorrenciaAcerto->AfterInsert = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("ID_OCORRENCIA_ACERTO"))->AsFloat =
            ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_OCORRENCIA_ACERTO"));
        q.FieldByName(QStringLiteral("ID_ACERTO"))->Value = Campo(QStringLiteral("ID_ACERTO"));
    };
    Q_OcorrenciaAcerto->BeforePost = [this](db::Query&) { Q_OcorrenciaAcertoBeforePost(); };
    Q_OcorrenciaAcerto->AfterPost = [this](db::Query&) { Q_OcorrenciaAcertoAfterPost(); };
    DS_OcorrenciaAcerto = fonte(Q_OcorrenciaAcerto);
    DBGrid4->SetDataSource(DS_OcorrenciaAcerto);
    DBGrid4->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 80);
    DBGrid4->AddColumn(QStringLiteral("CODIGO_OCORRENCIA"), QStringLiteral("Código"), 53);
    DBGrid4->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 159);
    DBGrid4->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 35);
    DBGrid4->AddColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 277);
    DBGrid4->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 73);
    DBGrid4->SetReadOnly(false);
    // Description and type follow from the code through copiaOcorrencia, so only the other columns
    // can be typed in.
    DBGrid4->Columns(2)->ReadOnly = true;
    DBGrid4->Columns(3)->ReadOnly = true;
    // The code cell is searched by its button or F3, and checked when left.
    DBGrid4->Columns(1)->Button = true;
    DBGrid4->OnButtonClick = [this](ui::Column&) { PesquisaOcorrencia(); };
    DBGrid4->OnFocusedColumnChanged = [this](ui::Column* deixada) { DBGrid4ColExit(deixada); };
    // The current row of a focused grid is drawn in white and returns before the type colours are
    // considered. Elsewhere debits are red and credits blue, and a row without either type keeps
    // the default colour.
    DBGrid4->OnDrawCell = [this](const ui::GridRow& row, const ui::Column&, ui::CellStyle& style) {
        if (row.IsCurrent() && DBGrid4->hasFocus()) {
            style.Foreground = Qt::white;
            return;
        }
        const QString tipo = row.Value(QStringLiteral("TIPO")).toString();
        if (tipo == QLatin1String("D"))
            style.Foreground = QColor(Qt::red);
        else if (tipo == QLatin1String("C"))
            style.Foreground = QColor(Qt::blue);
    };
    SpeedButton7->OnClick = [this] { IncluiOcorrencia(); };
    SpeedButton11->SetVisible(true);
    SpeedButton11->OnClick = [this] { AlteraOcorrencia(); };
    SpeedButton10->OnClick = [this] { ExcluiOcorrencia(); };
    SpeedButton7->SetHint(QStringLiteral("Inclui Item na Oferta"));
    SpeedButton11->SetHint(QStringLiteral("Altera Item da Oferta"));
    SpeedButton10->SetHint(QStringLiteral("Exclui Item da Oferta"));
}

// --- payment lines ---------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalheSituacao::AtivaFormaPagamento()
{
    reabre(Q_FormaPagamento, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
}

// Adds, changes or deletes a payment line through the dialog, chosen by which button or menu entry
// is the sender. A closed settlement is left alone. Whatever happens in the dialog, the lines are
// read again and the settlement goes back to editing.
void TF_ItemFaturamentoDetalheSituacao::SpeedButton1Click(QObject* Sender)
{
    if (Encerrado())
        return;
    // A new settlement is saved first: its lines need it.
    if (Acerto().State() == db::DataSetState::Insert) {
        numaUnidade([this] { PostaAcerto(); });
        EditaAcerto();
    }
    // Run after success and after an error alike, so the grid shows what is stored rather than
    // what the dialog left behind. The error is then passed on.
    const auto recarrega = [this] {
        AtivaFormaPagamento();
        EditaAcerto();
    };
    try {
        UsaELibera(F_DetalheAcertoFormaPagamentoSituacao, this, [&](TF_DetalheAcertoFormaPagamentoSituacao& d) {
            ContextoFormaPagamento& c = d.Contexto;
            TF_FaturamentoDetalheSituacao& sit = Situacao();
            c.empresa = sit.Empresa();
            c.formaCalculoVencimento = valorDe(sit.Q_Parametros, QStringLiteral("FORMA_CALCULO_VENCIMENTO")).toString();
            c.dataAbate = sit.Ordem(QStringLiteral("Data Abate|DATA_ABATE")).toDate();
            c.dataAcerto = Campo(QStringLiteral("DATA")).toDate();
            // The base is read after a new settlement has been saved, so the dialog works from the
            // net value the row holds after that post.
            c.base = Campo(QStringLiteral("VALOR_LIQUIDO")).toDouble();
            // Adding is tested before the empty list, because the first line is added to an empty
            // one. The return for an empty list leaves only this lambda; the reload after it still
            // runs. Any sender that is neither add nor modify is taken as a deletion.
            if (Sender == SpeedButton1 || Sender == Adiciona1) {
                situacao_pagamento = QStringLiteral("N");
                c.linhaNova = true;
                d.NovoRegistro(*Q_FormaPagamento);
            } else if (Q_FormaPagamento->IsEmpty()) {
                return;
            } else if (Sender == SpeedButton2 || Sender == Modifica1) {
                situacao_pagamento = QStringLiteral("A");
                d.AlteraRegistro(*Q_FormaPagamento);
            } else {
                d.ExcluiRegistro(*Q_FormaPagamento);
            }
        });
    } catch (...) {
        recarrega();
        throw;
    }
    recarrega();
}

// --- advances --------------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalheSituacao::AtivaAdiantamentos()
{
    reabre(Q_AdiantamentosNotaEntrada, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
}

// Opens the deduction dialog for the settlement's advances. The lots are read again first, because
// the check for at least one lot must see the current ones.
void TF_ItemFaturamentoDetalheSituacao::IncluiAdiantamentos()
{
    reabre(Q_LotesAbatidos, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    if (Q_LotesAbatidos->IsEmpty()) {
        avisoAtencao(QStringLiteral("Operação não Permitida!\rPara Prosseguir Inclua os Lotes neste Acerto."));
        return;
    }
    // A lot number already set on the settlements window is kept; zero means none is set, and the
    // first lot of the list takes its place.
    if (Situacao().NumeroLote == 0)
        Situacao().NumeroLote = Q_LotesAbatidos->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat();
    UsaELibera(F_FaturamentoDetalheDesconto, this, [this](TF_FaturamentoDetalheDesconto& d) {
        // The callback lets the advances list be refreshed while the dialog is still open; it is
        // reopened once more after closing.
        Situacao().PreparaDesconto(d, [this] { AtivaAdiantamentos(); });
        d.ShowModal();
    });
    AtivaAdiantamentos();
    EditaAcerto();
}

// Removes all the settlement's advances at once, after confirmation, and recalculates its amounts
// as if there had been none. The list is reopened first so that the empty test goes by the stored
// rows.
void TF_ItemFaturamentoDetalheSituacao::ExcluiAdiantamentos()
{
    AtivaAdiantamentos();
    if (Q_AdiantamentosNotaEntrada->IsEmpty())
        return;
    if (ui::MessageBox(QStringLiteral("Confirma a Exclusão dos Adiantamentos deste Acerto?"), kAtencao,
                       ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    TF_FaturamentoDetalheSituacao& sit = Situacao();
    const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    try {
        // The row's new amounts and the deletion of the advances go in one unit, so a failure
        // leaves neither without the other. EditaAcerto comes first because the fields are
        // assigned right after it.
        numaUnidade([&] {
            EditaAcerto();
            const double v = ValorLotesSemAdiantamentoReal(acerto, sit.OrdemCompra(), sit.Empresa());
            auto campo = [this](const char* nome) { return Acerto().FieldByName(QLatin1String(nome)); };
            // With lots worth 10000, a rate of 1.5 and 200 in ICMS_ORIGEM, f is 150.00 and both
            // the gross and the net value become 200 + (10000 - 150) = 10050. The two are equal
            // because advances and expenses are set to zero. Only the Funrural amount is rounded
            // here, to two places.
            const double f = Redonda(campo("ALIQUOTA_FUNRURAL")->AsFloat() * v / 100, 2);
            const double icms = campo("ICMS_ORIGEM")->AsFloat();
            campo("VALOR_BRUTO")->AsFloat = icms + (v - f);
            campo("VALOR_ADIANTAMENTO")->AsFloat = 0;
            campo("VALOR_LIQUIDO")->AsFloat = (v - f) + icms;
            campo("VALOR_DESPESAS")->AsFloat = 0;
            campo("VALOR_FUNRURAL")->AsFloat = f;
            campo("ADIANTAMENTO_COMPRA")->AsFloat = 0;
            executa(QStringLiteral("DELETE /*PRG# 3332*/ FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ACERTO = :A"),
                    {{QStringLiteral("A"), acerto}});
            PostaAcerto();
        });
    } catch (...) {
        sit.desconto_pf = Campo(QStringLiteral("VALOR_DESPESAS")).toDouble();
        sit.adiantamento = Campo(QStringLiteral("VALOR_ADIANTAMENTO")).toDouble();
        AtivaAdiantamentos();
        throw;
    }
    EditaAcerto();
    // These members of the settlements window mirror VALOR_DESPESAS and VALOR_ADIANTAMENTO, as the
    // error branch shows. They are cleared only once the unit has gone through.
    sit.desconto_pf = 0;
    sit.adiantamento = 0;
    AtivaAdiantamentos();
    AtivaFormaPagamento();
}

// --- occurrences -----------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalheSituacao::AtivaOcorrencias()
{
    reabre(Q_OcorrenciaAcerto, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
}

void TF_ItemFaturamentoDetalheSituacao::IncluiOcorrencia()
{
    if (Encerrado())
        return;
    // The occurrence carries the settlement's ID_ACERTO, so a settlement still being inserted is
    // stored before the row is appended.
    if (Acerto().State() == db::DataSetState::Insert) {
        numaUnidade([this] { PostaAcerto(); });
        EditaAcerto();
    }
    Q_OcorrenciaAcerto->Append();
    PageControl1->SetActivePage(TabSheetOcorrencias);
    DBGrid4->SetSelectedIndex(0);
}

void TF_ItemFaturamentoDetalheSituacao::AlteraOcorrencia()
{
    if (Encerrado() || Q_OcorrenciaAcerto->IsEmpty())
        return;
    Q_OcorrenciaAcerto->Edit();
    // Column 5 is VALOR, counted from zero in the AddColumn order; a change starts at the amount,
    // while a new occurrence starts at column 0, the date.
    DBGrid4->SetSelectedIndex(5);
}

// Decides whether an occurrence may be posted: required fields, a known code, then the balance
// against the net value. Each refusal throws Abort, which stops the post and so keeps the
// after-post step from writing anything.
void TF_ItemFaturamentoDetalheSituacao::Q_OcorrenciaAcertoBeforePost()
{
    db::Query& q = *Q_OcorrenciaAcerto;
    auto vazio = [&q](const char* nome) {
        const QVariant v = valorCampo(q, nome);
        return v.isNull() || v.toString().trimmed().isEmpty();
    };
    // An untouched new row is dropped without a word.
    if (vazio("DATA") && vazio("CODIGO_OCORRENCIA") && vazio("OBSERVACAO")) {
        // Cancel discards the row, but the post that called this handler is still under way; Abort
        // is what ends it.
        q.Cancel();
        throw platform::Abort();
    }
    const std::pair<const char*, const char*> obrigatorios[] = {
        {"DATA", "Data da Ocorrência não informada!"},
        {"CODIGO_OCORRENCIA", "Código da Ocorrência não informado!"},
        {"OBSERVACAO", "Observação da Ocorrência não informada!"},
    };
    // Stops at the first missing field, in the order listed, so the user gets one message at a
    // time.
    for (const auto& [campo, texto] : obrigatorios)
        if (vazio(campo)) {
            ui::MessageBox(QString::fromUtf8(texto), kAtencao, ui::MB_OK);
            throw platform::Abort();
        }
    // The code is looked up again even if the cell check has already passed it, because a post
    // need not be preceded by leaving the cell. It also brings TIPO up to date, which sets the
    // sign of the amount below.
    if (!copiaOcorrencia(q, valorCampo(q, "CODIGO_OCORRENCIA"))) {
        ui::MessageBox(kNaoCadastrado, kAtencao, ui::MB_OK);
        throw platform::Abort();
    }
    const QString tipo = q.FieldByName(QStringLiteral("TIPO"))->AsString();
    const double valor = q.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // Credits minus debits of the settlement's other stored occurrences. The row's own key is
    // excluded, otherwise an edited occurrence would count with both its old and its new amount.
    const double outras = primeiroValor(QStringLiteral(R"(SELECT /*PRG #3332*/
       NVL(SUM(CASE WHEN OC.TIPO = 'C' THEN O.VALOR WHEN OC.TIPO = 'D' THEN -O.VALOR ELSE 0 END), 0)
  FROM TARVO_PEC.OCORRENCIA_ACERTO O
  JOIN TARVO_PEC.OCORRENCIA OC ON OC.CODIGO_OCORRENCIA = O.CODIGO_OCORRENCIA
 WHERE O.ID_ACERTO = :A AND O.ID_OCORRENCIA_ACERTO <> :K)"),
                                        {{QStringLiteral("A"), Campo(QStringLiteral("ID_ACERTO"))},
                                         {QStringLiteral("K"), valorCampo(q, "ID_OCORRENCIA_ACERTO")}})
                              .toDouble();
    // With 100 of credits stored and a new debit of 500, b is -400. A net value of 300 gives -100
    // and is refused; one of 400 gives exactly zero and passes. A balance of zero or more is
    // accepted without looking at the net value.
    const double b = outras + (tipo == QLatin1String("D") ? -valor : valor);
    if (b < 0 && b + Campo(QStringLiteral("VALOR_LIQUIDO")).toDouble() < 0) {
        ui::MessageBox(QStringLiteral("O Valor Líquido do Acerto menos a Soma (Créditos menos Débitos) das Ocorrências "
                                      "não pode ser menor que zero!"),
                       kAtencao, ui::MB_OK);
        throw platform::Abort();
    }
}

void TF_ItemFaturamentoDetalheSituacao::PesquisaOcorrencia()
{
    db::Query& q = *Q_OcorrenciaAcerto;
    db::Field* coluna = DBGrid4->SelectedField();
    // The search writes into the row, so it does nothing unless the row is being edited and the
    // selected cell is the code.
    if (!editandoOuInserindo(&q) || !coluna || coluna->FieldName() != kCodigoOcorrencia)
        return;
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolhido =
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG #3332*/ CODIGO_OCORRENCIA \"Código\", DESCRICAO \"Ocorrência\" "
                                               "FROM TARVO_PEC.OCORRENCIA"),
                                1, 1, 1, pgWordSearch, QString());
    // Closing the search without a choice leaves the code already typed.
    if (escolhido.isNull() || escolhido.toString().isEmpty())
        return;
    q.FieldByName(kCodigoOcorrencia)->Value = escolhido;
    copiaOcorrencia(q, escolhido);
    // Moves on to the observation, past the read-only description and type. The column is found by
    // field name, so this does not depend on its position.
    DBGrid4->SetSelectedIndex(DBGrid4->ColumnByField(QStringLiteral("OBSERVACAO"))->Index());
}

void TF_ItemFaturamentoDetalheSituacao::DBGrid4ColExit(ui::Column* deixada)
{
    db::Query& q = *Q_OcorrenciaAcerto;
    // Only the code column is checked, and only during editing; merely moving through the grid
    // must not cause lookups or messages. An empty code may be left, since
    // Q_OcorrenciaAcertoBeforePost refuses it later.
    if (!deixada || deixada->FieldName != kCodigoOcorrencia || !editandoOuInserindo(&q))
        return;
    const QVariant codigo = valorCampo(q, "CODIGO_OCORRENCIA");
    if (codigo.toString().trimmed().isEmpty())
        return;
    if (!copiaOcorrencia(q, codigo)) {
        ui::MessageBox(kNaoCadastrado, kAtencao, ui::MB_OK);
        // The cursor stays in the code.
        DBGrid4->SetSelectedIndex(deixada->Index());
        throw platform::Abort();
    }
}

// Writes the posted occurrence to the database together with the settlement row. The key is read
// first, because the steps that follow may move the query off this row, and Locate needs it to
// return there.
void TF_ItemFaturamentoDetalheSituacao::Q_OcorrenciaAcertoAfterPost()
{
    const QVariant chave = valorCampo(*Q_OcorrenciaAcerto, "ID_OCORRENCIA_ACERTO");
    try {
        numaUnidade([this] {
            // The occurrence is written before the settlement is posted, so whatever that post
            // runs can already read it inside the same unit.
            Q_OcorrenciaAcerto->ApplyUpdates();
            PostaAcerto();
        });
        // The cached changes are dropped only after the unit has succeeded; until then they are
        // kept so that CancelUpdates can undo them.
        Q_OcorrenciaAcerto->CommitUpdates();
    } catch (...) {
        // Nothing of the occurrence stays: the unit was rolled back.
        Q_OcorrenciaAcerto->CancelUpdates();
        AtivaOcorrencias();
        EditaAcerto();
        throw;
    }
    EditaAcerto();
    Q_OcorrenciaAcerto->Locate(QStringLiteral("ID_OCORRENCIA_ACERTO"), chave);
}

void TF_ItemFaturamentoDetalheSituacao::ExcluiOcorrencia()
{
    if (Encerrado() || Q_OcorrenciaAcerto->IsEmpty())
        return;
    if (ui::MessageBox(QStringLiteral("Confirma a exclusão desta Ocorrência?"), kAtencao,
                       ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    try {
        // Delete only marks the row in the cache and does not trigger the after-post step, so this
        // method applies the change and posts the settlement itself, in one unit.
        Q_OcorrenciaAcerto->Delete();
        numaUnidade([this] {
            Q_OcorrenciaAcerto->ApplyUpdates();
            PostaAcerto();
        });
        Q_OcorrenciaAcerto->CommitUpdates();
    } catch (const platform::Abort&) {
        throw;
    } catch (...) {
        // Rolled back: the occurrence is shown again and the error told.
        Q_OcorrenciaAcerto->CancelUpdates();
        AtivaOcorrencias();
        EditaAcerto();
        throw;
    }
    EditaAcerto();
}
