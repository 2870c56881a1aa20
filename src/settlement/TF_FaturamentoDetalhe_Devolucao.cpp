// The settlement window's side of the return notes: what the generation reads from the window,
// and the document list shown again once the notes changed.
#include "settlement/TF_FaturamentoDetalhe.h"

#include "platform/ui/Controls.h"
#include "settlement/DevolucaoAcerto.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

// Gathers what the return note operations need from the window into one context. Each operation
// below builds a fresh one, so it works with the values on screen at that moment.
ContextoDevolucao TF_FaturamentoDetalhe::DadosDevolucao()
{
    ContextoDevolucao c;
    c.empresa = Empresa();
    c.acerto = Acerto(QStringLiteral("ID_ACERTO")).toDouble();
    c.utilizaNfe = utiliza_nfe;
    c.tipoAmbiente = tipo_ambiente;
    c.metodoPisCofins = vMetodoPisCofins;
    c.emissao = cxDateEdit1->IsEmpty() ? QDate() : cxDateEdit1->Date();
    c.entrada = cxDateEdit2->IsEmpty() ? QDate() : cxDateEdit2->Date();
    {
        const TF_ItemFaturamentoDetalhe& item = ItemDetalhe();
        const ui::NumericEdit* nota = item.edtNotaPJ;
        // Format 'f' with no decimals keeps long numbers whole: 1234567 stays "1234567", where the
        // default format would give "1.23457e+06".
        c.notaProdutor = nota->IsEmpty() ? QString() : QString::number(nota->Value(), 'f', 0);
        c.serieProdutor = item.edtSeriePJ->Text().trimmed();
    }
    // The callback holds this window, so the context must not outlive it.
    c.excluiNotas = [this] { ExcluiNotaDevolucao(); };
    return c;
}

void TF_FaturamentoDetalhe::GeraDevolucao()
{
    // The list is reopened only after the generation returns; an exception skips that.
    DevolucaoAcerto(DadosDevolucao()).GeraDevolucao();
    // 11.
    ReabreExibeNF();
}

bool TF_FaturamentoDetalhe::SomarQuantidadeDevolvidaNotaEntrada()
{
    return DevolucaoAcerto(DadosDevolucao()).SomarQuantidadeDevolvidaNotaEntrada();
}

void TF_FaturamentoDetalhe::GeraOcorrenciaDevolucao()
{
    DevolucaoAcerto(DadosDevolucao()).GeraOcorrenciaDevolucao();
}
