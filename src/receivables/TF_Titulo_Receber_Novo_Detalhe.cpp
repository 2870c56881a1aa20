#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

QPointer<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
    SetCaption(QStringLiteral("Detalhes do Título a Receber"));
    resize(800, 600);
    DS_Titulo_Receber = F_Titulo_Receber_Novo ? F_Titulo_Receber_Novo->DS_Titulo_Receber : nullptr;
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    ToolBar1->AddControl(ToolButton1);
    b_parcela = new ui::SpeedButton(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"),
                                    QStringLiteral("Gera as parcelas do Título"));
}

void TF_Titulo_Receber_Novo_Detalhe::FormShow()
{
    // Callers may show the window on a row they put in insert or edit themselves.
    if (F_Titulo_Receber_Novo)
        MainTable = F_Titulo_Receber_Novo->Q_Titulo_Receber;
    TF_DetailGrid2::FormShow();
}

void TF_Titulo_Receber_Novo_Detalhe::AbreConsultasDoTitulo() {}
