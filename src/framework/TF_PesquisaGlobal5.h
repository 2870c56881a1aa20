#pragma once
// The search dialog with an order column; one instance for the module's life. It hides a
// ROWID column and takes a search's single hit as the user's choice.
#include "framework/TF_PesquisaColuna.h"

#include <QVariantMap>
#include <functional>

class TF_PesquisaGlobal5 : public TF_PesquisaColuna
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;

    // ResultField and DefaultField count the columns from 1, ROWID included; DefaultOperator
    // counts from 1. OrderField, when given, orders the rows. Params bind the SQL's own named
    // parameters for every search of this showing. Null when cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField, const QVariantMap& Params = {});

    QString Predicado(const QString& operador, const QString& valor);
    // Runs after the standard handling of every opening; a caller sets it for one search and
    // clears it afterwards.
    std::function<void()> AposAbrir;
    void B_LocalizaClick() override;
    void Localizar1Click() override;
    void Word_SearchChange() override;
    void DBGrid1TitleClick(ui::Column& column);
    void FormActivate() override;

protected:
    void QueryAfterOpen() override;

private:
    QString m_valorPredicado;
    bool m_pesquisando = false;
};

extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
