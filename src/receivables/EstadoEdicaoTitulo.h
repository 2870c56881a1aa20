#pragma once
// Which fields of a receivable title the detail window leaves open, from the row, the mode and
// the settings alone, so that the rule is read (and tested) as one table.
#include <QString>

#include <array>

namespace receivables {

// The editable fields of the detail, by group: identification first, then collection, then the
// company on its own.
enum class CampoTitulo {
    Numero,
    Agente,
    Cliente,
    Empenho,
    ObjetoCusto,
    Moeda,
    DataEmissao,
    DataVencimentoOriginal,
    DataVencimento,
    EspecieCobranca,
    Banco,
    Multa,
    MoraDiaria,
    Desconto,
    Despesas,
    Especie,
    Valor,
    Empresa,
    Quantidade
};

enum class EstadoCampo {
    Inalterado, // left as the window has it
    Aberto,     // editable, white, its search button on
    Travado     // read-only, grey, its search button off
};

struct SituacaoEdicao
{
    bool inserindo = false;
    bool consulta = false; // the list's consult-only flag
    QString origem;
    // The restricted state of an approval lock: the row of origin F or M whatever the origin.
    bool restrito = false;
    bool adiantamentoFornecedor = false;
    bool usuarioPodeAlterar = false;    // ALTERAR_TITULO "1"
    bool faturamentoAberto = false;     // the outgoing-invoice billing window exists
    bool especieCobrancaEmpresa = true; // the company's CODIGO_ESPECIE_COBRANCA is not 0
    bool integradoDataflex = false;     // DATA_INTEGRACAO and NUMERO_RECNO_DATAFLEX both set
    bool replicacao = false;            // utiliza_replicacao_dados 1
};

struct EstadoEdicao
{
    std::array<EstadoCampo, std::size_t(CampoTitulo::Quantidade)> campos{};
    // The currency field is disabled outright (origin F or M), beyond being locked.
    bool moedaDesabilitada = false;

    EstadoCampo operator[](CampoTitulo c) const { return campos[std::size_t(c)]; }
    EstadoCampo& operator[](CampoTitulo c) { return campos[std::size_t(c)]; }
};

EstadoEdicao EstadoEdicaoTitulo(const SituacaoEdicao& s);

} // namespace receivables
