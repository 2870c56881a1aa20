#pragma once
// The criteria filter of the newer list windows: rows of connector, column, operator and
// values become the WHERE block of the main query between its markers. Every value is bound
// as a parameter; the new statement is tried before the main query is reopened with it.
#include "platform/ui/Form.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class DataSource;
class Query;
class UpdateSql;
enum class FieldType;
} // namespace db

namespace ui {
class BevelLine;
class DBComboBox;
class DBEdit;
class DbGrid;
class Label;
class Panel;
class SpeedButton;
class ToolBar;
} // namespace ui

// One parameter of a statement as the filters hand it on: value, name and data type.
struct TParametroFiltro
{
    QVariant Valor;
    QString Nome;
    db::FieldType Tipo;
};

// A criteria row as the dialog reads it.
struct CriterioFiltro
{
    QString Conector;
    QString Campo;
    QString Operador;
    QString Valor1;
    QString Valor2;
};

// The WHERE block of a criteria set: its lines and the values to bind. Date columns (named
// in camposData) take dd/mm/yyyy dates through TO_DATE; a date that cannot be read is
// reported in dataInvalida and leaves the block incomplete.
struct BlocoFiltro
{
    QStringList linhas;
    QVector<TParametroFiltro> valores;
    bool dataInvalida = false;
};
BlocoFiltro MontaBlocoFiltro(const QVector<CriterioFiltro>& criterios, const QStringList& camposData,
                             const QStringList& nomesOcupados);

class TF_FiltroGlobal2 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* owner = nullptr);
    ~TF_FiltroGlobal2() override;

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::Label* Label1;
    ui::Label* Label2;
    ui::Label* Label3;
    ui::Label* Label4;
    ui::DbGrid* DBCtrlGrid1;
    ui::DBComboBox* DBComboBox3;
    ui::DBComboBox* DBComboBox1;
    ui::DBComboBox* DBComboBox2;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit2;
    ui::Panel* DBNavigator1;
    ui::SpeedButton* B_InsereCriterio;
    ui::SpeedButton* B_ExcluiCriterio;
    db::Query* Q_Criterio;
    db::UpdateSql* Upd_Criterio;
    db::DataSource* DS_Criterio;
    db::Query* QryTeste;

    QVector<TParametroFiltro> ParametersValues;
    QString CampoDefault;
    bool OK = false;

    // Shows the dialog for the main query; on OK rewrites and reopens it and sets OK.
    void Filtro(db::Query& MTable);

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    void FormKeyPress(QChar& Key) override;

    // The operators of the criteria rows, as their list shows them.
    static QStringList Operadores();

private:
    void Q_CriterioNewRecord();
    void OperadorAlterado();
    void AjustaValores();
    void Aplica(db::Query& MTable, const QStringList& linhasSQL);
    QVector<CriterioFiltro> LeCriterios();
};
