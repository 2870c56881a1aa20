/*
 * Builds a modal-style filter form that picks a company's discount tables and links them to the
 * cattle order held in the order window. The constructor creates four alike filter rows, and each
 * row's controls are gathered in a Filtro that SaiFiltro and Pesquisa work on. A typed id, or one
 * chosen through the search window, ends in SaiFiltro, which shows its description. Confirming
 * runs one query with the four filters, asks for consent, then inserts the found tables one by one
 * through LigaTabelaDesconto. Order and company are read from the order window at the time of
 * need, so that window must be open.
 */
#include "purchase_orders/TF_OrdemCompraDetalheInsereTabelaDesconto.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QProgressBar>

using namespace ordem_compra_detalhe;

namespace {

// Shown beside a filter that restricts nothing. The constructor and SaiFiltro share it, so a fresh
// row and a row set back to 0 read the same.
const QString kTodas = QStringLiteral("< Todas > ");

} // namespace

// The percentage is stored in the order's own row instead of being looked up through the table id,
// so the row keeps the value passed in here. The key comes from the sequence, and the database
// fills in date and user. Nothing here looks for an existing link: btnConfirmaClick leaves out
// tables the order already has before it calls this.
void LigaTabelaDesconto(const QVariant& tabela, const QVariant& ordem, const QVariant& percentual)
{
    executa(QStringLiteral(R"(INSERT INTO TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO
  (ID_OC_TABELA_DESCONTO, ID_TABELA_DESCONTO, ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO, DATA_CRIACAO, USUARIO_CRIACAO)
VALUES
  (TARVO_PEC.SQ_ORDEM_COMPRA_TABELA_DESCONT.NEXTVAL, :ID_TABELA_DESCONTO, :ID_ORDEM_COMPRA_GADO, :PERCENTUAL_DESCONTO,
   SYSDATE, USER))"),
            {{QStringLiteral("ID_TABELA_DESCONTO"), tabela},
             {QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
             {QStringLiteral("PERCENTUAL_DESCONTO"), percentual}});
}

TF_OrdemCompraDetalheInsereTabelaDesconto::TF_OrdemCompraDetalheInsereTabelaDesconto(QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalheInsereTabelaDesconto"));
    SetCaption(QStringLiteral("Ordem Compra Inserir Tabela Desconto"));
    resize(470, 290);
    btnConfirma = new ui::SpeedButton(ToolBar1, QStringLiteral("btnConfirma"), QStringLiteral("&Confirma"));
    ToolBar1->AddControl(btnConfirma);
    ToolBar1->AddControl(B_Sair);
    btnConfirma->OnClick = [this] { btnConfirmaClick(); };

    int y = 50;
    // Adds one filter row at height y and moves y down by 30. Because y is captured by reference,
    // the four calls land at 50, 80, 110 and 140, and the company line below takes 170. The order
    // of the calls is therefore the order on screen.
    auto linha = [this, &y](const QString& rotulo, const QString& nome, Filtro& f, const QString& tabela,
                            const QString& chave) {
        auto* l = new ui::Label(this, QStringLiteral("lbl") + nome, rotulo);
        l->SetBounds(10, y + 3, 80, 15);
        f.campo = new ui::NumericEdit(this, QStringLiteral("nedt") + nome);
        f.campo->DisplayFormat = QStringLiteral(",0");
        f.campo->DecimalPlaces = 0;
        // Zero means no restriction, which agrees with the kTodas caption given to the label
        // below.
        f.campo->SetValue(0);
        f.campo->SetBounds(92, y, 70, 21);
        f.botao = new ui::SpeedButton(this, QStringLiteral("btn") + nome, QStringLiteral("..."));
        f.botao->SetBounds(164, y - 1, 23, 22);
        f.descricao = new ui::Label(this, QStringLiteral("txt") + nome, kTodas);
        f.descricao->SetBounds(192, y + 3, 260, 15);
        f.tabela = tabela;
        f.chave = chave;
        y += 30;
    };
    linha(QStringLiteral("Espécie"), QStringLiteral("Especie"), m_especie, QStringLiteral("TARVO_PEC.ESPECIE_GADO"),
          QStringLiteral("ID_ESPECIE_GADO"));
    linha(QStringLiteral("Classificação"), QStringLiteral("Classificacao"), m_classificacao,
          QStringLiteral("TARVO_PEC.CLASSIFICACAO_PESAGEM"), QStringLiteral("ID_CLASSIFICACAO_PESAGEM"));
    linha(QStringLiteral("Tipificação"), QStringLiteral("Tipificacao"), m_tipificacao,
          QStringLiteral("TARVO_PEC.TIPIFICACAO_GADO"), QStringLiteral("ID_TIPIFICACAO_GADO"));
    linha(QStringLiteral("Qualidade"), QStringLiteral("Qualidade"), m_qualidade,
          QStringLiteral("TARVO_PEC.QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA"));
    // The public members point to the same controls the Filtro records hold. They must be assigned
    // after the linha calls, which create those controls, and before the click handlers below are
    // attached through them.
    nedtEspecie = m_especie.campo, btnEspecie = m_especie.botao, txtEspecie = m_especie.descricao;
    nedtClassificacao = m_classificacao.campo, btnClassificacao = m_classificacao.botao;
    txtClassificacao = m_classificacao.descricao;
    nedtTipificacao = m_tipificacao.campo, btnTipificacao = m_tipificacao.botao;
    txtTipificacao = m_tipificacao.descricao;
    nedtQualidade = m_qualidade.campo, btnQualidade = m_qualidade.botao, txtQualidade = m_qualidade.descricao;

    auto* lEmpresa = new ui::Label(this, QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"));
    lEmpresa->SetBounds(10, y + 3, 80, 15);
    txtEmpresa = new ui::Label(this, QStringLiteral("txtEmpresa"));
    txtEmpresa->SetBounds(92, y + 3, 360, 15);

    barraDeProgresso = new QProgressBar(this);
    barraDeProgresso->setObjectName(QStringLiteral("barraDeProgresso"));
    barraDeProgresso->setGeometry(10, 260, 450, 20);
    barraDeProgresso->setValue(0);

    // The handlers keep pointers to the Filtro members of this form, not to copies, so they see
    // the controls and the table and key names set above.
    for (Filtro* f : {&m_especie, &m_classificacao, &m_tipificacao, &m_qualidade}) {
        f->campo->OnExit = [this, f] { SaiFiltro(*f); };
        // F3 in a field acts as a click on its search button, unless that button is disabled. The
        // key is zeroed before the click, so it is already cleared when the search window opens.
        f->campo->OnKeyDown = [f](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3 && f->botao->Enabled()) {
                key = 0;
                f->botao->Click();
            }
        };
    }
    btnEspecie->OnClick = [this] { btnEspecieClick(); };
    btnClassificacao->OnClick = [this] { btnClassificacaoClick(); };
    btnTipificacao->OnClick = [this] { btnTipificacaoClick(); };
    btnQualidade->OnClick = [this] { btnQualidadeClick(); };
}

// Reads the key from the order window on each call instead of keeping it, so it follows that
// window's current record. The result is null when the window does not exist.
QVariant TF_OrdemCompraDetalheInsereTabelaDesconto::Ordem() const
{
    return F_OrdemCompraDetalhe ? valorDe(F_OrdemCompraDetalhe->MainTable, ordemSql()) : QVariant();
}

QVariant TF_OrdemCompraDetalheInsereTabelaDesconto::Empresa() const
{
    return F_OrdemCompraDetalhe
               ? valorDe(F_OrdemCompraDetalhe->MainTable, QStringLiteral("Empresa|EMPRESA|CODIGO_EMPRESA"))
               : QVariant();
}

// The company name and the progress bar are refreshed on each showing, since the order behind the
// form may have changed or an earlier run may have left the bar part way.
void TF_OrdemCompraDetalheInsereTabelaDesconto::FormShow()
{
    TF_Single_Form5::FormShow();
    if (nedtEspecie->CanFocus())
        nedtEspecie->SetFocus();
    // The '09' mask pads the code to two digits and leaves a place for the sign, so company 3
    // appears as " 03 - " followed by its name.
    txtEmpresa->SetCaption(primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ TO_CHAR(CODIGO_EMPRESA, '09') || ' - ' "
                                                        "|| RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA "
                                                        "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                         {{QStringLiteral("CODIGO_EMPRESA"), Empresa()}})
                               .toString());
    barraDeProgresso->setValue(0);
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::SaiFiltro(const Filtro& f)
{
    const double id = f.campo->Value();
    // Blank, zero and negative values are all treated as no filter and skip the database lookup.
    // The confirm query uses the same limit of zero or less.
    if (f.campo->IsEmpty() || id <= 0) {
        f.descricao->SetCaption(kTodas);
        return;
    }
    // The table and key come from the dialog's own fixed list.
    const QVariant descricao = BuscaCampo(f.tabela, QStringLiteral("DESCRICAO"), f.chave, QString(), id);
    // The label is cleared before the throw because nothing after it runs. The exception also
    // leaves Pesquisa when the id came from there.
    if (descricao.isNull()) {
        f.descricao->SetCaption(QString());
        throw platform::Abort();
    }
    f.descricao->SetCaption(descricao.toString());
}

// Common path of the four search buttons. The query must return the id first, as the chosen value
// is converted to a number and put into the field.
void TF_OrdemCompraDetalheInsereTabelaDesconto::Pesquisa(const Filtro& f, const QString& sql)
{
    f.campo->SetFocus();
    // The search window is a shared global, created on first use and reused by later searches.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, 1, 3, 2, pgWordSearch, QString());
    // Without a choice, the field and its description stay as they were.
    if (escolha.isNull())
        return;
    f.campo->SetValue(escolha.toDouble());
    // The focus is still in the field at this point, so the description is refreshed here instead
    // of waiting for the field to be left.
    SaiFiltro(f);
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::btnEspecieClick()
{
    Pesquisa(m_especie, QStringLiteral("SELECT /*PRG# 3362*/ ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" "
                                       "FROM TARVO_PEC.ESPECIE_GADO ORDER BY DESCRICAO"));
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::btnTipificacaoClick()
{
    Pesquisa(m_tipificacao, QStringLiteral("SELECT /*PRG# 3362*/ ID_TIPIFICACAO_GADO \"Código\", DESCRICAO "
                                           "\"Descrição\" FROM TARVO_PEC.TIPIFICACAO_GADO ORDER BY DESCRICAO"));
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::btnQualidadeClick()
{
    Pesquisa(m_qualidade, QStringLiteral("SELECT /*PRG# 3362*/ ID_QUALIDADE_CARCACA \"Código\", DESCRICAO "
                                         "\"Descrição\" FROM TARVO_PEC.QUALIDADE_CARCACA ORDER BY DESCRICAO"));
}

void TF_OrdemCompraDetalheInsereTabelaDesconto::btnClassificacaoClick()
{
    // Weight classes are listed by species, so a blank species stops the search and sends the user
    // to that field.
    if (nedtEspecie->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário informar a Espécie Gado!"), ui::mtWarning, {ui::mbOK});
        nedtEspecie->SetFocus();
        return;
    }
    // Numbers only: the company and species are formatted, never pasted as typed text.
    const qint64 especie = qint64(nedtEspecie->Value());
    // Both places marked %2 receive the species. Species 5 gives (5 = 0 OR ID_ESPECIE_GADO = 5),
    // which keeps that species; a species of 0 makes the first test true and lists the company's
    // classes for all species. If the order window is gone, the null company becomes 0 in the
    // text.
    Pesquisa(m_classificacao,
             QStringLiteral("SELECT /*PRG# 3362*/ ID_CLASSIFICACAO_PESAGEM \"Código\", DESCRICAO \"Descrição\", "
                            "PESO_INICIAL \"Peso Inicial\", PESO_FINAL \"Peso Final\" "
                            "FROM TARVO_PEC.CLASSIFICACAO_PESAGEM WHERE CODIGO_EMPRESA = %1 "
                            "AND (%2 = 0 OR ID_ESPECIE_GADO = %2) ORDER BY DESCRICAO")
                 .arg(Empresa().toLongLong())
                 .arg(especie));
}

// Finds the tables, asks for consent and inserts them. The form closes after a full run; with no
// tables, a refusal or an error it stays open with its filters.
void TF_OrdemCompraDetalheInsereTabelaDesconto::btnConfirmaClick()
{
    // A blank field becomes 0, so that the "<= 0" tests in the query switch that filter off.
    auto filtro = [](ui::NumericEdit* e) { return e->IsEmpty() ? 0.0 : e->Value(); };
    // Each filter is a pair of tests: with species 5 and the rest at 0, only the species
    // comparison restricts the rows. The inner join leaves out tables that have no matching weight
    // class. NOT EXISTS drops tables already linked to this order, so repeating the action does
    // not offer them again. A null company matches no row and leads to the warning below.
    auto tabelas = abre(QStringLiteral(R"(SELECT /*PRG# 3362*/ T.ID_TABELA_DESCONTO, T.PERCENTUAL_DESCONTO
  FROM TARVO_PEC.TABELA_DESCONTO T
  JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM
 WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND (:ID_ESPECIE_GADO <= 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
   AND (:ID_CLASSIFICACAO_PESAGEM <= 0 OR T.ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM)
   AND (:ID_TIPIFICACAO_GADO <= 0 OR T.ID_TIPIFICACAO_GADO = :ID_TIPIFICACAO_GADO)
   AND (:ID_QUALIDADE_CARCACA <= 0 OR T.ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA)
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO O
                    WHERE O.ID_TABELA_DESCONTO = T.ID_TABELA_DESCONTO
                      AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
 ORDER BY T.CODIGO_EMPRESA, C.ID_ESPECIE_GADO, T.ID_CLASSIFICACAO_PESAGEM, T.ID_TIPIFICACAO_GADO,
          T.ID_QUALIDADE_CARCACA)"),
                        {{QStringLiteral("CODIGO_EMPRESA"), Empresa()},
                         {QStringLiteral("ID_ESPECIE_GADO"), filtro(nedtEspecie)},
                         {QStringLiteral("ID_CLASSIFICACAO_PESAGEM"), filtro(nedtClassificacao)},
                         {QStringLiteral("ID_TIPIFICACAO_GADO"), filtro(nedtTipificacao)},
                         {QStringLiteral("ID_QUALIDADE_CARCACA"), filtro(nedtQualidade)},
                         {QStringLiteral("ID_ORDEM_COMPRA_GADO"), Ordem()}});
    const int total = tabelas->RecordCount();
    if (total == 0) {
        ui::MessageDlg(QStringLiteral("Não existem registros a serem gerado(s)."), ui::mtWarning, {ui::mbOK});
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Existem ") + QString::number(total) +
                           QStringLiteral(" registro(s) a ser(em) gerados. Deseja continuar?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // One step per table, so the bar is full when the last one is committed.
    barraDeProgresso->setRange(0, total);
    barraDeProgresso->setValue(0);
    // Each table is its own unit: the rows copied before a failure stay.
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    for (tabelas->First(); !tabelas->Eof(); tabelas->Next()) {
        // A transaction that is already open is joined instead of starting another, and the commit
        // or rollback below ends it.
        if (!banco.InTransaction())
            banco.StartTransaction();
        try {
            // The fields are read by position: 0 is the table id and 1 the percentage, so the
            // order of the SELECT list matters.
            LigaTabelaDesconto(tabelas->Fields(0)->Value(), Ordem(), tabelas->Fields(1)->Value());
            banco.Commit();
        } catch (...) {
            // Undoes the failing table, and the rethrow then ends the loop and skips Close(). If
            // the fourth of 10 tables fails, three stay linked, the bar stands at 3, and
            // confirming again with the same filters offers the other seven.
            banco.Rollback();
            throw;
        }
        barraDeProgresso->setValue(barraDeProgresso->value() + 1);
    }
    Close();
}
