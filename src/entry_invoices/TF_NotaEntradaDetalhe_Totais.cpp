// The invoice's totals from its items, settlements and calculated taxes, and the total recomputed when
// a typed value changes. Nothing is rounded here: the amounts are stored as computed.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/TF_NotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

using namespace nota_entrada_detalhe;

namespace {

// A column summed over every row without moving the query.
double Soma(const db::Query* q, const QString& campo)
{
    // A closed query, or one without the column, adds up to 0 rather than failing, so callers need
    // not test for it.
    if (!q->Active())
        return 0;
    const db::Field* f = q->FindField(campo);
    if (!f)
        return 0;
    double soma = 0;
    // Rows are read by index, so the cursor stays put and no scroll event fires; a null value
    // converts to 0.
    for (int linha = 0; linha < q->RecordCount(); ++linha)
        soma += q->ValueAt(linha, f->Index()).toDouble();
    return soma;
}

} // namespace

// Reopens a query on the current invoice. The query given must have a SEQUENCIAL_NOTA_ENTRADA
// parameter; the item, settlement and tax queries all come through here.
void TF_NotaEntradaDetalhe::ReabreConsultaDaNota(db::Query* q)
{
    q->Close();
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    q->Open();
}

// The filter marked in the list decides. When this is false, CalculaValores and Valor_Total return
// before touching the header, so its values stay as they are.
bool TF_NotaEntradaDetalhe::PodeCalcular() const
{
    switch (Lista().FiltroMarcado()) {
    case FiltroNotaEntrada::Servico:
        return true;
    case FiltroNotaEntrada::Automatica:
        // Only while the settlement is open; a closed one fixed the invoice's values.
        return Q_Consulta_Acerto->Active() && !Q_Consulta_Acerto->IsEmpty() &&
               !Q_Consulta_Acerto->FieldByName(QStringLiteral("ENCERRADO"))->IsNull() &&
               Q_Consulta_Acerto->FieldByName(QStringLiteral("ENCERRADO"))->AsFloat() == 0;
    default:
        return false;
    }
}

// Example: products 1000, discount 50, freight 80, expenses 20, IPI 30 and other taxes 10 give
// 1070. When integracao_INAC is not 0, the total of Q_Outra_Tributacao is also taken off: with 70
// there, the result is 1000.
double TF_NotaEntradaDetalhe::ValorTotalLiquido(double produtos)
{
    ReabreConsultaDaNota(Q_OutrosImpostos);
    const double outros = Q_OutrosImpostos->Fields(0)->AsFloat();
    double valor = produtos - Campo("DESCONTOS")->AsFloat() + Campo("FRETE")->AsFloat() +
                   Campo("DESPESAS_ACESSORIAS")->AsFloat() + Campo("VALOR_IPI")->AsFloat() - outros;
    if (!ConfigIgual("integracao_INAC", 0))
        valor -= TotalImpostosOutraTributacao();
    return valor;
}

double TF_NotaEntradaDetalhe::TotalImpostosOutraTributacao()
{
    // An open query is used as it stands, so code that changes the tax lines must reopen it before
    // recalculating, as calcula_outras_tributacoes does.
    if (!Q_Outra_Tributacao->Active())
        ReabreOutraTributacao();
    return Q_Outra_Tributacao->IsEmpty() ? 0
                                         : Q_Outra_Tributacao->FieldByName(QStringLiteral("TOTAL_IMPOSTOS"))->AsFloat();
}

void TF_NotaEntradaDetalhe::CalculaValores()
{
    if (!MainTable || !MainTable->Active() || !PodeCalcular())
        return;
    double total = 0;
    double bruto = 0;
    double peso = 0;
    double despesas = 0;
    if (Lista().FiltroMarcado() == FiltroNotaEntrada::Servico) {
        total = Soma(Q_ItemNota, QStringLiteral("Valor Total"));
        bruto = total;
        peso = Soma(Q_ItemNota, QStringLiteral("PESO"));
    } else {
        total = Soma(Q_ItemEspecieNota, QStringLiteral("VALOR_TOTAL"));
        ReabreConsultaDaNota(Q_Acerto);
        // With settlement rows the gross value and the expenses come from them; without any, the
        // gross falls back to the item total.
        if (!Q_Acerto->IsEmpty()) {
            bruto = Soma(Q_Acerto, QStringLiteral("VALOR_BRUTO"));
            despesas = Soma(Q_Acerto, QStringLiteral("ICMS_ORIGEM"));
        } else {
            bruto = total;
        }
    }

    // The header has to be in edit mode before the first field is assigned.
    EditaCabecalho();
    if (!ConfigIgual("VALOR_LIQUIDO_TOTAL_NOTA", 1)) {
        ReabreConsultaDaNota(Q_OutrosImpostos);
        const double outros = Q_OutrosImpostos->Fields(0)->AsFloat();
        Atribui(Campo("DESPESAS_ACESSORIAS"), despesas);
        Atribui(Campo("TOTAL_PRODUTOS"), total - outros);
        Atribui(Campo("VALOR_TOTAL"),
                ConfigIgual("integracao_INAC", 0) ? bruto : bruto - TotalImpostosOutraTributacao());
    } else if (total > 0) {
        // An item total of 0 does not reach this branch, so products and total already in the
        // header are kept.
        Atribui(Campo("TOTAL_PRODUTOS"), total);
        Atribui(Campo("VALOR_TOTAL"), ValorTotalLiquido(total));
    }
    Atribui(Campo("PESO_BRUTO"), peso);
    Atribui(Campo("PESO_LIQUIDO"), peso);
}

void TF_NotaEntradaDetalhe::Valor_Total()
{
    if (!MainTable || !MainTable->Active() || !PodeCalcular() || !ConfigIgual("VALOR_LIQUIDO_TOTAL_NOTA", 1))
        return;
    // Starts from the products value in the header, not from the items as CalculaValores does, so
    // a typed amount is respected.
    const double produtos = Campo("TOTAL_PRODUTOS")->AsFloat();
    EditaCabecalho();
    // Without products the total is 0 even if there is freight: products 0 and freight 80 store 0,
    // not 80.
    Atribui(Campo("VALOR_TOTAL"), produtos == 0 ? 0.0 : ValorTotalLiquido(produtos));
}
