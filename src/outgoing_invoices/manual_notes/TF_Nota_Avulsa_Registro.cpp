// The record rules of a manual note: a new note's defaults, alter or view by state and the
// delete. The checks of a save are in TF_Nota_Avulsa_Gravacao.cpp.
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

QVariant Chave(db::Query& q)
{
    return q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
}

// How many rows a count over one note gives.
int Conta(const QString& sql, const QVariant& nota)
{
    // A COUNT without grouping returns one row even when nothing matches, so the field can be read
    // directly. The SQL passed in must name its parameter NOTA.
    return ConsultaComParametros(sql, {{QStringLiteral("NOTA"), nota}})->Fields(0)->AsInteger();
}

} // namespace

void TF_Nota_Avulsa::B_NovoClick()
{
    // The detail window is shared with B_AlteraClick, which may have locked it for an issued note,
    // so the controls are enabled again before the new note opens.
    F_Nota_Avulsa_Detalhe->HabilitaTudo(true);
    F_Nota_Avulsa_Detalhe->NovoRegistro(*Q_Nota_Saida);
}

void TF_Nota_Avulsa::Q_Nota_SaidaAfterInsert()
{
    db::Query& q = *Q_Nota_Saida;
    auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    campo("ORIGEM")->AsString = QStringLiteral("M");
    // The key is drawn from the sequence on insert, so code that needs SEQUENCIAL_NOTA_SAIDA, such
    // as the numbering, finds it on a note not yet saved.
    campo("SEQUENCIAL_NOTA_SAIDA")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_SAIDA"));
    // The server's date is used, not the workstation's, and the empty time makes it midnight: an
    // insert at 15:40 stores the day at 00:00.
    const QDateTime hoje(RetornaDataHoraServidor().date(), {});
    campo("DATA_SAIDA")->Value = hoje;
    campo("DATA_EMISSAO")->Value = hoje;
    campo("CODIGO_EMPRESA")->AsFloat = EmpresaSelecionada();
    campo("TIPO_FRETE")->AsString = QStringLiteral("C");
    campo("FINALIDADE_EMISSAO")->AsString = QStringLiteral("1");
    // A null SITUACAO is not I, so B_AlteraClick treats the new note as one that can be altered.
    campo("SITUACAO")->Clear();
    campo("SITUACAO_NOTA")->AsString = QStringLiteral("P");
    for (const char* zero : {"TOTAL_PRODUTOS", "VALOR_TOTAL", "PESO_LIQUIDO", "PESO_BRUTO", "NOTA_MANUAL",
                             "ALIQUOTA_FRETE", "NOTA_PDV", "NFE_PRODUTOR_RURAL"})
        campo(zero)->AsFloat = 0;
    campo("CODIGO_INDICE")->Value = BuscaValorConfig(QStringLiteral("MOEDA_NACIONAL"));
}

void TF_Nota_Avulsa::B_AlteraClick()
{
    TF_EntryGrid2::B_AlteraClick();
    if (!Q_Nota_Saida->Active() || Q_Nota_Saida->IsEmpty())
        return;
    TF_Nota_Avulsa_Detalhe& detalhe = *F_Nota_Avulsa_Detalhe;
    if (Q_Nota_Saida->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("I")) {
        // An issued note is only looked at.
        detalhe.HabilitaTudo(false);
        // Set after HabilitaTudo, so that this pair ends up disabled whatever that call does with
        // the buttons.
        detalhe.B_Novo->SetEnabled(false);
        detalhe.B_Grava->SetEnabled(false);
        // Shown on the list's row (it was shown with no row at all), in browse mode.
        detalhe.ConsultaRegistro(*Q_Nota_Saida);
        return;
    }
    if (Q_Nota_Saida->FieldByName(QStringLiteral("TRANSFERENCIA"))->AsInteger() == 1)
        detalhe.HabilitaTransferencia();
    else
        detalhe.HabilitaTudo(true);
    // The list's own button decides: with B_Altera disabled the note still opens, but for viewing.
    if (B_Altera->Enabled())
        detalhe.AlteraRegistro(*Q_Nota_Saida);
    else
        detalhe.ConsultaRegistro(*Q_Nota_Saida);
}

// Service items and linked receivables each block the delete with a message of their own, so the
// user has to clear them before ExcluiRegistro is reached. One link to an existing title is enough
// for the second stop.
void TF_Nota_Avulsa::B_ExcluiClick()
{
    TF_EntryGrid2::B_ExcluiClick();
    if (!Q_Nota_Saida->Active() || Q_Nota_Saida->IsEmpty())
        return;
    const QVariant nota = Chave(*Q_Nota_Saida);
    if (Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
              nota) > 0) {
        ui::MessageDlg(QStringLiteral("Atenção. A nota possui item(ns), é necessário excluir ele(s) primeiro e "
                                      "depois excluir a nota."),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    if (Conta(QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
 WHERE R.SEQUENCIAL_NOTA_SAIDA = :NOTA)"),
              nota) > 0) {
        ui::MessageDlg(QStringLiteral("Atenção. A nota possui Título(s) a Receber, é necessário excluir ele(s) "
                                      "primeiro e depois excluir a nota."),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    F_Nota_Avulsa_Detalhe->ExcluiRegistro(*Q_Nota_Saida);
}

void TF_Nota_Avulsa::Q_Nota_SaidaBeforeDelete()
{
    const QVariant nota = Chave(*Q_Nota_Saida);
    // A written-off title is never removed with its note.
    auto baixado = ConsultaComParametros(QStringLiteral(R"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
 WHERE R.SEQUENCIAL_NOTA_SAIDA = :NOTA AND T.DATA_BAIXA IS NOT NULL
 ORDER BY T.SEQUENCIAL_TITULO_RECEBER)"),
                                         {{QStringLiteral("NOTA"), nota}});
    // Of several written-off titles the message names the one with the lowest key, which the ORDER
    // BY puts first.
    if (!baixado->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("O título a receber %1 foi baixado em %2 e não pode ser excluído nem alterado.")
                           .arg(baixado->Fields(0)->AsString(),
                                baixado->Fields(1)->AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))),
                       ui::mtError, {ui::mbOK});
        // Throwing leaves before the DELETE below, so not even the open titles of the note are
        // removed when one of them is written off.
        throw platform::Abort();
    }
    // The titles are found through the link rows, so these must still exist when this runs; a note
    // without links deletes nothing.
    ExecutaComParametros(QStringLiteral(R"(DELETE FROM TARVO_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                                      WHERE R.SEQUENCIAL_NOTA_SAIDA = :NOTA))"),
                         {{QStringLiteral("NOTA"), nota}});
}
