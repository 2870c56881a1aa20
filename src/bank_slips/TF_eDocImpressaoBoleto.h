#pragma once
// The slip generator: a window that is never shown and holds the slip queries and the public
// slip operations. Callers create it into F_eDocImpressaoBoleto, set its fields, put the
// document keys into TARVO.CLAUSULA_IN, call one operation and release it. It brings stored
// slips back to files to show, print or merge them, queues the customer's slip e-mail and
// holds the duplicate report of invoices paid by duplicate.
#include "framework/TFilter.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace db {
class Query;
}
namespace print {
class QueryData;
class Report;
} // namespace print

class TF_eDocImpressaoBoleto : public TFilter
{
    Q_OBJECT
public:
    explicit TF_eDocImpressaoBoleto(QWidget* owner = nullptr);
    ~TF_eDocImpressaoBoleto() override;

    // Public fields the callers set.
    double Empresa = 0;
    int Imprimir = 1;    // 1: merged slips go to the printer; 0: they are opened
    int Faturamento = 0; // not 0: the final merged print of a generation run is skipped
    // Set by the receivable-title windows: refusals raise instead of showing a box.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;

    db::Query* Q_Boleto;           // the title's current stored slip
    db::Query* Q_ModoEmissao;      // the user's choice of viewing or printing
    db::Query* Q_EnviaEmailBoleto; // whether the title's company e-mails slips
    db::Query* qryDadosEmail;      // what the slip e-mail says of the title
    db::Query* qryEntidade;        // the customer's finance addresses
    db::Query* Q_NFeTitulo;        // the title's authorised NF-e
    db::Query* Q_Duplicata;        // duplicates of the invoices under key 8
    std::unique_ptr<print::QueryData> ppBDEPpDuplicata;
    std::unique_ptr<print::Report> ppRpDuplicata;

    // Writes the title's current slip into the window's temporary folder and returns the full
    // name; empty when there is none or it cannot be written.
    QString carregarBoleto(double SequencialTitulo);
    // Shows or prints the title's current slip; false when there is none or it cannot be written.
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    // Merges the files into "Merge.pdf" and shows or prints it; false when the merge fails.
    bool ImprimeBoletosGerados(const QStringList& Boletos);

    // Queues the e-mail of the title's slip with the file Caminho, or with its stored slip when
    // Caminho is empty. False when the queue refused it or when the e-document manager was told
    // that the sender or the recipients are missing; true otherwise.
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);

    // The folder of this window inside the temporary folder: slips and merges of two windows
    // never meet. Created when first needed; empty when it cannot be created.
    QString PastaTemporaria();
    // The last merged file of ImprimeBoletosGerados.
    QString ArquivoMesclado;

    // Limits the e-document manager's missing-address log to one entry per generator window;
    // cleared whenever a generator window is created.
    static bool EmailNaoConfiguradoAvisado;

private:
    void CriaDuplicata();
    // Opens or prints through the desktop, logging what keeps it from happening.
    void AbreOuImprime(const QString& arquivo, bool visualizar);
    std::unique_ptr<QTemporaryDir> m_pasta;
};

extern QPointer<TF_eDocImpressaoBoleto> F_eDocImpressaoBoleto;

// The name a stored slip is written under: the file-name part of the stored name, made safe
// for the file system; when that is blank, "Tit" + the title's number + the digits of the
// date and time + ".pdf".
QString NomeArquivoBoleto(const QString& nomeArquivo, double SequencialTitulo, const QDateTime& agora);
