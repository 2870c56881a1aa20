#pragma once
// The return notes of a settlement: cattle given back to the producer leave on an exit return
// note (an outgoing invoice), and a natural person's returned heads come back on an entry return
// note unless the company adds them to the settlement's own invoice. Generation runs after every
// change of the returns; an existing note keeps its key and number and has its items rebuilt.
// Everything runs in one unit of work: the caller's transaction when one is open, else its own.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// What the settlement window hands the generation; the rest is read inside the unit of work.
struct ContextoDevolucao
{
    double empresa = 0;
    double acerto = 0;
    int utilizaNfe = 0;
    int tipoAmbiente = 0;    // 1 production, 2 homologation
    QString metodoPisCofins; // CONFIG_TARVO.METODO_PIS_COFINS as the window read it
    QDate emissao;           // "Data Emissão"
    QDate entrada;           // "Data Entrada"
    // Number and series typed in "NF PJ / NFe" of the item window (empty when it is not open).
    QString notaProdutor;
    QString serieProdutor;
    // Deletes the settlement's return notes when its returns are gone or add up to nothing.
    std::function<void()> excluiNotas;
};

// The tax data every return item of a settlement takes: those of the first species item of the
// settlement's own invoices (complements aside). Texts empty and numbers 0 when there is none.
struct DadosTributacaoDevolucao
{
    QString vCodigoSituacaoTributaria;
    QString vSituacaoTributariaIcms;
    QString vSituacaoTributariaIpi;
    QString vSituacaoTributariaPis;
    QString vSituacaoTributariaCofins;
    double vIdClassificacaoFiscal = 0;
    double vCodigoNaturezaOperacao = 0;
    double vAliquotaIcms = 0;
    double vAliquotaPercentualPis = 0;
    double vAliquotaPercentualCofins = 0;
    double vCredPresumidoPisCofins = 0;
    double vCodigoTipoCreditoPisCofins = 0;
    double vCodigoBaseCreditoPisCofins = 0;
    double V_IcmsDiferido = 0;
    double v_AliquotaReducaoIcms = 0;
};

struct NumeroNotaSaida
{
    QVariant especie;
    QVariant serie;
    double numero = 0;
};

class DevolucaoAcerto
{
public:
    explicit DevolucaoAcerto(ContextoDevolucao contexto);

    // A return of the settlement, as the note items are made from it.
    struct Devolucao
    {
        QVariant id;
        QString tipo;
    };

    // Generates, regenerates or deletes the settlement's return notes.
    void GeraDevolucao();
    // True when returned heads go on the settlement's own entry invoice (no entry return note).
    bool SomarQuantidadeDevolvidaNotaEntrada();
    // The return's type and species choose nothing: every return takes the same data.
    DadosTributacaoDevolucao BuscaDadosTributacaoDevolucao(const QString& vTipoDevolucao,
                                                           double id_especie_gado, double id_acerto);
    // Species, series and number of a new exit return note whose key is chave.
    NumeroNotaSaida ProximoNumeroNFSaida(double chave);
    // Records the returns as the settlement's return occurrence.
    void GeraOcorrenciaDevolucao();

private:
    void LeAcerto();
    void GeraNotaEntradaDevolucao();
    void GeraNotaSaidaDevolucao();
    void NotaSaidaDevolucao();
    QVariant Parametro(const char* coluna) const;
    // One item per return, from the first, in sql (:ID from sequencia, :DEV the return); proprios
    // are the binds the note's own statement adds or overrides.
    void InsereItens(const std::vector<Devolucao>& lista, double nota, bool saida, const QString& sequencia,
                     const QString& sql, const QVariantMap& proprios);

    ContextoDevolucao m_c;
    QVariantMap m_acerto;     // the stored settlement with its supplier, entity and order
    QVariantMap m_parametros; // TARVO_PEC.PARAMETROS of the company
    QVariantMap m_venda;      // TARVO_VEN.PARAMETROS of the company
    double m_totalDevolucao = 0;
    double m_quantidadeDevolvida = 0;
    bool m_temDevolucao = false;
};
