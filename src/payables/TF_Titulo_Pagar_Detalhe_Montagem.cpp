// The controls of the payable-title detail: the header, the "Documento" page and the tabs of the
// hosted pages, with the queries behind their grids.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasControles.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

namespace {

ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, QString(), texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

template <class T> T* poe(T* c, int x, int y, int w, int h = 21)
{
    c->SetBounds(x, y, w, h);
    return c;
}

ui::SpeedButton* botaoPesquisa(QWidget* pai, const char* nome, const char* dica, int x, int y)
{
    return poe(new ui::SpeedButton(pai, QLatin1String(nome), QStringLiteral("..."), QString::fromUtf8(dica)),
               x, y, 23, 22);
}

ui::SpeedButton* botao(QWidget* pai, const char* nome, const char* texto, int x, int y, int w = 80)
{
    return poe(new ui::SpeedButton(pai, QLatin1String(nome), QString::fromUtf8(texto)), x, y, w, 25);
}

db::Query* consulta(QObject* dono, const char* nome, const char* sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL = QString::fromUtf8(sql);
    return q;
}

db::DataSource* fonte(QObject* dono, const char* nome, db::Query* q)
{
    auto* ds = new db::DataSource(dono);
    ds->setObjectName(QLatin1String(nome));
    ds->SetDataSet(q);
    return ds;
}

ui::DbGrid* grade(QWidget* pai, const char* nome, db::DataSource* ds,
                  std::initializer_list<std::tuple<const char*, const char*, int>> colunas)
{
    auto* g = new ui::DbGrid(pai, QLatin1String(nome), ds);
    g->SetReadOnly(true);
    g->SetRowSelect(true);
    for (const auto& [campo, titulo, largura] : colunas) {
        ui::Column* coluna = g->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), largura);
        if (QLatin1String(campo).startsWith(QLatin1String("VALOR")))
            coluna->DisplayFormat = QStringLiteral(",0.00");
    }
    return g;
}

} // namespace

void TF_Titulo_Pagar_Detalhe::CriaCabecalho()
{
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alTop);
    Panel1->setMinimumHeight(206);
    Panel1->setMaximumHeight(206);
    auto edit = [&](const char* nome, const char* coluna, int x, int y, int w) {
        return poe(new ui::DBEdit(Panel1, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x, y,
                   w);
    };
    auto texto = [&](const char* nome, const char* coluna, int x, int y, int w) {
        return poe(new ui::DBText(Panel1, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x, y,
                   w, 15);
    };
    rotulo(Panel1, QStringLiteral("Chave"), 8, 8);
    DBTextChave = texto("DBTextChave", "SEQUENCIAL_TITULO_PAGAR", 80, 8, 120);
    rotulo(Panel1, QStringLiteral("Cotação Dia"), 565, 8);
    DBTextCotacaoDia = texto("DBTextCotacaoDia", "COTACAO_DIA", 640, 8, 150);
    // The coded fields: caption, edit, search button and the name the code gives.
    const struct
    {
        const char* titulo;
        ui::DBEdit** edit;
        const char* nomeEdit;
        const char* coluna;
        ui::SpeedButton** busca;
        const char* nomeBusca;
        const char* dica;
        ui::DBText** nome;
        const char* nomeTexto;
        const char* colunaNome;
        int y, largura;
    } codigos[] = {
        {"Empresa", &DBEdit20, "DBEdit20", "CODIGO_EMPRESA", &b_Empresa, "b_Empresa", "Pesquisa Empresa",
         &DBTextEmpresa, "DBTextEmpresa", "RAZAO_SOCIAL_EMPRESA", 30, 380},
        {"Local", &DBEdit13, "DBEdit13", "CODIGO_EMPRESA_LOCAL", &B_Local, "B_Local", "Pesquisa Local",
         &DBText16, "DBText16", "RAZAO_SOCIAL_LOCAL", 54, 380},
        {"Espécie", &DBEdit15, "DBEdit15", "CODIGO_ESPECIE", &B_Especie, "B_Especie", "Pesquisa Espécie",
         &DBTextEspecie, "DBTextEspecie", "DESCRICAO_ESPECIE_TITULO", 78, 200},
        {"Fornecedor", &DBEdit2, "DBEdit2", "CODIGO_FORNECEDOR", &b_Fornecedor, "b_Fornecedor",
         "Pesquisa Fornecedor", &DBTextFornecedor, "DBTextFornecedor", "RAZAO_SOCIAL_FORNECEDOR", 102, 240},
    };
    for (const auto& c : codigos) {
        rotulo(Panel1, QString::fromUtf8(c.titulo), 8, c.y + 2);
        *c.edit = edit(c.nomeEdit, c.coluna, 80, c.y, 60);
        *c.busca = botaoPesquisa(Panel1, c.nomeBusca, c.dica, 142, c.y - 1);
        *c.nome = texto(c.nomeTexto, c.colunaNome, 170, c.y + 3, c.largura);
    }
    rotulo(Panel1, QStringLiteral("Número"), 380, 80);
    DBEdit1 = edit("DBEdit1", "NUMERO_TITULO", 440, 78, 110);
    rotulo(Panel1, QStringLiteral("CNPJ"), 418, 105);
    DBTextCNPJ = texto("DBTextCNPJ", "CGC_FORNECEDOR", 450, 105, 140);
    LabelContrato = new ui::Label(Panel1, QStringLiteral("LabelContrato"), QStringLiteral("Contrato"));
    LabelContrato->SetBounds(565, 80, 50, 15);
    DBEditContrato = edit("DBEditContrato", "ID_CONTRATO", 622, 78, 74);
    B_Contrato = botaoPesquisa(Panel1, "B_Contrato", "Pesquisa Contrato", 698, 77);
    LabelDocumento = new ui::Label(Panel1, QStringLiteral("LabelDocumento"), QStringLiteral("Documento"));
    LabelDocumento->SetBounds(565, 104, 56, 15);
    DBEditDocumento = edit("DBEditDocumento", "DOCUMENTO", 622, 100, 74);
    b_Matricula = botaoPesquisa(Panel1, "b_Matricula", "Pesquisa Matrícula", 698, 99);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelContrato, DBEditContrato, B_Contrato,
                                                      LabelDocumento, DBEditDocumento, b_Matricula})
        w->setVisible(false);
    RG_Origem = poe(new ui::DBRadioGroup(Panel1, QStringLiteral("RG_Origem"), QStringLiteral("Origem"),
                                         DS_TituloPagar, QStringLiteral("ORIGEM")),
                    8, 124, 782, 78);
    RG_Origem->SetColumns(4);
}

void TF_Titulo_Pagar_Detalhe::CriaDocumento()
{
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Documento"));
    QWidget* p = TabSheet1;
    auto edit = [&](const char* nome, const char* coluna, const char* titulo, int x, int y, int w) {
        rotulo(p, QString::fromUtf8(titulo), x, y - 16);
        return poe(new ui::DBEdit(p, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x, y, w);
    };
    auto data = [&](const char* nome, const char* coluna, int x, int y) {
        return poe(new ui::DBDateEdit(p, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x, y,
                   100);
    };
    auto texto = [&](QWidget* pai, const char* nome, const char* coluna, int x, int y, int w) {
        return poe(new ui::DBText(pai, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x, y, w,
                   15);
    };
    LabelEmissao = new ui::Label(p, QStringLiteral("LabelEmissao"), QStringLiteral("Emissão"));
    LabelEmissao->SetBounds(8, 8, 90, 15);
    DBDateEdit1 = data("DBDateEdit1", "DATA_EMISSAO", 8, 24);
    rotulo(p, QStringLiteral("Vencimento Original"), 124, 8);
    DBDateEdit2 = data("DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", 124, 24);
    rotulo(p, QStringLiteral("Vencimento"), 256, 8);
    DBDateEdit3 = data("DBDateEdit3", "DATA_VENCIMENTO", 256, 24);
    DBEdit7 = edit("DBEdit7", "VALOR", "Valor", 368, 24, 110);
    DBEditMoeda = edit("DBEditMoeda", "CODIGO_INDICE", "Moeda", 490, 24, 40);
    b_Moeda = botaoPesquisa(p, "b_Moeda", "Pesquisa Moeda", 532, 23);
    DBTextMoeda = texto(p, "DBTextMoeda", "DESCRICAO_INDICE", 560, 27, 216);

    DBEditJurosMulta = edit("DBEditJurosMulta", "JUROS_MULTA", "Multa %", 8, 68, 56);
    DBEditMulta = edit("DBEditMulta", "MULTA", "Multa", 70, 68, 90);
    DBEditJurosMora = edit("DBEditJurosMora", "JUROS_MORA", "Mora %", 172, 68, 56);
    DBEditMoraDiaria = edit("DBEditMoraDiaria", "MORA_DIARIA", "Mora Diária", 234, 68, 90);
    DBEditValorJuros = edit("DBEditValorJuros", "VALOR_JUROS", "Valor Juros", 336, 68, 90);
    DBEditDespesas = edit("DBEditDespesas", "DESPESAS", "Despesas", 438, 68, 90);
    DBEditTaxaBoleto = edit("DBEditTaxaBoleto", "TAXA_BOLETO", "Taxa de Boleto", 540, 68, 90);

    DBEditDesconto = edit("DBEditDesconto", "DESCONTO", "Desconto", 8, 112, 90);
    DBComboTipoDesconto = poe(new ui::DBComboBox(p, QStringLiteral("DBComboTipoDesconto"), DS_TituloPagar,
                                                 QStringLiteral("DESC_TIPO_DESCONTO")),
                              104, 112, 46);
    DBComboTipoDesconto->SetStyle(ui::ComboStyle::csDropDownList);
    DBComboTipoDesconto->SetItems({QStringLiteral("%"), QStringLiteral("$")});
    rotulo(p, QStringLiteral("Até"), 156, 96);
    DBDateEdit4 = data("DBDateEdit4", "DATA_DESCONTO", 156, 112);
    DBEditDescontoDiario =
        edit("DBEditDescontoDiario", "DESCONTO_DIARIO", "Desconto Diário Até Vencimento", 268, 112, 90);
    DBEditAbatimento = edit("DBEditAbatimento", "ABATIMENTO", "Abatimento", 490, 112, 90);
    DBEditValorAtualizado =
        edit("DBEditValorAtualizado", "VALOR_ATUALIZADO", "Valor Atualizado", 592, 112, 100);
    for (ui::DBEdit* somenteLeitura : {DBEditAbatimento, DBEditValorAtualizado})
        AjustaControleEdicaoBool(somenteLeitura, false);

    DBEditBanco = edit("DBEditBanco", "CODIGO_BANCO", "Banco Portador", 8, 156, 50);
    b_Banco = botaoPesquisa(p, "b_Banco", "Pesquisa Banco", 60, 155);
    DBTextBanco = texto(p, "DBTextBanco", "NOME_BANCO", 88, 159, 200);
    DBEdit9 = edit("DBEdit9", "NUMERO_TITULO_BANCO", "Nº Título Banco", 300, 156, 130);
    pnlFechamentoCambio = poe(new ui::Panel(p, QStringLiteral("pnlFechamentoCambio")), 440, 136, 340, 46);
    rotulo(pnlFechamentoCambio, QStringLiteral("Fechamento Câmbio"), 4, 4);
    DBDateFechamentoCambio =
        poe(new ui::DBDateEdit(pnlFechamentoCambio, QStringLiteral("DBDateFechamentoCambio"), DS_TituloPagar,
                               QStringLiteral("DATA_FECHAMENTO_CAMBIO")),
            4, 20, 100);
    DBEditValorFechamentoCambio =
        poe(new ui::DBEdit(pnlFechamentoCambio, QStringLiteral("DBEditValorFechamentoCambio"), DS_TituloPagar,
                           QStringLiteral("VALOR_FECHAMENTO_CAMBIO")),
            112, 20, 100);

    gbUsuarios =
        poe(new ui::GroupBox(p, QStringLiteral("gbUsuarios"), QStringLiteral("Usuários")), 8, 188, 380, 110);
    const struct
    {
        const char* titulo;
        const char* usuario;
        const char* data;
    } usuarios[] = {{"Criação", "USUARIO_CRIACAO", "DATA_CRIACAO"},
                    {"Visto", "USUARIO_VISTO", "DATA_VISTO"},
                    {"Aprovação", "USUARIO_APROVACAO", "DATA_APROVACAO"},
                    {"Redirecionamento", "USUARIO_REDIRECIONAMENTO", "DATA_HORA_REDIRECIONAMENTO"}};
    int y = 22;
    for (const auto& u : usuarios) {
        rotulo(gbUsuarios, QString::fromUtf8(u.titulo), 8, y);
        texto(gbUsuarios, "", u.usuario, 118, y, 110);
        texto(gbUsuarios, "", u.data, 232, y, 140);
        y += 21;
    }

    pgcObservacao = poe(new ui::PageControl(p, QStringLiteral("pgcObservacao")), 396, 188, 384, 110);
    tsObservacao =
        new ui::TabSheet(pgcObservacao, QStringLiteral("tsObservacao"), QStringLiteral("Observação"));
    DBMemo1 =
        new ui::DBMemo(tsObservacao, QStringLiteral("DBMemo1"), DS_TituloPagar, QStringLiteral("OBSERVACAO"));
    DBMemo1->SetAlign(ui::Align::alClient);
    tsObservacaoPagFor = new ui::TabSheet(pgcObservacao, QStringLiteral("tsObservacaoPagFor"),
                                          QStringLiteral("Observação Pagamento Eletrônico"));
    DBMemo2 = new ui::DBMemo(tsObservacaoPagFor, QStringLiteral("DBMemo2"), DS_TituloPagar,
                             QStringLiteral("OBSERVACAO_PAGFOR"));
    DBMemo2->SetAlign(ui::Align::alClient);
}

void TF_Titulo_Pagar_Detalhe::CriaPaginas()
{
    // "Distribuição Financeira"
    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"),
                                 QStringLiteral("Distribuição Financeira"));
    Q_Custo_Titulo_Pagar = consulta(this, "Q_Custo_Titulo_Pagar", R"(SELECT /*PRG #4044*/ C.*
  FROM TARVO_FIN.CUSTO_TITULO_PAGAR C
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY C.CODIGO_OBJETO_CUSTO)");
    DS_Custo_Titulo_Pagar = fonte(this, "DS_Custo_Titulo_Pagar", Q_Custo_Titulo_Pagar);
    DBGrid2 = poe(grade(TabSheet2, "DBGrid2", DS_Custo_Titulo_Pagar,
                        {{"VALOR", "Valor", 110},
                         {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 300},
                         {"DESCRICAO_EMPENHO", "Empenho", 300}}),
                  8, 40, 772, 280);
    DBGrid2->SetPopupMenu(PopupMenu2);
    b_adiciona = botao(TabSheet2, "b_adiciona", "A&diciona", 8, 8);
    b_modifica = botao(TabSheet2, "b_modifica", "M&odifica", 92, 8);
    b_exclui = botao(TabSheet2, "b_exclui", "E&xclui", 176, 8);
    Adiciona1->OnClick = [this] { b_adiciona->Click(); };
    Modifica1->OnClick = [this] { b_modifica->Click(); };
    Exclui1->OnClick = [this] { b_exclui->Click(); };
    pnlTabelaRateio = poe(new ui::Panel(TabSheet2, QStringLiteral("pnlTabelaRateio")), 440, 4, 340, 32);
    rotulo(pnlTabelaRateio, QStringLiteral("Tabela"), 4, 8);
    Edit2 = poe(new ui::Edit(pnlTabelaRateio, QStringLiteral("Edit2")), 48, 5, 70);
    SpeedButton4 = botaoPesquisa(pnlTabelaRateio, "SpeedButton4", "Pesquisa Tabela de Rateio", 120, 4);
    SpeedButton5 = botao(pnlTabelaRateio, "SpeedButton5", "Aplicar", 150, 3, 70);

    // "Favorecido"
    tbFavorecido =
        new ui::TabSheet(PageControl1, QStringLiteral("tbFavorecido"), QStringLiteral("Favorecido"));
    rotulo(tbFavorecido, QStringLiteral("Favorecido"), 8, 12);
    edtFavorecido = poe(new ui::DBEdit(tbFavorecido, QStringLiteral("edtFavorecido"), DS_TituloPagar,
                                       QStringLiteral("CODIGO_FAVORECIDO")),
                        100, 10, 70);
    btnFavorecido = botaoPesquisa(tbFavorecido, "btnFavorecido", "Pesquisa Favorecido", 172, 9);
    LabelCgcFavorecido =
        new ui::Label(tbFavorecido, QStringLiteral("LabelCgcFavorecido"), QStringLiteral("CNPJ"));
    LabelCgcFavorecido->SetBounds(8, 60, 80, 15);
    edtCgcFavorecido = poe(new ui::DBEdit(tbFavorecido, QStringLiteral("edtCgcFavorecido"), DS_TituloPagar,
                                          QStringLiteral("CGC_FAVORECIDO")),
                           100, 58, 160);
    edtCgcFavorecido->SetReadOnly(true);
    const struct
    {
        const char* titulo;
        const char* coluna;
        int y;
    } favorecido[] = {{"Razão Social", "RAZAO_FAVORECIDO", 38},
                      {"Banco", "BANCO_FAV", 82},
                      {"Agência", "CODIGO_AGENCIA_FAV", 104},
                      {"Conta", "CONTA_CORRENTE_FAV", 126}};
    for (const auto& f : favorecido) {
        if (f.titulo)
            rotulo(tbFavorecido, QString::fromUtf8(f.titulo), 8, f.y);
        poe(new ui::DBText(tbFavorecido, QString(), DS_TituloPagar, QLatin1String(f.coluna)), 100, f.y, 400,
            15);
    }

    // "Modalidade Pagamento"
    TabSheet4 =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("Modalidade Pagamento"));
    Q_Titulo_Modalidade = consulta(this, "Q_Titulo_Modalidade", "");
    UPD_Titulo_Modalidade = new db::UpdateSql(this);
    UPD_Titulo_Modalidade->setObjectName(QStringLiteral("UPD_Titulo_Modalidade"));
    Q_Total_Modalidade = consulta(this, "Q_Total_Modalidade", "");
    PreparaModalidades();
    DS_Titulo_Modalidade = fonte(this, "DS_Titulo_Modalidade", Q_Titulo_Modalidade);
    DBGrid3 = poe(grade(TabSheet4, "DBGrid3", DS_Titulo_Modalidade,
                        {{"CODIGO_BANCO_MODALIDADE", "Banco", 50},
                         {"BANCO_MODALIDADE", "Nome Banco", 200},
                         {"MODALIDADE_PAGAMENTO", "Modalidade", 80},
                         {"DESCRICAO_MODALIDADE", "Descrição", 300},
                         {"VALOR", "Valor", 110}}),
                  8, 40, 772, 250);
    SpeedButton1 = botao(TabSheet4, "SpeedButton1", "Ad&iciona", 8, 8);
    SpeedButton2 = botao(TabSheet4, "SpeedButton2", "&Modifica", 92, 8);
    SpeedButton3 = botao(TabSheet4, "SpeedButton3", "Excl&ui", 176, 8);
    PopupModalidade = new ui::PopupMenu(DBGrid3, QStringLiteral("PopupModalidade"));
    AdicionaModalidade1 =
        new ui::MenuItem(PopupModalidade, QStringLiteral("AdicionaModalidade1"), QStringLiteral("Ad&iciona"));
    ModificaModalidade1 =
        new ui::MenuItem(PopupModalidade, QStringLiteral("ModificaModalidade1"), QStringLiteral("&Modifica"));
    ExcluiModalidade1 =
        new ui::MenuItem(PopupModalidade, QStringLiteral("ExcluiModalidade1"), QStringLiteral("Excl&ui"));
    DBGrid3->SetPopupMenu(PopupModalidade);
    rotulo(TabSheet4, QStringLiteral("Valor Carteira"), 560, 300);
    poe(new ui::DBText(TabSheet4, QStringLiteral("DBTextValorCarteira"), DS_TituloPagar,
                       QStringLiteral("VALOR_CARTEIRA")),
        650, 300, 120, 15);

    // "Histórico Pagamento"
    TabSheet3 =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Histórico Pagamento"));
    Q_Baixa = consulta(this, "Q_Baixa", kSqlBaixa);
    DS_Baixa = fonte(this, "DS_Baixa", Q_Baixa);
    // Its columns come with the history (TF_Titulo_Pagar_Detalhe_Historico.cpp).
    DBGridBaixa = poe(grade(TabSheet3, "DBGridBaixa", DS_Baixa, {}), 8, 40, 772, 150);
    b_imprimir = botao(TabSheet3, "b_imprimir", "Imprimir", 8, 8);
    // The legend, the currency panels and the summary's rows.
    CriaResumo();
    ExibePainelMoeda(false);

    // "Ocorrências"
    TabSheet5 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet5"), QStringLiteral("Ocorrências"));
    Q_HistoricoOcorrencia = consulta(this, "Q_HistoricoOcorrencia", R"(SELECT /*PRG #4044*/ H.ID_HISTORICO_OCORRENCIA, H.ID_OCORRENCIA_PAGAR,
       H.SEQUENCIAL_TITULO_PAGAR, H.DATA, H.DATA_CRIACAO, H.USUARIO, H.COMPLEMENTO, H.OBSERVACAO,
       H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM, O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO,
       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA
  FROM TARVO_FIN.HISTORICO_OCORRENCIA H
  LEFT JOIN TARVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR
  LEFT JOIN TARVO_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA
 WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY H.DATA_CRIACAO, H.ID_HISTORICO_OCORRENCIA)");
    DS_HistoricoOcorrencia = fonte(this, "DS_HistoricoOcorrencia", Q_HistoricoOcorrencia);
    DBGrid4 = poe(grade(TabSheet5, "DBGrid4", DS_HistoricoOcorrencia,
                        {{"ID_HISTORICO_OCORRENCIA", "Id", 50},
                         {"DATA", "Data", 80},
                         {"USUARIO", "Usuário", 90},
                         {"ID_OCORRENCIA_PAGAR", "Ocorrência", 70},
                         {"DESCRICAO_OCORRENCIA", "Descrição", 170},
                         {"COMPLEMENTO", "Complemento", 110},
                         {"OBSERVACAO_MOSTRAR", "Observação", 190}}),
                  8, 40, 772, 280);
    b_add_ocorrencia = botao(TabSheet5, "b_add_ocorrencia", "Adiciona", 8, 8);
    b_del_ocorrencia = botao(TabSheet5, "b_del_ocorrencia", "Exclui", 92, 8);
    CriaPaginaOcorrencias();

    // "Anexos"
    tabAnexos = new ui::TabSheet(PageControl1, QStringLiteral("tabAnexos"), QStringLiteral("Anexos"));
    cxGridAnexos = poe(grade(tabAnexos, "cxGridAnexos", nullptr,
                             {{"DESCRICAO", "Descrição", 400}, {"NOME_ARQUIVO", "Arquivo", 300}}),
                       8, 40, 772, 280);
    btnAdicionaAnexo = botao(tabAnexos, "btnAdicionaAnexo", "&Adiciona", 8, 8);
    btnModificaAnexo = botao(tabAnexos, "btnModificaAnexo", "&Modifica", 92, 8);
    btnExcluiAnexo = botao(tabAnexos, "btnExcluiAnexo", "E&xclui", 176, 8);
    btnAdicionaAnexo->SetHint(QStringLiteral("Adiciona Anexo"));
    btnModificaAnexo->SetHint(QStringLiteral("Modifica Anexo"));
    btnExcluiAnexo->SetHint(QStringLiteral("Exclui Anexo"));
    CriaPaginaAnexos();

    // The pages of invoices, cancellations, conversion and advances.
    TabSheet6 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet6"), QStringLiteral("Nota Entrada"));
    DBGridNotaEntrada =
        poe(grade(TabSheet6, "DBGridNotaEntrada", nullptr,
                  {{"NOTA_ENTRADA", "Nota", 90}, {"DATA_ENTRADA", "Entrada", 90}, {"VALOR", "Valor", 110}}),
            8, 8, 772, 200);
    pnlCompensacao = poe(new ui::Panel(TabSheet6, QStringLiteral("pnlCompensacao")), 8, 214, 772, 100);
    CriaPaginaNotaEntrada();
    TabSheet7 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet7"),
                                 QStringLiteral("Histórico Cancelamento PagFor"));
    DBGridCancelamentoPagFor = poe(grade(TabSheet7, "DBGridCancelamentoPagFor", nullptr, {}), 8, 8, 772, 300);
    tbs_Conversao =
        new ui::TabSheet(PageControl1, QStringLiteral("tbs_Conversao"), QStringLiteral("Conversão"));
    DBGridConversaoOrigem = poe(grade(tbs_Conversao, "DBGridConversaoOrigem", nullptr, {}), 8, 8, 772, 140);
    DBGridConversaoDestino =
        poe(grade(tbs_Conversao, "DBGridConversaoDestino", nullptr, {}), 8, 156, 772, 140);
    tabTitulosAdiantamento = new ui::TabSheet(PageControl1, QStringLiteral("tabTitulosAdiantamento"),
                                              QStringLiteral("Títulos de Adiantamento"));
    DBGridTitulosAdiantamento =
        poe(grade(tabTitulosAdiantamento, "DBGridTitulosAdiantamento", nullptr, {}), 8, 8, 772, 300);
    tbHistoricoCancelamentoBaixa =
        new ui::TabSheet(PageControl1, QStringLiteral("tbHistoricoCancelamentoBaixa"),
                         QStringLiteral("Hist. Cancelamento Baixa"));
    DBGridCancelamentoBaixa =
        poe(grade(tbHistoricoCancelamentoBaixa, "DBGridCancelamentoBaixa", nullptr, {}), 8, 8, 772, 300);
    for (ui::TabSheet* comLinhas : {TabSheet7, tbs_Conversao, tabTitulosAdiantamento})
        comLinhas->SetTabVisible(false);

    Q_Conversao = consulta(this, "Q_Conversao", R"(SELECT /*PRG #4044*/ I.SEQUENCIAL_CONVERSAO
  FROM TARVO_FIN.ITEM_CONVERSAO_PAGAR I
 WHERE I.SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO_PAGAR)");
    // Its text comes with the compensation page.
    Q_Total = consulta(this, "Q_Total", "");
    // The queries and columns of the cancellation, advance and compensation pages.
    CriaAdiantamentos();
}
