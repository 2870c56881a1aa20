// The "Tributação" tab of a manual note: generating its tax lines.
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

void TF_Nota_Avulsa_Detalhe::GeraTributacaoNota(int reprocesso)
{
    const QVariant nota = Nota();
    const auto gera = [&] {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            Q_Gera_Tributacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = nota;
            Q_Gera_Tributacao->ExecSQL();
        });
    };
    if (utiliza_nfe == 1) {
        gera();
    } else {
        AbreNaNota(*Q_Tributacao, nota);
        // Lines typed by hand stay unless the user asks for the note's lines to be made anew.
        if (!Q_Tributacao->IsEmpty())
            gera();
        else if (reprocesso == 1 &&
                 ui::MessageDlg(QStringLiteral("Atenção! O sistema irá reprocessar a Tributação Saída! Deseja continuar?"),
                                ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            gera();
    }
    AbreNaNota(*Q_Tributacao, nota);
}
