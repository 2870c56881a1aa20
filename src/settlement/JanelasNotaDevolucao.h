#pragma once
// The windows outside the settlement that print and open its return notes: the entry-invoice
// list with the NF-e run for the entry note, the manual outgoing-invoice list for the exit note.
// The settlement window runs its own checks, then hands the note over.
#include <QVariant>
#include <functional>

class TF_FaturamentoDetalhe;

struct NotaDevolucao
{
    QVariant Sequencial; // SEQUENCIAL_NOTA_ENTRADA or SEQUENCIAL_NOTA_SAIDA
    QVariant Numero;     // NOTA_ENTRADA or NOTA_SAIDA
};

struct JanelasNotaDevolucao
{
    using Acao = std::function<void(TF_FaturamentoDetalhe&, const NotaDevolucao&)>;
    Acao ImprimeEntrada;  // the entry-invoice window's print data, the NF-e run, the print procedure
    Acao DetalhesEntrada; // the entry invoice opened for editing
    Acao ImprimeSaida;    // the manual outgoing invoice's tax lines, the NF-e run, the print procedure
    Acao DetalhesSaida;   // the manual outgoing invoice opened for editing
};

// The module's own: the entry note through the entry-invoice list, the exit note through the
// manual outgoing-invoice list, each with the NF-e run.
JanelasNotaDevolucao JanelasNotaDevolucaoDoModulo();
