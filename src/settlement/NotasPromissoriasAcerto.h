#pragma once
// The plain promissory notes of a settlement's price-table payment lines ('R'), as the
// calculation window and the real-settlement window print them: their queries, the filling of
// each note from the current row, the preview or print of the notes, and the windows' base.
#include "settlement/TCF_RFaturamentoEntrada.h"
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

#include "platform/ui/Form.h"

#include <QVector>
#include <functional>

class QWidget;

namespace db {
class Query;
}
namespace print {
class Report;
struct PrintSetup;
} // namespace print

// The calculation's 'R' lines (:ID_ACERTO), one row per line, newest first; the invoice
// columns come from the settlement's first invoice that is not a complement.
extern const char* const kSqlNotasCalculo;
// A real settlement's 'R' lines (:ID_ACERTO) with the order owner as payee.
extern const char* const kSqlNotasSituacao;
// The company row (:CODIGO_EMPRESA), plain and as the real-settlement window reads it.
extern const char* const kSqlEmpresaNotas;
extern const char* const kSqlEmpresaNotasSituacao;

// One note per row of the open payment-line query: the due line with the day in words, the
// amount in words in upper case between parentheses, the payee and the issue date.
QVector<DocumentoLinha> LinhasNotaPromissoria(db::Query& Q_AcertoFormaPagamento);
// The company block of the notes from the current row of the company query.
EmpresaDocumento EmpresaNotaPromissoria(db::Query& Q_Empresa);

// Where the print button's notes go once the printer is chosen.
using ImpressoraNotas = std::function<void(print::Report&, const print::PrintSetup&)>;
void ImprimeNaImpressora(print::Report& relatorio, const print::PrintSetup& setup);

// What the notes print: the company, the issuer (empty lines without one) and one note per line.
struct DadosNotas
{
    EmpresaDocumento empresa;
    EmitenteDocumento emitente;
    QVector<DocumentoLinha> linhas;
};

// The notes on the screen (imprimir false) or on the printer. Printing asks for the printer
// first, and a cancelled dialog reads and prints nothing; le reads what the notes print.
void EmiteNotasPromissorias(QWidget* owner, bool imprimir, const std::function<DadosNotas()>& le,
                            const ImpressoraNotas& impressora);

// A window printing those notes for one settlement: both buttons run the print; each window
// names its issuer and company.
class TCF_RNotasPromissorias : public TCF_RFaturamentoEntrada
{
    Q_OBJECT
public:
    TCF_RNotasPromissorias(QWidget* owner, double idAcerto, const char* sqlLinhas, const char* sqlEmpresa);

    db::Query* Q_AcertoFormaPagamento;
    db::Query* Q_Empresa;
    double IdAcerto;
    // Where the print button's notes go once the printer is chosen.
    ImpressoraNotas Impressora = ImprimeNaImpressora;

    void B_VisualizaClick() override;
    void B_ImprimeClick() override;

protected:
    // Read once the printer is known: empty lines without an issuer.
    virtual EmitenteDocumento EmitenteNotas() = 0;
    virtual QVariant EmpresaNotas() = 0;

private:
    void Imprime(bool impressora);
};
