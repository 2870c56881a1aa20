/*
 * Edits one row of a discount table through data-aware controls bound to MainTable. FormShow
 * connects the data source to the row, reads its company and lets HabilitaChaves open the key
 * fields for an insert or leave just the percentage editable. A key id is either typed, when the
 * field's exit handler checks it against the database and fills in the description, or picked in
 * the search dialog, which writes the id and then runs that same check. The company read on show
 * later limits the weight class search.
 */
#include "purchase_orders/TF_TabelaDescontoDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

// Builds the controls in rows whose top is y. The fields are bound to DS_TabelaDesconto by column
// name and show data once FormShow gives it MainTable.
TF_TabelaDescontoDetalhe::TF_TabelaDescontoDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_TabelaDescontoDetalhe"));
    SetCaption(QStringLiteral("Tabela Desconto Detalhe"));
    resize(470, 260);
    DS_TabelaDesconto = new db::DataSource(this);
    DS_TabelaDesconto->setObjectName(QStringLiteral("DS_TabelaDesconto"));

    int y = 50;
    // Lays out one key row and hands the created controls back through the reference parameters.
    // It moves y itself, so call order is screen order: Espécie lands at 50, Classificação at 78,
    // the weight range at 106, Tipificação at 130, Qualidade at 158, the percentage at 186 and the
    // company at 214.
    auto linha = [this, &y](const QString& rotulo, const QString& nome, const QString& campo,
                            const QString& descricao, ui::DBEdit*& edit, ui::SpeedButton*& botao,
                            ui::DBText*& texto) {
        auto* l = new ui::Label(this, QStringLiteral("lbl") + nome, rotulo);
        l->SetBounds(10, y + 3, 80, 15);
        edit = new ui::DBEdit(this, QStringLiteral("edt") + nome, DS_TabelaDesconto, campo);
        edit->SetBounds(92, y, 60, 21);
        botao = new ui::SpeedButton(this, QStringLiteral("btn") + nome, QStringLiteral("..."));
        botao->SetBounds(154, y - 1, 23, 22);
        texto = new ui::DBText(this, QStringLiteral("txt") + nome, DS_TabelaDesconto, descricao);
        texto->SetBounds(182, y + 3, 270, 15);
        y += 28;
    };
    linha(QStringLiteral("Espécie"), QStringLiteral("Especie"), QStringLiteral("ID_ESPECIE_GADO"),
          QStringLiteral("DESC_ESPECIE_GADO"), edtEspecie, btnEspecie, txtEspecie);
    linha(QStringLiteral("Classificação"), QStringLiteral("Classificacao"), QStringLiteral("ID_CLASSIFICACAO_PESAGEM"),
          QStringLiteral("DESC_CLASSIFICACAO_PESAGEM"), edtClassificacao, btnClassificacao, txtClassificacao);
    auto* lInicial = new ui::Label(this, QStringLiteral("lblPesoInicial"), QStringLiteral("Peso Inicial"));
    lInicial->SetBounds(92, y + 1, 70, 15);
    txtPesoInicial = new ui::DBText(this, QStringLiteral("txtPesoInicial"), DS_TabelaDesconto,
                                    QStringLiteral("PESO_INICIAL"));
    txtPesoInicial->SetBounds(164, y + 1, 80, 15);
    auto* lFinal = new ui::Label(this, QStringLiteral("lblPesoFinal"), QStringLiteral("Peso Final"));
    lFinal->SetBounds(252, y + 1, 60, 15);
    txtPesoFinal =
        new ui::DBText(this, QStringLiteral("txtPesoFinal"), DS_TabelaDesconto, QStringLiteral("PESO_FINAL"));
    txtPesoFinal->SetBounds(314, y + 1, 80, 15);
    y += 24;
    linha(QStringLiteral("Tipificação"), QStringLiteral("Tipificacao"), QStringLiteral("ID_TIPIFICACAO_GADO"),
          QStringLiteral("DESC_TIPIFICACAO_GADO"), edtTipificacao, btnTipificacao, txtTipificacao);
    linha(QStringLiteral("Qualidade"), QStringLiteral("Qualidade"), QStringLiteral("ID_QUALIDADE_CARCACA"),
          QStringLiteral("DESC_QUALIDADE_CARCACA"), edtQualidade, btnQualidade, txtQualidade);
    auto* lDesconto = new ui::Label(this, QStringLiteral("lblDesconto"), QStringLiteral("% Desconto"));
    lDesconto->SetBounds(10, y + 3, 80, 15);
    edtDesconto = new ui::DBEdit(this, QStringLiteral("edtDesconto"), DS_TabelaDesconto,
                                 QStringLiteral("PERCENTUAL_DESCONTO"));
    edtDesconto->SetBounds(92, y, 80, 21);
    y += 28;
    auto* lEmpresa = new ui::Label(this, QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"));
    lEmpresa->SetBounds(10, y + 3, 80, 15);
    txtEmpresa = new ui::DBText(this, QStringLiteral("txtEmpresa"), DS_TabelaDesconto, QStringLiteral("DESC_EMPRESA"));
    txtEmpresa->SetBounds(92, y + 3, 360, 15);

    // The species check lives in this handler itself, and btnEspecieClick calls it through OnExit.
    // Replacing or clearing OnExit would change the button's behaviour too.
    edtEspecie->OnExit = [this] {
        SaiChave(edtEspecie, QStringLiteral("TARVO_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"),
                 QStringLiteral("DESC_ESPECIE_GADO"));
    };
    edtClassificacao->OnExit = [this] { edtClassificacaoExit(); };
    edtTipificacao->OnExit = [this] { edtTipificacaoExit(); };
    edtQualidade->OnExit = [this] { edtQualidadeExit(); };
    btnEspecie->OnClick = [this] { btnEspecieClick(); };
    btnClassificacao->OnClick = [this] { btnClassificacaoClick(); };
    btnTipificacao->OnClick = [this] { btnTipificacaoClick(); };
    btnQualidade->OnClick = [this] { btnQualidadeClick(); };
    f3Pesquisa(edtEspecie, btnEspecie, true);
    f3Pesquisa(edtClassificacao, btnClassificacao, true);
    f3Pesquisa(edtTipificacao, btnTipificacao, true);
    f3Pesquisa(edtQualidade, btnQualidade, true);
    SetActiveControl(edtDesconto);
}

db::Field* TF_TabelaDescontoDetalhe::F(const QString& nome) const
{
    return MainTable->FieldByName(nome);
}

// A missing MainTable counts as an existing row, which leaves the keys closed. The controls are
// enabled before the focus moves, because a disabled edit cannot take it.
void TF_TabelaDescontoDetalhe::HabilitaChaves()
{
    const bool novo = MainTable && MainTable->State() == db::DataSetState::Insert;
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             edtEspecie, btnEspecie, edtClassificacao, btnClassificacao, edtTipificacao, btnTipificacao,
             edtQualidade, btnQualidade})
        c->SetEnabled(novo);
    if (novo && edtEspecie->CanFocus())
        edtEspecie->SetFocus();
    else if (!novo && edtDesconto->CanFocus())
        edtDesconto->SetFocus();
}

void TF_TabelaDescontoDetalhe::FormShow()
{
    // The data source is connected before the inherited FormShow, so the bound controls already
    // have the row when that code runs.
    if (MainTable && DS_TabelaDesconto->DataSet() != MainTable)
        DS_TabelaDesconto->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow();
    vCodigoEmpresa = valorDe(MainTable, QStringLiteral("CODIGO_EMPRESA")).toInt();
    HabilitaChaves();
}

void TF_TabelaDescontoDetalhe::B_NovoClick()
{
    TF_DetailGrid5::B_NovoClick();
    HabilitaChaves();
}

// The edit passed in decides which id column is read, and whatever is neither species nor
// typification falls to quality. The weight class therefore needs its own handler.
void TF_TabelaDescontoDetalhe::SaiChave(ui::DBEdit* campo, const QString& tabela, const QString& chave,
                                        const QString& descricao)
{
    if (!MainTable || campo->Text().trimmed().isEmpty())
        return;
    db::Field* id = F(campo == edtEspecie       ? QStringLiteral("ID_ESPECIE_GADO")
                      : campo == edtTipificacao ? QStringLiteral("ID_TIPIFICACAO_GADO")
                                                : QStringLiteral("ID_QUALIDADE_CARCACA"));
    // The lookup uses the value held by the field, not the typed text, so the edit must have
    // passed its text on to the row before this runs.
    const QVariant texto = BuscaCampo(tabela, QStringLiteral("DESCRICAO"), chave, QString(), id->Value());
    if (texto.isNull()) {
        limpa(id);
        limpa(F(descricao));
        throw platform::Abort();
    }
    atribui(F(descricao), texto);
}

// Same pattern as SaiChave, but one query returns the description and both weight limits, which
// the row stores beside the id.
void TF_TabelaDescontoDetalhe::edtClassificacaoExit()
{
    if (!MainTable || edtClassificacao->Text().trimmed().isEmpty())
        return;
    auto classe = abre(QStringLiteral("SELECT /*PRG# 3362*/ ID_CLASSIFICACAO_PESAGEM, DESCRICAO, PESO_INICIAL, "
                                      "PESO_FINAL FROM TARVO_PEC.CLASSIFICACAO_PESAGEM "
                                      "WHERE ID_CLASSIFICACAO_PESAGEM = :ID"),
                       {{QStringLiteral("ID"), F(QStringLiteral("ID_CLASSIFICACAO_PESAGEM"))->Value()}});
    if (classe->IsEmpty()) {
        // The four columns are emptied together so that no weight range of a former class stays
        // beside an unknown id; the abort then stops the exit.
        for (const char* c : {"ID_CLASSIFICACAO_PESAGEM", "DESC_CLASSIFICACAO_PESAGEM", "PESO_INICIAL", "PESO_FINAL"})
            limpa(F(QLatin1String(c)));
        throw platform::Abort();
    }
    // Fields are taken by position, so the column order of the SELECT must stay: 1 is the
    // description, 2 the initial weight, 3 the final weight.
    atribui(F(QStringLiteral("DESC_CLASSIFICACAO_PESAGEM")), classe->Fields(1)->Value());
    atribui(F(QStringLiteral("PESO_INICIAL")), classe->Fields(2)->Value());
    atribui(F(QStringLiteral("PESO_FINAL")), classe->Fields(3)->Value());
}

void TF_TabelaDescontoDetalhe::edtTipificacaoExit()
{
    SaiChave(edtTipificacao, QStringLiteral("TARVO_PEC.TIPIFICACAO_GADO"), QStringLiteral("ID_TIPIFICACAO_GADO"),
             QStringLiteral("DESC_TIPIFICACAO_GADO"));
}

void TF_TabelaDescontoDetalhe::edtQualidadeExit()
{
    // On a new row the id 0 stands for every quality. It is not looked up in QUALIDADE_CARCACA;
    // the description is written directly and the id stays in the row. Outside an insert, 0 goes
    // through the ordinary lookup.
    if (MainTable && MainTable->State() == db::DataSetState::Insert &&
        edtQualidade->Text().trimmed() == QLatin1String("0")) {
        atribui(F(QStringLiteral("DESC_QUALIDADE_CARCACA")), QStringLiteral("< Todas >"));
        return;
    }
    SaiChave(edtQualidade, QStringLiteral("TARVO_PEC.QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA"),
             QStringLiteral("DESC_QUALIDADE_CARCACA"));
}

// Common path of the four search buttons. The dialog is created on first use and kept in the
// global F_PesquisaGlobal5 for later searches. A null result means nothing was chosen and leaves
// the row as it was.
void TF_TabelaDescontoDetalhe::Pesquisa(ui::DBEdit* campo, const QString& sql, const std::function<void()>& saida)
{
    campo->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, 1, 3, 2, pgWordSearch, QString());
    if (escolha.isNull() || !MainTable)
        return;
    // The choice is written to the field before saida runs, because the check reads the field's
    // value to find the description.
    gravaEscolha(campo, campo->GetField(), escolha);
    saida();
}

void TF_TabelaDescontoDetalhe::btnEspecieClick()
{
    Pesquisa(edtEspecie,
             QStringLiteral("SELECT /*PRG# 3362*/ ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" "
                            "FROM TARVO_PEC.ESPECIE_GADO ORDER BY DESCRICAO"),
             [this] { edtEspecie->OnExit(); });
}

// Limits the list to the row's company and species, so the species should be filled in first: an
// empty one converts to 0, and the list is then searched for species 0.
void TF_TabelaDescontoDetalhe::btnClassificacaoClick()
{
    // Numbers from the row, never typed text, go into the statement.
    Pesquisa(edtClassificacao,
             QStringLiteral("SELECT /*PRG# 3362*/ ID_CLASSIFICACAO_PESAGEM \"Código\", DESCRICAO \"Descrição\", "
                            "PESO_INICIAL \"Peso Inicial\", PESO_FINAL \"Peso Final\" "
                            "FROM TARVO_PEC.CLASSIFICACAO_PESAGEM WHERE CODIGO_EMPRESA = %1 "
                            "AND ID_ESPECIE_GADO = %2 ORDER BY DESCRICAO")
                 .arg(vCodigoEmpresa)
                 .arg(valorDe(MainTable, QStringLiteral("ID_ESPECIE_GADO")).toLongLong()),
             [this] { edtClassificacaoExit(); });
}

void TF_TabelaDescontoDetalhe::btnTipificacaoClick()
{
    Pesquisa(edtTipificacao,
             QStringLiteral("SELECT /*PRG# 3362*/ ID_TIPIFICACAO_GADO \"Código\", DESCRICAO \"Descrição\" "
                            "FROM TARVO_PEC.TIPIFICACAO_GADO ORDER BY DESCRICAO"),
             [this] { edtTipificacaoExit(); });
}

void TF_TabelaDescontoDetalhe::btnQualidadeClick()
{
    Pesquisa(edtQualidade,
             QStringLiteral("SELECT /*PRG# 3362*/ ID_QUALIDADE_CARCACA \"Código\", DESCRICAO \"Descrição\" "
                            "FROM TARVO_PEC.QUALIDADE_CARCACA ORDER BY DESCRICAO"),
             [this] { edtQualidadeExit(); });
}
