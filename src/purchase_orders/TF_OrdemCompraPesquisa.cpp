/*
 * Turns the fields of the search panel into the filters of the order list. Leaving a code field
 * resolves the typed code to an entity id, kept in assessor or proprietario, and the search button
 * later reads those ids together with the dates, states and species. It writes the same conditions
 * and parameters into the list's main and totals queries and reopens both, so it needs
 * F_OrdemCompra to exist. A code of zero stands for no filter throughout.
 */
#include "purchase_orders/TF_OrdemCompraPesquisa.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompra.h"

QPointer<TF_OrdemCompraPesquisa> F_OrdemCompraPesquisa;

namespace {

// The two role names double as field names: SaiCodigo reads the column of Q_Tipo_Entidade that
// bears the role's name, so changing the text here breaks that lookup.
const QString kAssessor = QStringLiteral("Assessor");
const QString kPecuarista = QStringLiteral("Pecuarista");
const QString kPecuaristaInvalido = QStringLiteral("O Código selecionado não é um pecuarista válido! ");

// An empty edit becomes a null QDate, which lets callers test for a missing date with isValid().
QDate DataDe(const ui::DateEdit* edit)
{
    return edit->IsEmpty() ? QDate() : edit->Date();
}

// Zero counts as no code, because FormShow resets the fields to 0 rather than emptying them.
bool TemCodigo(const ui::NumericEdit* edit)
{
    return !edit->IsEmpty() && edit->Value() != 0;
}

// F3 in a code field runs its search button.
void F3Clica(int& key, ui::SpeedButton* botao)
{
    if (key != Qt::Key_F3)
        return;
    // Cleared before the click, so the key is already marked as handled when the search opens.
    key = 0;
    botao->Click();
}

} // namespace

TF_OrdemCompraPesquisa::TF_OrdemCompraPesquisa(QWidget* owner) : TCF_OrdemCompraPesquisa(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraPesquisa"));
    SetCaption(QStringLiteral("Pesquisa Ordem de Compra"));
    resize(420, 290);

    Label2->SetCaption(QStringLiteral("Pecuarista OC"));
    Label5 = new ui::Label(TabSheet1, QStringLiteral("Label5"), QStringLiteral("Pecuarista Nota"));
    Label5->SetBounds(8, 140, 100, 16);
    NumEdit1 = new ui::NumericEdit(TabSheet1, QStringLiteral("NumEdit1"));
    NumEdit1->DisplayFormat = QStringLiteral("0");
    NumEdit1->DecimalPlaces = 0;
    NumEdit1->SetValue(0);
    NumEdit1->SetBounds(8, 156, 80, 22);
    SpeedButton4 = new ui::SpeedButton(TabSheet1, QStringLiteral("SpeedButton4"), QStringLiteral("..."),
                                       QStringLiteral("Pesquisa proprietários"));
    SpeedButton4->SetBounds(90, 156, 24, 22);
    Label10 = new ui::Label(TabSheet1, QStringLiteral("Label10"), QString());
    Label10->SetBounds(120, 160, 270, 16);

    Q_EspecieGado = new db::Query(this);
    Q_EspecieGado->setObjectName(QStringLiteral("Q_EspecieGado"));
    // The extra row with id 0 sorts ahead of positive ids and matches the 0 that SpeedButton1Click
    // sends when no species is chosen.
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

    Q_Entidade = new db::Query(this);
    Q_Entidade->setObjectName(QStringLiteral("Q_Entidade"));
    Q_Entidade->SQL = QStringLiteral(R"(SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME
  FROM TARVO_VEN.ENTIDADE
 WHERE CODIGO_ENTIDADE = :ENTIDADE)");
    AddComponent(Q_Entidade, ui::ComponentKind::Query);

    // Pending, closed and received orders at first; the date range off, on the slaughter date.
    for (ui::CheckBox* c : {CheckBox4, CheckBox5, CheckBox6})
        c->SetChecked(false);
    CheckBox7->SetChecked(false);
    // Index 1 is ABATE in the datas array of SpeedButton1Click; the controls start disabled to
    // agree with the unticked CheckBox7.
    RadioGroup1->SetItemIndex(1);
    RadioGroup1->SetEnabled(false);
    DezoveDateTimeEdit1->SetEnabled(false);
    DezoveDateTimeEdit2->SetEnabled(false);

    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    Localizar1->OnClick = [this] { SpeedButton1->Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    NumEdit4->OnExit = [this] { NumEdit4Exit(); };
    NumEdit5->OnExit = [this] { NumEdit5Exit(); };
    NumEdit1->OnExit = [this] { NumEdit1Exit(); };
    NumEdit4->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit4KeyDown(key, shift); };
    NumEdit5->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit5KeyDown(key, shift); };
    NumEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(key, shift); };
    CheckBox7->OnClick = [this] { CheckBox7Click(); };
}

// Closing before opening forces a fresh read of the species, and the combo is reloaded last
// because its list comes from that query.
void TF_OrdemCompraPesquisa::PreparaConsultas()
{
    TCF_OrdemCompraPesquisa::PreparaConsultas();
    Q_EspecieGado->Close();
    Q_EspecieGado->Open();
    DBLookupComboBox1->ReloadList();
}

void TF_OrdemCompraPesquisa::FormShow()
{
    TCF_OrdemCompraPesquisa::FormShow();
    // An open Q_Tipo_Entidade is taken as the sign that the lookups are loaded, so showing the
    // panel again does not repeat the reads.
    if (!Q_Tipo_Entidade->Active())
        PreparaConsultas();
    const QDate hoje = QDate::currentDate();
    DezoveDateTimeEdit1->SetDate(hoje);
    DezoveDateTimeEdit2->SetDate(hoje);
    DBLookupComboBox1->SetKeyValue(0);
    // The ids in assessor and proprietario are not reset here; the search ignores them while their
    // code fields hold zero.
    for (ui::NumericEdit* e : {NumEdit4, NumEdit5, NumEdit1})
        e->SetValue(0);
    for (ui::Label* l : {Label6, Label7, Label10})
        l->SetCaption(QString());
    // With both codes back at zero neither producer field excludes the other, so both are freed.
    AlternaPecuarista(NumEdit1, SpeedButton4, true);
    AlternaPecuarista(NumEdit5, SpeedButton3, true);
}

void TF_OrdemCompraPesquisa::CheckBox7Click()
{
    const bool marcado = CheckBox7->Checked();
    RadioGroup1->SetEnabled(marcado);
    DezoveDateTimeEdit1->SetEnabled(marcado);
    DezoveDateTimeEdit2->SetEnabled(marcado);
    // Ticking proposes today for both ends; unticking passes a null date to both edits.
    const QDate data = marcado ? QDate::currentDate() : QDate();
    DezoveDateTimeEdit1->SetDate(data);
    DezoveDateTimeEdit2->SetDate(data);
}

// Applies the panel to the list. Both queries are closed, given their conditions and parameters,
// and opened after the loop, so the totals cover the same filter as the rows.
void TF_OrdemCompraPesquisa::SpeedButton1Click()
{
    if (!F_OrdemCompra)
        return;
    TF_OrdemCompra& lista = *F_OrdemCompra;
    const QDate inicio = DataDe(DezoveDateTimeEdit1);
    const QDate fim = DataDe(DezoveDateTimeEdit2);
    // The range counts only with both ends filled. With a start date but no end date, both
    // parameters fall back to the server's current date.
    const bool periodo = inicio.isValid() && fim.isValid();
    const QDate hoje = RetornaDataHoraServidor().date();
    // Stays -1 while the range is off, so no date column is flagged and CondicaoData receives a
    // null name.
    const int data = CheckBox7->Checked() ? RadioGroup1->ItemIndex() : -1;
    // Indexed by the radio group's item, and used both as the name given to CondicaoData and as
    // the name of the flag parameter. Order and spelling must therefore agree with the radio items
    // and with the SQL.
    const char* const datas[] = {"ORDEM_COMPRA", "ABATE", "FECHAMENTO", "EMISSAO"};
    const struct
    {
        ui::CheckBox* caixa;
        const char* situacao;
    } situacoes[] = {{CheckBox1, "PE"}, {CheckBox2, "FE"}, {CheckBox3, "RE"},
                     {CheckBox4, "AC"}, {CheckBox5, "AP"}, {CheckBox6, "CA"}};
    const QVariant especie = DBLookupComboBox1->Text().isEmpty() ? QVariant() : DBLookupComboBox1->KeyValue();
    const bool pecuaristaOC = TemCodigo(NumEdit5);
    const bool pecuaristaNota = TemCodigo(NumEdit1);

    const bool umaOrdem = TemCodigo(NumEdit6) && NumEdit6->Value() != 0;
    for (db::Query* q : {lista.MainTable, lista.Q_TotalOrdemCompra}) {
        q->Close();
        TF_OrdemCompra::CondicaoOrdem(*q, umaOrdem);
        TF_OrdemCompra::CondicaoData(*q, data >= 0 && data < 4 ? datas[data] : nullptr);
        auto p = [q](const char* nome) { return q->ParamByName(QString::fromLatin1(nome)); };
        p("EMPRESA")->AsFloat = lista.EmpresaLinha();
        p("ID_LINHA_PRODUCAO")->AsFloat = lista.LinhaProducao();
        p("ASSESSOR")->AsFloat = TemCodigo(NumEdit4) ? assessor : 0;
        // One id serves both producer fields, and PROPRIETARIO_NOTA tells the query which one it
        // came from. With NumEdit5 at 0 and NumEdit1 at 57, the id goes out with the flag at 1;
        // with a code in NumEdit5 the flag is 0.
        p("PROPRIETARIO")->AsFloat = pecuaristaOC || pecuaristaNota ? proprietario : 0;
        p("PROPRIETARIO_NOTA")->AsInteger = !pecuaristaOC && pecuaristaNota ? 1 : 0;
        p("ID_ESPECIE_GADO")->AsFloat = especie.isNull() ? 0 : especie.toDouble();
        p("ID_ORDEM_COMPRA_GADO")->AsFloat = TemCodigo(NumEdit6) ? NumEdit6->Value() : 0;
        p("DATA_INICIO")->AsDateTime = (periodo ? inicio : hoje).startOfDay();
        p("DATA_FIM")->AsDateTime = (periodo ? fim : hoje).startOfDay();
        // One flag per date column: index 2 sets FECHAMENTO to 1 and the other three to 0, while
        // -1 sets all four to 0.
        for (int i = 0; i < 4; ++i)
            p(datas[i])->AsInteger = data == i ? 1 : 0;
        // The position in situacoes gives the parameter number: CheckBox1 fills SITUACAO1 with PE,
        // CheckBox6 fills SITUACAO6 with CA. An unticked box sends an empty string.
        for (int i = 0; i < 6; ++i)
            q->ParamByName(QStringLiteral("SITUACAO%1").arg(i + 1))->AsString =
                situacoes[i].caixa->Checked() ? QString::fromLatin1(situacoes[i].situacao) : QString();
    }
    lista.MainTable->Open();
    lista.Q_TotalOrdemCompra->Open();
}

void TF_OrdemCompraPesquisa::SpeedButton2Click()
{
    PesquisaEntidade(NumEdit4, kAssessor);
}

void TF_OrdemCompraPesquisa::SpeedButton3Click()
{
    PesquisaEntidade(NumEdit5, kPecuarista);
}

void TF_OrdemCompraPesquisa::SpeedButton4Click()
{
    PesquisaEntidade(NumEdit1, kPecuarista);
}

bool TF_OrdemCompraPesquisa::SaiCodigo(ui::NumericEdit* codigo, ui::Label* nome, double& idEntidade,
                                       const QString& papel, const QString& mensagem)
{
    if (!TemCodigo(codigo)) {
        nome->SetCaption(QStringLiteral("<Todos>"));
        return true;
    }
    // The role's column is read from this query further down, so it has to be open first.
    if (!Q_Tipo_Entidade->Active())
        PreparaConsultas();
    Q_Entidade->Close();
    Q_Entidade->ParamByName(QStringLiteral("ENTIDADE"))->AsFloat = codigo->Value();
    Q_Entidade->Open();
    nome->SetCaption(Q_Entidade->FieldByName(QStringLiteral("NOME"))->AsString());
    // A code that matches no row gives id 0, and that value goes through the same role check.
    idEntidade =
        Q_Entidade->IsEmpty() ? 0 : Q_Entidade->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat();
    if (EntidadeDoTipo(idEntidade, Q_Tipo_Entidade->FieldByName(papel)->Value()))
        return true;
    ui::MessageDlg(mensagem, ui::mtInformation, {ui::mbOK});
    codigo->Clear();
    nome->SetCaption(QString());
    idEntidade = 0;
    return false;
}

// The search button follows its field, otherwise it could still fill a field that is disabled.
void TF_OrdemCompraPesquisa::AlternaPecuarista(ui::NumericEdit* outro, ui::SpeedButton* botaoOutro,
                                               bool habilita)
{
    outro->SetEnabled(habilita);
    botaoOutro->SetEnabled(habilita);
}

void TF_OrdemCompraPesquisa::NumEdit4Exit()
{
    if (!SaiCodigo(NumEdit4, Label6, assessor, kAssessor,
                   QStringLiteral("O Código selecionado não é um assessor válido! ")))
        throw platform::Abort(); // the focus stays in the field
}

void TF_OrdemCompraPesquisa::NumEdit5Exit()
{
    const bool aceito = SaiCodigo(NumEdit5, Label7, proprietario, kPecuarista, kPecuaristaInvalido);
    // A refused code leaves the field empty, so the other producer field is free again.
    AlternaPecuarista(NumEdit1, SpeedButton4, !aceito || !TemCodigo(NumEdit5));
    // Thrown last, because the other producer field must be switched before the exception leaves
    // the handler.
    if (!aceito)
        throw platform::Abort();
}

void TF_OrdemCompraPesquisa::NumEdit1Exit()
{
    // Writes the same proprietario as NumEdit5Exit, which works because an accepted code in one
    // field disables the other.
    const bool aceito = SaiCodigo(NumEdit1, Label10, proprietario, kPecuarista, kPecuaristaInvalido);
    AlternaPecuarista(NumEdit5, SpeedButton3, !aceito || !TemCodigo(NumEdit1));
    if (!aceito)
        throw platform::Abort();
}

void TF_OrdemCompraPesquisa::NumEdit4KeyDown(int& key, Qt::KeyboardModifiers)
{
    F3Clica(key, SpeedButton2);
}

void TF_OrdemCompraPesquisa::NumEdit5KeyDown(int& key, Qt::KeyboardModifiers)
{
    F3Clica(key, SpeedButton3);
}

void TF_OrdemCompraPesquisa::NumEdit1KeyDown(int& key, Qt::KeyboardModifiers)
{
    F3Clica(key, SpeedButton4);
}
