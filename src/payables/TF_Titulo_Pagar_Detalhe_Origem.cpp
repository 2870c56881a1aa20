// The origin of a payable title in its detail: which origin options stay open and what a
// payroll, advance or conversion title keeps locked.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "payables/TF_Titulo_Pagar.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QRadioButton>

namespace {

// The option of an origin code; the academic option, when there is one, shifts the last two.
QRadioButton* opcao(ui::DBRadioGroup* grupo, const char* codigo)
{
    return grupo->Buttons(int(grupo->Values.indexOf(QLatin1String(codigo))));
}

void habilitaOpcao(ui::DBRadioGroup* grupo, const char* codigo, bool habilita)
{
    if (QRadioButton* b = opcao(grupo, codigo))
        b->setEnabled(habilita);
}

} // namespace

void TF_Titulo_Pagar_Detalhe::TravasOrigem()
{
    db::Query& t = *MainTable;
    const QString origem = t.FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // 1: no title becomes a conversion; a conversion keeps its origin
    if (origem == QLatin1String("O"))
        RG_Origem->SetEnabled(false);
    else
        habilitaOpcao(RG_Origem, "O", false);
    // 2: payroll titles come from the payroll only
    if (Editando())
        habilitaOpcao(RG_Origem, "L", false);
    // 3: a payroll title is only looked at; its payment note stays open
    if (origem == QLatin1String("L")) {
        HabilitaVarios({DBEdit1,          DBEdit2,          DBEdit13,         DBEdit15,
                        DBEditContrato,   DBEdit20,         DBEditMoeda,      DBEdit7,
                        DBEditJurosMulta, DBEditJurosMora,  DBEditValorJuros, DBEditMulta,
                        DBEditMoraDiaria, DBEditDespesas,   DBEdit9,          DBEditDescontoDiario,
                        DBEditBanco,      DBEditTaxaBoleto, DBEditDocumento,  DBDateEdit1,
                        DBDateEdit2,      DBDateEdit3,      DBDateEdit4,      DBEditDesconto},
                       false);
        HabilitaTipoDesconto(false);
        DBMemo1->SetEnabled(false);
        RG_Origem->SetEnabled(false);
    }
    // 4
    VerificaFechamentoCambio();
    DBTextCotacaoDia->SetVisible(MoedaTerceira());
    // 5
    habilitaOpcao(RG_Origem, "A", AdiantamentoFornecedorDetalhe);
    // 6: an advance belongs to its supplier and is paid whole
    if (origem == QLatin1String("A")) {
        RG_Origem->SetEnabled(false);
        Habilita(DBEdit2, false);
        b_parcela->SetEnabled(false);
    }
    // 7
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    if (!F_Titulo_Pagar || !F_Titulo_Pagar->isVisible() || !MainTable || !MainTable->Active())
        return;
    const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    if (origem != QLatin1String("D") && origem != QLatin1String("P"))
        return;
    // Options 0 to 6; with the academic option "Folha Pagamento" (7) keeps what the edit-state
    // rule gave it.
    for (int i = 0; i <= 6; ++i)
        if (QRadioButton* b = RG_Origem->Buttons(i))
            b->setEnabled(i == 3);
}

void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    // Forecasts reopened for editing come with the origin rules.
}

void TF_Titulo_Pagar_Detalhe::SugereEmpresaLocal()
{
    // The local company a user bills in comes with the origin rules.
}
