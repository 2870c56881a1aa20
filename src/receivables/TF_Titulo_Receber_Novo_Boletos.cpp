// "&Boleto" of the receivable list: the slips of every ticked title in one run. Titles without a
// slip get one through the detail window's new-slip action in batch mode; titles with slips have
// them printed or shown again. The options dialog is asked once; a title that cannot be handled
// gets inconsistencies and the run goes on.
#include "receivables/TF_Titulo_Receber_Novo.h"

#include "bank_slips/TF_Rel_DivergenciaHomologacao.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "framework/JanelaTemporaria.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

QList<TF_Titulo_Receber_Novo::LinhaGrade> TF_Titulo_Receber_Novo::LinhasGrade(db::Query& q)
{
    QList<LinhaGrade> linhas;
    if (!q.Active())
        return linhas;
    for (int i = 0; i < q.RecordCount(); ++i) {
        const ui::GridRow linha(&q, i);
        LinhaGrade l;
        l.chave = linha.Value(QStringLiteral("CHAVE"));
        l.marcado = linha.Text(QStringLiteral("check")) == QLatin1String("1");
        l.semBoleto = linha.Text(QStringLiteral("QTDE_BOLETOS")) == QLatin1String("0");
        l.tipoCobranca = linha.Text(QStringLiteral("TIPO_COBRANCA"));
        l.liquidado = !linha.Text(QStringLiteral("DATA_BAIXA")).isEmpty();
        linhas << l;
    }
    return linhas;
}

int TF_Titulo_Receber_Novo::QuantidadeSelecionados()
{
    int n = 0;
    for (const LinhaGrade& l : LinhasGrade(*Q_Titulo_Receber))
        n += l.marcado ? 1 : 0;
    return n;
}

int TF_Titulo_Receber_Novo::QuantidadeBoletosNovos()
{
    int n = 0;
    for (const LinhaGrade& l : LinhasGrade(*Q_Titulo_Receber))
        n += l.marcado && l.semBoleto ? 1 : 0;
    return n;
}

void TF_Titulo_Receber_Novo::ImprimeDivergenciaHomologacao()
{
    UsaELibera(F_Rel_DivergenciaHomologacao, this, [](TF_Rel_DivergenciaHomologacao& relatorio) {
        relatorio.Pr_ImprimeDivergenciaHomologacao();
    });
}

void TF_Titulo_Receber_Novo::b_BoletoClick()
{
    // 1
    const int selecionados = QuantidadeSelecionados();
    if (selecionados < 1) {
        ui::MessageDlg(QStringLiteral("Nenhum título foi selecionado."), ui::mtWarning, {ui::mbOK});
        return;
    }
    // 2
    const QString s = selecionados >= 2 ? QStringLiteral("s") : QString();
    if (ui::MessageDlg(QStringLiteral("Confirma a geração do") + s + QStringLiteral(" boleto") + s +
                           QStringLiteral(" do") + s + QStringLiteral(" Título") + s +
                           QStringLiteral(" selecionado") + s + QStringLiteral("?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;

    db::Query& q = *Q_Titulo_Receber;
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    // 3
    q.DisableControls();
    std::exception_ptr falha;
    try {
        BoletosNovos = QuantidadeBoletosNovos();
        detalhe.vMostrouTelaImpressaoBoleto = false;
        detalhe.vErroHomologacao = false;
        // 4
        if (BoletosNovos > 0)
            GeraBoletosNovosLote();
        // 5
        ImprimeBoletosGeradosLote();
        // 6
        if (detalhe.vErroHomologacao)
            ImprimeDivergenciaHomologacao();
    } catch (...) {
        falha = std::current_exception();
    }
    // 7, also after an error, which reaches the user once the list is whole again: the ticks go
    // with the reopening, which brings the new slip counts and "Gerado" values.
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
    try {
        q.Close();
        q.Open();
    } catch (...) {
        if (!falha)
            falha = std::current_exception();
    }
    q.EnableControls();
    if (falha)
        std::rethrow_exception(falha);
}

void TF_Titulo_Receber_Novo::GeraBoletosNovosLote()
{
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    struct Fim
    {
        ~Fim()
        {
            if (F_Titulo_Receber_Novo_Detalhe)
                F_Titulo_Receber_Novo_Detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
            if (F_Titulo_Receber_Novo_Detalhe_Boleto)
                F_Titulo_Receber_Novo_Detalhe_Boleto->Free();
        }
    } fim;
    detalhe.ImpressaoBoletoPelaTelaTituloReceber = true;
    // The detail opens on the current row without being shown; its new-slip action walks the list.
    detalhe.FormShow();
    detalhe.vErroHomologacao = false;
    detalhe.ImpressaoBoletoPelaTelaTituloReceber = true;
    detalhe.btnNovoBoleto->Click();
}

void TF_Titulo_Receber_Novo::ImprimeBoletosGeradosLote()
{
    db::Query& q = *Q_Titulo_Receber;
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    const QList<LinhaGrade> linhas = LinhasGrade(q);
    q.First();
    for (const LinhaGrade& linha : linhas) {
        detalhe.ImpressaoBoletoPelaTelaTituloReceber = true;
        if (!q.Locate(QStringLiteral("CHAVE"), linha.chave))
            continue;
        if (!linha.marcado || linha.semBoleto)
            continue;
        try {
            ImprimeBoletoGeradoLote(linha);
        } catch (...) {
            // The title of the current row keeps what went wrong; a refusal already shown has
            // nothing more to say.
            const QString mensagem = ui::ExceptionMessage(std::current_exception());
            if (!mensagem.isEmpty())
                InsereInconsistencia(q.FieldByName(QStringLiteral("CHAVE"))->Value(), mensagem);
        }
    }
}

void TF_Titulo_Receber_Novo::ImprimeBoletoGeradoLote(const LinhaGrade& linha)
{
    db::Query& q = *Q_Titulo_Receber;
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    const QVariant chave = q.FieldByName(QStringLiteral("CHAVE"))->Value();
    ExcluiInconsistencias(chave);
    if (linha.tipoCobranca != QLatin1String("CO")) {
        InsereInconsistencia(chave, QStringLiteral("Somente é permitido gerar boletos para títulos de "
                                                   "Espécie Cobrança do Tipo Cobrança!"));
        return;
    }
    if (linha.liquidado) {
        InsereInconsistencia(chave, QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
        return;
    }
    if (detalhe.vMostrouTelaImpressaoBoleto) {
        const double empresa = q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
        bool impresso = false;
        UsaELibera(F_eDocImpressaoBoleto, this, [&](TF_eDocImpressaoBoleto& gerador) {
            gerador.ImpressaoBoletoPelaTelaTituloReceber = true;
            gerador.Empresa = empresa;
            impresso = gerador.ImprimeBoletoGerado(chave.toDouble(), ImprimeVisualiza == QLatin1String("V"));
        });
        // The generator only logs a slip it could not bring back: the title must not pass as done.
        if (!impresso)
            throw platform::Exception(QStringLiteral("Não foi possível carregar o boleto gerado do título!"));
        return;
    }
    UsaELibera(F_Titulo_Receber_Novo_Detalhe_Boleto, this,
               [&](TF_Titulo_Receber_Novo_Detalhe_Boleto& opcoes) {
                   opcoes.ImpressaoBoletoPelaTelaTituloReceber = true;
                   opcoes.setSequencialTitulo(chave.toDouble());
                   TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(BoletosNovos > 0);
                   opcoes.ShowModal();
                   detalhe.vMostrouTelaImpressaoBoleto = true;
               });
}
