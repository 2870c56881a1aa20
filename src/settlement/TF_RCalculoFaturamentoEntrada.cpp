#include "settlement/TF_RCalculoFaturamentoEntrada.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/ui/Controls.h"

TF_RCalculoFaturamentoEntrada::TF_RCalculoFaturamentoEntrada(QWidget* owner, double idAcerto)
    : TCF_RNotasPromissorias(owner, idAcerto, kSqlNotasCalculo, kSqlEmpresaNotas)
{
    setObjectName(QStringLiteral("F_RCalculoFaturamentoEntrada"));
    // Only the plain promissory note is printed here.
    RadioButton2->SetEnabled(false);
    RadioButton3->SetEnabled(false);
}

void TF_RCalculoFaturamentoEntrada::FormShow()
{
    TCF_RNotasPromissorias::FormShow();
    EmitenteDefault();
}

EmitenteDocumento TF_RCalculoFaturamentoEntrada::EmitenteNotas()
{
    // A code typed and not yet checked is checked now: only an employee signs.
    if (NumEdit1->Value() != 0 && NumEdit1Exit())
        return Emitente();
    return {};
}

QVariant TF_RCalculoFaturamentoEntrada::EmpresaNotas()
{
    return RetornaEmpresa();
}

void ImprimeNotasCalculo(QWidget* owner, double idAcerto)
{
    MostraModalELibera<TF_RCalculoFaturamentoEntrada>(owner, idAcerto);
}
