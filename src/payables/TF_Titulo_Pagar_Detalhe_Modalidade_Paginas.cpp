// The bank tabs of the payment-modality window, their launch-form pages and the fields of each.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"

namespace modalidade {

namespace {

const std::vector<Item> kTipoPessoa{{"Física", "F"}, {"Jurídica", "J"}};
const std::vector<Item> kLeiauteCodigo{{"Código de Barra"}, {"Linha Digitável"}};

Campo formaLancamento(const QString& nome, const QString& rotulo = QStringLiteral("Forma de Lançamento"))
{
    return {.nome = nome, .controle = Controle::Lista, .coluna = "DESCRICAO_MODALIDADE", .rotulo = rotulo, .largura = 330};
}

// The four banks whose launch forms the database lists show and store the code itself.
Campo formaLancamentoDoBanco(const QString& nome)
{
    return {.nome = nome,
            .controle = Controle::ListaBanco,
            .coluna = "MODALIDADE_PAGAMENTO",
            .rotulo = "Forma de Lançamento",
            .largura = 380};
}

struct Favorecido
{
    QString nome;            // the favoured name's edit
    QString documento;       // the CPF/CNPJ edit
    unsigned marcasPessoa = 0;
};

// Every tab opens with the launch form and the value, then the favoured party's name and, apart,
// its person type and document.
std::vector<Painel> cabecalho(const QString& s, Campo forma, const Favorecido& f)
{
    return {
        {"pnlModalidade" + s,
         {std::move(forma),
          {.nome = "edtValor" + s,
           .controle = Controle::Edicao,
           .coluna = "VALOR",
           .rotulo = "Valor",
           .largura = 110,
           .naLinha = true}}},
        {"pnlNomeFavorecido" + s,
         {{.nome = f.nome,
           .controle = Controle::Edicao,
           .coluna = "RAZAO_SOCIAL_FAVORECIDO",
           .rotulo = "Favorecido",
           .largura = 380}}},
        {"pnlDadosFavorecido" + s,
         {{.nome = "rgTipoPessoa" + s,
           .controle = Controle::Opcoes,
           .coluna = "TIPO_PESSOA_FAVORECIDO",
           .rotulo = "Tipo Pessoa",
           .itens = kTipoPessoa,
           .marcas = f.marcasPessoa},
          {.nome = f.documento,
           .controle = Controle::Edicao,
           .coluna = "CNPJ_CPF_FAVORECIDO",
           .rotulo = "CNPJ/CPF",
           .largura = 150,
           .naLinha = true}}},
    };
}

Favorecido favorecido(const QString& s, unsigned marcasPessoa = 0)
{
    return {"edtFavorecido" + s, "edtCnpjCpfFavorecido" + s, marcasPessoa};
}

// The edits of the payee's agency and account, when the page names them.
struct EdicoesConta
{
    QString agencia, digitoAgencia, conta, digitoConta;
};

EdicoesConta edicoesConta(const QString& s)
{
    return {"edtAgencia" + s, "edtDigitoAgencia" + s, "edtConta" + s, "edtDigitoConta" + s};
}

// The payee's bank, agency and account of a credit page.
Painel contaFornecedor(const QString& s, const QString& banco, const QString& busca, unsigned marcasBusca = 0,
                       const EdicoesConta& e = {})
{
    const EdicoesConta c = e.agencia.isEmpty() ? edicoesConta(s) : e;
    return {"pnlContaFornecedor" + s,
            {{.nome = banco,
              .controle = Controle::Edicao,
              .coluna = "CODIGO_BANCO_FORNECEDOR",
              .rotulo = "Banco",
              .largura = 50},
             {.nome = busca,
              .controle = Controle::Botao,
              .rotulo = "...",
              .naLinha = true,
              .acao = Acao::PesquisaBancoFornecedor,
              .alvo = banco,
              .marcas = marcasBusca},
             {.nome = "dbtBancoCredito" + s,
              .controle = Controle::Texto,
              .coluna = "BANCO_CREDITO",
              .largura = 280,
              .naLinha = true},
             {.nome = c.agencia,
              .controle = Controle::Edicao,
              .coluna = "CODIGO_AGENCIA_FORNECEDOR",
              .rotulo = "Agência",
              .largura = 60},
             {.nome = c.digitoAgencia,
              .controle = Controle::Edicao,
              .coluna = "DIGITO_AGENCIA_FORNECEDOR",
              .rotulo = "Dígito",
              .largura = 30,
              .naLinha = true},
             {.nome = c.conta,
              .controle = Controle::Edicao,
              .coluna = "CONTA_CORRENTE_FORNECEDOR",
              .rotulo = "Conta Corrente",
              .largura = 100,
              .naLinha = true},
             {.nome = c.digitoConta,
              .controle = Controle::Edicao,
              .coluna = "DIGITO_CONTA_FORNECEDOR",
              .rotulo = "Dígito",
              .largura = 30,
              .naLinha = true}}};
}

// The slip of a charge page: its layout and code, the slip's bank and bar-code type, and the
// grid of the fields cut from the code.
Painel painelBoleto(const Boleto& p)
{
    return {"pnl" + p.pagina,
            {{.nome = p.leiaute,
              .controle = Controle::OpcoesLivres,
              .rotulo = "Tipo Lay-Out",
              .itens = kLeiauteCodigo,
              .marcas = p.marcasLeiaute},
             {.nome = p.codigo,
              .controle = Controle::Codigo,
              .rotulo = "Código de Barra",
              .largura = 400},
             {.nome = p.limpa,
              .controle = Controle::Botao,
              .rotulo = "Limpa",
              .naLinha = true,
              .acao = Acao::LimpaCodigo,
              .alvo = p.codigo},
             {.nome = p.banco,
              .controle = Controle::Edicao,
              .coluna = "CODIGO_BANCO_FORNECEDOR",
              .rotulo = "Banco",
              .largura = 50},
             {.nome = p.buscaBanco,
              .controle = Controle::Botao,
              .rotulo = "...",
              .naLinha = true,
              .acao = Acao::PesquisaBancoFornecedor,
              .alvo = p.banco},
             {.nome = p.nomeBanco, .controle = Controle::Rotulo, .largura = 250, .naLinha = true},
             {.nome = p.cadastra,
              .controle = Controle::Botao,
              .rotulo = "Cadastrar Bancos",
              .naLinha = true,
              .acao = Acao::CadastraBancos},
             {.nome = p.tipo,
              .controle = Controle::Edicao,
              .coluna = "ID_TIPO_CODBAR",
              .rotulo = "Tipo Cód. Barras",
              .largura = 50},
             {.nome = p.buscaTipo,
              .controle = Controle::Botao,
              .rotulo = "...",
              .naLinha = true,
              .acao = Acao::PesquisaTipoCodBar,
              .alvo = p.tipo},
             {.nome = p.nomeTipo, .controle = Controle::Rotulo, .largura = 250, .naLinha = true},
             {.nome = "grd" + p.pagina, .controle = Controle::Grade, .largura = 460}}};
}

// A "Contas e Tributos com Código de Barras" page: the layout choice, the bar code, the four blocks
// of the typed line, the due date and the value the code gives.
Painel painelTributo(const Tributo& t)
{
    Painel p{"pnl" + t.pagina,
             {{.nome = t.leiaute,
               .controle = Controle::OpcoesLivres,
               .rotulo = "Tipo Lay-Out",
               .itens = kLeiauteCodigo,
               .marcas = t.marcasLeiaute},
              {.nome = t.codigo,
               .controle = Controle::Edicao,
               .coluna = "CODIGO_BARRA_BOLETO",
               .rotulo = "Código de Barras",
               .largura = 400},
              {.nome = t.limpaCodigo,
               .controle = Controle::Botao,
               .rotulo = "Limpa",
               .naLinha = true,
               .acao = Acao::LimpaCodigoTributo,
               .alvo = t.codigo}}};
    for (int i = 0; i < 4; ++i)
        p.campos.push_back({.nome = t.blocos.at(i),
                            .controle = Controle::Edicao,
                            .coluna = QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1),
                            .rotulo = i == 0 ? QStringLiteral("Linha Digitável") : QString(),
                            .largura = 100,
                            .naLinha = i > 0});
    p.campos.push_back({.nome = t.limpaBlocos,
                        .controle = Controle::Botao,
                        .rotulo = "Limpa",
                        .naLinha = true,
                        .acao = Acao::LimpaBlocosTributo,
                        .alvo = t.blocos.at(0)});
    p.campos.push_back({.nome = t.vencimento,
                        .controle = Controle::Data,
                        .coluna = "DATA_VENCIMENTO_BOLETO",
                        .rotulo = "Vencimento"});
    p.campos.push_back({.nome = t.valor,
                        .controle = Controle::Edicao,
                        .coluna = "VALOR",
                        .rotulo = "Valor",
                        .largura = 110,
                        .naLinha = true});
    return p;
}

// The names a collection page's controls take after the bank's own suffix.
Tributo tributo(const QString& pagina, const QString& leiaute, const QString& s, const QString& vencimento,
                const QString& valor, const QString& limpaCodigo, const QString& limpaBlocos)
{
    Tributo t{.pagina = pagina,
              .leiaute = leiaute,
              .codigo = "edtCodBarra" + s + "CtaTriComCodigoBarra",
              .vencimento = vencimento,
              .valor = valor,
              .limpaCodigo = limpaCodigo,
              .limpaBlocos = limpaBlocos,
              .sufixo = s};
    for (int i = 1; i <= 4; ++i)
        t.blocos << QStringLiteral("edtLinDig%1%2CtaTriComCodigoBarra").arg(i).arg(s);
    return t;
}

const std::vector<Item> kTiposChave{{"Telefone", "01"}, {"E-mail", "02"}, {"CPF/CNPJ", "03"}, {"Chave Aleatória", "04"}};

// A PIX page: the key's type and the key, and the pasted code where the bank takes one.
Painel painelPix(const Pix& x)
{
    Painel p{"pnl" + x.pagina,
             {{.nome = x.tipo,
               .controle = Controle::Opcoes,
               .coluna = "TIPO_CHAVE",
               .rotulo = "Tipo Chave",
               .itens = kTiposChave},
              {.nome = x.chave, .controle = Controle::Memo, .coluna = "CHAVE_PIX", .rotulo = "Chave PIX", .largura = 420}}};
    if (!x.qrcode.isEmpty())
        p.campos.push_back({.nome = x.qrcode,
                            .controle = Controle::Memo,
                            .coluna = "PIX_QRCODE",
                            .rotulo = "Pix Copia e Cola",
                            .largura = 420,
                            .marcas = CodigoLongo});
    return p;
}

// --- the service types, purposes and tax fields of the launch-form pages -------------------------

// The payment service types of the CNAB 240 banks, by their codes.
const std::vector<Item> kServicoCnab240{
    {"Pagamento Fornecedor", "20"},       {"Pagamento Salários", "30"},
    {"Pagamento Sinistros Segurados", "50"}, {"Pagamento Despesas Viajante em Trânsito", "60"},
    {"Pagamento Autorizado", "70"},       {"Pagamento Credenciados", "75"},
    {"Pagamento Representantes", "80"},   {"Pagamento Benefícios", "90"},
    {"Pagamentos Diversos", "98"},        {"Pagamento de Contas, Tributos e Impostos", "22"},
};
const std::vector<Item> kServicoItau{
    {"Dividendos", "10"}, {"Debêntures", "15"}, {"Fornecedores", "20"},  {"Tributos", "22"},
    {"Salários", "30"},   {"Fundos de Investimentos", "40"},             {"Sinistros Seguros", "50"},
    {"Despesas Viajante em Trânsito", "60"},  {"Representantes Autorizados", "80"},
    {"Benefícios", "90"}, {"Diversos", "98"},
};
// The DOC/TED purposes, also Bradesco's service types.
const std::vector<Item> kFinalidadeDoc{
    {"Crédito em Conta", "01"},          {"Pagamento de Aluguel/Condomínio", "02"},
    {"Pagamento de Duplicata/Títulos", "03"}, {"Pagamento de Dividendos", "04"},
    {"Pagamento de Mensalidade Escolar", "05"}, {"Pagamento de Salários", "06"},
    {"Pagamento a Fornecedores", "07"},  {"Operações de Câmbio/Fundos/Bolsa", "08"},
    {"Repasse de Arrecadação/Tributos", "09"}, {"Transferência Internacional em Reais", "10"},
    {"DOC para Poupança", "11"},         {"DOC para Depósito Judicial", "12"},
    {"Outros", "13"},                    {"Pagamento de Bolsa Auxílio", "16"},
    {"Remuneração a Cooperado", "17"},   {"Pagamento de Honorários", "18"},
    {"Pagamento de Prebenda", "19"},
};
// Sofisa's PIX purposes are the DOC purposes, its first caption as the bank spells it.
std::vector<Item> finalidadePixSofisa()
{
    std::vector<Item> itens = kFinalidadeDoc;
    itens.front().legenda = QStringLiteral(" Crédito em Conta");
    return itens;
}

// The service types HSBC offers on its credit page.
const std::vector<Item> kServicoHsbc{
    {"Pagamento de Dividendos", "10"},
    {"Pagamento de Fornecedores", "20"},
    {"Paramento de Tributos de Impostos", "22"},
    {"Pagamento de Empréstimos", "34"},
    {"Pagamento de Comissões", "36"},
    {"Pagamento de Lojistas ", "40"},
    {"Pagamento Despesas Viajante em Trânsito", "60"},
    {"Pag. Adiantamento/Acerto despesa de Viagens", "61"},
    {"Reembolso de Despesas", "62"},
    {"Reembolso Autorizado", "70"},
    {"Pagamento de Benefícios (Complementação Aposentaria/Pensão)", "90"},
    {"Pagamento Assistência Médica/Odontológica", "91"},
    {"Pagamento PIS/PASEP", "92"},
    {"Pagamento da Guia da Previdência Social", "95"},
    {"Pagamento Salário", "30"},
    {"Pagamento Adiantamento Salário", "31"},
    {"Pagamento Décimo Terceiro", "32"},
    {"Pagamento de Férias", "33"},
    {"Pagamento Aposentadoria/Outras", "39"},
};
// A slip's service type: supplier, miscellaneous or tax.
const std::vector<Item> kServicoBoleto{{"Pagamento Fornecedor", "20"}, {"Pagamentos Diversos", "98"}, {"Tributos", "22"}};
const std::vector<Item> kServicoBoletoBB{
    {"Pagamento de Títulos", "14"}, {"Tributos", "22"}, {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}};
const std::vector<Item> kServicoTributo{{"Tributos", "22"}, {"Pagamentos Diversos", "98"}};
const std::vector<Item> kCamara{{"DOC", "700"}, {"TED", "018"}};
const std::vector<Item> kTipoConta{{"Conta Corrente", "1"}, {"Conta Poupança", "2"}};
// The account kinds of a DOC or TED of the first Bradesco tab.
const std::vector<Item> kTipoContaDoc{{"Conta Corrente Individual", "01"},
                                      {"Conta Poupança Individual", "02"},
                                      {"Cota Depósito judicial/Dep. consignação Individual", "03"},
                                      {"Conta Corrente Conjunta", "11"},
                                      {"Conta Poupança Conjunta", "12"},
                                      {"Conta depósito judicial/Dep. consignação conjunta", "13"}};
// The purposes of a DOC or TED of the first Bradesco tab.
const std::vector<Item> kFinalidadeDocPagfor{
    {"Crédito em Conta Corrente", "1"},
    {"Pagamento de Aluguel/Condomínios", "2"},
    {"Pagamento de Duplicatas e Títulos", "3"},
    {"Pagamento de Dividendos", "4"},
    {"Pagamento de Mensalidades Escolares", "5"},
    {"Pagamento de Salários", "6"},
    {"Fornecedores/Honorários", "7"},
    {"Câmbio/Fundos/Bolsa de Valores", "8"},
    {"Repasse de Arrecadação/Tributos", "9"},
    {"Transferência Internacional em Reais", "10"},
    {"DOC para Poupança", "11"},
    {"DOC para Depósito Judicial", "12"},
    {"Pensão Alimentícia", "13"},
    {"Restituição de Imposto de Renda", "14"},
    {"Outros", "99"},
};
const std::vector<Item> kTipoDocumentoPagfor{{"01- Nota Fiscal / Fatura", "01"}, {"02 - Fatura", "02"},
                                             {"03 - Nota Fiscal", "03"},         {"04 - Duplicata", "04"},
                                             {"05 - Outros", "05"}};

Campo opcoes(const QString& nome, const char* coluna, const QString& rotulo, const std::vector<Item>& itens,
             int colunas = 0, bool naLinha = false)
{
    return {.nome = nome, .controle = Controle::Opcoes, .coluna = coluna, .rotulo = rotulo, .itens = itens,
            .colunas = colunas, .naLinha = naLinha};
}

Campo edicao(const QString& nome, const char* coluna, const QString& rotulo, int largura = 0, bool naLinha = false)
{
    return {.nome = nome, .controle = Controle::Edicao, .coluna = coluna, .rotulo = rotulo, .largura = largura,
            .naLinha = naLinha};
}

// A label the rules caption, with the edit it names.
std::vector<Campo> rotulada(const QString& rotulo, const QString& texto, Campo campo)
{
    return {{.nome = rotulo, .controle = Controle::Rotulo, .rotulo = texto, .largura = 190}, std::move(campo)};
}

// The taxpayer kinds, in the numbering of pages that give CNPJ 1 or of those that give CPF 1.
std::vector<Item> tiposContribuinte(bool cnpjUm)
{
    return {{"CNPJ", cnpjUm ? "1" : "2"}, {"CPF", cnpjUm ? "2" : "1"}, {"NIT / PIS / PASEP", "3"}, {"CEI", "4"},
            {"NB", "6"},  {"Nº do Título", "7"}, {"DEBCAD", "8"}, {"REFERÊNCIA", "9"}};
}

Painel contribuinte(const QString& s, bool cnpjUm)
{
    return {"pnlContribuinte" + s,
            {opcoes("rgTipoContribuinte" + s, "TIPO_CONTRIBUINTE", "Tipo de Identificação do Contribuinte",
                    tiposContribuinte(cnpjUm), 4),
             edicao("edtIdContribuinte" + s, "ID_CONTRIBUINTE", "Identificação Contribuinte", 150),
             edicao("edtNomeContribuinte" + s, "NOME_CONTRIBUINTE", "Nome Contribuinte", 300, true)}};
}

// What sets a bank's tax page apart.
struct OpcoesTributo
{
    bool cnpjUm = false;
    bool honorario = false;     // fees and the INSS payment code (Itaú, Bradesco CNAB 240)
    QString inss = {};          // the INSS code's edit
    QString buscaInss = {};     // and its search
    bool tipoDocumento = false; // the GPS document type and its searches (Unibanco)
    bool doBanco = false;       // a database bank: its own service list and no state-tax fields
};

// The tax page: taxpayer, revenue code, reference, period, then the panels the launch form shows or
// hides one by one.
std::vector<Painel> paineisTributo(const QString& s, const OpcoesTributo& o)
{
    Painel codigo{"pnlCodigoPagamento" + s,
                  {edicao("dbeCodReceita" + s, "CODIGO_RECEITA_TRIBUTO", "Código Receita (Tributo)", 80)}};
    if (o.tipoDocumento) {
        codigo.campos.push_back({.nome = "psqCodPagGPSUnb", .controle = Controle::Botao, .rotulo = "...",
                                 .naLinha = true, .alvo = "dbeCodReceita" + s});
    }
    std::vector<Painel> p{
        contribuinte(s, o.cnpjUm),
        std::move(codigo),
        {"pnlReferencia" + s,
         rotulada("lblReferencia" + s, "Nº Referência (Tributo)",
                  edicao("edtReferencia" + s, "NUMERO_REFERENCIA_TRIBUTO", {}, 150, true))},
        {"pnlExercicio" + s, rotulada("lblExercicio" + s, "Exercício", edicao("edtExercicio" + s, "EXERCICIO", {}, 90, true))},
        {"pnlReceitaBruta" + s,
         {edicao("edtReceitaBruta" + s, "VALOR_RECEITA_BRUTA_ACUMULADA", "Receita Bruta Acumulada", 110)}},
        {"pnlOutrasEntidades" + s, {edicao("edtOutrasEntidades" + s, "VALOR_OUTRAS_ENTIDADES", "Valor Outras Entidades", 110)}},
    };
    if (!o.doBanco) {
        p.insert(p.begin() + 4,
                 {"pnlParcela" + s, {edicao("edtParcela" + s, "NUMERO_PARCELA_NOTIFICACAO", "Nº Parcela / Notificação", 90)}});
        p.push_back({"pnlInscricaoEstadual" + s,
                     {edicao("edtInscricaoEstadual" + s, "INSCRICAO_ESTADUAL", "Inscrição Estadual", 150)}});
        p.push_back({"pnlDividaAtiva" + s, {edicao("edtDividaAtiva" + s, "CODIGO_DIVIDA_ATIVA", "Dívida Ativa", 150)}});
    }
    if (o.tipoDocumento)
        p.push_back({"pnlTipoDocumento" + s,
                     {edicao("dbeTipoDoc" + s, "TIPO_DOCUMENTO", "Tipo Documento", 40),
                      {.nome = "psqTipoDoc" + s, .controle = Controle::Botao, .rotulo = "...", .naLinha = true,
                       .alvo = "dbeTipoDoc" + s}}});
    if (o.honorario)
        p.push_back({"pnlHonorario" + s, {edicao("edtHonorario" + s, "VALOR_HONORARIO", "Valor Honorário", 110)}});
    if (!o.inss.isEmpty()) {
        p.push_back({"pnlInss" + s,
                     {edicao(o.inss, "CODIGO_PARAMETRO_PAG_INSS", "Código Pagamento", 60),
                      {.nome = o.buscaInss, .controle = Controle::Botao, .rotulo = "...", .naLinha = true,
                       .acao = Acao::PesquisaInss, .alvo = o.inss},
                      {.nome = "dbtDescricaoPagInss" + s, .controle = Controle::Texto,
                       .coluna = "DESCRICAO_PARAMETRO_PAG_INSS", .largura = 330, .naLinha = true}}});
    }
    p.push_back({"pnlFgts" + s,
                 {edicao("edtIdFgts" + s, "ID_FGTS", "Identificação do FGTS", 150),
                  edicao("edtLacre" + s, "NUMERO_LACRE_CONECT_SOCIAL", "Lacre Conectividade Social", 110, true),
                  edicao("edtDigitoLacre" + s, "DIGITO_LACRE_CONECT_SOCIAL", "Dígito", 30, true)}});
    p.push_back({"pnlTipoServicoTributo" + s,
                 {o.doBanco ? Campo{.nome = "cmbTipoServicoTributo" + s,
                                    .controle = Controle::ListaBanco,
                                    .coluna = "FINALIDADE_DOC",
                                    .rotulo = "Tipo Serviço / Tipo do Pagamento",
                                    .largura = 330}
                            : opcoes("rgTipoServicoTributo" + s, "FINALIDADE_DOC", "Tipo Serviço / Tipo do Pagamento",
                                     kServicoTributo)}});
    return p;
}

// The vehicle-tax page; Santander takes the new RENAVAM instead of the instalment.
std::vector<Painel> paineisIpva(const QString& s, bool cnpjUm, bool novoRenavam = false)
{
    Painel veiculo{"pnlVeiculo" + s,
                   {edicao("edtCodReceitaIpva" + s, "CODIGO_RECEITA_TRIBUTO", "Código Receita (Tributo)", 80),
                    edicao("edtExercicioIpva" + s, "EXERCICIO", "Exercício", 60, true),
                    edicao("edtRenavam" + s, "RENAVAM", "RENAVAM", 110),
                    edicao("edtUfIpva" + s, "UNIDADE_FEDERATIVA", "UF", 30, true),
                    edicao("edtMunicipioIpva" + s, "CODIGO_MUNICIPIO", "Município", 70, true),
                    edicao("edtPlaca" + s, "PLACA", "Placa", 80, true)}};
    Painel parcela = novoRenavam
                         ? Painel{"pnlNovoRenavam" + s, {edicao("edtNovoRenavam" + s, "NOVO_RENAVAM", "Novo RENAVAM", 110)}}
                         : Painel{"pnlParcelaIpva" + s,
                                  {edicao("edtParcelaIpva" + s, "NUMERO_PARCELA_NOTIFICACAO", "Nº Parcela", 60)}};
    return {contribuinte("Ipva" + s, cnpjUm), std::move(veiculo), std::move(parcela)};
}

Painel painelOpcoes(const QString& painel, Campo campo)
{
    return {painel, {std::move(campo)}};
}

// The "Pagamento de FGTS" box of a slip page.
Campo marcaFgts(const QString& nome)
{
    return {.nome = nome, .controle = Controle::Marca, .coluna = "PAGAMENTO_FGTS", .rotulo = "Pagamento de FGTS"};
}

// The box of a bill-and-tax page and the FGTS fields it opens.
std::vector<Painel> paineisFgts(const Tributo& t)
{
    const QString s = t.sufixo + QStringLiteral("CtaTri");
    return {{"pnlFgts" + s, {marcaFgts(t.fgts)}},
            {PainelDadosFgts(t),
             {edicao("edtIdFgts" + s, "ID_FGTS", "Identificação do FGTS", 150),
              edicao("edtLacre" + s, "NUMERO_LACRE_CONECT_SOCIAL", "Lacre Conectividade Social", 110, true),
              edicao("edtDigitoLacre" + s, "DIGITO_LACRE_CONECT_SOCIAL", "Dígito", 30, true)}}};
}

// The service type, its complement and the TED purpose of a database bank's transfer, listed
// from the bank's own rows; Sofisa and SICOOB add the payment-form indicator of the batch.
Painel painelServicoBanco(const QString& s, bool indicativo)
{
    const auto lista = [](const QString& nome, const char* coluna, const QString& rotulo) {
        return Campo{.nome = nome, .controle = Controle::ListaBanco, .coluna = coluna, .rotulo = rotulo, .largura = 330};
    };
    Painel p{"pnlServico" + s,
             {lista("cmbTipoServico" + s, "FINALIDADE_DOC", "Tipo Serviço / Tipo do Pagamento"),
              lista("cmbComplementoTipoServico" + s, "COMP_TIPO_SERVICO", "Complemento do Tipo de Serviço"),
              lista("cmbFinalidadeTed" + s, "FINALIDADE_TED", "Finalidade TED")}};
    if (indicativo)
        p.campos.push_back(opcoes("rgpIndicativoFormaPagamento" + s, "INDICATIVO_FORMA_PAGAMENTO",
                                  "Forma de Pagamento do Serviço",
                                  {{"Débito em Conta Corrente", "01"},
                                   {"Débito Empréstimo/Financiamento", "02"},
                                   {"Débito Cartão de Crédito", "03"}},
                                  1));
    return p;
}

// Safra's document and occurrence groups, on its account page and (suffix "TT") its collection page.
Painel painelDocumentoSafra(const QString& sufixo)
{
    return {"pnlSafraDocumento" + sufixo,
            {opcoes("rgSafraTipoDocumento" + sufixo, "TIPO_DOCUMENTO", "Tipo de Documento",
                    {{"Duplicata", "DUP"},
                     {"Nota Fiscal", "NF"},
                     {"Recibo", "REC"},
                     {"NFF", "NFF"},
                     {"Bloqueto", "BLQ"},
                     {"Outros", "OUT"},
                     {"Nota Promissória", "NP"}},
                    4),
             opcoes("rgSafraCodigoOcorrencia" + sufixo, "INDICATIVO_FORMA_PAGAMENTO", "Código de Ocorrência",
                    {{"Inclusão", "01"},
                     {"Alteração", "02"},
                     {"Exclusão", "03"},
                     {"Autorização", "04"},
                     {"Bloqueio", "05"},
                     {"Desbloqueio", "06"}},
                    3)}};
}

const QString kCredito = QStringLiteral("Crédito em Conta Corrente");
const QString kLiquidacao = QStringLiteral("Liquidação de Títulos em Carteira de Cobrança");
const QString kTributo = QStringLiteral("Tributo");
const QString kIpva = QStringLiteral("Ipva");
const QString kContasTributos = QStringLiteral("Contas e Tributos com Código de Barras");

std::vector<Aba> montaAbas()
{
    std::vector<Aba> abas;

    abas.push_back(
        {"TabBrasil", "Banco do Brasil", 1, Leiaute::Qualquer, "pgcBB",
         cabecalho("BB", formaLancamento("dbFormaLancamento"), favorecido("BB", Negrito)),
         {{"TabCreditoCCBB",
           kCredito,
           {contaFornecedor("BB", "dbeCodBancoForn", "psqBancoBB1", TravaComFavorecido),
            painelOpcoes("pnlCamaraCompensacaoBB",
                         opcoes("rgCamaraCompensacaoBB", "CODIGO_COMPENSACAO", "Câmara de Compensação", kCamara)),
            painelOpcoes("pnlTipoServPagBB", opcoes("rgTipoServicoBB", "FINALIDADE_DOC", "Tipo do Serviço", kServicoCnab240, 4))}},
          {"TabDupBancariaBB",
           kLiquidacao,
           {{"pnlTipoServicoDupBB",
             {opcoes("rgTipoServicoDupBB", "FINALIDADE_DOC", "Tipo do Serviço", kServicoBoletoBB), marcaFgts("ckPagFGTSBB")}}}},
          {"TabTributoBB", kTributo, paineisTributo("BB", {.cnpjUm = true})}}});
    abas.back().boleto = {.pagina = "TabDupBancariaBB",
                          .leiaute = "rgTipoLayoutBB",
                          .codigo = "edtCodBarBB",
                          .limpa = "btnApagaCodBarBB",
                          .banco = "dbtCodBancoFornBB",
                          .buscaBanco = "psqBancoBB",
                          .nomeBanco = "lblBancoForn",
                          .cadastra = "cadBanco",
                          .tipo = "dbtTipoCodBarBB",
                          .buscaTipo = "psqTipoCodBarBB",
                          .nomeTipo = "lblTipoCodBarBB",
                          .conferidas = {"30", "31"},
                          .bancoAntesDaBusca = true,
                          .f3 = TeclaTipo::EdicaoHabilitada};

    abas.push_back(
        {"TabSantander", "Santander", 33, Leiaute::Qualquer, "pgcSantander",
         cabecalho("Santander", formaLancamento("dbFormaLancamentoSantander"), favorecido("Santander")),
         {{"TabCreditoCCSantander",
           kCredito,
           {contaFornecedor("Santander", "dbeCodBancoFornSantander", "psqBancoSantander1", TravaComFavorecido),
            painelOpcoes("pnlTipoContaSantander", opcoes("rgTipoContaSantander", "TIPO_CONTA", "Tipo de Conta", kTipoConta)),
            painelOpcoes("pnlCamaraCompensacaoSantander",
                         opcoes("rgCamaraCompensacaoSantander", "CODIGO_COMPENSACAO", "Câmara de Compensação",
                                {{"TED CIP", "018"}, {"TED STR", "810"}, {"DOC", "700"}, {"TED CIP ou STR", "888"}})),
            painelOpcoes("pnlTipoServicoSantander",
                         opcoes("rgTipoServicoSantander", "FINALIDADE_DOC", "Tipo do Serviço", kServicoCnab240, 4))}},
          {"TabDupBancariaSantander",
           kLiquidacao,
           {painelOpcoes("pnlTipoServicoDupSantander",
                         opcoes("rgTipoServicoDupSantander", "FINALIDADE_DOC", "Tipo do Serviço", kServicoBoleto))}},
          {"TabTributoSantander", kTributo, paineisTributo("Santander", {})},
          {"TabIpvaSantander", kIpva, paineisIpva("Santander", true, true)},
          {"TabContasTributosComCodigoBarrasSantander",
           kContasTributos,
           {}}}});
    abas.back().boleto = {.pagina = "TabDupBancariaSantander",
                          .leiaute = "rgTipoLayoutSantander",
                          .codigo = "edtCodBarSantander",
                          .limpa = "SpeedButton23",
                          .banco = "dbtCodBancoFornSantander",
                          .buscaBanco = "psqBancoSantander",
                          .nomeBanco = "lblBancoFornSantander",
                          .cadastra = "SpeedButton14",
                          .tipo = "dbtTipoCodBarSantander",
                          .buscaTipo = "psqTipoCodBarSantander",
                          .nomeTipo = "lblTipoCodBarSantander",
                          .conferidas = {"11", "30", "31"}};
    abas.back().cabecalho.push_back({"pnlObservacao",
                                     {{.nome = "dbmObservacaoSantander",
                                       .controle = Controle::Memo,
                                       .coluna = "OBSERVACAO_PAGFOR",
                                       .rotulo = "Observação",
                                       .largura = 560,
                                       .marcas = DoTitulo}}});
    abas.back().tributo = tributo("TabContasTributosComCodigoBarrasSantander", "rgTipoLayoutSantanderCtaTriComCodigoBarra",
                                  "Santander", "edtDataVencimentoSantanderCtaTriComCodigoBarra",
                                  "edtValorSantanderCtaTriComCodigoBarra", "SpeedButton24", "SpeedButton28");
    abas.back().tributo.valorDocumento = true;

    abas.push_back(
        {"tabBanrisul", "Banrisul", 41, Leiaute::Qualquer, "pgcBanrisul",
         cabecalho("Banrisul", formaLancamentoDoBanco("cmbBanrisulModalidade"),
                   {"edtBanrisulFavorecido", "edtCnpjCpfFavorecidoBanrisul"}),
         {{"tabBanrisulContaCorrente",
           kCredito,
           {contaFornecedor("Banrisul", "edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", 0,
                            {"edtBanrisulAgenciaFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
                             "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor"}),
            {"pnlBanrisulCamaraCompensacao",
             {{.nome = "rgpBanrisulCamaraCompensacao",
               .controle = Controle::Opcoes,
               .coluna = "CODIGO_COMPENSACAO",
               .rotulo = "Câmara de Compensação",
               .itens = {{"DOC", "700"}, {"TED", "018"}, {"PIX", "009"}}}}},
            {"pnlBanrisulPix",
             {{.nome = "ckb_Banrisul_tipo_chave_pix",
               .controle = Controle::Opcoes,
               .coluna = "TIPO_CHAVE",
               .rotulo = "Tipo PIX",
               .itens = {{"Telefone", "01"},
                         {"E-mail", "02"},
                         {"CPF/CNPJ", "03"},
                         {"Chave Aleatória", "04"},
                         {"Dados Bancários", "05"}},
               .colunas = 3},
              {.nome = "ckb_Banrisul_tipo_conta_pix",
               .controle = Controle::Opcoes,
               .coluna = "TIPO_CONTA",
               .rotulo = "Tipo Conta",
               .itens = {{"Conta Corrente", "01"}, {"Conta Pagamento", "02"}, {"Conta Poupança", "03"}},
               .colunas = 1,
               .naLinha = true},
              {.nome = "edt_Banrisul_chave_pix",
               .controle = Controle::Memo,
               .coluna = "CHAVE_PIX",
               .rotulo = "Chave PIX",
               .largura = 420}}},
            painelServicoBanco("Banrisul", false)}},
          {"tabBanrisulTT", kLiquidacao},
          {"tabBanrisulContasTributosComCodigoBarras",
           kContasTributos,
           {}},
          {"tabBanrisulTributo", kTributo,
           paineisTributo("Banrisul", {.inss = "edtBanrisulTributoCodPagamento",
                                      .buscaInss = "btnBanrisulTributoCodPagamento",
                                      .doBanco = true})}}});
    abas.back().boleto = {.pagina = "tabBanrisulTT",
                          .leiaute = "rgpBanrisulTipoLayout",
                          .codigo = "edtBanrisulCodBarraTT",
                          .limpa = "btnBanrisulCodBarraLimpa",
                          .banco = "edtBanrisulBancoFornecedorTT",
                          .buscaBanco = "btnBanrisulBancoTT",
                          .nomeBanco = "LblBancoFornBanrisul",
                          .cadastra = "SpeedButton35",
                          .tipo = "edtBanrisulTipoCodBarraTT",
                          .buscaTipo = "btnBanrisulTipoCodigoBarra",
                          .nomeTipo = "LblTipoCodigoBarraBanrisul",
                          .conferidas = {"30", "31"},
                          .exigeBanco = true,
                          .f3 = TeclaTipo::BuscaVisivel,
                          .marcasLeiaute = 0};
    {
        Tributo& t = abas.back().tributo;
        t = tributo("tabBanrisulContasTributosComCodigoBarras", "RdGTipoLayoutTributosBanrisul", "Banrisul",
                    "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra",
                    "SpeedButton39", "btnBanrisulCodBrrasLimpaLinhaDigitavel");
        t.codigo = "EdtCodBarraBanrisulCtaTriComCodigoBarra";
        t.blocos[0] = "EdtLinDig1BanrisulCtaTriComCodigoBarra";
        t.focoPorMotivo = true;
        t.marcasLeiaute = 0;
        t.fgts = "cxDBCheckBox2";
    }
    abas.back().pix = {.pagina = "tabBanrisulContaCorrente",
                       .tipo = "ckb_Banrisul_tipo_chave_pix",
                       .chave = "edt_Banrisul_chave_pix",
                       .dadosBancarios = true};

    abas.push_back(
        {"TabBradesco", "Bradesco", 237, Leiaute::OutroQueCnab240, "PageControl2",
         cabecalho("Pagfor", formaLancamento("DBComboBox1", "Modalidade"), {"DBEdit32", "edtCnpjCpfFavorecidoPagfor"}),
         {{"TabSheet_cc",
           kCredito,
           {contaFornecedor("Pagfor", "DBEdit19", "SpeedButton2", TravaComFavorecido),
            {"pnlDocumentoPagfor",
             {opcoes("rgTipoDocumentoPagfor", "TIPO_DOCUMENTO", "Tipo de Documento", kTipoDocumentoPagfor, 3),
              opcoes("rgTipoContaPagfor", "TIPO_CONTA", "Tipo de Conta", kTipoConta, 1, true)}},
            {"pnlHoraSaldoPagfor", {edicao("edtHoraSaldoPagfor", "HORA_CONSULTA_SALDO", "Hora Consulta Saldo", 60)}}}},
          {"TabSheet_doc",
           "DOC - Documento de Ordem de Crédito",
           {contaFornecedor("PagforDoc", "DBEdit26", "SpeedButton3"),
            {"pnlDocTedPagfor",
             {opcoes("DezoveRadioGroup2", "CAMPO_LIVRE", "Tipo DOC/TED",
                     {{"C (Outra Titularidade)", "C"}, {"D (Mesma Titularidade)", "D"}}),
              opcoes("rgTipoContaDocPagfor", "TIPO_CONTA", "Tipo Conta", kTipoContaDoc, 2)}},
            {"pnlFinalidadeDocPagfor",
             {opcoes("DezoveRadioGroup3", "FINALIDADE_DOC", "Finalidade", kFinalidadeDocPagfor, 3)}},
            // Shown instead of the purposes above for "D (Mesma Titularidade)".
            {"pnlFinalidadeDepositoPagfor",
             {{.nome = "DezoveRadioGroup4",
               .controle = Controle::Opcoes,
               .coluna = "FINALIDADE_DOC",
               .rotulo = "Finalidade",
               .itens = {{"Crédito em Conta Corrente", "1"}, {"DOC para Depósito Judicial", "12"}},
               .colunas = 1,
               .marcas = DoTitulo}}},
            {"pnlHoraSaldoDocPagfor",
             {edicao("DezoveDBDateTimeEdit4", "HORA_CONSULTA_SALDO", "Hora Consulta Saldo", 60)}}}},
          {"TabSheet_terceiro", "Título de Terceiro"},
          {"TabSheet_ChequeOp",
           "Cheque OP",
           {{"pnlChequeOp",
             {edicao("edtInstrucaoPagfor", "INSTRUCAO", "Instrução", 300),
              edicao("edtAgenciaChequeOp", "CODIGO_AGENCIA_FORNECEDOR", "Agência", 60),
              edicao("edtDigitoAgenciaChequeOp", "DIGITO_AGENCIA_FORNECEDOR", "Dígito", 30, true)}},
            {"pnlHoraSaldoChequeOp",
             {edicao("edtHoraSaldoChequeOp", "HORA_CONSULTA_SALDO", "Hora Consulta Saldo", 60)}}}},
          {"TabDDA",
           "Rastreamento de Títulos (DDA)",
           {contaFornecedor("PagforDDA", "DBEdit115", "SpeedButton4"),
            {"pnlRastreamentoDDA",
             {opcoes("cxDBRadioGroup10", "TIPO_CONTA", "Tipo da Conta", kTipoConta),
              edicao("edtRastreamentoDDA", "CODIGO_RASTREAMENTO", "Código Rastreamento", 160, true),
              opcoes("rgTipoDocumentoDDA", "TIPO_DOCUMENTO", "Tipo de Documento", kTipoDocumentoPagfor, 3)}},
            {"Panel14",
             {edicao("edtMoedaDDA", "MOEDA", "Moeda", 30),
              edicao("edtCampoLivreDDA", "CAMPO_LIVRE", "Campo Livre", 200, true),
              edicao("edtDigitoCodBarDDA", "DIGITO_CODIGO_BARRA", "DV", 30, true),
              edicao("edtReconhecimentoDDA", "RECONHECIMENTO_DIVIDA", "Reconhecimento Dívida", 30),
              edicao("edtMotivoAlegacaoDDA", "CODIGO_MOTIVO_ALEGACAO", "Motivo Alegação", 40, true)}}}}}});
    abas.back().boleto = {.pagina = "TabSheet_terceiro",
                          .leiaute = "rg_Linha_Barra",
                          .codigo = "ed_Codigo_Barra",
                          .limpa = "SpeedButton1",
                          .banco = "edBanco",
                          .buscaBanco = "B_Banco_Pagfor",
                          .nomeBanco = "lbbanco",
                          .cadastra = "SpeedButton7",
                          .tipo = "dbtTipoCodBar",
                          .buscaTipo = "psqTipoCodBar",
                          .nomeTipo = "lblTipoCodBar",
                          .conferidas = {"31"}};

    abas.push_back(
        {"TabBradescoCNAB240", "Bradesco", 237, Leiaute::Cnab240, "pgcBradesco",
         cabecalho("Bradesco", formaLancamento("DBCBFormaLancamentoBradesco"), favorecido("Bradesco")),
         {{"TabCreditoCCBradesco",
           kCredito,
           {contaFornecedor("Bradesco", "dbeCodBancoFornBradesco", "psqBancoBradesco", TravaComFavorecido),
            painelOpcoes("pnlTipoServicoBradesco",
                         opcoes("rgTipoServicoBradesco", "FINALIDADE_DOC", "Tipo do Serviço", kFinalidadeDoc, 3))}},
          {"TabDupBancariaBradesco",
           kLiquidacao,
           {painelOpcoes("pnlTipoServicoDupBradesco",
                         opcoes("rgTipoServicoDupBradesco", "FINALIDADE_DOC", "Tipo do Serviço", kServicoBoleto))}},
          {"TabTributoBradesco",
           kTributo,
           paineisTributo("Bradesco", {.cnpjUm = true,
                                       .honorario = true,
                                       .inss = "dbtCodigoPagamentoBradesco",
                                       .buscaInss = "psqCodigoPagamentoBradesco"})},
          {"TabIpvaBradeco", kIpva, paineisIpva("Bradesco", true)},
          {"TabContasTributosComCodigoBarras",
           kContasTributos,
           {}},
          {"TabPix",
           "Pix",
           {painelOpcoes("pnlTipoServicoPixBradesco",
                         opcoes("cxDBRG_tipo_do_pagamento", "FINALIDADE_DOC", "Tipo do Pagamento", kFinalidadeDoc, 3))}}}});
    abas.back().boleto = {.pagina = "TabDupBancariaBradesco",
                          .leiaute = "rgTipoLayoutBradesco",
                          .codigo = "edtCodBarBradesco",
                          .limpa = "SpeedButton26",
                          .banco = "dbtCodBancoFornBradesco",
                          .buscaBanco = "psqBancoBradesco1",
                          .nomeBanco = "lblBancoFornBradesco",
                          .cadastra = "SpeedButton25",
                          .tipo = "dbtTipoCodBarBradesco",
                          .buscaTipo = "psqTipoCodBarbradesco",
                          .nomeTipo = "lblTipoCodBarBradesco",
                          .conferidas = {"19", "30", "31"}};
    abas.back().tributo = tributo("TabContasTributosComCodigoBarras", "rgTipoLayoutBradescoCtaTriComCodigoBarra",
                                  "Bradesco", "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra",
                                  "SpeedButton27", "SpeedButton13");
    abas.back().pix = {.pagina = "TabPix",
                       .tipo = "cxDBRG_tipo_chave_pix",
                       .chave = "DBM_chave_pix",
                       .qrcode = "DBM_pix_qrcode"};

    auto itau = cabecalho("Itau", formaLancamento("dbFormaLancamentoItau"), favorecido("Itau"));
    itau.push_back({"pnlPagadorItau",
                    {{.nome = "edtRazaoSocialPagadorItau",
                      .controle = Controle::Edicao,
                      .coluna = "RAZAO_SOCIAL_PAGADOR",
                      .rotulo = "Pagador",
                      .largura = 300},
                     {.nome = "rgTipoPessoaPagadorItau",
                      .controle = Controle::Opcoes,
                      .coluna = "TIPO_PESSOA_PAGADOR",
                      .itens = kTipoPessoa,
                      .naLinha = true},
                     {.nome = "edtCnpjCpfPagadorItau",
                      .controle = Controle::Edicao,
                      .coluna = "CNPJ_CPF_PAGADOR",
                      .rotulo = "CNPJ/CPF",
                      .largura = 150,
                      .naLinha = true},
                     {.nome = "edtRazaoSocialSacadorItau",
                      .controle = Controle::Edicao,
                      .coluna = "RAZAO_SOCIAL_SACADOR",
                      .rotulo = "Sacador/Avalista",
                      .largura = 300},
                     {.nome = "rgTipoPessoaSacadorItau",
                      .controle = Controle::Opcoes,
                      .coluna = "TIPO_PESSOA_SACADOR",
                      .itens = kTipoPessoa,
                      .naLinha = true},
                     {.nome = "edtCnpjCpfSacadorItau",
                      .controle = Controle::Edicao,
                      .coluna = "CNPJ_CPF_SACADOR",
                      .rotulo = "CNPJ/CPF",
                      .largura = 150,
                      .naLinha = true}}});
    abas.push_back(
        {"TabItau", "Itaú", 341, Leiaute::Qualquer, "pgcItau", std::move(itau),
         {{"TabCreditoCCItau",
           kCredito,
           {contaFornecedor("Itau", "dbeCodBancoFornItau", "psqBancoItau1", TravaComFavorecido),
            painelOpcoes("pnlTipoServicoItau", opcoes("rgTipoServicoItau", "FINALIDADE_DOC", "Tipo do Serviço", kServicoItau, 4))}},
          {"TabDupBancariaItau",
           kLiquidacao,
           {painelOpcoes("pnlTipoServicoDupItau",
                         opcoes("rgTipoServicoDupItau", "FINALIDADE_DOC", "Tipo do Serviço", kServicoBoleto))}},
          {"TabTributoItau",
           kTributo,
           paineisTributo("Itau", {.honorario = true, .inss = "dbtCodigoPagamentoItau", .buscaInss = "psqCodigoPagamentoItau"})},
          {"TabIpvaItau", kIpva, paineisIpva("Itau", true)},
          {"tbPIX",
           "Pix",
           {painelOpcoes("pnlTipoServicoPixItau", opcoes("cxDBRG_itau_pix", "FINALIDADE_DOC", "Tipo do Serviço", kServicoItau, 4))}}}});
    abas.back().boleto = {.pagina = "TabDupBancariaItau",
                          .leiaute = "rgTipoLayoutItau",
                          .codigo = "edtCodBarItau",
                          .limpa = "SpeedButton22",
                          .banco = "dbtCodBancoFornItau",
                          .buscaBanco = "psqBancoItau",
                          .nomeBanco = "lblBancoFornItau",
                          .cadastra = "SpeedButton21",
                          .tipo = "dbtTipoCodBarItau",
                          .buscaTipo = "psqTipoCodBarItau",
                          .nomeTipo = "lblTipoCodBarItau",
                          .conferidas = {"13", "19", "28", "30", "31"}};
    abas.back().pix = {.pagina = "tbPIX",
                       .tipo = "cxTipoChave",
                       .chave = "memoChave",
                       .qrcode = "memoPixQrCode",
                       .esvaziaAoTrocarTipo = true};

    abas.push_back(
        {"TabReal", "Banco Real", 356, Leiaute::Qualquer, "pgcReal",
         cabecalho("Real", formaLancamento("dbFormaLancamentoReal"), favorecido("Real", Negrito)),
         {{"TabCreditoCCReal",
           kCredito,
           {contaFornecedor("Real", "dbeCodBancoFornReal", "psqBancoReal1", TravaComFavorecido),
            {"pnlCamaraCompensacaoReal",
             {{.nome = "rgCamaraCompensacaoReal",
               .controle = Controle::Opcoes,
               .coluna = "CODIGO_COMPENSACAO",
               .rotulo = "Câmara de Compensação",
               .itens = {{"DOC", "700"}, {"TED", "018"}},
               .marcas = Negrito},
              {.nome = "rgTipoServicoReal",
               .controle = Controle::Opcoes,
               .coluna = "FINALIDADE_DOC",
               .rotulo = "Tipo do Serviço",
               .itens = kServicoCnab240,
               .colunas = 4,
               .marcas = Negrito}}}}},
          {"TabDupBancariaReal",
           kLiquidacao,
           {{"pnlTipoServicoDupReal",
             {opcoes("rgTipoServicoDupReal", "FINALIDADE_DOC", "Tipo do Serviço", kServicoBoletoBB),
              marcaFgts("ckPagFGTSReal")}}}},
          {"TabTributoReal", kTributo, paineisTributo("Real", {.cnpjUm = true})},
          {"TabIpvaReal", kIpva, paineisIpva("Real", true)}}});
    abas.back().boleto = {.pagina = "TabDupBancariaReal",
                          .leiaute = "rgTipoLayoutReal",
                          .codigo = "edtCodBarReal",
                          .limpa = "SpeedButton16",
                          .banco = "dbtCodBancoFornReal",
                          .buscaBanco = "psqBancoReal",
                          .nomeBanco = "lblBancoFornReal",
                          .cadastra = "SpeedButton15",
                          .tipo = "dbtTipoCodBarReal",
                          .buscaTipo = "psqTipoCodBarReal",
                          .nomeTipo = "lblTipoCodBarReal",
                          .conferidas = {"30", "31"}};

    abas.push_back(
        {"TabHSBC", "HSBC", 399, Leiaute::Qualquer, "PageControl3",
         cabecalho("HSBC", formaLancamento("DBComboBox2", "Modalidade"), {"DBEdit4", "DBEdit5"}),
         {{"TabSheet1",
           kCredito,
           {contaFornecedor("HSBC", "DBEdit6", "SpeedButton8", TravaComFavorecido),
            {"pnlInssHSBC",
             {{.nome = "edtCodigoPagInssHSBC",
               .controle = Controle::Edicao,
               .coluna = "CODIGO_PARAMETRO_PAG_INSS",
               .rotulo = "Código Pagamento INSS",
               .largura = 60},
              {.nome = "SpeedButton9",
               .controle = Controle::Botao,
               .rotulo = "...",
               .naLinha = true,
               .acao = Acao::PesquisaInss,
               .alvo = "edtCodigoPagInssHSBC"},
              {.nome = "dbtDescricaoPagInssHSBC",
               .controle = Controle::Texto,
               .coluna = "DESCRICAO_PARAMETRO_PAG_INSS",
               .largura = 330,
               .naLinha = true}}},
            {"pnlContaHSBC",
             {opcoes("DezoveDBRadioGroup6", "TIPO_CONTA", "Tipo da Conta", kTipoConta),
              opcoes("rgCamaraCompensacaoHSBC", "CODIGO_COMPENSACAO", "Câmara de Compensação", kCamara, 0, true)}},
            painelOpcoes("pnlTipoServicoHSBC",
                         opcoes("rgTipoServicoHSBC", "FINALIDADE_DOC", "Tipo do Serviço / Tipo do Pagamento", kServicoHsbc, 2))}},
          {"TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC"}}});
    abas.back().boleto = {.pagina = "TabSheet2",
                          .leiaute = "rgTipoLayoutHSBC",
                          .codigo = "edtCodBarHSBC",
                          .limpa = "SpeedButton12",
                          .banco = "DBEdit13",
                          .buscaBanco = "SpeedButton10",
                          .nomeBanco = "Label21",
                          .cadastra = "SpeedButton11",
                          .tipo = "dbtTipoCodBarHSBC",
                          .buscaTipo = "psqTipoCodBarHSBC",
                          .nomeTipo = "lblTipoCodBarHSBC",
                          .conferidas = {"31"}};

    abas.push_back(
        {"TabUnibanco", "Unibanco", 409, Leiaute::Qualquer, "pgcUnb",
         cabecalho("Unb", formaLancamento("dbFormaLancamentoUnb"), favorecido("Unb")),
         {{"TabCreditoCCUnb",
           kCredito,
           {contaFornecedor("Unb", "dbeCodBancoFornUnb", "psqBancoUnb1", TravaComFavorecido),
            {"pnlServicoUnb",
             {opcoes("rgCamaraCompensacaoUnb", "CODIGO_COMPENSACAO", "Câmara de Compensação",
                     {{"DOC", "5"}, {"TED", "7"}, {"TED Especial", "8"}}),
              opcoes("rgTipoServicoUnb", "FINALIDADE_DOC", "Tipo do Serviço",
                     {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"7", "7"}, {"8", "8"}}, 0, true)}}}},
          {"TabDupBancariaUnb", kLiquidacao},
          {"TabTributoUnb", kTributo, paineisTributo("Unb", {.tipoDocumento = true})}}});
    abas.back().boleto = {.pagina = "TabDupBancariaUnb",
                          .leiaute = "rgTipoLayoutUnb",
                          .codigo = "edtCodBarUnb",
                          .limpa = "SpeedButton18",
                          .banco = "dbtCodBancoFornUnb",
                          .buscaBanco = "psqBancoUnb",
                          .nomeBanco = "lblBancoFornUnb",
                          .cadastra = "SpeedButton17",
                          .tipo = "dbtTipoCodBarUnb",
                          .buscaTipo = "psqTipoCodBarUnb",
                          .nomeTipo = "lblTipoCodBarUnb",
                          .conferidas = {"30", "31"}};

    abas.push_back(
        {"tabSafra", "Safra", 422, Leiaute::Qualquer, "pgcSafra",
         cabecalho("Safra", formaLancamentoDoBanco("cmbSafraModalidade"),
                   {"edtSafraFavorecido", "edtCnpjCpfFavorecidoSafra"}),
         {{"tabSafraContaCorrente",
           kCredito,
           {contaFornecedor("Safra", "edtSafraBancoFornecedor", "btnSafraBancoFornecedor"),
            painelOpcoes("pnlSafraCamaraCompensacao",
                         opcoes("rgpSafraCamaraCompensacao", "CODIGO_COMPENSACAO", "Câmara de Compensação",
                                {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}})),
            painelDocumentoSafra({})}},
          {"tabSafraTitulo", kLiquidacao, {painelDocumentoSafra("TT")}}}});
    abas.back().boleto = {.pagina = "tabSafraTitulo",
                          .leiaute = "rgpSafraTipoLayout",
                          .codigo = "edtSafraCodBarraTT",
                          .limpa = "btnSafraCodBarraLimpa",
                          .banco = "edtSafraBancoFornecedorTT",
                          .buscaBanco = "btnSafraBancoTT",
                          .nomeBanco = "LblBancoFornSafra",
                          .cadastra = "btnCadastraBancoSafra",
                          .tipo = "edtSafraTipoCodBarraTT",
                          .buscaTipo = "btnSafraTipoCodigoBarra",
                          .nomeTipo = "LblTipoCodigoBarraSafra",
                          .conferidas = {"CAB", "COB"},
                          .exigeBanco = true,
                          .f3 = TeclaTipo::BuscaVisivel,
                          .marcasLeiaute = 0};

    abas.push_back(
        {"tabSofisa", "Sofisa", 637, Leiaute::Qualquer, "pgcSofisa",
         cabecalho("Sofisa", formaLancamentoDoBanco("cmbSofisaModalidade"),
                   {"edtSofisaFavorecido", "edtCnpjCpfFavorecidoSofisa"}),
         {{"tabSofisaContaCorrente",
           kCredito,
           {contaFornecedor("Sofisa", "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor"),
            painelOpcoes("pnlSofisaCamaraCompensacao",
                         opcoes("rgpSofisaCamaraCompensacao", "CODIGO_COMPENSACAO", "Câmara de Compensação", kCamara)),
            painelServicoBanco("Sofisa", true)}},
          {"tabSofisaTT", kLiquidacao},
          {"tabSofisaContasTributosComCodigoBarras",
           kContasTributos,
           {}},
          {"tabSofisaTributo", kTributo,
           paineisTributo("Sofisa", {.inss = "edtSofisaTributoCodPagamento",
                                      .buscaInss = "btnSofisaTributoCodPagamento",
                                      .doBanco = true})},
          {"tabSofisaPIX",
           "PIX",
           {painelOpcoes("pnlSofisaTipoPagamento", opcoes("ckb_sofisa_tipo_do_pagamento", "FINALIDADE_DOC",
                                                          "Tipo do Pagamento", finalidadePixSofisa(), 3))}}}});
    abas.back().boleto = {.pagina = "tabSofisaTT",
                          .leiaute = "rgpSofisaTipoLayout",
                          .codigo = "edtSofisaCodBarraTT",
                          .limpa = "btnSofisaCodBarraLimpa",
                          .banco = "edtSofisaBancoFornecedorTT",
                          .buscaBanco = "btnSofisaBancoTT",
                          .nomeBanco = "LblBancoFornSofisa",
                          .cadastra = "SpeedButton36",
                          .tipo = "edtSofisaTipoCodBarraTT",
                          .buscaTipo = "btnSofisaTipoCodigoBarra",
                          .nomeTipo = "LblTipoCodigoBarraSofisa",
                          .conferidas = {"30", "31"},
                          .exigeBanco = true,
                          .f3 = TeclaTipo::BuscaVisivel,
                          .marcasLeiaute = 0};
    {
        Tributo& t = abas.back().tributo;
        t = tributo("tabSofisaContasTributosComCodigoBarras", "RdGTipoLayoutTributosSofisa", "Sofisa",
                    "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra",
                    "btnCodBarraSofisaCtaTriComCodigoBarra", "btnSofisaCodBrrasLimpaLinhaDigitavel");
        t.codigo = "EdtCodBarraSofisaCtaTriComCodigoBarra";
        for (int i = 0; i < 4; ++i)
            t.blocos[i] = QStringLiteral("EdtLinDig%1SofisaCtaTriComCodigoBarra").arg(i + 1);
        t.focoPorMotivo = true;
        t.marcasLeiaute = 0;
        t.fgts = "cxDBCheckBox1";
    }
    abas.back().pix = {.pagina = "tabSofisaPIX",
                       .tipo = "ckb_Sofisa_tipo_chave_pix",
                       .chave = "edt_Sofisa_chave_pix",
                       .qrcode = "edt_Sofisa_pix_qrcode"};

    abas.push_back(
        {"TabCitibank", "CitiBank", 745, Leiaute::Qualquer, "pgcCtb",
         cabecalho("Ctb", formaLancamento("dbFormaLancamentoCtb"), favorecido("Ctb")),
         {{"TabCreditoCCCtb",
           kCredito,
           {contaFornecedor("Ctb", "dbeCodBancoFornCtb", "psqBancoCtb1", TravaComFavorecido),
            {"pnlFilialCtb",
             {edicao("dbeFilialCitiBank", "CODIGO_FILIAL", "Filial", 50),
              {.nome = "psqFilialCitiBank", .controle = Controle::Botao, .rotulo = "...", .naLinha = true},
              {.nome = "lblFilialCitiBank", .controle = Controle::Rotulo, .largura = 250, .naLinha = true}}}}},
          {"TabDupBancariaCtb", kLiquidacao}}});
    abas.back().boleto = {.pagina = "TabDupBancariaCtb",
                          .leiaute = "rgTipoLayoutCtb",
                          .codigo = "edtCodBarCtb",
                          .limpa = "SpeedButton20",
                          .banco = "dbtCodBancoFornCtb",
                          .buscaBanco = "psqBancoCtb",
                          .nomeBanco = "lblBancoFornCtb",
                          .cadastra = "SpeedButton19",
                          .tipo = "dbtTipoCodBarCtb",
                          .buscaTipo = "psqTipoCodBarCtb",
                          .nomeTipo = "lblTipoCodBarCtb",
                          .conferidas = {"081"},
                          .aparaBrancos = true};

    abas.push_back(
        {"TbSSicoob", "SICOOB", 756, Leiaute::Qualquer, "pgcSicoob",
         cabecalho("Sicoob", formaLancamentoDoBanco("DBLkC_ModalidadeSicoob"), favorecido("Sicoob")),
         {{"TbSCreditoCCSicoob",
           kCredito,
           {contaFornecedor("Sicoob", "DBEdit156", "SpeedButton29", TravaComFavorecido),
            painelOpcoes("pnlCamaraCompensacaoSicoob",
                         opcoes("cxDBRadioGroup28", "CODIGO_COMPENSACAO", "Câmara de Compensação", kCamara)),
            painelServicoBanco("Sicoob", true)}},
          {"TbSDupBancariaSicoob",
           kLiquidacao,
           {{"pnlValorCampoSicoob",
             {{.nome = "DBEdit184",
               .controle = Controle::Edicao,
               .coluna = "VALOR_CAMPO",
               .rotulo = "Valor do Campo",
               .largura = 220,
               .marcas = DaGrade}}}}},
          {"TbSContasTributosComCodigoBarrasSicoob",
           kContasTributos,
           {}},
          {"TbSTributoSicoob", kTributo,
           paineisTributo("Sicoob", {.inss = "Edt_CodigoPagamentoSicoob",
                                      .buscaInss = "SpBCodigoPagamentoSicoob",
                                      .doBanco = true})}}});
    abas.back().boleto = {.pagina = "TbSDupBancariaSicoob",
                          .leiaute = "RdGTipoLayoutSicoob",
                          .codigo = "EdtCodBarraSicoob",
                          .limpa = "SpBCodigoBarraSicoob",
                          .banco = "DBEdtCodBancoFornSicoob",
                          .buscaBanco = "SpBBancoFornSicoob",
                          .nomeBanco = "LblBancoFornSicoob",
                          .cadastra = "SpeedButton31",
                          .tipo = "DBEdTipoCodBarSicoob",
                          .buscaTipo = "SpBTipoCodigoBarraSicoob",
                          .nomeTipo = "LblTipoCodigoBarraSicoob",
                          .conferidas = {"30", "31"},
                          .exigeBanco = true,
                          .f3 = TeclaTipo::Nenhuma};
    {
        Tributo& t = abas.back().tributo;
        t = tributo("TbSContasTributosComCodigoBarrasSicoob", "RdGTipoLayoutTributosSicoob", "Sicoob",
                    "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra",
                    "SpeedButton30", "SpeedButton32");
        t.codigo = "EdtCodBarraSicoobCtaTriComCodigoBarra";
        for (int i = 0; i < 4; ++i)
            t.blocos[i] = QStringLiteral("EdtLinDig%1SicoobCtaTriComCodigoBarra").arg(i + 1);
        t.fgts = "CkBPgtoFGTSSicoob";
    }

    for (Aba& aba : abas)
        for (Pagina& pagina : aba.paginas) {
            if (pagina.nome == aba.boleto.pagina)
                pagina.paineis.insert(pagina.paineis.begin(), painelBoleto(aba.boleto));
            if (pagina.nome == aba.tributo.pagina) {
                pagina.paineis.push_back(painelTributo(aba.tributo));
                if (!aba.tributo.fgts.isEmpty())
                    for (Painel& p : paineisFgts(aba.tributo))
                        pagina.paineis.push_back(std::move(p));
            }
            // Banrisul's key sits in its credit page's panel already.
            if (pagina.nome == aba.pix.pagina && !aba.pix.dadosBancarios)
                pagina.paineis.push_back(painelPix(aba.pix));
        }
    return abas;
}

} // namespace

const std::vector<Aba>& Abas()
{
    static const std::vector<Aba> abas = montaAbas();
    return abas;
}

bool AbaServe(const Aba& aba, int banco, const QString& leiaute)
{
    if (banco == 0 || aba.banco != banco)
        return false;
    const bool cnab240 = leiaute == QLatin1String("CNAB 240");
    switch (aba.leiaute) {
    case Leiaute::Cnab240:
        return cnab240;
    case Leiaute::OutroQueCnab240:
        return !cnab240;
    case Leiaute::Qualquer:
        break;
    }
    return true;
}

const Aba* AbaDoBanco(int banco, const QString& leiaute)
{
    for (const Aba& aba : Abas())
        if (AbaServe(aba, banco, leiaute))
            return &aba;
    return nullptr;
}

const QStringList& DadosBancariosPix()
{
    static const QStringList controles{"edtBanrisulBancoFornecedor",        "edtBanrisulAgenciaFornecedor",
                                       "edtBanrisulDigitoAgenciaFornecedor", "edtBanrisulContaCorrenteFornecedor",
                                       "edtBanrisulDigitoContaCorrenteFornecedor"};
    return controles;
}

QString PainelDadosFgts(const Tributo& t)
{
    return QStringLiteral("pnlDadosFgts") + t.sufixo + QStringLiteral("CtaTri");
}

const QString& PainelNomeFavorecido(const Aba& aba)
{
    return aba.cabecalho.at(1).nome;
}

const QString& PainelDadosFavorecido(const Aba& aba)
{
    return aba.cabecalho.at(2).nome;
}

} // namespace modalidade
