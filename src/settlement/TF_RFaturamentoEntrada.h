#pragma once
// "Imprime Documentos Financeiros": the promissory notes, rural promissory notes or receipts of
// the settlement in hand in the settlement window, one page per payment line, previewed or sent
// to the printer chosen first.
#include "settlement/TCF_RFaturamentoEntrada.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>

class TF_FaturamentoDetalhe;

namespace print {
class Report;
struct PrintSetup;
} // namespace print
namespace ui {
class CheckBox;
}

// The producer's tax id on the documents: for country 5860 the entity's as stored; otherwise
// the property's own CNPJ, or the entity's number as a CPF up to 11 digits, else as a CNPJ.
QString CpfCnpjDocumento(int pais, const QString& cnpjPropriedade, const QString& cpfCnpjEntidade);

// Numbers ascending, runs of consecutive ones as "first a last", the rest joined by " e ".
QString ConcatenaNumeros(QList<qint64> numeros);

// Truncates to 2 decimals; the 0.0001 keeps 2.30 (stored a hair below) at 2.30.
double Truncar(double valor);

// "05 de Dezembro de 2026", Spanish months for country 5860; empty for an invalid date.
QString DataPorExtenso(const QDate& data, bool espanhol = false);

// The month and year of a due date as the notes print them ("Janeiro de 2027").
QString MesAnoPorExtenso(const QDate& data, bool espanhol = false);

class TF_RFaturamentoEntrada : public TCF_RFaturamentoEntrada
{
    Q_OBJECT
public:
    explicit TF_RFaturamentoEntrada(QWidget* owner = nullptr);

    // The settlement window, positioned on the settlement to print; set before showing.
    QPointer<TF_FaturamentoDetalhe> Faturamento;

    ui::CheckBox* cbContrato;
    ui::NumericEdit* NumEdit3; // nature of operation, hidden
    ui::Label* Label3;

    db::Query* Q_AcertoFormaPagamento;
    db::Query* Q_Empresa;
    db::Query* Q_Impressao_Nota;
    db::Query* Q_ContaFormaPagamento;
    db::Query* Q_GrupoEspecieOC;
    db::Query* Q_Parametros;

    bool v_utiliza_npr_contrato = false;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    // The payment-line values printed so far in the current document.
    double valor = 0;

    // Where a confirmed print goes; the report's own printing unless a caller replaces it.
    std::function<void(print::Report&, const print::PrintSetup&)> Impressora;

    void FormShow() override;
    void HabilitaBotao();
    void B_VisualizaClick() override;
    void B_ImprimeClick() override;

    // Published for the installation's printouts; the window's own documents do not use them.
    void ImprimeNota(double sequencialNotaEntrada);
    QString Concatena_NFP(double ordemCompra, double propriedadeRural, double entidade);
    int VerificaDestacaFunrural(double empresa, const QVariant& codigoEntidade);
    static double Truncar(double valor) { return ::Truncar(valor); }
    // Closes every open report preview.
    static void QRDestroi();

    // The day in words in the company's language.
    QString DiaExtenso(int dia) const;

private:
    void Imprime(bool impressora);
    // The ICMS group warning; false when the parameters lack it.
    bool GrupoIcmsConfigurado();
    void DefineNatureza();
    void AbrePorAcerto(db::Query* q);
    QVector<DocumentoLinha> LinhasDocumento(bool recibo);
    EmpresaDocumento Empresa() const;
    bool Espanhol() const { return m_pais == 5860; }
    // The rural note's model: 0 the first, any other the second.
    int ModeloNpr() const;

    double m_acerto = 0;
    double m_empresa = 0;
    double m_ordem = 0;
    int m_pais = 0;
};

extern QPointer<TF_RFaturamentoEntrada> F_RFaturamentoEntrada;
