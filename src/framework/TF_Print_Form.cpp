/*
 * Gives report windows their view, print and exit commands and keeps a second click from starting
 * a report while one is still running. The constructor assigns the click handlers, then FormCreate
 * moves the view and print handlers into member variables and puts a guarding wrapper on each
 * button. Both wrappers share one flag, so a running preview also blocks printing, and the
 * reverse.
 */
#include "framework/TF_Print_Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

// Call it once per button, after its real handler is set: a second call with the same eventoFilho
// would store the wrapper as its own child, and the flag would then stop the real handler from
// ever running. A handler assigned later replaces the guard. The wrapper holds references, so the
// window, eventoFilho and the flag must live as long as it can be called.
void ProtegeCliqueDuplo(ui::Form& janela, ui::SpeedButton& botao, std::function<void()>& eventoFilho,
                        bool& botaoClicado)
{
    eventoFilho = botao.OnClick;
    botao.OnClick = [&janela, &eventoFilho, &botaoClicado] {
        // Comes before the flag is set, so an exception raised here cannot leave the buttons
        // blocked.
        janela.SetActiveControl(nullptr);
        // A handler that lets window messages run (progress, preview) can receive the second click.
        if (botaoClicado)
            return;
        botaoClicado = true;
        try {
            if (eventoFilho)
                eventoFilho();
        } catch (...) {
            // Without this reset, one failed report would leave every button sharing the flag
            // ignoring clicks.
            botaoClicado = false;
            throw;
        }
        botaoClicado = false;
    };
}

TF_Print_Form::TF_Print_Form(QWidget* owner) : TF_Global_Form(owner)
{
    SetCaption(QStringLiteral("Relatorio"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    KeyPreview = true;

    B_Visualiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                      QStringLiteral("Exibe o relatório no vídeo"));
    B_Visualiza->OnClick = [this] { B_VisualizaClick(); };
    B_Imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprime o relatório"));
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fecha a tela"));
    B_Sair->OnClick = [this] { B_SairClick(); };

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Visualiza1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                                  QKeySequence(Qt::CTRL | Qt::Key_L));
    Imprime1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape);
    SetPopupMenu(PopupMenu1);
}

void TF_Print_Form::FormCreate()
{
    ui::ProcessMessages();
    ProtegeCliqueDuplo(*this, *B_Visualiza, EventoVisualizaFilho, BotaoClicado);
    ProtegeCliqueDuplo(*this, *B_Imprime, EventoImprimeFilho, BotaoClicado);
}

void TF_Print_Form::FormShow()
{
    // Runs at each show, so buttons disabled during an earlier use come back enabled.
    B_Visualiza->SetEnabled(true);
    B_Imprime->SetEnabled(true);
}

void TF_Print_Form::FormKeyPress(QChar& key)
{
    ui::MoveOnEnter(*this, key, ui::EnterInMemo::NextControl);
}

void TF_Print_Form::B_SairClick()
{
    Close();
}

void TF_Print_Form::B_ConfiguraClick()
{
    ui::PrintRequest pedido;
    ui::PrintDialog(pedido);
}

void TF_Print_Form::ToolButton6Click()
{
    Close();
}
