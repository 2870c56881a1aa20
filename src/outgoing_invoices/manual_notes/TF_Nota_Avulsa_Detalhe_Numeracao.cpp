// The notice of a number moved on by the save; species or series of a note edited by hand where
// the company controls its numbering: back to the first ones gives the first number back, any
// other pair takes its own next free number.
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "outgoing_invoices/manual_notes/NumeracaoNotaAvulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

void TF_Nota_Avulsa_Detalhe::DBEdit4Exit()
{
    db::Query& q = *MainTable;
    if ((q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) ||
        ParametroInteiro("CONTROLA_NUMERACAO_NOTA") != 1)
        return;
    const QVariant empresa = q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    const QVariant especie = q.FieldByName(QStringLiteral("ESPECIE"))->Value();
    const QVariant serie = q.FieldByName(QStringLiteral("SERIE"))->Value();
    double numero = 0;
    if (Valor("SERIE") == serie_inicial && Valor("ESPECIE") == especie_inicial && nota_inicial > 0) {
        numero = nota_inicial;
    } else {
        FiltroNumeracao exato;
        exato.especieSaida = especie;
        exato.serieSaida = serie;
        numero = ProximoNumeroNotaAvulsa(empresa, exato);
    }
    q.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsFloat =
        NumeroFiscalLivre(empresa, especie, serie, numero, NotaPropria{Nota(), {}});
}

void TF_Nota_Avulsa_Detalhe::DBEdit5Exit()
{
    DBEdit4Exit();
}

void TF_Nota_Avulsa_Detalhe::Grava()
{
    try {
        TF_DetailGrid2::Grava();
    } catch (...) {
        if (F_Nota_Avulsa)
            F_Nota_Avulsa->AvisaNumeroAlterado(false);
        throw;
    }
    // Inside a caller's unit of work the notice waits for its commit.
    if (F_Nota_Avulsa && !db::Database::Get(QStringLiteral("Data_Base")).InTransaction())
        F_Nota_Avulsa->AvisaNumeroAlterado();
}
