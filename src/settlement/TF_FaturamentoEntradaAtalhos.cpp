/*
 * Supervisory shortcut panel of billing and the gate in front of it. AbreAtalhosFaturamento asks
 * for a login, checks the staff right of whoever logged in, sets the buttons for the entry point
 * and only then shows the panel. Showing it runs FormShow, which reads the company's parameters
 * and words the captions from them. Buttons and menu entries lead to the same handlers, which work
 * on the main window's current order or, for the rate, on the settlement query held in Q_Acerto.
 */
#include "settlement/TF_FaturamentoEntradaAtalhos.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "settlement/TF_CalculoFaturamentoEntrada.h"
#include "settlement/TF_FaturamentoDetalheSituacao.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_LoginFaturamento.h"

// Becomes null by itself when the panel is destroyed, so AbreAtalhosFaturamento can test it and
// return without asking for a login.
QPointer<TF_FaturamentoEntradaAtalhos> F_FaturamentoEntradaAtalhos;

TF_FaturamentoEntradaAtalhos::TF_FaturamentoEntradaAtalhos(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoEntradaAtalhos"));
    SetCaption(QStringLiteral("Atalhos para o Faturamento de Entrada"));
    // The panel is shown without blocking the windows it serves; these flags keep it above them
    // while the user works there.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(380, 230);
    // Left edge, width and height are fixed here, so callers choose only the top. The tops 56, 88,
    // 120 and 152 step by 32, which leaves 4 pixels between buttons 28 high.
    auto botao = [this](const char* nome, const QString& caption, const QString& hint, int top) {
        auto* b = new ui::SpeedButton(this, QString::fromLatin1(nome), caption, hint);
        b->SetBounds(12, top, 350, 28);
        return b;
    };
    SpeedButton3 = botao("SpeedButton3", QStringLiteral("&Visualiza Todos os Registros"),
                         QStringLiteral("Visualiza Todos os Registros"), 56);
    SpeedButton5 = botao("SpeedButton5", QStringLiteral("&Insere Acerto Real"),
                         QStringLiteral("Insere Acerto Real"), 88);
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("&Recalcular Acerto sobre a Pauta"), QString(), 120);
    SpeedButton4 = botao("SpeedButton4", QStringLiteral("Visualiza &Alíquota "), QString(), 152);
    CheckBox1 =
        new ui::CheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("&Utilizar 2.3 para a Alíquota "));
    CheckBox1->SetBounds(12, 190, 350, 20);
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };

    // The menu keeps its shortcuts also while a button is disabled for the entry point.
    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    VisualizaTodos1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("VisualizaTodos1"),
                         QStringLiteral("&Visualiza Todos os Registros"), QKeySequence(Qt::CTRL | Qt::Key_T));
    InsereAcertoReal1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("InsereAcertoReal1"),
                         QStringLiteral("&Insere Acerto Real"), QKeySequence(Qt::CTRL | Qt::Key_R));
    RecalcularAcerto1 = new ui::MenuItem(PopupMenu1, QStringLiteral("RecalcularAcerto1"),
                                         QStringLiteral("&Recalcular Acerto Sobre a Pauta"),
                                         QKeySequence(Qt::CTRL | Qt::Key_F));
    VisualizaAliquota1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("VisualizaAliquota1"),
                         QStringLiteral("Visualiza Alíquota Funrural"), QKeySequence(Qt::CTRL | Qt::Key_A));
    Utilizar1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Utilizar1"),
                                 QStringLiteral("&Utilizar 2.2 para Alíquota Funrural"),
                                 QKeySequence(Qt::CTRL | Qt::Key_U));
    // These entries call the button handlers directly and stay live when AjustaBotoes disables a
    // button. A handler that needs a current row must therefore test for it itself: Ctrl+R with an
    // empty list reaches SpeedButton5Click, which returns.
    VisualizaTodos1->OnClick = [this] { SpeedButton3Click(); };
    InsereAcertoReal1->OnClick = [this] { SpeedButton5Click(); };
    RecalcularAcerto1->OnClick = [this] { SpeedButton2Click(); };
    VisualizaAliquota1->OnClick = [this] { SpeedButton4Click(); };
    SetPopupMenu(PopupMenu1);
    PopupMenu3->AttachTo(this);

    Q_Parametros = new db::Query(this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros->SQL =
        QStringLiteral("SELECT * FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    AddComponent(Q_Parametros, ui::ComponentKind::Query);
}

void TF_FaturamentoEntradaAtalhos::FormShow()
{
    TF_Single_Form5::FormShow();
    // The current order's company comes first, then the one chosen in the combo, which is 0 when
    // none is chosen. Without a main window the value stays an empty QVariant.
    QVariant empresa;
    db::Query* lista = F_FaturamentoEntrada ? F_FaturamentoEntrada->MainTable : nullptr;
    if (lista && lista->Active() && !lista->IsEmpty())
        empresa = lista->FieldByName(QStringLiteral("Empresa"))->Value();
    else if (F_FaturamentoEntrada)
        empresa = F_FaturamentoEntrada->EmpresaSelecionada();
    // Closed and reopened on each show, because the current order may belong to another company
    // than last time.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Parametros->Open();
    // A company without a parameter row gets an empty description, so the captions below end after
    // "Alíquota".
    const QString descricao =
        Q_Parametros->IsEmpty() ? QString()
                                : Q_Parametros->FieldByName(QStringLiteral("DESCRICAO_FUNRURAL"))->AsString();
    CheckBox1->SetCaption(QStringLiteral("&Utilizar 2.3 para a Alíquota ") + descricao);
    SpeedButton4->SetCaption(QStringLiteral("Visualiza &Alíquota ") + descricao);
    const bool aliquotaDesconto =
        !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("UTILIZA_ALIQUOTA_DESCONTO"))->AsInteger() == 1;
    // The tick follows the order only while a settlement is open and the company uses the discount
    // rate: Funrural 1 clears it, 0 sets it. In other cases it keeps its earlier state.
    if (AcertoAberto && aliquotaDesconto && lista && lista->Active() && !lista->IsEmpty())
        CheckBox1->SetChecked(lista->FieldByName(QStringLiteral("Funrural"))->AsInteger() != 1);
}

// Principal and Pesquisa enable the list actions, ItemAcerto the recalculation and the rate.
// Acerto matches neither test, so it leaves all four buttons disabled.
void TF_FaturamentoEntradaAtalhos::AjustaBotoes(OrigemAtalhos origem)
{
    const bool principal = origem == OrigemAtalhos::Principal || origem == OrigemAtalhos::Pesquisa;
    const bool item = origem == OrigemAtalhos::ItemAcerto;
    SpeedButton3->SetEnabled(principal);
    SpeedButton5->SetEnabled(principal);
    SpeedButton2->SetEnabled(item);
    SpeedButton4->SetEnabled(item);
}

void TF_FaturamentoEntradaAtalhos::SpeedButton3Click()
{
    if (!F_FaturamentoEntrada)
        return;
    ui::CheckBox* todos = F_FaturamentoEntrada->CheckBox1;
    // Flipped before the search starts, so that Pesquisa runs with the new tick; a second click
    // turns it back and searches again.
    todos->SetChecked(!todos->Checked());
    F_FaturamentoEntrada->Pesquisa();
}

void TF_FaturamentoEntradaAtalhos::SpeedButton5Click()
{
    // The real settlements of the main window's current order.
    if (!F_FaturamentoEntrada || !F_FaturamentoEntrada->MainTable->Active() || F_FaturamentoEntrada->MainTable->IsEmpty())
        return;
    MostraFaturamentoDetalheSituacao(F_FaturamentoEntrada->MainTable, F_FaturamentoEntrada->EmpresaSelecionada());
}

void TF_FaturamentoEntradaAtalhos::SpeedButton2Click()
{
    MostraCalculoFaturamentoEntrada();
}

void TF_FaturamentoEntradaAtalhos::SpeedButton4Click()
{
    // Q_Acerto goes null if the settlement's query is destroyed, so it is tested before its state,
    // and its state before any field is read.
    if (!AcertoAberto || !Q_Acerto || !Q_Acerto->Active() || Q_Acerto->IsEmpty())
        return;
    const QString descricao =
        Q_Parametros->Active() && !Q_Parametros->IsEmpty()
            ? Q_Parametros->FieldByName(QStringLiteral("DESCRICAO_FUNRURAL"))->AsString()
            : QString();
    // The rate as the user reads numbers, with a decimal comma.
    db::Field* aliquota = Q_Acerto->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"));
    // A null rate leaves the text blank, which keeps it distinct from a rate of zero.
    const QString texto =
        aliquota->IsNull() ? QString() : db::NumberText(aliquota->AsFloat(), QLatin1Char(','));
    ui::MessageDlg(QStringLiteral("Alíquota ") + descricao + QStringLiteral(": ") + texto, ui::mtInformation,
                   {ui::mbOK});
}

void AbreAtalhosFaturamento(OrigemAtalhos origem)
{
    if (!F_FaturamentoEntradaAtalhos)
        return;
    bool conectou = false;
    QString usuario;
    ui::CreateForm(F_LoginFaturamento);
    // Frees the login form on each way out of the function: cancelled login, missing right or
    // panel shown. As libera lives until the function returns, the form still exists while its
    // results are read below.
    struct Libera
    {
        ~Libera()
        {
            if (F_LoginFaturamento)
                F_LoginFaturamento->Free();
        }
    } libera;
    F_LoginFaturamento->ShowModal();
    conectou = F_LoginFaturamento->conectou;
    usuario = F_LoginFaturamento->current_user;
    // A login that did not succeed ends here without a message; only a missing right is reported.
    if (!conectou)
        return;
    // The right is checked again for the user who has just typed the password.
    if (!PodeLiberarAcerto(usuario)) {
        ui::MessageDlg(QStringLiteral("Usuário sem permissão para esta operação!"), ui::mtWarning,
                       {ui::mbOK});
        return;
    }
    // Set before Show, so the panel never appears with the buttons of the previous entry point.
    F_FaturamentoEntradaAtalhos->AjustaBotoes(origem);
    // From the main window or its search panel, the row handler is run as if the user had just
    // moved to the current order. The two settlement origins skip it.
    if (origem != OrigemAtalhos::Acerto && origem != OrigemAtalhos::ItemAcerto && F_FaturamentoEntrada &&
        F_FaturamentoEntrada->MainTable->Active())
        F_FaturamentoEntrada->MainTableAfterScroll();
    F_FaturamentoEntradaAtalhos->Show();
}
