// The tables of the launch-form decision, one per paying bank, in the order the banks are
// dispatched. Each line: the codes, the page shown (the only one of its tab unless said), its
// caption, and the panels, labels, items and columns that change; then what every code of the bank
// changes afterwards.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Campos.h"

namespace modalidade {

namespace {

Ajuste mostra(const QString& alvo)
{
    return {Efeito::Mostra, alvo};
}

Ajuste oculta(const QString& alvo)
{
    return {Efeito::Oculta, alvo};
}

// Shown for these codes, hidden for the others.
Ajuste mostraPara(const QString& alvo, const QStringList& codigos)
{
    return {.efeito = Efeito::Mostra, .alvo = alvo, .codigos = codigos};
}

Ajuste mostraExceto(const QString& alvo, const QStringList& codigos)
{
    return {.efeito = Efeito::Mostra, .alvo = alvo, .codigos = codigos, .exceto = true};
}

Ajuste habilita(const QString& alvo)
{
    return {Efeito::Habilita, alvo};
}

Ajuste desabilita(const QString& alvo)
{
    return {Efeito::Desabilita, alvo};
}

Ajuste habilitaExceto(const QString& alvo, const QStringList& codigos)
{
    return {.efeito = Efeito::Habilita, .alvo = alvo, .codigos = codigos, .exceto = true};
}

// The radio item enabled for these codes, disabled for the others.
Ajuste item(const QString& grupo, int item, const QStringList& codigos)
{
    return {.efeito = Efeito::HabilitaItem, .alvo = grupo, .item = item, .codigos = codigos};
}

Ajuste legenda(const QString& alvo, const QString& texto)
{
    return {.efeito = Efeito::Legenda, .alvo = alvo, .valor = texto};
}

Ajuste escreve(const QString& coluna, const QString& valor, Condicao condicao = Condicao::Sempre)
{
    return {.efeito = Efeito::Escreve, .alvo = coluna, .valor = valor, .condicao = condicao};
}

Ajuste editavel(const QString& alvo)
{
    return {Efeito::Editavel, alvo};
}

Ajuste somenteLeitura(const QString& alvo)
{
    return {Efeito::SomenteLeitura, alvo};
}

Ajuste listaBoleto()
{
    return {Efeito::ListaBoleto, {}};
}

QString nome(const QString& s)
{
    return "pnlNomeFavorecido" + s;
}

QString dados(const QString& s)
{
    return "pnlDadosFavorecido" + s;
}

// Several lines at once.
std::vector<Ajuste> junta(std::initializer_list<std::vector<Ajuste>> partes)
{
    std::vector<Ajuste> todas;
    for (const auto& p : partes)
        todas.insert(todas.end(), p.begin(), p.end());
    return todas;
}

std::vector<Ajuste> varios(Ajuste (*efeito)(const QString&), const QString& s, std::initializer_list<const char*> paineis)
{
    std::vector<Ajuste> a;
    for (const char* p : paineis)
        a.push_back(efeito(QLatin1String(p) + s));
    return a;
}

std::vector<Ajuste> favorecidos(const QString& s)
{
    return {mostra(nome(s)), mostra(dados(s))};
}

// Taxes name the favoured party without its document.
std::vector<Ajuste> soNome(const QString& s)
{
    return {mostra(nome(s)), oculta(dados(s))};
}

std::vector<Ajuste> semFavorecido(const QString& s)
{
    return {oculta(nome(s)), oculta(dados(s))};
}

// The payee's agency and account edits, with their labels when asked.
std::vector<Ajuste> contaHabilitadaExceto(const QString& s, const QStringList& codigos, bool rotulos,
                                          bool agencia = true)
{
    std::vector<Ajuste> a;
    QStringList edicoes{"edtConta" + s, "edtDigitoConta" + s};
    if (agencia)
        edicoes = QStringList{"edtAgencia" + s, "edtDigitoAgencia" + s} + edicoes;
    for (const QString& e : edicoes) {
        a.push_back(habilitaExceto(e, codigos));
        if (rotulos)
            a.push_back(habilitaExceto("Rotulo_" + e, codigos));
    }
    return a;
}

// The tax panels of Itaú and Bradesco CNAB 240, each shown for its codes.
std::vector<Ajuste> paineisTributo(const QString& s)
{
    return {
        mostraPara("pnlExercicio" + s, {"16", "17", "18", "22"}),
        mostraPara("pnlParcela" + s, {"22"}),
        mostraPara("pnlReceitaBruta" + s, {"18"}),
        mostraPara("pnlOutrasEntidades" + s, {"16", "17", "18"}),
        mostraPara("pnlInscricaoEstadual" + s, {"22"}),
        mostraPara("pnlDividaAtiva" + s, {"22"}),
        mostraPara("pnlHonorario" + s, {"22"}),
        mostraPara("pnlCodigoPagamento" + s, {"16"}),
        mostraPara("pnlTipoServicoTributo" + s, {"16", "17", "18", "22"}),
        mostraPara("pnlReferencia" + s, {"16"}),
    };
}

// A federal tax of Santander, Banco Real or Unibanco: the period, the other entities and the
// service shown, the state fields and FGTS hidden, the gross revenue and the reference number as
// the tax asks.
std::vector<Ajuste> tributoFederal(const QString& s, std::vector<Ajuste> favorecido, const QString& exercicio,
                                   bool receitaBruta, bool referencia)
{
    std::vector<Ajuste> a =
        junta({std::move(favorecido), {legenda("lblExercicio" + s, exercicio)},
               varios(mostra, s, {"pnlExercicio", "pnlOutrasEntidades", "pnlTipoServicoTributo"}),
               varios(oculta, s, {"pnlParcela", "pnlInscricaoEstadual", "pnlDividaAtiva", "pnlFgts"}),
               {receitaBruta ? mostra("pnlReceitaBruta" + s) : oculta("pnlReceitaBruta" + s)}});
    for (const QString& c : {"lblReferencia" + s, "edtReferencia" + s})
        a.push_back(referencia ? habilita(c) : desabilita(c));
    return a;
}

const QString kDDMMAAAA = QStringLiteral("Exercício (DDMMAAAA)");
const QString kMMAAAA = QStringLiteral("Exercício (MMAAAA)");

// The tax lines Itaú and Bradesco CNAB 240 share: the taxes by the tax-panel table and the vehicle
// taxes, each naming the favoured party without its document.
std::vector<Regra> tributosComPainel(const QString& s, const QString& tributo, const QString& ipva)
{
    return {
        {{"16", "18"}, tributo, {}, junta({soNome(s), paineisTributo(s), {legenda("lblExercicio" + s, kDDMMAAAA)}})},
        {{"17", "22"}, tributo, {}, junta({soNome(s), paineisTributo(s), {legenda("lblExercicio" + s, kMMAAAA)}})},
        {{"25", "27"}, ipva, {}, soNome(s)},
    };
}
// Santander and Banco Real quote the period's pattern.
const QString kDDMMAAAAEntreAspas = QStringLiteral("Exercício (\"DDMMAAAA\")");
const QString kMMAAAAEntreAspas = QStringLiteral("Exercício (\"MMAAAA\")");
const QString kSemCodigoDeBarras = QStringLiteral("Tributos e Impostos SEM código de barras - %C");

// --- Banco do Brasil ------------------------------------------------------------------------------

Tabela bancoDoBrasil()
{
    const QString s = QStringLiteral("BB");
    const std::vector<Ajuste> tributo{oculta("pnlFgtsBB"), oculta("pnlTipoServicoTributoBB"), mostra("pnlExercicioBB")};
    const auto exercicio = [&](const QString& texto) { return legenda("lblExercicioBB", texto); };
    return {
        .banco = 1,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                {{"01", "02", "03", "04", "05", "10"}, "TabCreditoCCBB", {}, favorecidos(s)},
                {{"30", "31"}, "TabDupBancariaBB", {}, junta({favorecidos(s), {listaBoleto()}})},
                {{"11"},
                 "TabDupBancariaBB",
                 {},
                 junta({{{.efeito = Efeito::PaginaVisivel, .alvo = "TabTributoBB", .condicao = Condicao::ComFgts}},
                        soNome(s),
                        {{.efeito = Efeito::Mostra,
                          .alvo = "pnlFgtsBB",
                          .condicao = Condicao::ComFgts,
                          .pelaCondicao = true}},
                        varios(oculta, s,
                               {"pnlExercicio", "pnlParcela", "pnlReceitaBruta", "pnlOutrasEntidades",
                                "pnlInscricaoEstadual", "pnlDividaAtiva", "pnlTipoServicoTributo"}),
                        {escreve("FINALIDADE_DOC", "98", Condicao::SemFgts), listaBoleto()}})},
                {{"16"},
                 "TabTributoBB",
                 {},
                 junta({semFavorecido(s), {exercicio(kDDMMAAAA)}, varios(mostra, s, {"pnlOutrasEntidades"}),
                        varios(oculta, s, {"pnlParcela", "pnlReceitaBruta", "pnlInscricaoEstadual", "pnlDividaAtiva"}),
                        tributo})},
                {{"17"},
                 "TabTributoBB",
                 {},
                 junta({semFavorecido(s), {exercicio(kMMAAAA)}, varios(mostra, s, {"pnlOutrasEntidades"}),
                        varios(oculta, s, {"pnlParcela", "pnlReceitaBruta", "pnlInscricaoEstadual", "pnlDividaAtiva"}),
                        tributo})},
                {{"18"},
                 "TabTributoBB",
                 {},
                 junta({semFavorecido(s), {exercicio(kMMAAAA)}, varios(mostra, s, {"pnlOutrasEntidades", "pnlReceitaBruta"}),
                        varios(oculta, s, {"pnlParcela", "pnlInscricaoEstadual", "pnlDividaAtiva"}), tributo})},
                {{"21"},
                 "TabTributoBB",
                 {},
                 junta({{exercicio(QStringLiteral("Exercício (MMAAAA) / N° Parcela"))},
                        varios(mostra, s, {"pnlInscricaoEstadual"}),
                        varios(oculta, s, {"pnlParcela", "pnlReceitaBruta", "pnlOutrasEntidades", "pnlDividaAtiva"}),
                        tributo})},
                {{"22", "23", "24"},
                 "TabTributoBB",
                 {},
                 junta({{exercicio(kMMAAAA)},
                        varios(mostra, s, {"pnlParcela", "pnlOutrasEntidades", "pnlInscricaoEstadual", "pnlDividaAtiva"}),
                        varios(oculta, s, {"pnlReceitaBruta"}), tributo})},
            },
        .depois = junta({{habilitaExceto("dbeCodBancoForn", {"10"})},
                         contaHabilitadaExceto(s, {"02", "10"}, false),
                         {{.efeito = Efeito::HabilitaItem, .alvo = "rgTipoServicoBB", .item = 0, .codigos = {"05"}, .exceto = true},
                          habilitaExceto("rgTipoServicoDupBB", {"30", "31"}),
                          mostraExceto("pnlTipoServPagBB", {"04"}),
                          mostraPara("ckPagFGTSBB", {"11"})}}),
    };
}

// --- Santander ------------------------------------------------------------------------------------

Tabela santander()
{
    const QString s = QStringLiteral("Santander");
    const auto credito = [&](bool contaECamara, bool fgts, bool observacao) {
        std::vector<Ajuste> a = favorecidos(s);
        if (fgts)
            a.push_back(oculta("pnlFgtsSantander"));
        a.push_back(contaECamara ? mostra("pnlTipoContaSantander") : oculta("pnlTipoContaSantander"));
        a.push_back(contaECamara ? mostra("pnlCamaraCompensacaoSantander") : oculta("pnlCamaraCompensacaoSantander"));
        a.push_back(mostra("pnlTipoServicoSantander"));
        a.push_back(observacao ? mostra("pnlObservacao") : oculta("pnlObservacao"));
        return a;
    };
    const auto tributo = [&](const QString& exercicio, bool receitaBruta, bool referencia) {
        return tributoFederal(s, semFavorecido(s), exercicio, receitaBruta, referencia);
    };
    return {
        .banco = 33,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                {{"01", "05", "10", "20"}, "TabCreditoCCSantander", "%C", credito(false, true, true)},
                {{"03"}, "TabCreditoCCSantander", "%C", credito(true, true, true)},
                {{"35"}, "TabCreditoCCSantander", "%C", credito(false, false, false)},
                {{"11"},
                 "TabContasTributosComCodigoBarrasSantander",
                 "%C",
                 junta({favorecidos(s),
                        {{.efeito = Efeito::ModoTributo, .valor = "B"}, escreve("FINALIDADE_DOC", "98"), listaBoleto()}})},
                {{"16"}, "TabTributoSantander", kSemCodigoDeBarras, tributo(kDDMMAAAAEntreAspas, false, true)},
                {{"17"}, "TabTributoSantander", kSemCodigoDeBarras, tributo(kMMAAAAEntreAspas, false, false)},
                {{"18"}, "TabTributoSantander", kSemCodigoDeBarras, tributo(kDDMMAAAAEntreAspas, true, true)},
                {{"22", "23", "24"},
                 "TabTributoSantander",
                 {},
                 junta({{legenda("lblExercicioSantander", kMMAAAAEntreAspas)},
                        varios(mostra, s, {"pnlParcela", "pnlInscricaoEstadual", "pnlDividaAtiva"}),
                        varios(oculta, s, {"pnlReceitaBruta", "pnlOutrasEntidades", "pnlFgts"})})},
                {{"25", "26", "27"}, "TabIpvaSantander", kSemCodigoDeBarras, semFavorecido(s)},
                {{"30", "31"}, "TabDupBancariaSantander", "%C", junta({favorecidos(s), {listaBoleto()}})},
            },
        .depois = {{.efeito = Efeito::Habilita,
                    .alvo = "dbeCodBancoFornSantander",
                    .codigos = {"01"},
                    .exceto = true,
                    .condicao = Condicao::SemFavorecido,
                    .pelaCondicao = true},
                   {.efeito = Efeito::Habilita,
                    .alvo = "psqBancoSantander1",
                    .codigos = {"01"},
                    .exceto = true,
                    .condicao = Condicao::SemFavorecido,
                    .pelaCondicao = true}},
        .ativaAba = true,
        .formaLancamento = "dbFormaLancamentoSantander",
    };
}

// --- Itaú -----------------------------------------------------------------------------------------

// A PIX line: the key typed (45) or the copy-and-paste code pasted (47), the service "20".
std::vector<Ajuste> pix(const QString& tipo, const QString& chave, const QString& qrcode, const QString& servico,
                        int item, bool porChave)
{
    std::vector<Ajuste> a;
    for (const QString& c : {tipo, chave})
        a.push_back(porChave ? habilita(c) : desabilita(c));
    a.push_back(porChave ? desabilita(qrcode) : habilita(qrcode));
    a.push_back({.efeito = Efeito::EscolheItem, .alvo = servico, .item = item});
    return a;
}

Tabela itau()
{
    const QString s = QStringLiteral("Itau");
    const auto pixItau = [&](bool porChave) {
        return junta({{{Efeito::MostraPagina, "tbPIX"},
                       {Efeito::OcultaPagina, "TabDupBancariaItau"},
                       {Efeito::OcultaPagina, "TabTributoItau"},
                       {Efeito::OcultaPagina, "TabIpvaItau"}},
                      pix("cxTipoChave", "memoChave", "memoPixQrCode", "cxDBRG_itau_pix", 2, porChave)});
    };
    const QString g = QStringLiteral("rgTipoServicoItau");
    Tabela t{
        .banco = 341,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                {{"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"}, "TabCreditoCCItau", {}, favorecidos(s)},
                {{"13", "19", "28", "30", "31"},
                 "TabDupBancariaItau",
                 {},
                 junta({favorecidos(s), {mostraPara("pnlPagadorItau", {"30", "31"}), listaBoleto()}})},
                // The credit page keeps its tab as it was.
                {.codigos = {"45"}, .ajustes = pixItau(true), .exclusiva = false},
                {.codigos = {"47"}, .ajustes = pixItau(false), .exclusiva = false},
            },
        .depois = junta({contaHabilitadaExceto(s, {"02", "10"}, true),
                         {item(g, 0, {"01", "02", "03", "05", "10", "41"}),
                          item(g, 1, {"01", "02", "03", "10", "41"}),
                          item(g, 2, {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}),
                          item(g, 3, {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"}),
                          item(g, 4, {"01", "02", "03", "10", "41", "60"}),
                          item(g, 5, {"01", "02", "03", "05", "10", "41"}),
                          item(g, 6, {"01", "02", "03", "10", "41"}),
                          item(g, 7, {"01", "02", "03", "10", "41"}),
                          item(g, 8, {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}),
                          item("rgTipoServicoDupItau", 0, {"13", "30", "31"}),
                          item("rgTipoServicoDupItau", 1, {"13", "30", "31"}),
                          item("rgTipoServicoDupItau", 2, {"19", "28"})}}),
    };
    for (Regra& r : tributosComPainel(s, "TabTributoItau", "TabIpvaItau"))
        t.regras.push_back(std::move(r));
    return t;
}

// --- Banco Real -----------------------------------------------------------------------------------

Tabela bancoReal()
{
    const QString s = QStringLiteral("Real");
    const std::initializer_list<const char*> todos{"pnlParcela",           "pnlReceitaBruta", "pnlOutrasEntidades",
                                                   "pnlInscricaoEstadual", "pnlDividaAtiva",  "pnlTipoServicoTributo"};
    const auto tributo = [&](const QString& exercicio, bool receitaBruta, bool referencia) {
        return tributoFederal(s, semFavorecido(s), exercicio, receitaBruta, referencia);
    };
    return {
        .banco = 356,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                {{"01", "02", "03", "10"},
                 "TabCreditoCCReal",
                 {},
                 junta({favorecidos(s), {oculta("pnlExercicioReal"), oculta("pnlFgtsReal")}})},
                {{"20", "41", "43"}, "TabCreditoCCReal", {}, favorecidos(s)},
                {{"30", "31"}, "TabDupBancariaReal", {}, junta({favorecidos(s), {listaBoleto()}})},
                {{"11"},
                 "TabDupBancariaReal",
                 {},
                 junta({soNome(s),
                        {{.efeito = Efeito::Mostra,
                          .alvo = "pnlFgtsReal",
                          .condicao = Condicao::ComFgts,
                          .pelaCondicao = true},
                         {.efeito = Efeito::PaginaVisivel, .alvo = "TabTributoReal", .condicao = Condicao::ComFgts}},
                        varios(oculta, s, todos),
                        {escreve("FINALIDADE_DOC", "98", Condicao::SemFgts), listaBoleto()}})},
                {{"16"}, "TabTributoReal", {}, tributo(kDDMMAAAAEntreAspas, false, true)},
                {{"17"}, "TabTributoReal", {}, tributo(kMMAAAAEntreAspas, false, false)},
                {{"18"}, "TabTributoReal", {}, tributo(kDDMMAAAAEntreAspas, true, true)},
                {{"19"},
                 "TabTributoReal",
                 {},
                 junta({{oculta("pnlExercicioReal"), mostra("pnlTipoServicoTributoReal")},
                        varios(oculta, s,
                               {"pnlParcela", "pnlReceitaBruta", "pnlOutrasEntidades", "pnlInscricaoEstadual",
                                "pnlDividaAtiva"})})},
                {{"22", "23", "24"},
                 "TabTributoReal",
                 {},
                 junta({{mostra("pnlExercicioReal"), legenda("lblExercicioReal", kMMAAAAEntreAspas)},
                        varios(mostra, s, {"pnlParcela", "pnlInscricaoEstadual", "pnlDividaAtiva", "pnlTipoServicoTributo"})})},
                {{"25", "26", "27"}, "TabIpvaReal", {}, semFavorecido(s)},
            },
        .depois = junta({{mostraExceto("pnlParcelaIpvaReal", {"27"}), habilitaExceto("dbeCodBancoFornReal", {"01"}),
                          habilitaExceto("psqBancoReal1", {"01"})},
                         contaHabilitadaExceto(s, {"02", "10"}, false, false),
                         {habilitaExceto("rgTipoServicoDupReal", {"30", "31"}), mostraPara("ckPagFGTSReal", {"11"})}}),
    };
}

// --- Unibanco -------------------------------------------------------------------------------------

Tabela unibanco()
{
    const QString s = QStringLiteral("Unb");
    const auto tributo = [&](const QString& exercicio, bool receitaBruta, bool referencia, bool tipoDocumento) {
        std::vector<Ajuste> a = tributoFederal(s, soNome(s), exercicio, receitaBruta, referencia);
        a.push_back(tipoDocumento ? mostra("pnlTipoDocumentoUnb") : oculta("pnlTipoDocumentoUnb"));
        return a;
    };
    const QString g = QStringLiteral("rgTipoServicoUnb");
    return {
        .banco = 409,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                {{"01", "02", "03", "04"}, "TabCreditoCCUnb", {}, favorecidos(s)},
                {{"30", "31"}, "TabDupBancariaUnb", {}, junta({favorecidos(s), {listaBoleto()}})},
                {{"05"}, "TabTributoUnb", {}, tributo(QStringLiteral("Exercício (AAAAMMDD)"), true, false, false)},
                {{"06"}, "TabTributoUnb", {}, tributo(QStringLiteral("Exercício (AAAAMMDD)"), false, true, false)},
                {{"07"}, "TabTributoUnb", {}, tributo(QStringLiteral("Exercício (AAAAMM)"), false, true, true)},
            },
        .depois = {mostraPara("pnlReceitaBrutaUnb", {"05"}),
                   mostraPara("psqCodPagGPSUnb", {"07"}),
                   item("rgCamaraCompensacaoUnb", 2, {"01"}),
                   item(g, 0, {"01", "02"}),
                   item(g, 1, {"01", "02"}),
                   item(g, 2, {"01", "02"}),
                   item(g, 3, {"01", "02"}),
                   // An empty launch form too.
                   item(g, 4, {"04", ""}),
                   item(g, 5, {"04", ""})},
    };
}

// --- the first Bradesco tab -----------------------------------------------------------------------

Tabela bradesco()
{
    return {
        .banco = 237,
        .leiaute = Leiaute::OutroQueCnab240,
        .regras =
            {
                {{"01"},
                 "TabSheet_cc",
                 "Crédito em Conta Corrente",
                 {escreve("TIPO_DOCUMENTO", "05", Condicao::Insercao)}},
                {{"02"}, "TabSheet_ChequeOp", {}, {mostra("PageControl2")}},
                {{"03"}, "TabSheet_doc", "DOC - Documento de Ordem de Crédito", {mostra("PageControl2")}},
                {{"05"}, "TabSheet_cc", "Crédito em Conta Corrente Real Time"},
                {{"07"}, "TabSheet_doc", "TED CIP", {escreve("CAMPO_LIVRE", "C", Condicao::Insercao)}},
                {{"08"}, "TabSheet_doc", "TED STR"},
                // The DDA page keeps its tab as it was.
                {.codigos = {"31"},
                 .ajustes = {{Efeito::MostraPagina, "TabSheet_terceiro"},
                             {Efeito::OcultaPagina, "TabSheet_cc"},
                             {Efeito::OcultaPagina, "TabSheet_doc"},
                             {Efeito::OcultaPagina, "TabSheet_ChequeOp"}},
                 .exclusiva = false},
                {{"30"},
                 "TabDDA",
                 "Rastreamento de Titulos (DDA)",
                 {{.efeito = Efeito::Mostra,
                   .alvo = "Panel14",
                   .condicao = Condicao::BancoFornecedorDeOutro,
                   .pelaCondicao = true}}},
            },
    };
}

// The DOC/TED type with its rule, and the purposes, open on the DOC page.
std::vector<Ajuste> gruposDoc()
{
    return {habilita("DezoveRadioGroup2"), {Efeito::Clica, "DezoveRadioGroup2"}, habilita("DezoveRadioGroup3"),
            habilita("DezoveRadioGroup4")};
}

// The first Bradesco tab's pages as showing sets them, or as its own list does (the inner pages
// shown each time, the other-party title alone, and the DDA page).
Tabela bradescoPagfor(bool lista)
{
    const QString valor = QStringLiteral("edtValorPagfor");
    Tabela t{
        .banco = 237,
        .leiaute = Leiaute::OutroQueCnab240,
        .regras =
            {
                {{"01"},
                 "TabSheet_cc",
                 "Crédito em Conta Corrente",
                 {{Efeito::Esvazia, "INSTRUCAO"}, mostra("rgTipoDocumentoPagfor"), editavel(valor),
                  oculta("pnlHoraSaldoPagfor"), escreve("TIPO_DOCUMENTO", "05", Condicao::Insercao)}},
                {{"02"}, "TabSheet_ChequeOp", {}, {somenteLeitura(valor)}},
                {{"03"},
                 "TabSheet_doc",
                 "DOC - Documento de Ordem de Crédito",
                 junta({gruposDoc(), {editavel(valor), oculta("pnlHoraSaldoDocPagfor")}})},
                {{"05"},
                 "TabSheet_cc",
                 "Crédito em Conta Corrente Real Time",
                 {oculta("rgTipoDocumentoPagfor"), editavel(valor), mostra("pnlHoraSaldoPagfor")}},
                {{"07"}, "TabSheet_doc", "TED CIP", junta({gruposDoc(), {somenteLeitura(valor), mostra("pnlHoraSaldoDocPagfor")}})},
                {{"08"}, "TabSheet_doc", "TED STR", junta({gruposDoc(), {editavel(valor), mostra("pnlHoraSaldoDocPagfor")}})},
                {.codigos = {"31"},
                 .pagina = lista ? QStringLiteral("TabSheet_terceiro") : QString(),
                 .ajustes = {{Efeito::AtivaPagina, "TabSheet_terceiro"},
                             {.efeito = Efeito::SaiDe, .alvo = "edBanco", .condicao = Condicao::BancoFornecedorFeito},
                             somenteLeitura(valor)},
                 .exclusiva = lista},
            },
    };
    if (lista) {
        t.regras.push_back(bradesco().regras.back());
        for (Regra& r : t.regras)
            r.ajustes.insert(r.ajustes.begin(), mostra("PageControl2"));
    }
    return t;
}

// --- HSBC (at showing only) -----------------------------------------------------------------------

// HSBC's agency and account edits, open or read-only in the menu colour.
std::vector<Ajuste> contaHsbc(bool agencia, bool contaCorrente)
{
    std::vector<Ajuste> a;
    for (const char* e : {"edtAgenciaHSBC", "edtDigitoAgenciaHSBC"})
        a.push_back(agencia ? editavel(QLatin1String(e)) : somenteLeitura(QLatin1String(e)));
    for (const char* e : {"edtContaHSBC", "edtDigitoContaHSBC"})
        a.push_back(contaCorrente ? editavel(QLatin1String(e)) : somenteLeitura(QLatin1String(e)));
    return a;
}

Tabela hsbcAoMostrar()
{
    const auto conta = contaHsbc;
    // Every line: the inner pages shown and the value open.
    const auto linha = [](const QStringList& codigos, const QString& pagina, const QString& titulo,
                          std::vector<Ajuste> ajustes) {
        ajustes.insert(ajustes.begin(), {mostra("PageControl3"), editavel("edtValorHSBC")});
        return Regra{codigos, pagina, titulo, std::move(ajustes)};
    };
    const Ajuste slip{.efeito = Efeito::SaiDe, .alvo = "DBEdit13", .condicao = Condicao::BancoFornecedorFeito};
    return {
        .banco = 399,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                linha({"01"}, "TabSheet1", "Crédito em Conta Corrente",
                      junta({{editavel("rgTipoServicoHSBC")}, conta(true, true), {oculta("pnlInssHSBC")}})),
                linha({"02"}, "TabSheet1", "Crédito Administrativo", junta({conta(true, false), {oculta("pnlInssHSBC")}})),
                linha({"03"}, "TabSheet1", "DOC - Documento de Ordem de Crédito",
                      junta({{habilita("DezoveRadioGroup3"), habilita("DezoveRadioGroup4")}, conta(true, true),
                             {oculta("pnlInssHSBC")}})),
                linha({"05"}, "TabSheet1", "Crédito em Conta Poupança",
                      junta({{oculta("rgTipoDocumentoPagfor")}, conta(false, true), {oculta("pnlInssHSBC")}})),
                linha({"07"}, "TabSheet1", "Emissão de Cheque Salário", junta({conta(false, false), {oculta("pnlInssHSBC")}})),
                linha({"34"}, "TabSheet1", "Arrecadação de Tributos Federeais",
                      junta({{somenteLeitura("rgTipoServicoHSBC")}, conta(false, false), {mostra("pnlInssHSBC")}})),
                linha({"30"}, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", {slip}),
                linha({"31"}, "TabSheet2", "Liquidação de Títulos em Carteira em outros Bancos", {slip}),
            },
    };
}

// HSBC's own list: the credit page by form, its services open but for federal taxes, the INSS code
// for those only; the slip page by the portfolio's bank.
Tabela hsbcLista()
{
    const auto credito = [](const QStringList& codigos, const char* titulo, bool agencia, bool conta, bool valor,
                            bool inss) {
        return Regra{codigos, "TabSheet1", QString::fromUtf8(titulo),
                     junta({{mostra("PageControl3"),
                             inss ? somenteLeitura("rgTipoServicoHSBC") : editavel("rgTipoServicoHSBC"),
                             inss ? mostra("pnlInssHSBC") : oculta("pnlInssHSBC")},
                            contaHsbc(agencia, conta),
                            valor ? std::vector<Ajuste>{editavel("edtValorHSBC")} : std::vector<Ajuste>{}})};
    };
    return {
        .banco = 399,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                credito({"01"}, "Crédito em Conta Corrente", true, true, true, false),
                credito({"02"}, "Crédito Administrativo", true, false, false, false),
                credito({"03"}, "DOC - Documento de Ordem de Crédito", true, true, true, false),
                credito({"05"}, "Crédito em Conta Poupança", false, true, true, false),
                credito({"07"}, "Emissão de Cheque Salário", false, false, false, false),
                credito({"34"}, "Arrecadação de Tributos Federeais", false, false, false, true),
                {{"30"}, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", {mostra("PageControl3")}},
                {{"31"}, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança em outros Bancos", {mostra("PageControl3")}},
            },
    };
}

// --- Bradesco CNAB 240 ----------------------------------------------------------------------------

Tabela bradescoCnab240()
{
    const QString s = QStringLiteral("Bradesco");
    const QString g = QStringLiteral("rgTipoServicoBradesco");
    const QString d = QStringLiteral("rgTipoServicoDupBradesco");
    const auto pixBradesco = [](bool porChave) {
        return pix("cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode", "cxDBRG_tipo_do_pagamento", 0, porChave);
    };
    Tabela t{
        .banco = 237,
        .leiaute = Leiaute::Cnab240,
        .regras =
            {
                {{"01", "02", "03", "04", "05", "10", "41", "43"}, "TabCreditoCCBradesco", {}, favorecidos(s)},
                {{"11"},
                 "TabContasTributosComCodigoBarras",
                 {},
                 junta({favorecidos(s), {{.efeito = Efeito::ModoTributo, .valor = "B"}}})},
                {{"19", "30", "31"}, "TabDupBancariaBradesco", {}, junta({favorecidos(s), {listaBoleto()}})},
                {{"45"}, "TabPix", {}, pixBradesco(true)},
                {{"47"}, "TabPix", {}, pixBradesco(false)},
            },
        .depois = junta({contaHabilitadaExceto(s, {"02", "10"}, true),
                         {item(g, 0, {"01", "02", "03", "05", "10", "41"}),
                          item(g, 1, {"01", "02", "03", "10", "41"}),
                          item(g, 2, {"01", "02", "03", "05", "10", "30", "31", "41", "43"}),
                          item(g, 3, {"16", "17", "18", "19", "21", "22", "25", "27"}),
                          item(g, 4, {"01", "02", "03", "04", "10", "41"}),
                          item(g, 5, {"01", "02", "03", "05", "10", "41"}),
                          item(g, 6, {"01", "02", "03", "10", "41"}),
                          item(g, 7, {"01", "02", "03", "10", "41"}),
                          item(g, 8, {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"}),
                          item(d, 0, {"30", "31"}),
                          item(d, 1, {"13", "30", "31"}),
                          item(d, 2, {"19", "28"})}}),
    };
    for (Regra& r : tributosComPainel(s, "TabTributoBradesco", "TabIpvaBradeco"))
        t.regras.push_back(std::move(r));
    return t;
}

// --- Citibank -------------------------------------------------------------------------------------

Tabela citibank()
{
    const QString s = QStringLiteral("Ctb");
    return {
        .banco = 745,
        .leiaute = Leiaute::Qualquer,
        .regras =
            {
                {{"071", "072", "073", "083"}, "TabCreditoCCCtb", {}, favorecidos(s)},
                {{"081"}, "TabDupBancariaCtb", {}, junta({favorecidos(s), {listaBoleto()}})},
            },
        .depois = {mostraPara("pnlFilialCtb", {"073"}),
                   {.efeito = Efeito::SaiDe, .alvo = "dbeFilialCitiBank", .condicao = Condicao::CreditoVisivel}},
    };
}

// --- the launch-form lists -------------------------------------------------------------------------

EscritaForma limpa(const char* coluna)
{
    return {Escrita::Limpa, QLatin1String(coluna)};
}

EscritaForma esvazia(const char* coluna)
{
    return {Escrita::Esvazia, QLatin1String(coluna)};
}

EscritaForma valor(const char* coluna, const QVariant& v)
{
    return {Escrita::Valor, QLatin1String(coluna), v};
}

EscritaForma emInsercao(const char* coluna, const QVariant& v)
{
    return {Escrita::ValorEmInsercao, QLatin1String(coluna), v};
}

EscritaForma bancoFornecedor(int banco)
{
    return {Escrita::BancoFornecedor, {}, banco};
}

std::vector<EscritaForma> contribuinteLimpo()
{
    return {limpa("TIPO_CONTRIBUINTE"), limpa("ID_CONTRIBUINTE")};
}

std::vector<EscritaForma> contaLimpa(bool banco)
{
    std::vector<EscritaForma> e;
    if (banco)
        e = {limpa("CODIGO_BANCO_FORNECEDOR"), limpa("BANCO_CREDITO")};
    for (const char* c : {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                          "DIGITO_CONTA_FORNECEDOR"})
        e.push_back(limpa(c));
    return e;
}

std::vector<EscritaForma> contaEsvaziada()
{
    return {esvazia("CONTA_CORRENTE_FORNECEDOR"), esvazia("DIGITO_CONTA_FORNECEDOR")};
}

std::vector<EscritaForma> juntaEscritas(std::initializer_list<std::vector<EscritaForma>> partes)
{
    std::vector<EscritaForma> todas;
    for (const auto& p : partes)
        todas.insert(todas.end(), p.begin(), p.end());
    return todas;
}

ListaForma formasBancoDoBrasil()
{
    const auto noventaEOito = [] { return std::vector<EscritaForma>{emInsercao("FINALIDADE_DOC", "98")}; };
    return {
        .banco = 1,
        .leiaute = Leiaute::Qualquer,
        .combo = "dbFormaLancamento",
        .itens =
            {
                {"Crédito em Conta Corrente", "01", juntaEscritas({{bancoFornecedor(1)}, contribuinteLimpo()})},
                {"Crédito Administrativo", "02", juntaEscritas({contaEsvaziada(), contribuinteLimpo()})},
                {"DOC/TED - Documento de Crédito", "03", contribuinteLimpo()},
                {"Cartão Salário", "04", juntaEscritas({{valor("FINALIDADE_DOC", "30")}, contribuinteLimpo()})},
                {"Crédito em Conta Poupança", "05", {emInsercao("FINALIDADE_DOC", "20")}},
                {"OP à disposição", "10", contaLimpa(true)},
                {"Liquidação de Títulos do próprio Banco", "30", noventaEOito()},
                {"Pagamento de Títulos de outros Bancos", "31", noventaEOito()},
                {"Pagamento de Contas e Tributos com Código de Barras", "11", noventaEOito()},
                {"Tributo - DARF Normal", "16", noventaEOito()},
                {"Tributo - GPS (Guia da Previdência Social)", "17", noventaEOito()},
                {"Tributo - DARF Simples", "18",
                 {emInsercao("FINALIDADE_DOC", "98"), emInsercao("CODIGO_RECEITA_TRIBUTO", "6106"),
                  emInsercao("VALOR_RECEITA_BRUTA_ACUMULADA", 0)}},
                {"Tributo - DARJ", "21", noventaEOito()},
                {"Tributo - GARE-SP ICMS", "22", noventaEOito()},
                {"Tributo - GARE-SP DR", "23", noventaEOito()},
                {"Tributo - GARE-SP ITCMD", "24", noventaEOito()},
            },
        .padroes = {emInsercao("TIPO_PESSOA_FAVORECIDO", "F"), emInsercao("FINALIDADE_DOC", "20")},
    };
}

ListaForma formasBancoReal()
{
    const auto tributo = [] { return std::vector<EscritaForma>{emInsercao("FINALIDADE_DOC", "22")}; };
    ListaForma l{
        .banco = 356,
        .leiaute = Leiaute::Qualquer,
        .combo = "dbFormaLancamentoReal",
        .itens =
            {
                {"Crédito em Conta Corrente", "01", juntaEscritas({{bancoFornecedor(356)}, contribuinteLimpo()})},
                {"Cheque Pagamento / Administrativo", "02", juntaEscritas({contaEsvaziada(), contribuinteLimpo()})},
                {"DOC / TED", "03", contribuinteLimpo()},
                {"Recibo (OP à Disposição)", "10",
                 juntaEscritas({{bancoFornecedor(356)}, contaEsvaziada(), contribuinteLimpo()})},
                {"Pagamento de Contas e Tributos com Código de Barras", "11", {{Escrita::FinalidadeFgts}}},
                {"Tributo - DARF Normal", "16", tributo()},
                {"Tributo - GPS (Guia da Previdência Social)", "17", tributo()},
                {"Tributo - DARF Simples", "18",
                 {emInsercao("FINALIDADE_DOC", "22"), emInsercao("CODIGO_RECEITA_TRIBUTO", "6106"),
                  emInsercao("VALOR_RECEITA_BRUTA_ACUMULADA", 0)}},
                {"Pagamento com Autenticação", "20"},
                {"Tributo - GARE SP ICMS", "22", tributo()},
                {"Tributo - GARE SP DR", "23", tributo()},
                {"Tributo - GARE SP ITCMD", "24", tributo()},
                {"Tributo - IPVA SP", "25", tributo()},
                {"Tributo - Licenciamento SP", "26", {valor("FINALIDADE_DOC", "22")}},
                {"Tributo - DPVAT SP", "27", {valor("FINALIDADE_DOC", "22"), valor("NUMERO_PARCELA_NOTIFICACAO", "5")}},
                {"Liquidação de Títulos do Próprio Banco", "30", {valor("FINALIDADE_DOC", "98")}},
                {"Pagamento de Títulos de Outros Bancos", "31",
                 juntaEscritas({{valor("FINALIDADE_DOC", "98")}, contribuinteLimpo()})},
                {"TED - Outra Titularidade", "41", contribuinteLimpo()},
                {"TED - Mesma Titularidade", "43", contribuinteLimpo()},
            },
        .padroes = {emInsercao("TIPO_PESSOA_FAVORECIDO", "F"), emInsercao("TIPO_CONTRIBUINTE", 2),
                    emInsercao("FINALIDADE_DOC", "20")},
    };
    // The tax and authentication forms carry no payee.
    for (std::size_t i = 5; i <= 14; ++i) {
        l.itens[i].escritas.push_back(esvazia("RAZAO_SOCIAL_FAVORECIDO"));
        l.itens[i].escritas.push_back(esvazia("TIPO_PESSOA_FAVORECIDO"));
    }
    return l;
}

ListaForma formasUnibanco()
{
    const auto tributo = [] {
        return std::vector<EscritaForma>{valor("TIPO_CONTRIBUINTE", "1"), valor("FINALIDADE_DOC", "6")};
    };
    return {
        .banco = 409,
        .leiaute = Leiaute::Qualquer,
        .combo = "dbFormaLancamentoUnb",
        .itens =
            {
                {"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01",
                 juntaEscritas({contribuinteLimpo(), {emInsercao("FINALIDADE_DOC", "2")}})},
                {"Crédito em Conta Corrente do Unibanco", "02",
                 juntaEscritas({contribuinteLimpo(),
                                {emInsercao("FINALIDADE_DOC", "2"), emInsercao("CODIGO_COMPENSACAO", "5"),
                                 bancoFornecedor(409)}})},
                {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03",
                 juntaEscritas({contribuinteLimpo(), {esvazia("FINALIDADE_DOC"), bancoFornecedor(409)}})},
                {"Ordem Pagamento/Cheque Administrativo", "04",
                 juntaEscritas({contribuinteLimpo(), {bancoFornecedor(409), emInsercao("FINALIDADE_DOC", "7")}})},
                {"Liquidação de Títulos do Próprio Banco", "30", contribuinteLimpo()},
                {"Pagamento de Títulos de Outros Bancos", "31",
                 juntaEscritas({contribuinteLimpo(), {valor("FINALIDADE_DOC", "9")}})},
                {"Tributo - DARF Simples", "05",
                 juntaEscritas({tributo(), {emInsercao("CODIGO_RECEITA_TRIBUTO", "6106")}})},
                {"Tributo - DARF Normal", "06", tributo()},
                {"Tributo - GPS (Guia da Previdência Social)", "07", tributo()},
            },
        .padroes = {emInsercao("TIPO_PESSOA_FAVORECIDO", "F"), emInsercao("CODIGO_COMPENSACAO", "5")},
    };
}

ListaForma formasCitibank()
{
    // Only the administrative cheque asks for the branch.
    const std::vector<EscritaForma> semFilial{limpa("CODIGO_FILIAL")};
    return {
        .banco = 745,
        .leiaute = Leiaute::Qualquer,
        .combo = "dbFormaLancamentoCtb",
        .itens =
            {
                {"DOC COMPE", "071", semFilial},
                {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", semFilial},
                {"Cheque administrativo", "073"},
                {"Pagamento de título bancário (Ficha de Compensação)", "081", semFilial},
                {"TED (novo)", "083", semFilial},
            },
        .padroes = {emInsercao("TIPO_PESSOA_FAVORECIDO", "F")},
        .antes = {limpa("FINALIDADE_DOC"), limpa("CODIGO_COMPENSACAO")},
    };
}

// "PIX TRANSFERÊNCIA": the supplier's key where the row has none, on the PIX page, without the
// payee account; the copy-and-paste code goes.
std::vector<EscritaForma> pixTransferencia()
{
    return {{Escrita::PixPadrao}, {Escrita::PaginaPix}, limpa("PIX_QRCODE")};
}

// "PIX QR-CODE": the PIX page, without the payee account nor a key.
std::vector<EscritaForma> pixQrCode()
{
    return juntaEscritas({{{Escrita::PaginaPix}}, contaLimpa(true), {limpa("TIPO_CHAVE"), limpa("CHAVE_PIX")}});
}

ListaForma formasItau()
{
    ListaForma l{
        .banco = 341,
        .leiaute = Leiaute::Qualquer,
        .combo = "dbFormaLancamentoItau",
        .itens =
            {
                {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"},
                {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", contaLimpa(false)},
                {"DOC \"C\"", "03"},
                {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"},
                {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"},
                {"DOC \"D\"", "07"},
                {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", contaLimpa(false)},
                {"PAGAMENTO DE CONCESSIONÁRIAS", "13"},
                {"DARF NORMAL", "16"},
                {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"},
                {"DARF SIMPLES", "18"},
                {"IPTU", "19"},
                {"GARE - SP ICMS", "22"},
                {"IPVA", "25"},
                {"DPVAT", "27"},
                {"GR-PR - COM CÓDIGO DE BARRAS", "28"},
                {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"},
                {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"},
                {"TED - OUTRO TITULAR", "41"},
                {"TED - MESMO TITULAR", "43"},
                {"CARTÃO SALÁRIO", "60"},
                {"PIX TRANSFERÊNCIA", "45", pixTransferencia()},
                {"PIX QR-CODE", "47", pixQrCode()},
            },
        .padroes = {emInsercao("TIPO_PESSOA_FAVORECIDO", "F"), emInsercao("TIPO_CONTRIBUINTE", 2),
                    emInsercao("FINALIDADE_DOC", "20")},
        .inss = Inss::DepoisExceto16,
    };
    // The credit tab goes for the two PIX forms and comes back for every other; both PIX forms pay
    // suppliers.
    for (ItemForma& item : l.itens) {
        const bool pix = item.codigo == QLatin1String("45") || item.codigo == QLatin1String("47");
        item.escritas.insert(item.escritas.begin(), {Escrita::AbaVisivel, "TabCreditoCCItau", !pix});
        if (pix)
            item.escritas.push_back(valor("FINALIDADE_DOC", "20"));
    }
    return l;
}

ListaForma formasSantander()
{
    ListaForma l{
        .banco = 33,
        .leiaute = Leiaute::Qualquer,
        .combo = "dbFormaLancamentoSantander",
        .itens =
            {
                {"Crédito em Conta Corrente", "01", {valor("CODIGO_COMPENSACAO", "000"), {Escrita::SomenteSantander}}},
                {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", {valor("CODIGO_COMPENSACAO", "700")}},
                {"Crédito em Conta Poupança", "05"},
                {"Ordem de Pagamento/Recibo", "10", contaLimpa(false)},
                {"Pagamento de Contas e Tributos com Código de Barras", "11", {}, false},
                {"Tributo - DARF Normal", "16", {}, false},
                {"Tributo - GPS (Guia da Previdência Social)", "17", {}, false},
                {"Tributo - DARF Simples", "18", {}, false},
                {"Caixa \"Autenticação\"", "20"},
                {"Tributo - GARE SP ICMS", "22", {}, false},
                {"Tributo - GARE SP DR", "23", {}, false},
                {"Tributo - GARE SP ITCMD", "24", {}, false},
                {"Tributo - IPVA SP, RS e MG", "25", {}, false},
                {"Tributo - LICENCIAMENTO SP, RS e MG", "26", {}, false},
                {"Tributo - DPVAT SP, RS e MG", "27", {}, false},
                {"Liquidação de Títulos do Próprio Banco", "30", {}, false},
                {"Liquidação de Títulos outros Bancos", "31", {}, false},
                {"Ordem de Crédito por Teleprocessamento - OCT", "35", {}, false},
            },
        .padroes = {emInsercao("FINALIDADE_DOC", "20")},
        .avisaObservacao = true,
    };
    // Every form but the first reads the payee bank again first.
    for (std::size_t i = 1; i < l.itens.size(); ++i)
        l.itens[i].escritas.insert(l.itens[i].escritas.begin(), {Escrita::RelerBancoFornecedor});
    return l;
}

ListaForma formasBradescoPagfor()
{
    return {
        .banco = 237,
        .leiaute = Leiaute::OutroQueCnab240,
        .combo = "DBComboBox1",
        .itens =
            {
                {"Crédito Conta Corrente", "01"},
                {"Cheque OP - Ordem Pagamento", "02"},
                {"DOC - Documento Ordem de Crédito", "03"},
                {"Crédito Conta Corrente Real Time", "05"},
                {"TED CIP", "07", {emInsercao("CAMPO_LIVRE", "C")}},
                {"TED STR", "08"},
                {"Título de Terceiro (Boleto Bancário)", "31"},
                {"Rastreamento de Titulo (DDA)", "30"},
            },
        .paginaPropria = true,
    };
}

ListaForma formasHsbc()
{
    const EscritaForma banco{Escrita::BancoPadrao, "DBEdit6", 399};
    const std::vector<EscritaForma> semInss{limpa("CODIGO_PARAMETRO_PAG_INSS"), limpa("ID_PARAMETRO_PAGAMENTO_INSS")};
    const std::vector<EscritaForma> carteira{valor("TIPO_CONTA", "1"), valor("FINALIDADE_DOC", "1")};
    return {
        .banco = 399,
        .leiaute = Leiaute::Qualquer,
        .combo = "DBComboBox2",
        .itens =
            {
                {"Crédito Conta Corrente", "01", juntaEscritas({{emInsercao("TIPO_CONTA", "1"), banco}, semInss})},
                {"Crédito Administrativo", "02", juntaEscritas({{banco}, semInss})},
                {"DOC - Documento de Crédito", "03", semInss},
                {"Crédito em Conta Poupança", "05", juntaEscritas({{valor("TIPO_CONTA", "2"), banco}, semInss})},
                {"Emissão de Cheque Salário", "07", juntaEscritas({{banco}, semInss})},
                {"Arrecadação de Tributos Federais", "34", {valor("FINALIDADE_DOC", "95"), banco}},
                {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30",
                 juntaEscritas({carteira, {{Escrita::BancoPadrao, "DBEdit13", 399}}})},
                {"Liquidação de Títulos em Carteira em outros Bancos", "31",
                 juntaEscritas({{{Escrita::LimpaSe, "CODIGO_BANCO_FORNECEDOR", 399}}, carteira})},
                // The blank item changes nothing.
                {" ", {}},
            },
        .inss = Inss::NoItem,
        .paginaPropria = true,
    };
}

ListaForma formasBradescoCnab240()
{
    const QString t = QStringLiteral("\t");
    const auto item = [&](const char* legenda, const char* codigo, bool tab = true, std::vector<EscritaForma> e = {}) {
        return ItemForma{QString::fromUtf8(legenda) + (tab ? t : QString()), QLatin1String(codigo), std::move(e)};
    };
    return {
        .banco = 237,
        .leiaute = Leiaute::Cnab240,
        .combo = "DBCBFormaLancamentoBradesco",
        .itens =
            {
                item("Cadastro de favorecidos ", "99"),
                item("Cartão Salário", "04"),
                item("Cheque Pagamento / Administrativo", "02", true, contaLimpa(false)),
                item("Crédito em Conta Corrente", "01"),
                item("Crédito em Conta Poupança", "05"),
                item("Débito em Conta Corrente", "50"),
                item("Depósito Judicial em Conta Corrente", "71"),
                item("Depósito Judicial em Poupança", "72"),
                item("DOC/TED", "03"),
                item("Extrato de Conta Corrente", "40"),
                item("Extrato de Conta Investimento", "73"),
                item("Extrato para Gestão de Caixa", "70"),
                item("Liquidação de Títulos do Próprio Banco", "30", false),
                item("OP à Disposição", "10"),
                item("Pagamento com Autenticação", "20"),
                item("Pagamento de Contas e Tributos com Código de Barras", "11"),
                item("Pagamento de Títulos de Outros Bancos", "31", false),
                item("Pix QR-CODE", "47", false, pixQrCode()),
                item("Pix Transferência", "45", false, pixTransferencia()),
                item("TED - Mesma Titularidade ", "43"),
                item("TED - Outra Titularidade ", "41"),
                item("TED para Transferência de Conta Investimento", "44"),
                item("Tributo - DARF Normal", "16"),
                item("Tributo - DARF Simples", "18"),
                item("Tributo - DARJ", "21"),
                item("Tributo - DPVAT", "27"),
                item("Tributo - GARE-SP DR", "23"),
                item("Tributo - GARE-SP ICMS", "22"),
                item("Tributo - GARE-SP ITCMD", "24"),
                item("Tributo - GPS (Guia da Previdência Social)", "17"),
                item("Tributo - IPTU - Prefeituras", "19"),
                item("Tributo - IPVA", "25"),
                item("Tributo - Licenciamento", "26"),
            },
        .padroes = {emInsercao("TIPO_PESSOA_FAVORECIDO", "F"), emInsercao("TIPO_CONTRIBUINTE", 2),
                    emInsercao("FINALIDADE_DOC", "01")},
        .inss = Inss::DepoisExceto16,
    };
}

} // namespace

const std::vector<Tabela>& TabelasCampos()
{
    static const std::vector<Tabela> tabelas{
        bancoDoBrasil(),
        santander(),
        itau(),
        bancoReal(),
        unibanco(),
        bradesco(),
        bradescoCnab240(),
        {.banco = 41, .leiaute = Leiaute::Qualquer, .rotina = Rotina::Banrisul},
        {.banco = 422, .leiaute = Leiaute::Qualquer, .rotina = Rotina::Safra},
        {.banco = 637, .leiaute = Leiaute::Qualquer, .rotina = Rotina::Sofisa},
        {.banco = 756, .leiaute = Leiaute::Qualquer, .rotina = Rotina::Sicoob},
        citibank(),
    };
    return tabelas;
}

const std::vector<Tabela>& TabelasAoMostrar()
{
    static const std::vector<Tabela> tabelas{bradescoPagfor(false), hsbcAoMostrar()};
    return tabelas;
}

const std::vector<Tabela>& TabelasDasListasProprias()
{
    static const std::vector<Tabela> tabelas{bradescoPagfor(true), hsbcLista()};
    return tabelas;
}

const Tabela* TabelaDoBanco(const std::vector<Tabela>& tabelas, int banco, const QString& leiaute)
{
    const bool cnab240 = leiaute == QLatin1String("CNAB 240");
    for (const Tabela& t : tabelas) {
        if (t.banco != banco)
            continue;
        if ((t.leiaute == Leiaute::Cnab240 && !cnab240) || (t.leiaute == Leiaute::OutroQueCnab240 && cnab240))
            continue;
        return &t;
    }
    return nullptr;
}

const std::vector<ListaForma>& ListasFormaLancamento()
{
    static const std::vector<ListaForma> listas{
        formasBancoDoBrasil(), formasBancoReal(),       formasUnibanco(),       formasCitibank(), formasItau(),
        formasSantander(),     formasBradescoCnab240(), formasBradescoPagfor(), formasHsbc()};
    return listas;
}

const ListaForma* ListaDoBanco(int banco, const QString& leiaute)
{
    for (const ListaForma& l : ListasFormaLancamento())
        if (l.banco == banco && (l.leiaute == Leiaute::Qualquer || (l.leiaute == Leiaute::Cnab240) ==
                                                                        (leiaute == QLatin1String("CNAB 240"))))
            return &l;
    return nullptr;
}

const Regra* RegraDoCodigo(const Tabela& tabela, const QString& codigo)
{
    for (const Regra& r : tabela.regras)
        if (r.codigos.contains(codigo))
            return &r;
    return nullptr;
}

} // namespace modalidade
