// New, alter and delete of a settlement, the documents and the purchase order.
#include "edoc/TF_SEFAZ.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_RFaturamentoEntrada.h"

using namespace ordem_compra_detalhe;

namespace {

// Derived from the clicked control, separately in SpeedButton4Click and ExecutaAcaoAcerto; the two
// mappings must stay the same.
enum class AcaoAcerto { Novo, Altera, Exclui };

void erroBox(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
}

void atencaoBox(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral("Atenção"), ui::MB_ICONWARNING);
}

const QString kNotaImpressa = QStringLiteral("Exclusão não permitida! Nota já impressa!");

// The producer invoices and slaughter lots still naming a settlement being deleted are set free.
void DesvinculaAcerto(const QVariantMap& acerto)
{
    // The invoices and lots themselves are kept and only lose the reference. Both callers run this
    // before the settlement's own row is deleted, inside their transaction.
    executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = NULL "
                           "WHERE ID_ACERTO = :ID_ACERTO"),
            acerto);
    executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_PEC.LOTE_ABATE SET ID_ACERTO = NULL WHERE ID_ACERTO = :ID_ACERTO"),
            acerto);
}

// An entry invoice of a settlement being deleted, with the tax lines that would name nothing.
void ApagaNotaEntrada(const QVariant& nota)
{
    // The tax lines go before the invoice they belong to. A null key is harmless: in SQL nothing
    // equals NULL, so both statements then match no row, which ExcluiAcerto relies on for
    // settlements without an invoice.
    const QVariantMap chave{{QStringLiteral("NOTA"), nota}};
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
            chave);
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), chave);
}

} // namespace

// Checks everything that can stop the action, in numbered steps, and only then passes the sender
// to ExecutaAcaoAcerto. A step that fails shows its reason and returns; up to step 7 nothing has
// been changed, so the user can correct and click again.
void TF_FaturamentoDetalhe::SpeedButton4Click(QObject* Sender)
{
    // Whatever is neither a "new" nor an "alter" control counts as delete, so a new caller must
    // pass one of the known controls.
    const AcaoAcerto acao = (Sender == SpeedButton4 || Sender == Adiciona1)   ? AcaoAcerto::Novo
                            : (Sender == SpeedButton5 || Sender == Modifica1) ? AcaoAcerto::Altera
                                                                              : AcaoAcerto::Exclui;
    // Altering and deleting need a current row; a new settlement may be started on an empty list.
    if (acao != AcaoAcerto::Novo && (!Q_Acerto->Active() || Q_Acerto->IsEmpty()))
        return;

    // 1. Another user may have closed or reopened the settlement meanwhile.
    if (!Q_Acerto->IsEmpty()) {
        // Read straight from the table, since the open query still shows the state from when it
        // was loaded. Only a difference, such as 0 in the list and 1 in the table, costs a full
        // reload.
        const QVariant encerrado =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ ENCERRADO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :ID_ACERTO"),
                          {{QStringLiteral("ID_ACERTO"), Acerto(QStringLiteral("ID_ACERTO"))}});
        if (encerrado.toDouble() != Acerto(QStringLiteral("ENCERRADO")).toDouble())
            AtivaQueryAcerto();
    }
    // 2 to 4. Entry category and payment means.
    if (edtCategoriaEntrada->Value() == 0 && Acerto(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).toDouble() == 0) {
        // Reached only when both the edit box and the settlement have no category. With 0 in the
        // box but 5 stored in the settlement the check passes, so an old settlement need not have
        // its category typed again.
        atencaoBox(QStringLiteral("Atenção! Informe a Categoria de Entrada!"));
        edtCategoriaEntrada->SetFocus();
        return;
    }
    // These checks run for each action, deletes included, and put the focus on the field that has
    // to be corrected.
    if (!ValidaCategoriaEntrada()) {
        edtCategoriaEntrada->SetFocus();
        return;
    }
    if (!ValidaCodFormaPgtoSefaz(Q_CodSEFAZ->FieldByName(QStringLiteral("COD_SEFAZ"))->AsString(),
                                 Q_CodSEFAZ->FieldByName(QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"))->AsString())) {
        dbeDescricaoMeioPagamento->SetFocus();
        return;
    }
    // 5. The producer's own invoices must add up to their items.
    if (!CheckBox1->Checked()) {
        // The query returns the producer's invoices whose items disagree with their totals, so an
        // empty result is the good case. The step is skipped when CheckBox1 is ticked.
        reabre(Q_ValidaICMSNFP, QStringLiteral("ID_ORDEM_COMPRA_GADO"), OrdemCompra());
        if (!Q_ValidaICMSNFP->IsEmpty()) {
            erroBox(QStringLiteral("Atenção! Essa Ordem de Compra possui Notas do Produtor com divergência de valor "
                                   "na Base e Valor de ICMS! A soma dos valores dos itens não conferem com a nota! "
                                   "Por favor, verifique!"));
            return;
        }
    }
    // 6. A legal-entity producer must be active in the taxpayer registry.
    if (acao == AcaoAcerto::Novo) {
        // The farm's own data comes first and the person's fills the gaps: a farm with its own
        // CNPJ is checked under that number, and the state is taken from the farm's postal code
        // when that leads to a city. The join on the order's farm keeps it to one property.
        auto produtor = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(PR.CNPJ_PROPRIEDADE, P.CPF_CNPJ) AS CPF_CNPJ,
       NVL(CID.UF, P.UF) AS UF, P.TIPO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE P
  JOIN TARVO_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = P.ID_ENTIDADE
  JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = P.ID_ENTIDADE
                                     AND PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.ID_CIDADE
 WHERE P.ID_ENTIDADE = :ID_ENTIDADE_PROPRIETARIO)"),
                             {{QStringLiteral("ID_PROPRIEDADE_RURAL"), Ordem(QStringLiteral("ID_PROPRIEDADE_RURAL"))},
                              {QStringLiteral("ID_ENTIDADE_PROPRIETARIO"),
                               Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))}});
        // Only producers of type "J" are looked up; for others, and when the query finds no
        // producer, the step is passed without a call to the service.
        if (!produtor->IsEmpty() && produtor->FieldByName(QStringLiteral("TIPO_ENTIDADE"))->AsString() == QLatin1String("J")) {
            ui::CreateForm(F_SEFAZ, this);
            // Starts at -1, the value that means the lookup could not be made, so only an actual
            // answer can replace it.
            int resultado = -1;
            try {
                resultado = F_SEFAZ->ConsultaCNPJ(Empresa(), produtor->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString(),
                                                  produtor->FieldByName(QStringLiteral("UF"))->AsString());
            } catch (...) {
                // The form is created for this one lookup and has to be released on the error path
                // as well, before the error goes on.
                F_SEFAZ->Free();
                throw;
            }
            F_SEFAZ->Free();
            // Three outcomes are told apart: 1 is an inactive registration and stops the action,
            // -1 is a failed lookup and stops it too, and any other value lets the new settlement
            // go on.
            if (resultado == 1) {
                atencaoBox(QStringLiteral(
                    "ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente."));
                return;
            }
            if (resultado == -1) {
                atencaoBox(QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de "
                                          "conexão ocorreu. Por favor, tente novamente mais tarde."));
                return;
            }
        }
    }
    // 7.
    if (acao == AcaoAcerto::Altera)
        CheckBox1->SetChecked(Acerto(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 1);
    // 8. Lots are removed in the settlement itself before the settlement goes.
    if (acao == AcaoAcerto::Exclui) {
        // The same count is run twice, before and after the user has had the chance to remove the
        // lots, so the statement and its key are kept in variables.
        const QString sqlLotes = QStringLiteral(
            "SELECT /*PRG# 3321*/ COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = :ID_ACERTO");
        const QVariantMap chave{{QStringLiteral("ID_ACERTO"), Acerto(QStringLiteral("ID_ACERTO"))}};
        if (primeiroValor(sqlLotes, chave).toDouble() > 0) {
            atencaoBox(QStringLiteral("Atenção!\rAntes de Excluir este Acerto é necessário excluir os Lotes Abatidos "
                                      "relacionados a este Acerto."));
            // Opens the settlement for altering so that the lots can be removed there. It calls
            // ExecutaAcaoAcerto directly, as the checks above have already passed. If 3 lots were
            // found and 1 is left afterwards, the delete is given up; at 0 it goes on.
            ExecutaAcaoAcerto(SpeedButton5);
            if (primeiroValor(sqlLotes, chave).toDouble() > 0)
                return;
        }
    }
    // 9. Transfer purchases.
    if (Ordem(QStringLiteral("COMPRA_TRANSFERENCIA")).toDouble() == 1) {
        // The second button is the default, so pressing Enter by habit answers "no" and the
        // transfer is not carried out.
        if (ui::MessageBox(QStringLiteral("Esta Ordem de Compra está marcada como Transferência. Confirma esta Operação?"),
                           QStringLiteral("Atenção"), ui::MB_YESNO | ui::MB_DEFBUTTON2 | ui::MB_ICONWARNING) != ui::IDYES)
            return;
        // A missing parameter row reads as 0, which makes it fail the two checks below with the
        // same message as a parameter left at 0.
        auto parametro = [this](const char* coluna) {
            return Q_Parametros->IsEmpty() ? 0.0 : Q_Parametros->FieldByName(QLatin1String(coluna))->AsFloat();
        };
        if (parametro("ESPECIE_TRANSFERENCIA") == 0) {
            erroBox(QStringLiteral("ATENÇÃO: Informar a Espécie Transferência no cadastro de Parâmetro Compra de Gado, "
                                   "na aba geral "));
            return;
        }
        if (parametro("EMPENHO_TRANSFERENCIA") == 0) {
            erroBox(QStringLiteral("ATENÇÃO: Informar o Empenho Transferência no cadastro de Parâmetro Compra de Gado, "
                                   "na aba geral "));
            return;
        }
        // Comes last because it needs the commitment number just shown to be filled in.
        if (!ValidaEmpenhoTransferencia(parametro("EMPENHO_TRANSFERENCIA")))
            return;
    }
    // 10.
    ExecutaAcaoAcerto(Sender);
    // The bonus button is available only while the order has no settlement, so it has to be set
    // again after one was added or deleted.
    B_Bonus->SetEnabled(Q_Acerto->IsEmpty());
    HabilitaBotoes();
}

// Carries out the action without the checks of SpeedButton4Click, which also calls it directly to
// open a settlement for removing its lots. New and alter are handed to the item window through
// callbacks; a delete is done here with SQL in its own transaction.
void TF_FaturamentoDetalhe::ExecutaAcaoAcerto(QObject* Sender)
{
    const AcaoAcerto acao = (Sender == SpeedButton4 || Sender == Adiciona1)   ? AcaoAcerto::Novo
                            : (Sender == SpeedButton5 || Sender == Modifica1) ? AcaoAcerto::Altera
                                                                              : AcaoAcerto::Exclui;
    // Runs on the normal path and before an error goes on, so buttons and invoice display match
    // the data either way.
    auto aoFim = [this] {
        HabilitaBotoes();
        ReabreExibeNF();
    };
    try {
        // Closed first so that the new parameter values take effect on opening. The result tells
        // whether the order's owner is registered with entity type 3; without it no new settlement
        // is started.
        Q_Entidade->Close();
        Q_Entidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"));
        Q_Entidade->ParamByName(QStringLiteral("CODIGO_TIPO_ENTIDADE"))->AsInteger = 3;
        Q_Entidade->Open();
        if (acao == AcaoAcerto::Novo) {
            if (!Q_Entidade->IsEmpty()) {
                // Set before the item window is called, so that the state is already right when
                // that window starts working on the row.
                situacao_acerto = QStringLiteral("N");
                // Settlement item window: F_ItemFaturamentoDetalhe->NovoRegistro(*Q_Acerto).
                if (NovoRegistroItem)
                    NovoRegistroItem(*Q_Acerto);
            } else {
                ui::MessageDlg(QStringLiteral("É necessário cadastrar o Pecuarista como Fornecedor! "),
                               ui::mtInformation, {ui::mbOK});
            }
        } else if (acao == AcaoAcerto::Altera) {
            situacao_acerto = QStringLiteral("A");
            // Filled only when no invoice is in hand yet; a number that is already set is kept.
            // The delete branch below takes the settlement's number in any case.
            if (nota_entrada == 0)
                nota_entrada = Acerto(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toDouble();
            // Settlement item window: F_ItemFaturamentoDetalhe->AlteraRegistro(*Q_Acerto).
            if (AlteraRegistroItem)
                AlteraRegistroItem(*Q_Acerto);
        } else if (PodeExcluirAcerto(Acerto(QStringLiteral("ID_ACERTO")).toDouble(),
                                     Acerto(QStringLiteral("ENCERRADO")).toDouble() != 0)) {
            // Both invoice numbers are noted while the row still exists; after the delete and the
            // reload the settlement can no longer be asked for them.
            nota_entrada = Acerto(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toDouble();
            nota_entrada_complemento = Acerto(QStringLiteral("SEQUENCIAL_NOTA_COMPLEMENTO")).toDouble();
            db::Database& conexao = db::Database::Get(QStringLiteral("Data_Base"));
            // All deletes of ApagaAcerto stand or fall together: an error halfway rolls back the
            // rows already removed.
            conexao.StartTransaction();
            try {
                ApagaAcerto(Acerto(QStringLiteral("ID_ACERTO")).toDouble(),
                            Acerto(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")),
                            Acerto(QStringLiteral("SEQUENCIAL_NOTA_COMPLEMENTO")));
                conexao.Commit();
            } catch (const platform::Abort&) {
                // An issued return note refused: its message was shown, nothing is deleted.
                conexao.Rollback();
                // Passed on as it is, not wrapped like the errors below, because the user has
                // already seen the reason and needs no second message.
                throw;
            } catch (const platform::Exception& e) {
                conexao.Rollback();
                throw platform::DatabaseError(QStringLiteral("Erro ao excluir o acerto \r") + e.message());
            }
            // The row was removed by SQL, not through Q_Acerto, so the query's own delete event
            // does not fire and its follow-up work is called by hand. Both calls come after the
            // commit, so the reload sees the final state.
            Q_AcertoAfterDelete();
            AtivaQueryAcerto();
        }
    } catch (...) {
        aoFim();
        throw;
    }
    aoFim();
}

// Tells whether a settlement may be deleted and shows the reason when it may not. A closed one is
// refused before its titles are looked at, so the user gets a single message. Used by the single
// delete and by ExcluiAcerto.
bool TF_FaturamentoDetalhe::PodeExcluirAcerto(double idAcerto, bool encerrado)
{
    if (encerrado) {
        ui::MessageDlg(kNotaImpressa, ui::mtInformation, {ui::mbOK});
        return false;
    }
    // A paid title is never touched: the user is told which ones stop the delete.
    return !TituloBaixadoAcerto(idAcerto, true);
}

// Guards deletes made through the dataset, where Abort stops the delete. The SQL deletes in
// ApagaAcerto do not pass here, which is why PodeExcluirAcerto makes the same test.
void TF_FaturamentoDetalhe::Q_AcertoBeforeDelete()
{
    if (TituloBaixadoAcerto(Acerto(QStringLiteral("ID_ACERTO")).toDouble(), true))
        throw platform::Abort();
}

// Removes one settlement with what hangs from it. The caller must have opened a transaction and
// made the checks of PodeExcluirAcerto. ACERTO_LOTE is not touched: step 8 of SpeedButton4Click
// has already made sure that no lots are left.
void TF_FaturamentoDetalhe::ApagaAcerto(double idAcerto, const QVariant& notaEntrada, const QVariant& notaComplemento)
{
    const QVariantMap acerto{{QStringLiteral("ID_ACERTO"), idAcerto}};
    // The return notes go first, while the settlement still names them; the returns after them.
    ExcluiNotaDevolucao(idAcerto);
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
    DesvinculaAcerto(acerto);
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
    // A settlement without an entry invoice skips this part. The payable titles are kept and only
    // lose the invoice number, while due dates, advances and item rows of the invoice are deleted.
    if (!vazioOuZero(notaEntrada)) {
        const QVariantMap nota{{QStringLiteral("NOTA"), notaEntrada}};
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), nota);
        executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                nota);
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                nota);
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), nota);
        executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_ENTRADA SET NOTA_SAIDA = NULL "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                nota);
    }
    // The withheld taxes are undone for both invoices before either one is deleted, hence two
    // loops. With invoices 10 and 11 the order is undo 10, undo 11, delete 10, delete 11; in one
    // loop, 10 would be gone before 11 was recalculated.
    for (const QVariant& n : {notaEntrada, notaComplemento})
        if (!vazioOuZero(n))
            executa(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.DESFAZ_CALCULO_IRRF_CSLL(:NOTA); END;"),
                    {{QStringLiteral("NOTA"), n}});
    for (const QVariant& n : {notaEntrada, notaComplemento})
        if (!vazioOuZero(n))
            ApagaNotaEntrada(n);
}

// Deletes all settlements of the current order in one go, without opening any window. Either every
// one of them goes or none does.
void TF_FaturamentoDetalhe::ExcluiAcerto()
{
    const double ordem = OrdemCompra();
    // The result is walked twice, once for the checks and once for the deletes. Fields are read by
    // position below, so the column order matters: 0 is the key, 1 the closed flag, 2 the entry
    // invoice.
    auto acertos = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ ID_ACERTO, ENCERRADO, SEQUENCIAL_NOTA_ENTRADA
  FROM TARVO_PEC.ACERTO
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY ID_ACERTO)"),
                        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    // The same guards as a single delete, for every settlement, before anything is deleted.
    for (acertos->First(); !acertos->Eof(); acertos->Next())
        if (!PodeExcluirAcerto(acertos->Fields(0)->AsFloat(), acertos->Fields(1)->AsFloat() != 0))
            return;

    db::Database& conexao = db::Database::Get(QStringLiteral("Data_Base"));
    // One transaction spans the whole loop and is committed after it, so an error in the third
    // settlement also brings back the first two.
    conexao.StartTransaction();
    try {
        for (acertos->First(); !acertos->Eof(); acertos->Next()) {
            const QVariantMap acerto{{QStringLiteral("ID_ACERTO"), acertos->Fields(0)->Value()}};
            // Carries the order as well, for the title update that needs both values; statements
            // with the invoice as their only parameter get a map of their own.
            const QVariantMap nota{{QStringLiteral("NOTA"), acertos->Fields(2)->Value()},
                                   {QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}};
            // The return notes go first here too, while the settlement still names them; a refusal
            // then stops the run before this settlement's rows are touched.
            ExcluiNotaDevolucao(acertos->Fields(0)->Value());
            // The lots are deleted along with the settlement here, whereas the single delete makes
            // the user remove them first.
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = :ID_ACERTO"), acerto);
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = :ID_ACERTO"),
                    acerto);
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA "
                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                    {{QStringLiteral("NOTA"), nota.value(QStringLiteral("NOTA"))}});
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                    {{QStringLiteral("NOTA"), nota.value(QStringLiteral("NOTA"))}});
            // Besides the titles of this invoice, those created for the order's advances are
            // released too, even when they name another invoice. The titles themselves are kept.
            executa(QStringLiteral(R"(UPDATE /*PRG# 3321*/ TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL
 WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA
    OR SEQUENCIAL_TITULO_PAGAR IN (SELECT AD.SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO AD
                                    WHERE AD.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO))"),
                    nota);
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                    {{QStringLiteral("NOTA"), nota.value(QStringLiteral("NOTA"))}});
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = :ID_ACERTO"), acerto);
            // Follows the rows that refer to the invoice, such as advances, items and due dates,
            // so that none of them is left naming a deleted one.
            ApagaNotaEntrada(nota.value(QStringLiteral("NOTA")));
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
            DesvinculaAcerto(acerto);
            executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :ID_ACERTO"), acerto);
        }
        conexao.Commit();
    } catch (const platform::Abort&) {
        // An issued return note stops the whole delete, as a closed settlement does.
        conexao.Rollback();
        // Ends quietly, without an error for the caller. gerando_acerto is not reset on this path,
        // because the settlements are all still there.
        return;
    } catch (const platform::Exception& e) {
        conexao.Rollback();
        throw platform::DatabaseError(QStringLiteral("Erro ao excluir o acerto \r") + e.message());
    }
    // Reset only once the commit has gone through.
    gerando_acerto = false;
}

// --- documents, deduction dialog, purchase order ------------------------------------------------

void TF_FaturamentoDetalhe::SpeedButton8Click()
{
    // Comes before the dialog is created, so a validation that throws keeps it from opening.
    validaDocumentos();
    UsaELibera(F_RFaturamentoEntrada, nullptr, [this](TF_RFaturamentoEntrada& d) {
        // The dialog gets its settlement window here and not through an owner, so it has to be set
        // before ShowModal.
        d.Faturamento = this;
        d.ShowModal();
    });
    ReabreExibeNF();
}

void TF_FaturamentoDetalhe::SpeedButton1Click()
{
    // The deduction dialog on the settlement in hand, shown modally and released.
    UsaELibera(F_FaturamentoDetalheDesconto, nullptr, [](TF_FaturamentoDetalheDesconto& d) { d.ShowModal(); });
}

void TF_FaturamentoDetalhe::Atalhos1Click()
{
    // The shortcut panel's login and buttons belong to the main window's shortcut panel.
}

void TF_FaturamentoDetalhe::B_GravaClick()
{
    // "&Detalhes": this window saves nothing of its own.
    AbreOrdemCompraDoAcerto(Empresa(), Ordem(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble(), OrdemCompra());
}

// Opens one purchase order for the settlement windows by filling the order list's query by hand
// and pressing its alter button. The list form exists only for this call and is released on both
// paths.
void AbreOrdemCompraDoAcerto(double empresa, double linhaProducao, double ordem)
{
    // The purchase order in its detail window, through the order list driven hidden for this one order.
    ui::CreateForm(F_OrdemCompra);
    try {
        db::Query& lista = *F_OrdemCompra->MainTable;
        lista.Close();
        // The condition is chosen before the parameters are filled, as it decides how the order
        // number takes part in the query; an order of 0 selects the variant without one.
        TF_OrdemCompra::CondicaoOrdem(lista, ordem != 0);
        // Gives every parameter a value first, so none stays unset if the query has more than are
        // named below. The specific values must come after this loop, or it would overwrite them
        // with 0.
        for (int i = 0; i < lista.ParamCount(); ++i)
            lista.Params(i)->AsInteger = 0;
        // Names SITUACAO2 to SITUACAO6; SITUACAO1 is left to the next line, which makes "RE" the
        // one situation asked for.
        for (int i = 2; i <= 6; ++i)
            lista.ParamByName(QStringLiteral("SITUACAO%1").arg(i))->AsString = QString();
        lista.ParamByName(QStringLiteral("SITUACAO1"))->AsString = QStringLiteral("RE");
        lista.ParamByName(QStringLiteral("EMPRESA"))->AsFloat = empresa;
        lista.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO"))->AsFloat = linhaProducao;
        lista.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = ordem;
        // Start and end get the same value, today's date on the server at midnight.
        const QDateTime hoje = RetornaDataHoraServidor().date().startOfDay();
        lista.ParamByName(QStringLiteral("DATA_INICIO"))->AsDateTime = hoje;
        lista.ParamByName(QStringLiteral("DATA_FIM"))->AsDateTime = hoje;
        lista.Open();
        // Must be set before the click, since the button's handler runs at once and the form has
        // to know by then how it was opened.
        F_OrdemCompra->form = QStringLiteral("F");
        F_OrdemCompra->B_Altera->Click();
    } catch (...) {
        // The pointer is tested because the form may already have been released while the detail
        // window was open.
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
        throw;
    }
    if (F_OrdemCompra)
        F_OrdemCompra->Free();
}

void TF_FaturamentoDetalhe::B_SairClick()
{
    Close();
}
