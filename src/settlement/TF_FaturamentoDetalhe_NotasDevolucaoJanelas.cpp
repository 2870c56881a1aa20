// Where the settlement's return notes are printed and opened: the entry note through a hidden
// entry-invoice list, the exit note through a hidden manual outgoing-invoice list, each with the
// NF-e run; and the document list's buttons for printing, cancelling and opening the selected note.
#include "entry_invoices/TF_NotaEntrada.h"
#include "framework/ClausulaIn.h"
#include "framework/JanelaTemporaria.h"
#include "framework/ProcedimentosImpressao.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/ui/Controls.h"
#include "settlement/TCF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalhe.h"

namespace {

bool UsaNFe(const TF_FaturamentoDetalhe& janela)
{
    return janela.utiliza_nfe == 1 && (janela.tipo_ambiente == 1 || janela.tipo_ambiente == 2);
}

// Printed by the installation's procedure when no NF-e is issued, and in homologation besides it.
bool ImprimeProcedimento(const TF_FaturamentoDetalhe& janela)
{
    return !UsaNFe(janela) || janela.tipo_ambiente == 2;
}

// The list used hidden, reduced to the note, with the settlement's NF-e settings.
void UsaListaNaNota(TF_FaturamentoDetalhe& janela, const NotaDevolucao& nota,
                    const std::function<void(TF_NotaEntrada&)>& usa)
{
    UsaELibera(F_NotaEntrada, &janela, [&](TF_NotaEntrada& lista) {
        lista.utiliza_nfe = janela.utiliza_nfe;
        lista.tipo_ambiente = janela.tipo_ambiente;
        lista.tipo_emissor = janela.tipo_emissor;
        lista.tipo_nota = QStringLiteral("NE");
        lista.numero_nota = nota.Numero.toDouble();
        lista.PreparaNota(nota.Sequencial.toDouble(), janela.Empresa());
        usa(lista);
    });
}

void ImprimeEntrada(TF_FaturamentoDetalhe& janela, const NotaDevolucao& nota)
{
    UsaListaNaNota(janela, nota, [&](TF_NotaEntrada& lista) {
        if (UsaNFe(janela))
            GeraNFeNota(nota.Sequencial.toDouble(), QStringLiteral("FE"));
        if (ImprimeProcedimento(janela))
            ImprimePorConfiguracao(QStringLiteral("imprime_nota_servico_gado"),
                                   {QVariant::fromValue<QObject*>(&lista), nota.Sequencial},
                                   QString::fromUtf8(kMsgImpressaoNotas));
    });
}

void DetalhesEntrada(TF_FaturamentoDetalhe& janela, const NotaDevolucao& nota)
{
    UsaListaNaNota(janela, nota, [](TF_NotaEntrada& lista) { lista.B_AlteraClick(); });
}

// The manual outgoing-invoice list used hidden on the company, its statement wrapped for the
// note, its controls locked: the data holder of the printout and the way to the header window.
void UsaListaSaida(TF_FaturamentoDetalhe& janela, const NotaDevolucao& nota, bool emEmissao, const QString& marca,
                   const std::function<void(TF_Nota_Avulsa&)>& usa)
{
    UsaELibera(F_Nota_Avulsa, &janela, [&](TF_Nota_Avulsa& lista) {
        lista.utiliza_nfe = janela.utiliza_nfe;
        lista.tipo_ambiente = janela.tipo_ambiente;
        lista.tipo_emissor = janela.tipo_emissor;
        lista.AbreNaNota(janela.Empresa(), nota.Sequencial, emEmissao, marca);
        usa(lista);
    });
}

void ImprimeSaida(TF_FaturamentoDetalhe& janela, const NotaDevolucao& nota)
{
    UsaListaSaida(janela, nota, false, QString(), [&](TF_Nota_Avulsa& lista) {
        InsereClausulaIn(0, nota.Sequencial);
        F_Nota_Avulsa_Detalhe->GeraTributacaoSeFaltar(nota.Sequencial);
        if (UsaNFe(janela))
            GeraNFeNota(nota.Sequencial.toDouble(), QStringLiteral("A"));
        if (ImprimeProcedimento(janela))
            ImprimePorConfiguracao(QStringLiteral("imprime_nota_saida_avulsa"),
                                   {QVariant::fromValue<QObject*>(&lista), QVariant::fromValue<QObject*>(&janela)},
                                   QString::fromUtf8(kMsgImpressaoNota));
    });
}

void DetalhesSaida(TF_FaturamentoDetalhe& janela, const NotaDevolucao& nota)
{
    UsaListaSaida(janela, nota, true, QStringLiteral("/*PRG# 3321*/ "),
                  [](TF_Nota_Avulsa& lista) { lista.B_AlteraClick(); });
}

} // namespace

JanelasNotaDevolucao JanelasNotaDevolucaoDoModulo()
{
    return {ImprimeEntrada, DetalhesEntrada, ImprimeSaida, DetalhesSaida};
}

void TF_FaturamentoDetalhe::CriaBotoesNotasDevolucao()
{
    auto* painel = GroupBoxNotas->findChild<QWidget*>(QStringLiteral("PanelLegendaNotas"));
    auto botao = [painel](const char* nome, const QString& caption, const QString& dica, int x) {
        auto* b = new ui::SpeedButton(painel, QLatin1String(nome), caption, dica);
        b->SetBounds(x, 0, 110, 20);
        return b;
    };
    SpeedButton11 = botao("SpeedButton11", QStringLiteral("Imprime Nota"),
                          QStringLiteral("Imprime a nota de devolução selecionada"), 560);
    SpeedButton13 = botao("SpeedButton13", QStringLiteral("Cancela Nota"),
                          QStringLiteral("Cancela a nota de devolução selecionada"), 675);
    SpeedButton14 = botao("SpeedButton14", QStringLiteral("Detalhes Nota"),
                          QStringLiteral("Abre a nota de devolução selecionada"), 790);
    SpeedButton11->OnClick = [this] { SpeedButton11Click(); };
    SpeedButton13->OnClick = [this] { SpeedButton13Click(); };
    SpeedButton14->OnClick = [this] { SpeedButton14Click(); };
}
