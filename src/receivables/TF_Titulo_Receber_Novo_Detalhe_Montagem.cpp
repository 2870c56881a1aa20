// The controls of the receivable-title detail: the approval strip, the header with the origin
// group and the users box, the "Documento" page, the tabs the other pages fill and the
// correspondent panel, with the queries the opening reads.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucoes.h"

#include "payables/RegrasCustoTituloPagar.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "receivables/AbaComentariosTitulo.h"
#include "receivables/AbaObservacoesTitulo.h"

#include <algorithm>

namespace {

// The width follows the caption, with 20 as the least, so a label created without text would stay
// 20 wide; those filled later are placed with poe at a fixed width instead.
ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y, const QString& nome = {})
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// Returns the control it was given, with its own type, so that creating, placing and assigning fit
// in one expression. The default height of 21 is that of a one-line edit.
template <class T> T* poe(T* c, int x, int y, int w, int h = 21)
{
    c->SetBounds(x, y, w, h);
    return c;
}

// The button is 22 high against the edit's 21, so callers pass a y one less than the edit's: for
// an edit at 30 the button starts at 29 and both end at 51.
ui::SpeedButton* busca(QWidget* pai, const char* nome, const char* dica, int x, int y)
{
    return poe(new ui::SpeedButton(pai, QLatin1String(nome), QStringLiteral("..."), QString::fromUtf8(dica)),
               x, y, 23, 22);
}

// Just creates and names the query under its owner. It is not opened here, and its parameters have
// to be set before it is.
db::Query* consulta(QObject* dono, const char* nome, const char* sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL = QString::fromUtf8(sql);
    return q;
}

} // namespace

// DS_Titulo_Receber must already exist, because the bound controls receive it as they are created.
void TF_Titulo_Receber_Novo_Detalhe::CriaCabecalho()
{
    pnlSituacaoAprovacao = new ui::Panel(this, QStringLiteral("pnlSituacaoAprovacao"));
    pnlSituacaoAprovacao->SetAlign(ui::Align::alTop);
    pnlSituacaoAprovacao->setFixedHeight(20);
    DBTextSituacaoAprovacao =
        poe(new ui::DBText(pnlSituacaoAprovacao, QStringLiteral("DBTextSituacaoAprovacao"), DS_Titulo_Receber,
                           QStringLiteral("DESCRICAO_SITUACAO_APROVACAO")),
            8, 2, 400, 15);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alTop);
    Panel1->setFixedHeight(260);
    auto edit = [&](QWidget* pai, const char* nome, const char* coluna, int x, int y, int w) {
        return poe(new ui::DBEdit(pai, QLatin1String(nome), DS_Titulo_Receber, QLatin1String(coluna)), x, y,
                   w);
    };
    // Unnamed read-only text for the descriptions beside the codes; no pointer to these is kept.
    auto texto = [&](QWidget* pai, const char* coluna, int x, int y, int w) {
        return poe(new ui::DBText(pai, QString(), DS_Titulo_Receber, QLatin1String(coluna)), x, y, w, 15);
    };
    rotulo(Panel1, QStringLiteral("Chave"), 8, 8);
    DBTextChave =
        poe(new ui::DBText(Panel1, QStringLiteral("DBTextChave"), DS_Titulo_Receber, QStringLiteral("CHAVE")),
            90, 8, 100, 15);

    // The coded fields of the header: caption, edit, search button and the name beside it.
    const struct
    {
        const char* titulo;
        // The address of the window's own pointer, which the loop below fills. A new coded field
        // thus needs a row in the table and a member to receive the edit.
        ui::DBEdit** edit;
        const char* nomeEdit;
        const char* coluna;
        // The same for the search button, so that other methods can enable it together with its
        // edit, as HabilitaEmpresaLocal does.
        ui::SpeedButton** botao;
        const char* nomeBotao;
        const char* dica;
        // The column with the description that belongs to the code, shown to the right of the
        // button.
        const char* colunaNome;
        // The row's corner; the four controls are placed from it.
        int x, y;
    } codigos[] = {
        {"Empresa Local", &DBEditEmpresaLocal, "DBEditEmpresaLocal", "CODIGO_EMPRESA_LOCAL", &b_EmpresaLocal,
         "b_EmpresaLocal", "Pesquisa Empresa Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", 8, 30},
        {"Empresa", &DBEditEmpresa, "DBEditEmpresa", "CODIGO_EMPRESA", &b_Empresa, "b_Empresa",
         "Pesquisa Empresa", "RAZAO_SOCIAL_EMPRESA", 8, 54},
        {"Espécie", &DBEditEspecie, "DBEditEspecie", "CODIGO_ESPECIE", &b_Especie, "b_Especie",
         "Pesquisa Espécie", "DESCRICAO_ESPECIE_TITULO", 8, 78},
        {"Cliente", &DBEditCliente, "DBEditCliente", "CODIGO_CLIENTE", &b_Cliente, "b_Cliente",
         "Pesquisa Cliente", "RAZAO_SOCIAL_CLIENTE", 8, 102},
        {"Emitente", &DBEditEmitente, "DBEditEmitente", "CODIGO_CLIENTE_EMITENTE", &b_Emitente, "b_Emitente",
         "Pesquisa Emitente", "EMITENTE", 8, 126},
        {"Cedente", &edtCedente, "edtCedente", "CODIGO_CEDENTE", &btnCedente, "btnCedente", "Pesquisa Cedente",
         "RAZAO_SOCIAL_CEDENTE", 8, 150},
        {"Agente", &DBEditAgente, "DBEditAgente", "CODIGO_REPRESENTANTE", &b_Agente, "b_Agente",
         "Pesquisa Agente", "RAZAO_SOCIAL_REPRESENTANTE", 500, 30},
        {"Empenho", &DBEditEmpenho, "DBEditEmpenho", "CODIGO_EMPENHO", &b_Empenho, "b_Empenho",
         "Pesquisa Empenho", "DESCRICAO_EMPENHO", 500, 54},
        {"Objeto Custo", &DBEditObjetoCusto, "DBEditObjetoCusto", "CODIGO_OBJETO_CUSTO", &b_ObjetoCusto,
         "b_ObjetoCusto", "Pesquisa Objeto de Custo", "descricao_objeto_custo", 500, 78},
    };
    // For "Empresa" at 8, 54 the caption sits at y 57, the edit at 104, 54, the button at 166, 53
    // and the name at 194, 57. The name ends at 454, clear of the second column, which starts at
    // 500. The 3 added to y centres a text 15 high on an edit 21 high.
    for (const auto& c : codigos) {
        auto* l = rotulo(Panel1, QString::fromUtf8(c.titulo), c.x, c.y + 3);
        // This caption is the one kept in a member. It is recognised by its column, so renaming
        // CODIGO_EMPENHO in the table means changing it here too.
        if (QLatin1String(c.coluna) == QLatin1String("CODIGO_EMPENHO"))
            LabelEmpenho = l;
        *c.edit = edit(Panel1, c.nomeEdit, c.coluna, c.x + 96, c.y, 60);
        *c.botao = busca(Panel1, c.nomeBotao, c.dica, c.x + 158, c.y - 1);
        texto(Panel1, c.colunaNome, c.x + 186, c.y + 3, 260);
    }
    // Relies on the loop having met the CODIGO_EMPENHO row; without that row the pointer would not
    // have been set.
    LabelEmpenho->setObjectName(QStringLiteral("LabelEmpenho"));
    rotulo(Panel1, QStringLiteral("Número"), 500, 105);
    DBEditNumero = edit(Panel1, "DBEditNumero", "NUMERO_TITULO", 596, 102, 140);
    rotulo(Panel1, QStringLiteral("CNPJ/CPF"), 500, 129);
    // Created without text, so the width is fixed at 160 instead of being measured from the
    // caption.
    LabelCGC = poe(new ui::Label(Panel1, QStringLiteral("LabelCGC"), QString()), 596, 129, 160, 15);
    LabelDocumentoOrigem =
        rotulo(Panel1, QStringLiteral("Documento Origem"), 500, 153, QStringLiteral("LabelDocumentoOrigem"));
    LabelNumeroDocumento =
        poe(new ui::Label(Panel1, QStringLiteral("LabelNumeroDocumento"), QString()), 596, 153, 160, 15);
    // Caption and number start hidden together, since the number has no text yet.
    LabelDocumentoOrigem->SetVisible(false);
    LabelNumeroDocumento->SetVisible(false);

    // Ends at 628, which leaves a gap of 8 before the users box at 636. Both run from 176 to 254,
    // inside the panel's height of 260.
    DezoveDBRadioGroup1 =
        poe(new ui::DBRadioGroup(Panel1, QStringLiteral("DezoveDBRadioGroup1"), QStringLiteral("Origem"),
                                 DS_Titulo_Receber, QStringLiteral("ORIGEM")),
            8, 176, 620, 78);
    DezoveDBRadioGroup1->SetColumns(4);

    gbUsuarios = poe(new ui::GroupBox(Panel1, QStringLiteral("gbUsuarios")), 636, 176, 316, 78);
    gbUsuarios->SetCaption(QStringLiteral("Usuários"));
    rotulo(gbUsuarios, QStringLiteral("Criação"), 8, 22);
    texto(gbUsuarios, "USUARIO_CRIACAO", 76, 22, 92);
    texto(gbUsuarios, "DATA_CRIACAO", 172, 22, 136);
    // Kept in a member and named, unlike the "Criação" caption above it.
    LabelAprovacao = rotulo(gbUsuarios, QStringLiteral("Aprovação"), 8, 46, QStringLiteral("LabelAprovacao"));
    // From 8, a width of 68 ends exactly at 76, where the user's name begins, so a longer caption
    // could not run over it.
    LabelAprovacao->setFixedWidth(68);
    texto(gbUsuarios, "USUARIO_APROVA", 76, 46, 92);
    texto(gbUsuarios, "DATA_APROVA", 172, 46, 136);
}

// PageControl1 must exist before this runs. The fields made here include the discount's value and
// date, which the instruction tab later opens and closes.
void TF_Titulo_Receber_Novo_Detalhe::CriaDocumento()
{
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Documento"));
    QWidget* p = TabSheet1;
    // Same idea as the header's helper, but with the page fixed as the parent.
    auto edit = [&](const char* nome, const char* coluna, int x, int y, int w) {
        return poe(new ui::DBEdit(p, QLatin1String(nome), DS_Titulo_Receber, QLatin1String(coluna)), x, y, w);
    };
    auto data = [&](const char* nome, const char* coluna, int x, int y) {
        return poe(new ui::DBDateEdit(p, QLatin1String(nome), DS_Titulo_Receber, QLatin1String(coluna)), x, y,
                   100);
    };
    auto texto = [&](const char* coluna, int x, int y, int w) {
        return poe(new ui::DBText(p, QString(), DS_Titulo_Receber, QLatin1String(coluna)), x, y, w, 15);
    };

    LabelEmissao = rotulo(p, QStringLiteral("Emissão"), 8, 8, QStringLiteral("LabelEmissao"));
    DBDateEditEmissao = data("DBDateEditEmissao", "DATA_EMISSAO", 8, 24);
    rotulo(p, QStringLiteral("Vencimento Original"), 120, 8);
    DBDateEditVencimentoOriginal = data("DBDateEditVencimentoOriginal", "DATA_VENCIMENTO_ORIGINAL", 120, 24);
    rotulo(p, QStringLiteral("Vencimento"), 250, 8);
    DBDateEditVencimento = data("DBDateEditVencimento", "DATA_VENCIMENTO", 250, 24);

    // Edit, button and description follow one another on the line: the edit ends at 414, the
    // button runs from 416 to 439 and the text starts at 444.
    rotulo(p, QStringLiteral("Espécie Cobrança"), 364, 8);
    DBEditEspecieCobranca = edit("DBEditEspecieCobranca", "ID_ESPECIE_COBRANCA", 364, 24, 50);
    b_EspecieCobranca = busca(p, "b_EspecieCobranca", "Pesquisa Espécie de Cobrança", 416, 23);
    texto("DESCRICAO_ESPECIE_COBRANCA", 444, 27, 190);

    rotulo(p, QStringLiteral("Banco"), 8, 54);
    DBEditBanco = edit("DBEditBanco", "CODIGO_BANCO", 8, 70, 50);
    b_Banco = busca(p, "b_Banco", "Pesquisa Banco", 60, 69);
    texto("NOME_BANCO", 88, 73, 200);
    LabelConta = rotulo(p, QStringLiteral("Conta"), 300, 54, QStringLiteral("LabelConta"));
    DBEditConta = edit("DBEditConta", "NUMERO_CONTA", 300, 70, 90);
    b_Conta = busca(p, "b_Conta", "Pesquisa Conta Corrente", 392, 69);
    // Built without the texto helper, which leaves its control unnamed and unreachable; this one
    // gets a name and a member.
    DBTextConta = poe(new ui::DBText(p, QStringLiteral("DBTextConta"), DS_Titulo_Receber,
                                     QStringLiteral("NOME_CONTA_CORRENTE")),
                      420, 73, 200, 15);

    rotulo(p, QStringLiteral("Nota"), 640, 8);
    DBEditNotaSaida = edit("DBEditNotaSaida", "NOTA_SAIDA", 640, 24, 80);
    rotulo(p, QStringLiteral("Espécie"), 724, 8);
    DBEditEspecieNota = edit("DBEditEspecieNota", "ESPECIE_NOTA", 724, 24, 50);
    rotulo(p, QStringLiteral("Série"), 778, 8);
    DBEditSerieNota = edit("DBEditSerieNota", "SERIE_NOTA", 778, 24, 40);
    // The three fields that identify the invoice are shown but cannot be typed over in this page.
    for (ui::DBEdit* nota : {DBEditNotaSaida, DBEditEspecieNota, DBEditSerieNota})
        nota->SetReadOnly(true);

    rotulo(p, QStringLiteral("Moeda"), 8, 100);
    DBEditMoeda = edit("DBEditMoeda", "CODIGO_INDICE", 8, 116, 50);
    b_Moeda = busca(p, "b_Moeda", "Pesquisa Moeda", 60, 115);
    texto("DESCRICAO_INDICE", 88, 119, 150);

    // The amounts share one line, with captions at 100 and edits at 116, so the table gives just
    // the x of each.
    const struct
    {
        const char* titulo;
        ui::DBEdit** edit;
        const char* nome;
        const char* coluna;
        int x;
    } valores[] = {
        {"Valor", &DBEditValor, "DBEditValor", "VALOR", 250},
        {"Multa", &DBEditMulta, "DBEditMulta", "MULTA", 350},
        {"Mora Diária", &DBEditMoraDiaria, "DBEditMoraDiaria", "MORA_DIARIA", 430},
        {"Desconto", &DBEditDesconto, "DBEditDesconto", "DESCONTO", 510},
        {"Despesas", &DBEditDespesas, "DBEditDespesas", "DESPESAS", 700},
        {"Valor Atualizado", &DBEditValorAtualizado, "DBEditValorAtualizado", "VALOR_ATUALIZADO", 780},
    };
    // The width depends on x: "Valor", at 250, gets 94 and ends at 344, before "Multa" at 350; the
    // others get 74. Moving "Valor" means changing the 250 in the test as well.
    for (const auto& v : valores) {
        rotulo(p, QString::fromUtf8(v.titulo), v.x, 100);
        *v.edit = edit(v.nome, v.coluna, v.x, 116, v.x == 250 ? 94 : 74);
    }
    // Not typed by the user. The instruction tab reads the same column after an instruction is
    // added, to see whether the title has come down to 0.
    DBEditValorAtualizado->SetReadOnly(true);
    // Fills the gap left in the table of amounts: "Desconto" ends at 584, this date runs from 590
    // to 690 and "Despesas" starts at 700.
    rotulo(p, QStringLiteral("Data Desconto"), 590, 100);
    DBDateEditDesconto = data("DBDateEditDesconto", "DATA_DESCONTO", 590, 116);

    rotulo(p, QStringLiteral("Observação"), 8, 146);
    // Its right edge, at 854, matches that of the last amount, which starts at 780 and is 74 wide.
    DBMemoObservacao = poe(new ui::DBMemo(p, QStringLiteral("DBMemoObservacao"), DS_Titulo_Receber,
                                          QStringLiteral("OBSERVACAO")),
                           8, 162, 846, 60);
}

// Each tab has to be created before the object or method that fills it, so the order of these
// lines matters. The header and the "Documento" page must be in place before the instruction tab
// applies its locks, which act on their fields.
void TF_Titulo_Receber_Novo_Detalhe::CriaPaginas()
{
    auto pagina = [this](const char* nome, const char* titulo) {
        return new ui::TabSheet(PageControl1, QLatin1String(nome), QString::fromUtf8(titulo));
    };
    TabSheet5 = pagina("TabSheet5", "Instruções");
    // Its constructor reads TabSheet5 from the window, so it cannot move above the line that
    // creates the tab.
    PaginaInstrucoes = new PaginaInstrucoesTitulo(*this);
    TabBoleto = pagina("TabBoleto", "Boleto");
    // Comes after its own tab, as CriaSerasa does below, so that the page to fill is there.
    CriaBoleto();
    TabSheet4 = pagina("TabSheet4", "Negociação");
    TabSheet2 = pagina("TabSheet2", "Histórico Recebimento");
    // The three "Liquidado" labels start with the same text but are separate members, so each can
    // be changed on its own.
    LabelLiquidado1 = rotulo(TabSheet2, QStringLiteral("Liquidado"), 8, 8, QStringLiteral("LabelLiquidado1"));
    LabelLiquidado2 =
        rotulo(TabSheet2, QStringLiteral("Liquidado"), 200, 8, QStringLiteral("LabelLiquidado2"));
    LabelLiquidado3 =
        rotulo(TabSheet2, QStringLiteral("Liquidado"), 400, 8, QStringLiteral("LabelLiquidado3"));
    LabelMoedaNacional =
        rotulo(TabSheet2, QStringLiteral("Moeda Nacional"), 600, 8, QStringLiteral("LabelMoedaNacional"));
    TabConversao = pagina("TabConversao", "Conversão");
    TabSerasa = pagina("TabSerasa", "Serasa/PEFIN");
    CriaSerasa();
    TabSheet7 = pagina("TabSheet7", "Lucros e Perdas");
    TabSheet3 = pagina("TabSheet3", "Observações");
    TabSheet6 = pagina("TabSheet6", "Comentários");
    TabSheet8 = pagina("TabSheet8", "Comissão");
    Pnl_ComissaoConversao = new ui::Panel(TabSheet8, QStringLiteral("Pnl_ComissaoConversao"));
    Pnl_ComissaoConversao->SetBounds(0, 0, 400, 60);
    TabSheet9 = pagina("TabSheet9", "Hist. Cancelamento Baixa");

    // Docked to the window's bottom and not placed in a tab, so the correspondent bank and account
    // stay visible whichever page is open.
    Panel8 = new ui::Panel(this, QStringLiteral("Panel8"));
    Panel8->SetAlign(ui::Align::alBottom);
    Panel8->setFixedHeight(30);
    rotulo(Panel8, QStringLiteral("Banco Correspondente"), 8, 8);
    // The code takes 140 to 180 and the name starts at 184, so the two read as one line.
    for (const auto& [coluna, x, w] :
         {std::tuple{"BANCO_CORRESPONDENTE", 140, 40}, std::tuple{"NOME_BANCO_CORRESPONDENTE", 184, 200}})
        poe(new ui::DBText(Panel8, QString(), DS_Titulo_Receber, QLatin1String(coluna)), x, 8, w, 15);
    rotulo(Panel8, QStringLiteral("Conta Correspondente"), 420, 8);
    // Same arrangement for the account: the number ends at 632 and the name starts at 636.
    for (const auto& [coluna, x, w] :
         {std::tuple{"NUMERO_CONTA_CORRES", 552, 80}, std::tuple{"NOME_CONTA_CORRES", 636, 200}})
        poe(new ui::DBText(Panel8, QString(), DS_Titulo_Receber, QLatin1String(coluna)), x, 8, w, 15);

    // Lists the rows that the view relates to one title; the title's key has to be given before
    // opening.
    Q_Documento = consulta(this, "Q_Documento", R"(SELECT /*PRG #4050*/ *
  FROM TARVO_FIN.V_RELACIONAMENTO_TITULO_RECEB
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)");
    // Created without consulta because its text comes ready from SqlContaContabilEmpenho, which
    // takes the program's SQL tag as an argument, and not from a literal.
    Q_ContaContabil = new db::Query(this);
    Q_ContaContabil->setObjectName(QStringLiteral("Q_ContaContabil"));
    Q_ContaContabil->SQL = SqlContaContabilEmpenho(QStringLiteral("/*PRG #4050*/"));
    // The finance settings of one company, so the query has to be read again when the title's
    // company changes.
    Q_Parametros = consulta(this, "Q_Parametros", R"(SELECT /*PRG #4050*/ codigo_especie_cobranca, juros_mora,
       obrig_aprov_receber_manuais, obrigatorio_objeto_custo, enviar_email_boleto, id_auto_texto
  FROM tarvo_fin.parametros
 WHERE codigo_empresa = :CODIGO_EMPRESA)");
    // Takes two keys, and the join makes them agree: a row comes back when the title in CHAVE
    // belongs to the bordero in SEQUENCIAL. With a bordero that is not this title's, the result is
    // empty.
    Q_Bordero = consulta(this, "Q_Bordero", R"(SELECT /*PRG #4050*/ B.*
  FROM TARVO_FIN.BORDERO B
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO
 WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL
   AND T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)");
    // Also keyed by company, but read from the sales schema, so it does not replace Q_Parametros,
    // which reads the finance one.
    Q_ParametrosVenda =
        consulta(this, "Q_ParametrosVenda", R"(SELECT /*PRG# 4048*/ desconto_abatimento_boleto,
       codigo_instrucao_cancelamento
  FROM tarvo_ven.parametros
 WHERE codigo_empresa = :codigo_empresa)");
    // Both objects receive the whole window, so they are built last, once the tabs and queries
    // made in this method exist.
    Observacoes = new AbaObservacoesTitulo(*this);
    Comentarios = new AbaComentariosTitulo(*this);
}
