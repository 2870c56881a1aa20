// The conference print of an NF-e run: the NF-e records of IN-list key 2 on the manager's DANFE
// conference report, shown in the preview window.
#include "entry_invoices/TF_NFe.h"

#include "edoc/ConferenciaEDoc.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"

bool TF_NFe::ImprimeConferencia()
{
    edoc::LogoEmpresa logo;
    edoc::ConferenciaDanfe conferencia(2, logo.Imagem());
    const bool temNotas = conferencia.Abre();
    if (temNotas)
        VisualizaRelatorio(conferencia.Relatorio);
    conferencia.Fecha();
    return temNotas;
}
