#pragma once
// The slip object the slip windows fill property by property: beneficiary, its bank account,
// payer, guarantor and the title's data. It answers the bar code and typed line (the numbers
// come from BoletoCodigo) and renders the slip on A4: payer's receipt above, compensation slip
// below with the bars.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace print {
class Report;
struct PrintSetup;
} // namespace print

struct DadosCampoLivre;

enum TTipoOcorrencia { toRemessaRegistrar, toRemessaBaixar, toRemessaAlterarVencimento };
enum TAceiteDocumento { adSim, adNao };
enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TImprimeComprovanteEntrega { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEspecieDocumento {
    edRecibo,
    edDuplicataMercantil,
    edDuplicataMercantialIndicacao,
    edDuplicataServico,
    edNotaPromissoria,
    edFatura,
    edOutros
};
enum TEmissaoBoleto { ebClienteEmite, ebBancoEmite };

struct TgbEndereco
{
    QString Rua;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString Estado; // 2 characters
    QString CEP;    // 8 characters
};

struct TgbBanco
{
    QString Codigo;
};

struct TgbContaBancaria
{
    TgbBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString PostoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString BancoCorrespondente;
    QString CodigoAgenciaCorrespondente;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString CIP;
    QString TipoConta;
    QString UsoBanco;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
    QString BoletoResponsabilidade;
    int ImprimirDigitoBoleto = 0;   // 1: the our-number is printed with its digit
    int NossoNumeroRegraPadrao = 0; // 1: NossoNumero is a counter the bank's rule completes
};

struct TgbPessoa
{
    QString Nome;
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    TgbEndereco Endereco;
};

struct TgbCedente : TgbPessoa
{
    QString RazaoSocial;
    QString EnderecoCedente;
    QString CodigoConvenio;
    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;
    TgbContaBancaria ContaBancaria;
};

// The bar code of a filled slip.
struct TgbCodigoBarra
{
    QString Codigo; // 44 digits
    QString GetLinhaDigitavel() const; // "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE"
};

class TgbTitulo
{
public:
    // Design-time values.
    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;

    TgbCedente Cedente;
    TgbPessoa Sacado;
    TgbPessoa SacadoAvalista;

    QString NossoNumero;
    QString NumeroDocumento;
    QString Carteira;
    QDateTime DataProcessamento;
    QDateTime DataDocumento;
    QDateTime DataVencimento;
    QDateTime DataAbatimento;
    QDateTime DataDesconto;
    double ValorDocumento = 0;
    double ValorDescontoAbatimento = 0;
    double ValorAbatimento = 0;
    double ValorDesconto = 0;
    double ValorMoraJuros = 0;
    QStringList Instrucoes;
    int Parcela = 0;
    QString DataJuliana;
    int GeraObsevacaoPadraoVariaveis = 0; // 1: lines for interest, discount and abatement are added

    // Where "I" and Imprimir send the slip, and where "V" shows it: the system's printer and the
    // preview window unless a caller (a test) puts its own.
    std::function<void(print::Report&, const print::PrintSetup&)> Impressora;
    std::function<void(print::Report&)> Visualizador;

    // Back to the design-time values; the printer and viewer stay.
    void Reset();

    // The our-number the slip carries (completed by the bank's rule when asked), its digit and
    // the text of its box.
    QString NossoNumeroCompleto() const;
    QString DigitoNossoNumero() const;
    QString NossoNumeroImpresso() const;

    TgbCodigoBarra GetCodigoBarra() const;
    QString GetLinhaDigitavel() const;

    // The instruction lines the slip prints: the given lines, then, when asked, the standard
    // lines of interest, discount and abatement.
    QStringList LinhasInstrucao() const;

    // Renders the slip into a new PDF under a unique name in a private temporary folder;
    // Operacao "I" also prints it, "V" also shows it, any other letter only writes the file.
    // `arquivo` receives the file's full name, `MensagemInstrucao` the instruction lines printed.
    void GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QString& arquivo,
                  QStringList& MensagemInstrucao);
    // Prints the slip.
    void Imprimir();

    // The slip's pages, laid out (what GerarPDF writes and Imprimir prints).
    void Monta(print::Report& relatorio) const;

private:
    DadosCampoLivre Dados() const;
};
