/*
 * Adds the query buttons to the inherited tool bar and offers title sorting. Locate has a handler
 * here, while details, print and chart get theirs elsewhere, if at all.
 */
#include "framework/TF_Consult_Form5.h"

#include "framework/OrdenacaoTitulo.h"
#include "platform/ui/Controls.h"

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner) : TF_Single_Form5(owner)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->SetHint(QStringLiteral("Fechar a janela"));
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    // The call is virtual, so a descendant's override runs on the click.
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };
    b_detalhe = new ui::SpeedButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                    QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = new ui::SpeedButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                    QStringLiteral("Exibir o gráfico da consulta"));
    // Created but hidden; a descendant with a chart has to show it.
    b_grafico->SetVisible(false);
}

void TF_Consult_Form5::B_LocalizaClick()
{
    // Dropping the focus makes the active control finish its input, so a descendant calls this
    // before reading its search fields.
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(ui::Column& Column)
{
    OrdenaPelaColuna(Column);
}
