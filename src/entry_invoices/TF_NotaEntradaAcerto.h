#pragma once
// "Detalhes do Acerto": a settlement linked by hand to an entry invoice, edited on the detail
// window's settlement row. The detail window saves it and writes what follows from it; the lots
// of the settlement are written at once, after the settlement row is saved.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class DBText;
class DbGrid;
class Label;
class MenuItem;
class PageControl;
class PopupMenu;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_NotaEntradaDetalhe;

// The business base of the settlement dialog.
class TCF_NotaEntradaAcerto : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_NotaEntradaAcerto(QWidget* owner = nullptr);
};

class TF_NotaEntradaAcerto : public TCF_NotaEntradaAcerto
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaAcerto(QWidget* owner = nullptr);

    ui::DBText* DBTextData;
    ui::DBText* DBTextUsuario;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetGeral;
    ui::DBEdit* DBEdit29;
    ui::SpeedButton* SpeedButton27;
    ui::DBEdit* DBEdit1;
    ui::SpeedButton* SpeedButton28;
    ui::DBText* DBTextPropriedade;
    ui::Label* LabelAliquotaFunrural;
    ui::DBEdit* DBEdit40;
    ui::DBEdit* DBEditIcmsOrigem;
    ui::DBEdit* DBEditSubtotal;
    ui::Label* LabelFunrural;
    ui::DBEdit* DBEditFunrural;
    ui::DBEdit* DBEditAdiantamento;
    ui::DBEdit* DBEditLiquido;
    ui::DBEdit* DBEdit39;
    ui::SpeedButton* SpeedButton29;
    ui::SpeedButton* SpeedButton1;
    ui::Label* LabelDespesa;
    ui::DBEdit* DBEdit2;
    ui::DBEdit* DBEditDataIcms;
    ui::DBEdit* DBEditEspecieIcms;
    ui::DBEdit* DBEditCidadeIcms;
    ui::TabSheet* TabSheetLotes;
    ui::DbGrid* DBGridLotes;
    ui::SpeedButton* SpeedButton31;
    ui::SpeedButton* SpeedButton30;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* VisualizadadosReais1;
    db::Query* Q_AcertoLote;
    db::DataSource* DS_AcertoLote;

    // The detail window whose settlement row this dialog edits.
    void Vincula(TF_NotaEntradaDetalhe& detalhe);
    void FormShow() override;
    void SpeedButton27Click();
    void SpeedButton29Click();
    void SpeedButton1Click();
    void SpeedButton31Click();
    void SpeedButton30Click();
    // Shows or hides the Funrural rate and the expenses, for staff with the settlement right who
    // type their own password again; each use goes to the audit log.
    void VisualizadadosReais1Click();

private:
    QPointer<TF_NotaEntradaDetalhe> m_detalhe;
    QVariant Valor(const char* campo) const;
    // The settlement row saved and back in edit, so that lots can name it.
    void GravaAcerto();
    void ReabreLotes();
};

// The producer-invoice numbers of a settlement's comma-separated list, blanks left out.
QStringList NumerosNotaProdutor(const QString& lista);
// "coluna IN (:p0, ...)" over bind names made here, the numbers placed in binds; empty for none.
QString FiltroNumerosNotaProdutor(const QString& coluna, const QStringList& numeros, const QString& prefixo,
                                  QVariantMap& binds);

extern QPointer<TF_NotaEntradaAcerto> F_NotaEntradaAcerto;
