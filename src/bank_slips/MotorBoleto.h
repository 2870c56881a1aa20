#pragma once
// The slip engines' rules: filling the slip object from one row of the slip selection (bank
// code, beneficiary, wallet, values, payer and guarantor per bank), the observation template
// with its placeholders, the fixed instruction sentences, and the values the COM slip engine
// takes, printed on our own slip.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class TgbTitulo;

namespace db {
class Query;
}

// One row of a query by column name (any case); absent columns read as null.
class LinhaBoleto
{
public:
    LinhaBoleto() = default;
    explicit LinhaBoleto(const QVariantMap& valores);
    // The current record of an open query.
    static LinhaBoleto DaQuery(const db::Query& query);

    void Define(const QString& coluna, const QVariant& valor);
    QVariant Valor(const QString& coluna) const;
    bool Nulo(const QString& coluna) const;
    QString Texto(const QString& coluna) const; // null reads ""
    double Numero(const QString& coluna) const; // null reads 0
    int Inteiro(const QString& coluna) const;
    QDateTime Data(const QString& coluna) const; // null reads invalid

private:
    QHash<QString, QVariant> m_valores;
};

// The company of the slips (Q_DadosCedente), the parameters and the settings a run reads once.
struct ContextoBoleto
{
    QString Metodo_Faturamento; // CALCULO_FATURAMENTO
    QString Calculo_Mora;
    QString Calculo_Multa;
    int OpcaoValor = 0; // 0 original value, 1 open value, 2 updated value

    // Q_DadosCedente
    QString CEDENTE;
    QString CGC;
    QString ENDERECO;
    QString CEP;
    QString BAIRRO;
    QString CIDADE;
    QString UF;

    int DESCONTO_ABATIMENTO_BOLETO = 0; // sales parameters
    bool TemParametroFinanceiro = false;
    int IMPRIME_COMPROVANTE_ENTREGA = 0;
    QString CAMINHO_IMAGENS_COBREBEMX;
};

// Reads the settings, the parameters of `codigoEmpresa` and the company of the slips (under
// "METODO_E" companies 1 and 2 print as 3 and 4).
ContextoBoleto LeContextoBoleto(const QVariant& codigoEmpresa, int opcaoValor);
// The company of the slips from the current row of a Q_DadosCedente (nothing without a row).
void LeDadosCedente(ContextoBoleto& contexto, const db::Query& dadosCedente);

// Q_Observacao_Banco: the account's own template when it uses one, else the bank's.
struct ObservacaoBanco
{
    bool nula = true;
    QString OBSERVACAO_BOLETO;
    int GERAR_OBS_PADRAO_VARIAVEIS = 0;
};
ObservacaoBanco LeObservacaoBanco(const QVariant& banco, const QVariant& seqContaCorrente);

// What the COM slip engine is given for one title; our slip prints the same values.
struct DadosCobreBemX
{
    QString CodigoAgencia;       // agency, "-" and digit when there is one
    QString NumeroContaCorrente; // account "-" digit
    QString CodigoCedente;       // CODIGO_CEDENTE_FORMATADO, trimmed
    QString CaminhoImagens;      // ends with "\"
    QString ArquivoLogotipo;
    QString LayoutBoleto;
    QString HTMLReciboPersonalizado;
    QString NumeroDocumento;
    QString NomeSacado;
    QString CNPJSacado;
    QString CPFSacado;
    QString EnderecoSacado, BairroSacado, CidadeSacado, EstadoSacado, CepSacado;
    QString DataDocumento, DataProcessamento, DataVencimento; // "dd/mm/yyyy"
    double ValorDocumento = 0;
    double ValorJurosDiaAtraso = 0;
    double PercentualJurosDiaAtraso = 0;
    double ValorMultaAtraso = 0;
    double PercentualMultaAtraso = 0;
    double ValorDesconto = 0;
    QString InstrucoesCaixa;
    QString NossoNumero;
    // The component's mail header; nothing is mailed through it, so no server nor login is kept.
    QString Assunto;
    QString EmailFromEndereco;
    QString EmailFromNome;
};

// The rules of one slip run; the placeholder flags and the values of the homologation check
// belong to the title last filled.
class MotorBoleto
{
public:
    explicit MotorBoleto(ContextoBoleto contexto);

    // Fills the slip from the selection row, the row of the account's agencies and the
    // our-number. The slip starts from its design-time values for every title, so nothing of
    // a previous title (guarantor, species, address) is carried over.
    void PreencheBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const LinhaBoleto& agencia,
                        const QString& nossoNumero);

    // The instruction list (observation template and fixed sentences).
    void MontaInstrucoes(TgbTitulo& gbBoleto, const LinhaBoleto& linha);

    // The template with its placeholders replaced; `flag` is GERAR_OBS_PADRAO_VARIAVEIS. Sets the
    // two placeholder flags. A placeholder whose value cannot be read or formatted stays as it is.
    QString SubstituiObservacao(const QString& texto, int flag, const LinhaBoleto& linha, int opcaoValor);

    // The COM engine: checks the image folder and the our-number (refusals raise
    // platform::Exception with the message for the user), fills the slip with its values and
    // returns them.
    DadosCobreBemX PreencheCobreBemX(TgbTitulo& gbBoleto, const LinhaBoleto& linha,
                                     const LinhaBoleto& agencia, const QString& nossoNumero);
    // The same, then the slip is printed without preview.
    DadosCobreBemX ImprimeCobreBemX(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const LinhaBoleto& agencia,
                                    const QString& nossoNumero);

    ContextoBoleto Contexto;
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;
    QString V_DadosAgenciaBoleto;
    QString V_PostoAgencia;
    QString V_ObservacaoBoleto;
};

// The digits of a guarantor's CNPJ with at least 14 digits; "000000000000000" without digits.
QString CnpjAvalista(const QString& cnpj);

// What the slip fillings share.

// A code read as a whole number and written with the zeros of `largura` ("000000000"); a code
// that is not a number raises platform::Exception with the message for the user.
QString CodigoComZeros(const QString& codigo, int largura);

// The observation placeholders read of the title's own rows, in the order the templates replace
// them: "<numero nota>", "<numero pedido>" (of its first invoice and order), "<codigo cliente>",
// "<codigo agente>"; and the value of one of them for a title ("" when it has none).
QStringList MarcasTitulo();
QString ValorMarcaTitulo(const QString& marca, const QVariant& titulo);

// The wallet a slip prints, by bank, registration and the wallet's print code.
QString CarteiraBoleto(const LinhaBoleto& linha, const QString& metodoFaturamento);
// Payment place (the bank's, else Itaú's sentence for 341, else the customer's city), due and
// Julian dates, instalment, identifier, registration and the bank code (107 and 741 as 237).
void PreencheCabecalhoBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha);
// The account's number, digit, type, correspondent bank, bank use, digit printing and CIP, the
// acceptance, bank 453's contract, the company as the beneficiary through correspondent 320,
// the beneficiary's address of HSBC's unregistered collection, and the agencies (`agencia`).
void PreencheContaBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const LinhaBoleto& agencia,
                         const ContextoBoleto& contexto);
// Discount or abatement by billing method, and the daily interest ("METODO_C": a percentage of
// the value).
void PreencheValoresBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const QString& metodoFaturamento,
                           const QString& calculoMora);
// The payer's address (postal code of 8 and state of 2 characters).
void PreencheEnderecoSacado(TgbTitulo& gbBoleto, const LinhaBoleto& linha);

// The COM slip engine's account, layout and document values of one selection row (image folder
// ending with "\"; the document number as the row has it); discount and instructions are the
// caller's.
DadosCobreBemX DocumentoCobreBemX(const LinhaBoleto& linha, const LinhaBoleto& agencia,
                                  const QString& pastaImagens, const QString& calculoMora,
                                  const QString& calculoMulta);
// An empty our-number, one that is not a number or one equal to 0 raises the message
// "Nosso Número em branco ou Inválido (...)".
void ConfereNossoNumeroCobreBemX(const QString& nossoNumero);
// Puts the COM engine's document values on a slip already filled for the title: beneficiary
// code, number, dates, value, daily interest (a percentage as the amount it stands for),
// discount and instructions.
void AplicaCobreBemX(TgbTitulo& gbBoleto, const DadosCobreBemX& d);
