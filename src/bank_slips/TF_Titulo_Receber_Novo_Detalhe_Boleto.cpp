/*
 * Asks for the base date, value option and justification of one receivable title's slip, then
 * views, prints or e-mails it. FormCreate must run first, as it creates the generator the buttons
 * use and saves the query text restored later; setSequencialTitulo must come before FormShow,
 * which looks up the title's parameters. Viewing and printing share VisualizaOuImprime, which goes
 * through the PlugBoleto service or the local generator depending on the title's remittance type.
 * NovoBoletoGerado remembers that the local generator has already made the slip, and
 * ImpressaoBoletoPelaTelaTituloReceber switches error handling from dialogs to batch behaviour.
 */
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "bank_slips/NossoNumeroTitulo.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "framework/ClausulaIn.h"
#include "bank_slips/PlugBoleto.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPalette>

QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto> F_Titulo_Receber_Novo_Detalhe_Boleto;

namespace {

const QString kInformeDataBase =
    QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.");

void Aviso(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral(".:: Advertência ::."), ui::MB_OK | ui::MB_ICONWARNING);
}

// The colours come from the application palette, not the control's own, so switching back to
// editable restores the normal background after the control has been greyed.
void Cor(QWidget& controle, bool editavel)
{
    QPalette p = controle.palette();
    p.setColor(QPalette::Base, editavel ? QApplication::palette().color(QPalette::Base)
                                        : QApplication::palette().color(QPalette::Button));
    controle.setPalette(p);
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(QWidget* owner)
    : TF_Print_Form5(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"));
    SetCaption(QStringLiteral("Impressão Boleto"));
    resize(420, 250);
    // The source of the current time is held in a replaceable member, and Hoje reads it on each
    // call, so date rules follow the server's day and not the workstation's.
    DataHoraServidor = [] { return RetornaDataHoraServidor(); };

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alClient);
    lblDataBase = new ui::Label(Panel1, QStringLiteral("lblDataBase"), QStringLiteral("Data Base"));
    lblDataBase->SetBounds(12, 12, 120, 18);
    edtDataBase = new ui::DateEdit(Panel1, QStringLiteral("edtDataBase"));
    edtDataBase->SetBounds(12, 32, 110, 22);
    lblValorDocumento =
        new ui::Label(Panel1, QStringLiteral("lblValorDocumento"), QStringLiteral("Valor Documento"));
    lblValorDocumento->SetBounds(150, 12, 160, 18);
    rdgValorDocumento = new ui::RadioGroup(Panel1, QStringLiteral("rdgValorDocumento"));
    rdgValorDocumento->SetItems({QStringLiteral("Valor Original"), QStringLiteral("Valor Em Aberto"),
                                 QStringLiteral("Valor Atualizado")});
    rdgValorDocumento->SetBounds(150, 30, 250, 84);
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->OnClick = [this] { rdgValorDocumentoClick(); };
    lblJustificativa =
        new ui::Label(Panel1, QStringLiteral("lblJustificativa"), QStringLiteral("Justificativa"));
    lblJustificativa->SetBounds(12, 120, 160, 18);
    mmJustificativa = new ui::Memo(Panel1, QStringLiteral("mmJustificativa"));
    mmJustificativa->SetBounds(12, 140, 388, 60);

    // The e-mail setting belongs to the company that owns the title, hence the join through the
    // title instead of a company parameter.
    qryParametrosFinanceiro = CriaConsulta(
        this, QStringLiteral("qryParametrosFinanceiro"),
        QStringLiteral("SELECT P.ENVIAR_EMAIL_BOLETO FROM TARVO_FIN.PARAMETROS P, TARVO_FIN.TITULO_RECEBER T "
                       "WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
                       "AND T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"));
    // Parameters are filled in the BeforeOpen handlers of these queries, so each opening takes the
    // title, date and option valid at that moment; code that reopens a query need not bind them
    // again.
    qryParametrosFinanceiro->BeforeOpen = [this](db::Query&) { qryParametrosFinanceiroBeforeOpen(); };
    Q_ParametrosPlugBoleto =
        CriaConsulta(this, QStringLiteral("Q_ParametrosPlugBoleto"), SqlParametrosPlugBoleto(false));
    Q_ParametrosPlugBoleto->BeforeOpen = [this](db::Query&) { Q_ParametrosPlugBoletoBeforeOpen(); };
    Q_Obs_Banco = CriaConsulta(this, QStringLiteral("Q_Obs_Banco"), SqlObsBanco());
    Q_Obs_Banco->BeforeOpen = [this](db::Query&) { Q_Obs_BancoBeforeOpen(); };
    Q_SolicitaPlugBoleto =
        CriaConsulta(this, QStringLiteral("Q_SolicitaPlugBoleto"), SqlSolicitaPlugBoleto());
    Q_SolicitaPlugBoleto->BeforeOpen = [this](db::Query&) { Q_SolicitaPlugBoletoBeforeOpen(); };
    // The enabled state is tested again here, so a click signalled while FormShow has the button
    // disabled does nothing.
    B_Envia->OnClick = [this] {
        if (B_Envia->Enabled())
            B_EnviaClick();
    };
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::~TF_Titulo_Receber_Novo_Detalhe_Boleto() = default;

// Both flags start false, so a caller that wants batch behaviour must set
// ImpressaoBoletoPelaTelaTituloReceber after this call.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate()
{
    TF_Print_Form5::FormCreate();
    NovoBoletoGerado = false;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->vMostrouTelaImpressaoBoleto = false;
    F_eDocImpressaoBoleto = new TF_eDocImpressaoBoleto(this);
    F_eDocImpressaoBoleto->FormCreate();
    // Keeps the query text as first built; RestauraSQLPlugBoleto puts it back before each
    // reopening.
    FSQLPlugBoleto = Q_ParametrosPlugBoleto->SQL.Text();
}

QDate TF_Titulo_Receber_Novo_Detalhe_Boleto::Hoje()
{
    return DataHoraServidor().date();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow()
{
    TF_Print_Form5::FormShow();
    // A value choice the caller locked before showing keeps its base date empty.
    if (!edtDataBase->ReadOnly())
        edtDataBase->SetDate(Hoje());
    mmJustificativa->SetText(QString());
    // Returning to the original value also keeps rdgValorDocumentoClick from moving the date, as
    // it acts only on index 2.
    rdgValorDocumento->SetItemIndex(0);
    qryParametrosFinanceiro->Close();
    qryParametrosFinanceiro->Open();
    // When the title's company has no parameter row, sending is treated as switched off, and the
    // button is hidden as well as disabled.
    const bool envia = !qryParametrosFinanceiro->IsEmpty() &&
                       qryParametrosFinanceiro->FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO"))->AsInteger == 1;
    B_Envia->SetEnabled(envia);
    B_Envia->SetVisible(envia);
    // View, print, send, the separator and exit, each right after the previous one.
    auto* linha = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // All five buttons leave the layout before being put back at positions 0 to 4. Inserting while
    // some still held their old places would shift the indexes and could mix up the order.
    for (QWidget* w : {static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
                       static_cast<QWidget*>(B_Envia), static_cast<QWidget*>(ToolButton1),
                       static_cast<QWidget*>(B_Sair)})
        linha->removeWidget(w);
    int i = 0;
    for (QWidget* w : {static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
                       static_cast<QWidget*>(B_Envia), static_cast<QWidget*>(ToolButton1),
                       static_cast<QWidget*>(B_Sair)})
        linha->insertWidget(i++, w);
    linha->activate();
}

// List 10 is emptied first so that it holds only this title; otherwise the previous title would
// stay in the selection when the dialog is reused.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double vSequencialTitulo)
{
    SequencialTitulo = vSequencialTitulo;
    LimpaClausulaIn(10);
    InsereClausulaIn(10, SequencialTitulo);
}

// Locking clears the date and makes it read-only, and that read-only state is what FormShow and
// VisualizaOuImprime later test: the first then leaves the date empty, the second skips the date
// and justification checks. Both directions return the option to the original value.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::DestravaDataBase(bool editavel)
{
    if (editavel)
        edtDataBase->SetDate(Hoje());
    else
        edtDataBase->SetDate(QDate());
    edtDataBase->SetReadOnly(!editavel);
    Cor(*edtDataBase, editavel);
    edtDataBase->SetTabStop(editavel);
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->SetEnabled(editavel);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool habilitar)
{
    // True locks the choice: the slip carries the original value.
    DestravaDataBase(!habilitar);
}

// Acts on the dialog held by the global pointer, not on the object it is called through, and does
// nothing when no dialog exists. Besides the date and value option it locks the justification.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(bool habilitar)
{
    auto* janela = F_Titulo_Receber_Novo_Detalhe_Boleto.data();
    if (!janela)
        return;
    janela->DestravaDataBase(habilitar);
    janela->mmJustificativa->SetEnabled(habilitar);
    Cor(*janela->mmJustificativa, habilitar);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::qryParametrosFinanceiroBeforeOpen()
{
    qryParametrosFinanceiro->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = SequencialTitulo;
}

// The value option goes in as the radio index: 0 original, 1 open, 2 updated value. Reordering the
// items would change what the query receives.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_ParametrosPlugBoletoBeforeOpen()
{
    Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("DATA_BASE"))->Value = edtDataBase->Date();
    Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("OPCAO_VALOR"))->Value = rdgValorDocumento->ItemIndex();
    Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("TITULO_RECEBER"))->Value = SequencialTitulo;
}

// Bank and account come from the current row of Q_ParametrosPlugBoleto, so that query must be open
// and positioned before this one is opened.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_Obs_BancoBeforeOpen()
{
    Q_Obs_Banco->ParamByName(QStringLiteral("BANCO"))->Value =
        QVariant(Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value);
    Q_Obs_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value =
        QVariant(Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_SolicitaPlugBoletoBeforeOpen()
{
    Q_SolicitaPlugBoleto->ParamByName(QStringLiteral("TITULO_RECEBER"))->Value = SequencialTitulo;
}

QDate TF_Titulo_Receber_Novo_Detalhe_Boleto::VencimentoOriginal()
{
    // The title's own row: the list's current row is this title when the list opened it, and
    // the complementary-slip window opens the dialog without the list.
    db::Query q;
    q.SQL = QStringLiteral("SELECT DATA_VENCIMENTO_ORIGINAL FROM TARVO_FIN.TITULO_RECEBER "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = :T");
    q.ParamByName(QStringLiteral("T"))->Value = SequencialTitulo;
    q.Open();
    // A null date means the title was not found; callers then fall back to today's date as the
    // limit.
    return q.IsEmpty() ? QDate() : QDateTime(q.Fields(0)->AsDateTime).date();
}

// Only the updated value (index 2) needs a date to calculate to. The later of due date and today
// is proposed: due on the 20th and today the 10th gives the 20th, while due on the 5th gives the
// 10th. The user can still change it, so ValidaDataBase checks again before output.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick()
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const QDate vencimento = VencimentoOriginal();
    const QDate hoje = Hoje();
    edtDataBase->SetDate(vencimento.isValid() && vencimento >= hoje ? vencimento : hoje);
}

// Applies the same limit as rdgValorDocumentoClick, with a message that tells which date was the
// limit. With the due date on the 20th and today the 10th, a base of the 15th is refused; with the
// due date on the 5th, the 15th passes. Options 0 and 1 are not checked.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ValidaDataBase()
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const QDate vencimento = VencimentoOriginal();
    const QDate hoje = Hoje();
    const QDate base = edtDataBase->Date();
    QString erro;
    if (vencimento.isValid() && vencimento >= hoje) {
        if (base < vencimento)
            erro = QStringLiteral("A Data Base não pode ser menor que a data de vencimento!");
    } else if (base < hoje) {
        erro = QStringLiteral("A Data Base não pode ser menor que a data corrente!");
    }
    if (erro.isEmpty())
        return;
    ui::MessageBox(erro, Caption(), ui::MB_OK | ui::MB_ICONINFORMATION);
    // The user has already seen the message, so Abort only stops the operation; VisualizaOuImprime
    // handles it apart from other errors and shows nothing more.
    throw platform::Abort();
}

QString TF_Titulo_Receber_Novo_Detalhe_Boleto::TipoRemessaTitulo()
{
    // The leading :: selects the free function; without it the method would name itself.
    return ::TipoRemessaTitulo(SequencialTitulo);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::AbreQueriesPlugBoleto()
{
    // The order matters: Q_Obs_Banco takes its parameters from the row Q_ParametrosPlugBoleto has
    // just loaded.
    for (db::Query* q : {Q_ParametrosPlugBoleto, Q_Obs_Banco, Q_SolicitaPlugBoleto}) {
        q->Close();
        q->Open();
    }
}

// Changing the text and reopening also refreshes the rows, which VisualizaOuImprime relies on
// after new bank numbers have been generated.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::RestauraSQLPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    Q_ParametrosPlugBoleto->SQL = FSQLPlugBoleto;
    Q_ParametrosPlugBoleto->Open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick()
{
    VisualizaOuImprime(true);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_ImprimeClick()
{
    VisualizaOuImprime(false);
}

// Serves both a user at the dialog and a batch started from the title list. At the dialog, a
// refusal or error ends in Abort and the window stays open. In a batch, errors are recorded
// against the title and the window closes, so the caller can go on.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::VisualizaOuImprime(bool visualizar)
{
    TF_eDocImpressaoBoleto& gerador = *F_eDocImpressaoBoleto;
    gerador.ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
    // In a batch the dialog may have served another title before, so the mark is cleared and the
    // slip is generated anew. At the dialog it is kept, and a second view or print reuses the slip
    // already made.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        NovoBoletoGerado = false;

    // A locked date means the original value is used with no base date, so neither the date nor a
    // justification is demanded.
    if (!edtDataBase->ReadOnly()) {
        QString aviso;
        if (edtDataBase->IsEmpty())
            aviso = kInformeDataBase;
        else if (mmJustificativa->Text().length() < 10)
            aviso = QStringLiteral(
                "ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
        if (!aviso.isEmpty()) {
            Aviso(aviso);
            if (ImpressaoBoletoPelaTelaTituloReceber)
                return;
            throw platform::Abort();
        }
    }

    const QDate dataBase = edtDataBase->IsEmpty() ? QDate() : edtDataBase->Date();
    // The list form receives the same choices when it exists. An empty base date is passed on as
    // an invalid date and time, not as today.
    if (F_Titulo_Receber_Novo) {
        F_Titulo_Receber_Novo->ImprimeVisualiza = visualizar ? QStringLiteral("V") : QStringLiteral("I");
        F_Titulo_Receber_Novo->ImpressaoBoletoDataBase = dataBase.startOfDay();
        F_Titulo_Receber_Novo->ImpressaoBoletoJustificativa = mmJustificativa->Text();
        F_Titulo_Receber_Novo->ImpressaoBoletoValorDocumento = rdgValorDocumento->ItemIndex();
    }
    gerador.Imprimir = visualizar ? 0 : 1;

    try {
        // Placed inside the try so that a refused date follows the same batch or dialog handling
        // as later failures.
        ValidaDataBase();
        const QString remessa = TipoRemessaTitulo();
        // These two remittance types are registered with the PlugBoleto service; the others are
        // produced by the local generator further down.
        if (remessa == QLatin1String("PM") || remessa == QLatin1String("PA")) {
            AbreQueriesPlugBoleto();
            RestauraSQLPlugBoleto();
            const QString nosso = Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString;
            // A lone "." counts as no number, just like an empty field. Each row then gets its
            // number, and the query is reopened because the rows already loaded still carry the
            // old value.
            if (nosso.isEmpty() || nosso == QLatin1String(".")) {
                // A failure reaches the caller: a slip must not be registered without its number.
                for (Q_ParametrosPlugBoleto->First(); !Q_ParametrosPlugBoleto->Eof(); Q_ParametrosPlugBoleto->Next())
                    GeraNossoNumero(qint64(
                        Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat));
                RestauraSQLPlugBoleto();
            }
            // The steps depend on each other: registration comes first, the request query is
            // reopened so that it is read after it, the service is consulted for those rows, and
            // only then is the batch opened or printed.
            RegistrarBoletoPlugBoleto(*Q_ParametrosPlugBoleto, *Q_Obs_Banco, nullptr);
            Q_SolicitaPlugBoleto->Close();
            Q_SolicitaPlugBoleto->Open();
            ConsultarBoletoPlugBoleto(*Q_SolicitaPlugBoleto, QStringLiteral("FINANCEIRO"),
                                      QStringLiteral("TITULOS_RECEBER"), mmJustificativa->Text());
            ImprimirLotePlugBoleto(*Q_SolicitaPlugBoleto,
                                   visualizar ? QStringLiteral("Open") : QStringLiteral("Print"), nullptr, QString());
            // The detail's slip list shows the slip the service handed back.
            if (F_Titulo_Receber_Novo_Detalhe && F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto) {
                F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto->Close();
                F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto->Open();
            }
        } else if (NovoBoletoGerado)
            gerador.ImprimeBoletoGerado(SequencialTitulo, visualizar);
        else
            NovoBoletoGerado = gerador.GerarBoleto(QStringLiteral("M"),
                                                   visualizar ? QStringLiteral("V") : QStringLiteral("I"),
                                                   rdgValorDocumento->ItemIndex(), dataBase,
                                                   mmJustificativa->Text(), true, true, false);
        // From here on the slip exists with the chosen value, so the option is frozen; showing the
        // dialog again does not unlock it, but DestravaDataBase with true does.
        rdgValorDocumento->SetEnabled(false);
        if (ImpressaoBoletoPelaTelaTituloReceber) {
            // The detail window learns from this flag whether the generator met a homologation
            // divergence; it is passed on after success here and after an error below.
            if (F_Titulo_Receber_Novo_Detalhe)
                F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = gerador.VDivergenciaHomologacao;
            if (visualizar)
                Close();
            else
                B_Sair->Click();
        }
    } catch (const platform::Abort&) {
        // Outside a batch the Abort travels on to whoever triggered the click.
        if (!ImpressaoBoletoPelaTelaTituloReceber)
            throw;
        // A refusal already shown: the batch goes on with the next title.
        Close();
    } catch (const std::exception& e) {
        // The platform's own exceptions carry a QString message, which keeps accents intact; for
        // others the what() text is read in the local encoding.
        const QString mensagem = dynamic_cast<const platform::Exception*>(&e)
                                     ? static_cast<const platform::Exception&>(e).message()
                                     : QString::fromLocal8Bit(e.what());
        // The failure is stored with the title in the list's inconsistencies and not rethrown, so
        // one bad title does not stop the batch or wait for a user to close a message.
        if (ImpressaoBoletoPelaTelaTituloReceber) {
            if (F_Titulo_Receber_Novo_Detalhe)
                F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = gerador.VDivergenciaHomologacao;
            if (F_Titulo_Receber_Novo)
                F_Titulo_Receber_Novo->InsereInconsistencia(SequencialTitulo, mensagem);
            Close();
            return;
        }
        ui::MessageBox(mensagem, Caption(), ui::MB_OK | ui::MB_ICONERROR);
        throw platform::Abort();
    }
}

// If this dialog has already generated the slip, only the notification is created. Otherwise the
// slip is generated first, after checking date and justification, with mode "N" in place of the
// "V" or "I" used for viewing and printing.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick()
{
    TF_eDocImpressaoBoleto& gerador = *F_eDocImpressaoBoleto;
    if (NovoBoletoGerado) {
        if (gerador.GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
            ui::MessageBox(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"), Caption(),
                           ui::MB_OK | ui::MB_ICONINFORMATION);
        else
            ui::MessageBox(QStringLiteral("Não foi possível gerar a notificação. Verifique se o email do "
                                          "destinatário para o tipo Financeiro está preenchido!"),
                           Caption(), ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    if (edtDataBase->IsEmpty()) {
        Aviso(kInformeDataBase);
        throw platform::Abort();
    }
    if (mmJustificativa->Text().length() < 10) {
        Aviso(QStringLiteral(
            "ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique."));
        throw platform::Abort();
    }
    // The slip is made without its own e-mail: the notification below is the one the customer gets
    // (made with it too, the customer was mailed the slip twice).
    NovoBoletoGerado = gerador.GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), rdgValorDocumento->ItemIndex(),
                                           edtDataBase->Date(), mmJustificativa->Text(), true, false, false);
    // Without a slip there is nothing to notify about. The mark stays false, so the next click
    // goes through generation again.
    if (!NovoBoletoGerado)
        return;
    // The slip stays marked as generated even if this fails, so another click retries only the
    // notification and does not make a second slip.
    if (gerador.GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
        ui::MessageBox(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"), Caption(),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
    else
        ui::MessageBox(QStringLiteral("Falha ao gerar Notificação de Envio de E-mail."), Caption(),
                       ui::MB_OK | ui::MB_ICONERROR);
}
