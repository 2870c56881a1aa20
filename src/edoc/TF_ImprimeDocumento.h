#pragma once
// "Impressão de Documentos": the user picks a document model by its number, fills the
// parameters the model declares in the panel and previews or prints it. Callers produce a model
// without showing the window through VisualizaDocumentoSemTela / ImprimeDocumentoSemTela.
#include "framework/TF_Print_Form5.h"

#include <QPointer>
#include <QVariantMap>

class ModelosDocumento;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class Edit;
class GroupBox;
class Label;
class SpeedButton;
} // namespace ui

extern const QString kDocumentoNaoLocalizado; // "Atenção! Documento não localizado. ..."
extern const QString kInformeModelo;          // "Informe um modelo antes !!!"
extern const QString kDicaLista;              // the hint of a list field

class TF_ImprimeDocumento : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_ImprimeDocumento(QWidget* owner = nullptr);
    ~TF_ImprimeDocumento() override;

    ui::Label* lblModelo;
    ui::Edit* edtDocumento;
    ui::SpeedButton* btnDocumento;
    ui::Label* lblDocumento;
    ui::GroupBox* gbParametros;
    db::Query* Q_Reports;
    ModelosDocumento* Modelos;

    QString NovoDocumento;
    QString AntigoDocumento;

    void btnDocumentoClick();
    void edtDocumentoExit();
    void edtDocumentoKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void edtDocumentoChange();
    void edtDocumentoEnter();
    void gbParametrosEnter();
    // Sender: B_Visualiza or B_Imprime.
    void B_VisualizaClick(QObject* Sender);
    void B_VisualizaClick() override;
    void B_ImprimeClick() override;
    void FormCreate() override;
    void FormClose(ui::CloseAction& action) override;

    // Params: panel field name -> value (a date as QDate, a list as lines joined by line breaks).
    void VisualizaDocumentoSemTela(double ID, const QVariantMap& Params, QObject* Sender);
    void ImprimeDocumentoSemTela(double ID, const QVariantMap& Params, QObject* Sender);

    void MontaParametros(double modelo);
    void LimpaParametros();
    QString RetornaSQLPesquisa(double modelo, const QString& nome);
    void PesquisaParametroClick(const QString& nome);
    void PesquisaListaClick(const QString& nome);
    void ParametroExit(const QString& nome);
    void ParametroKeyDown(const QString& nome, int& Key);
    void AtribuiParametros(QChar tipo);

private:
    double modeloAtual() const;
    void semTela(double ID, const QVariantMap& Params, QObject* Sender);
    // Panel values bound to a lookup's named parameters; list lines under their keys.
    QVariantMap valoresDoPainel(const QString& sql) const;
    void gravaListas() const;
};

extern QPointer<TF_ImprimeDocumento> F_ImprimeDocumento;
