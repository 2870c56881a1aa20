// The two tax pages of the detail window: the ICMS and IPI lines grouped by nature of operation, with
// their dialog kept for the window's life, and every other tax of the invoice (IRRF, INSS, Funrural,
// CSLL and the company's own country's), with a dialog per action. Most lines come from the tax
// package; its blocks run in one unit of work with the header saved before them.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaDetalheOutraTributacao.h"
#include "entry_invoices/TF_NotaEntradaDetalheTributacao.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QLocale>
#include <algorithm>

using namespace nota_entrada_detalhe;

namespace {

// Indexed by CODIGO_TIPO_TRIBUTACAO minus 1, so the order must follow the codes: 1 is "Tributado"
// and 5 is "Substituição Tributária".
const char* const kTributacoes[] = {"Tributado", "Isentas", "Outras", "Diferença", "Substituição Tributária"};

// Makes one text button of the action row, 90 wide. Callers step x by 94 (4, 98, 192), which
// leaves a gap of 4, and SpeedButton27 continues the row at 286.
ui::SpeedButton* acao(QWidget* pai, const char* nome, const char* texto, int x)
{
    auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QString::fromUtf8(texto),
                                  QString::fromUtf8(texto));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->SetBounds(x, 4, 90, 24);
    return b;
}

// The nature typed in the combo as a number, as codes are typed here ("1.101" or "1101").
double CodigoNatureza(const QString& texto)
{
    // The Brazilian locale treats the dot as a thousands separator, which is why "1.101" and
    // "1101" both give 1101.
    return TextoParaValor(texto, 0, QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// Draws the key from the database sequence while the row is still being typed, so the row has its
// identity before it is written.
QVariant Chave(const char* sequence)
{
    return ProximoSequencial(QString::fromLatin1(sequence));
}

} // namespace

// --- building ----------------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::MontaConsultasTributacao()
{
    // Both tax queries write to TRIBUTACAO_ENTRADA, each through its own update object. UpdateSQL2
    // serves the ICMS/IPI lines and saves the base reduction, the notes and the calculated tax as
    // well. A column missing from these statements is not stored, even if the query shows it.
    UpdateSQL2 = new db::UpdateSql(this);
    UpdateSQL2->setObjectName(QStringLiteral("UpdateSQL2"));
    UpdateSQL2->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA
  (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,
   CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, REDUCAO_BASE_ICMS, ALIQUOTA_ICMS_CORRESP,
   OBSERVACOES, ID_TRIBUTACAO_BASE, IMPOSTO_CALCULADO)
VALUES
  (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO, :CODIGO_TIPO_TRIBUTACAO,
   :CODIGO_NATUREZA_OPERACAO, :BASE_CALCULO, :ALIQUOTA, :IMPOSTO_CREDITADO, :REDUCAO_BASE_ICMS, :ALIQUOTA_ICMS_CORRESP,
   :OBSERVACOES, :ID_TRIBUTACAO_BASE, :IMPOSTO_CALCULADO))");
    UpdateSQL2->ModifySQL = QStringLiteral(R"(UPDATE TARVO_MAT.TRIBUTACAO_ENTRADA
   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO,
       CODIGO_TIPO_TRIBUTACAO = :CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,
       BASE_CALCULO = :BASE_CALCULO, ALIQUOTA = :ALIQUOTA, IMPOSTO_CREDITADO = :IMPOSTO_CREDITADO,
       REDUCAO_BASE_ICMS = :REDUCAO_BASE_ICMS, ALIQUOTA_ICMS_CORRESP = :ALIQUOTA_ICMS_CORRESP,
       OBSERVACOES = :OBSERVACOES, ID_TRIBUTACAO_BASE = :ID_TRIBUTACAO_BASE, IMPOSTO_CALCULADO = :IMPOSTO_CALCULADO
 WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA)");
    UpdateSQL2->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = "
                       ":OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA");
    // With cached updates a posted row waits in the query until the updates are applied; the
    // statements above do not run on Post itself.
    Q_Tributacao->CachedUpdates = true;
    Q_Tributacao->UpdateObject = UpdateSQL2;
    Q_Tributacao->AfterInsert = [this](db::Query&) { Q_TributacaoAfterInsert(); };
    Q_Tributacao->BeforePost = [this](db::Query&) { Q_TributacaoBeforePost(); };

    Upd_Outra_Tributacao = new db::UpdateSql(this);
    Upd_Outra_Tributacao->setObjectName(QStringLiteral("Upd_Outra_Tributacao"));
    // The other taxes have no taxation type to choose, so the insert fixes it at 1 and the update
    // leaves it alone. NVL turns amounts left blank into 0.
    Upd_Outra_Tributacao->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA
  (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,
   CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)
VALUES
  (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO, 1,
   :CODIGO_NATUREZA_OPERACAO, NVL(:BASE_CALCULO, 0), NVL(:ALIQUOTA, 0), NVL(:IMPOSTO_CREDITADO, 0)))");
    Upd_Outra_Tributacao->ModifySQL = QStringLiteral(R"(UPDATE TARVO_MAT.TRIBUTACAO_ENTRADA
   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO,
       BASE_CALCULO = NVL(:BASE_CALCULO, 0), ALIQUOTA = NVL(:ALIQUOTA, 0),
       IMPOSTO_CREDITADO = NVL(:IMPOSTO_CREDITADO, 0)
 WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA)");
    Upd_Outra_Tributacao->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = "
                       ":OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA");
    Q_Outra_Tributacao->CachedUpdates = true;
    Q_Outra_Tributacao->UpdateObject = Upd_Outra_Tributacao;
    Q_Outra_Tributacao->AfterInsert = [this](db::Query&) { Q_Outra_TributacaoAfterInsert(); };
    Q_Outra_Tributacao->BeforePost = [this](db::Query&) { Q_Outra_TributacaoBeforePost(); };
    Q_Outra_Tributacao->AfterScroll = [this](db::Query&) { Q_Outra_TributacaoAfterScroll(); };
    // Opening runs the same handler as scrolling, so the buttons match the first row, or the empty
    // list, right from the start.
    Q_Outra_Tributacao->AfterOpen = [this](db::Query&) { Q_Outra_TributacaoAfterScroll(); };
}

// Connects the two tax pages. The tab sheets, the buttons 16 to 19 and 27, the popup menus, the
// grids and the tax queries must exist before this is called, since it uses them directly.
void TF_NotaEntradaDetalhe::MontaPaginasTributacao()
{
    MontaConsultasTributacao();

    // "Tributação ICMS/IPI": the nature the lines are typed under, beside the actions.
    auto* titulo =
        new ui::Label(TabSheet3, QStringLiteral("LabelNatureza"), QStringLiteral("Natureza Operação"));
    // At least 120 wide from 384, so at that width the label ends at 504, just before the combo at
    // 508.
    titulo->SetBounds(384, 8, std::max(120, titulo->sizeHint().width()), 16);
    Edit1 = new ui::ComboBox(TabSheet3, QStringLiteral("Edit1"));
    // The drop-down style lets the user type a nature the invoice does not use yet; the list
    // offers just the ones already on its lines.
    Edit1->SetStyle(ui::ComboStyle::csDropDown);
    Edit1->SetBounds(508, 4, 84, 24);
    SpeedButton7 = new ui::SpeedButton(TabSheet3, QStringLiteral("SpeedButton7"), QStringLiteral("..."),
                                       QStringLiteral("Consulta Natureza Operação"));
    SpeedButton7->SetBounds(594, 4, 24, 24);
    LabelNaturezaOperacao = new ui::Label(TabSheet3, QStringLiteral("LabelNaturezaOperacao"));
    LabelNaturezaOperacao->SetBounds(624, 8, 280, 16);
    SpeedButton16->OnClick = [this] { SpeedButton16Click(); };
    SpeedButton17->OnClick = [this] { SpeedButton17Click(); };
    SpeedButton18->OnClick = [this] { SpeedButton18Click(); };
    SpeedButton19->OnClick = [this] { SpeedButton19Click(); };
    // The menu entries share the handlers of the buttons, so whatever a handler checks holds for
    // both ways in.
    Adiciona2->OnClick = [this] { SpeedButton16Click(); };
    Modifica2->OnClick = [this] { SpeedButton17Click(); };
    Exclui2->OnClick = [this] { SpeedButton18Click(); };
    Executa1->OnClick = [this] { SpeedButton19Click(); };
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    TeclaPesquisa(Edit1, SpeedButton7, false);
    Edit1->OnExit = [this] { Edit1Exit(); };
    DBGridTributacao->OnDblClick = [this] { SpeedButton17Click(); };
    DBGridTributacao->OnCellClick = [this](ui::Column&) { DBGridTributacaoCellClick(); };

    // "Outras Tributações".
    SpeedButton20 = acao(TabSheet4, "SpeedButton20", "Adiciona", 4);
    SpeedButton21 = acao(TabSheet4, "SpeedButton21", "Modifica", 98);
    SpeedButton22 = acao(TabSheet4, "SpeedButton22", "Exclui", 192);
    SpeedButton27->move(286, 4);
    const AcaoTributo acoes[] = {AcaoTributo::Adiciona, AcaoTributo::Modifica, AcaoTributo::Exclui};
    const QList<ui::MenuItem*> entradas = PopupMenu6->Items();
    ui::SpeedButton* const botoes[] = {SpeedButton20, SpeedButton21, SpeedButton22};
    // Menu entries are matched to actions by position, so the menu must keep the order add,
    // modify, delete. The size test allows for a shorter menu. The action is copied into each
    // lambda because the loop variable is gone by the time of the click.
    for (int i = 0; i < 3; ++i) {
        const AcaoTributo qual = acoes[i];
        botoes[i]->OnClick = [this, qual] { SpeedButton20Click(qual); };
        if (i < entradas.size())
            entradas[i]->OnClick = [this, qual] { SpeedButton20Click(qual); };
    }
    DBGridOutraTributacao->OnDblClick = [this] {
        // SpeedButton20Click tests the add button alone, so the double click has to check the
        // modify button here; otherwise it would open a line that Q_Outra_TributacaoAfterScroll
        // has locked.
        if (SpeedButton21->Enabled())
            SpeedButton20Click(AcaoTributo::Modifica);
    };
    SpeedButton27->OnClick = [this] { SpeedButton27Click(); };

    PageControl1->OnChange = [this] { PageControl1Change(); };

    // One instance serves all the ICMS/IPI actions and stays bound to DS_Tributacao, unlike the
    // other taxes' dialog, which UsaELibera handles per action.
    DialogoTributacao = ui::CreateForm<TF_NotaEntradaDetalheTributacao>(this);
    DialogoTributacao->Vincula(DS_Tributacao);
}

// --- nature of operation -----------------------------------------------------------------------------

QString TF_NotaEntradaDetalhe::NaturezaDigitada() const
{
    // "0" stands for no nature chosen; callers compare with it before validating or storing a
    // code.
    const QString texto = Edit1->Text().trimmed();
    return texto.isEmpty() ? QStringLiteral("0") : texto;
}

QVariant TF_NotaEntradaDetalhe::CodigoPais() const
{
    // Uses the country the tax list was opened with, so the check in Q_Outra_TributacaoBeforePost
    // goes by the same country as the list on the screen.
    return Q_Outra_Tributacao->ParamByName(QStringLiteral("CODIGO_PAIS"))->Value();
}

void TF_NotaEntradaDetalhe::PreencheNaturezas()
{
    // Reads the stored lines of both tax pages, as they share the table; a nature on a line not
    // yet written does not appear.
    auto naturezas = ConsultaAberta(
        QStringLiteral(R"(SELECT /*PRG# 3337*/ DISTINCT CODIGO_NATUREZA_OPERACAO
  FROM TARVO_MAT.TRIBUTACAO_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND CODIGO_NATUREZA_OPERACAO IS NOT NULL
 ORDER BY CODIGO_NATUREZA_OPERACAO)"),
        {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), Campo("SEQUENCIAL_NOTA_ENTRADA")->Value()}});
    QStringList lista;
    for (naturezas->First(); !naturezas->Eof(); naturezas->Next())
        lista << naturezas->Fields(0)->AsString();
    // The text is put back after the items are replaced, so refreshing the list does not lose what
    // the user typed.
    const QString atual = Edit1->Text();
    Edit1->SetItems(lista);
    Edit1->SetText(atual);
}

// Checks the typed nature against the states of the entity and the company. It shows the message
// and returns false; stopping the action is left to the caller.
bool TF_NotaEntradaDetalhe::ValidaNaturezaOperacao()
{
    const QString ufEntidade =
        RetornaUFEntidade(Campo("ID_ENTIDADE")->Value(), Campo("ID_PROPRIEDADE_RURAL")->Value());
    const QString ufEmpresa = RetornaUFEmpresa(Campo("CODIGO_EMPRESA")->Value());
    auto natureza =
        ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ TIPO_NATUREZA, DESCRICAO NOME
  FROM TARVO_MAT.NATUREZA_OPERACAO
 WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO
   AND OPERACAO = 'E')"),
                       {{QStringLiteral("CODIGO_NATUREZA_OPERACAO"), CodigoNatureza(NaturezaDigitada())}});
    auto erro = [](const char* texto) {
        ui::MessageDlg(QString::fromUtf8(texto), ui::mtError, {ui::mbOK});
        return false;
    };
    // The query is limited to OPERACAO 'E', so a code registered for another operation is also
    // reported as nonexistent.
    if (natureza->IsEmpty())
        return erro("Natureza de Operação inexistente !");
    const QString tipo = natureza->FieldByName(QStringLiteral("TIPO_NATUREZA"))->AsString().trimmed();
    // Equal states need type DE: SP with SP accepts just DE. An entity in EX needs EI, and two
    // different states, such as SP and MG, need FE.
    if (ufEntidade == ufEmpresa && tipo != QLatin1String("DE"))
        return erro("Não pode utilizar esta Natureza de Operação, pois não é de Dentro do Estado!");
    if (ufEntidade == QLatin1String("EX") && tipo != QLatin1String("EI"))
        return erro("Não pode utilizar esta Natureza de Operação, pois não é Exportação/Importação !");
    // EX is left out here because it also differs from the company's state and the test above has
    // already dealt with it.
    if (ufEntidade != ufEmpresa && tipo != QLatin1String("FE") && ufEntidade != QLatin1String("EX"))
        return erro("Não pode utilizar esta Natureza de Operação, pois não é Fora do Estado!");
    return true;
}

void TF_NotaEntradaDetalhe::SpeedButton7Click()
{
    const QString ufEntidade =
        RetornaUFEntidade(Campo("ID_ENTIDADE")->Value(), Campo("ID_PROPRIEDADE_RURAL")->Value());
    QString sql =
        QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO "Nome", CODIGO_NATUREZA_OPERACAO "Código Natureza"
  FROM TARVO_MAT.NATUREZA_OPERACAO
 WHERE OPERACAO = 'E')");
    QVariantMap parametros;
    // Without a known state for the entity the search is not narrowed. The condition and its
    // parameter are added together, so the SQL and the map always agree.
    if (!ufEntidade.isEmpty()) {
        sql += QStringLiteral("\n   AND TIPO_NATUREZA = :TIPO_NATUREZA");
        parametros.insert(QStringLiteral("TIPO_NATUREZA"),
                          ufEntidade == RetornaUFEmpresa(Campo("CODIGO_EMPRESA")->Value())
                              ? QStringLiteral("DE")
                              : QStringLiteral("FE"));
    }
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgSingle, QString(), parametros);
    if (escolha.isNull())
        return;
    Edit1->SetText(escolha.toString());
    // Setting the text from code does not count as leaving the combo, so the validation, the
    // description and the recalculation are started by hand.
    Edit1Exit();
}

// Besides handling the combo's exit, this refreshes the ICMS/IPI page after a page change, a
// deletion or a generation. It validates the nature, sets the buttons and then recalculates the
// other taxes, so calling it can write to the database.
void TF_NotaEntradaDetalhe::Edit1Exit()
{
    if (Edit1->Text().trimmed().isEmpty())
        Edit1->SetText(QStringLiteral("0"));
    if (NaturezaDigitada() != QLatin1String("0")) {
        if (!ValidaNaturezaOperacao()) {
            if (Edit1->CanFocus())
                Edit1->SetFocus();
            // The message has already been shown, so the silent Abort just stops the work,
            // including that of a caller such as PageControl1Change, while the focus goes back to
            // the combo.
            throw platform::Abort();
        }
        auto nome = ConsultaAberta(
            QStringLiteral("SELECT /*PRG# 3337*/ DESCRICAO FROM TARVO_MAT.NATUREZA_OPERACAO "
                           "WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO"),
            {{QStringLiteral("CODIGO_NATUREZA_OPERACAO"), CodigoNatureza(NaturezaDigitada())}});
        LabelNaturezaOperacao->SetCaption(nome->IsEmpty() ? QString() : nome->Fields(0)->AsString());
    }

    const bool emiteNfe = utiliza_nfe == 1;
    if (somente_leitura) {
        // The read-only showing switched the actions off; a page change must not switch them on.
    } else if (!Q_Tributacao->Active() || Q_Tributacao->IsEmpty() || Q_Tributacao->Eof() || emiteNfe) {
        // Adding is allowed outside editing for a company without NF-e. While editing it also
        // needs an open settlement and a service invoice not yet printed. With NF-e it is always
        // off.
        bool adiciona = true;
        if (Editando() || emiteNfe)
            adiciona = !AcertoEncerrado() && !servico_impressa && !emiteNfe;
        SpeedButton16->SetEnabled(adiciona);
        Adiciona2->SetEnabled(adiciona);
        SpeedButton17->SetEnabled(false);
        Modifica2->SetEnabled(false);
    } else {
        // With a line present just the modify actions are switched on; the add actions keep the
        // state they had.
        SpeedButton17->SetEnabled(true);
        Modifica2->SetEnabled(true);
    }

    // Both totals must be above zero, so an invoice still being filled in does not start the tax
    // package.
    if (Campo("TOTAL_PRODUTOS")->AsFloat() > 0 && Campo("VALOR_TOTAL")->AsFloat() > 0)
        calcula_outras_tributacoes(Campo("SEQUENCIAL_NOTA_ENTRADA")->Value());
}

// --- page change and the grid's nature -----------------------------------------------------------------

void TF_NotaEntradaDetalhe::PageControl1Change()
{
    // Reopens the query of the page being shown, so the items or settlements are fresh each time.
    // The tax queries are not reopened here, but the steps further down may do it.
    ui::TabSheet* pagina = PageControl1->ActivePage();
    if (pagina == TabSheet2)
        ReabreConsultaDaNota(Q_ItemNota);
    else if (pagina == TabSheet5)
        ReabreConsultaDaNota(Q_ItemEspecieNota);
    else if (pagina == TabSheet6)
        ReabreConsultaDaNota(Q_Acerto);

    // Must come before the combo's text is set from the current line, since it rebuilds the list
    // and restores the old text.
    PreencheNaturezas();

    if (pagina == TabSheet3) {
        // The combo follows the grid's current line, so the validation in Edit1Exit works on that
        // line's nature.
        if (Q_Tributacao->Active() && !Q_Tributacao->IsEmpty())
            Edit1->SetText(Q_Tributacao->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->AsString());
        Edit1Exit();
    } else if (pagina == TabSheet4) {
        // Generates just when the tax list is empty, so opening the page again does not redo lines
        // that are already there.
        if (ConfigIgual("integracao_INAC", 1) && Q_Outra_Tributacao->Active() &&
            Q_Outra_Tributacao->IsEmpty())
            GeraTributacaoINAC();
    }
}

void TF_NotaEntradaDetalhe::DBGridTributacaoCellClick()
{
    if (!Q_Tributacao->Active() || Q_Tributacao->IsEmpty())
        return;
    // A click on a line with the nature already in the combo does nothing, which spares the
    // queries and the recalculation that PageControl1Change would run.
    if (Q_Tributacao->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->AsString() !=
        Edit1->Text().trimmed())
        PageControl1Change();
}

// --- ICMS/IPI actions ------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton16Click()
{
    // Checked here too because the menu entry calls the same handler.
    if (!SpeedButton16->Enabled())
        return;
    // The header is saved first because the new line stores the invoice's key.
    GravaCabecalho();
    DialogoTributacao->setEnabled(true);
    DialogoTributacao->NovoRegistro(*Q_Tributacao);
}

void TF_NotaEntradaDetalhe::SpeedButton17Click()
{
    if (!SpeedButton17->Enabled() || !Q_Tributacao->Active() || Q_Tributacao->IsEmpty())
        return;
    // Just a header still being inserted has to be saved before the change; an existing invoice
    // already has its row.
    if (MainTable->State() == db::DataSetState::Insert)
        GravaCabecalho();
    DialogoTributacao->AlteraRegistro(*Q_Tributacao);
    // The edit may have changed the line's nature, so the list, the combo and the taxes are
    // brought up to date.
    PageControl1Change();
}

void TF_NotaEntradaDetalhe::SpeedButton18Click()
{
    if (!SpeedButton18->Enabled() || !Q_Tributacao->Active() || Q_Tributacao->IsEmpty())
        return;
    GravaCabecalho();
    DialogoTributacao->ExcluiRegistro(*Q_Tributacao);
    Edit1Exit();
}

void TF_NotaEntradaDetalhe::SpeedButton19Click()
{
    // Passes 1 when the page of species items is visible and 0 otherwise.
    TrabalhoDaNota([this] { GerarTributacao(TabSheet5->TabVisible() ? 1 : 0); }, true);
    // The lines are generated in the database, so the query must be read again before Edit1Exit
    // looks at whether it is empty.
    ReabreConsultaDaNota(Q_Tributacao);
    Edit1Exit();
}

void TF_NotaEntradaDetalhe::Q_TributacaoAfterInsert()
{
    db::Query& q = *Q_Tributacao;
    q.FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"))->Value =
        Chave("TARVO_MAT.SQ_TRIBUTACAO_ENTRADA");
    q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    // Zeros rather than nulls, because the insert of UpdateSQL2 passes these amounts on without an
    // NVL.
    for (const char* campo :
         {"ALIQUOTA", "IMPOSTO_CREDITADO", "BASE_CALCULO", "REDUCAO_BASE_ICMS", "IMPOSTO_CALCULADO"})
        q.FieldByName(QString::fromLatin1(campo))->AsFloat = 0;
}

void TF_NotaEntradaDetalhe::Q_TributacaoBeforePost()
{
    // Validated again at this point because the nature comes from the combo, which the dialog does
    // not control. Abort stops the post, so the row is not accepted with a nature that fails the
    // check.
    if (!ValidaNaturezaOperacao()) {
        if (Edit1->CanFocus())
            Edit1->SetFocus();
        throw platform::Abort();
    }
    db::Query& q = *Q_Tributacao;
    q.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->AsFloat = CodigoNatureza(NaturezaDigitada());
    // The description, TRIBUTACAO and TIPO_IMPOSTO are not among the columns UpdateSQL2 writes;
    // they are filled so the row shows its texts without reopening the query.
    q.FieldByName(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"))->AsString = LabelNaturezaOperacao->Caption();
    const int tributacao = q.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))->AsInteger();
    // The range test protects the array index; a code outside 1 to 5 leaves the text unchanged.
    if (tributacao >= 1 && tributacao <= 5)
        q.FieldByName(QStringLiteral("TRIBUTACAO"))->AsString =
            QString::fromUtf8(kTributacoes[tributacao - 1]);
    // Code 1 is shown as ICMS and any other code as IPI.
    q.FieldByName(QStringLiteral("TIPO_IMPOSTO"))->AsString =
        q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->AsInteger() == 1 ? QStringLiteral("ICMS")
                                                                               : QStringLiteral("IPI");
}

// --- other taxes --------------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::SpeedButton20Click(AcaoTributo acao)
{
    GravaCabecalho();
    const bool temLinha = Q_Outra_Tributacao->Active() && !Q_Outra_Tributacao->IsEmpty();
    // Adding works on an empty list, while modifying and deleting need a current line. The add
    // button's state gates all three actions.
    if (SpeedButton20->Enabled() && (acao == AcaoTributo::Adiciona || temLinha)) {
        UsaELibera(F_NotaEntradaDetalheOutraTributacao, this,
                   [this, acao](TF_NotaEntradaDetalheOutraTributacao& d) {
                       d.Vincula(*this);
                       switch (acao) {
                       case AcaoTributo::Adiciona:
                           d.NovoRegistro(*Q_Outra_Tributacao);
                           break;
                       case AcaoTributo::Modifica:
                           d.AlteraRegistro(*Q_Outra_Tributacao);
                           break;
                       case AcaoTributo::Exclui:
                           d.ExcluiRegistro(*Q_Outra_Tributacao);
                           break;
                       }
                   });
    }
    // Runs whether or not the dialog was opened, so the list always ends up showing what is
    // stored.
    ReabreOutraTributacao();
}

void TF_NotaEntradaDetalhe::Q_Outra_TributacaoAfterInsert()
{
    db::Query& q = *Q_Outra_Tributacao;
    q.FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"))->Value =
        Chave("TARVO_MAT.SQ_TRIBUTACAO_ENTRADA");
    q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    // With no nature chosen the field is left as it is, rather than storing 0 as if it were a
    // code.
    if (NaturezaDigitada() != QLatin1String("0"))
        q.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->AsFloat =
            CodigoNatureza(NaturezaDigitada());
}

void TF_NotaEntradaDetalhe::Q_Outra_TributacaoBeforePost()
{
    db::Query& q = *Q_Outra_Tributacao;
    const int tipo = q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->AsInteger();
    // Taxes whose amount is typed keep it; for the rest it is worked out from rate and base: 1.5
    // percent of 2000 gives 30. An amount typed for one of those is replaced.
    if (!ImpostoComValorDigitado(tipo))
        q.FieldByName(QStringLiteral("IMPOSTO_CREDITADO"))->AsFloat =
            q.FieldByName(QStringLiteral("ALIQUOTA"))->AsFloat() / 100 *
            q.FieldByName(QStringLiteral("BASE_CALCULO"))->AsFloat();
    // Counts the tax type when it is marked for entry and linked to the invoice's country. Zero
    // means one of the two is missing and the row is refused.
    auto valido = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ COUNT(*)
  FROM TARVO_FIS.TIPO_IMPOSTO T
  JOIN TARVO_FIS.PAIS_TIPO_IMPOSTO PT ON PT.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO
  JOIN TARVO_FIS.PAIS P ON P.ID_PAIS = PT.ID_PAIS
 WHERE T.CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO
   AND T.ENTRADA = 1
   AND P.CODIGO_PAIS = :CODIGO_PAIS)"),
                                 {{QStringLiteral("CODIGO_TIPO_IMPOSTO"),
                                   q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->Value()},
                                  {QStringLiteral("CODIGO_PAIS"), CodigoPais()}});
    if (valido->Fields(0)->AsInteger() == 0)
        Recusa(QStringLiteral("Tipo imposto inválido !"));
}

void TF_NotaEntradaDetalhe::Q_Outra_TributacaoAfterScroll()
{
    // An NF-e company's automatic lines belong to the tax settings.
    if (somente_leitura)
        return;
    // True just for a company that issues NF-e, on a row whose ORIGEM is "A"; an empty list leaves
    // the actions enabled.
    const bool automatica =
        utiliza_nfe == 1 && !Q_Outra_Tributacao->IsEmpty() &&
        Q_Outra_Tributacao->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A");
    const QList<ui::MenuItem*> entradas = PopupMenu6->Items();
    SpeedButton21->SetEnabled(!automatica);
    SpeedButton22->SetEnabled(!automatica);
    // Starts at 1 because entry 0 is the add action, which does not depend on the current line.
    for (int i = 1; i < 3 && i < entradas.size(); ++i)
        entradas[i]->SetEnabled(!automatica);
}

// --- generated taxes --------------------------------------------------------------------------------

void TF_NotaEntradaDetalhe::calcula_outras_tributacoes(const QVariant& sequencial_nota_entrada)
{
    // Repeats part of the test in Edit1Exit so that a call from elsewhere also leaves an invoice
    // without value alone.
    if (Campo("VALOR_TOTAL")->AsFloat() <= 0)
        return;
    db::Query bloco;
    // The local query uses the header's database, so the package works on the same connection
    // settings as the invoice.
    bloco.DatabaseName = MainTable->DatabaseName;
    bloco.SQL = QStringLiteral(
        "begin tarvo_mat.pkg_tributacao_entrada.calcula_outros_impostos(:sequencial_nota_entrada); end;");
    bloco.ParamByName(QStringLiteral("sequencial_nota_entrada"))->Value = sequencial_nota_entrada;
    TrabalhoDaNota([&bloco] { bloco.ExecSQL(); }, true);
    // The order matters: the package changes the tax lines, and CalculaValores takes their total
    // from the open query, so reopening it later would leave the header with the old taxes.
    ReabreOutraTributacao();
    ReabreConsultaDaNota(Q_Acerto);
    CalculaValores();
}

void TF_NotaEntradaDetalhe::GeraTributacaoINAC()
{
    // A new invoice not stored yet has nothing to generate from.
    if (!NotaGravada())
        return;
    // The invoice's key is set on each call, as the same query object is reused for whichever
    // invoice is showing.
    Q_TributacaoUruguai->ParamByName(QStringLiteral("p_sequencial_nota_entrada"))->Value =
        Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    TrabalhoDaNota([this] { Q_TributacaoUruguai->ExecSQL(); }, false);
    // The new lines are read before the totals, for the same reason as in
    // calcula_outras_tributacoes.
    ReabreOutraTributacao();
    CalculaValores();
}

void TF_NotaEntradaDetalhe::SpeedButton27Click()
{
    // The button generates on request, without the tests for the setting and the empty list that
    // PageControl1Change makes; the check for a stored invoice still applies.
    GeraTributacaoINAC();
}
