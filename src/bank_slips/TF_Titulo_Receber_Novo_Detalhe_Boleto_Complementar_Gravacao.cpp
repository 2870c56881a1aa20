// The replacement title's window: "Gravar" and "Desfazer" (the database creates and removes the
// new title and its conversion), "Detalhes" and the new title's slip by its three roads.
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include "bank_slips/PlugBoleto.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/VerificacoesFinanceiras.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RegrasTituloReceber.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <cmath>

namespace {

// Setting the focus is skipped when the control cannot take it, so a warning can name any control
// without the caller checking its state first.
void foca(ui::ControlBase* campo)
{
    if (campo->CanFocus())
        campo->SetFocus();
}

// Shows the warning, puts the focus back in the field and ends the click by throwing Abort.
// Callers write no return after it: the lines that follow their check rely on never being reached
// once it has failed.
[[noreturn]] void aviso(const QString& texto, ui::ControlBase* campo)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
    foca(campo);
    throw platform::Abort();
}

// The package's block as one unit of work: committed when it started the transaction, rolled
// back with nothing left when it fails.
void ExecutaBloco(const QString& bloco, const QVariantMap& parametros)
{
    // The query lives inside the unit of work, so a failure in binding or executing leaves the
    // lambda as an exception and the work is not taken as done.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        db::Query q;
        q.SQL = bloco;
        // Each key of the map must be the name of a placeholder in the block, written without its
        // colon.
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            q.ParamByName(it.key())->Value = it.value();
        q.ExecSQL();
    });
}

} // namespace

// Looks the new title up by the key of the withdrawn one, so the parameter carries the old title's
// key while the row that comes back carries the new title's. An empty result means that no
// replacement exists, which is how the callers tell whether the database did its work.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ReabreGerado()
{
    Q_TituloReceberGerado->Close();
    Q_TituloReceberGerado->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value =
        OrigemCampo("CHAVE");
    Q_TituloReceberGerado->Open();
    Q_TituloReceberGerado->First();
}

// One button serves both directions, and its caption decides which. Each direction runs its
// package block, reads the result back with ReabreGerado and changes the window's state only if
// the row read, or its absence, confirms it.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick()
{
    // The comparison includes the accelerator mark: any other caption, even "Gravar" without the
    // ampersand, takes the undo branch.
    if (B_Gravar->Caption() != QLatin1String("&Gravar")) {
        // "Desfazer": while the new title has no slip, the database removes it and its conversion.
        if (ui::MessageDlg(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"),
                           ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes)
            return;
        // The slip looked for is that of the new title, hence the key from the generated row and
        // not from CHAVE. It is queried again at each attempt, because a slip may have been made
        // since the last one.
        Q_VerificaBoleto->Close();
        Q_VerificaBoleto->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value =
            Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
        Q_VerificaBoleto->Open();
        if (!Q_VerificaBoleto->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Operação não permitida o boleto já foi impresso!"), ui::mtError,
                           {ui::mbOK});
            return;
        }
        // The removal is addressed by the withdrawn title's key; the package finds the replacement
        // from it.
        ExecutaBloco(QStringLiteral("BEGIN TARVO_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR("
                                    ":p_sequencial_titulo_receber); END;"),
                     {{QStringLiteral("p_sequencial_titulo_receber"), OrigemCampo("CHAVE")}});
        ReabreGerado();
        // Success is announced only once the new title can no longer be read; otherwise the window
        // stays in its present state.
        if (Q_TituloReceberGerado->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Conversão desfeita com sucesso!"), ui::mtInformation, {ui::mbOK});
            Estado(false);
        }
        return;
    }

    // A field still being typed in is left first, so that its check sets what it names.
    SetActiveControl(nullptr);
    // An empty field becomes null, which keeps it apart from a typed 0 and spares the lookup
    // below.
    const QVariant banco = edtBanco->IsEmpty() ? QVariant() : QVariant(qint64(edtBanco->Value()));
    if (banco.isNull() || BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                                     QStringLiteral("CODIGO_BANCO"), QString(), banco)
                              .isNull())
        aviso(QStringLiteral("Banco inválido! Verifique!"), edtBanco);
    // The typed number must be an account of the bank, and so must the account the title will
    // carry: an exit left earlier may hold another bank's account of the same number.
    QVariantMap parametros{
        {QStringLiteral("CODIGO_BANCO"), banco},
        {QStringLiteral("NUMERO_CONTA"),
         edtContaCorrente->IsEmpty() ? QString() : QString::number(qint64(edtContaCorrente->Value()))},
        {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), v_sequencial_conta_corrente}};
    // FiltroEmpresa also adds its own bindings to the map, so it must run before the query
    // receives the parameters. Its text goes straight after the last condition of the WHERE.
    const QString filtro = FiltroEmpresa(parametros, OrigemCampo("CODIGO_EMPRESA_LOCAL"));
    auto conta = ConsultaComParametros(QStringLiteral(R"(SELECT C.NUMERO_CONTA
  FROM TARVO_FIN.CONTA_CORRENTE C
  JOIN TARVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA
 WHERE A.CODIGO_BANCO = :CODIGO_BANCO
   AND C.NUMERO_CONTA = :NUMERO_CONTA
   AND C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE)") +
                                           filtro,
                                       parametros);
    // No row covers several refusals at once: an empty number, an account of another bank, a
    // number that does not match the held sequential, or an account outside the company filter.
    if (conta->IsEmpty())
        aviso(QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!"),
              edtContaCorrente);

    // The new title takes what the old one still owes: with nothing owed there is no title to make.
    const bool atualizado = cxRadioGroupValor->ItemIndex() == 1;
    // The same choice picks the amount checked here and the "VT" or "VA" sent to the package, so
    // the two must stay in step.
    auto devido = ConsultaComParametros(
        atualizado ? QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:T) FROM DUAL")
                   : QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:T) FROM DUAL"),
        {{QStringLiteral("T"), OrigemCampo("CHAVE")}});
    // The comparison is made in whole cents to keep floating point residue out of it: 0.004 gives
    // 0.4, rounds to 0 and is refused, while 0.01 gives 1 and passes. A negative balance is
    // refused too.
    if (std::llround(devido->Fields(0)->AsFloat() * 100) <= 0)
        aviso(receivables::RecusaValorTitulo(), cxRadioGroupValor);

    // Optional codes left empty go to the package as null, not as 0.
    auto codigo = [](const ui::NumericEdit* e) {
        return e->IsEmpty() ? QVariant() : QVariant(qint64(e->Value()));
    };
    const QDate vencimento = edtDataVencimento->Date();
    // The account travels as its sequential, not as the number typed; the account query above has
    // just proved that both name the same row. A missing due date goes as null, a given one as the
    // start of that day.
    ExecutaBloco(QStringLiteral(R"(BEGIN
  TARVO_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(:p_sequencial_titulo_receber, :p_numero_titulo,
    :p_conta_contabil, :p_especie_cobranca, :p_banco, :p_conta_corrente, :p_data_vencimento, :p_origem_processo,
    :p_tipo_valor);
END;)"),
                 {{QStringLiteral("p_sequencial_titulo_receber"), OrigemCampo("CHAVE")},
                  {QStringLiteral("p_numero_titulo"), edtTitulo->Text()},
                  {QStringLiteral("p_conta_contabil"), codigo(edtContaContabil)},
                  {QStringLiteral("p_especie_cobranca"), codigo(edtEspecieCobranca)},
                  {QStringLiteral("p_banco"), banco},
                  {QStringLiteral("p_conta_corrente"), v_sequencial_conta_corrente},
                  {QStringLiteral("p_data_vencimento"),
                   vencimento.isValid() ? QVariant(vencimento.startOfDay()) : QVariant()},
                  {QStringLiteral("p_origem_processo"), v_origem_processo},
                  {QStringLiteral("p_tipo_valor"),
                   atualizado ? QStringLiteral("VT") : QStringLiteral("VA")}});
    // The key shown to the user comes from the row read back, since the block returns nothing.
    ReabreGerado();
    if (Q_TituloReceberGerado->IsEmpty())
        return;
    ui::MessageDlg(
        QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") +
            Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString(),
        ui::mtInformation, {ui::mbOK});
    Estado(true);
}

// The query is reopened before the window is shown, so that its values are current. This window
// must be the owner: the details window takes its data source from there.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_detalheClick()
{
    ReabreGerado();
    UsaELibera(F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza, this,
               [](TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza& visualiza) { visualiza.ShowModal(); });
}

QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TipoParametrizacao(double ATituloReceber)
{
    return TipoRemessaTitulo(ATituloReceber);
}

// The road depends on what exists. Without a slip the options window opens; with one, a remittance
// type of "PM" or "PA" goes through the service, and any other type opens the slip stored in the
// database.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_imprimeClick()
{
    // The detail is held by a QPointer and may be gone; the company's sales parameters are then
    // not loaded and the value option below gets false.
    if (m_detalhe) {
        m_detalhe->Q_ParametrosVenda->Close();
        m_detalhe->Q_ParametrosVenda->ParamByName(QStringLiteral("codigo_empresa"))->Value =
            OrigemCampo("CODIGO_EMPRESA");
        m_detalhe->Q_ParametrosVenda->Open();
    }
    ReabreGerado();
    if (Q_TituloReceberGerado->IsEmpty())
        return;
    db::Query& novo = *Q_TituloReceberGerado;
    auto campo = [&novo](const char* c) { return novo.FieldByName(QLatin1String(c)); };
    const double chave = campo("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    Q_VerificaBoleto->Close();
    Q_VerificaBoleto->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = chave;
    Q_VerificaBoleto->Open();

    if (Q_VerificaBoleto->IsEmpty()) {
        // A correspondent account takes precedence over the title's own: with correspondent 45 and
        // own account 12, account 45 is checked.
        const double conta = campo("SEQ_CONTA_CORRESPONDENTE")->IsNull()
                                 ? campo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat()
                                 : campo("SEQ_CONTA_CORRESPONDENTE")->AsFloat();
        if (!VerificaHomologacaoBoleto(campo("NUMERO_CONTA")->AsString(), true, conta,
                                       campo("ID_ESPECIE_COBRANCA")->AsFloat()))
            return;
        // The order of the tests matters: the window must exist and the query hold a row before
        // the field is read.
        const bool travaValor =
            m_detalhe && !m_detalhe->Q_ParametrosVenda->IsEmpty() &&
            m_detalhe->Q_ParametrosVenda->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))
                    ->AsInteger() == 1;
        UsaELibera(F_Titulo_Receber_Novo_Detalhe_Boleto, this,
                   [&](TF_Titulo_Receber_Novo_Detalhe_Boleto& opcoes) {
                       // Both settings must precede ShowModal, which does not return until the
                       // window closes.
                       opcoes.setSequencialTitulo(chave);
                       opcoes.habilitaOpcaoValorDocumento(travaValor);
                       opcoes.ShowModal();
                   });
        return;
    }

    const QString remessa = TipoParametrizacao(chave);
    if (remessa == QLatin1String("PM") || remessa == QLatin1String("PA")) {
        // The service hands back the slip it registered: the title goes to it first.
        Q_ParametrosPlugBoleto->Close();
        Q_ParametrosPlugBoleto->Open();
        Q_Obs_Banco->Close();
        Q_Obs_Banco->Open();
        RegistrarBoletoPlugBoleto(*Q_ParametrosPlugBoleto, *Q_Obs_Banco, nullptr);
        // Opened after the registration, so that it reads the data as the registration left them.
        Q_SolicitaPlugBoleto->Close();
        Q_SolicitaPlugBoleto->Open();
        ImprimirLotePlugBoleto(*Q_SolicitaPlugBoleto, QStringLiteral("Print"), nullptr, QString());
        return;
    }

    // The second argument asks for the slip to be opened on screen, not sent to the printer. The
    // company comes from the withdrawn title.
    UsaELibera(F_eDocImpressaoBoleto, this, [&](TF_eDocImpressaoBoleto& gerador) {
        gerador.Empresa = OrigemCampo("CODIGO_EMPRESA").toDouble();
        gerador.ImprimeBoletoGerado(chave, true);
    });
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::fechaQueriesPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    Q_Obs_Banco->Close();
    Q_SolicitaPlugBoleto->Close();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormClose(ui::CloseAction& Action)
{
    TF_Consult_Form5::FormClose(Action);
    fechaQueriesPlugBoleto();
}
