/*
 * Rewrites the body observation of the notes selected in the invoiced-notes grid, replacing the
 * text or adding to it. It works directly on F_Nota_Faturada, its query and its grid, so that
 * window must be open. The text box starts with the current row's observation, and OK applies the
 * box to the selected notes.
 */
#include "outgoing_invoices/invoiced_notes/TF_AtualizaObservacaoNota.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

QPointer<TF_AtualizaObservacaoNota> F_AtualizaObservacaoNota;

TF_AtualizaObservacaoNota::TF_AtualizaObservacaoNota(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_AtualizaObservacaoNota"));
    SetCaption(QStringLiteral("Atualizar Observação das Notas "));
    resize(460, 260);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Observação Corpo"));
    Label1->SetBounds(12, 48, 300, 16);
    mmObservacao = new ui::Memo(this, QStringLiteral("mmObservacao"));
    mmObservacao->SetBounds(12, 66, 436, 120);
    Label1->SetFocusControl(mmObservacao);
    rgModo = new ui::RadioGroup(this, QStringLiteral("rgModo"));
    // The order counts: B_OKClick takes index 1 as append and anything else as overwrite.
    rgModo->SetItems({QStringLiteral("Sobrepor"), QStringLiteral("Acrescentar")});
    rgModo->SetColumns(2);
    rgModo->SetBounds(12, 194, 436, 44);
    rgModo->SetItemIndex(0);
}

void TF_AtualizaObservacaoNota::FormShow()
{
    TFilter::FormShow();
    const db::Field* corpo = F_Nota_Faturada->Q_Nota_Fiscal->FieldByName(QStringLiteral("OBSERVACOES_CORPO"));
    if (!corpo->IsNull())
        mmObservacao->SetText(corpo->AsString);
}

void TF_AtualizaObservacaoNota::B_OKClick()
{
    db::Query& q = *F_Nota_Faturada->Q_Nota_Fiscal;
    QVariantList notas;
    // The loop moves the query's cursor, so the position is kept and put back afterwards.
    const int atual = q.RecNo();
    for (int linha : F_Nota_Faturada->DBGrid1->SelectedRows()) {
        // Grid rows count from 0 and records from 1, so row 0 is record 1.
        q.SetRecNo(linha + 1);
        notas << q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value;
    }
    if (atual > 0)
        q.SetRecNo(atual);
    // Only this fixed fragment is spliced into the SQL; the typed text is bound as TEXTO.
    // Appending "B" to "A" gives "A B".
    const QString novo = rgModo->ItemIndex() == 1 ? QStringLiteral("OBSERVACOES_CORPO || ' ' || :TEXTO")
                                                  : QStringLiteral(":TEXTO");
    // Only generated notes: a printed one must keep the text it was printed with.
    UnidadeDeTrabalho(db::Database::Get(q.DatabaseName), [&] {
        for (const QVariant& nota : notas)
            ExecutaComParametros(QStringLiteral("UPDATE /*PRG#6320*/ TARVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = %1 "
                                                "WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA AND SITUACAO = 'G'")
                                     .arg(novo),
                                 {{QStringLiteral("TEXTO"), mmObservacao->Text()}, {QStringLiteral("NOTA"), nota}});
    });
    TFilter::B_OKClick();
}
