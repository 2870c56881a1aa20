/*
 * Decides the state of each title field from the situation alone, in a fixed order of precedence:
 * insertion first, then consult-only, then the title's origin, then the user's permission. Each
 * case first sets whole groups and then overrides single fields, so later assignments win. Fields
 * a case does not name stay Inalterado, the value they start with.
 */
#include "receivables/EstadoEdicaoTitulo.h"

namespace receivables {

namespace {

// Empresa is in neither group, so each path that changes it must set it by itself.
constexpr CampoTitulo kIdentificacao[] = {CampoTitulo::Numero,        CampoTitulo::Agente,
                                          CampoTitulo::Cliente,       CampoTitulo::Empenho,
                                          CampoTitulo::ObjetoCusto,   CampoTitulo::Moeda,
                                          CampoTitulo::DataEmissao,   CampoTitulo::DataVencimentoOriginal,
                                          CampoTitulo::DataVencimento};

constexpr CampoTitulo kCobranca[] = {
    CampoTitulo::EspecieCobranca, CampoTitulo::Banco,    CampoTitulo::Multa,   CampoTitulo::MoraDiaria,
    CampoTitulo::Desconto,        CampoTitulo::Despesas, CampoTitulo::Especie, CampoTitulo::Valor};

template <std::size_t N> void poe(EstadoEdicao& e, const CampoTitulo (&campos)[N], EstadoCampo estado)
{
    for (CampoTitulo c : campos)
        e[c] = estado;
}

} // namespace

EstadoEdicao EstadoEdicaoTitulo(const SituacaoEdicao& s)
{
    EstadoEdicao e;
    // Tested before consulta, so a new title is open even when the list is consult-only.
    if (s.inserindo) {
        poe(e, kIdentificacao, EstadoCampo::Aberto);
        poe(e, kCobranca, EstadoCampo::Aberto);
        if (s.adiantamentoFornecedor)
            e[CampoTitulo::Cliente] = EstadoCampo::Travado;
        // Set here because the early return skips the replication rule at the end.
        e[CampoTitulo::Empresa] = EstadoCampo::Aberto;
        return e;
    }
    if (s.consulta)
        return e;
    const bool faturado = s.restrito || s.origem == QLatin1String("F") || s.origem == QLatin1String("M");
    // Multa, Desconto, Despesas and Especie are not assigned in this branch and stay as the window
    // has them.
    if (faturado) {
        poe(e, kIdentificacao, EstadoCampo::Travado);
        e.moedaDesabilitada = true;
        e[CampoTitulo::Banco] = EstadoCampo::Aberto;
        e[CampoTitulo::Valor] = s.faturamentoAberto ? EstadoCampo::Aberto : EstadoCampo::Travado;
        // Must follow the group lock above: for an integrated title of origin F the inner loop
        // reopens Cliente and Agente, which that lock closed, and the two fields locked just
        // before it.
        if (!s.especieCobrancaEmpresa) {
            e[CampoTitulo::MoraDiaria] = EstadoCampo::Travado;
            e[CampoTitulo::EspecieCobranca] = EstadoCampo::Travado;
            // An integrated invoice title is corrected here, where its origin cannot be.
            if (!s.restrito && s.origem == QLatin1String("F") && s.integradoDataflex)
                for (CampoTitulo c : {CampoTitulo::MoraDiaria, CampoTitulo::EspecieCobranca,
                                      CampoTitulo::Cliente, CampoTitulo::Agente})
                    e[c] = EstadoCampo::Aberto;
        }
    } else if (s.origem == QLatin1String("P")) {
        // Origin P opens the title without looking at usuarioPodeAlterar. Cliente is locked after
        // its group is opened; the other way round it would end up open.
        poe(e, kIdentificacao, EstadoCampo::Aberto);
        e[CampoTitulo::Cliente] = EstadoCampo::Travado;
        poe(e, kCobranca, EstadoCampo::Aberto);
    } else if (s.usuarioPodeAlterar) {
        poe(e, kIdentificacao, EstadoCampo::Aberto);
        poe(e, kCobranca, EstadoCampo::Aberto);
    } else {
        poe(e, kIdentificacao, EstadoCampo::Travado);
        for (CampoTitulo c : {CampoTitulo::Valor, CampoTitulo::MoraDiaria, CampoTitulo::EspecieCobranca})
            e[c] = EstadoCampo::Travado;
    }
    // Reached by every existing title outside consult mode, whatever its origin or the user's
    // permission.
    e[CampoTitulo::Empresa] = s.replicacao ? EstadoCampo::Travado : EstadoCampo::Aberto;
    return e;
}

} // namespace receivables
