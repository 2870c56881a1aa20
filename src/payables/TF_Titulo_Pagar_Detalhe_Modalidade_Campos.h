#pragma once
// Which launch-form page, panels, labels and items a bank tab shows for the row's modality code,
// as data: one table per paying bank (and, for Bradesco, per layout), read by the window's one
// engine (TF_Titulo_Pagar_Detalhe_Modalidade_Campos.cpp). The controls are named as in the page
// model.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace modalidade {

enum class Efeito {
    Mostra,         // the control shown
    Oculta,         // the control hidden
    Habilita,       // the control enabled
    Desabilita,     // the control disabled
    HabilitaItem,   // item `item` of a radio group enabled
    Editavel,       // an edit or group typed into (an edit white), else read-only (an edit grey)
    SomenteLeitura, // the reverse of Editavel
    Legenda,        // the caption of a page, label or group; "%C" stands for the launch form's caption
    MostraPagina,   // a launch-form page's tab shown and the page made the active one
    PaginaVisivel,  // a launch-form page's tab shown, the active page kept
    OcultaPagina,   // a launch-form page's tab hidden
    AtivaPagina,    // a launch-form page made the active one, the tabs kept
    Escreve,        // the column `alvo` takes `valor` (only while the row is edited)
    EscolheItem,    // the group's item `item` chosen: its value written into the group's column
    Esvazia,        // the column `alvo` emptied
    ModoTributo,    // the collection page's entry mode `valor` ("B" bar code, "L" typed line)
    ListaBoleto,    // the slip fields listed again
    SaiDe,          // the control's exit rule run
    Clica,          // the control's click rule run
};

// What else a line needs to hold.
enum class Condicao {
    Sempre,
    ComFgts,                // PAGAMENTO_FGTS = 1
    SemFgts,                // PAGAMENTO_FGTS <> 1
    Insercao,               // the row is a new one
    BancoFornecedorDeOutro, // the payee bank is filled and is not Bradesco
    BancoFornecedorFeito,   // the payee bank is above 0
    SemFavorecido,          // the title has no favoured party
    CreditoVisivel,         // the tab's credit page (its first) has its tab shown
};

// One effect. With codes, a shown/enabled effect applies its state for the codes named (or, with
// exceto, for those not named) and the opposite for the others; without codes it applies as it
// says. A condition holds the line back while false, or, with pelaCondicao, is one more term of
// the state.
struct Ajuste
{
    Efeito efeito;
    QString alvo;
    int item = -1;
    QString valor = {};
    QStringList codigos = {};
    bool exceto = false;
    Condicao condicao = Condicao::Sempre;
    bool pelaCondicao = false;
};

// A table line: the codes it serves, the page it shows, that page's caption and what else changes.
struct Regra
{
    QStringList codigos;
    QString pagina = {};  // empty: no page shown by the line
    QString legenda = {}; // empty: the page keeps its caption
    std::vector<Ajuste> ajustes = {};
    bool exclusiva = true; // the page is the only one of the tab with its tab shown
};

// The page routines of the database-driven banks, which take the place of a table.
enum class Rotina { Tabela, Banrisul, Safra, Sofisa, Sicoob };

struct Tabela
{
    int banco;
    Leiaute leiaute;
    std::vector<Regra> regras = {};
    // Run after the line of every code, including codes without a line.
    std::vector<Ajuste> depois = {};
    Rotina rotina = Rotina::Tabela;
    // The bank's tab becomes the active one first; the launch-form combo whose text is "%C".
    bool ativaAba = false;
    QString formaLancamento = {};
};

// --- the launch-form lists ---------------------------------------------------------------------------

// What choosing a launch form writes besides its code and caption. "Cleared" is null, "emptied"
// the empty text.
enum class Escrita {
    Limpa,              // the column cleared
    Esvazia,            // the column emptied
    Valor,              // the column takes `valor`
    ValorEmInsercao,    // the same, on a new row only
    BancoFornecedor,    // the payee bank takes `valor`, with its name
    RelerBancoFornecedor, // the payee bank read again: the row's, the supplier's or its first account's
    SomenteSantander,   // a payee bank other than "033" is told and set to 33
    FinalidadeFgts,     // on a new row FINALIDADE_DOC "22", or "98" without FGTS
    PixPadrao,          // the supplier's PIX key and type where the row has none, the payee account cleared
    PaginaPix,          // the tab's PIX page made the active one
    AbaVisivel,         // the page `coluna` with its tab shown (`valor` true) or hidden
    BancoPadrao,        // an empty payee bank takes `valor`, then the exit of the bank edit `coluna` runs
    LimpaSe,            // the column cleared when it holds `valor`
};

// When the INSS code is cleared.
enum class Inss {
    Antes,          // before anything else
    DepoisExceto16, // after the item, unless the code is "16"
    NoItem,         // by the items that say so
};

struct EscritaForma
{
    Escrita tipo;
    QString coluna = {};
    QVariant valor = {};
};

struct ItemForma
{
    QString legenda; // stored byte for byte in DESCRICAO_MODALIDADE, trailing tabs too
    QString codigo;
    std::vector<EscritaForma> escritas = {};
    bool permiteObservacao = true;
};

struct ListaForma
{
    int banco;
    Leiaute leiaute;
    QString combo;
    std::vector<ItemForma> itens;
    std::vector<EscritaForma> padroes = {}; // on a new row, before the item
    std::vector<EscritaForma> antes = {};   // always, before the defaults
    Inss inss = Inss::Antes;
    // A title with an electronic-payment note is warned of forms that cannot carry it.
    bool avisaObservacao = false;
    // The older lists (Bradesco Pagfor, HSBC) page their own tab by TabelasDasListasProprias instead
    // of running the decision, and take no typed key.
    bool paginaPropria = false;
};

// The fixed launch-form lists by bank, each in the order its combo shows.
const std::vector<ListaForma>& ListasFormaLancamento();
const ListaForma* ListaDoBanco(int banco, const QString& leiaute);
// The pages the older lists show for their codes.
const std::vector<Tabela>& TabelasDasListasProprias();

// The decision by paying bank and layout.
const std::vector<Tabela>& TabelasCampos();
// The older decision applied once at showing, before the one above (first Bradesco tab, HSBC).
const std::vector<Tabela>& TabelasAoMostrar();
// The table of a paying bank on its layout; null for a bank the decision leaves alone.
const Tabela* TabelaDoBanco(const std::vector<Tabela>& tabelas, int banco, const QString& leiaute);
// The table line of a code; null for a code the table does not name.
const Regra* RegraDoCodigo(const Tabela& tabela, const QString& codigo);

} // namespace modalidade
