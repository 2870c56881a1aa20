#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/db/Param.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QRadioButton>

QPointer<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;

namespace {

ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, QString(), texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

template <class T> T* controle(T* c, int x, int y, int w, int h = 21)
{
    c->SetBounds(x, y, w, h);
    return c;
}

db::Field* campoTitulo(const char* nome)
{
    return F_Titulo_Pagar->Q_TituloPagar->FieldByName(QLatin1String(nome));
}

// A coded field left: its name (and what else the lookup gives) follows the code.
void preencheDoCodigo(const char* codigo, const QString& tabela, const QString& chave,
                      const std::vector<std::pair<const char*, const char*>>& copias)
{
    const QVariant valor = campoTitulo(codigo)->Value();
    QStringList colunas;
    for (const auto& c : copias)
        colunas << QLatin1String(c.second);
    auto linha = valor.isNull() ? nullptr
                                : BuscaCampos(tabela, colunas.join(QLatin1Char(',')), chave, QString(), valor);
    int i = 0;
    for (const auto& c : copias) {
        db::Field* destino = campoTitulo(c.first);
        if (linha)
            destino->Value = (*linha)[i]->Value();
        else
            destino->Clear();
        ++i;
    }
}

QVariant pesquisa(const QString& sql)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, 1, 3, 3, pgWordSearch, QString());
}

} // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    SetCaption(QStringLiteral("Título Pagar Detalhe"));
    resize(640, 500);
    DS_TituloPagar = new db::DataSource(this);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    if (F_Titulo_Pagar)
        DS_TituloPagar->SetDataSet(F_Titulo_Pagar->Q_TituloPagar);

    auto* cabecalho = new ui::Panel(this, QStringLiteral("Panel1"));
    cabecalho->SetAlign(ui::Align::alTop);
    cabecalho->setMinimumHeight(200);
    cabecalho->setMaximumHeight(200);
    auto edit = [&](const char* nome, const char* coluna, int x, int y, int w) {
        return controle(new ui::DBEdit(cabecalho, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x, y, w);
    };
    auto texto = [&](const char* nome, const char* coluna, int x, int y, int w) {
        return controle(new ui::DBText(cabecalho, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x, y,
                        w, 15);
    };
    auto busca = [&](const char* nome, const char* dica, int x, int y) {
        return controle(new ui::SpeedButton(cabecalho, QLatin1String(nome), QStringLiteral("..."),
                                            QString::fromUtf8(dica)),
                        x, y, 23, 22);
    };
    rotulo(cabecalho, QStringLiteral("Chave"), 8, 6);
    DBTextChave = texto("DBTextChave", "SEQUENCIAL_TITULO_PAGAR", 60, 6, 120);
    rotulo(cabecalho, QStringLiteral("Empresa"), 8, 30);
    DBEdit20 = edit("DBEdit20", "CODIGO_EMPRESA", 80, 28, 60);
    b_Empresa = busca("b_Empresa", "Pesquisa Empresa", 142, 27);
    DBTextEmpresa = texto("DBTextEmpresa", "RAZAO_SOCIAL_EMPRESA", 170, 31, 440);
    rotulo(cabecalho, QStringLiteral("Local"), 8, 54);
    DBEdit13 = edit("DBEdit13", "CODIGO_EMPRESA_LOCAL", 80, 52, 60);
    B_Local = busca("B_Local", "Pesquisa Local", 142, 51);
    DBTextLocal = texto("DBTextLocal", "RAZAO_SOCIAL_LOCAL", 170, 55, 440);
    rotulo(cabecalho, QStringLiteral("Espécie"), 8, 78);
    DBEdit15 = edit("DBEdit15", "CODIGO_ESPECIE", 80, 76, 60);
    B_Especie = busca("B_Especie", "Pesquisa Espécie", 142, 75);
    DBTextEspecie = texto("DBTextEspecie", "DESCRICAO_ESPECIE_TITULO", 170, 79, 200);
    rotulo(cabecalho, QStringLiteral("Número"), 380, 78);
    DBEdit1 = edit("DBEdit1", "NUMERO_TITULO", 440, 76, 170);
    rotulo(cabecalho, QStringLiteral("Fornecedor"), 8, 102);
    DBEdit2 = edit("DBEdit2", "CODIGO_FORNECEDOR", 80, 100, 60);
    b_Fornecedor = busca("b_Fornecedor", "Pesquisa Fornecedor", 142, 99);
    DBTextFornecedor = texto("DBTextFornecedor", "RAZAO_SOCIAL_FORNECEDOR", 170, 103, 440);
    RG_Origem = controle(new ui::DBRadioGroup(cabecalho, QStringLiteral("RG_Origem"), QStringLiteral("Origem"),
                                              DS_TituloPagar, QStringLiteral("ORIGEM")),
                         8, 124, 602, 72);
    RG_Origem->SetItems({QStringLiteral("Notas de Entrada"), QStringLiteral("Contratos"), QStringLiteral("Adiantamento"),
                         QStringLiteral("Outras Despesas"), QStringLiteral("Previsões"), QStringLiteral("Acadêmico"),
                         QStringLiteral("Conversão"), QStringLiteral("Folha Pagamento")});
    RG_Origem->SetValues({QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"),
                          QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("O"), QStringLiteral("L")});
    RG_Origem->SetColumns(4);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabSheet1 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Documento"));
    auto data = [&](const char* nome, const char* coluna, int x, int y) {
        return controle(new ui::DBDateEdit(TabSheet1, QLatin1String(nome), DS_TituloPagar, QLatin1String(coluna)), x,
                        y, 100);
    };
    rotulo(TabSheet1, QStringLiteral("Emissão"), 8, 8);
    DBDateEdit1 = data("DBDateEdit1", "DATA_EMISSAO", 8, 24);
    rotulo(TabSheet1, QStringLiteral("Vencimento Original"), 124, 8);
    DBDateEdit2 = data("DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", 124, 24);
    rotulo(TabSheet1, QStringLiteral("Vencimento"), 254, 8);
    DBDateEdit3 = data("DBDateEdit3", "DATA_VENCIMENTO", 254, 24);
    rotulo(TabSheet1, QStringLiteral("Valor"), 362, 8);
    DBEdit7 = controle(new ui::DBEdit(TabSheet1, QStringLiteral("DBEdit7"), DS_TituloPagar, QStringLiteral("VALOR")),
                       362, 24, 110);
    rotulo(TabSheet1, QStringLiteral("Nº Título Banco"), 480, 8);
    DBEdit9 = controle(
        new ui::DBEdit(TabSheet1, QStringLiteral("DBEdit9"), DS_TituloPagar, QStringLiteral("NUMERO_TITULO_BANCO")),
        480, 24, 128);
    rotulo(TabSheet1, QStringLiteral("Empenho"), 8, 52);
    DBEditEmpenho = controle(
        new ui::DBEdit(TabSheet1, QStringLiteral("DBEditEmpenho"), DS_TituloPagar, QStringLiteral("CODIGO_EMPENHO")), 8,
        68, 100);
    controle(new ui::DBText(TabSheet1, QStringLiteral("DBTextEmpenho"), DS_TituloPagar,
                            QStringLiteral("DESCRICAO_EMPENHO")),
             120, 71, 480, 15);
    rotulo(TabSheet1, QStringLiteral("Desconto"), 362, 52);
    DBEditDesconto = controle(
        new ui::DBEdit(TabSheet1, QStringLiteral("DBEditDesconto"), DS_TituloPagar, QStringLiteral("DESCONTO")), 362,
        68, 110);
    rotulo(TabSheet1, QStringLiteral("Até"), 480, 52);
    DBDateEdit4 = data("DBDateEdit4", "DATA_DESCONTO", 480, 68);
    rotulo(TabSheet1, QStringLiteral("Observação"), 8, 96);
    DBMemo1 = controle(new ui::DBMemo(TabSheet1, QStringLiteral("DBMemo1"), DS_TituloPagar, QStringLiteral("OBSERVACAO")),
                       8, 112, 600, 90);

    b_parcela = new ui::SpeedButton(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("Gerar Parcelas"),
                                    QStringLiteral("Gera as parcelas do Título"));
    // Shown once the instalments can be generated here.
    b_parcela->SetVisible(false);

    Q_Custo_Titulo_Pagar = new db::Query(this);
    Q_Custo_Titulo_Pagar->setObjectName(QStringLiteral("Q_Custo_Titulo_Pagar"));
    Q_Custo_Titulo_Pagar->SQL = QStringLiteral(R"(SELECT /*PRG #4044*/ C.*
  FROM TARVO_FIN.CUSTO_TITULO_PAGAR C
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)");
    Q_Total = new db::Query(this);
    Q_Total->setObjectName(QStringLiteral("Q_Total"));
    Q_Total->SQL = QStringLiteral(R"(SELECT /*PRG #4044*/ T.VALOR VALOR_ADIANTAMENTO, NVL(SUM(VN.VALOR_PAGO), 0) T_COMPENSADO,
       0 T_RESARCIDO, T.VALOR - NVL(SUM(VN.VALOR_PAGO), 0) SALDO
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND T.ORIGEM = 'A'
 GROUP BY T.VALOR)");

    b_Fornecedor->OnClick = [this] { b_FornecedorClick(); };
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
    B_Especie->OnClick = [this] { B_EspecieClick(); };
    DBEdit15->OnExit = [this] { DBEdit15Exit(); };
    B_Local->OnClick = [this] { B_LocalClick(); };
    DBEdit13->OnExit = [this] { DBEdit13Exit(); };
    DBEdit20->SetReadOnly(true);
    b_Empresa->SetEnabled(false);
    SetActiveControl(DBEdit15);
}

void TF_Titulo_Pagar_Detalhe::FormShow()
{
    TF_DetailGrid2::FormShow();
    Q_Custo_Titulo_Pagar->Close();
    if (MainTable && MainTable->Active()) {
        Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
        Q_Custo_Titulo_Pagar->Open();
    }
    const bool edita = AtivaOuDesativa == 1;
    for (ui::DBEdit* e : {DBEdit15, DBEdit1, DBEdit9, DBEditEmpenho, DBEditDesconto})
        e->SetReadOnly(!edita);
    for (ui::DBDateEdit* d : {DBDateEdit1, DBDateEdit2, DBDateEdit3, DBDateEdit4})
        d->SetReadOnly(!edita);
    DBMemo1->SetReadOnly(!edita);
    B_Especie->SetEnabled(edita);
    // The local company is chosen here only for titles a caller inserts for its own record.
    const bool local = edita && F_Titulo_Pagar && F_Titulo_Pagar->titulo;
    DBEdit13->SetReadOnly(!local);
    B_Local->SetEnabled(local);
    if (!edita) {
        DBEdit2->SetReadOnly(true);
        b_Fornecedor->SetEnabled(false);
        DBEdit7->SetReadOnly(true);
        RG_Origem->SetReadOnly(true);
    }
    TravaTituloDaNota();
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit()
{
    preencheDoCodigo("CODIGO_FORNECEDOR", QStringLiteral("TARVO_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"),
                     {{"RAZAO_SOCIAL_FORNECEDOR", "RAZAO_SOCIAL"}, {"CGC_FORNECEDOR", "CGC"}});
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick()
{
    const QVariant v = pesquisa(QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", "
                                               "CGC \"CNPJ\" FROM TARVO_MAT.FORNECEDOR"));
    if (v.isNull())
        return;
    campoTitulo("CODIGO_FORNECEDOR")->Value = v;
    DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit()
{
    preencheDoCodigo("CODIGO_ESPECIE", QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("CODIGO_ESPECIE"),
                     {{"SEQUENCIAL_ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO"},
                      {"DESCRICAO_ESPECIE_TITULO", "DESCRICAO"}});
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick()
{
    const QVariant v = pesquisa(QStringLiteral("SELECT CODIGO_ESPECIE \"Código\", DESCRICAO \"Descrição\" "
                                               "FROM TARVO_FIN.ESPECIE_TITULO"));
    if (v.isNull())
        return;
    campoTitulo("CODIGO_ESPECIE")->Value = v;
    DBEdit15Exit();
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit()
{
    preencheDoCodigo("CODIGO_EMPRESA_LOCAL", QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("CODIGO_EMPRESA"),
                     {{"RAZAO_SOCIAL_LOCAL", "RAZAO_SOCIAL"}});
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick()
{
    const QVariant v = pesquisa(QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" "
                                               "FROM TARVO_FIS.EMPRESA"));
    if (v.isNull())
        return;
    campoTitulo("CODIGO_EMPRESA_LOCAL")->Value = v;
    DBEdit13Exit();
}

void TF_Titulo_Pagar_Detalhe::TravaTituloDaNota()
{
    const bool daTributacao = MainTable && MainTable->Active() &&
                              !MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"))->IsNull();
    if (v_nota_entrada_fechado != 1 && !daTributacao)
        return;
    for (ui::DBEdit* e : {DBEdit20, DBEdit13, DBEdit15, DBEdit1, DBEdit2, DBEdit7, DBEdit9, DBEditEmpenho, DBEditDesconto})
        e->SetReadOnly(true);
    for (ui::DBDateEdit* d : {DBDateEdit1, DBDateEdit2, DBDateEdit3, DBDateEdit4})
        d->SetReadOnly(true);
    DBMemo1->SetReadOnly(true);
    RG_Origem->SetReadOnly(true);
    for (ui::SpeedButton* b : {b_Empresa, B_Local, B_Especie, b_Fornecedor, B_Novo, B_Grava})
        b->SetEnabled(false);
    Novo1->SetEnabled(false);
    Grava1->SetEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    // Regenerating needs the entry invoice's cost distribution, which the cost page brings; until
    // then a title keeps the cost rows it has.
}

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    if (!F_Titulo_Pagar || !F_Titulo_Pagar->isVisible() || !MainTable || !MainTable->Active())
        return;
    const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    if (origem != QLatin1String("D") && origem != QLatin1String("P"))
        return;
    // Options 0 to 6; "Folha Pagamento" keeps what the edit-state rule gave it.
    for (int opcao = 0; opcao <= 6; ++opcao)
        if (QRadioButton* b = RG_Origem->Buttons(opcao))
            b->setEnabled(opcao == 3);
}
