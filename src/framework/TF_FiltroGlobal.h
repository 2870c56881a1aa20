#pragma once
// The criteria filter of the older list windows: a criterion text that the user types or
// composes with the operator buttons, and an order list. The criterion is read by a small
// grammar (listed fields; the buttons' operators, LIKE, BETWEEN, IN with a list of literals,
// IS [NOT] NULL; NOT, parentheses, E/OU; text, number and TO_DATE literals); its literals are
// bound as parameters of the new statement, never written into it, and anything outside the
// grammar is refused with the dialog's filter error.
#include "framework/TF_FiltroGlobal2.h"
#include "platform/Errors.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QStringList>
#include <QVector>

class QListWidget;

namespace db {
class Query;
}

namespace ui {
class BevelLine;
class CheckBox;
class GroupBox;
class Label;
class Memo;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
class ToolBar;
} // namespace ui

// A criterion outside the grammar; the text says where.
class ErroCriterio : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

// A criterion in SQL form: fields quoted, each literal a parameter.
struct CriterioSQL
{
    QString texto;
    QVector<TParametroFiltro> valores;
};
// Reads a criterion over the fields named in campos; parameters are called FILTRO_n, skipping
// the names in nomesOcupados. Throws ErroCriterio.
CriterioSQL TraduzCriterio(const QString& criterio, const QStringList& campos,
                           const QStringList& nomesOcupados);

// The platform's comma text of a list: items with blanks, commas or quotes in double quotes.
QString ParaCommaText(const QStringList& itens);
QStringList DeCommaText(const QString& texto);

class TF_FiltroGlobal : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* owner = nullptr);
    ~TF_FiltroGlobal() override;

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet1;
    ui::Label* Label1;
    QListWidget* ListFieldWhere;
    ui::Label* Label2;
    ui::Memo* MemoWhere;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    ui::GroupBox* GroupBox1;
    ui::SpeedButton* B_Igual;
    ui::SpeedButton* B_Diferente;
    ui::SpeedButton* B_Menor;
    ui::SpeedButton* B_Maior;
    ui::SpeedButton* B_MenorIgual;
    ui::SpeedButton* B_MaiorIgual;
    ui::SpeedButton* B_AbreParenteses;
    ui::SpeedButton* B_FechaParenteses;
    ui::SpeedButton* B_E;
    ui::SpeedButton* B_OU;
    ui::SpeedButton* B_Iniciado;
    ui::SpeedButton* B_Contendo;
    ui::SpeedButton* B_Finalizado;
    ui::SpeedButton* B_Periodo;
    ui::TabSheet* TabSheet2;
    ui::Label* Label3;
    QListWidget* ListFieldOrder;
    ui::Label* Label4;
    QListWidget* ListFieldOrderSelect;
    ui::CheckBox* ckDesc;
    ui::SpeedButton* B_adiciona;
    ui::SpeedButton* B_Remove;
    db::Query* Query1;

    db::Query* MTable = nullptr;
    QString StrWhere;
    QString SQLCommand;
    QString ResultCommand;
    // The parameters the statement needs: the main query's, then, after OK, those of the
    // new statement (the criterion's values included).
    QVector<TParametroFiltro> ParametersValues;
    int ParametersCount = 0;
    QString Valor;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    // The new SQL text (the main query's own when cancelled). Oculto computes it from the
    // current criterion, order and extra condition without showing the dialog.
    QString Filtro(db::Query& MainTable, bool Oculto);
    QString Expressao(const QString& titulo, const QString& operador);
    QString ExpressaoLike(int opcao);

    // The order list as comma text, and setting it from one.
    QString OrdemCommaText() const;
    void SetOrdemCommaText(const QString& texto);

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    void FormKeyPress(QChar& Key) override;

private:
    void Acrescenta(const QString& pedaco);
    QString CampoSelecionado() const;
    QString Literal(const QString& campo, const QString& valor);
    void Periodo();
    void Adiciona();
    void Remove();
    void ExecutaOK();
};

extern QPointer<TF_FiltroGlobal> F_FiltroGlobal;
