// "Lotes Abatidos": adding and removing the settlement's lots, each saving the settlement with its
// recomputed totals, the only lot of a new settlement added by itself, and "Exclui Adiantamentos",
// which recomputes the lots' value without the advances.
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/LotesAcerto.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

namespace {

// Shown by ExigeSemAdiantamentos, and so by both adding and removing a lot. The "\r" breaks the
// line inside the message box.
const QString kAdiantamentosLancados =
    QStringLiteral("Operação não Permitida!\rPara Prosseguir Exclua os Adiantamentos Lançados neste Acerto.");
// Shown by RecusaNotasPJ, which adding and removing a lot both call before they touch anything.
const QString kNotasPJ = QStringLiteral("Atenção! Antes de remover/adicionar Lotes no Acerto é preciso excluir as "
                                        "Notas relacionadas no grupo NF PJ / NFe.");

// The order's lots still free for a settlement, with their penned heads.
const char* const kSqlPesquisaLote = R"(SELECT /*PRG# 3331*/ L.ID_LOTE_ABATE "Lote", L.DATA "Data Abate",
       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 20) "Especie",
       (SELECT NVL(SUM(I.QUANTIDADE), 0)
          FROM TARVO_PEC.LOTE_ABATE_CURRAL C
          JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
          JOIN TARVO_PEC.LOTE_ABATE L2 ON L2.ID_LOTE_ABATE = C.ID_LOTE_ABATE
         WHERE L2.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
           AND L2.DATA_LIBERACAO_FAT IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                            WHERE AL.ID_LOTE_ABATE = L2.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0)) "Quantidade"
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND L.DATA_LIBERACAO_FAT IS NOT NULL
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM)
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                    WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0))";

} // namespace

// Gathers from the settlement row, the state query, the shortcuts window and the parent window
// what the lot routines need. The lot's own incentive and the callbacks are not filled here:
// SpeedButton4Click and SpeedButton6Click add theirs to the returned value. SpeedButton8Click
// calls it just for the property's state.
InclusaoLote TF_ItemFaturamentoDetalhe::DadosInclusao(double lote) const
{
    InclusaoLote i;
    i.lote = lote;
    i.codigoEntidade = Campo(QStringLiteral("CODIGO_ENTIDADE"));
    // The state query already open in the window is preferred. The lookup by rural property is the
    // fallback for when that query is closed or has no row.
    i.ufPropriedade = Q_Estado->Active() && !Q_Estado->IsEmpty()
                          ? Q_Estado->FieldByName(QStringLiteral("UF"))->AsString().trimmed()
                          : UfPropriedade(Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")));
    // The shortcuts window may not exist, in which case the option counts as unticked.
    i.utilizar23 = F_FaturamentoEntradaAtalhos && F_FaturamentoEntradaAtalhos->CheckBox1->Checked();
    i.deduzAdiantamento = deduz_adiantamento != 0;
    const double incentivo = Campo(QStringLiteral("VALOR_INCENTIVO")).toDouble();
    // Null, zero and negative incentives all start from 0, since a null converts to 0: 120 stays
    // 120, while -5 becomes 0.
    i.incentivoInicial = incentivo > 0 ? incentivo : 0;
    TF_FaturamentoDetalhe& fat = Faturamento();
    // An empty category is passed as a null value, so that the receiver can tell "not informed"
    // from a category numbered 0.
    i.categoriaEntrada = fat.edtCategoriaEntrada->IsEmpty() ? QVariant() : QVariant(fat.edtCategoriaEntrada->Value());
    return i;
}

// Overwrites the window's totals with those of the last operation and adds nothing to what was
// there. Both callers reach it only after the lot routine has returned, so a failure in that
// routine leaves the previous totals on the window.
void TF_ItemFaturamentoDetalhe::CopiaTotais(const TotaisAcerto& t)
{
    valor_bruto = t.valor_bruto;
    despesas_acessorias = t.despesas_acessorias;
    subtotal = t.subtotal;
    subtotal_nota = t.subtotal_nota;
    desconto = t.desconto;
    aliquota_funrural = t.aliquota_funrural;
    adiantamento = t.adiantamento;
    total_liquido = t.total_liquido;
    bonus_fidelidade = t.bonus_fidelidade;
    bonus_qualidade = t.bonus_qualidade;
    perc_bonus_fidelidade = t.perc_bonus_fidelidade;
    perc_bonus_qualidade = t.perc_bonus_qualidade;
}

// The answer can change during one operation, because SpeedButton4Click and DescartaAcertoNovo set
// situacao_acerto to "N". Whoever needs it later has to keep the first answer.
bool TF_ItemFaturamentoDetalhe::AcertoNovo() const
{
    // Stored only to link its producer invoices ("NFP"), a settlement is still new.
    return Inserindo() || Faturamento().situacao_acerto == QLatin1String("NFP");
}

// Returns true when the operation must stop, after telling the user. It applies to legal-entity
// settlements alone; for the others the invoices are not even looked at.
bool TF_ItemFaturamentoDetalhe::RecusaNotasPJ()
{
    if (!PessoaJuridica())
        return false;
    // A list already holding rows is enough to refuse, so the query is reopened only when it is
    // closed or empty, in case invoices were stored since it was loaded.
    if (!Q_AcertoNotaFiscal->Active() || Q_AcertoNotaFiscal->IsEmpty())
        reabre(Q_AcertoNotaFiscal, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    if (Q_AcertoNotaFiscal->IsEmpty())
        return false;
    atencao(kNotasPJ);
    return true;
}

// Unlike RecusaNotasPJ it returns no flag: it throws Abort after showing the advances tab, so a
// caller needs no test but must not have started anything that has to be undone. The list is
// refreshed first, so the decision does not rest on old rows.
void TF_ItemFaturamentoDetalhe::ExigeSemAdiantamentos()
{
    AtivaAdiantamentosNotaEntrada();
    if (Q_AdiantamentosNotaEntrada->IsEmpty())
        return;
    atencao(kAdiantamentosLancados);
    PageControl1->SetActivePage(TabSheetAdiantamentos);
    throw platform::Abort();
}

// Adds one lot in three phases: the refusals, the choice of the lot, and the saving through
// IncluiLoteAcerto. DepoisDosLotes then refreshes the window. Refusals end either with a plain
// return or with Abort, which IncluiLoteUnico has to catch when it calls this by itself.
void TF_ItemFaturamentoDetalhe::SpeedButton4Click()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    // Taken before anything else because step 3 may set situacao_acerto to "N". A settlement
    // stored as "NFP" would then no longer look new, and both the automatic choice of the lot and
    // the discard after a failure depend on this value.
    const bool novo = AcertoNovo();
    // 1.
    if (VerificaAcertoEncerrado())
        return;
    const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    // 2.
    if (!PessoaJuridica()) {
        reabre(Q_NotaFiscalProdutor, QStringLiteral("id_acerto"), acerto);
        if (Q_NotaFiscalProdutor->IsEmpty()) {
            // With no producer invoice linked yet, a link is tried without a chosen invoice: the
            // key passed is 0, where btnVinculaNFPClick passes the one picked. The test that
            // follows reads the same query again, so this call has to leave it refreshed.
            VinculaNotasFiscaisProdutor(Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")), 0, acerto, fat.OrdemCompra());
            if (Q_NotaFiscalProdutor->IsEmpty()) {
                atencao(QStringLiteral("Operação não permitida! \rInforme as notas ficais do produtor"));
                PageControl2->SetActivePage(TabSheetDocumentos);
                throw platform::Abort();
            }
        }
    }
    // 3.
    db::Query& linha = Acerto();
    // The row in memory shows no entry invoice, but the database may have received one since the
    // row was loaded. The stored value decides: when there is one, the edit is cancelled and the
    // row reloaded to pick it up; otherwise the settlement is marked "N".
    if (vazioOuZero(Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))) {
        const QVariant gravada =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO "
                                         "WHERE ID_ACERTO = :ID_ACERTO"),
                          {{QStringLiteral("ID_ACERTO"), acerto}});
        if (!vazioOuZero(gravada)) {
            linha.Cancel();
            fat.AtivaQueryAcerto();
            linha.Edit();
        } else {
            fat.situacao_acerto = QStringLiteral("N");
        }
    }
    // The lot routines work on a row open for editing. The test keeps a row that is already being
    // inserted or edited as it is.
    if (!editandoOuInserindo(&linha))
        linha.Edit();
    // 5.
    if (RecusaNotasPJ())
        return;
    // 6.
    ExigeSemAdiantamentos();
    DBGrid1->SetFocus();
    // 7.
    if (!PessoaJuridica()) {
        reabre(Q_NotaFiscalProdutor, QStringLiteral("id_acerto"), acerto);
        if (Q_NotaFiscalProdutor->IsEmpty()) {
            atencao(QStringLiteral("Operação não permitida! \r Nota Fiscal do produtor não informada!"));
            PageControl2->SetActivePage(TabSheetDocumentos);
            throw platform::Abort();
        }
    }
    fat.gerando_acerto = true;
    double lote = 0;
    const LotesDisponiveis disponiveis = ContaLotes(Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")), fat.OrdemCompra());
    // Only a new settlement with exactly one free lot takes it without asking. With two free lots,
    // with one lot on a settlement that is not new, or with CheckBox1 ticked, the user chooses in
    // the search window.
    if (novo && disponiveis.quantidade == 1 && !fat.CheckBox1->Checked()) {
        lote = disponiveis.lote;
    } else {
        // A complement needs its number, species and series before the search opens. Text made
        // only of spaces counts as missing, because it is trimmed first.
        if (CheckBox2->Checked()) {
            if (edtNotaComplemento->Value() == 0) {
                informacao(QStringLiteral("O número da nota fiscal de complemento precisa ser informado!"));
                throw platform::Abort();
            }
            if (edtEspecieComplemento->Text().trimmed().isEmpty()) {
                informacao(QStringLiteral("A espécie da nota fiscal de complemento precisa ser informada!"));
                throw platform::Abort();
            }
            if (edtSerieComplemento->Text().trimmed().isEmpty()) {
                informacao(QStringLiteral("A série da nota fiscal de complemento precisa ser informada!"));
                throw platform::Abort();
            }
        }
        if (!F_PesquisaGlobal5)
            ui::CreateForm(F_PesquisaGlobal5);
        // The first column of the search, the lot's key, is the value returned. Closing the window
        // without a choice gives a null, which converts to 0 and ends the operation just below.
        lote = F_PesquisaGlobal5
                   ->Open(QString::fromUtf8(kSqlPesquisaLote), 1, 1, 4, pgWordSearch, QString(),
                          {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), fat.OrdemCompra()}})
                   .toDouble();
    }
    // 8, 9.
    if (lote == 0) {
        // Nothing was chosen, so no lot is written, and the flag raised before the search has to
        // come down here because DepoisDosLotes will not run.
        fat.gerando_acerto = false;
        return;
    }
    // 10 to 22, one unit of work.
    try {
        InclusaoLote inclusao = DadosInclusao(lote);
        const double empresa = fat.Empresa();
        const double idAcerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
        // The incentive comes as a whole number of ten-thousandths, so 1234500 stands for 123.45.
        inclusao.incentivoLote = double(BuscaValorIncentivoPrecoce(empresa, idAcerto, lote)) / 10000;
        // The callback reads ID_ACERTO from the row when it runs and does not use the key read
        // above, so it follows whatever key the row holds by then. Company and lot are captured by
        // value; the window and its parent must outlive the call.
        inclusao.geraItemPrecoce = [this, &fat, empresa, lote] {
            if (!fat.CheckBox1->Checked())
                GeraItemPrecoce(empresa, Campo(QStringLiteral("ID_ACERTO")).toDouble(), lote, fat.nota_entrada, 0);
        };
        CopiaTotais(IncluiLoteAcerto(fat, inclusao));
        reabre(fat.Q_SituacaoLote, QStringLiteral("ID_LOTE_ABATE"), lote);
    } catch (...) {
        // The flag is lowered before the discard, so the window does not stay marked as generating
        // whatever happens next. The discard goes by the answer taken at the start of the click,
        // and the exception then continues to the caller.
        fat.gerando_acerto = false;
        if (novo)
            DescartaAcertoNovo();
        throw;
    }
    DepoisDosLotes();
}

// Undoes a new settlement that a failed save left stored with nothing attached. It copies the
// row's values, releases the producer invoices and deletes the row in one unit, then reopens the
// settlement and hands the values to RedigitaAcerto, so that what was typed is not lost. A row
// still being inserted is left alone, as there is nothing stored to delete.
void TF_ItemFaturamentoDetalhe::DescartaAcertoNovo()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    const QVariant idAcerto = Campo(QStringLiteral("ID_ACERTO"));
    // Only a settlement nothing hangs from yet: its lots, lines, occurrences, returns or invoices keep it.
    if (Inserindo() || primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/
       (SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = :ID_ACERTO)
     + (SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = :ID_ACERTO)
     + (SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = :ID_ACERTO)
     + (SELECT COUNT(*) FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO = :ID_ACERTO)
     + (SELECT COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = :ID_ACERTO)
  FROM DUAL)"),
                                     {{QStringLiteral("ID_ACERTO"), idAcerto}})
                               .toInt() > 0)
        return;
    db::Query& linha = Acerto();
    // Copied before the delete and the reopening, which would take the values away. They are kept
    // in field order, without names, so RedigitaAcerto has to meet the same columns in the same
    // sequence.
    QVariantList valores;
    for (int i = 0; i < linha.FieldCount(); ++i)
        valores << linha.Fields(i)->Value();
    try {
        numaUnidade([&] {
            const QVariantMap acerto{{QStringLiteral("ID_ACERTO"), idAcerto}};
            // The invoices are released before the settlement is deleted, so no invoice is left
            // pointing at a key that is gone. Both statements run in the same unit: if the delete
            // fails, the links stay.
            executa(QStringLiteral("UPDATE /*PRG# 3331*/ TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = NULL "
                                   "WHERE ID_ACERTO = :ID_ACERTO"),
                    acerto);
            executa(QStringLiteral("DELETE /*PRG# 3331*/ FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
        });
    } catch (const platform::Exception&) {
        // The save's own failure is what the user is told; the settlement stays stored, as before.
        return;
    }
    // The pending edit belongs to the row just deleted, so it is dropped before the query is
    // reopened.
    if (editandoOuInserindo(&linha))
        linha.Cancel();
    fat.AtivaQueryAcerto();
    fat.RedigitaAcerto(valores);
    // The stored "NFP" row no longer exists, so the state that made it count as new is replaced.
    fat.situacao_acerto = QStringLiteral("N");
    // Reopened on the deleted key, the list stops showing the invoices that were just released
    // from it.
    reabre(Q_NotaFiscalProdutor, QStringLiteral("id_acerto"), idAcerto);
}

// Common ending of adding and removing a lot, to be called only once the lot routine has
// succeeded. It reloads the lots and the settlement, clears the two flags and recalculates the
// funds. The failure paths do not pass here, so they clear the flags themselves.
void TF_ItemFaturamentoDetalhe::DepoisDosLotes()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    // 23.
    AtivaQuery();
    db::Query& linha = Acerto();
    // The row is reloaded only when it carries no unsaved change, because reopening would throw
    // that change away. After a reload it goes back to edit, provided there is a row.
    if (!RegistroAlterado(&linha)) {
        fat.AtivaQueryAcerto();
        if (linha.Active() && !linha.IsEmpty() && !editandoOuInserindo(&linha))
            linha.Edit();
    }
    // 24.
    fat.exclusao = 0;
    fat.gerando_acerto = false;
    reabre(Q_AcertoNotaFiscal, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    Q_AcertoNotaFiscal->First();
    // Relies on the lots having been reloaded at the top of this method: removing the last lot
    // must give false here, disabling the button and skipping the fund calculations.
    const bool temLotes = !Q_LotesAbatidos->IsEmpty();
    B_CalcularTFSA->SetEnabled(temLotes);
    // 25.
    if (!fat.CheckBox1->Checked() && temLotes) {
        CalculaFundepec();
        CalculaFundeinfra();
        CalculaFundesa();
    }
    // 26.
    if (Campo(QStringLiteral("DEVOLUCAO_FINANCEIRA")).isNull() && !fat.DevolucaoFinanceiraDefault.isNull()) {
        // The default goes in only where the field is null, so a value already chosen, 0 included,
        // is kept.
        if (!editandoOuInserindo(&linha))
            linha.Edit();
        linha.FieldByName(QStringLiteral("DEVOLUCAO_FINANCEIRA"))->Value = fat.DevolucaoFinanceiraDefault;
    }
    habilitaTxtTotais();
}

// Presses the add button on the user's behalf when there is nothing to choose. Its tests repeat
// those of SpeedButton4Click on purpose: with any count other than one that handler would open the
// search window, which must not appear by itself.
void TF_ItemFaturamentoDetalhe::IncluiLoteUnico()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    if (!AcertoNovo() || fat.CheckBox1->Checked())
        return;
    if (ContaLotes(Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")), fat.OrdemCompra()).quantidade != 1)
        return;
    // While the documents tab is visible, a settlement without producer invoices is left as it is,
    // quietly, before the handler can try a link or show its refusal.
    if (TabSheetDocumentos->TabVisible()) {
        reabre(Q_NotaFiscalProdutor, QStringLiteral("id_acerto"), Campo(QStringLiteral("ID_ACERTO")));
        if (Q_NotaFiscalProdutor->IsEmpty())
            return;
    }
    // Only Abort stops here. A real failure of the save still reaches the caller.
    try {
        SpeedButton4Click();
    } catch (const platform::Abort&) {
        // The refusal has told the user; the property stays chosen.
    }
}

// Removes the selected lot. The refusals come first and change nothing; ExcluiLoteAcerto then does
// the removal, DepoisDosLotes refreshes the window, and the value left for the invoices is worked
// out from the new gross value.
void TF_ItemFaturamentoDetalhe::SpeedButton6Click()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    // 1.
    if (VerificaAcertoEncerrado() || RecusaNotasPJ())
        return;
    // 2.
    ExigeSemAdiantamentos();
    const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    // Returns are counted in the database, not in the window's list, and even one blocks the
    // removal.
    if (primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ COUNT(*) FROM TARVO_PEC.ACERTO_DEVOLUCAO "
                                     "WHERE ID_ACERTO = :ID_ACERTO"),
                      {{QStringLiteral("ID_ACERTO"), acerto}})
            .toInt() > 0) {
        atencao(QStringLiteral("Operação não Permitida!\rPara Prosseguir Exclua as Devoluções Lançadas neste Acerto."));
        PageControl1->SetActivePage(TabSheetDevolucoes);
        throw platform::Abort();
    }
    AtivaQuery();
    if (Q_LotesAbatidos->IsEmpty())
        return;
    // 3.
    HabilitaNotaPJ(fat.CheckBox1->Checked());
    fat.gerando_acerto = true;
    // Marks a removal for the code that runs until DepoisDosLotes sets it back to 0. The catch
    // below does the same when the removal fails.
    fat.exclusao = 1;
    // The key and the INTEGRAL mark are read now because the list is reloaded after the removal
    // and its current row will then be another one. An INTEGRAL of 0 means a partial lot.
    const double lote = Q_LotesAbatidos->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat();
    const bool parcial = Q_LotesAbatidos->FieldByName(QStringLiteral("INTEGRAL"))->AsFloat() == 0;
    // 4 to 8, one unit of work; the window's totals restart from the lot left.
    try {
        InclusaoLote inclusao = DadosInclusao(lote);
        inclusao.retiraIncentivo = [this, lote] { RetiraIncentivoPrecoce(lote); };
        const TotaisAcerto t = ExcluiLoteAcerto(fat, inclusao, parcial);
        CopiaTotais(t);
    } catch (...) {
        fat.exclusao = 0;
        fat.gerando_acerto = false;
        throw;
    }
    DepoisDosLotes();
    // 9.
    AtivaOcorrencias();
    // What is still open for invoices: with a gross value of 10000, invoices of 7500 and returns
    // of 500, the field shows 3000. With invoices of 12000 the result would be -1500, and 0 is
    // shown.
    const double valor = Campo(QStringLiteral("VALOR_BRUTO")).toDouble() - TotalNotasPessoaJuridica(acerto) +
                         ValorDevolucaoAcerto(acerto);
    edtValorNotaPJ->SetValue(valor < 0 ? 0 : valor);
    // 10.
    DesfazFundepec();
    DesfazFundeinfra();
    DesfazFundesa();
    habilitaTxtTotais();
}

// Deletes the settlement's advances and rewrites its values without them, in one transaction. The
// funds are undone before and recalculated after, on success and on failure alike. Answering "no"
// changes nothing but still refreshes the payment lines at the end.
void TF_ItemFaturamentoDetalhe::SpeedButton8Click()
{
    if (!SpeedButton8->Enabled())
        return;
    TF_FaturamentoDetalhe& fat = Faturamento();
    const double acerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    // 1.
    if (VerificaAcertoEncerrado() || ::TituloBaixadoAcerto(acerto, true) || ExisteDevolucao(acerto))
        return;
    db::Query& linha = Acerto();
    // Starts from the stored total and loses the value of each advance deleted below. A total of
    // 5000 with advances of 2000 and 3000 ends at 0; any part not covered by the listed rows would
    // remain and be deducted from the net value.
    double restante = Campo(QStringLiteral("VALOR_ADIANTAMENTO")).toDouble();
    // 2.
    if (!Q_AdiantamentosNotaEntrada->IsEmpty() &&
        ui::MessageBox(QStringLiteral("Confirma a Exclusão dos Adiantamentos deste Acerto?"), QStringLiteral("Atenção"),
                       ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDNO) {
        DesfazFundepec();
        DesfazFundesa();
        DesfazFundeinfra();
        fat.gerando_acerto = true;
        db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
        // The columns rewritten below, saved so that a failure can put them back. Values and names
        // are matched by position, so both must keep the same order.
        const QString colunas[] = {QStringLiteral("ICMS_ORIGEM_FRETE"), QStringLiteral("VALOR_BRUTO"),
                                   QStringLiteral("VALOR_ADIANTAMENTO"), QStringLiteral("VALOR_LIQUIDO"),
                                   QStringLiteral("VALOR_DESPESAS"), QStringLiteral("VALOR_FUNRURAL"),
                                   QStringLiteral("ADIANTAMENTO_COMPRA")};
        QVariantList antes;
        for (const QString& c : colunas)
            antes << Campo(c);
        if (!banco.InTransaction())
            banco.StartTransaction();
        try {
            if (!editandoOuInserindo(&linha))
                linha.Edit();
            EntradaTotaisAcerto e;
            e.empresa = fat.Empresa();
            e.ufEmpresa = UfEmpresa(e.empresa);
            e.ordem = fat.OrdemCompra();
            e.acerto = acerto;
            // The current lot of the list is used when there is one, else the number kept by the
            // parent window.
            e.lote = Q_LotesAbatidos->Active() && !Q_LotesAbatidos->IsEmpty()
                         ? Q_LotesAbatidos->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat()
                         : fat.NumeroLote;
            e.aliquota = fat.ValorCalculado;
            e.ufPropriedade = DadosInclusao(e.lote).ufPropriedade;
            e.adiantamento = fat.adiantamento;
            e.adiantamentoCompra = fat.adiantamento_compra;
            e.incentivo = Campo(QStringLiteral("VALOR_INCENTIVO")).toDouble();
            e.pessoaJuridica = PessoaJuridica();
            const ValorSemAdiantamentos lotes =
                RecalculaSemAdiantamentos(e, Campo(QStringLiteral("ALIQUOTA_FUNRURAL")).toDouble());
            // The rows are deleted by direct SQL and not through this query, so the loop keeps
            // walking the list as it was loaded.
            for (Q_AdiantamentosNotaEntrada->First(); !Q_AdiantamentosNotaEntrada->Eof();
                 Q_AdiantamentosNotaEntrada->Next()) {
                restante -= Q_AdiantamentosNotaEntrada->FieldByName(QStringLiteral("VALOR"))->AsFloat();
                executa(QStringLiteral("DELETE FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA "
                                       "WHERE ID_ADIANTAMENTO_NOTA_ENTRADA = :ID"),
                        {{QStringLiteral("ID"),
                          Q_AdiantamentosNotaEntrada->FieldByName(QStringLiteral("id_adiantamento_nota_entrada"))
                              ->Value()}});
            }
            const double icms = Campo(QStringLiteral("ICMS_ORIGEM")).toDouble();
            auto campo = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)); };
            campo("ICMS_ORIGEM_FRETE")->AsFloat = 0;
            // The source ICMS is added to the lots' value in both gross and net. With ICMS of 100,
            // lots of 9000 and nothing left of the advances, both are 9100; with 1000 left, the
            // net is 8100.
            campo("VALOR_BRUTO")->AsFloat = icms + lotes.valorBruto;
            campo("VALOR_ADIANTAMENTO")->AsFloat = restante;
            campo("VALOR_LIQUIDO")->AsFloat = icms + lotes.valorBruto - restante;
            campo("VALOR_DESPESAS")->AsFloat = 0;
            campo("VALOR_FUNRURAL")->AsFloat = lotes.funrural;
            campo("ADIANTAMENTO_COMPRA")->AsFloat = 0;
            linha.Post();
            linha.ApplyUpdates();
            banco.Commit();
        } catch (...) {
            if (banco.InTransaction())
                banco.Rollback();
            fat.gerando_acerto = false;
            // The row may have left edit mode when it was posted, and the saved values can only be
            // assigned to a row in edit.
            if (!editandoOuInserindo(&linha))
                linha.Edit();
            for (int i = 0; i < antes.size(); ++i)
                linha.FieldByName(colunas[i])->Value = antes[i];
            // The parent window's copies are read back from the restored row, before the funds are
            // calculated again.
            fat.desconto_pf = Campo(QStringLiteral("VALOR_DESPESAS")).toDouble();
            fat.adiantamento = Campo(QStringLiteral("VALOR_ADIANTAMENTO")).toDouble();
            AtivaAdiantamentosNotaEntrada();
            CalculaFundepec();
            CalculaFundeinfra();
            CalculaFundesa();
            throw;
        }
        // The cached changes are marked as written only after the database has committed; the row
        // then returns to edit, as the window expects.
        linha.CommitUpdates();
        linha.Edit();
        fat.gerando_acerto = false;
        fat.desconto_pf = 0;
        fat.adiantamento = 0;
        AtivaAdiantamentosNotaEntrada();
        CalculaFundepec();
        CalculaFundeinfra();
        CalculaFundesa();
    }
    // 3.
    AtivaFormaPagamento();
}
