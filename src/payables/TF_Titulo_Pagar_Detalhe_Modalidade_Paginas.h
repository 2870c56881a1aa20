#pragma once
// The pages of the payment-modality window as data: one tab per paying bank (and, for Bradesco,
// per layout), its header, the launch-form pages inside it, their panels and the fields of each
// panel by column. The window builds its controls from these tables; the rules of the pages
// find their controls by the names given here, and a new field or panel is a line here.
#include <QString>
#include <QStringList>
#include <vector>

namespace modalidade {

// The layout of the paying bank a tab serves.
enum class Leiaute { Qualquer, Cnab240, OutroQueCnab240 };

enum class Controle {
    Edicao,       // data-aware edit
    Data,         // data-aware date
    Texto,        // a column shown, not typed
    Rotulo,       // a text the rules write (bank names, descriptions, captions of the fields after it)
    Opcoes,       // data-aware radio group, items with their stored values
    OpcoesLivres, // radio group of the window only (bar code or typed line)
    Lista,        // data-aware combo of fixed captions
    ListaBanco,   // data-aware lookup combo over a list read from the database
    Marca,        // data-aware check box
    Memo,         // data-aware memo
    Codigo,       // plain edit of a typed, pasted or read code (not bound)
    Botao,        // speed button
    Grade,        // the slip-field grid (Q_Grid)
};

// What a button does; the window gives each kind its handler.
enum class Acao {
    Nenhuma,
    CadastraBancos,          // the bank register, modal, released afterwards
    PesquisaBancoFornecedor, // the payee bank by name into CODIGO_BANCO_FORNECEDOR
    PesquisaTipoCodBar,      // the payee bank's bar-code types into ID_TIPO_CODBAR
    PesquisaInss,            // the INSS payment codes into CODIGO_PARAMETRO_PAG_INSS
    LimpaCodigo,             // empties the page's code edit and focuses it
    LimpaCodigoTributo,      // empties a collection page's bar code (and its column)
    LimpaBlocosTributo,      // empties a collection page's four blocks and the typed line
};

// Marks of a field.
enum Marca : unsigned {
    Negrito = 1,            // designed bold; the show handlers of its tab make it plain
    VoltaAoMostrar = 2,     // an options group that returns to its first item at every showing
    TravaComFavorecido = 4, // a payee search closed while the title has a favoured party
    CodigoLongo = 8,        // a memo tall enough for a pasted copy-and-paste code
    DoTitulo = 16,          // bound to the title in the payable-title list, not to the modality row
    DaGrade = 32,           // bound to the slip-field list (Q_Grid), not to the modality row
};

struct Item
{
    QString legenda;
    QString valor = {};
};

struct Campo
{
    QString nome;
    Controle controle;
    QString coluna = {};
    QString rotulo = {}; // the label before it; a button's caption; a group's title
    int largura = 0;         // 0: the kind's own width
    std::vector<Item> itens = {};
    int colunas = 0;      // of an options group; 0: every item in one row
    bool naLinha = false; // beside the previous field instead of below it
    Acao acao = Acao::Nenhuma;
    QString alvo = {}; // the edit a button serves
    unsigned marcas = 0;
};

struct Painel
{
    QString nome;
    std::vector<Campo> campos = {};
};

struct Pagina
{
    QString nome;
    QString legenda;
    std::vector<Painel> paineis = {};
};

// When F3 in a slip page's bar-code type edit opens the type search.
enum class TeclaTipo { BuscaHabilitada, EdicaoHabilitada, BuscaVisivel, Nenhuma };

// The slip page of a tab: its controls by name, the launch forms whose codes it checks, and
// what sets the page apart.
struct Boleto
{
    QString pagina;     // the launch-form page holding it
    QString leiaute;    // bar code (0) or typed line (1)
    QString codigo;     // the code as typed, pasted or read
    QString limpa;      // empties the code
    QString banco;      // the slip's bank (CODIGO_BANCO_FORNECEDOR)
    QString buscaBanco; // its search
    QString nomeBanco;  // its name
    QString cadastra;   // "Cadastrar Bancos"
    QString tipo;       // the bar-code type (ID_TIPO_CODBAR)
    QString buscaTipo;  // its search
    QString nomeTipo;   // its description
    QStringList conferidas = {};
    bool exigeBanco = false;   // the slip's bank must be there before its code
    bool aparaBrancos = false; // blanks around the code are dropped before it is read
    bool bancoAntesDaBusca = false; // the type search needs the slip's bank first
    TeclaTipo f3 = TeclaTipo::BuscaHabilitada;
    unsigned marcasLeiaute = VoltaAoMostrar;
};

// The "Contas e Tributos com Código de Barras" page of a tab: the collection bar code or its four
// typed blocks, with the value and due date they carry.
struct Tributo
{
    QString pagina;
    QString leiaute;     // bar code (0) or typed line (1)
    QString codigo;      // CODIGO_BARRA_BOLETO
    QStringList blocos;  // LINHA_DIGITAVEL_BLOCO1 .. 4
    QString vencimento;  // DATA_VENCIMENTO_BOLETO
    QString valor;       // VALOR
    QString limpaCodigo;
    QString limpaBlocos;
    // A refused block focuses by what was wrong (its length: the block; block 1 missing: the bar
    // code; its digit: block 1) instead of staying in the block left.
    bool focoPorMotivo = false;
    bool valorDocumento = false; // the decoded value also into VALOR_DOCUMENTO
    unsigned marcasLeiaute = VoltaAoMostrar;
    QString sufixo = {}; // of the page's controls
    // The "Pagamento de FGTS" box, with the FGTS fields it opens; empty: the page has none.
    QString fgts = {};
};

// The PIX page of a tab: the key's type and the key, and where the bank takes one the pasted
// copy-and-paste code.
struct Pix
{
    QString pagina;
    QString tipo;   // TIPO_CHAVE
    QString chave;  // CHAVE_PIX
    QString qrcode = {}; // PIX_QRCODE; empty: the page has none
    bool esvaziaAoTrocarTipo = false;
    bool dadosBancarios = false; // a fifth type, the payee's account, opens the bank data
};

struct Aba
{
    QString nome;
    QString legenda;
    int banco;
    Leiaute leiaute;
    QString controlePaginas; // the inner page control of the launch-form pages
    // Launch form and value (first), the favoured party's name (second), its person type and
    // document (third), then what a bank adds.
    std::vector<Painel> cabecalho;
    std::vector<Pagina> paginas;
    Boleto boleto;
    Tributo tributo = {}; // page empty: the tab has none
    Pix pix = {};         // page empty: the tab has none
};

// The thirteen bank tabs in the window's order.
const std::vector<Aba>& Abas();
// Whether the tab serves that paying bank with that layout name.
bool AbaServe(const Aba& aba, int banco, const QString& leiaute);
// The tab of a paying bank on its layout; null for a bank without one.
const Aba* AbaDoBanco(int banco, const QString& leiaute);
// The payee bank-data controls a Banrisul PIX key of type "Dados Bancários" opens.
const QStringList& DadosBancariosPix();
// The panel of the FGTS fields a bill-and-tax page opens while its "Pagamento de FGTS" box is ticked.
QString PainelDadosFgts(const Tributo& t);
// The favoured-name and favoured-data panels of a tab's header.
const QString& PainelNomeFavorecido(const Aba& aba);
const QString& PainelDadosFavorecido(const Aba& aba);

} // namespace modalidade
