#pragma once
// The financial documents of a settlement's payment lines, one page per line with two copies
// ("1ª Via" above; "2ª Via" marked "Cópia" below): the promissory note, the rural promissory
// note (first model) and the receipt. The window fills one DocumentoLinha per payment line; the
// texts arrive ready to print. The rural note's second model prints one payable title
// (TituloNotaRural) with an optional purchase contract on a second page.
#include "printouts/TCF_RFaturamentoEntradaReciboRelatorio.h"

#include <QVector>
#include <memory>

namespace print {
class TableData;
}

struct TituloNotaRural;

// The entry invoice's notes of a maturity (service and rural) mark their copies "1º Via"/"2º Via".
enum class TipoDocumentoFinanceiro {
    NotaPromissoria,
    Recibo,
    NotaPromissoriaRural,
    NotaPromissoriaRuralModelo2,
    NotaPromissoriaServico,
    NotaPromissoriaRuralEntrada
};

struct EmpresaDocumento
{
    QString razaoSocial, filial, cidadeCep, inscricaoEstadual, fone, cnpj, cidade, cidadeUf;
    // Country 5860: Spanish words and layout, registrations printed as stored.
    bool espanhol = false;
};

struct EmitenteDocumento
{
    QString nome, cpfCnpj, endereco;
};

struct DocumentoLinha
{
    QString chave;        // payable title key
    QString vencimento;   // dd/MM/yyyy
    QString textoVencimento; // "Trinta e Um dia(s) do mes de Janeiro de 2027"
    double valor = 0;
    QString cifra = QStringLiteral("R$");
    QString extenso;      // upper case between parentheses
    QString produtor, produtorCpfCnpj, produtorInscricao, produtorUf, produtorEndereco, produtorCidade;
    QString referencia[2]; // receipt: each copy's reference text; empty keeps the designed text
    QString emissao;
    // Rural note: head count, the order's species group and the invoice number.
    QString cabecas, grupoEspecie, notaEntrada;
    // Rural note of an entry invoice: the wording of the purchase (cabecas holds what was bought).
    QString compraReferente;
};

// The due text of the notes: the day in words, the connector of the language and the month and
// year ("Trece\t dia(s) del mes de ..." for country 5860).
QString TextoVencimento(int dia, const QString& mesAno, bool espanhol);

// The display format "00000000-0;0" of registrations: nine digits with the check digit apart
// ("281234560" -> "28123456-0"); any other text prints as stored.
QString MascaraInscricao(const QString& texto);

// The lead-in of a receipt copy (1 or 2) before the invoice reference, from the number of
// payment lines, the settlement's net value, the invoice value and the sum printed so far
// including this line; empty when no case holds for that copy.
QString InicioReferenciaRecibo(int via, int linhas, double liquido, double valorNota, double acumulado,
                               bool espanhol);

class TR_DocumentosFinanceiros : public TCF_RFaturamentoEntradaReciboRelatorio
{
    Q_OBJECT
public:
    // Payment lines of any kind but the second rural model, which prints a title instead (asked
    // for here, it prints the first model).
    TR_DocumentosFinanceiros(QWidget* owner, TipoDocumentoFinanceiro tipo, const EmpresaDocumento& empresa,
                             const EmitenteDocumento& emitente, const QVector<DocumentoLinha>& linhas);
    // The rural note's second model: one title, and the purchase contract on a second page when
    // asked for.
    TR_DocumentosFinanceiros(QWidget* owner, const TituloNotaRural& titulo, bool contrato);
    ~TR_DocumentosFinanceiros() override;

private:
    static constexpr double kAlturaVia = 138; // one copy, two to a page

    // One copy's place on the page: its labels and named fields drawn from its top.
    struct Via
    {
        print::ReportBand& band;
        int via;
        double topo;
        void Fixo(const QRectF& r, const QString& texto, double pontos, bool negrito, Qt::Alignment a) const;
        void Campo(const char* nome, const QRectF& r, double pontos, bool negrito, Qt::Alignment a) const;
        // The entry invoice's notes: masculine copy marks.
        bool notaEntrada = false;
        void Moldura() const;
        // Fills the copy's named field, when the layout has it.
        void Poe(const char* nome, const QString& texto) const;
    };

    void MontaNota(print::ReportBand& band, int via, double topo);
    void MontaRecibo(print::ReportBand& band, int via, double topo);
    // rotulosNotaEntrada: the entry invoice's rural note labels its lines and puts the phone last.
    void MontaEmpresa(const Via& v, bool rotulosNotaEntrada = false);
    void MontaCabecalhoRural(const Via& v, bool cifraFixa);
    void MontaNotaRural(print::ReportBand& band, int via, double topo);
    void MontaNotaRural2(print::ReportBand& band, int via, double topo);
    void MontaContrato();
    void MontaNotaRuralEntrada(print::ReportBand& band, int via, double topo);
    void PreencheNotaRuralEntrada(const Via& v, const DocumentoLinha& l);
    void Preenche(print::ReportBand& band);
    void PreencheNotaRural(const Via& v, const DocumentoLinha& l);
    void PreencheNotaRural2(print::ReportBand& band);
    void PreencheEmpresa(const Via& v, const EmpresaDocumento& empresa, bool mascara);
    // Each logo image reads the company logo once; one that cannot be read stays empty.
    const QImage& Logotipo(int imagem);

    TipoDocumentoFinanceiro m_tipo;
    EmpresaDocumento m_empresa;
    EmitenteDocumento m_emitente;
    QVector<DocumentoLinha> m_linhas;
    std::unique_ptr<print::TableData> m_dados;
    int m_atual = 0;
    bool m_logoLido[3] = {};
    QImage m_logo[3];
    std::unique_ptr<TituloNotaRural> m_titulo;
    std::unique_ptr<print::TableData> m_dadosContrato;
    std::unique_ptr<print::Report> m_contrato;
};
