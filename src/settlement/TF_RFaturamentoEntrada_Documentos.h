#pragma once
// The financial documents of a settlement's payment lines, one page per line with two copies
// ("1ª Via" above; "2ª Via" marked "Cópia" below): the promissory note and the receipt. The
// window fills one DocumentoLinha per payment line; the texts arrive ready to print.
#include "printouts/TCF_RFaturamentoEntradaReciboRelatorio.h"

#include <QVector>
#include <memory>

namespace print {
class TableData;
}

enum class TipoDocumentoFinanceiro { NotaPromissoria, Recibo };

struct EmpresaDocumento
{
    QString razaoSocial, filial, cidadeCep, inscricaoEstadual, fone, cnpj, cidade, cidadeUf;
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
};

// The lead-in of a receipt copy (1 or 2) before the invoice reference, from the number of
// payment lines, the settlement's net value, the invoice value and the sum printed so far
// including this line; empty when no case holds for that copy.
QString InicioReferenciaRecibo(int via, int linhas, double liquido, double valorNota, double acumulado,
                               bool espanhol);

class TR_DocumentosFinanceiros : public TCF_RFaturamentoEntradaReciboRelatorio
{
    Q_OBJECT
public:
    TR_DocumentosFinanceiros(QWidget* owner, TipoDocumentoFinanceiro tipo, const EmpresaDocumento& empresa,
                             const EmitenteDocumento& emitente, const QVector<DocumentoLinha>& linhas);
    ~TR_DocumentosFinanceiros() override;

private:
    // One copy's place on the page: its labels and named fields drawn from its top.
    struct Via
    {
        print::ReportBand& band;
        int via;
        double topo;
        void Fixo(const QRectF& r, const QString& texto, double pontos, bool negrito, Qt::Alignment a) const;
        void Campo(const char* nome, const QRectF& r, double pontos, bool negrito, Qt::Alignment a) const;
        void Moldura() const;
    };

    void MontaNota(print::ReportBand& band, int via, double topo);
    void MontaRecibo(print::ReportBand& band, int via, double topo);
    void Preenche(print::ReportBand& band);
    void CarregaLogotipo();

    TipoDocumentoFinanceiro m_tipo;
    EmpresaDocumento m_empresa;
    EmitenteDocumento m_emitente;
    QVector<DocumentoLinha> m_linhas;
    std::unique_ptr<print::TableData> m_dados;
    int m_atual = 0;
    bool m_logoLido = false;
    QImage m_logo;
};
