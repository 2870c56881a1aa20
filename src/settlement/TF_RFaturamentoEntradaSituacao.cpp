/*
 * Adapts the shared promissory-note window to real settlements: the constructor hands the base its
 * two queries, FormShow locks the document choice, and the overrides supply the issuer and the
 * company.
 */
#include "settlement/TF_RFaturamentoEntradaSituacao.h"

#include "framework/JanelaTemporaria.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/ui/Controls.h"

TF_RFaturamentoEntradaSituacao::TF_RFaturamentoEntradaSituacao(QWidget* owner, double idAcerto,
                                                               double codigoEmpresa)
    : TCF_RNotasPromissorias(owner, idAcerto, kSqlNotasSituacao, kSqlEmpresaNotasSituacao),
      CodigoEmpresa(codigoEmpresa)
{
    setObjectName(QStringLiteral("F_RFaturamentoEntradaSituacao"));
}

void TF_RFaturamentoEntradaSituacao::FormShow()
{
    // The base runs first, so nothing it sets on showing can undo the disabled buttons and the
    // hidden issuer field that follow.
    TCF_RNotasPromissorias::FormShow();
    for (BotaoRadio* b : {RadioButton1, RadioButton2, RadioButton3})
        b->SetEnabled(false);
    MostraEmitente(false);
    // The issuer field is hidden, so the notes are signed by the configured issuer.
    EmitenteDefault();
}

EmitenteDocumento TF_RFaturamentoEntradaSituacao::EmitenteNotas()
{
    return Emitente();
}

QVariant TF_RFaturamentoEntradaSituacao::EmpresaNotas()
{
    return CodigoEmpresa;
}

void ImprimeNotasSituacao(QWidget* owner, double idAcerto, double codigoEmpresa)
{
    MostraModalELibera<TF_RFaturamentoEntradaSituacao>(owner, idAcerto, codigoEmpresa);
}
