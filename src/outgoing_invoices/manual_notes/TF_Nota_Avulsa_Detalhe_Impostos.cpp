// The "Tributação" tab of a manual note: generating its tax lines, the buttons of the tab, and a
// line's defaults and checks.
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Tributacao.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

void TF_Nota_Avulsa_Detalhe::GeraTributacaoNota(int reprocesso)
{
    const QVariant nota = Nota();
    const auto gera = [&] {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            Q_Gera_Tributacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = nota;
            Q_Gera_Tributacao->ExecSQL();
        });
    };
    if (utiliza_nfe == 1) {
        gera();
    } else {
        AbreNaNota(*Q_Tributacao, nota);
        // Lines typed by hand stay unless the user asks for the note's lines to be made anew.
        if (!Q_Tributacao->IsEmpty())
            gera();
        else if (reprocesso == 1 &&
                 ui::MessageDlg(QStringLiteral("Atenção! O sistema irá reprocessar a Tributação Saída! Deseja continuar?"),
                                ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            gera();
    }
    AbreNaNota(*Q_Tributacao, nota);
}

void TF_Nota_Avulsa_Detalhe::B_Adiciona_TribClick()
{
    if (EmEdicao(*MainTable)) {
        Grava();
        Altera();
    }
    F_Nota_Avulsa_Detalhe_Tributacao->NovoRegistro(*Q_Tributacao);
}

void TF_Nota_Avulsa_Detalhe::B_Modifica_TribClick()
{
    if (!B_Modifica_Trib->Enabled() || !Q_Tributacao->Active() || Q_Tributacao->IsEmpty())
        return;
    F_Nota_Avulsa_Detalhe_Tributacao->AlteraRegistro(*Q_Tributacao);
}

void TF_Nota_Avulsa_Detalhe::B_Exclui_TribClick()
{
    if (!Q_Tributacao->Active() || Q_Tributacao->IsEmpty())
        return;
    F_Nota_Avulsa_Detalhe_Tributacao->ExcluiRegistro(*Q_Tributacao);
}

void TF_Nota_Avulsa_Detalhe::b_reprocessa_tributacaoClick()
{
    if (EmEdicao(*MainTable)) {
        Grava();
        Altera();
    }
    if (GerarTributacaoNota)
        GerarTributacaoNota(1);
}

void TF_Nota_Avulsa_Detalhe::Q_TributacaoAfterScroll()
{
    db::Query& q = *Q_Tributacao;
    const bool linha = q.Active() && !q.IsEmpty();
    const bool automatica =
        linha && q.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A") && utiliza_nfe == 1;
    // A closed note keeps the tab's buttons locked.
    const bool aberta = B_Adiciona_Trib->Enabled();
    B_Modifica_Trib->SetEnabled(aberta && linha && !automatica);
    B_Exclui_Trib->SetEnabled(aberta && linha && !automatica);
}

void TF_Nota_Avulsa_Detalhe::Q_TributacaoNewRecord(db::Query& q)
{
    const auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    campo("SEQUENCIAL_TRIBUTACAO_SAIDA")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_FIS.SQ_TRIBUTACAO_SAIDA"));
    campo("SEQUENCIAL_NOTA_SAIDA")->Value = Nota();
    campo("CODIGO_TIPO_TRIBUTACAO")->AsInteger = 1;
    for (const char* c : {"BASE_CALCULO", "ALIQUOTA", "IMPOSTO_DEBITADO"})
        campo(c)->AsFloat = 0;
}

void TF_Nota_Avulsa_Detalhe::Q_TributacaoBeforePost(db::Query& q)
{
    const auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    const auto recusa = [](const QString& texto) {
        ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
        if (F_Nota_Avulsa_Detalhe_Tributacao)
            FocaSePuder(F_Nota_Avulsa_Detalhe_Tributacao->DBEdit1);
        throw platform::Abort();
    };
    auto natureza = ConsultaComParametros(
        QStringLiteral("SELECT TIPO_NATUREZA, NOME FROM TARVO_MAT.NATUREZA_OPERACAO "
                       "WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO AND OPERACAO = 'S'"),
        {{QStringLiteral("CODIGO"), campo("CODIGO_NATUREZA_OPERACAO")->Value()}});
    if (natureza->IsEmpty())
        recusa(QStringLiteral("Natureza de Operação inexistente !"));
    AbreNaNota(*Q_UF, Nota());
    const QString ufNota = Q_UF->IsEmpty() ? QString() : Q_UF->Fields(0)->AsString().trimmed();
    const QString ufEmpresa = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("UF"),
                                         QStringLiteral("CODIGO_EMPRESA"), QString(),
                                         MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
                                  .toString()
                                  .trimmed();
    const QString foraDoTipo = item_nota_servico::RecusaNatureza(natureza->Fields(0)->AsString().trimmed(), ufEmpresa, ufNota);
    if (!foraDoTipo.isEmpty())
        recusa(foraDoTipo);
    const QString nome = natureza->Fields(1)->AsString();
    campo("NOME_NATUREZA_OPERACAO")->AsString = nome;
    campo("CODIGO_NOME_NATUREZA_OPERACAO")->AsString =
        campo("CODIGO_NATUREZA_OPERACAO")->AsString() + QStringLiteral(" - ") + nome;
    // The list of five; other codes have no text.
    static const char* const kTipos[] = {"Tributado", "Isentas", "Outras", "", "Substituicao"};
    const int tipo = campo("CODIGO_TIPO_TRIBUTACAO")->AsInteger();
    campo("DESCRICAO_TIPO_TRIBUTACAO")->Value =
        tipo >= 1 && tipo <= 5 && *kTipos[tipo - 1] ? QVariant(QString::fromLatin1(kTipos[tipo - 1])) : QVariant();
    const QVariant imposto = campo("CODIGO_TIPO_IMPOSTO")->Value();
    const bool permitido =
        !ConsultaComParametros(QStringLiteral(R"(SELECT 1 FROM TARVO_FIS.TIPO_IMPOSTO T
  JOIN TARVO_FIS.PAIS_TIPO_IMPOSTO P ON P.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO
  JOIN TARVO_FIS.EMPRESA E ON E.ID_PAIS = P.ID_PAIS
 WHERE T.CODIGO_TIPO_IMPOSTO = :IMPOSTO AND T.SAIDA = 1 AND E.CODIGO_EMPRESA = :EMPRESA)"),
                               {{QStringLiteral("IMPOSTO"), imposto},
                                {QStringLiteral("EMPRESA"), MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}})
             ->IsEmpty();
    if (!permitido)
        recusa(QStringLiteral("Tipo imposto inválido !"));
    // These come from the items only.
    if (QList<int>{1, 2, 3, 4, 11}.contains(imposto.toInt()))
        recusa(QStringLiteral(
            "Tipo imposto inválido, não é permitido cadastrar manualmente o imposto informado!"));
}
