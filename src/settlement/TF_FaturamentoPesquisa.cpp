/*
 * Builds the search panel and runs its search on the main window's list and two totals. Codes
 * typed for assessor and rancher are resolved to entity ids as each edit is left, and the ids wait
 * in the window's public fields. The search then copies each marked statement into its working
 * query, swaps the markers for conditions, binds the filters, opens the list and leaves the totals
 * to AgendaTotais. PreparaConsultas has to run before the panel is used, since it opens the
 * species list and sets the dates.
 */
#include "settlement/TF_FaturamentoPesquisa.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"
#include "settlement/TF_FaturamentoEntrada_Consultas.h"

QPointer<TF_FaturamentoPesquisa> F_FaturamentoPesquisa;

using namespace faturamento_entrada;

namespace {

// The role names double as column names: SaiCodigo passes them to Q_Tipo_Entidade's FieldByName to
// get the type id.
const QString kAssessor = QStringLiteral("Assessor");
const QString kPecuarista = QStringLiteral("Pecuarista");

QDate Hoje()
{
    return RetornaDataHoraServidor().date();
}

} // namespace

TF_FaturamentoPesquisa::TF_FaturamentoPesquisa(QWidget* owner) : TCF_OrdemCompraPesquisa(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoPesquisa"));
    SetCaption(QStringLiteral("Pesquisa Ordens de Compra"));

    Q_EspecieGado = new db::Query(this);
    Q_EspecieGado->setObjectName(QStringLiteral("Q_EspecieGado"));
    // The added row with id 0 stands for all species. ORDER BY 1 sorts by id, and 0 is also the
    // key selected on show and the value bound when no species is chosen.
    Q_EspecieGado->SQL = QStringLiteral(R"(SELECT 0 ID_ESPECIE_GADO, '<Todas>' DESCRICAO FROM DUAL
UNION ALL
SELECT ID_ESPECIE_GADO, DESCRICAO FROM TARVO_PEC.ESPECIE_GADO
 ORDER BY 1)");
    AddComponent(Q_EspecieGado, ui::ComponentKind::Query);
    DS_EspecieGado = new db::DataSource(this);
    DS_EspecieGado->SetDataSet(Q_EspecieGado);
    DBLookupComboBox1->SetListSource(DS_EspecieGado);
    DBLookupComboBox1->SetKeyField(QStringLiteral("ID_ESPECIE_GADO"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));

    // Only received orders reach billing.
    for (ui::CheckBox* c : {CheckBox1, CheckBox2, CheckBox4, CheckBox5, CheckBox6}) {
        c->SetChecked(false);
        c->SetEnabled(false);
    }
    CheckBox3->SetChecked(true);
    // CheckBox7Click is bound further down, so checking the box here cannot run it and read the
    // server date.
    CheckBox7->SetChecked(true);
    // Index 1 is the slaughter date, by the order of the datas array in SpeedButton1Click.
    RadioGroup1->SetItemIndex(1);

    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    Localizar1->OnClick = [this] { SpeedButton1->Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    NumEdit4->OnExit = [this] { NumEdit4Exit(); };
    NumEdit5->OnExit = [this] { NumEdit5Exit(); };
    NumEdit4->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit4KeyDown(key, shift); };
    NumEdit5->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit5KeyDown(key, shift); };
    CheckBox7->OnClick = [this] { CheckBox7Click(); };
    // A visible entry, usable by staff who may release settlements (set by the main window).
    TrazerTudo1 = new ui::MenuItem(PopupMenu1, QStringLiteral("TrazerTudo1"), QStringLiteral("Atalhos"),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));
    TrazerTudo1->SetEnabled(false);
    TrazerTudo1->OnClick = [this] { TrazerTudo1Click(); };
}

// SaiCodigo also calls this when the entity types are not open; species and both dates then return
// to these defaults.
void TF_FaturamentoPesquisa::PreparaConsultas()
{
    TCF_OrdemCompraPesquisa::PreparaConsultas();
    Q_EspecieGado->Close();
    Q_EspecieGado->Open();
    DBLookupComboBox1->ReloadList();
    DBLookupComboBox1->SetKeyValue(0);
    const QDate hoje = Hoje();
    DezoveDateTimeEdit1->SetDate(hoje);
    DezoveDateTimeEdit2->SetDate(hoje);
}

// Only the edits and captions are reset. The ids in assessor and proprietario stay, which is why
// the search tests the edit before it uses an id.
void TF_FaturamentoPesquisa::FormShow()
{
    DBLookupComboBox1->SetKeyValue(0);
    NumEdit4->SetValue(0);
    NumEdit5->SetValue(0);
    Label6->SetCaption(QString());
    Label7->SetCaption(QString());
}

// Switching the date filter off empties both dates, which the search binds as NULL. Switching it
// on starts again from today, not from the dates held before.
void TF_FaturamentoPesquisa::CheckBox7Click()
{
    const bool marcado = CheckBox7->Checked();
    RadioGroup1->SetEnabled(marcado);
    DezoveDateTimeEdit1->SetEnabled(marcado);
    DezoveDateTimeEdit2->SetEnabled(marcado);
    const QDate dia = marcado ? Hoje() : QDate();
    DezoveDateTimeEdit1->SetDate(dia);
    DezoveDateTimeEdit2->SetDate(dia);
}

void TF_FaturamentoPesquisa::SpeedButton1Click()
{
    if (!F_FaturamentoEntrada)
        return;
    const QDate inicio = DezoveDateTimeEdit1->IsEmpty() ? QDate() : DezoveDateTimeEdit1->Date();
    const QDate fim = DezoveDateTimeEdit2->IsEmpty() ? QDate() : DezoveDateTimeEdit2->Date();
    // The check needs both dates; a single one passes, and so do equal ones. Abort leaves before
    // any query is closed, so the list on screen stays as it was.
    if (inicio.isValid() && fim.isValid() && inicio > fim) {
        ui::MessageDlg(QStringLiteral("Data Inicial não pode ser maior que a Data Final!"), ui::mtWarning,
                       {ui::mbOK});
        throw platform::Abort();
    }
    TF_FaturamentoEntrada& principal = *F_FaturamentoEntrada;
    const struct
    {
        db::Query* consulta;
        // The model keeps its markers. Replacing them uses them up in the working query, so every
        // search starts from a new copy of the model's text.
        db::Query* modelo;
    } consultas[] = {
        {principal.MainTable, principal.MainTableOld},
        {principal.Q_TotalOrdemCompra, principal.Q_TotalOrdemCompraOld},
        {principal.Q_TotalGeral, principal.Q_TotalGeralOld},
    };
    // This is the main window's CheckBox1, not the panel's. When it is on, the two filter markers
    // stay in the text as plain SQL comments and restrict nothing.
    const bool todos = principal.CheckBox1->Checked();
    const int data = CheckBox7->Checked() ? RadioGroup1->ItemIndex() : -1;
    // The order must match the items of RadioGroup1 and the date codes of CondicoesIndexadas. Item
    // 1 binds ABATE = 1 and the other three 0; with the date filter off, data is -1 and all four
    // get 0.
    const char* const datas[] = {"ORDEM_COMPRA", "ABATE", "FECHAMENTO", "EMISSAO"};
    const struct
    {
        ui::CheckBox* caixa;
        // The position gives the parameter: the third box feeds SITUACAO3. With the constructor's
        // settings only that one carries a value, RE, and the rest get an empty string.
        const char* situacao;
    } situacoes[] = {{CheckBox1, "PE"}, {CheckBox2, "FE"}, {CheckBox3, "RE"},
                     {CheckBox4, "AC"}, {CheckBox5, "AP"}, {CheckBox6, "CA"}};
    const QVariant especie =
        DBLookupComboBox1->Text().isEmpty() ? QVariant(0) : DBLookupComboBox1->KeyValue();
    for (const auto& c : consultas) {
        db::Query& q = *c.consulta;
        q.Close();
        q.SQL = c.modelo->SQL.Text();
        if (!todos) {
            SubstituiNoSQL(q, QString::fromLatin1(kFiltro), QString::fromLatin1(kSoComNotaProdutor));
            SubstituiNoSQL(q, QString::fromLatin1(kFiltro2), QString::fromLatin1(kSoAcertoFaturado));
        }
        // The owner flag needs both a typed code and a resolved id, so the indexed condition is
        // absent whenever PROPRIETARIO is bound as 0.
        SubstituiNoSQL(q, QString::fromLatin1(kIndice),
                       CondicoesIndexadas(data, NumEdit5->Value() != 0 && proprietario != 0, NumEdit6->Value() != 0));
        q.ParamByName(QStringLiteral("EMPRESA"))->AsFloat = principal.EmpresaSelecionada();
        q.ParamByName(QStringLiteral("ASSESSOR"))->AsFloat = NumEdit4->Value() != 0 ? assessor : 0;
        q.ParamByName(QStringLiteral("PROPRIETARIO"))->AsFloat = NumEdit5->Value() != 0 ? proprietario : 0;
        q.ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->AsFloat = especie.isNull() ? 0 : especie.toDouble();
        q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = NumEdit6->Value();
        q.ParamByName(QStringLiteral("DATA_INICIO"))->Value =
            inicio.isValid() ? QVariant(inicio.startOfDay()) : QVariant();
        q.ParamByName(QStringLiteral("DATA_FIM"))->Value =
            fim.isValid() ? QVariant(fim.startOfDay()) : QVariant();
        for (int i = 0; i < 4; ++i)
            q.ParamByName(QString::fromLatin1(datas[i]))->AsInteger = data == i ? 1 : 0;
        for (int i = 0; i < 6; ++i)
            q.ParamByName(QStringLiteral("SITUACAO%1").arg(i + 1))->AsString =
                situacoes[i].caixa->Checked() ? QString::fromLatin1(situacoes[i].situacao) : QString();
    }
    // Only the list opens now. The totals already have their text and parameters but stay closed
    // until AgendaTotais deals with them.
    principal.MainTable->Open();
    principal.AgendaTotais();
}

void TF_FaturamentoPesquisa::SpeedButton2Click()
{
    PesquisaEntidade(NumEdit4, kAssessor);
}

void TF_FaturamentoPesquisa::SpeedButton3Click()
{
    PesquisaEntidade(NumEdit5, kPecuarista);
}

// An empty or zero code means everyone and gives id 0. Any other code is looked up for name and
// id, then checked against the role's entity type; a refusal clears edit, caption and id.
void TF_FaturamentoPesquisa::SaiCodigo(ui::NumericEdit* codigo, ui::Label* nome, double& idEntidade,
                                       const QString& papel, const QString& mensagem)
{
    if (codigo->IsEmpty() || codigo->Value() == 0) {
        nome->SetCaption(QStringLiteral("<Todos>"));
        idEntidade = 0;
        return;
    }
    const QVariant valor = codigo->Value();
    nome->SetCaption(BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                QStringLiteral("CODIGO_ENTIDADE"), QString(), valor)
                         .toString());
    const QVariant id = BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                   QStringLiteral("CODIGO_ENTIDADE"), QString(), valor);
    idEntidade = id.isNull() ? 0 : id.toDouble();
    if (!Q_Tipo_Entidade->Active())
        PreparaConsultas();
    if (EntidadeDoTipo(idEntidade, Q_Tipo_Entidade->FieldByName(papel)->Value()))
        return;
    ui::MessageDlg(mensagem, ui::mtInformation, {ui::mbOK});
    codigo->Clear();
    nome->SetCaption(QString());
    idEntidade = 0;
    // Stops the exit: the edit keeps the focus.
    throw platform::Abort();
}

void TF_FaturamentoPesquisa::NumEdit4Exit()
{
    SaiCodigo(NumEdit4, Label6, assessor, kAssessor,
              QStringLiteral("O Código selecionado não é um assessor válido! "));
}

void TF_FaturamentoPesquisa::NumEdit5Exit()
{
    SaiCodigo(NumEdit5, Label7, proprietario, kPecuarista,
              QStringLiteral("O Código selecionado não é um pecuarista válido! "));
}

void TF_FaturamentoPesquisa::NumEdit4KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    (void)shift;
    if (key == Qt::Key_F3) {
        // Zeroing the key marks it as handled before the search button is clicked.
        key = 0;
        SpeedButton2->Click();
    }
}

void TF_FaturamentoPesquisa::NumEdit5KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    (void)shift;
    if (key == Qt::Key_F3) {
        key = 0;
        SpeedButton3->Click();
    }
}

void TF_FaturamentoPesquisa::TrazerTudo1Click()
{
    AbreAtalhosFaturamento(OrigemAtalhos::Pesquisa);
}
