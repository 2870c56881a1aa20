// "&Cancela Nota" of the entry-invoice list: hand-entered invoices are cancelled with their
// payable titles (advance titles are detached, not deleted); an invoice of a settlement is
// cancelled by the settlement package.
#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// Titles of the IN-list's invoices that were already paid: those stay in accounts payable, so
// the invoices cannot be cancelled. A settlement invoice's titles hang from its payment lines too.
const char* const kTitulosBaixados = R"(SELECT /*PRG# 3336*/ T.SEQUENCIAL_TITULO_PAGAR, T.DATA_BAIXA
  FROM TARVO_FIN.TITULO_PAGAR T
 WHERE T.DATA_BAIXA IS NOT NULL
   AND (T.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
        OR T.SEQUENCIAL_TITULO_PAGAR IN
           (SELECT F.SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
             WHERE F.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)))
 ORDER BY T.SEQUENCIAL_TITULO_PAGAR)";

// True after the refusal naming every paid title of the IN-list's invoices; acao is what the
// invoices cannot undergo.
bool RecusaTitulosBaixados(const QString& acao = QStringLiteral("A(s) nota(s) não pode(m) ser cancelada(s)."))
{
    auto titulos = ConsultaAberta(QString::fromUtf8(kTitulosBaixados), {});
    if (titulos->IsEmpty())
        return false;
    QString texto = QStringLiteral("Atenção!\r\r") + acao +
                    QStringLiteral(" Existem títulos a pagar baixados.\rChave     Data Baixa\r");
    for (titulos->First(); !titulos->Eof(); titulos->Next())
        texto += QString::number(titulos->Fields(0)->AsLargeInt()) + QStringLiteral("    ") +
                 titulos->Fields(1)->AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral("\r");
    ui::MessageBox(texto, QStringLiteral("Atenção"), ui::MB_ICONWARNING);
    return true;
}

} // namespace

bool TF_NotaEntrada::RecusaExclusaoComTitulosBaixados()
{
    LimpaClausulaIn(0);
    InsereClausulaIn(0, MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat());
    return RecusaTitulosBaixados(QStringLiteral("A nota não pode ser excluída."));
}

void TF_NotaEntrada::SpeedButton2Click()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // 1. The selected invoices; the current row stays where it is.
    const QList<int> linhas = DBGrid1->SelectedRows();
    const int chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Index();
    LimpaClausulaIn(0);
    for (int linha : linhas)
        InsereClausulaIn(0, MainTable->ValueAt(linha, chave).toDouble());

    // 2. An NF-e the company issued itself is cancelled in the emitter.
    auto emitente = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG#3336*/ NVL(MIN(EMITENTE), 1) EMITENTE
  FROM TARVO_NFE.NOTA_FISCAL
 WHERE SEQUENCIAL_NOTA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0))"),
                                   {});
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1 &&
        emitente->FieldByName(QStringLiteral("EMITENTE"))->AsInteger() == 0) {
        ui::MessageDlg(QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo."),
                       ui::mtInformation, {ui::mbOK});
        return;
    }

    // 3. An invoice with species items comes from a settlement.
    auto especies = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG#3336*/ COUNT(*) AUTOMATICO
  FROM TARVO_PEC.ITEM_ESPECIE_NOTA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                                   {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                                     MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value()}});
    if (especies->FieldByName(QStringLiteral("AUTOMATICO"))->AsInteger() > 0)
        CancelaNotaAcerto();
    else
        CancelaNotasSelecionadas();
}

void TF_NotaEntrada::CancelaNotasSelecionadas()
{
    const QList<int> linhas = DBGrid1->SelectedRows();
    if (linhas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhuma nota selecionada para cancelar!"), ui::mtWarning, {ui::mbOK});
        ui::MessageDlg(QStringLiteral("É necessário selecionar a(s) nota(s) que deseja cancelar!"),
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    if (RecusaTitulosBaixados())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja realmente cancelar a(s) nota(s) selecionada(s), e fazer a exclusão "
                                      "dos títulos relacionados à ela?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    db::Query bloco;
    bloco.DatabaseName = MainTable->DatabaseName;
    // The supplier's advance titles were only attached to the invoices: they go back to accounts
    // payable free again, with the payments the invoices took from them; the invoices' own titles go.
    bloco.SQL = QStringLiteral(R"(BEGIN
  UPDATE /*PRG# 3336*/ TARVO_MAT.NOTA_ENTRADA
     SET SITUACAO = 'C'
   WHERE SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0);
  UPDATE /*PRG# 3336*/ TARVO_FIN.TITULO_PAGAR
     SET SEQUENCIAL_NOTA_ENTRADA = NULL
   WHERE SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
     AND ORIGEM IN ('A', 'T');
  DELETE /*PRG# 3336*/ FROM TARVO_MAT.VENCIMENTOS_NOTA
   WHERE SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0);
  DELETE /*PRG# 3336*/ FROM TARVO_FIN.TITULO_PAGAR
   WHERE SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0);
END;)");
    UnidadeDeTrabalho(db::Database::Get(MainTable->DatabaseName), [&bloco] { bloco.ExecSQL(); });
    B_LocalizaClick();
    ui::MessageDlg(QStringLiteral("Nota(s) cancelada(s) com sucesso!"), ui::mtInformation, {ui::mbOK});
}

void TF_NotaEntrada::CancelaNotaAcerto()
{
    // Only the current invoice is cancelled.
    const QVariant nota = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
    LimpaClausulaIn(0);
    InsereClausulaIn(0, nota);
    if (RecusaTitulosBaixados())
        return;
    const int resposta = ui::MessageDlg(QStringLiteral("Gerar uma nova nota para reimpressão?"), ui::mtConfirmation,
                                        ui::mbYesNo) == ui::mrYes
                             ? 1
                             : 0;
    db::Query bloco;
    bloco.DatabaseName = MainTable->DatabaseName;
    bloco.SQL =
        QStringLiteral("BEGIN TARVO_PEC.pkg_acerto.cancelar_nota(:p_sequencial_nota_entrada, :p_resposta); END;");
    bloco.ParamByName(QStringLiteral("p_sequencial_nota_entrada"))->Value = nota;
    bloco.ParamByName(QStringLiteral("p_resposta"))->AsInteger = resposta;
    UnidadeDeTrabalho(db::Database::Get(MainTable->DatabaseName), [&bloco] { bloco.ExecSQL(); });
    // Searched again, so the cancelled invoice leaves the list and cannot be cancelled twice.
    B_LocalizaClick();
}
