// The advances page: the advances of the producer deducted on the settlement's entry invoice.
#include "framework/JanelaTemporaria.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include "framework/RotinasBanco.h"

using namespace ordem_compra_detalhe;

namespace {

// Internal to this translation unit: Q_DevolucaoBeforeInsert on the returns page spells out the
// same words itself, so a change of wording has to be made in both places.
const QString kSemLotes =
    QStringLiteral("Operação não Permitida!\rPara Prosseguir Inclua os Lotes neste Acerto.");

} // namespace

// Refuses first and changes afterwards: the closed, paid and returns checks, then the producer's
// invoice and the lots, all stand ahead of undoing the funds, so a refused click leaves the funds
// in place.
void TF_ItemFaturamentoDetalhe::SpeedButton3Click()
{
    if (!SpeedButton3->Enabled())
        return;
    // 1.
    const double idAcerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    // An existing return blocks new advances. The tests short-circuit, so once one of them
    // refuses, the later ones are not run.
    if (VerificaAcertoEncerrado() || Faturamento().TituloBaixadoAcerto(idAcerto, true) ||
        ExisteDevolucao(idAcerto))
        return;
    // 2.
    if (!Q_AcertoNotaFiscal->Active() || Q_AcertoNotaFiscal->IsEmpty()) {
        erro(QStringLiteral(
            "Necessário informar a nota fiscal do produtor antes de informar o adiantamento !"));
        return;
    }
    // 3.
    AtivaQuery();
    if (Q_LotesAbatidos->IsEmpty()) {
        atencao(kSemLotes);
        return;
    }
    // 4.
    DesfazFundepec();
    // The three funds come off before the dialog opens and are calculated again in
    // LancaAdiantamentosStaged, after the advances are on the invoice. A fund added to one list
    // has to be added to the other.
    DesfazFundesa();
    DesfazFundeinfra();
    // 5. The deduction dialog stages the chosen advances of the order.
    UsaELibera(F_FaturamentoDetalheDesconto, this, [](TF_FaturamentoDetalheDesconto& d) {
        // Has to be set before ShowModal, which returns only when the dialog has closed.
        d.situacao_lote = QStringLiteral("C");
        d.ShowModal();
    });
    // 6 to 8.
    LancaAdiantamentosStaged();
}

// Sums the advances recorded on the settlement's entry invoices. A vSequencialNotaEntrada of 0
// switches the invoice filter off: 0 totals all the invoices linked to vIdAcerto, while 1234
// totals that invoice alone, and only if it is linked to that settlement. NVL makes the sum 0 when
// there are no advances.
double TF_ItemFaturamentoDetalhe::valorAdiantamentoNotaFiscalPessoaJuridica(double vSequencialNotaEntrada,
                                                                           double vIdAcerto)
{
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(SUM(N.VALOR), 0)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
 WHERE N.SEQUENCIAL_NOTA_ENTRADA IN (SELECT ANF.SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
                                      WHERE ANF.ID_ACERTO = :ID_ACERTO)
   AND (:SEQUENCIAL_NOTA_ENTRADA = 0 OR N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))"),
                         {{QStringLiteral("ID_ACERTO"), vIdAcerto},
                          {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), vSequencialNotaEntrada}})
        .toDouble();
}

// Runs however the dialog was closed. With nothing staged no advance is inserted, but the funds
// are still calculated again and the settlement is still posted, which SpeedButton3Click relies on
// after undoing the funds.
void TF_ItemFaturamentoDetalhe::LancaAdiantamentosStaged()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    const double ordem = fat.OrdemCompra();
    db::Query& acerto = Acerto();
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    const QVariantMap daOrdem{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}};
    const QString apagaStaged =
        QStringLiteral("DELETE /*PRG# 3331*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA "
                       "WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO");

    // 6. Only a legal entity's invoice takes the staged advances here; a natural person's save does.
    QVariant nota;
    db::Query* staged = fat.Q_TempAdiantamentoNotaEntrada;
    const bool pessoaJuridica = Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 1;
    if (pessoaJuridica) {
        // Read again because the dialog has just had the chance to change the staged rows.
        reabre(staged, QStringLiteral("id_ordem_compra_gado"), ordem);
        if (!staged->IsEmpty()) {
            // The invoice is settled before the transaction starts, so the message below never
            // waits for the user with a transaction open. The current entry invoice comes first;
            // if it is empty or zero, the one linked to the selected row of Q_AcertoNotaFiscal is
            // looked up.
            nota = NotaEntradaAtual();
            if (vazioOuZero(nota) && Q_AcertoNotaFiscal->Active() && !Q_AcertoNotaFiscal->IsEmpty())
                nota = primeiroValor(
                    QStringLiteral("SELECT /*PRG# 3331*/ SEQUENCIAL_NOTA_ENTRADA "
                                   "FROM TARVO_PEC.ACERTO_NOTA_FISCAL "
                                   "WHERE ID_ACERTO_NOTA_FISCAL = :ID_ACERTO_NOTA_FISCAL"),
                    {{QStringLiteral("ID_ACERTO_NOTA_FISCAL"),
                      Q_AcertoNotaFiscal->FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value()}});
            if (vazioOuZero(nota)) {
                ui::MessageBox(QStringLiteral("Não existe Nota de Entrada gerada para lançar Adiantamentos!"),
                               QStringLiteral("Atenção!"), ui::MB_OK | ui::MB_ICONERROR);
                return;
            }
        }
    }

    // One unit of work: a failure leaves the invoice's advance rows, the titles, the staged rows and
    // the settlement as they were.
    const bool propria = !banco.InTransaction();
    // Joins a transaction that is already open. Only the call that started it commits or rolls
    // back; otherwise the outcome is left to the outer owner, which learns of a failure from the
    // exception.
    if (propria)
        banco.StartTransaction();
    db::Field* valorAdiantamento = acerto.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"));
    // A rollback restores the table, not the field held in memory, so the old value is kept for
    // the catch block.
    const QVariant adiantamentoAnterior = valorAdiantamento->Value();
    try {
        if (pessoaJuridica && !staged->IsEmpty()) {
            for (staged->First(); !staged->Eof(); staged->Next()) {
                auto coluna = [staged](const char* nome) {
                    return staged->FieldByName(QLatin1String(nome))->Value();
                };
                const bool comTitulo = coluna("titulo_pagar").toDouble() == 1;
                // One staged key serves two columns. With titulo_pagar = 1 a key of 500 goes to
                // SEQUENCIAL_TITULO_PAGAR and ID_ADIANTAMENTO_COMPRA_GADO stays null; with any
                // other value it is the other way round.
                const QVariant chave = coluna("id_adiantamento_compra_gado");
                // An empty or zero code is stored as null, not as 0.
                const QVariant empenho = coluna("codigo_empenho");
                executa(QStringLiteral(R"(INSERT /*PRG# 3331*/ INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
  (ID_ADIANTAMENTO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ID_ADIANTAMENTO_COMPRA_GADO,
   SEQUENCIAL_TITULO_PAGAR)
VALUES (TARVO_PEC.SQ_ADIANTAMENTO_NOTA_ENTRADA.NEXTVAL, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPENHO, :VALOR,
   :ID_ADIANTAMENTO_COMPRA_GADO, :SEQUENCIAL_TITULO_PAGAR))"),
                        {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota},
                         {QStringLiteral("CODIGO_EMPENHO"), vazioOuZero(empenho) ? QVariant() : empenho},
                         {QStringLiteral("VALOR"), coluna("valor")},
                         {QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), comTitulo ? QVariant() : chave},
                         {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), comTitulo ? chave : QVariant()}});
                // The link is kept on both sides: the advance row names the title, and the title
                // names the entry invoice.
                if (comTitulo)
                    executa(QStringLiteral(
                                "UPDATE /*PRG# 3331*/ TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = "
                                ":SEQUENCIAL_NOTA_ENTRADA WHERE SEQUENCIAL_TITULO_PAGAR = "
                                ":SEQUENCIAL_TITULO_PAGAR"),
                            {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota},
                             {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}});
            }
        }
        // Cleared in the same transaction as the inserts: a success cannot insert the same rows
        // again on the next click, and a rollback brings them back for another attempt.
        executa(apagaStaged, daOrdem);
        // 7.
        CalculaFundepec();
        CalculaFundeinfra();
        CalculaFundesa();
        // 8.
        const QVariant comTitulos =
            primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(SUM(VALOR), 0)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND SEQUENCIAL_TITULO_PAGAR IS NOT NULL)"),
                          {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), NotaEntradaAtual()}});
        if (!editandoOuInserindo(&acerto))
            acerto.Edit();
        // Only advances tied to a title count here. With 1000 on a title and 500 on a purchase
        // advance, the settlement gets 1000; with no title at all it gets 0.
        valorAdiantamento->Value = comTitulos.toDouble();
        PostaAcerto();
        if (propria)
            banco.Commit();
    } catch (const platform::Exception& e) {
        if (propria)
            banco.Rollback();
        // Compared first, so that a failure before the assignment does not put the row into edit
        // for nothing.
        if (valorAdiantamento->Value() != adiantamentoAnterior) {
            if (!editandoOuInserindo(&acerto))
                acerto.Edit();
            valorAdiantamento->Value = adiantamentoAnterior;
        }
        AtivaAdiantamentosNotaEntrada();
        // A refusal of the settlement's own checks has told the user already.
        if (dynamic_cast<const platform::Abort*>(&e))
            throw;
        throw platform::DatabaseError(
            QStringLiteral("Problemas ao Incluir Adiantamento Nota de Entrada (Acerto): ") +
            QLatin1Char('\r') + e.message());
    }
    // Reached only on success, since both ways out of the catch block throw.
    acerto.CommitUpdates();
    // PostaAcerto ended the edit; the row is opened again so the window stays editable.
    if (!editandoOuInserindo(&acerto))
        acerto.Edit();
    AtivaAdiantamentosNotaEntrada();
    AtivaFormaPagamento();
}

// Posts the settlement row and writes its cached change. It neither commits nor rolls back:
// LancaAdiantamentosStaged and GravaDevolucao call it inside their own transaction, which decides
// what becomes of the write. Post needs a row in edit or insert, so an edit is opened if there is
// none.
void TF_ItemFaturamentoDetalhe::PostaAcerto()
{
    db::Query& acerto = Acerto();
    if (!editandoOuInserindo(&acerto))
        acerto.Edit();
    acerto.Post();
    // The settlement's save hangs from its post; the row's own change is written here.
    acerto.ApplyUpdates();
}
