#pragma once
// The operations of document models shared by the windows that produce them: the model's
// queries built as named components of the window, word-processor copies filled per master
// row in a private temporary folder, shown with the desktop's program or printed by the
// installation's office program, and report models through the stored-template loader.
#include "platform/print/ReportTemplate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace db {
class Query;
}
namespace print {
class QueryData;
class Report;
} // namespace print

extern const QString kTituloAdvertencia;  // ".:: Advertência ::."
extern const QString kTituloAviso;        // ".:: Aviso ::."
extern const QString kProcessoConcluido;  // "Processo Concluído!"
extern const QString kSemSoftwareModelo;  // no office program for word-processor models
extern const QString kAcessoModeloOffice; // the model file cannot be written, read or filled
extern const QString kInicioOffice;       // the office program cannot be started
extern const QString kProblemasModelo;    // "Problemas ao buscar o modelo. ..."

// "OPENOFFICE" when an office program for ODT/DOCX is configured and present, else "NENHUM".
QString VerificaSoftwareInstalado();

class ModelosDocumento : public QObject
{
    Q_OBJECT
public:
    // The components are created as children of `janela`, named as the windows name them.
    explicit ModelosDocumento(QWidget* janela);
    ~ModelosDocumento() override;

    // The private temporary folder, ending with a separator (made by the first production).
    QString DiretorioTemp;
    // The filled copies of the current production, in order.
    QStringList DocOpenOffice;
    std::unique_ptr<print::Report> CurrentReport;
    print::PipelineData Pipelines;
    // Run after the queries are created (kind 'D' or 'R'); the general window gives the panel's
    // values here.
    std::function<void(QChar tipo)> AtribuiParametros;

    // Starting "closes" the previous production: its copies are forgotten, never saved over.
    void IniciaOpenOffice();
    void FechaAplicativos();

    // Data queries of the model as "RBqry_" + NOME with "RBds_" + NOME (and pipelines "RBpp_" +
    // NOME for 'R'), masters first; each named parameter typed and defaulted from the model.
    void CriaConsultas(QChar tipo, double modelo);
    void LiberaConsultas(double modelo);
    db::Query* Consulta(const QString& nome) const; // "RBqry_" + nome, null when absent

    // The model row is the current row of `Q_Reports` (all columns of TARVO.MODELO_DOCUMENTO).
    // Writes the stored file and fills it; the copies land in DocOpenOffice. Raises on failure.
    void VisualizaOpenOffice(db::Query& Q_Reports);
    // Fills a copy per master row; no master query: the model itself, unfilled, once.
    void PreencheDocumento(double modelo, const QString& arquivo);

    // Preview: the copies opened with the desktop's program. Print: the print dialog, then every
    // copy handed to the office program as many times as copies were asked. A failure is shown
    // and false returned; a cancelled dialog prints nothing and returns false.
    bool VisualizaModelo(db::Query& Q_Reports);
    bool ImprimeModelo(db::Query& Q_Reports);

    void CriaRelatorio();
    // Loads the template of the model row, runs AtribuiParametros('R'), opens the queries.
    void PreparaRelatorio(db::Query& Q_Reports);
    void VisualizaRelatorio(db::Query& Q_Reports);
    void ImprimeRelatorio(db::Query& Q_Reports);

private:
    // Data queries of a model: NOME and the master's NOME, masters first.
    struct ConsultaModelo
    {
        QString nome;
        QString comando;
        QString mestre;
    };
    QList<ConsultaModelo> consultasDoModelo(double modelo) const;
    void abreConsultas(double modelo);

    QWidget* m_janela;
    std::map<QString, std::unique_ptr<print::QueryData>> m_dados; // the pipelines "RBpp_" + NOME
};
