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
            .largura = 330};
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
              .rotulo = "Código de Barras / Linha Digitável",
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
              .limpaBlocos = limpaBlocos};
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
         {{"TabCreditoCCBB", kCredito, {contaFornecedor("BB", "dbeCodBancoForn", "psqBancoBB1", TravaComFavorecido)}},
          {"TabDupBancariaBB", kLiquidacao},
          {"TabTributoBB", kTributo}}});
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
           {contaFornecedor("Santander", "dbeCodBancoFornSantander", "psqBancoSantander1", TravaComFavorecido)}},
          {"TabDupBancariaSantander", kLiquidacao},
          {"TabTributoSantander", kTributo},
          {"TabIpvaSantander", kIpva},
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
               .largura = 420}}}}},
          {"tabBanrisulTT", kLiquidacao},
          {"tabBanrisulContasTributosComCodigoBarras",
           kContasTributos,
           {}},
          {"tabBanrisulTributo", kTributo}}});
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
    }
    abas.back().pix = {.pagina = "tabBanrisulContaCorrente",
                       .tipo = "ckb_Banrisul_tipo_chave_pix",
                       .chave = "edt_Banrisul_chave_pix",
                       .dadosBancarios = true};

    abas.push_back(
        {"TabBradesco", "Bradesco", 237, Leiaute::OutroQueCnab240, "PageControl2",
         cabecalho("Pagfor", formaLancamento("DBComboBox1", "Modalidade"), {"DBEdit32", "edtCnpjCpfFavorecidoPagfor"}),
         {{"TabSheet_cc", kCredito, {contaFornecedor("Pagfor", "DBEdit19", "SpeedButton2", TravaComFavorecido)}},
          {"TabSheet_doc", "DOC - Documento de Ordem de Crédito", {contaFornecedor("PagforDoc", "DBEdit26", "SpeedButton3")}},
          {"TabSheet_terceiro", "Título de Terceiro"},
          {"TabSheet_ChequeOp", "Cheque OP"},
          {"TabDDA", "Rastreamento de Títulos (DDA)", {contaFornecedor("PagforDDA", "DBEdit115", "SpeedButton4")}}}});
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
           {contaFornecedor("Bradesco", "dbeCodBancoFornBradesco", "psqBancoBradesco", TravaComFavorecido)}},
          {"TabDupBancariaBradesco", kLiquidacao},
          {"TabTributoBradesco", kTributo},
          {"TabIpvaBradeco", kIpva},
          {"TabContasTributosComCodigoBarras",
           kContasTributos,
           {}},
          {"TabPix", "Pix"}}});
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
         {{"TabCreditoCCItau", kCredito, {contaFornecedor("Itau", "dbeCodBancoFornItau", "psqBancoItau1", TravaComFavorecido)}},
          {"TabDupBancariaItau", kLiquidacao},
          {"TabTributoItau", kTributo},
          {"TabIpvaItau", kIpva},
          {"tbPIX", "Pix"}}});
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
               .naLinha = true,
               .marcas = Negrito}}}}},
          {"TabDupBancariaReal", kLiquidacao},
          {"TabTributoReal", kTributo},
          {"TabIpvaReal", kIpva}}});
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
               .naLinha = true}}}}},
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
         {{"TabCreditoCCUnb", kCredito, {contaFornecedor("Unb", "dbeCodBancoFornUnb", "psqBancoUnb1", TravaComFavorecido)}},
          {"TabDupBancariaUnb", kLiquidacao},
          {"TabTributoUnb", kTributo}}});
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
         {{"tabSafraContaCorrente", kCredito, {contaFornecedor("Safra", "edtSafraBancoFornecedor", "btnSafraBancoFornecedor")}},
          {"tabSafraTitulo", kLiquidacao}}});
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
         {{"tabSofisaContaCorrente", kCredito, {contaFornecedor("Sofisa", "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor")}},
          {"tabSofisaTT", kLiquidacao},
          {"tabSofisaContasTributosComCodigoBarras",
           kContasTributos,
           {}},
          {"tabSofisaTributo", kTributo},
          {"tabSofisaPIX", "PIX"}}});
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
    }
    abas.back().pix = {.pagina = "tabSofisaPIX",
                       .tipo = "ckb_Sofisa_tipo_chave_pix",
                       .chave = "edt_Sofisa_chave_pix",
                       .qrcode = "edt_Sofisa_pix_qrcode"};

    abas.push_back(
        {"TabCitibank", "CitiBank", 745, Leiaute::Qualquer, "pgcCtb",
         cabecalho("Ctb", formaLancamento("dbFormaLancamentoCtb"), favorecido("Ctb")),
         {{"TabCreditoCCCtb", kCredito, {contaFornecedor("Ctb", "dbeCodBancoFornCtb", "psqBancoCtb1", TravaComFavorecido)}},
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
         {{"TbSCreditoCCSicoob", kCredito, {contaFornecedor("Sicoob", "DBEdit156", "SpeedButton29", TravaComFavorecido)}},
          {"TbSDupBancariaSicoob", kLiquidacao},
          {"TbSContasTributosComCodigoBarrasSicoob",
           kContasTributos,
           {}},
          {"TbSTributoSicoob", kTributo}}});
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
    }

    for (Aba& aba : abas)
        for (Pagina& pagina : aba.paginas) {
            if (pagina.nome == aba.boleto.pagina)
                pagina.paineis.insert(pagina.paineis.begin(), painelBoleto(aba.boleto));
            if (pagina.nome == aba.tributo.pagina)
                pagina.paineis.push_back(painelTributo(aba.tributo));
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

const QString& PainelNomeFavorecido(const Aba& aba)
{
    return aba.cabecalho.at(1).nome;
}

const QString& PainelDadosFavorecido(const Aba& aba)
{
    return aba.cabecalho.at(2).nome;
}

} // namespace modalidade
