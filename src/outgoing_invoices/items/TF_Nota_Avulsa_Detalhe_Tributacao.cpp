/*
 * Drives the window where one tax line of a note is typed in. Vincula has to come first: it ties
 * the controls to the tax lines and hands over the header window and the query for the recipient's
 * state. A code typed or picked from a search takes the same path, because the search buttons
 * write it into the row and then call the exit handler, which fills in the name beside it. The
 * chosen "Tipo" decides which amounts stay open, and a rate on a base gives the tax.
 */
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Tributacao.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QRadioButton>

QPointer<TF_Nota_Avulsa_Detalhe_Tributacao> F_Nota_Avulsa_Detalhe_Tributacao;

namespace {

// A stored value of CODIGO_TIPO_TRIBUTACAO, while the three below are positions in the radio
// group, counted from 0. Sharing the number 1 with kIsentas means nothing: stored 1 is item 0, and
// item 1 is stored as 2.
constexpr int kTributado = 1;
constexpr int kIsentas = 1;      // item of the "Tipo" group
constexpr int kOutras = 2;       // item
constexpr int kSubstituicao = 3; // item

} // namespace

// The rate is a percentage, so rounding the raw product to a whole number rounds the tax to cents.
// A rate of 18 on a base of 1234.56 gives 22222.08, which rounds to 22222 and returns 222.22.
double ImpostoDebitado(double aliquota, double base)
{
    return ArredondaCasas(aliquota * base, 0) / 100;
}

TF_Nota_Avulsa_Detalhe_Tributacao::TF_Nota_Avulsa_Detalhe_Tributacao(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Tributacao"));
    SetCaption(QStringLiteral("Tributação Nota Avulsa"));
    resize(560, 330);
    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);
    const auto rotulo = [corpo](const char* nome, const char* texto, int x, int y, int w) {
        auto* l = new ui::Label(corpo, QString::fromLatin1(nome), QString::fromUtf8(texto));
        l->SetBounds(x, y, w, 16);
        return l;
    };
    const auto edicao = [corpo](const char* nome, int x, int y, int w) {
        auto* e = new ui::DBEdit(corpo, QString::fromLatin1(nome));
        e->SetBounds(x, y, w, 24);
        return e;
    };
    const auto pesquisa = [corpo](const char* nome, int x, int y) {
        auto* b = new ui::SpeedButton(corpo, QString::fromLatin1(nome), QStringLiteral("..."));
        b->SetBounds(x, y, 24, 24);
        b->SetTabStop(false);
        return b;
    };
    const auto nome = [corpo](const char* n, int x, int y) {
        auto* t = new ui::DBText(corpo, QString::fromLatin1(n));
        t->SetBounds(x, y + 4, 420, 16);
        return t;
    };
    rotulo("lbl_DBEdit1", "Natureza Operação", 8, 8, 200);
    DBEdit1 = edicao("DBEdit1", 8, 24, 90);
    b_nop = pesquisa("b_nop", 100, 24);
    DBText1 = nome("DBText1", 130, 24);
    rotulo("lbl_DBEdit3", "Imposto", 8, 54, 200);
    DBEdit3 = edicao("DBEdit3", 8, 70, 90);
    b_imposto = pesquisa("b_imposto", 100, 70);
    DBText3 = nome("DBText3", 130, 70);
    DezoveDBRadioGroup2 = new ui::DBRadioGroup(corpo, QStringLiteral("DezoveDBRadioGroup2"), QStringLiteral("Tipo"));
    DezoveDBRadioGroup2->SetItems({QStringLiteral("Tributado"), QStringLiteral("Isentas"), QStringLiteral("Outras"),
                                   QStringLiteral("Substituição Tributária")});
    // Stored codes, in the order of the captions. The last item, at position 3, is stored as 5, so
    // a position can't be turned into a code by adding one.
    DezoveDBRadioGroup2->SetValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")});
    DezoveDBRadioGroup2->SetColumns(4);
    DezoveDBRadioGroup2->SetBounds(8, 102, 536, 58);
    lblBase = rotulo("lbl_DBEdit4", "Base Cálculo", 8, 168, 120);
    DBEdit4 = edicao("DBEdit4", 8, 184, 120);
    rotulo("lbl_DBEdit5", "Alíquota", 136, 168, 80);
    DBEdit5 = edicao("DBEdit5", 136, 184, 70);
    rotulo("lbl_DBEdit5_pc", "%", 208, 188, 14);
    rotulo("lbl_DBEdit2", "Valor", 228, 168, 120);
    DBEdit2 = edicao("DBEdit2", 228, 184, 120);
    rotulo("lbl_DBEdit6", "Alíquota Correspondente", 356, 168, 180);
    DBEdit6 = edicao("DBEdit6", 356, 184, 70);
    rotulo("lbl_DBEdit6_pc", "%", 428, 188, 14);
    rotulo("lbl_DBEdit7", "Observações", 8, 216, 200);
    DBEdit7 = edicao("DBEdit7", 8, 232, 536);
    for (ui::DBEdit* e : {DBEdit4, DBEdit5, DBEdit2, DBEdit6})
        e->setAlignment(Qt::AlignRight);

    b_nop->OnClick = [this] { b_nopClick(); };
    b_imposto->OnClick = [this] { b_impostoClick(); };
    TeclaPesquisa(DBEdit1, b_nop, false);
    TeclaPesquisa(DBEdit3, b_imposto, true);
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    DBEdit3->OnExit = [this] { DBEdit3Exit(); };
    DBEdit5->OnExit = [this] { DBEdit5Exit(); };
    DezoveDBRadioGroup2->OnClick = [this] { DezoveDBRadioGroup2Click(); };
    DezoveDBRadioGroup2->OnExit = [this] { DezoveDBRadioGroup2Exit(); };
    FirstTabField = DBEdit1;
}

// The header is held by a QPointer and reads as null once destroyed, which nota() allows for. The
// state query is a plain pointer and has to live as long as this window uses it.
void TF_Nota_Avulsa_Detalhe_Tributacao::Vincula(db::DataSource* linhas, TF_DetailGridBase* cabecalho, db::Query* ufNota)
{
    m_cabecalho = cabecalho;
    m_ufNota = ufNota;
    const std::pair<ui::FieldDataLink*, const char*> ligacoes[] = {
        {&DBEdit1->DataLink, "CODIGO_NATUREZA_OPERACAO"}, {&DBText1->DataLink, "NOME_NATUREZA_OPERACAO"},
        {&DBEdit3->DataLink, "CODIGO_TIPO_IMPOSTO"},      {&DBText3->DataLink, "DESCRICAO_TIPO_IMPOSTO"},
        {&DezoveDBRadioGroup2->DataLink, "CODIGO_TIPO_TRIBUTACAO"},
        {&DBEdit4->DataLink, "BASE_CALCULO"},             {&DBEdit5->DataLink, "ALIQUOTA"},
        {&DBEdit2->DataLink, "IMPOSTO_DEBITADO"},         {&DBEdit6->DataLink, "ALIQUOTA_ICMS_CORRESP"},
        {&DBEdit7->DataLink, "OBSERVACOES"},
    };
    // The handlers reach these same columns by name through MainTable, so this source and
    // MainTable must stand on the same row.
    for (const auto& [link, campo] : ligacoes) {
        link->SetDataSource(linhas);
        link->SetFieldName(QString::fromLatin1(campo));
    }
}

// Takes the state from the note's own row when its query carries UF_EMPRESA, and otherwise asks
// the company table. It is trimmed because b_nopClick compares it with ufNota for equality.
QString TF_Nota_Avulsa_Detalhe_Tributacao::ufEmpresa() const
{
    if (!nota())
        return {};
    if (db::Field* uf = nota()->FindField(QStringLiteral("UF_EMPRESA")))
        return uf->AsString().trimmed();
    return BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("UF"), QStringLiteral("CODIGO_EMPRESA"),
                      QString(), nota()->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
        .toString()
        .trimmed();
}

// Gives an empty text when there is no query, no header or no row for the note.
QString TF_Nota_Avulsa_Detalhe_Tributacao::ufNota() const
{
    if (!m_ufNota || !nota())
        return {};
    // Reopened each time: the recipient may have changed since the header was read.
    m_ufNota->Close();
    m_ufNota->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value =
        nota()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
    m_ufNota->Open();
    return m_ufNota->IsEmpty() ? QString() : m_ufNota->Fields(0)->AsString().trimmed();
}

// Only a row in Browse is switched to edit, so an insert under way goes on as an insert. A null
// value clears the field instead of being assigned.
void TF_Nota_Avulsa_Detalhe_Tributacao::escreve(const char* campo, const QVariant& valor)
{
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    db::Field* f = MainTable->FieldByName(QString::fromLatin1(campo));
    if (valor.isNull())
        f->Clear();
    else
        f->Value = valor;
}

// The exit handler sets the rate's read-only state and colour from the stored type;
// HabilitaDesabilita then sets the caption and the enabled fields. Both are called here because
// the user has not yet touched the group.
void TF_Nota_Avulsa_Detalhe_Tributacao::FormShow()
{
    FocaSePuder(DBEdit1);
    TF_DetailGrid2::FormShow();
    DezoveDBRadioGroup2Exit();
    HabilitaDesabilita();
}

// With a company in SP, a recipient in SP lists natures of type DE, one marked EX lists EI and one
// in RJ lists FE.
void TF_Nota_Avulsa_Detalhe_Tributacao::b_nopClick()
{
    FocaSePuder(DBEdit1);
    const QString empresa = ufEmpresa();
    const QString destino = ufNota();
    // The natures that fit the note's way: inside the state, export/import or to another state.
    const char* tipo = empresa == destino ? "DE" : destino == QLatin1String("EX") ? "EI" : "FE";
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        QStringLiteral(R"(SELECT UPPER(N.NOME) "Nome", N.CODIGO_NATUREZA_OPERACAO "Código"
  FROM TARVO_MAT.NATUREZA_OPERACAO N
 WHERE N.OPERACAO = 'S' AND N.TIPO_NATUREZA = '%1'
 ORDER BY N.NOME)")
            .arg(QLatin1String(tipo)),
        2, 1, 4, pgWordSearch);
    if (escolhido.isNull())
        return;
    // Writing first takes the row out of Browse. DBEdit1Exit returns at once in Browse, and the
    // pick would be neither checked nor given its name.
    escreve("CODIGO_NATUREZA_OPERACAO", escolhido);
    DBEdit1Exit();
}

void TF_Nota_Avulsa_Detalhe_Tributacao::DBEdit1Exit()
{
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    const QVariant codigo = MainTable->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->Value();
    if (codigo.toString().trimmed().isEmpty())
        return;
    const QString destino = ufNota();
    // Shows the message, returns the focus to the code and throws, so nothing after a call to it
    // runs. That is why the lines below read natureza without a return of their own.
    const auto recusa = [this](const QString& texto) {
        ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
        FocaSePuder(DBEdit1);
        throw platform::Abort();
    };
    auto natureza = ConsultaComParametros(
        QStringLiteral("SELECT TIPO_NATUREZA, UPPER(NOME) FROM TARVO_MAT.NATUREZA_OPERACAO "
                       "WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO AND OPERACAO = 'S'"),
        {{QStringLiteral("CODIGO"), codigo}});
    if (natureza->IsEmpty())
        recusa(QStringLiteral("Natureza de Operação inexistente !"));
    const QString fora = item_nota_servico::RecusaNatureza(natureza->Fields(0)->AsString().trimmed(), ufEmpresa(), destino);
    if (!fora.isEmpty())
        recusa(fora);
    escreve("NOME_NATUREZA_OPERACAO", natureza->Fields(1)->AsString());
}

// Without a header the company goes in as null, which equals no company in SQL, so the list comes
// up empty.
void TF_Nota_Avulsa_Detalhe_Tributacao::b_impostoClick()
{
    FocaSePuder(DBEdit3);
    // The types of the company's country that a note may carry by hand; the others come from its items.
    const QVariant escolhido = AbrePesquisaGlobal(
        QStringLiteral(R"(SELECT T.CODIGO_TIPO_IMPOSTO "Código", T.DESCRICAO "Nome"
  FROM TARVO_FIS.TIPO_IMPOSTO T
  JOIN TARVO_FIS.PAIS_TIPO_IMPOSTO PT ON PT.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO
  JOIN TARVO_FIS.PAIS P ON P.ID_PAIS = PT.ID_PAIS
  JOIN TARVO_FIS.EMPRESA E ON E.ID_PAIS = P.ID_PAIS
 WHERE T.SAIDA = 1 AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 11) AND E.CODIGO_EMPRESA = :EMPRESA
 ORDER BY T.CODIGO_TIPO_IMPOSTO)"),
        1, false, {{QStringLiteral("EMPRESA"), nota() ? nota()->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant()}});
    if (escolhido.isNull())
        return;
    escreve("CODIGO_TIPO_IMPOSTO", escolhido);
    DBEdit3Exit();
}

// A null code clears the description. The lookup leaves out the same tax types as the search in
// b_impostoClick, so the two lists have to change together. In Browse the description isn't
// written, but the "Tipo" options are still brought in line.
void TF_Nota_Avulsa_Detalhe_Tributacao::DBEdit3Exit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const QVariant codigo = MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->Value();
    if (MainTable->State() != db::DataSetState::Browse)
        escreve("DESCRICAO_TIPO_IMPOSTO",
                codigo.isNull() ? QVariant()
                                : BuscaCampo(QStringLiteral("TARVO_FIS.TIPO_IMPOSTO"), QStringLiteral("DESCRICAO"),
                                             QStringLiteral("CODIGO_TIPO_IMPOSTO"),
                                             QStringLiteral(" codigo_tipo_imposto NOT IN (1,2,3,4,11)"), codigo));
    LiberaSubstituicao();
}

void TF_Nota_Avulsa_Detalhe_Tributacao::LiberaSubstituicao()
{
    db::Field* tipo = MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"));
    const bool livre = tipo->IsNull() || tipo->AsInteger() == 1;
    DezoveDBRadioGroup2->Buttons(kSubstituicao)->setEnabled(livre);
    // The item is compared by position, but what goes back to the row is the stored code:
    // kTributado is 1, which the group shows as item 0.
    if (!livre && DezoveDBRadioGroup2->ItemIndex() == kSubstituicao)
        escreve("CODIGO_TIPO_TRIBUTACAO", kTributado);
}

void TF_Nota_Avulsa_Detalhe_Tributacao::DezoveDBRadioGroup2Click()
{
    HabilitaDesabilita();
}

// Only the stored code 1 leaves the rate open. For other types the rate becomes 0 while the row is
// being edited, and DBEdit5Exit must follow so that the tax is worked out again: on a base of 500
// it becomes 0.
void TF_Nota_Avulsa_Detalhe_Tributacao::DezoveDBRadioGroup2Exit()
{
    if (!MainTable || !MainTable->Active())
        return;
    const bool tributado = MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))->AsInteger() == kTributado;
    DBEdit5->SetReadOnly(!tributado);
    CorControleEdicao(DBEdit5, tributado);
    if (!tributado && MainTable->State() != db::DataSetState::Browse) {
        escreve("ALIQUOTA", 0);
        DBEdit5Exit();
    }
}

// A rate of 12 on a base of 1000 stores 120. With a base of 0 the tax is left as it stands, so a
// value typed without a base is kept.
void TF_Nota_Avulsa_Detalhe_Tributacao::DBEdit5Exit()
{
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    const double base = MainTable->FieldByName(QStringLiteral("BASE_CALCULO"))->AsFloat();
    if (base != 0)
        escreve("IMPOSTO_DEBITADO",
                ImpostoDebitado(MainTable->FieldByName(QStringLiteral("ALIQUOTA"))->AsFloat(), base));
}

void TF_Nota_Avulsa_Detalhe_Tributacao::HabilitaDesabilita()
{
    if (!MainTable || !MainTable->Active())
        return;
    const int item = DezoveDBRadioGroup2->ItemIndex();
    const bool editando = MainTable->State() != db::DataSetState::Browse;
    const bool semImposto = item == kIsentas || item == kOutras;
    lblBase->SetCaption(item == kIsentas  ? QStringLiteral("Valor Isentas")
                        : item == kOutras ? QStringLiteral("Valor Outras")
                                          : QStringLiteral("Base Cálculo"));
    // Guarded by editando because escreve would otherwise open an edit on a line that is only
    // being looked at.
    if (semImposto && editando) {
        escreve("ALIQUOTA", 0);
        escreve("IMPOSTO_DEBITADO", 0);
    }
    // Item 0 leaves both rate and value open, item 3 only the value, and items 1 and 2 neither.
    DBEdit5->SetEnabled(!semImposto && item != kSubstituicao);
    DBEdit2->SetEnabled(!semImposto);
    db::Field* tipo = MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"));
    // Tax type 1 takes a corresponding rate under any "Tipo", type 2 only under "Isentas" or
    // "Outras". For the rest the field is disabled and, during an edit, emptied.
    const bool correspondente = (!tipo->IsNull() && tipo->AsInteger() == 1) ||
                                (!tipo->IsNull() && tipo->AsInteger() == 2 && semImposto);
    DBEdit6->SetEnabled(correspondente);
    if (!correspondente && editando && !MainTable->FieldByName(QStringLiteral("ALIQUOTA_ICMS_CORRESP"))->IsNull())
        escreve("ALIQUOTA_ICMS_CORRESP", QVariant());
    LiberaSubstituicao();
}
