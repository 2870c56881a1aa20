/*
 * Runs the dialog that enters one cash advance of a cattle purchase order, writing through
 * DS_Adiantamento into the detail window's Q_Adiantamento, and prints its slip. Order data such as
 * the producer and the company is read through Ordem, while the advance's own columns go through
 * Campo on MainTable. FormShow must run before the other handlers: it loads the species list,
 * reads the chart-of-accounts setting and sets the document mask. The exit handlers fill the
 * descriptive columns from the codes, and the search buttons call them after storing a choice.
 * Saving checks the payee first, then runs the optional supplier update and the advance in one
 * transaction.
 */
#include "purchase_orders/TF_OrdemCompraAdiantamento.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QDateTime>

using namespace ordem_compra_detalhe;

// A QPointer turns null by itself when the window is destroyed, so a test of this global tells
// whether the dialog still exists.
QPointer<TF_OrdemCompraAdiantamento> F_OrdemCompraAdiantamento;

namespace {

// These texts are dataset column names and, for some of them, also captions on the screen.
// Rewording one for display would break the field lookups that use it.
const QString kFavorecido = QStringLiteral("Favorecido");
const QString kBanco = QStringLiteral("Banco");
const QString kAgencia = QStringLiteral("Agência");
const QString kConta = QStringLiteral("Conta Corrente");
const QString kTipo = QStringLiteral("Tipo");
const QString kValor = QStringLiteral("Valor");

// Creates a caption as wide as its text needs, with a minimum width of 20. A label whose caption
// changes later has to be resized again, as FormShow does for Label6.
ui::Label* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// Hands back the control it has just placed, so creation, placement and assignment to the member
// fit in one expression without losing the concrete type.
template <class T> T* posiciona(T* c, int x, int y, int w, int h = 21)
{
    c->SetBounds(x, y, w, h);
    return c;
}

// A missing field gives an empty text instead of a null access, and surrounding blanks are dropped
// so that they do not show in the printed slip.
QString textoDe(const db::Field* f)
{
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

TCF_OrdemCompraAdiantamento::TCF_OrdemCompraAdiantamento(QWidget* owner) : TF_DetailGrid5(owner) {}

// Builds the queries and controls and wires the handlers, but opens no query: the species list is
// loaded by FormShow and the ICMS query when its kind of advance is left. Without a detail window
// the data source stays without a dataset.
TF_OrdemCompraAdiantamento::TF_OrdemCompraAdiantamento(QWidget* owner) : TCF_OrdemCompraAdiantamento(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraAdiantamento"));
    SetCaption(QStringLiteral("Adiantamentos"));
    resize(560, 500);

    DS_Adiantamento = new db::DataSource(this);
    DS_Adiantamento->setObjectName(QStringLiteral("DS_Adiantamento"));
    if (TF_OrdemCompraDetalhe* d = Detalhe())
        DS_Adiantamento->SetDataSet(d->Q_Adiantamento);

    // EXISTS keeps each species to a single row even if the user is linked to it more than once.
    // The user name is compared exactly, so the case and the blanks of the parameter matter.
    Q_EspecieTitulo = novaConsulta(this, "Q_EspecieTitulo", QStringLiteral(R"(SELECT /*PRG# 3362*/ E.SEQUENCIAL_ESPECIE_TITULO, E.DESCRICAO
  FROM TARVO_FIN.ESPECIE_TITULO E
 WHERE EXISTS (SELECT 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO U
                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO
                  AND U.USUARIO = :USUARIO)
 ORDER BY E.DESCRICAO)"));
    DS_EspecieTitulo = new db::DataSource(this);
    DS_EspecieTitulo->setObjectName(QStringLiteral("DS_EspecieTitulo"));
    DS_EspecieTitulo->SetDataSet(Q_EspecieTitulo);
    // One row per parameter record of the company, joining the ICMS cost head with the amount
    // calculated for the order. Both parameters are set in DBComboBox1Exit just before it is
    // opened.
    Q_AdiantamentoICMS = novaConsulta(this, "Q_AdiantamentoICMS", QStringLiteral(R"(SELECT /*PRG# 3362*/ P.EMPENHO_ADIANTAMENTO_ICMS,
       TARVO_PEC.PKG_ADIANTAMENTO_COMPRA_GADO.VALOR_ADIANTAMENTO_ICMS(:ID_ORDEM_COMPRA_GADO) VALOR_ICMS
  FROM TARVO_PEC.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    Q_Fornecedor = novaConsulta(this, "Q_Fornecedor", QStringLiteral(R"(SELECT /*PRG# 3362*/ ID_ENTIDADE, CGC, CODIGO_BANCO, CODIGO_AGENCIA,
       DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, TIPO_CONTA
  FROM TARVO_MAT.FORNECEDOR
 WHERE ID_ENTIDADE = :ID_ENTIDADE)"));

    B_Imprimir = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprimir"), QStringLiteral("&Imprimir"),
                                     QStringLiteral("Imprimir Adiantamento"));
    ToolBar1->AddControl(B_Imprimir);

    auto* area = new ui::Panel(this, QStringLiteral("Panel1"));
    area->SetAlign(ui::Align::alClient);
    // The three helpers below tie their controls to this window's data source, so a control made
    // through them follows the current advance. The plain buttons are the exception, having no
    // column.
    auto edit = [&](QWidget* pai, const char* nome, const QString& coluna, int x, int y, int w) {
        return posiciona(new ui::DBEdit(pai, QLatin1String(nome), DS_Adiantamento, coluna), x, y, w);
    };
    auto busca = [&](QWidget* pai, const char* nome, const char* dica, int x, int y) {
        return posiciona(new ui::SpeedButton(pai, QLatin1String(nome), QStringLiteral("..."), QString::fromUtf8(dica)),
                         x, y, 23, 22);
    };
    // The column name is read as Latin-1 here, so only names without accents may be passed.
    // Accented columns such as the agency go through the edit helper, which takes a QString.
    auto texto = [&](QWidget* pai, const char* nome, const char* coluna, int x, int y, int w) {
        return posiciona(new ui::DBText(pai, QLatin1String(nome), DS_Adiantamento, QLatin1String(coluna)), x, y, w, 15);
    };

    rotulo(area, QStringLiteral("Label1"), QStringLiteral("Data Pagamento"), 8, 6);
    DezoveDBDateTimeEdit1 = posiciona(new ui::DBDateEdit(area, QStringLiteral("DezoveDBDateTimeEdit1"),
                                                         DS_Adiantamento, QStringLiteral("Data Pagamento")),
                                      8, 22, 100);
    rotulo(area, QStringLiteral("Label2"), kValor, 116, 6);
    DBEdit1 = edit(area, "DBEdit1", kValor, 116, 22, 110);
    rotulo(area, QStringLiteral("Label3"), kTipo, 234, 6);
    DBComboBox1 = posiciona(new ui::DBComboBox(area, QStringLiteral("DBComboBox1"), DS_Adiantamento, kTipo), 234, 22,
                            130);
    // These texts are the values stored in the column. DBComboBox1Exit compares one with "ICMS
    // COMPRA" and looks for the producer's account by the same text, so rewording an item would
    // stop those proposals.
    DBComboBox1->SetItems({QStringLiteral("COMPRA"), QStringLiteral("ICMS COMPRA"), QStringLiteral("FRETE"),
                           QStringLiteral("ICMS FRETE"), QStringLiteral("TAXA"), QStringLiteral("GTA"),
                           QStringLiteral("OUTROS")});
    DBComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    DBCheckBox1 = posiciona(new ui::DBCheckBox(area, QStringLiteral("DBCheckBox1"),
                                               QStringLiteral("Deduzir do Acerto Final"), DS_Adiantamento,
                                               QStringLiteral("DEDUZ_ACERTO_FINAL")),
                            374, 22, 170);

    rotulo(area, QStringLiteral("Label4"), QStringLiteral("Espécie do Título"), 8, 50);
    // This combo is not bound to the advance: it has a list source but no data column. FormShow
    // puts the stored key into it, and the chosen key is read back through EspecieTituloAtual.
    DBLookupComboBox1 = posiciona(new ui::LookupComboBox(area, QStringLiteral("DBLookupComboBox1")), 8, 66, 260);
    DBLookupComboBox1->SetKeyField(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox1->SetListSource(DS_EspecieTitulo);

    Label6 = rotulo(area, QStringLiteral("Label6"), QStringLiteral("Empenho"), 8, 94);
    DBEdit6 = edit(area, "DBEdit6", QStringLiteral("CODIGO_EMPENHO"), 8, 110, 90);
    SpeedButton1 = busca(area, "SpeedButton1", "Pesquisa Empenho", 100, 109);
    DBText1 = texto(area, "DBText1", "DESCRICAO_EMPENHO", 128, 113, 410);
    rotulo(area, QStringLiteral("Label7"), QStringLiteral("Empresa"), 8, 138);
    DBEdit7 = edit(area, "DBEdit7", QStringLiteral("CODIGO_EMPRESA_LOCAL"), 8, 154, 90);
    SpeedButton2 = busca(area, "SpeedButton2", "Pesquisa Empresa", 100, 153);
    rotulo(area, QStringLiteral("Label8"), QStringLiteral("Local"), 128, 138);
    DBText3 = texto(area, "DBText3", "RAZAO_SOCIAL_EMPRESA", 128, 157, 410);

    GroupBox1 = posiciona(new ui::GroupBox(area, QStringLiteral("GroupBox1"), kFavorecido), 8, 182, 534, 252);
    rotulo(GroupBox1, QStringLiteral("Label9"), QStringLiteral("Nome"), 8, 20);
    DBEdit2 = edit(GroupBox1, "DBEdit2", kFavorecido, 8, 36, 486);
    DBEdit2->SetCharCase(ui::CharCase::ecUpperCase);
    SpeedButton3 = busca(GroupBox1, "SpeedButton3", "Contas do Pecuarista", 500, 35);
    rotulo(GroupBox1, QStringLiteral("Label10"), kBanco, 8, 62);
    DBEdit3 = edit(GroupBox1, "DBEdit3", kBanco, 8, 78, 60);
    SpeedButton12 = busca(GroupBox1, "SpeedButton12", "Pesquisa Bancos", 70, 77);
    DBText2 = texto(GroupBox1, "DBText2", "Nome Banco", 98, 81, 420);
    rotulo(GroupBox1, QStringLiteral("Label11"), kAgencia, 8, 104);
    DBEdit4 = edit(GroupBox1, "DBEdit4", kAgencia, 8, 120, 80);
    rotulo(GroupBox1, QStringLiteral("Label12"), QStringLiteral("Dígito"), 92, 104);
    DBEdit8 = edit(GroupBox1, "DBEdit8", QStringLiteral("DIGITO_AGENCIA"), 92, 120, 36);
    rotulo(GroupBox1, QStringLiteral("Label13"), QStringLiteral("Conta"), 136, 104);
    DBEdit5 = edit(GroupBox1, "DBEdit5", kConta, 136, 120, 110);
    rotulo(GroupBox1, QStringLiteral("Label15"), QStringLiteral("Dígito"), 250, 104);
    DBEdit9 = edit(GroupBox1, "DBEdit9", QStringLiteral("DIGITO_CONTA_CORRENTE"), 250, 120, 36);
    DBRadioGroup1 = posiciona(new ui::DBRadioGroup(GroupBox1, QStringLiteral("DBRadioGroup1"), kTipo, DS_Adiantamento,
                                                   QStringLiteral("TIPO_CONTA")),
                              300, 78, 226, 72);
    DBRadioGroup1->SetItems({QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança")});
    // Values pair with the items by position: choosing "Conta Poupança", the second item, stores
    // "2". Both lists must keep the same order and length.
    DBRadioGroup1->SetValues({QStringLiteral("1"), QStringLiteral("2")});
    DBRadioGroup1->SetColumns(1);
    rdgTipoFavorecido = posiciona(new ui::DBRadioGroup(GroupBox1, QStringLiteral("rdgTipoFavorecido"),
                                                       QStringLiteral("Tipo Favorecido"), DS_Adiantamento,
                                                       QStringLiteral("TIPO_PESSOA_FAVORECIDO")),
                                  8, 150, 260, 52);
    rdgTipoFavorecido->SetItems({QStringLiteral("Pessoa Jurídica"), QStringLiteral("Pessoa Física")});
    // rdgTipoFavorecidoClick relies on this order, taking index 1 as "F". Swapping the items would
    // show the wrong document caption and mask.
    rdgTipoFavorecido->SetValues({QStringLiteral("J"), QStringLiteral("F")});
    rdgTipoFavorecido->SetColumns(2);
    Label14 = rotulo(GroupBox1, QStringLiteral("Label14"), QStringLiteral("CNPJ"), 280, 154);
    edtCnpjCpf = edit(GroupBox1, "edtCnpjCpf", QStringLiteral("CNPJ_CPF_FAVORECIDO"), 280, 170, 160);
    // Also unbound: the tick belongs to the window and not to the advance. B_GravaClick reads it
    // to decide whether the supplier's records receive the account too.
    ChkBxIncluirContaCorrenteEntidade = posiciona(
        new ui::CheckBox(GroupBox1, QStringLiteral("ChkBxIncluirContaCorrenteEntidade"),
                         QStringLiteral("Atualizar Conta no Cadastro do Fornecedor")),
        8, 210, 300, 20);

    B_Imprimir->OnClick = [this] { B_ImprimirClick(); };
    DBComboBox1->OnExit = [this] { DBComboBox1Exit(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    DBEdit3->OnExit = [this] { DBEdit3Exit(); };
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    f3Pesquisa(DBEdit3, SpeedButton12, false);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    DBEdit6->OnExit = [this] { DBEdit6Exit(); };
    f3Pesquisa(DBEdit6, SpeedButton1, false);
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    DBEdit7->OnExit = [this] { DBEdit7Exit(); };
    f3Pesquisa(DBEdit7, SpeedButton2, true);
    rdgTipoFavorecido->OnClick = [this] { rdgTipoFavorecidoClick(); };

    SetActiveControl(DezoveDBDateTimeEdit1);
}

TF_OrdemCompraAdiantamento::~TF_OrdemCompraAdiantamento() = default;

// The window's own parent wins over the global detail window, so a dialog opened from a particular
// order stays with that order. The result is null when neither exists, and callers have to allow
// for it.
TF_OrdemCompraDetalhe* TF_OrdemCompraAdiantamento::Detalhe() const
{
    if (auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(parentWidget()))
        return d;
    return F_OrdemCompraDetalhe;
}

// Reads a value of the order, not of the advance. The detail window's table comes first, then the
// current row of the list window; with neither, valorDe receives a null table.
QVariant TF_OrdemCompraAdiantamento::Ordem(const QString& nomes) const
{
    TF_OrdemCompraDetalhe* d = Detalhe();
    return valorDe(d && d->MainTable ? d->MainTable : (F_OrdemCompra ? F_OrdemCompra->MainTable : nullptr), nomes);
}

// Names are decoded as UTF-8 because several columns carry accents, such as "Agência". MainTable
// is used without a test, so a caller that can run without a table has to check it first.
db::Field* TF_OrdemCompraAdiantamento::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromUtf8(nome));
}

// Tells a caller whether the species list has been loaded, which happens when the dialog is shown;
// before that, the combo's key says nothing about a choice.
bool TF_OrdemCompraAdiantamento::EspecieTituloAberta() const
{
    return Q_EspecieTitulo->Active();
}

QVariant TF_OrdemCompraAdiantamento::EspecieTituloAtual() const
{
    return DBLookupComboBox1->KeyValue();
}

bool TF_OrdemCompraAdiantamento::DeduzAcertoFinal() const
{
    return DBCheckBox1->Checked();
}

// Opens the shared search window, creating it on first use. The column to return counts from 1:
// the bank search asks for 1 and gets the code, the cost head search asks for 2 because its code
// comes second. Callers take a null result as nothing chosen.
QVariant TF_OrdemCompraAdiantamento::Pesquisa(const QString& sql, int resultado, int padrao, int operador)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, resultado, padrao, operador, pgWordSearch, QString());
}

// The gate of the exit handlers: they may write only to a row in edit or insert, and not while the
// dialog is being shown. Without it, merely moving the focus could write to a row nobody is
// editing or raise an error message on opening.
bool TF_OrdemCompraAdiantamento::CampoEmEdicao() const
{
    return !m_mostrando && MainTable && editandoOuInserindo(MainTable);
}

void TF_OrdemCompraAdiantamento::FormShow()
{
    // The field focused when the dialog was last used is left now, on another row: its
    // check belongs to that use.
    m_mostrando = true;
    // The destructor clears the flag on every way out of FormShow, including an exception. Were it
    // left on, the exit handlers would ignore all later input.
    const struct Fim
    {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_mostrando};
    TCF_OrdemCompraAdiantamento::FormShow();
    // 1
    if (DezoveDBDateTimeEdit1->CanFocus())
        DezoveDBDateTimeEdit1->SetFocus();
    Q_EspecieTitulo->Close();
    // The list is reopened at each showing, so species granted or withdrawn since the last use are
    // taken into account. The name is trimmed and put in upper case because the query compares it
    // as it stands.
    Q_EspecieTitulo->ParamByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario().trimmed().toUpper();
    Q_EspecieTitulo->Open();
    // 2: the list stands on its first species until one is chosen
    const bool alterando = MainTable && MainTable->State() == db::DataSetState::Edit;
    // Only a row in edit has a stored species to read; a new row leaves this null and falls
    // through to the default below.
    const QVariant especie = alterando ? Campo("SEQUENCIAL_ESPECIE_TITULO")->Value() : QVariant();
    // Three cases in order: the stored species, else the first one of the list, else null when the
    // user has none. A stored key 7 stays 7, while a new advance over a list starting with key 3
    // begins with 3.
    DBLookupComboBox1->SetKeyValue(
        !especie.isNull() ? especie
        : Q_EspecieTitulo->IsEmpty()
            ? QVariant()
            : Q_EspecieTitulo->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value());
    // The company can be chosen only while the advance is new. For a row in edit, the field and
    // its search button are both locked, so neither way can change it.
    DBEdit7->SetEnabled(!alterando);
    SpeedButton2->SetEnabled(!alterando);
    corEdicao(DBEdit7, !alterando);
    B_Imprimir->SetEnabled(alterando);
    // 3
    plano_contas_unificado = BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    // The setting also chooses the statement of SpeedButton1Click, so caption and search stay in
    // step. A missing or non-numeric setting converts to 0 and counts as the plain cost head.
    Label6->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    Label6->adjustSize();
    // 4
    MascaraPorTipo(MainTable ? Campo("TIPO_PESSOA_FAVORECIDO")->AsString() : QString());
}

// Only "F" selects the CPF; an empty or other type falls back to the CNPJ. Both the caption and
// the edit mask change together, and the stored number itself is not touched here.
void TF_OrdemCompraAdiantamento::MascaraPorTipo(const QString& tipo)
{
    const bool fisica = tipo == QLatin1String("F");
    Label14->SetCaption(fisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    QString mascara = BuscaValorConfig(fisica ? QStringLiteral("MASCARA_CPF") : QStringLiteral("MASCARA_CNPJ")).toString();
    // The punctuation is kept with the number, as the registers store it.
    if (!mascara.isEmpty() && !mascara.contains(QLatin1Char(';')))
        mascara += QStringLiteral(";1;_");
    // A configured mask that already has a semicolon is used unchanged. One such as 000.000.000-00
    // arrives here as 000.000.000-00;1;_ and an empty setting stays empty.
    edtCnpjCpf->SetEditMask(mascara);
}

// With no item selected the index is -1, which gives the CNPJ mask just as the first item does.
void TF_OrdemCompraAdiantamento::rdgTipoFavorecidoClick()
{
    MascaraPorTipo(rdgTipoFavorecido->ItemIndex() == 1 ? QStringLiteral("F") : QStringLiteral("J"));
}

// Leaving the kind of advance proposes data that depends on it. The payee is proposed only when
// name, bank, agency and account are all blank, so a single filled field protects what was typed.
void TF_OrdemCompraAdiantamento::DBComboBox1Exit()
{
    if (!CampoEmEdicao())
        return;
    const QString tipo = Campo("Tipo")->AsString();
    auto vazio = [this](const QString& c) { return MainTable->FieldByName(c)->AsString().trimmed().isEmpty(); };
    // 1: a new payee is proposed from the producer's account registered for this kind
    if (vazio(kFavorecido) && vazio(kBanco) && vazio(kAgencia) && vazio(kConta)) {
        // The producer may have several accounts for the same kind; ordering by the key makes the
        // earliest registered one the proposal. The other handlers do not use this kind-specific
        // lookup.
        auto conta = abre(QStringLiteral(R"(SELECT /*PRG# 3362*/ CODIGO_BANCO, AGENCIA, CONTA, NOME
  FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE
 WHERE TIPO = :TIPO
   AND ID_ENTIDADE = :ID_ENTIDADE
 ORDER BY ID_CONTA_CORRENTE_ENTIDADE)"),
                          {{QStringLiteral("TIPO"), tipo},
                           {QStringLiteral("ID_ENTIDADE"), Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))}});
        // Without a registered account the same columns are set to null, which also turns values
        // made only of blanks into real nulls.
        const bool achou = !conta->IsEmpty();
        Campo("Favorecido")->Value = achou ? conta->FieldByName(QStringLiteral("NOME"))->Value() : QVariant();
        Campo("Banco")->Value = achou ? conta->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value() : QVariant();
        Campo("Agência")->Value = achou ? conta->FieldByName(QStringLiteral("AGENCIA"))->Value() : QVariant();
        Campo("Conta Corrente")->Value = achou ? conta->FieldByName(QStringLiteral("CONTA"))->Value() : QVariant();
        Campo("Nome Banco")->Value =
            achou ? BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("NOME"),
                               QStringLiteral("CODIGO_BANCO"), QString(), Campo("Banco")->Value())
                  : QVariant();
    }
    // 2: the ICMS still to advance, with the company's ICMS cost head
    if (tipo == QLatin1String("ICMS COMPRA") && Campo("Valor")->IsNull()) {
        // Reached only for "ICMS COMPRA" with no value yet, so an amount already typed is kept
        // when the user passes through the field again. The query is closed first so that it runs
        // with this order's parameters.
        Q_AdiantamentoICMS->Close();
        Q_AdiantamentoICMS->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Ordem(ordemSql());
        Q_AdiantamentoICMS->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
            Ordem(QStringLiteral("Empresa|CODIGO_EMPRESA"));
        Q_AdiantamentoICMS->Open();
        if (!Q_AdiantamentoICMS->IsEmpty()) {
            Campo("Valor")->Value = Q_AdiantamentoICMS->FieldByName(QStringLiteral("VALOR_ICMS"))->Value();
            Campo("CODIGO_EMPENHO")->Value =
                Q_AdiantamentoICMS->FieldByName(QStringLiteral("EMPENHO_ADIANTAMENTO_ICMS"))->Value();
            // Assigning the code in the program does not make the user leave its field, so the
            // handler is called here to fill the description.
            DBEdit6Exit();
        }
    }
}

// Lets the user pick one of the producer's accounts and copies it into the advance. The list joins
// the active registered accounts with the account kept in the supplier record, left out when the
// register already holds it. That test ignores the active mark, so an account registered as
// inactive does not come back through the supplier record.
void TF_OrdemCompraAdiantamento::SpeedButton3Click()
{
    if (!MainTable)
        return;
    // A missing producer converts to 0, which still gives a valid statement. The same number
    // replaces both marks in the text.
    const QString entidade = QString::number(Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).toLongLong());
    // The entity id comes from the order row as a number; it cannot change the statement.
    const QString sql = QStringLiteral(R"(SELECT ROWNUM "Seq", X.* FROM (
SELECT C.CODIGO_BANCO "Banco", B.NOME "Descrição", C.AGENCIA "Agência", C.DIGITO_AGENCIA "Dígito Agência",
       C.CONTA "Conta", C.DIGITO_CONTA "Dígito Conta", C.NOME "Favorecido", E.CPF_CNPJ "CNPJ/CPF",
       C.ID_ENTIDADE "Código Favorecido", C.TIPO_CONTA "Tipo Conta", C.TIPO_PESSOA_FAVORECIDO "Tipo Pessoa"
  FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE C
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
 WHERE C.ATIVA = 1
   AND C.ID_ENTIDADE = %1
UNION ALL
SELECT F.CODIGO_BANCO, B.NOME, F.CODIGO_AGENCIA, F.DIGITO_AGENCIA, F.CONTA_CORRENTE_FORNECEDOR,
       F.DIGITO_CONTA_CORRENTE, F.RAZAO_SOCIAL, F.CGC, F.ID_ENTIDADE, F.TIPO_CONTA, 'J'
  FROM TARVO_MAT.FORNECEDOR F
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO
 WHERE F.ID_ENTIDADE = %1
   AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE C
                    WHERE C.ID_ENTIDADE = F.ID_ENTIDADE
                      AND C.CODIGO_BANCO = F.CODIGO_BANCO
                      AND NVL(C.AGENCIA, ' ') = NVL(F.CODIGO_AGENCIA, ' ')
                      AND NVL(C.DIGITO_AGENCIA, ' ') = NVL(F.DIGITO_AGENCIA, ' ')
                      AND NVL(C.CONTA, ' ') = NVL(F.CONTA_CORRENTE_FORNECEDOR, ' ')
                      AND NVL(C.DIGITO_CONTA, ' ') = NVL(F.DIGITO_CONTA_CORRENTE, ' '))) X)")
                            .arg(entidade);
    // In the comparison of the two sources, NVL turns missing agencies, accounts and digits into a
    // blank. Oracle does not treat two nulls as equal, so without it an account with no digit in
    // either place would be listed twice.
    const QVariant seq = Pesquisa(sql, 1, 3, 1);
    if (seq.isNull())
        return;
    // The search hands back only the sequence number, so the statement runs again here to reach
    // the remaining columns of the chosen row.
    auto contas = abre(sql);
    if (!contas->Locate(QStringLiteral("Seq"), seq))
        return;
    // Positions count from 0 here, with "Seq" at 0, so 1 is the bank, 7 the payee and 10 the
    // account type. Adding or moving a column in the statement means renumbering the assignments
    // below.
    auto coluna = [&contas](int i) { return contas->Fields(i)->Value(); };
    // The row must be in edit before the first assignment, and also for DBEdit3Exit below, which
    // does nothing on a row that is merely being browsed.
    if (!editandoOuInserindo(MainTable))
        MainTable->Edit();
    Campo("Favorecido")->Value = coluna(7);
    Campo("CNPJ_CPF_FAVORECIDO")->Value = coluna(8);
    Campo("Banco")->Value = coluna(1);
    // Called right after the bank code is set, since it reads that code to find the name. A chosen
    // account without a bank gets the same error message as an empty field.
    DBEdit3Exit();
    Campo("Agência")->Value = coluna(3);
    Campo("DIGITO_AGENCIA")->Value = coluna(4);
    Campo("Conta Corrente")->Value = coluna(5);
    Campo("DIGITO_CONTA_CORRENTE")->Value = coluna(6);
    Campo("TIPO_CONTA")->Value = coluna(10);
    Campo("TIPO_PESSOA_FAVORECIDO")->Value = coluna(11);
    // The mask follows the type in the entity's own register, found by the payee code in position
    // 9, and not the type copied from the account. An entity without a type gets the CNPJ mask.
    MascaraPorTipo(BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("TIPO_ENTIDADE"),
                              QStringLiteral("ID_ENTIDADE"), QString(), coluna(9))
                       .toString());
}

// Checks the bank code and fills in the bank's name. It serves typed codes as well as the two
// search buttons that set a bank.
void TF_OrdemCompraAdiantamento::DBEdit3Exit()
{
    if (!CampoEmEdicao())
        return;
    const QVariant banco = Campo("Banco")->Value();
    // Besides null and blank, this refuses 0 and text that is no number, because both convert to
    // 0; "000" is refused as well, while "001" passes.
    if (banco.isNull() || banco.toString().trimmed().isEmpty() || banco.toDouble() == 0) {
        erro(QStringLiteral("Este Banco não existe!"));
        recusaCampo();
    }
    Campo("Nome Banco")->Value = BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("NOME"),
                                            QStringLiteral("CODIGO_BANCO"), QString(), banco);
}

void TF_OrdemCompraAdiantamento::SpeedButton12Click()
{
    if (DBEdit3->CanFocus())
        DBEdit3->SetFocus();
    const QVariant banco =
        Pesquisa(QStringLiteral("SELECT CODIGO_BANCO \"Banco\", NOME \"Nome\" FROM TARVO_FIN.BANCO"), 1, 2, 1);
    if (banco.isNull())
        return;
    gravaEscolha(DBEdit3, Campo("Banco"), banco);
    // The handler is called directly so that the name matches the new code at once, without
    // waiting for the user to leave the field.
    DBEdit3Exit();
}

// Searches the cost head with one of two statements, chosen by the setting FormShow has read. Both
// are limited to the company of the order, not to the local company typed in this dialog.
void TF_OrdemCompraAdiantamento::SpeedButton1Click()
{
    if (DBEdit6->CanFocus())
        DBEdit6->SetFocus();
    const QString empresa = QString::number(Ordem(QStringLiteral("Empresa|CODIGO_EMPRESA")).toLongLong());
    QString sql;
    // Under the unified chart only accounts without child accounts are offered. An account
    // qualifies if it belongs to the order's company or to a company that has this one as a
    // branch; DISTINCT removes the repetition when a cost head matches through both.
    if (plano_contas_unificado == 1) {
        sql = QStringLiteral(R"(SELECT DISTINCT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código Conta Contábil"
  FROM TARVO_GER.EMPENHO E, TARVO_FIS.CONTA_CONTABIL CC
 WHERE E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND E.CODIGO_EMPENHO = CC.CONTA
   AND ((CC.CODIGO_EMPRESA = %1) OR (CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL F
                                                           WHERE F.CODIGO_EMPRESA_FILIAL = %1)))
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)")
                  .arg(empresa);
    } else {
        // The cost heads of the company reachable from the session user's cost objects.
        sql = QStringLiteral(R"(SELECT DISTINCT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código Empenho"
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
  JOIN TARVO_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = %1
  JOIN TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.ID_OBJETO_CUSTO = EC.ID_OBJETO_CUSTO
  JOIN TARVO_RH.FUNCIONARIO FU ON FU.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
 WHERE E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND UPPER(TRIM(FU.USERNAME)) = UPPER(TRIM(USER)))")
                  .arg(empresa);
    }
    // Both statements put the description first and the code second, so one call serves them. A
    // change to the column order of either has to be made in both, and here.
    const QVariant codigo = Pesquisa(sql, 2, 1, 3);
    if (codigo.isNull())
        return;
    gravaEscolha(DBEdit6, Campo("CODIGO_EMPENHO"), codigo);
    DBEdit6Exit();
}

// Keeps the description in step with the code; clearing the code clears the description too, so no
// old text is left beside an empty field.
void TF_OrdemCompraAdiantamento::DBEdit6Exit()
{
    if (!CampoEmEdicao())
        return;
    const QVariant codigo = Campo("CODIGO_EMPENHO")->Value();
    Campo("DESCRICAO_EMPENHO")->Value =
        codigo.isNull() ? QVariant()
                        : BuscaCampo(QStringLiteral("TARVO_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("CODIGO_EMPENHO"), QString(), codigo);
}

// Works like the bank search, over the companies without a filter. FormShow disables its button
// for an advance in edit, so the choice belongs to new rows.
void TF_OrdemCompraAdiantamento::SpeedButton2Click()
{
    if (DBEdit7->CanFocus())
        DBEdit7->SetFocus();
    const QVariant empresa = Pesquisa(
        QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM TARVO_FIS.EMPRESA"), 1, 2,
        3);
    if (empresa.isNull())
        return;
    gravaEscolha(DBEdit7, Campo("CODIGO_EMPRESA_LOCAL"), empresa);
    DBEdit7Exit();
}

// The company name is only looked up, with no refusal: an empty code empties the name and the user
// may leave the field.
void TF_OrdemCompraAdiantamento::DBEdit7Exit()
{
    if (!CampoEmEdicao())
        return;
    const QVariant codigo = Campo("CODIGO_EMPRESA_LOCAL")->Value();
    Campo("RAZAO_SOCIAL_EMPRESA")->Value =
        codigo.isNull() ? QVariant()
                        : BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("CODIGO_EMPRESA"), QString(), codigo);
}

// Copies the advance's account to the producer's records. It opens no transaction of its own and
// must be called inside the one started by B_GravaClick, so that both statements stand or fall
// with the advance.
void TF_OrdemCompraAdiantamento::AtualizaFornecedor()
{
    const QVariant entidade = Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"));
    executa(QStringLiteral(R"(UPDATE /*PRG# 3362*/ TARVO_MAT.FORNECEDOR
   SET CODIGO_BANCO = :CODIGO_BANCO, CODIGO_AGENCIA = :CODIGO_AGENCIA, DIGITO_AGENCIA = :DIGITO_AGENCIA,
       CONTA_CORRENTE_FORNECEDOR = :CONTA, DIGITO_CONTA_CORRENTE = :DIGITO_CONTA, TIPO_CONTA = :TIPO_CONTA
 WHERE ID_ENTIDADE = :ID_ENTIDADE)"),
            {{QStringLiteral("CODIGO_BANCO"), Campo("Banco")->Value()},
             {QStringLiteral("CODIGO_AGENCIA"), Campo("Agência")->Value()},
             {QStringLiteral("DIGITO_AGENCIA"), Campo("DIGITO_AGENCIA")->Value()},
             {QStringLiteral("CONTA"), Campo("Conta Corrente")->Value()},
             {QStringLiteral("DIGITO_CONTA"), Campo("DIGITO_CONTA_CORRENTE")->Value()},
             {QStringLiteral("TIPO_CONTA"), Campo("TIPO_CONTA")->Value()},
             {QStringLiteral("ID_ENTIDADE"), entidade}});
    // The condition is the entity alone, so the payee type goes to all registered accounts of the
    // producer, while the bank data above goes to the supplier record.
    executa(QStringLiteral("UPDATE /*PRG# 3362*/ TARVO_FIN.CONTA_CORRENTE_ENTIDADE SET TIPO_PESSOA_FAVORECIDO = "
                           ":TIPO_PESSOA WHERE ID_ENTIDADE = :ID_ENTIDADE"),
            {{QStringLiteral("TIPO_PESSOA"), Campo("TIPO_PESSOA_FAVORECIDO")->Value()},
             {QStringLiteral("ID_ENTIDADE"), entidade}});
}

// All checks come before the transaction, so a refusal leaves nothing to undo. Each refusal
// throws, which keeps the dialog open with what was typed.
void TF_OrdemCompraAdiantamento::B_GravaClick()
{
    ExecutaOnExit();
    TF_OrdemCompraDetalhe* detalhe = Detalhe();
    // 1: an account the producer's register holds as inactive is refused
    bool contaValida = true;
    // Without a detail window the account check is skipped and the account counts as valid. An
    // exception inside the check is replaced by Abort, so the save stops there and the original
    // exception goes no further.
    try {
        contaValida = !detalhe ||
                      detalhe->ValidaContaFavorecido(Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).toDouble(),
                                                     Campo("Banco")->AsFloat, Campo("Agência")->AsString(),
                                                     Campo("Conta Corrente")->AsString());
    } catch (...) {
        throw platform::Abort();
    }
    if (!contaValida) {
        atencao(QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! Não "
                               "pode ser utilizada, por favor verifique."));
        if (DBEdit3->CanFocus())
            DBEdit3->SetFocus();
        throw platform::Abort();
    }
    // 2: the supplier record takes the account only when the payee is complete
    const bool atualiza = ChkBxIncluirContaCorrenteEntidade->Checked();
    if (atualiza) {
        const struct
        {
            const QString& coluna;
            ui::DBEdit* controle;
            const char* mensagem;
        } exigidos[] = {{kFavorecido, DBEdit2, "Atenção! Nome do Favorecido não informado!"},
                        {kBanco, DBEdit3, "Atenção! Banco do Favorecido não informado!"},
                        {kAgencia, DBEdit4, "Atenção! Agência do Favorecido não informado!"},
                        {kConta, DBEdit5, "Atenção! Conta Corrente do Favorecido não informado!"}};
        // The list is walked in screen order and stops at the first gap: with name and bank filled
        // but no agency, the agency message appears and the focus goes to DBEdit4. Digits, account
        // type and document are not required here.
        for (const auto& e : exigidos) {
            if (MainTable->FieldByName(e.coluna)->AsString().trimmed().isEmpty()) {
                atencao(QString::fromUtf8(e.mensagem));
                if (e.controle->CanFocus())
                    e.controle->SetFocus();
                throw platform::Abort();
            }
        }
    }
    // 3: the register updates belong to the advance's unit of work: a refused advance
    // leaves the producer's records as they were.
    db::Database& banco = db::Database::Get(MainTable->DatabaseName);
    // A transaction that is already open is joined instead of starting a second one. The rollback
    // below then also covers the work done earlier in it.
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        if (atualiza)
            AtualizaFornecedor();
        Grava();
    } catch (...) {
        // The state is asked again because the failing save may already have ended the
        // transaction. The exception is passed on after the rollback, so Close is reached only
        // when everything succeeded.
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
    Close();
}

// A new advance is not printed, since it is not saved yet. FormShow disables the button for it,
// and the test here covers any other way of calling this.
void TF_OrdemCompraAdiantamento::B_ImprimirClick()
{
    if (!MainTable || MainTable->State() == db::DataSetState::Insert)
        return;
    print::Report ficha;
    MontaFicha(ficha);
    VisualizaRelatorio(ficha);
    // If the row is found in browse state after the preview, it goes back to edit, because the
    // exit handlers ignore a row that is not being edited.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
}

// Lays out the slip from the current row and the controls, so changes not yet saved are printed
// too. An A4 page is 210 mm wide; less two margins of 6.35 that leaves 197.3, hence the width of
// 197 used for lines and frame.
void TF_OrdemCompraAdiantamento::MontaFicha(print::Report& r)
{
    r.Title = QStringLiteral("Adiantamento Ordem Compra Matéria-Prima");
    r.PageSize = QPageSize(QPageSize::A4);
    r.Margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // Prints a bold caption with its value beside it. With x = 3 and a caption width of 25, the
    // value starts at 28 and is 147 wide, ending at 175; with the defaults it runs from 45 to 195.
    auto linha = [](print::ReportBand& b, double y, const QString& rotuloTexto, const QString& valor, double x = 0,
                    double largura = 45) {
        b.Add(print::ReportElement::Label({x, y, largura, 5}, rotuloTexto)).font = print::ReportFont(9, true);
        b.Add(print::ReportElement::Label({x + largura, y, 150 - x, 5}, valor)).font = print::ReportFont(9);
    };
    // Both parts come from the order, not from the advance. When one is missing its side is simply
    // empty and the dash remains.
    auto codigoNome = [this](const char* codigo, const char* nome) {
        return Ordem(QString::fromUtf8(codigo)).toString() + QStringLiteral(" - ") +
               Ordem(QString::fromUtf8(nome)).toString();
    };
    print::ReportBand& t = r.TitleBand;
    t.height = 26;
    QImage logo;
    try {
        logo = RetornaLogotipoEmpresa();
    } catch (...) {
        // The slip prints without the logo.
    }
    t.Add(print::ReportElement::Picture({0, 0, 40, 20}, logo));
    t.Add(print::ReportElement::Label({45, 4, 150, 10}, r.Title, Qt::AlignLeft | Qt::AlignVCenter)).font =
        print::ReportFont(14, true);
    t.Add(print::ReportElement::Line(0, 24, 197, 24));

    print::ReportBand& d = r.Summary;
    // The slip describes a single advance, so there is no detail band: the whole content sits in
    // the summary, at fixed heights.
    d.height = 150;
    linha(d, 2, QStringLiteral("Adiantamento da Ordem de Compra:"), Ordem(ordemSql()).toString(), 0, 70);
    linha(d, 10, QStringLiteral("Assessor Pecuário:"), codigoNome("Código Assessor", "Assessor Pecuário"));
    linha(d, 16, QStringLiteral("Pecuarista:"), codigoNome("Código Pecuarista", "Pecuarista"));
    linha(d, 22, QStringLiteral("Propriedade:"), codigoNome("ID_PROPRIEDADE_RURAL", "Propriedade Rural"));
    // The date and the value print through DisplayText, in the field's display format, while plain
    // codes and names use the trimmed text.
    linha(d, 32, QStringLiteral("Data Pagamentoto:"), Campo("Data Pagamento")->DisplayText());
    linha(d, 38, QStringLiteral("Tipo:"), textoDe(Campo("Tipo")));
    linha(d, 44, QStringLiteral("Valor:"), Campo("Valor")->DisplayText());
    linha(d, 50, QStringLiteral("Espécie Título:"), DBLookupComboBox1->Text());
    linha(d, 56, QStringLiteral("Conta Contábil:"),
          textoDe(Campo("CODIGO_EMPENHO")) + QStringLiteral(" - ") + textoDe(Campo("DESCRICAO_EMPENHO")));
    linha(d, 62, QStringLiteral("Local:"),
          textoDe(Campo("CODIGO_EMPRESA_LOCAL")) + QStringLiteral(" - ") + textoDe(Campo("RAZAO_SOCIAL_EMPRESA")));
    // The frame runs from 72 to 120 and encloses the payee lines, the last of which starts at 110
    // and ends at 115. A further line would need a taller frame.
    d.Add(print::ReportElement::Frame({0, 72, 197, 48}));
    d.Add(print::ReportElement::Label({3, 73, 60, 6}, kFavorecido)).font = print::ReportFont(10, true);
    linha(d, 80, QStringLiteral("Nome:"), textoDe(Campo("Favorecido")), 3, 25);
    linha(d, 86, QStringLiteral("Banco:"), textoDe(Campo("Banco")) + QStringLiteral(" - ") + textoDe(Campo("Nome Banco")),
          3, 25);
    linha(d, 92, QStringLiteral("Agência:"), textoDe(Campo("Agência")), 3, 25);
    linha(d, 92, QStringLiteral("Dígito:"), textoDe(Campo("DIGITO_AGENCIA")), 80, 20);
    linha(d, 98, QStringLiteral("Conta:"), textoDe(Campo("Conta Corrente")), 3, 25);
    linha(d, 98, QStringLiteral("Dígito:"), textoDe(Campo("DIGITO_CONTA_CORRENTE")), 80, 20);
    // Taken from the edit control and not from the field, so the number prints as it appears on
    // the screen under its mask.
    linha(d, 104, QStringLiteral("CNPJ/CPF:"), edtCnpjCpf->text(), 3, 25);
    // The index is -1 when no account type is set; the line then prints its caption with an empty
    // value.
    const int tipoConta = DBRadioGroup1->ItemIndex();
    linha(d, 110, QStringLiteral("Tipo:"), tipoConta >= 0 ? DBRadioGroup1->Items().value(tipoConta) : QString(), 3,
          25);

    // The four footer texts share one line without overlapping: 0 to 60, 60 to 110, 110 to 170 and
    // 170 to 197. Widening one means moving those after it.
    print::ReportBand& p = r.PageFooter;
    p.height = 6;
    p.Add(print::ReportElement::Line(0, 0, 197, 0));
    p.Add(print::ReportElement::Label({0, 1, 60, 5}, RetornaNomeInstalacao())).font = print::ReportFont(7);
    p.Add(print::ReportElement::Label({60, 1, 50, 5}, RetornaUsuario())).font = print::ReportFont(7);
    p.Add(print::ReportElement::Label({110, 1, 60, 5},
                                      QStringLiteral("Emissão ") +
                                          QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))))
        .font = print::ReportFont(7);
    p.Add(print::ReportElement::System({170, 1, 27, 5}, print::SystemValue::PageNumber, QStringLiteral("Página "),
                                       Qt::AlignRight))
        .font = print::ReportFont(7);
}
