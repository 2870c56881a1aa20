#pragma once
// The search dialog with an order column; one instance for the module's life. It hides a
// ROWID column and takes a search's single hit as the user's choice.
#include "framework/TF_PesquisaGlobal2.h"

class TF_PesquisaGlobal5 : public TF_PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;
    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Localizar1;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    BotaoRadio* RadioMaiuscula;
    BotaoRadio* RadioMinuscula;
    BotaoRadio* RadioIdentico;
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Localiza;

    // ResultField and DefaultField count the columns from 1, ROWID included; DefaultOperator
    // counts from 1. OrderField, when given, orders the rows. Null when cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    QString Predicado(const QString& operador, const QString& valor);
    void B_LocalizaClick();
    void Localizar1Click();
    void Word_SearchChange();
    void DBGrid1TitleClick(ui::Column& column);
    void FormActivate() override;

protected:
    void QueryAfterOpen() override;

private:
    QString m_valorPredicado;
    bool m_pesquisando = false;
};

extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
