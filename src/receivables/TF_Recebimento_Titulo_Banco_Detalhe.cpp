/*
 * Edits one receipt line of the receipt window's list and keeps gross and net in step while
 * additions and discounts change. FormShow opens the editors by the value chosen for typing and by
 * the company's parameter row. Leaving an amount editor runs Atualiza_Valor, which writes only the
 * derived value. The save button and Grava both derive again and then pass VerificaContas, which
 * stops the save with an Abort. In return mode the row is only posted and the window closed,
 * leaving the writing to the caller. The receipt window must exist before this one is built,
 * because the editors take their data source from it.
 */
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/TF_Recebimento_Titulo.h"

#include <cmath>

QPointer<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;

namespace {

// The four amounts with their accounts, the refusal of an amount without one and the company's
// switches that open the account and the amount to the user.
struct LinhaConta
{
    const char* valor;
    const char* conta;
    const char* titulo;
    const char* falta;
    const char* permiteConta;
    const char* permiteValor;
};

// The position in this table is the line number used throughout: 0 and 1 additions, 2 and 3
// discounts. The control arrays in the constructor, ContaExit, ContaClick and VerificaContas all
// index by it, so a row moved here must be moved there too.
const LinhaConta kLinhas[4] = {
    {"ACRESCIMO1", "CONTA_CA1", "Acréscimo 1", "Falta Conta Acréscimo 1 !", "REC_ACRESCIMO1_PERMITE_CONTA",
     "REC_ACRESCIMO1_PERMITE_VALOR"},
    {"ACRESCIMO2", "CONTA_CA2", "Acréscimo 2", "Falta Conta Acréscimo 2 !", "REC_ACRESCIMO2_PERMITE_CONTA",
     "REC_ACRESCIMO2_PERMITE_VALOR"},
    {"DESCONTO1", "CONTA_CD1", "Desconto 1", "Falta Conta Desconto 1 !", "REC_DESCONTO1_PERMITE_CONTA",
     "REC_DESCONTO1_PERMITE_VALOR"},
    {"DESCONTO2", "CONTA_CD2", "Desconto 2", "Falta Conta Desconto 2 !", "REC_DESCONTO2_PERMITE_CONTA",
     "REC_DESCONTO2_PERMITE_VALOR"},
};

// Enabled in the window colour, or disabled in the button face; a caller's read-only editor keeps
// the button face.
void abre(QWidget* control, bool aberto)
{
    control->setEnabled(aberto);
    // The cast gives null for a control that is not a DBEdit, such as the date editor, and the
    // colour then follows aberto alone.
    const auto* edita = dynamic_cast<const ui::DBEdit*>(control);
    CorControleEdicao(control, aberto && !(edita && edita->ReadOnly()));
}

double numero(db::Query& q, const char* campo)
{
    // A column the query does not have reads as 0, so the sums and checks built on this helper do
    // not fail on it.
    db::Field* f = q.FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

// A value left as it is does not count as a change (nor bring the close question).
void poe(db::Query& q, const char* campo, double valor)
{
    db::Field* f = q.FindField(QLatin1String(campo));
    // A null field is written even when the new value is 0: null to 0 is a change, 0 to 0 is not.
    // A missing column is skipped.
    if (!f || (!f->IsNull() && f->AsFloat() == valor))
        return;
    // Only a row being browsed has to be put in edit; one already in edit or insert takes the
    // value directly.
    if (q.State() == db::DataSetState::Browse)
        q.Edit();
    f->Value = valor;
}

} // namespace

TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(QWidget* owner)
    : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Recebimento Título"));
    resize(640, 450);
    // Read once, at construction. Without a receipt window the source is null and the editors stay
    // unbound.
    db::DataSource* fonte = F_Recebimento_Titulo ? F_Recebimento_Titulo->DS_Recebimento_Titulo : nullptr;
    const auto rotulo = [this](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(this, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 15);
        return l;
    };
    const auto texto = [this, fonte](const char* nome, const char* campo, int x, int w) {
        auto* t = new ui::DBText(this, QLatin1String(nome), fonte, QLatin1String(campo));
        t->SetBounds(x, 64, w, 18);
        t->setStyleSheet(QStringLiteral("font-weight: bold"));
        return t;
    };
    const auto edita = [this, fonte](const char* nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::DBEdit(this, QLatin1String(nome), fonte, QLatin1String(campo));
        e->SetBounds(x, y, w, 22);
        return e;
    };

    Label_Especie = rotulo("Label_Especie", QStringLiteral("Espécie"), 8, 46, 60);
    DBText_Especie = texto("DBText_Especie", "CODIGO_ESPECIE", 8, 60);
    Label_Titulo = rotulo("Label_Titulo", QStringLiteral("Título"), 76, 46, 140);
    DBText_Titulo = texto("DBText_Titulo", "NUMERO_TITULO", 76, 140);
    Label_Vencimento = rotulo("Label_Vencimento", QStringLiteral("Vencimento"), 224, 46, 100);
    DBText_Vencimento = texto("DBText_Vencimento", "DATA_VENCIMENTO", 224, 100);
    Label_Valor = rotulo("Label_Valor", QStringLiteral("Valor"), 332, 46, 110);
    DBText_Valor = texto("DBText_Valor", "VALOR", 332, 110);
    Label_ValorAberto = rotulo("Label_ValorAberto", QStringLiteral("Valor em Aberto"), 450, 46, 120);
    DBText_ValorAberto = texto("DBText_ValorAberto", "VALOR_ABERTO", 450, 120);

    Radio_Bruto = new BotaoRadio(this, QStringLiteral("Radio_Bruto"), QStringLiteral("&Bruto"));
    Radio_Bruto->SetBounds(8, 96, 80, 20);
    // Checked before the toggled signal is connected below, because Verifica_Opcao uses DBEdit1
    // and DBEdit6 and neither exists yet at this point.
    Radio_Bruto->SetChecked(true);
    DBEdit1 = edita("DBEdit1", "VALOR_BRUTO", 90, 95, 110);
    Radio_Liquido = new BotaoRadio(this, QStringLiteral("Radio_Liquido"), QStringLiteral("&Líquido"));
    Radio_Liquido->SetBounds(224, 96, 80, 20);
    DBEdit6 = edita("DBEdit6", "VALOR_LIQUIDO", 306, 95, 110);
    // A switch makes both radios emit toggled, one going off and one going on. Acting on the
    // checked one alone runs Verifica_Opcao once per switch.
    for (BotaoRadio* r : {Radio_Bruto, Radio_Liquido})
        QObject::connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                Verifica_Opcao();
        });

    rotulo("Label_Valores", QStringLiteral("Valor"), 90, 128, 110);
    rotulo("Label_Contas", QStringLiteral("Conta Contábil"), 206, 128, 110);
    rotulo("Label_Descricoes", QStringLiteral("Descrição"), 344, 128, 200);
    // These arrays hold the addresses of the named members, so the loop below can fill each member
    // and then copy it into the indexed m_ arrays. All of them must keep the order of kLinhas.
    ui::Label** titulos[4] = {&Label_Acrescimo1, &Label_Acrescimo2, &Label_Desconto1, &Label_Desconto2};
    ui::DBEdit** valores[4] = {&DBEdit7, &DBEdit8, &DBEdit9, &DBEdit10};
    ui::DBEdit** contas[4] = {&DBEdit11, &DBEdit12, &DBEdit13, &DBEdit14};
    ui::SpeedButton** botoes[4] = {&b_ca1, &b_ca2, &b_cd1, &b_cd2};
    ui::Label** descricoes[4] = {&Label22, &Label1, &Label2, &Label3};
    const char* nomes[4][5] = {{"Label_Acrescimo1", "DBEdit7", "DBEdit11", "b_ca1", "Label22"},
                               {"Label_Acrescimo2", "DBEdit8", "DBEdit12", "b_ca2", "Label1"},
                               {"Label_Desconto1", "DBEdit9", "DBEdit13", "b_cd1", "Label2"},
                               {"Label_Desconto2", "DBEdit10", "DBEdit14", "b_cd2", "Label3"}};
    for (int i = 0; i < 4; ++i) {
        // The four lines stand 28 pixels apart, at 146, 174, 202 and 230, which ends above the
        // date editor at 260.
        const int y = 146 + i * 28;
        *titulos[i] = rotulo(nomes[i][0], QString::fromUtf8(kLinhas[i].titulo), 8, y + 4, 80);
        *valores[i] = edita(nomes[i][1], kLinhas[i].valor, 90, y, 110);
        *contas[i] = edita(nomes[i][2], kLinhas[i].conta, 206, y, 110);
        *botoes[i] = new ui::SpeedButton(this, QLatin1String(nomes[i][3]), QStringLiteral("..."));
        (*botoes[i])->SetBounds(318, y, 22, 22);
        *descricoes[i] = rotulo(nomes[i][4], QString(), 344, y + 4, 280);
        m_valores[i] = *valores[i];
        m_contas[i] = *contas[i];
        m_botoes[i] = *botoes[i];
        m_descricoes[i] = *descricoes[i];
        // The line number is captured by value, since the loop variable is gone when the handler
        // runs.
        m_contas[i]->OnExit = [this, i] { ContaExit(i); };
        m_botoes[i]->OnClick = [this, i] { ContaClick(i); };
        TeclaPesquisa(m_contas[i], m_botoes[i], true);
    }
    // Every amount editor recomputes on exit, the additions and discounts as well as gross and
    // net, because each of them enters the same equation.
    for (ui::DBEdit* e : {DBEdit1, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10})
        e->OnExit = [this] { Atualiza_Valor(); };

    Label_Data = rotulo("Label_Data", QStringLiteral("Data"), 8, 264, 80);
    DezoveDBDateTimeEdit1 =
        new ui::DBDateEdit(this, QStringLiteral("DezoveDBDateTimeEdit1"), fonte, QStringLiteral("DATA"));
    DezoveDBDateTimeEdit1->SetBounds(90, 260, 110, 22);
    // Closed by default; a caller that wants the date edited enables it before showing the window,
    // and FormShow then gives it the first focus.
    abre(DezoveDBDateTimeEdit1, false);
    Label_Observacao = rotulo("Label_Observacao", QStringLiteral("Observações"), 8, 292, 120);
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"), fonte, QStringLiteral("OBSERVACAO"));
    DBMemo1->SetBounds(8, 308, 620, 130);
    DBMemo1->MaxLength = 512;

    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
}

bool TF_Recebimento_Titulo_Banco_Detalhe::Devolucao() const
{
    return F_Recebimento_Titulo && F_Recebimento_Titulo->devolucao;
}

QVariant TF_Recebimento_Titulo_Banco_Detalhe::EmpresaLocal() const
{
    return F_Recebimento_Titulo ? F_Recebimento_Titulo->EmpresaLocal() : QVariant();
}

db::Query* TF_Recebimento_Titulo_Banco_Detalhe::Linha() const
{
    // The row is reached through the gross editor's own link. A closed or empty query gives null,
    // which callers have to test before reading fields.
    db::Query* q = DBEdit1->DataLink.DataSet();
    return q && q->Active() && !q->IsEmpty() ? q : nullptr;
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormShow()
{
    // Cleared on each showing, so a save from an earlier showing is not taken for this one.
    Tag = 0;
    // 1
    DBEdit6->SetEnabled(true);
    // The date comes first when the caller has opened it, otherwise the value chosen for typing.
    // The choice is made before the base FormShow runs.
    FirstTabField = DezoveDBDateTimeEdit1->isEnabled() ? static_cast<QWidget*>(DezoveDBDateTimeEdit1)
                    : Radio_Bruto->Checked()           ? static_cast<QWidget*>(DBEdit1)
                                                       : static_cast<QWidget*>(DBEdit6);
    TF_DetailGrid2::FormShow();
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    // 2
    Verifica_Opcao();
    // 3: no parameter row closes every amount and account.
    auto p = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5152*/ P.REC_ACRESCIMO1_PERMITE_CONTA,
       P.REC_ACRESCIMO2_PERMITE_CONTA, P.REC_DESCONTO1_PERMITE_CONTA, P.REC_DESCONTO2_PERMITE_CONTA,
       P.REC_ACRESCIMO1_PERMITE_VALOR, P.REC_ACRESCIMO2_PERMITE_VALOR, P.REC_DESCONTO1_PERMITE_VALOR,
       P.REC_DESCONTO2_PERMITE_VALOR
  FROM TARVO_FIN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :EMPRESA)"),
                                   {{QStringLiteral("EMPRESA"), EmpresaLocal()}});
    for (int i = 0; i < 4; ++i) {
        // The empty test comes first so that no field is read without a row. Only the value 1
        // opens something; 0 or another number leaves it closed.
        const auto ligado = [&](const char* coluna) {
            return !p->IsEmpty() && p->FieldByName(QLatin1String(coluna))->AsInteger() == 1;
        };
        const bool conta = ligado(kLinhas[i].permiteConta);
        // An account and its search button open together, while the amount has its own switch, so
        // a company may fix the account yet let the user type the amount.
        abre(m_contas[i], conta);
        m_botoes[i]->SetEnabled(conta);
        abre(m_valores[i], ligado(kLinhas[i].permiteValor));
    }
    // 4
    for (int i = 0; i < 4; ++i)
        ContaExit(i);
}

void TF_Recebimento_Titulo_Banco_Detalhe::Verifica_Opcao()
{
    // Exactly one of the two editors is open: the other holds the value Atualiza_Valor derives and
    // would overwrite.
    const bool bruto = Radio_Bruto->Checked();
    abre(DBEdit1, bruto);
    abre(DBEdit6, !bruto);
}

void TF_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor()
{
    db::Query* q = Linha();
    if (!q)
        return;
    receivables::ValoresBaixa v;
    v.valorBruto = numero(*q, "VALOR_BRUTO");
    v.valorLiquido = numero(*q, "VALOR_LIQUIDO");
    v.acrescimo1 = numero(*q, "ACRESCIMO1");
    v.acrescimo2 = numero(*q, "ACRESCIMO2");
    v.desconto1 = numero(*q, "DESCONTO1");
    v.desconto2 = numero(*q, "DESCONTO2");
    // The chosen radio decides which side is kept. With additions 5.00 and 2.00 and a discount of
    // 3.00, a typed gross of 100.00 gives net 104.00, and a typed net of 104.00 gives gross
    // 100.00.
    const bool bruto = Radio_Bruto->Checked();
    const receivables::ValoresBaixa r = receivables::AtualizaValor(v, bruto);
    // Only the derived side goes back to the row, and through poe, so passing through an editor
    // without changing anything does not put the row in edit.
    if (bruto)
        poe(*q, "VALOR_LIQUIDO", r.valorLiquido);
    else
        poe(*q, "VALOR_BRUTO", r.valorBruto);
}

void TF_Recebimento_Titulo_Banco_Detalhe::ContaExit(int linha)
{
    // Shows the description for the text now in the editor and refuses nothing here; a missing
    // account is caught on saving.
    m_descricoes[linha]->SetCaption(
        receivables::DescricaoContaLocal(m_contas[linha]->Text(), EmpresaLocal()));
}

void TF_Recebimento_Titulo_Banco_Detalhe::ContaClick(int linha)
{
    if (!m_botoes[linha]->Enabled())
        return;
    const QVariant conta = AbrePesquisaGlobal(receivables::SqlPesquisaContaLocal(), 2, true,
                                              {{QStringLiteral("LOCAL"), EmpresaLocal()}});
    // A search closed without a choice leaves the account and its description as they were.
    if (conta.isNull())
        return;
    // The choice goes into the bound field, not into the editor's text, so the row must be in edit
    // first.
    if (db::Field* f = m_contas[linha]->GetField()) {
        if (f->DataSet()->State() == db::DataSetState::Browse)
            f->DataSet()->Edit();
        f->Value = conta;
    }
    // The description is otherwise set only on leaving the editor or on showing the window, so it
    // is refreshed here after the choice.
    ContaExit(linha);
}

void TF_Recebimento_Titulo_Banco_Detalhe::VerificaContas()
{
    db::Query* q = Linha();
    if (!q)
        return;
    poe(*q, "ACRESCIMOS", numero(*q, "ACRESCIMO2") + numero(*q, "ACRESCIMO1"));
    poe(*q, "DESCONTOS", numero(*q, "DESCONTO2") + numero(*q, "DESCONTO1"));
    for (int i = 0; i < 4; ++i) {
        // Only an amount above zero needs an account. The editor's text is what is tested, and an
        // account of blanks counts as missing.
        if (numero(*q, kLinhas[i].valor) > 0 && m_contas[i]->Text().trimmed().isEmpty()) {
            ui::MessageDlg(QString::fromUtf8(kLinhas[i].falta), ui::mtError, {ui::mbOK});
            if (m_contas[i]->CanFocus())
                m_contas[i]->SetFocus();
            // The message has already been shown; the Abort keeps the callers from going on to the
            // save.
            throw platform::Abort();
        }
    }
    // The stored receipts whose accounts are corrected keep their amounts.
    if (DBEdit1->ReadOnly() && DBEdit6->ReadOnly())
        return;
    // Does not return: it shows the message, moves the focus if it can and throws, so the first
    // failed check ends the method.
    const auto recusa = [this](const QString& texto, ui::DBEdit* campo) {
        ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
        if (campo->CanFocus())
            campo->SetFocus();
        throw platform::Abort();
    };
    // A receipt of nothing would still close the title; the value typed is named first.
    const struct
    {
        const char* campo;
        const char* texto;
    } valores[] = {{"VALOR_BRUTO", "O Valor Bruto deve ser maior que zero!"},
                   {"VALOR_LIQUIDO", "O Valor Líquido deve ser maior que zero!"}};
    // With net chosen the order is net then gross, otherwise gross then net. The focus goes to the
    // typed editor whichever value failed, as the other one is derived and closed.
    const bool liquido = Radio_Liquido->Checked();
    for (int i = 0; i < 2; ++i) {
        const auto& v = valores[liquido ? 1 - i : i];
        // Compared in whole cents: 0.004 rounds to 0 and is refused, 0.01 becomes 1 and passes.
        if (std::llround(numero(*q, v.campo) * 100) <= 0)
            recusa(QString::fromUtf8(v.texto), liquido ? DBEdit6 : DBEdit1);
    }
    // A gross above what the title still owes at the line's date would close it with money that
    // is not its own.
    auto aberto = ConsultaComParametros(
        QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:TITULO, :DATA) FROM DUAL"),
        {{QStringLiteral("TITULO"), q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value()},
         {QStringLiteral("DATA"), q->FieldByName(QStringLiteral("DATA"))->Value()}});
    const QVariant devido = aberto->Fields(0)->Value();
    // Both sides are rounded to cents so that binary fractions do not decide: against 150.00 open,
    // a gross of 150.00 passes and 150.01 is refused. A null open value sets no limit.
    if (!devido.isNull() && std::llround(numero(*q, "VALOR_BRUTO") * 100) > std::llround(devido.toDouble() * 100))
        recusa(QStringLiteral("O Valor Bruto não pode ser maior que o Valor em Aberto do título (%1)!")
                   .arg(db::FormatFloat(QStringLiteral("##,###,##0.00"), devido.toDouble())),
               DBEdit1);
}

void TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick()
{
    // 1: the exits still pending run first.
    SetActiveControl(nullptr);
    // Derived once more after the pending exits, so that the checks below see a net that fits the
    // last amounts typed.
    Atualiza_Valor();
    // 2, 3
    VerificaContas();
    // 4
    db::Query* q = Linha();
    // Puts an unchanged row in edit too, so that the save or the Post below has an open edit to
    // work on.
    if (q && q->State() == db::DataSetState::Browse)
        q->Edit();
    // Tag becomes 1 only after the chosen branch has returned; an Abort from the checks or the
    // save skips it.
    if (!Devolucao()) {
        TF_DetailGrid2::B_GravaClick();
    } else {
        // Kept in the cache, not written: the caller reads the row and writes in its own
        // transaction.
        if (q)
            q->Post();
        Close();
    }
    // 5
    Tag = 1;
}

void TF_Recebimento_Titulo_Banco_Detalhe::Grava()
{
    // Saving from the close question goes through the same checks as the save button, the net
    // derived first.
    Atualiza_Valor();
    VerificaContas();
    TF_DetailGrid2::Grava();
}

void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick()
{
    // Taking the focus away lets the exit of the editor still being typed in run before the window
    // is left.
    SetActiveControl(nullptr);
    // Leaving needs no valid net: a save asked for on the way derives it again and refuses it.
    try {
        // An Abort passes on because its handler stands first and rethrows; other platform errors
        // from the derivation are dropped so that they cannot hold the user in the window.
        Atualiza_Valor();
    } catch (const platform::Abort&) {
        throw;
    } catch (const platform::Exception&) {
    }
    if (!Devolucao())
        TF_DetailGrid2::B_SairClick();
    else
        Close();
    Tag = 0;
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormClose(ui::CloseAction& Action)
{
    // In return mode the base close handling is skipped and Action keeps the value it came with.
    if (Devolucao())
        return;
    TF_DetailGrid2::FormClose(Action);
}
